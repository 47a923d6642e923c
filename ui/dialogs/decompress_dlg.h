#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLabel;

namespace brx {

// The extraction progress window: what is being done, the entry and the folder it goes to.
// Its texts come from code ([ProcessDLG]); long paths are shortened to fit with the full text
// as tooltip. Cancel and closing the window both cancel the job.
class TDecompressDLG : public QDialog {
  public:
    explicit TDecompressDLG(QWidget* parent = nullptr);

    // Called once per cancel request (Cancel or closing).
    void SetOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    bool Cancelled() const { return cancelled_; }
    // A new job starts uncancelled.
    void Reset();

    // The same window serves a compression job: "Compress" and "Adding ...".
    void SetCompressing(bool compressing);
    void ShowPreparing();
    // "Extracting ..." (or "Adding ..."), or "User canceled - quitting ..." while cancelling.
    void ShowStage(bool cancelling);
    // The archive in work, until its first entry.
    void ShowArchive(const std::string& archive);
    void ShowEntry(const std::string& entry, const std::string& folder);

  protected:
    // The progress window under another name (its language section), for compression when
    // compressing.
    TDecompressDLG(const char* objectName, bool compressing, QWidget* parent);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Cancel();
    void SetPathLabel(QLabel* label, const QString& path);

    std::function<void()> onCancel_;
    bool cancelled_ = false;
    bool compressing_ = false;
};

}  // namespace brx
