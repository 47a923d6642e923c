#include "ui/dialogs/app_icon.h"

// The resources of a static library are registered by hand, outside any namespace.
static void InitIconResources() {
    Q_INIT_RESOURCE(app_icon);
}

namespace brx {

QIcon ApplicationIcon() {
    InitIconResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/brindlex/%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace brx
