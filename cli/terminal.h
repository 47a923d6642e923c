#pragma once

#include <memory>
#include <optional>
#include <string>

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

}  // namespace brx::cli
