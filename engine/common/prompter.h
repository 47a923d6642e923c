#pragma once

// The questions and notices the engine raises itself (a file or folder to choose, a file to
// overwrite, a password, a disk to insert, a method it cannot expand) go through this interface.
// Each question is typed: a message number and its data, so that the front end words and
// translates it and offers its own buttons. The windows and the terminal front end supply their
// own prompter; without one the engine takes the safe answer: do not overwrite, skip, cancel,
// nothing chosen.
//
// The engine asks its prompter only where the matching event is not assigned: the overwrite
// question without OnPromptForOverwrite, the password question without OnBadPassword, the
// unsupported-method notice without OnSkippingFile, the disk request in the default
// OnGetNextDisk.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace brx {

// The message numbers of the engine's questions and notices; the front end words each.
enum class TEngineMessage : uint16_t {
    ConfirmOverwrite = 1,      // TOverwriteQuestion
    PasswordRequired = 2,      // TPasswordQuestion
    InsertDisk = 3,            // TVolumeQuestion: the disk of a spanned set to read next
    UnsupportedMethod = 4,     // TNotice: an entry's compression method cannot be expanded
    ConfigFileNotCreated = 5,  // TNotice: the directory copy (".zfc") could not be created
    ConfigFileNotSaved = 6,    // TNotice: the directory copy (".zfc") could not be written
};

// The answers of the overwrite window, numbered as the extraction settings store them (3 there
// means "always ask"). The "to all" answers hold for the rest of the extraction run. Rename
// extracts under the first free name "name(n).ext" (n from 2) in the target's folder; the
// engine picks it, so "rename to all" needs no further answer.
enum class TOverwriteAnswer : uint8_t {
    Yes = 0,
    Rename = 1,
    No = 2,
    YesToAll = 4,
    RenameToAll = 5,
    NoToAll = 6,
    Cancel = 7,  // ends the run with EUserCanceled; the target stays
};

struct TOverwriteQuestion {
    TEngineMessage Message = TEngineMessage::ConfirmOverwrite;
    std::string EntryName;   // stored name, "/" between folders
    std::string TargetPath;  // the existing file
    int64_t ExistingSize = 0;
    std::optional<std::time_t> ExistingTime;  // last change; none when it cannot be read
    int64_t EntrySize = 0;
    std::optional<std::time_t> EntryTime;  // none when the stored date is no calendar date
};

enum class TPasswordAnswer : uint8_t {
    Ok,       // try Password; the same password as before, or an empty one, skips the entry
    Skip,     // skip this entry
    SkipAll,  // skip this one and every later entry whose password fails, without asking
    Cancel,   // ends the run with EUserCanceled
};

struct TPasswordQuestion {
    TEngineMessage Message = TEngineMessage::PasswordRequired;
    std::string EntryName;  // stored name, "/" between folders
    // A password was tried on this entry and was wrong (false: none was given yet).
    bool PreviousWrong = false;
};

struct TPasswordReply {
    TPasswordAnswer Answer = TPasswordAnswer::Skip;
    std::string Password;  // with Ok
};

struct TVolumeQuestion {
    TEngineMessage Message = TEngineMessage::InsertDisk;
    int Volume = 0;       // 1-based
    std::string SetName;  // the archive as named by the caller
    std::string File;     // the file that will be opened when the answer names none
};

struct TVolumeReply {
    bool Ok = false;                  // false cancels (EUserCanceled)
    std::optional<std::string> File;  // another file to open instead of File
};

// A notice: nothing to answer.
struct TNotice {
    TEngineMessage Message = TEngineMessage::UnsupportedMethod;
    std::string EntryName;   // UnsupportedMethod: stored name, "/" between folders
    uint16_t Method = 0;     // UnsupportedMethod: the method number
    std::string MethodName;  // UnsupportedMethod: its usual name ("Reduce (factor 2)", ...)
    std::string Path;        // ConfigFileNotCreated/NotSaved: the file
};

class TEnginePrompter {
  public:
    virtual ~TEnginePrompter() = default;

    // An extracted file would replace an existing one; the safe answer is No.
    virtual TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& Question) {
        (void)Question;
        return TOverwriteAnswer::No;
    }
    // An encrypted entry cannot be opened with the current password; the safe answer is Skip.
    virtual TPasswordReply AskPassword(const TPasswordQuestion& Question) {
        (void)Question;
        return {};
    }
    // The next volume of a set is needed; the safe answer is Cancel.
    virtual TVolumeReply AskVolume(const TVolumeQuestion& Question) {
        (void)Question;
        return {};
    }
    virtual void Notify(const TNotice& Notice) { (void)Notice; }

    // An existing file to open; nothing when cancelled. Filter is "Label|*.zip|Label|*".
    virtual std::optional<std::string> ChooseFile(const std::string& Title,
                                                  const std::string& Filter,
                                                  const std::string& InitialFolder) {
        (void)Title, (void)Filter, (void)InitialFolder;
        return std::nullopt;
    }
    // A folder (the chooser may create it after asking); nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& Title,
                                                    const std::string& InitialFolder) {
        (void)Title, (void)InitialFolder;
        return std::nullopt;
    }
};

// The prompter used when an engine has none of its own; the safe default until one is set.
TEnginePrompter& DefaultPrompter();
// Sets the process-wide prompter (not owned; nullptr restores the safe default).
void SetDefaultPrompter(TEnginePrompter* Prompter);

// Long operations call ProcessMessages where a window must stay alive; the UI installs a hook
// that processes pending events. Without one it does nothing.
void SetProcessMessagesHook(std::function<void()> Hook);
void ProcessMessages();

}  // namespace brx
