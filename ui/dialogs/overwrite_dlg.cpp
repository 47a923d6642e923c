/*
 * Builds the overwrite question: the entry's name, a row of time and size for the existing file
 * and another for the entry, and six answer buttons. SetFiles fills these in after construction by
 * appending values to the captions the labels already carry, so a second call appends again. Each
 * button click maps its tag through OverwriteAnswerForTag into answer_ and accepts the window.
 * Closing the window without a button leaves answer_ at kOverwriteClosedAnswer.
 */
#include "ui/dialogs/overwrite_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialogs/prompt_answers.h"
#include "app/dialogs/size_text.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// Adds a space and the value after the label's current text, keeping the caption set by code in
// front.
void AppendValue(QLabel* label, const std::string& value) {
    label->setText(label->text() + ' ' + QString::fromStdString(value));
}

}  // namespace

// answer_ starts at the closed answer and keeps it unless a button is pressed.
TOverwriteDLG::TOverwriteDLG(QWidget* parent) : QDialog(parent), answer_(kOverwriteClosedAnswer) {
    setObjectName("OverwriteDLG");
    setProperty(kTextsFromCode, true);  // the title comes from code
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(AppIconLabel("ImgAppIcon", 32, QStyle::SP_MessageBoxWarning));
    auto* info = Named<QLabel>("LbInfo");
    SetCodeText(info, ProcessText(23));
    info->setAlignment(Qt::AlignCenter);
    head->addWidget(info, 1);
    top->addLayout(head);
    auto* name = Named<QLabel>("stFname");
    // The name comes from the archive and is shown as plain text, so markup characters in it are
    // not interpreted; it is also left out of translation.
    name->setProperty(kTextsFromCode, true);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setFrameShape(QFrame::StyledPanel);
    name->setWordWrap(true);
    top->addWidget(name);
    top->addWidget(MakeFileRow("Image1", "LbReplaceIt", 24, "LbOriTime", "LbOriSize"));
    top->addWidget(MakeFileRow("Image2", "LbReplaceWith", 25, "LbZipTime", "LbZipSize"));

    // Yes, Yes to all, Rename on the first row; No, No to all, Rename to all on the second.
    const struct {
        const char* name;
        int tag;
        int text;
    } buttons[] = {{"Button1", 1, 16}, {"Button2", 5, 17}, {"Button3", 3, 18},
                   {"Button4", 2, 19}, {"Button5", 6, 20}, {"Button6", 4, 21}};
    // tag is the value passed to OverwriteAnswerForTag and text the ProcessText index of the
    // caption; i / 3 and i % 3 place entries 0–2 on row 0 and 3–5 on row 1, e.g. i = 4 goes to row
    // 1, column 1.
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* button = Named<QPushButton>(buttons[i].name);
        SetCodeText(button, ProcessText(buttons[i].text));
        button->setAutoDefault(false);
        // Only the tag-3 button is default, so Enter picks it; autoDefault is off on all six, so
        // focus never moves the default.
        if (buttons[i].tag == 3) button->setDefault(true);
        const int tag = buttons[i].tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { OnBtnClick(tag); });
        grid->addWidget(button, i / 3, i % 3);
    }
    top->addLayout(grid);
    top->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(*this);
    // The title is set after TranslateWindow, as the window is marked as taking its texts from
    // code.
    setWindowTitle(ProcessText(22));
}

QWidget* TOverwriteDLG::MakeFileRow(const char* image, const char* caption, int captionText,
                                    const char* time, const char* size) {
    // The row widget is parented to the dialog; its labels are placed in its own grid.
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* label = Named<QLabel>(caption);
    SetCodeText(label, ProcessText(captionText));
    layout->addWidget(label, 0, 0, 1, 2);
    // The two files' pictures: a file, whatever the application's icon.
    auto* picture = Named<QLabel>(image);
    // A standard file icon from the style at 24 by 24 pixels, the same on both rows.
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(24, 24));
    // The picture spans rows 1 and 2, beside the time and size labels, with the caption above
    // across both columns.
    layout->addWidget(picture, 1, 0, 2, 1, Qt::AlignTop);
    auto* timeLabel = Named<QLabel>(time);
    SetCodeText(timeLabel, ProcessText(26));
    auto* sizeLabel = Named<QLabel>(size);
    SetCodeText(sizeLabel, ProcessText(27));
    layout->addWidget(timeLabel, 1, 1);
    layout->addWidget(sizeLabel, 2, 1);
    layout->setColumnStretch(1, 1);
    return row;
}

void TOverwriteDLG::SetFiles(const TOverwriteFiles& files) {
    // Relies on the object names given in the constructor; each label is found by name.
    auto* name = findChild<QLabel*>("stFname");
    name->setText(QString::fromStdString(files.EntryName));
    name->setToolTip(PlainToolTip(QString::fromStdString(files.ExistingPath)));
    AppendValue(findChild<QLabel*>("LbOriTime"), files.ExistingTime);
    AppendValue(findChild<QLabel*>("LbOriSize"), SizeWithSeparators(files.ExistingSize));
    AppendValue(findChild<QLabel*>("LbZipTime"), files.EntryTime);
    // Sizes pass through SizeWithSeparators and times are appended as given.
    AppendValue(findChild<QLabel*>("LbZipSize"), SizeWithSeparators(files.EntrySize));
}

void TOverwriteDLG::OnBtnClick(int tag) {
    // Every button accepts the window, so the dialog result alone does not tell the answers apart;
    // Answer() does.
    answer_ = OverwriteAnswerForTag(tag);
    accept();
}

}  // namespace brx
