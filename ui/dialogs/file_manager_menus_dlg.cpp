/*
 * Builds a window that shows, for each file manager, whether the program's context-menu entries
 * are present, plus two buttons that add or remove the Thunar entries. The constructor lays out
 * one caption and state label per row of kRows, and Refresh fills the state labels by calling
 * HasMenuEntries again each time. ChangeThunar performs the change and then always refreshes, even
 * when it failed, so the shown state follows what the check reports rather than what was asked.
 * State labels are found by object name: the caption's name plus "State".
 */
#include "ui/dialogs/file_manager_menus_dlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/desktop/menu_places.h"
#include "app/desktop/thunar_actions.h"
#include "app/lang/lang.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// [FileManagerMenusDlg] numbered texts.
constexpr int kTextShown = 0;
constexpr int kTextMissing = 1;

// Looks up numbered text n of this window's section; the two indexes above pick the present and
// missing words.
QString Text(int n) {
    return QString::fromStdString(LangText("FileManagerMenusDlg", n));
}

// One row of the state grid: the manager to ask, the caption label's object name (also the stem of
// its state label's name) and its caption.
struct TManagerRow {
    TFileManager Manager;
    const char* LabelName;
    const char* Caption;  // the file manager's own name; the launchers' is translated
};

// The order here is the order of the grid's rows, top to bottom.
constexpr TManagerRow kRows[] = {
    {TFileManager::Launchers, "LbLaunchers", "Launchers and docks"},
    {TFileManager::Dolphin, "LbDolphin", "Dolphin"},
    {TFileManager::Nautilus, "LbNautilus", "GNOME Files"},
    {TFileManager::Nemo, "LbNemo", "Nemo"},
    {TFileManager::Caja, "LbCaja", "Caja"},
    {TFileManager::PcmanfmQt, "LbPcmanfmQt", "PCManFM-Qt"},
    {TFileManager::Thunar, "LbThunar", "Thunar"},
};

// Action buttons do not become default when focused, so Enter keeps going to Close, which is made
// default below.
QPushButton* Button(const char* name, const char* text) {
    auto* button = Named<QPushButton>(name, text);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFileManagerMenusDlg::TFileManagerMenusDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("FileManagerMenusDlg");
    setWindowTitle("File manager menus");
    auto* layout = new QVBoxLayout(this);
    auto* intro = Named<QLabel>("LbIntro",
                                "Brindlex's entries in the context menu of files and folders. The "
                                "package installs them for every file manager but Thunar, which "
                                "reads them only from your own settings.");
    intro->setWordWrap(true);
    intro->setMinimumWidth(380);
    layout->addWidget(intro);
    auto* frame = Named<QFrame>("PanelStates");
    frame->setFrameShape(QFrame::StyledPanel);
    // Kept in states_; column 0 stretches so the state words sit at the right edge.
    states_ = new QGridLayout(frame);
    states_->setColumnStretch(0, 1);
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        states_->addWidget(Named<QLabel>(kRows[row].LabelName, kRows[row].Caption), row, 0);
        auto* state = new QLabel;
        // Named after its caption so Refresh can find it; it has no text until Refresh runs.
        state->setObjectName(QString(kRows[row].LabelName) + "State");
        states_->addWidget(state, row, 1);
    }
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox(Qt::Horizontal);
    auto* add = Button("BtnAddThunar", "&Add to Thunar");
    auto* remove = Button("BtnRemoveThunar", "&Remove from Thunar");
    auto* close = Named<QPushButton>("BtnClose", "&Close");
    close->setDefault(true);
    buttons->addButton(add, QDialogButtonBox::ActionRole);
    buttons->addButton(remove, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(add, &QPushButton::clicked, this, [this] { ChangeThunar(true); });
    connect(remove, &QPushButton::clicked, this, [this] { ChangeThunar(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(*this);
    // Refresh runs last, once every state label and both Thunar buttons exist.
    Refresh();
}

void TFileManagerMenusDlg::Refresh() {
    for (const TManagerRow& row : kRows) {
        auto* state = findChild<QLabel*>(QString(row.LabelName) + "State");
        // Asked afresh on each refresh; nothing is cached.
        const bool shown = HasMenuEntries(row.Manager);
        SetCodeText(state, Text(shown ? kTextShown : kTextMissing));
        // A missing entry is shown greyed.
        state->setEnabled(shown);
    }
    const bool inThunar = HasMenuEntries(TFileManager::Thunar);
    // Exactly one of the two buttons is enabled, chosen by the Thunar state just read.
    findChild<QPushButton*>("BtnAddThunar")->setEnabled(!inThunar);
    findChild<QPushButton*>("BtnRemoveThunar")->setEnabled(inThunar);
}

void TFileManagerMenusDlg::ChangeThunar(bool add) {
    // An EBrxError is shown in a box owned by this window; other exceptions propagate, skipping
    // the refresh.
    try {
        if (add)
            AddThunarActions(OurThunarActions());
        else
            RemoveThunarActions();
    } catch (const EBrxError& e) {
        ShowError(e.what(), this);
    }
    // Reached whether or not the change succeeded, so the buttons and states match what is now
    // found.
    Refresh();
}

}  // namespace brx
