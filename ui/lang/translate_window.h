#pragma once

class QWidget;

namespace brx {

// Applies the current language to a window: every stored property path of the window (its
// objectName is the section of the language file) gets the translated text when the file has
// one, then the window takes the language's font. Texts are shown as plain text.
void TranslateWindow(QWidget& window);

// The language's font: [Common] FontName when installed, at its size (8 to 12, else the
// language's default); without an installed name the application's family at that size.
void ApplyLanguageFont(QWidget& window);

}  // namespace brx
