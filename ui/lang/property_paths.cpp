/*
 * Maps dotted text addresses such as "Form.Panel.Caption", "Form.Box.Hint" or
 * "Form.Choice.Items[2]" to a window's widget texts. Resolve parses an address, walks the names
 * case-insensitively from the window, picks the caption, hint or item slot and keeps it only if
 * ReadSlot can read it; ReadSlot and WriteSlot do the reading and writing for each widget type.
 * CollectPropertyPaths lists every non-empty address, skipping unnamed, qt_ and code-filled
 * widgets, with AddressOf adding a parent name where a name repeats.
 */
#include "ui/lang/property_paths.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <QWidget>

namespace brx {
namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QWidget* FindNamed(QWidget* from, const QString& name) {
    // The start widget itself is tried first, then all its descendants, not only direct children,
    // in findChildren's order; the first match wins.
    if (SameName(from->objectName(), name)) return from;
    for (QWidget* child : from->findChildren<QWidget*>())
        if (SameName(child->objectName(), name)) return child;
    return nullptr;
}

// A group box's unnamed radio buttons are its items, in creation order.
QList<QAbstractButton*> RadioItems(QWidget* widget) {
    QList<QAbstractButton*> items;
    // Only a group box has radio items, and only its direct, unnamed radio buttons count, so an
    // item number is its place among them.
    if (!qobject_cast<QGroupBox*>(widget)) return items;
    for (auto* button : widget->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (button->objectName().isEmpty()) items << button;
    return items;
}

// A tab page's caption is the text of its tab.
QTabWidget* TabOwner(QWidget* page, int& index) {
    // A tab page sits inside the tab widget's internal stack, so the tab widget is its
    // grandparent; any other widget gives -1 and null.
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

int ItemCount(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? 0 : combo->count();
    return static_cast<int>(RadioItems(widget).size());
}

// One addressed text: a widget's caption, hint, or item.
struct TSlot {
    enum Kind { Caption, Hint, Item } kind;
    QWidget* widget;
    bool isWindow;
    int index = -1;
};

std::optional<QString> ReadSlot(const TSlot& slot) {
    QWidget* w = slot.widget;
    switch (slot.kind) {
        case TSlot::Hint:
            return w->toolTip();
        case TSlot::Item:
            // An out-of-range item is unreadable, which makes Resolve reject the address.
            if (slot.index < 0 || slot.index >= ItemCount(w)) return std::nullopt;
            if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->itemText(slot.index);
            return RadioItems(w).at(slot.index)->text();
        case TSlot::Caption:
            if (slot.isWindow) return w->windowTitle();
            if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
            if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
            // A page of a tab widget has its tab text as caption; widgets of any other kind have
            // none.
            if (int index; auto* tabs = TabOwner(w, index)) return tabs->tabText(index);
            return std::nullopt;
    }
    return std::nullopt;
}

void WriteSlot(const TSlot& slot, const QString& value) {
    QWidget* w = slot.widget;
    if (slot.kind == TSlot::Hint) {
        // Hints pass through PlainToolTip so markup-looking text is shown literally.
        w->setToolTip(PlainToolTip(value));
    } else if (slot.kind == TSlot::Item) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setItemText(slot.index, value);
        else
            RadioItems(w).at(slot.index)->setText(value);
    } else if (slot.isWindow) {
        w->setWindowTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Forced to plain text so a translated caption is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(value);
    } else if (int index; auto* tabs = TabOwner(w, index)) {
        tabs->setTabText(index, value);
    }
}

std::optional<TSlot> Resolve(QWidget& window, std::string_view rawPath) {
    QString path =
        QString::fromUtf8(rawPath.data(), static_cast<qsizetype>(rawPath.size())).trimmed();
    int index = -1;
    // A trailing [n] with optional spaces is split off: "Form.Choice.Items[ 2 ]" becomes
    // "Form.Choice.Items" with index 2.
    static const QRegularExpression indexed(R"(^(.*)\[\s*(\d+)\s*\]$)");
    if (const auto match = indexed.match(path); match.hasMatch()) {
        path = match.captured(1).trimmed();
        index = match.captured(2).toInt();
    }
    QStringList parts = path.split('.');
    // At least one widget name and the property are needed.
    if (parts.size() < 2) return std::nullopt;
    const QString property = parts.takeLast().trimmed();
    QWidget* widget = &window;
    for (const QString& name : parts) {
        // Each name is searched below the previous widget, starting with the window itself, so the
        // first name may be the window's own: "TipsDLG.TipLbl.Caption" matches the window, then
        // TipLbl inside it.
        widget = FindNamed(widget, name.trimmed());
        if (!widget) return std::nullopt;
    }
    TSlot slot{TSlot::Caption, widget, widget == &window};
    // Hint only without an index, Items only with one, Caption only without one; anything else is
    // rejected.
    if (SameName(property, "Hint") && index < 0)
        slot.kind = TSlot::Hint;
    else if (SameName(property, "Items") && index >= 0)
        slot = {TSlot::Item, widget, false, index};
    else if (!SameName(property, "Caption") || index >= 0)
        return std::nullopt;
    // The slot is kept only if it can be read, which rules out widgets with no caption.
    if (!ReadSlot(slot)) return std::nullopt;
    return slot;
}

// The name that reaches the widget: its own, or, when an earlier widget of the window has that
// name too (a window reusing a group of pages), the dotted walk from a named ancestor.
std::string AddressOf(QWidget& window, QWidget* widget) {
    const QString name = widget->objectName();
    // When the first widget found under its name is this one, the name alone reaches it.
    if (FindNamed(&window, name) == widget) return name.toStdString();
    for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
        const QString upName = up->objectName();
        // The ancestor must be the first under its own name, and the widget the first under that
        // ancestor, so the two-part address resolves back to this widget.
        if (!upName.isEmpty() && FindNamed(&window, upName) == up && FindNamed(up, name) == widget)
            return (upName + '.' + name).toStdString();
    }
    // With no such ancestor the bare name is used, although it reaches the earlier widget.
    return name.toStdString();
}

void CollectWidget(QWidget* widget, const std::string& name, bool isWindow,
                   std::vector<std::string>& paths) {
    // Captions, hints and items are listed only when their text is non-empty.
    if (const auto caption = ReadSlot({TSlot::Caption, widget, isWindow});
        caption && !caption->isEmpty())
        paths.push_back(name + ".Caption");
    if (!widget->toolTip().isEmpty()) paths.push_back(name + ".Hint");
    const int items = ItemCount(widget);
    for (int i = 0; i < items; ++i)
        if (!ReadSlot({TSlot::Item, widget, false, i})->isEmpty())
            paths.push_back(name + ".Items[" + std::to_string(i) + "]");
}

}  // namespace

QString PlainToolTip(const QString& text) {
    // Text that Qt would take for rich text is escaped and wrapped in a pre-wrap paragraph, so it
    // shows as written with its line breaks.
    if (!Qt::mightBeRichText(text)) return text;
    return "<p style='white-space:pre-wrap'>" + text.toHtmlEscaped() + "</p>";
}

std::vector<std::string> CollectPropertyPaths(QWidget& window) {
    std::vector<std::string> paths;
    // The window's own caption is listed unless the window is marked as filling its texts in code.
    if (!window.property(kTextsFromCode).toBool())
        CollectWidget(&window, window.objectName().toStdString(), true, paths);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || child->property(kTextsFromCode).toBool())
            continue;
        CollectWidget(child, AddressOf(window, child), false, paths);
    }
    return paths;
}

std::optional<QString> ReadPropertyPath(QWidget& window, std::string_view path) {
    const auto slot = Resolve(window, path);
    if (!slot) return std::nullopt;
    return ReadSlot(*slot);
}

bool ApplyPropertyPath(QWidget& window, std::string_view path, const QString& value) {
    const auto slot = Resolve(window, path);
    if (!slot) return false;
    // A blank value leaves the text unchanged, yet the address counts as applied.
    if (!value.trimmed().isEmpty()) WriteSlot(*slot, value);
    return true;
}

}  // namespace brx
