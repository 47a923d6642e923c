/*
 * Answers the engine's questions for one archive of a job. It checks the remembered choices in the
 * settings record before asking the prompter, and writes new choices back so that later questions
 * and archives reuse them. A null prompter is replaced by the built-in fallback_ for every
 * question.
 */
#include "app/jobs/job_answers.h"

#include <filesystem>
#include <system_error>

namespace brx {

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

TJobAnswers::TJobAnswers(TDecompressSettings& settings, TJobPrompter* prompter, std::string archive)
    : settings_(settings), prompter_(prompter), archive_(std::move(archive)) {}

bool TJobAnswers::IsTheArchive(const std::string& target) const {
    std::error_code ec;
    // Files are compared by identity, not by spelling; any error, such as a missing target, counts
    // as not the archive.
    return std::filesystem::equivalent(target, archive_, ec) && !ec;
}

TOverwriteAnswer TJobAnswers::AskOverwrite(const TOverwriteQuestion& Question) {
    // Checked before the remembered action, so even OverwriteAll never overwrites the archive
    // being read.
    if (IsTheArchive(Question.TargetPath)) return TOverwriteAnswer::Rename;
    switch (settings_.OverwriteAction) {
        case TOverwriteAction::OverwriteAll:
            return TOverwriteAnswer::YesToAll;
        case TOverwriteAction::RenameAll:
            return TOverwriteAnswer::RenameToAll;
        case TOverwriteAction::SkipAll:
            return TOverwriteAnswer::NoToAll;
        default:
            break;
    }
    TOverwriteAnswer answer = Prompter().AskOverwrite(Question);
    // The answers 0..6 are the setting's codes: a "to all" answer stops further questions.
    if (answer != TOverwriteAnswer::Cancel)
        settings_.OverwriteAction = SettingFromCode<TOverwriteAction>(int(answer));
    return answer;
}

TPasswordReply TJobAnswers::AskPassword(const TPasswordQuestion& Question) {
    // A remembered skip answers SkipAll without a prompt.
    if (settings_.PasswordOption == TWrongPasswordAction::Skip)
        return {TPasswordAnswer::SkipAll, {}};
    TPasswordReply reply = Prompter().AskPassword(Question);
    switch (reply.Answer) {
        case TPasswordAnswer::Ok:
            if (!IsBlank(reply.Password)) return reply;  // tried as typed
            break;
        case TPasswordAnswer::SkipAll:
            settings_.PasswordOption = TWrongPasswordAction::Skip;
            return reply;
        case TPasswordAnswer::Cancel:
            return reply;
        case TPasswordAnswer::Skip:
            break;
    }
    // Reached by Skip and by Ok with a blank password: both tell the user the password is invalid
    // and skip the entry.
    Prompter().ShowInformation({TJobMessage::InvalidPassword, Question.EntryName, {}});
    return {TPasswordAnswer::Skip, {}};
}

TVolumeReply TJobAnswers::AskVolume(const TVolumeQuestion& Question) {
    return Prompter().AskVolume(Question);
}

void TJobAnswers::Notify(const TNotice& Notice) {
    Prompter().Notify(Notice);
}

}  // namespace brx
