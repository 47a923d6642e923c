#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brx {

// Every window of this module, made fresh in the current language: for the property-path list,
// the translation tests and the screenshots.
struct TWindowMaker {
    std::string Name;  // the window's objectName and language section
    std::function<std::unique_ptr<QWidget>()> Make;
};
const std::vector<TWindowMaker>& AllWindows();

}  // namespace brx
