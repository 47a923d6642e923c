/*
 * Builds the delete question: three exclusive radio buttons and a field for patterns. Every toggle
 * and every edit reruns RDdeleteFileTypesClick, which enables OK according to DeleteOkEnabled.
 * Prepare is called before exec to match the choice to whether entries are selected. Choice and
 * FileTypes read the result afterwards.
 */
#include "ui/dialogs/delete_confirm_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/prompt_answers.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {

TDeleteComfirmDlg::TDeleteComfirmDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("DeleteComfirmDlg");
    setProperty(kTextsFromCode, true);  // the title comes from code
    auto* top = new QHBoxLayout(this);
    // The trash picture is used only when the application has no icon.
    top->addWidget(AppIconLabel("Image1", 32, QStyle::SP_TrashIcon), 0, Qt::AlignTop);
    auto* group = Named<QGroupBox>("GroupFiles", "Files:");
    auto* groupLayout = new QVBoxLayout(group);
    auto* selected = Named<QRadioButton>("RDdeleteSelected");
    SetCodeText(selected, MessageText(32));
    selected->setChecked(true);
    auto* all = Named<QRadioButton>("RDdeleteAll");
    SetCodeText(all, MessageText(33));
    auto* types = Named<QRadioButton>("RDdeleteFileTypes");
    SetCodeText(types, MessageText(34));
    auto* patterns = Named<QLineEdit>("EddeleteFileTypes");
    patterns->setToolTip("Separate patterns with semicolons ;  for example ,  *.jpg;*.gif;*.exe)");
    patterns->setMinimumWidth(260);
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(selected), static_cast<QWidget*>(all),
                       static_cast<QWidget*>(types), static_cast<QWidget*>(patterns)})
        groupLayout->addWidget(w);
    top->addWidget(group, 1);

    // The buttons stand in a vertical column beside the group. RDdeleteFileTypesClick finds OK by
    // its name "OKBtn".
    top->addWidget(OkCancelButtons(*this, MessageText(30), MessageText(31), Qt::Vertical));
    top->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires for both the button turning off and the one turning on, so one switch runs the
    // handler twice; the handler only recomputes states.
    for (QRadioButton* radio : {selected, all, types})
        connect(radio, &QRadioButton::toggled, this, [this] { RDdeleteFileTypesClick(); });
    connect(patterns, &QLineEdit::textChanged, this, [this] { RDdeleteFileTypesClick(); });
    TranslateWindow(*this);
    setWindowTitle(MessageText(35));
    // Sets the first enabled state while "selected" is checked.
    RDdeleteFileTypesClick();
}

void TDeleteComfirmDlg::Prepare(bool entriesSelected) {
    auto* selected = findChild<QRadioButton*>("RDdeleteSelected");
    // With nothing selected, "selected" cannot be picked at all.
    selected->setEnabled(entriesSelected);
    if (entriesSelected)
        selected->setChecked(true);
    else
        findChild<QRadioButton*>("RDdeleteFileTypes")->setChecked(true);
    RDdeleteFileTypesClick();
}

void TDeleteComfirmDlg::RDdeleteFileTypesClick() {
    const bool types = findChild<QRadioButton*>("RDdeleteFileTypes")->isChecked();
    auto* patterns = findChild<QLineEdit*>("EddeleteFileTypes");
    // OK depends both on whether patterns are chosen and on the typed text; DeleteOkEnabled makes
    // the decision.
    findChild<QPushButton*>("OKBtn")->setEnabled(
        DeleteOkEnabled(types, patterns->text().toStdString()));
    // The field gets focus on each switch to patterns, and also on each keystroke, when it already
    // has focus.
    if (types) patterns->setFocus();
}

TDeleteComfirmDlg::TChoice TDeleteComfirmDlg::Choice() const {
    if (findChild<QRadioButton*>("RDdeleteSelected")->isChecked()) return TChoice::Selected;
    if (findChild<QRadioButton*>("RDdeleteAll")->isChecked()) return TChoice::All;
    // The pattern choice is the result whenever neither of the first two is checked.
    return TChoice::FileTypes;
}

std::string TDeleteComfirmDlg::FileTypes() const {
    // The text is returned untrimmed and unsplit; callers split the semicolon-separated patterns.
    return findChild<QLineEdit*>("EddeleteFileTypes")->text().toStdString();
}

}  // namespace brx
