/*
 * Answers a job's questions with the program's windows: overwrite and password questions open
 * their own dialogs, folder choice uses the folder selector, and yes/no questions and notices go
 * to message boxes. JobNoticeText turns a notice into text, using language-file wording for three
 * message kinds and the notice's subject and detail for the rest.
 */
#include "ui/jobs/window_prompter.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include "app/lang/lang.h"
#include "ui/dialogs/overwrite_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/select_folder.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

std::string TimeText(const std::optional<std::time_t>& time) {
    // No time gives an empty text; otherwise the local time in the current locale's short format.
    if (!time) return {};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*time));
    return QLocale().toString(local, QLocale::ShortFormat).toStdString();
}

}  // namespace

TOverwriteAnswer TWindowPrompter::AskOverwrite(const TOverwriteQuestion& Question) {
    TOverwriteDLG window(owner_);
    window.SetFiles({Question.EntryName, Question.TargetPath, TimeText(Question.ExistingTime),
                     Question.ExistingSize, TimeText(Question.EntryTime), Question.EntrySize});
    window.exec();
    // The window's answer is cast straight to the engine's type; the assertion checks that three
    // pairs of values match so the cast maps them.
    static_assert(int(TOverwriteAction::RenameAll) == int(TOverwriteAnswer::RenameToAll) &&
                      int(TOverwriteAction::SkipOnce) == int(TOverwriteAnswer::No) &&
                      int(TOverwriteAction::OverwriteAll) == int(TOverwriteAnswer::YesToAll),
                  "the window's answers are numbered as the engine's");
    return static_cast<TOverwriteAnswer>(window.Answer());
}

TPasswordReply TWindowPrompter::AskPassword(const TPasswordQuestion& Question) {
    QApplication::beep();
    TPasswordDLG window(owner_);
    window.SetEntryName(Question.EntryName);
    // Cancelling or closing the password window skips this entry with no password.
    if (window.exec() != QDialog::Accepted) return {TPasswordAnswer::Skip, {}};
    const std::string typed = window.Password();
    // Always skip still returns the typed text, with SkipAll instead of Ok.
    if (window.AlwaysSkip()) return {TPasswordAnswer::SkipAll, typed};
    return {TPasswordAnswer::Ok, typed};
}

std::optional<std::string> TWindowPrompter::ChooseFolder(const std::string& Title,
                                                         const std::string& InitialFolder) {
    (void)Title;
    // Title is not passed on; an empty result means the chooser was cancelled and becomes no
    // folder.
    std::string folder = SelectFolder(InitialFolder, false, owner_, false);
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::string JobNoticeText(const TJobNotice& Notice) {
    // Messages the windows word from the language file; any other shows its subject and detail.
    if (Notice.Message == TJobMessage::InvalidPassword)
        return LangText("ProcessDLG", 15) + "\n" + Notice.Subject;
    // Here the subject comes first, followed by two message lines.
    if (Notice.Message == TJobMessage::NotAnArchive)
        return Notice.Subject + "\n" + LangText("Message", 54) + "\n" + LangText("Message", 55);
    if (Notice.Message == TJobMessage::ConfirmDeleteSource)
        return StockQuestionText(0) + "\n" + Notice.Subject;
    // For other messages: both parts joined by a newline, either part alone when the other is
    // empty, empty text when both are.
    if (Notice.Subject.empty()) return Notice.Detail;
    return Notice.Detail.empty() ? Notice.Subject : Notice.Subject + "\n" + Notice.Detail;
}

bool TWindowPrompter::AskYesNo(const TJobNotice& Question) {
    // No Cancel button; anything but Yes counts as no.
    return AskQuestion(JobNoticeText(Question), false, owner_) == QMessageBox::Yes;
}

void TWindowPrompter::ShowInformation(const TJobNotice& Notice) {
    brx::ShowInformation(JobNoticeText(Notice), owner_);
}

void TWindowPrompter::ShowError(const TJobNotice& Notice) {
    brx::ShowError(JobNoticeText(Notice), owner_);
}

}  // namespace brx
