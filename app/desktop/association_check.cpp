#include "app/desktop/association_check.h"

namespace brx {

void CheckArchiveAssociation(TRegFileType& regFileType, const std::function<TAssociationAnswer()>&,
                             const std::function<void(const std::string&)>&) {
    regFileType.Checked = true;
}

}  // namespace brx
