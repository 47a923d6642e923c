#pragma once

#include <QMessageBox>
#include <functional>
#include <string_view>

class QWidget;

namespace brx {

// Message boxes of the windows: the title is the kind's title of the current language
// ([Messagebox] 0 information, 1 confirm, 2 warning, 3 error), the text is shown as plain text.
enum class TMessageKind { Information = 0, Confirm = 1, Warning = 2, Error = 3 };

// Answers message boxes instead of showing them (tests); an empty handler shows them again.
using TMessageBoxHandler = std::function<QMessageBox::StandardButton(
    TMessageKind kind, const QString& text, QMessageBox::StandardButtons buttons)>;
void SetMessageBoxHandler(TMessageBoxHandler handler);

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, TMessageKind kind,
                                           std::string_view text,
                                           QMessageBox::StandardButtons buttons);
void ShowInformation(std::string_view text, QWidget* parent = nullptr);
void ShowError(std::string_view text, QWidget* parent = nullptr);
// Yes, No and, when asked, Cancel.
QMessageBox::StandardButton AskQuestion(std::string_view text, bool withCancel,
                                        QWidget* parent = nullptr);
// Stock question n (see StockQuestionText); true exactly when answered Yes.
bool ConfirmStockQuestion(int n, QWidget* parent = nullptr);

}  // namespace brx
