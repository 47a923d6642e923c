#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/common/prompter.h"

namespace brx::cli {

// The controlling terminal, for questions during a run. Only offered when standard input is a
// terminal, so that scripts (and pipes) always get the safe answer instead of a prompt.
class TTerminal {
  public:
    // Nothing when standard input is no terminal or the terminal cannot be opened.
    static std::unique_ptr<TTerminal> Open();
    ~TTerminal();

    // Reads one line without echo; nothing at end of input.
    std::optional<std::string> ReadPassword(const std::string& prompt);
    // Shows the question and reads one line; nothing at end of input.
    std::optional<std::string> Ask(const std::string& question);

  private:
    explicit TTerminal(int fd) : fd_(fd) {}
    std::optional<std::string> ReadLine();
    void Say(const std::string& text);

    int fd_;
};

// A one-line progress display on standard error, shown only while standard error is a terminal
// and redrawn at most a few times a second.
class TProgressLine {
  public:
    TProgressLine();
    ~TProgressLine();
    void Show(int percent, const std::string& name);
    void Clear();

  private:
    bool enabled_;
    bool shown_ = false;
    long long lastDrawMs_ = 0;
};

// The engine's questions worded in English on the terminal. Without a terminal every question
// gets the engine's safe answer (keep the file, skip the entry, cancel the disk request).
class TTerminalPrompter : public TEnginePrompter {
  public:
    // terminal may be null; progress (may be null) is cleared before anything is said.
    TTerminalPrompter(TTerminal* terminal, TProgressLine* progress)
        : terminal_(terminal), progress_(progress) {}
    // False: passwords are not asked (one came from a file), so a wrong one skips the entry.
    bool AskPasswords = true;

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& Question) override;
    TPasswordReply AskPassword(const TPasswordQuestion& Question) override;
    TVolumeReply AskVolume(const TVolumeQuestion& Question) override;
    void Notify(const TNotice& Notice) override;

  private:
    void ClearProgress();

    TTerminal* terminal_;
    TProgressLine* progress_;
};

}  // namespace brx::cli
