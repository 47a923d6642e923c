#pragma once

// The questions and notices the engine raises itself (a file or folder to choose, a disk to
// insert, a file to overwrite, a method it cannot expand) go through this interface. The
// windows and the terminal front end supply their own; without one the engine takes the safe
// answer: no, cancel, nothing chosen.

#include <functional>
#include <optional>
#include <string>

namespace brx {

enum class TMessageKind { Information, Warning, Error };

class TEnginePrompter {
  public:
    virtual ~TEnginePrompter() = default;

    // Yes/No question; the safe answer is No.
    virtual bool AskYesNo(const std::string& Caption, const std::string& Text) {
        (void)Caption, (void)Text;
        return false;
    }
    // OK/Cancel question; the safe answer is Cancel.
    virtual bool AskOkCancel(const std::string& Caption, const std::string& Text) {
        (void)Caption, (void)Text;
        return false;
    }
    virtual void ShowMessage(TMessageKind Kind, const std::string& Caption,
                             const std::string& Text) {
        (void)Kind, (void)Caption, (void)Text;
    }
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
