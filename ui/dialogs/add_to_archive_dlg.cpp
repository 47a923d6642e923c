/*
 * Shows the shared compression pages (TCompressPages) before a command-line compression that asks
 * for options. Prepare sets the default target and the packing item for the mode. Start is enabled
 * only while StartEnabled accepts the pages' state. On Start the pages write the chosen record, or
 * GetCompressSettings(CommandLineRun), together with the comment file of the windows' record.
 * cancelled_ starts true and is cleared only on a successful Start.
 */
#include "ui/dialogs/add_to_archive_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/job_settings.h"
#include "ui/dialogs/compress_pages.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// The comment text is kept beside the windows' own record, whatever run this is.
std::string CommentFileName() {
    // Taken from the non-command-line record in every case, so the interactive windows and this
    // one share one comment file.
    return GetCompressSettings(false).CommentFileFullName;
}

}  // namespace

TAddToArchiveDlg::TAddToArchiveDlg(QWidget* parent)
    : QDialog(parent), pages_(new TCompressPages(this)) {
    setObjectName("AddToArchiveDlg");
    setWindowTitle("Compress with user-defined:");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* top = new QVBoxLayout(this);
    top->addWidget(pages_, 1);
    auto* row = new QHBoxLayout;
    auto* program = new QLabel("Brindlex", this);
    program->setEnabled(false);
    row->addWidget(program);
    auto* buttons = new QDialogButtonBox(this);
    auto* start = Named<QPushButton>("OKBtn", "&Start");
    start->setDefault(true);
    buttons->addButton(start, QDialogButtonBox::AcceptRole);
    buttons->addButton(Named<QPushButton>("CancelBtn", "&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons, 1);
    top->addLayout(row);

    // Each status change of the pages re-checks whether Start may be pressed.
    pages_->SetStatusChanged([this] { UpdateStart(); });
    // Loads the values remembered by the previous window, such as profile and comment file, before
    // Prepare overrides the target and packing.
    pages_->LoadMemory(CommentFileName());
    ApplyShowHint(*this);
    TranslateWindow(*this);
    UpdateStart();
}

void TAddToArchiveDlg::Prepare(int mode, const std::string& defaultTarget) {
    pages_->SetDefaultTarget(defaultTarget);
    // ProcessIndexForMode maps the command-line mode to the pages' packing item; per its
    // declaration, 6 packs each folder, 9 each file, and any other mode packs all into one
    // archive.
    pages_->SetProcessIndex(ProcessIndexForMode(mode));
}

void TAddToArchiveDlg::UpdateStart() {
    // Guarded in case the button cannot be found by its name.
    if (auto* start = findChild<QPushButton*>("OKBtn"))
        start->setEnabled(StartEnabled(pages_->State()));
}

void TAddToArchiveDlg::accept() {
    // Enter can reach accept while Start is disabled; without this check invalid options would be
    // written.
    if (!StartEnabled(pages_->State())) return;
    cancelled_ = false;
    // The record given by SetRecord takes precedence; otherwise it is the command-line record.
    pages_->Apply(record_ ? *record_ : GetCompressSettings(CommandLineRun), CommentFileName());
    QDialog::accept();
}

bool AskCompressOptions(int mode, const std::string& defaultTarget, QWidget* parent) {
    return AskCompressOptions(mode, defaultTarget, GetCompressSettings(CommandLineRun), parent);
}

bool AskCompressOptions(int mode, const std::string& defaultTarget, TCompressSettings& settings,
                        QWidget* parent) {
    TAddToArchiveDlg window(parent);
    window.SetRecord(settings);
    window.Prepare(mode, defaultTarget);
    // Both checks are needed: a normal accept clears cancelled_, while other ways of closing leave
    // it true.
    return window.exec() == QDialog::Accepted && !window.Cancelled();
}

}  // namespace brx
