#pragma once

#include "app/wizard/wizard_state.h"

class QWidget;

namespace brx {

class TfrmBatchWizardDLG;

// Gives the wizard the windows' way to run its jobs: the progress window (compression or
// extraction) with the window prompter and the error log, and the desktop's file browser to
// show the target folder afterwards.
void UseWindowJobs(TfrmBatchWizardDLG& wizard);

// The browser's "Batch zip" and "Batch Extract" commands and `brindlex --wizard`: the wizard
// in the given mode, shown modally, centred on the owner.
void RunBatchWizard(TWizardMode mode, QWidget* owner);

}  // namespace brx
