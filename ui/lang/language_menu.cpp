/*
 * Adds a checkable item for each language file under a Language submenu, grouped so only one stays
 * checked, with the file's path as tooltip. Triggering an item stores the language, refreshes the
 * submenu title and calls the caller's callback.
 */
#include "ui/lang/language_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <filesystem>

#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"

namespace brx {

QMenu* BuildLanguageMenu(QMenu& menu, std::function<void(const std::string& language)> chosen) {
    const auto languages = ListLanguages();
    // With no language files the menu is left untouched and null is returned.
    if (languages.empty()) return nullptr;
    menu.addSeparator();
    QMenu* sub = menu.addMenu(QString::fromStdString(LanguageMenuCaption()));
    auto* group = new QActionGroup(sub);
    const std::string current = CurrentLanguage();
    for (const TLanguageEntry& entry : languages) {
        QAction* item = sub->addAction(QString::fromStdString(entry.Caption));
        item->setCheckable(true);
        item->setChecked(entry.Name == current);
        item->setToolTip(QString::fromStdString(entry.Path));
        group->addAction(item);
        // The lambda copies the entry and the callback, so they outlive this loop.
        QObject::connect(item, &QAction::triggered, sub, [entry, chosen, sub] {
            // Checked again on each click: choosing the current language, or one whose file has
            // gone since the menu was built, does nothing.
            if (entry.Name == CurrentLanguage() || !std::filesystem::exists(entry.Path)) return;
            SetCurrentLanguage(entry.Name);
            // The caption is read again because it comes from the language just chosen.
            sub->setTitle(QString::fromStdString(LanguageMenuCaption()));
            if (chosen) chosen(entry.Name);
        });
    }
    return sub;
}

}  // namespace brx
