#pragma once

// The text viewer's lines: one UTF-8 string per line and, beside it, a small record that knows
// the line's length in characters and its offset in the whole text, so that offsets and
// positions convert by binary search and only the lines on screen are touched. A line break
// counts as 2 characters in offsets (CR LF), whatever the file used.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

struct TLineObj {
    int64_t Length = 0;     // characters (code points)
    int64_t Offset = 0;     // of the line's first character; line i+1 at Offset + Length + 2
    bool Modified = false;  // inserted or replaced since the lines were last assigned
    uint32_t Color = 0;     // background, 0xRRGGBB
    int Tag = 0;            // handed to the margin painter
};

class TLines {
  public:
    static constexpr int64_t kClearedLongestLine = 60;

    int64_t Count() const { return int64_t(text_.size()); }
    // Line i; throws EListError outside the list.
    const std::string& Get(int64_t i) const;
    const std::string& operator[](int64_t i) const { return Get(i); }

    void Add(std::string line);
    void Insert(int64_t i, std::string line);
    // Replaces line i (marked modified).
    void Put(int64_t i, std::string line);
    void Delete(int64_t i);
    void Clear();
    // Takes other's lines and records; every line ends up unmodified.
    void Assign(const TLines& other);
    // The text split at CR LF, LF or CR; a final break adds no empty line.
    void SetText(std::string_view text);
    std::string Text() const;  // lines joined with CR LF

    // The list's object slots belong to the line records: these always throw EListError.
    [[noreturn]] void AddObject(const std::string& line, void* object);
    [[noreturn]] void InsertObject(int64_t i, const std::string& line, void* object);

    const TLineObj& GetLineObj(int64_t i) const;
    TLineObj& GetLineObj(int64_t i);

    // The longest line seen since the last Clear (characters; raised by every insertion or
    // replacement, never lowered by a deletion).
    int64_t LongestLine() const { return longest_; }
    // Offset just past the last character; 0 with no lines.
    int64_t EndOffset() const;
    // The last line whose offset is at most offset (0 with no lines).
    int64_t LineAtOffset(int64_t offset) const;

    // New lines take this background.
    uint32_t NewLineColor = 0xFFFFFF;
    // Fired after each change, or once when the outermost update bracket closes.
    std::function<void()> OnChange;
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

  private:
    void CheckIndex(int64_t i, const char* what) const;
    void ShiftFollowing(int64_t from, int64_t delta);
    void Changed();
    void Raise(int64_t length);

    std::vector<std::string> text_;
    std::vector<TLineObj> objects_;
    int64_t longest_ = kClearedLongestLine;
    int updating_ = 0;
    bool changedDuringUpdate_ = false;
};

// Characters (code points) of UTF-8 text; invalid bytes count one each.
int64_t CharCount(std::string_view text);
// The byte index of character column (clamped to the text's end).
size_t ByteOfColumn(std::string_view text, int64_t column);

}  // namespace brx
