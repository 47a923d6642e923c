/*
 * Builds the tip-of-the-day window in code: a sunken panel in tooltip colours with a painted bulb,
 * a title and the tip label, the OK, Next and Previous buttons, and a startup checkbox. SetTips
 * stores the list and the mode, then either shows the no-tips text or steps once through
 * Button_NextClick, so the first tip shown is the one after index_. Next and Previous leave the
 * index arithmetic to NextTipIndex and PreviousTipIndex, and ShowTip puts the tip and a numbered
 * caption on screen. ShowTips reads the startup setting, runs the window modally and writes the
 * checkbox back.
 */
#include "ui/dialogs/tips_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <random>

#include "app/dialogs/tip_choice.h"
#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"
#include "app/settings/profile.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// Entry n of the language file's TipsDLG section; every caption of this window comes from there.
QString TipsText(int n) {
    return QString::fromStdString(LangText("TipsDLG", n));
}

// A light bulb, drawn so the window needs no image file.
QPixmap BulbPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape is drawn on a 32 by 32 design grid, so scaling by size/32 fits any pixel size: at
    // 64 every coordinate doubles.
    painter.scale(size / 32.0, size / 32.0);
    QRadialGradient glow(QPointF(14, 11), 12);
    glow.setColorAt(0, QColor(0xff, 0xf6, 0xc8));
    glow.setColorAt(1, QColor(0xf2, 0xb7, 0x20));
    painter.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1.2));
    painter.setBrush(glow);
    // The glass: four cubic curves run from the left of the neck (x 11.5) round the dome to the
    // right of the neck (x 20.5), and closing the path joins them across the neck.
    QPainterPath bulb;
    bulb.moveTo(11.5, 22);
    bulb.cubicTo(11.5, 17, 6, 15.5, 6, 11);
    bulb.cubicTo(6, 6, 10.5, 2.5, 16, 2.5);
    bulb.cubicTo(21.5, 2.5, 26, 6, 26, 11);
    bulb.cubicTo(26, 15.5, 20.5, 17, 20.5, 22);
    bulb.closeSubpath();
    painter.drawPath(bulb);
    painter.setBrush(QColor(0x9a, 0xa3, 0xad));
    painter.setPen(QPen(QColor(0x55, 0x5d, 0x66), 1));
    // Three thread bands 2.6 apart start just below the glass, then the small cap is drawn below
    // the last band.
    for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(11.5, 22.5 + i * 2.6, 9, 2.4), 1, 1);
    painter.drawEllipse(QRectF(14, 29.5, 4, 2));
    return picture;
}

QWidget* TipPanel() {
    auto* panel = Named<QFrame>("TipPanel");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(2);
    // Tooltip roles with autofill give the panel tooltip colours under any palette.
    panel->setBackgroundRole(QPalette::ToolTipBase);
    panel->setForegroundRole(QPalette::ToolTipText);
    panel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel);
    auto* image = Named<QLabel>("Image_Hint");
    image->setPixmap(BulbPicture(32));
    image->setFixedSize(32, 32);
    row->addWidget(image, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* title = Named<QLabel>("TipTitleLbl");
    SetCodeText(title, TipsText(6));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    column->addWidget(title);
    auto* tip = Named<QLabel>("TipLbl");
    // The tip text comes from the tips file, so the label is marked to keep CollectPropertyPaths
    // from listing it.
    tip->setProperty(kTextsFromCode, true);
    tip->setTextFormat(Qt::PlainText);
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(tip, 1);
    row->addLayout(column, 1);
    panel->setMinimumSize(380, 190);
    return panel;
}

}  // namespace

TqvTipForm::TqvTipForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TipsDLG");
    setProperty(kTextsFromCode, true);
    auto* top = new QGridLayout(this);
    top->addWidget(TipPanel(), 0, 0);
    auto* buttons = new QVBoxLayout;
    // Each button's object name with the TipsText entry for its caption.
    const std::pair<const char*, int> names[] = {
        {"Button_OK", 0}, {"Button_Next", 1}, {"Button_Prev", 2}};
    for (auto [name, text] : names) {
        auto* button = Named<QPushButton>(name);
        SetCodeText(button, TipsText(text));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    top->addLayout(buttons, 0, 1);
    auto* show = Named<QCheckBox>("ShowChk");
    SetCodeText(show, TipsText(3));
    show->setChecked(true);
    top->addWidget(show, 1, 0, 1, 2);
    top->setSizeConstraint(QLayout::SetFixedSize);
    auto* ok = findChild<QPushButton*>("Button_OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton*>("Button_Next"), &QPushButton::clicked, this,
            [this] { Button_NextClick(); });
    connect(findChild<QPushButton*>("Button_Prev"), &QPushButton::clicked, this,
            [this] { Button_PrevClick(); });
    TranslateWindow(*this);
    // The plain caption is kept so ShowTip rebuilds the title from it each time instead of
    // numbering an already numbered title.
    baseCaption_ = TipsText(4);
    setWindowTitle(baseCaption_);
    // Until the caller supplies tips, Next and Previous are disabled and the label shows the
    // no-tips text.
    SetTips({}, false);
}

void TqvTipForm::SetTips(std::vector<std::string> tips, bool random, int selectedTip) {
    tips_ = std::move(tips);
    random_ = random;
    // Random mode starts from no current tip; in file order the first Button_NextClick steps on
    // from selectedTip.
    index_ = random ? -1 : selectedTip;
    findChild<QPushButton*>("Button_Prev")->setVisible(!random);
    const bool any = !tips_.empty();
    findChild<QPushButton*>("Button_Next")->setEnabled(any);
    findChild<QPushButton*>("Button_Prev")->setEnabled(any);
    // With no tips index_ is -1, so ShowTip would draw nothing; the label gets the placeholder
    // text and the title loses any number.
    if (!any) {
        index_ = -1;
        findChild<QLabel*>("TipLbl")->setText(TipsText(5));
        setWindowTitle(baseCaption_);
        return;
    }
    Button_NextClick();
}

bool TqvTipForm::ShowAtStartup() const {
    return findChild<QCheckBox*>("ShowChk")->isChecked();
}

void TqvTipForm::SetShowAtStartup(bool show) {
    findChild<QCheckBox*>("ShowChk")->setChecked(show);
}

void TqvTipForm::Button_NextClick() {
    const int count = static_cast<int>(tips_.size());
    // A fresh seed from std::random_device for each click in random mode; file order needs no seed
    // and passes 0.
    index_ = NextTipIndex(index_, count, random_, random_ ? std::random_device{}() : 0);
    ShowTip();
}

void TqvTipForm::Button_PrevClick() {
    index_ = PreviousTipIndex(index_, static_cast<int>(tips_.size()));
    ShowTip();
}

void TqvTipForm::ShowTip() {
    // -1 means no tip is chosen, so the label and title stay as they are.
    if (index_ < 0) return;
    findChild<QLabel*>("TipLbl")->setText(QString::fromStdString(tips_[size_t(index_)]));
    setWindowTitle(QString::fromStdString(
        TipCaption(baseCaption_.toStdString(), static_cast<int>(tips_.size()), index_)));
}

std::string CurrentTipsFile() {
    return TipsFilePath(ProgramDataFolder() + "/Tips", CurrentLanguage());
}

bool ShowTips(QWidget* parent, bool onStart) {
    const bool showAtStartup = ReadShowTipsAtStartup();
    // At startup with the setting off, no window is built and false is returned; any other call
    // shows the window whatever the setting.
    if (onStart && !showAtStartup) return false;
    TqvTipForm form(parent);
    form.SetTips(LoadTips(CurrentTipsFile()), true);
    form.SetShowAtStartup(showAtStartup);
    form.exec();
    // The checkbox is written back however the window was closed, OK or close box.
    WriteShowTipsAtStartup(form.ShowAtStartup());
    return form.ShowAtStartup();
}

}  // namespace brx
