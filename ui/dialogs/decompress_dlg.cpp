/*
 * Builds the progress window whose labels the running job updates. The job calls ShowPreparing
 * first, ShowArchive for each archive and ShowEntry for each entry. Cancel sets cancelled_ and
 * calls onCancel_; the flag stays set until Reset, so the stage line keeps showing the cancelling
 * text. The protected constructor lets a subclass reuse the same layout under another object name,
 * with the compress title.
 */
#include "ui/dialogs/decompress_dlg.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fileutil/shorten_path.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// The window's fixed width, which is also the basis of the fallback label width: 447 - 80 = 367
// pixels.
constexpr int kClientWidth = 447;

// Lets ShortenPathToFit measure text in pixels of the label's own font. Each piece of text is
// decoded from UTF-8 before it is measured.
class TLabelMeasurer : public ITextMeasurer {
  public:
    explicit TLabelMeasurer(const QLabel& label) : metrics_(label.font()) {}
    int TextWidth(std::string_view text) const override {
        return metrics_.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

  private:
    QFontMetrics metrics_;
};

// Plain text makes characters such as '<' in a path show as they are instead of being read as
// markup.
QLabel* CodeLabel(const char* name) {
    auto* label = Named<QLabel>(name);
    label->setProperty(kTextsFromCode, true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The extraction variant: it uses its own object name and starts out not compressing.
TDecompressDLG::TDecompressDLG(QWidget* parent) : TDecompressDLG("DecompressDLG", false, parent) {}

TDecompressDLG::TDecompressDLG(const char* objectName, bool compressing, QWidget* parent)
    : QDialog(parent), compressing_(compressing) {
    setObjectName(objectName);
    setProperty(kTextsFromCode, true);  // the title comes from code
    setFixedWidth(kClientWidth);
    auto* top = new QVBoxLayout(this);
    auto* bevel = Named<QFrame>("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(bevel);
    grid->addWidget(CodeLabel("LbProcessing"), 0, 0, 1, 2);
    grid->addWidget(CodeLabel("LbFname"), 1, 0, 1, 2);
    grid->addWidget(CodeLabel("LbTo"), 2, 0, Qt::AlignTop);
    grid->addWidget(CodeLabel("LbTarget"), 2, 1);
    grid->setColumnStretch(1, 1);
    top->addWidget(bevel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = Named<QPushButton>("BtnCancel");
    SetCodeText(cancel, ProcessText(5));
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    row->addWidget(cancel);
    top->addLayout(row);
    TranslateWindow(*this);
    // The title follows the mode: text 9 when compressing, text 10 when extracting.
    setWindowTitle(ProcessText(compressing ? 9 : 10));
    // Called last so that every label starts out filled.
    ShowPreparing();
}

void TDecompressDLG::Reset() {
    cancelled_ = false;
    ShowPreparing();
}

void TDecompressDLG::ShowPreparing() {
    findChild<QLabel*>("LbProcessing")->setText(ProcessText(cancelled_ ? 1 : 0));
    findChild<QLabel*>("LbFname")->setText(ProcessText(4));
    findChild<QLabel*>("LbFname")->setToolTip(QString());
    findChild<QLabel*>("LbTo")->setText(QString());
    findChild<QLabel*>("LbTarget")->setText(QString());
    findChild<QLabel*>("LbTarget")->setToolTip(QString());
}

void TDecompressDLG::SetCompressing(bool compressing) {
    compressing_ = compressing;
    setWindowTitle(ProcessText(compressing ? 9 : 10));
}

void TDecompressDLG::ShowStage(bool cancelling) {
    findChild<QLabel*>("LbProcessing")
        ->setText(ProcessText(cancelling || cancelled_ ? 1
                              : compressing_           ? 3
                                                       : 2));
}

void TDecompressDLG::ShowArchive(const std::string& archive) {
    ShowStage(false);
    SetPathLabel(findChild<QLabel*>("LbFname"), QString::fromStdString(archive));
    // The "to" and target labels are cleared so that the folder of the previous entry does not
    // stay on screen.
    findChild<QLabel*>("LbTo")->setText(QString());
    findChild<QLabel*>("LbTarget")->setText(QString());
    findChild<QLabel*>("LbTarget")->setToolTip(QString());
}

void TDecompressDLG::ShowEntry(const std::string& entry, const std::string& folder) {
    ShowStage(false);
    findChild<QLabel*>("LbTo")->setText(ProcessText(28));
    SetPathLabel(findChild<QLabel*>("LbFname"), QString::fromStdString(entry));
    SetPathLabel(findChild<QLabel*>("LbTarget"), QString::fromStdString(folder));
}

void TDecompressDLG::SetPathLabel(QLabel* label, const QString& path) {
    // A hidden label, or one not yet laid out, has no usable width, so 367 pixels is used in its
    // place.
    int width = label->contentsRect().width();
    if (!label->isVisible() || width <= 0) width = kClientWidth - 80;
    const std::string shown = ShortenPathToFit(path.toStdString(), TLabelMeasurer(*label), width);
    label->setText(QString::fromStdString(shown));
    // The shortened text is what is shown; the tooltip keeps the full path.
    label->setToolTip(PlainToolTip(path));
}

// This can run more than once per job, for example Cancel followed by closing the window.
// onCancel_ is called every time.
void TDecompressDLG::Cancel() {
    cancelled_ = true;
    findChild<QLabel*>("LbProcessing")->setText(ProcessText(1));
    if (onCancel_) onCancel_();
}

// Escape and the other reject paths cancel the job before the window is hidden.
void TDecompressDLG::reject() {
    Cancel();
    QDialog::reject();
}

// A close also goes through Cancel. The event is then accepted and the window hidden here instead
// of being passed on to QDialog's handler.
void TDecompressDLG::closeEvent(QCloseEvent* event) {
    Cancel();
    event->accept();
    hide();
}

}  // namespace brx
