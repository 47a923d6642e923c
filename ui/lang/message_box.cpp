/*
 * Shows message boxes with the current language's title and button captions and the text as plain
 * text. A handler set through SetMessageBoxHandler replaces the window entirely and supplies the
 * answer; the helpers below only pick the kind and the buttons.
 */
#include "ui/lang/message_box.h"

#include <QAbstractButton>
#include <string>

#include "app/lang/lang.h"

namespace brx {
namespace {

TMessageBoxHandler& Handler() {
    // A function-local static, empty until a handler is set.
    static TMessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon KindIcon(TMessageKind kind) {
    switch (kind) {
        case TMessageKind::Information:
            return QMessageBox::Information;
        case TMessageKind::Confirm:
            return QMessageBox::Question;
        case TMessageKind::Warning:
            return QMessageBox::Warning;
        case TMessageKind::Error:
            return QMessageBox::Critical;
    }
    // Reached only by a value outside the four kinds.
    return QMessageBox::NoIcon;
}

// The button captions of the current language's [Messagebox] section.
void TranslateButtons(QMessageBox& box) {
    // Each standard button with its [Messagebox] entry number and the fallback caption passed to
    // GetLangMessageBoxText; buttons the box lacks are skipped.
    const std::pair<QMessageBox::StandardButton, std::pair<int, const char*>> captions[] = {
        {QMessageBox::Yes, {4, "&Yes"}},
        {QMessageBox::No, {5, "&No"}},
        {QMessageBox::Ok, {6, "Ok"}},
        {QMessageBox::Cancel, {7, "&Cancel"}},
    };
    for (const auto& [which, text] : captions)
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromStdString(GetLangMessageBoxText(text.first, text.second)));
}

}  // namespace

void SetMessageBoxHandler(TMessageBoxHandler handler) {
    Handler() = std::move(handler);
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, TMessageKind kind,
                                           std::string_view text,
                                           QMessageBox::StandardButtons buttons) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A handler answers before any window is built, so nothing is shown.
    if (Handler()) return Handler()(kind, body, buttons);
    // The kind's number selects its title in the language file.
    QMessageBox box(KindIcon(kind), QString::fromStdString(MessageBoxTitle(static_cast<int>(kind))),
                    body, buttons, parent);
    // Plain text keeps characters such as < and & from being read as markup.
    box.setTextFormat(Qt::PlainText);
    TranslateButtons(box);
    box.raise();
    box.activateWindow();
    // exec returns the clicked standard button's value.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowInformation(std::string_view text, QWidget* parent) {
    ShowMessageBox(parent, TMessageKind::Information, text, QMessageBox::Ok);
}

void ShowError(std::string_view text, QWidget* parent) {
    ShowMessageBox(parent, TMessageKind::Error, text, QMessageBox::Ok);
}

QMessageBox::StandardButton AskQuestion(std::string_view text, bool withCancel, QWidget* parent) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    return ShowMessageBox(parent, TMessageKind::Confirm, text, buttons);
}

bool ConfirmStockQuestion(int n, QWidget* parent) {
    return AskQuestion(StockQuestionText(n), false, parent) == QMessageBox::Yes;
}

}  // namespace brx
