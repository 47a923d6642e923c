/*
 * Connects a job's progress events to the progress window: start resets, labels and shows it,
 * stages, archives and entries update its text, finish hides it, and its Cancel sets the job's
 * cancel token. TEventPump installs a message hook that runs Qt's pending events for as long as it
 * lives.
 */
#include "ui/jobs/window_progress.h"

#include <QCoreApplication>

#include "engine/common/prompter.h"
#include "ui/dialogs/decompress_dlg.h"

namespace brx {

TWindowProgressSink::TWindowProgressSink(TDecompressDLG& window, TCancelToken& cancel)
    : window_(window) {
    // The callback keeps a reference to the token, not a copy, so cancelling reaches the token the
    // job checks.
    window_.SetOnCancel([&cancel] { cancel.Cancel(); });
}

void TWindowProgressSink::JobStarted(TJobKind Kind) {
    kind_ = Kind;
    window_.Reset();
    window_.SetCompressing(Kind == TJobKind::Compress);
    window_.show();
    window_.raise();
}

// Preparing has its own display; every other stage goes to ShowStage, flagged only for Cancelling.
void TWindowProgressSink::StageChanged(TJobStage Stage) {
    if (Stage == TJobStage::Preparing)
        window_.ShowPreparing();
    else
        window_.ShowStage(Stage == TJobStage::Cancelling);
}

// The window shows the archive name alone, without its position in the batch.
void TWindowProgressSink::ArchiveStarted(const std::string& Archive, int Index, int Count) {
    (void)Index, (void)Count;
    window_.ShowArchive(Archive);
}

void TWindowProgressSink::EntryStarted(const std::string& EntryName,
                                       const std::string& TargetFolder) {
    window_.ShowEntry(EntryName, TargetFolder);
}

void TWindowProgressSink::JobFinished() {
    window_.hide();
}

TEventPump::TEventPump() {
    SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
}

TEventPump::~TEventPump() {
    // An empty hook removes the event processing again.
    SetProcessMessagesHook({});
}

}  // namespace brx
