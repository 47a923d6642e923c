#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStyle>
#include <string_view>

class QDialog;
class QDialogButtonBox;

namespace brx {

// A group box of radio buttons addressed by index, as the windows' radio groups are. Its
// buttons stay unnamed: the translator addresses them as the group's Items[i].
class TRadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                QWidget* parent, int columns = 1);
    int ItemIndex() const { return buttons_.checkedId(); }
    void SetItemIndex(int index);
    QAbstractButton* Item(int index) const { return buttons_.button(index); }

  private:
    QButtonGroup buttons_;
};

// A child widget with its objectName, as the windows' designer named it.
template <typename W, typename... Args>
W* Named(const char* name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// The application's icon at the size of a prompt's picture; the style's picture when the
// application has no icon.
QLabel* AppIconLabel(const char* name, int size = 32,
                     QStyle::StandardPixmap fallback = QStyle::SP_MessageBoxQuestion);

// The OK ("OKBtn", the default) and Cancel ("CancelBtn") buttons of a prompt, accepting and
// rejecting the dialog.
QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& okText, const QString& cancelText,
                                  Qt::Orientation orientation);

// Text set by code from a numbered language section; the translator does not collect it.
void SetCodeText(QWidget* widget, const QString& text);

// Numbered texts of the current language as Qt strings.
QString ProcessText(int n);  // [ProcessDLG], with the built-in English text as fallback
QString MessageText(int n);  // [Message] "msg<n>", with the built-in English text as fallback

}  // namespace brx

namespace brx {

// Hints (tooltips) stay hidden in the window when the user turned them off.
void ApplyShowHint(QWidget& window);

}  // namespace brx
