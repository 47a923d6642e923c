/*
 * Holds the shared pieces the dialogs are built from: the OK and Cancel box, the index-addressed
 * radio group, the icon label, marking of text set by code, numbered language texts, and hiding of
 * tooltips. Other code finds the widgets made here by object name with findChild, so the names
 * "OKBtn" and "CancelBtn" must not change.
 */
#include "ui/dialogs/dialog_parts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/lang/lang.h"
#include "app/settings/profile.h"
#include "ui/lang/property_paths.h"

namespace brx {

QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& okText, const QString& cancelText,
                                  Qt::Orientation orientation) {
    auto* buttons = new QDialogButtonBox(orientation);
    auto* ok = Named<QPushButton>("OKBtn");
    SetCodeText(ok, okText);
    ok->setDefault(true);
    auto* cancel = Named<QPushButton>("CancelBtn");
    SetCodeText(cancel, cancelText);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    // The buttons act through the box's role signals: AcceptRole accepts the dialog and RejectRole
    // rejects it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                         QWidget* parent, int columns)
    : QGroupBox(caption, parent), buttons_(this) {
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    // Filled column by column, each column as long as the first.
    const int rows = (int(items.size()) + std::max(columns, 1) - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_.addButton(button, i);
        layout->addWidget(button, i % std::max(rows, 1), i / std::max(rows, 1));
    }
    // The first item starts checked. With no items there is no button 0, and nothing is checked.
    SetItemIndex(0);
}

void TRadioGroup::SetItemIndex(int index) {
    // An index without a button is ignored and leaves the current choice as it was.
    if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
}

QLabel* AppIconLabel(const char* name, int size, QStyle::StandardPixmap fallback) {
    auto* label = Named<QLabel>(name);
    QIcon icon = QApplication::windowIcon();
    // Falls back to the style's picture when the application has no window icon.
    if (icon.isNull()) icon = QApplication::style()->standardIcon(fallback);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

void SetCodeText(QWidget* widget, const QString& text) {
    // The property is set on every widget, even on types that get no text from the branches below.
    widget->setProperty(kTextsFromCode, true);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    }
}

QString ProcessText(int n) {
    return QString::fromStdString(LangText("ProcessDLG", n));
}

QString MessageText(int n) {
    return QString::fromStdString(LangText("Message", n));
}

}  // namespace brx

namespace brx {
namespace {

class THintFilter : public QObject {
  public:
    using QObject::QObject;
    // Returning true drops tooltip events; every other event passes on.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

void ApplyShowHint(QWidget& window) {
    // Nothing is filtered while hints are switched on.
    if (ReadShowHint()) return;
    auto* filter = new THintFilter(&window);
    window.installEventFilter(filter);
    // Only the children that exist at this moment are filtered; widgets added later still show
    // tooltips. The window owns the filter.
    for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace brx
