#pragma once

#include "app/jobs/job_prompter.h"

class QWidget;

namespace brx {

// A job's questions answered by the windows: the overwrite and password windows, the folder
// chooser and message boxes in the current language. Closing a window gives the safe answer.
class TWindowPrompter : public TJobPrompter {
  public:
    explicit TWindowPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& Question) override;
    TPasswordReply AskPassword(const TPasswordQuestion& Question) override;
    std::optional<std::string> ChooseFolder(const std::string& Title,
                                            const std::string& InitialFolder) override;
    bool AskYesNo(const TJobNotice& Question) override;
    void ShowInformation(const TJobNotice& Notice) override;
    void ShowError(const TJobNotice& Notice) override;

  private:
    QWidget* owner_;
};

// The text of a job's message as the windows show it.
std::string JobNoticeText(const TJobNotice& Notice);

}  // namespace brx
