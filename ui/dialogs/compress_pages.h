#pragma once

#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/compress_options.h"

class QComboBox;

namespace brx {

// The four option pages of a batch compression ("General", "Password", "Files", "Comment"):
// the batch add window shows them, and the batch wizard shows them again. They hold the
// choices until the owner applies them; nothing is written before that.
class TCompressPages : public QTabWidget {
  public:
    // The platform's pickers, replaceable by tests.
    struct TChoosers {
        // A folder, starting at the typed one; empty when cancelled.
        std::function<std::string(QWidget*, const std::string& initial)> Folder;
        // An archive name to save to, starting in the given folder; empty when cancelled.
        std::function<std::string(QWidget*, const std::string& folder)> SaveArchive;
        // Existing files to attach; empty when cancelled.
        std::function<std::vector<std::string>(QWidget*)> AttachFiles;
        // A text file to load the comment from; empty when cancelled.
        std::function<std::string(QWidget*)> CommentFile;
        // The password typed twice: the password ("" after a mismatch), nothing when
        // cancelled.
        std::function<std::optional<std::string>(QWidget*)> Password;
    };

    // Without the target group the owner asks for the target folder on a page of its own (the
    // batch wizard); the pages then leave the target fields of their state empty.
    explicit TCompressPages(QWidget* parent = nullptr, bool withTargetGroup = true);
    ~TCompressPages() override;

    TChoosers& Choosers() { return choosers_; }
    // Runs after every change that may enable or disable the owner's Start button.
    void SetStatusChanged(std::function<void()> handler) { statusChanged_ = std::move(handler); }

    // The default archive: shown in "Add to archive:", given back when the name is cleared,
    // and its folder is where a bare typed name goes.
    void SetDefaultTarget(const std::string& archive);
    void SetProcessIndex(int index);
    // Loads the auto-load switches, the attached files, the folder history and the comment.
    void LoadMemory(const std::string& commentFile);
    // Opens the pages on earlier choices (the wizard going back).
    void ShowState(const TCompressDlgState& state);

    TCompressDlgState State() const;
    TAddDlgMemory Memory() const;
    // Writes the choices into the record and keeps what the next window offers again.
    void Apply(TCompressSettings& settings, const std::string& commentFile) const;

  private:
    QWidget* MakeGeneralPage(bool withTargetGroup);
    QWidget* MakeArchiveGroup();
    QWidget* MakeTargetGroup();
    QWidget* MakePasswordPage();
    QWidget* MakeFilesPage();
    QWidget* MakeAttachedGroup();
    QWidget* MakeCommentPage();
    void ConnectHandlers();

    void ComboZipProcessModChange();
    void ButtonAddToArchiveClick();
    void RDapponitedPathClick();
    void btnBrowseClick();
    void BtnUserPWDClick();
    void btnAddIncludeFileClick();
    void btnIncRemoveSelClick();
    void ButtonLoadCommentClick();
    void UpdateStatus();

    template <typename W>
    W* Get(const char* name) const {
        return findChild<W*>(name);
    }

    TChoosers choosers_;
    std::function<void()> statusChanged_;
    std::string defaultTarget_;
    std::string baseFolder_;
    bool userPasswordGiven_ = false;
    std::string userPassword_;
    std::string replaceTarget_;  // the archive the user agreed to replace
};

// Puts text into an editable combo's history (an equal entry is selected, not repeated; at
// most limit entries, the oldest dropped) and makes it the combo's text.
void AddToComboHistory(QComboBox& combo, const std::string& text, int limit);

}  // namespace brx
