#pragma once

#include <string>
#include <string_view>

namespace brx {

// Measures text as a label would draw it, so shortening can be tested without a window.
class ITextMeasurer {
  public:
    virtual ~ITextMeasurer() = default;
    virtual int TextWidth(std::string_view text) const = 0;
};

// Replaces leading folders by ".../" one level at a time until the path fits the width:
// /usr/share/app/f.txt, /.../share/app/f.txt, /.../app/f.txt, /.../f.txt, .../f.txt, f.txt.
// A name too wide on its own comes back whole.
std::string ShortenPathToFit(std::string_view path, const ITextMeasurer& canvas, int width);

}  // namespace brx
