/*
 * Counts nested begins so the application-wide busy cursor is set on the first begin and restored
 * on the matching last end; an end at depth zero is ignored, so the count never goes negative.
 */
#include "ui/dialogs/wait_cursor.h"

#include <QApplication>

namespace brx {
namespace {

int depth = 0;

}  // namespace

void BeginWaitCursor() {
    if (depth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    if (depth == 0) return;
    if (--depth == 0) QApplication::restoreOverrideCursor();
}

int WaitCursorDepth() {
    return depth;
}

}  // namespace brx
