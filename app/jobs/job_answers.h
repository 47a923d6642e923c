#pragma once

// The engine's questions answered for a job: the overwrite and password answers remembered in
// the settings record come first, so that "to all" holds for every later archive of the job;
// otherwise the job prompter is asked and its answer remembered. An archive never replaces
// itself: that target is renamed without a question.

#include <string>

#include "app/jobs/job_prompter.h"
#include "app/settings/job_settings.h"

namespace brx {

class TJobAnswers : public TEnginePrompter {
  public:
    // prompter may be null (the safe answers).
    TJobAnswers(TDecompressSettings& settings, TJobPrompter* prompter, std::string archive);

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& Question) override;
    TPasswordReply AskPassword(const TPasswordQuestion& Question) override;
    TVolumeReply AskVolume(const TVolumeQuestion& Question) override;
    void Notify(const TNotice& Notice) override;

  private:
    TJobPrompter& Prompter() { return prompter_ ? *prompter_ : fallback_; }
    bool IsTheArchive(const std::string& target) const;

    TDecompressSettings& settings_;
    TJobPrompter* prompter_;
    TJobPrompter fallback_;
    std::string archive_;
};

}  // namespace brx
