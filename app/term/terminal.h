#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/jobs/job_progress.h"
#include "app/jobs/job_prompter.h"

namespace brx {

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

// The questions and messages of a job worded in English on the terminal. The overwrite question
// takes the mnemonic letters of the overwrite window (letter case ignored). Without a terminal
// every question gets the safe answer (keep the file, skip the entry, cancel the disk request,
// no), which the job then reports with the entry. Messages go to standard error, each line
// after "program: ".
class TTerminalPrompter : public TJobPrompter {
  public:
    // terminal may be null; progress (may be null) is cleared before anything is said.
    TTerminalPrompter(TTerminal* terminal, TProgressLine* progress, std::string program)
        : terminal_(terminal), progress_(progress), program_(std::move(program)) {}

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& Question) override;
    TPasswordReply AskPassword(const TPasswordQuestion& Question) override;
    TVolumeReply AskVolume(const TVolumeQuestion& Question) override;
    void Notify(const TNotice& Notice) override;
    bool AskYesNo(const TJobNotice& Question) override;
    void ShowInformation(const TJobNotice& Notice) override;
    void ShowError(const TJobNotice& Notice) override;

  private:
    void ClearProgress();
    void Say(const std::string& line);

    TTerminal* terminal_;
    TProgressLine* progress_;
    std::string program_;
};

// Job progress on the progress line: the entry in work and the percentage of the archive.
class TTerminalProgress : public TJobProgressSink {
  public:
    explicit TTerminalProgress(TProgressLine& line) : line_(line) {}
    void EntryStarted(const std::string& EntryName, const std::string& TargetFolder) override;
    void BytesDone(const TByteProgress& Progress) override;
    void JobFinished() override { line_.Clear(); }

  private:
    TProgressLine& line_;
    std::string entry_;
};

}  // namespace brx
