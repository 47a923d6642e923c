#pragma once

// Form1's commands as actions: the menu items and the tool bar buttons (which carry texts of
// their own).

#include "ui/browser/form1.h"

class QAction;

namespace brx {

struct TForm1::TActions {
    QAction *New, *Open, *Close, *Exit, *BatchZip, *BatchExtract;
    QAction *Add, *Extract, *Delete, *View, *Comment, *Password, *FileManagerMenus;
    QAction *Contents, *Splash, *About, *ClearRecent, *RemoveObsolete;
    QAction *ToolNew, *ToolOpen, *ToolAdd, *ToolExtract, *ToolDelete, *ToolView, *ToolComment;
};

}  // namespace brx
