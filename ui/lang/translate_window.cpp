/*
 * Fills a window with the current language file's texts by walking the window's stored property
 * paths, then gives it the language's font.
 */
#include "ui/lang/translate_window.h"

#include <QFontDatabase>
#include <QWidget>

#include "app/lang/lang.h"
#include "app/lang/translation_key.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/stored_paths.h"

namespace brx {

void TranslateWindow(QWidget& window) {
    const std::string file = CurrentLanguageFile();
    const std::string section = window.objectName().toStdString();
    for (const std::string& path : StoredPropertyPaths(section)) {
        // A blank or whitespace-only path addresses nothing, so it is skipped.
        if (QString::fromStdString(path).trimmed().isEmpty()) continue;
        // The empty default makes a missing entry leave the window's built-in text in place.
        const std::string value = ReadLangValue(file, section, MakeTranslationKey(path), "");
        if (!value.empty()) ApplyPropertyPath(window, path, QString::fromStdString(value));
    }
    ApplyLanguageFont(window);
}

void ApplyLanguageFont(QWidget& window) {
    const TLangFont chosen = LanguageFont(CurrentLanguage());
    QFont font = window.font();
    const QString family = QString::fromStdString(chosen.Name);
    // The family changes only when it is installed, compared without case. The size is set either
    // way: with an unknown name the window keeps its family at the chosen size.
    if (!family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        font.setFamily(family);
    font.setPointSize(chosen.Size);
    window.setFont(font);
}

}  // namespace brx
