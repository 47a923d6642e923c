#pragma once

namespace brx {

// The busy cursor over the whole application, nested: the first begin shows it, the matching
// last end restores the cursor before; an end without a begin does nothing.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();

// Begin and end for one scope.
class TWaitCursor {
  public:
    TWaitCursor() { BeginWaitCursor(); }
    ~TWaitCursor() { EndWaitCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace brx
