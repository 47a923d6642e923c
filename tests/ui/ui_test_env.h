#pragma once

#include <stdlib.h>

#include <QWidget>
#include <QtGlobal>
#include <string>

#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {

// A window's child by objectName; a missing one ends the test at once.
template <typename W>
W* Child(QWidget& window, const char* name) {
    W* widget = window.findChild<W*>(name);
    if (!widget) qFatal("no widget %s", name);
    return widget;
}

}  // namespace brx

namespace brx::test {

// A private home for a widget test: its own XDG folders (so the profile file is the test's) and
// the shipped language files of the source tree.
class UiTestHome {
  public:
    UiTestHome() {
        ::setenv("HOME", (dir_.path() + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_.path() + "/data").c_str(), 1);
        SetLanguagesFolder(ShippedLanguages());
        SetCurrentLanguage("English");
    }
    static std::string ShippedLanguages() {
        return std::string(BRX_SOURCE_DIR) + "/data/Languages";
    }
    const std::string& root() const { return dir_.path(); }

  private:
    TestDir dir_;
};

}  // namespace brx::test
