#pragma once

namespace brx {

// Qt's own texts (the file chooser's labels, buttons and columns, standard context menus) in
// the current language, from the translations Qt ships. Call again after a language switch;
// a language Qt has no translation for leaves Qt's English.
void UseQtTranslations();

}  // namespace brx
