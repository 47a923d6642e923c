/*
 * Installs the translations Qt ships for its own texts in the current language, swapping out any
 * translator installed by an earlier call. The translator and its locale live in function statics
 * so that it outlives the call. Only the two Chinese variants map to a Qt locale; any other
 * language ends with no translator installed.
 */
#include "ui/lang/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/lang/lang.h"

namespace brx {
namespace {

QString QtLocaleOfLanguage() {
    if (IsSimplifiedChinese()) return "zh_CN";
    if (IsTraditionalChinese()) return "zh_TW";
    return {};
}

}  // namespace

void UseQtTranslations() {
    // The application keeps only a pointer to an installed translator, so this static must own it
    // for as long as it stays installed.
    static std::unique_ptr<QTranslator> installed;
    static QString installedLocale;
    const QString locale = QtLocaleOfLanguage();
    // A repeated call for the locale already in place does nothing. A failed load leaves installed
    // empty, so the next call tries again.
    if (!QCoreApplication::instance() || (installed && locale == installedLocale)) return;
    if (installed) QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    installedLocale = locale;
    if (locale.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    // When Qt ships no file for the locale, the new translator is dropped here and Qt's English
    // stays.
    if (!translator->load("qtbase_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    // Windows being built now take the texts before their own are set over Qt's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

}  // namespace brx
