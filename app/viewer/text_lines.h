#pragma once

// The text viewer's lines: UTF-8 text per line and, beside it, a small record that knows the
// line's length in characters and its offset in the whole text, so that offsets and positions
// convert by binary search and only the lines on screen are touched. A line break counts as 2
// characters in offsets (CR LF), whatever the file used.
//
// A loaded text stays in one buffer that the lines point into (a 200 MB file costs little more
// than its size); a line that is changed gets a string of its own.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page_memory.h"

namespace brx {

struct TTextPart;

// Packed into 24 bytes: a loaded file has millions of lines, and every byte of their records is
// fresh memory the system has to clear first.
struct TLineObj {
    int64_t Offset = 0;         // of the line's first character; line i+1 at Offset + Length + 2
    uint32_t Color = 0;         // background, 0xRRGGBB
    int Tag = 0;                // handed to the margin painter
    int64_t Length : 40 = 0;    // characters (code points)
    bool Modified : 1 = false;  // inserted or replaced since the lines were last assigned
};
static_assert(sizeof(TLineObj) == 24);

class TLines {
  public:
    static constexpr int64_t kClearedLongestLine = 60;

    int64_t Count() const { return int64_t(text_.size()); }
    // Line i, valid until the lines are cleared or loaded again; throws EListError outside
    // the list.
    std::string_view Get(int64_t i) const;
    std::string_view operator[](int64_t i) const { return Get(i); }

    void Add(std::string line);
    void Insert(int64_t i, std::string line);
    // Replaces line i (marked modified).
    void Put(int64_t i, std::string line);
    void Delete(int64_t i);
    void Clear();
    // Takes other's lines and records; every line ends up unmodified.
    void Assign(const TLines& other);
    // The text split at CR LF, LF or CR; a final break adds no empty line. The lines keep the
    // text's buffer; the second form keeps owner, which holds the text.
    void SetText(std::string text);
    void SetText(std::string_view text, std::shared_ptr<const void> owner);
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
    std::string_view Keep(std::string line);
    // Fills lines first to first + count - 1 from part, whose first line has offset; its longest
    // line.
    int64_t FillLoaded(const TTextPart& part, size_t first, int64_t offset);

    std::shared_ptr<const void> loaded_;  // holds the loaded text
    std::deque<std::string> edits_;       // lines changed since; a deque keeps their addresses
    // A loaded file has millions of lines: their arrays live in large blocks.
    std::vector<std::string_view, TUnfilledLargeBlockAllocator<std::string_view>> text_;
    std::vector<TLineObj, TUnfilledLargeBlockAllocator<TLineObj>> objects_;
    int64_t longest_ = kClearedLongestLine;
    int updating_ = 0;
    bool changedDuringUpdate_ = false;
};

// Characters (code points) of UTF-8 text; invalid bytes count one each.
int64_t CharCount(std::string_view text);
// The byte index of character column (clamped to the text's end).
size_t ByteOfColumn(std::string_view text, int64_t column);

}  // namespace brx
