#pragma once

// The questions and messages of a job. A job prompter answers the engine's typed questions
// (overwrite, password, next volume, notices; see engine/common/prompter.h) and the job's own:
// yes/no questions, information and errors. Each is typed, so that the windows word it from the
// language file and the terminal in English. The defaults are the safe answers: no overwrite,
// skip the entry, cancel the disk request, "no", nothing shown.
//
// Answers as the windows give them:
// - AskOverwrite: the overwrite window's buttons 0..6 (TOverwriteAnswer Yes, Rename, No,
//   YesToAll, RenameToAll, NoToAll); closing the window answers No.
// - AskPassword: OK with a text -> Ok; OK with "always skip" chosen -> SkipAll; Cancel or the
//   window closed -> Skip (never extracts). TPasswordAnswer::Cancel, which ends the whole
//   job, is for front ends that offer it (the terminal's Ctrl-C).

#include <cstdint>
#include <string>

#include "engine/common/prompter.h"

namespace brx {

// The job's own messages; Subject and Detail say what each carries.
enum class TJobMessage : uint8_t {
    // Information. Subject: the entry whose password was refused or not given.
    InvalidPassword,
    // Error. Subject: the archive that is not a readable archive (it gets no entries).
    NotAnArchive,
    // Error. Subject: the item that failed; Detail: why, in words.
    ItemFailed,
    // Yes/no. Subject: the archive that would be deleted after extraction.
    ConfirmDeleteSource,
    // Error, once at the end of a job. Detail: a line "item: why" per item that failed.
    FailedItems,
};

struct TJobNotice {
    TJobMessage Message = TJobMessage::ItemFailed;
    std::string Subject;
    std::string Detail;
};

class TJobPrompter : public TEnginePrompter {
  public:
    // A yes/no question; the safe answer is no.
    virtual bool AskYesNo(const TJobNotice& Question) {
        (void)Question;
        return false;
    }
    virtual void ShowInformation(const TJobNotice& Notice) { (void)Notice; }
    virtual void ShowError(const TJobNotice& Notice) { (void)Notice; }
};

}  // namespace brx
