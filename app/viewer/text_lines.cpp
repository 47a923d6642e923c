#include "app/viewer/text_lines.h"

#include <algorithm>
#include <cstring>

#include "engine/common/errors.h"

namespace brx {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Continuation bytes (10xxxxxx) among eight bytes at once: a loaded file counts every line.
int ContinuationsInWord(uint64_t word) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t marks = (word & ~(word << 1) & kHighBits) >> 7;  // 1 in each continuation byte
    return int((marks * kOnes) >> 56);                        // their sum in the top byte
}

}  // namespace

int64_t CharCount(std::string_view text) {
    int64_t continuations = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        continuations += ContinuationsInWord(word);
    }
    for (; i < text.size(); ++i) continuations += IsContinuation(text[i]) ? 1 : 0;
    return int64_t(text.size()) - continuations;
}

size_t ByteOfColumn(std::string_view text, int64_t column) {
    size_t i = 0;
    for (int64_t seen = 0; i < text.size() && seen < column; ++seen) {
        ++i;
        while (i < text.size() && IsContinuation(text[i])) ++i;
    }
    return i;
}

std::string_view TLines::Get(int64_t i) const {
    CheckIndex(i, "TLines.Get() - index out of bounds.");
    return text_[size_t(i)];
}

void TLines::Add(std::string line) {
    Insert(Count(), std::move(line));
}

void TLines::Insert(int64_t i, std::string line) {
    if (i < 0 || i > Count()) throw EListError("TLines.Insert() - index out of bounds.");
    TLineObj object;
    object.Length = CharCount(line);
    object.Offset =
        i == 0 ? 0 : objects_[size_t(i - 1)].Offset + objects_[size_t(i - 1)].Length + 2;
    object.Modified = true;
    object.Color = NewLineColor;
    text_.insert(text_.begin() + i, Keep(std::move(line)));
    objects_.insert(objects_.begin() + i, object);
    ShiftFollowing(i + 1, object.Length + 2);
    Raise(object.Length);
    Changed();
}

void TLines::Put(int64_t i, std::string line) {
    CheckIndex(i, "TLines.Put() - index out of bounds.");
    TLineObj& object = objects_[size_t(i)];
    int64_t length = CharCount(line);
    int64_t delta = length - object.Length;
    object.Length = length;
    object.Modified = true;
    text_[size_t(i)] = Keep(std::move(line));
    ShiftFollowing(i + 1, delta);
    Raise(length);
    Changed();
}

void TLines::Delete(int64_t i) {
    CheckIndex(i, "TLines.Delete() - index out of bounds.");
    int64_t removed = objects_[size_t(i)].Length + 2;
    text_.erase(text_.begin() + i);
    objects_.erase(objects_.begin() + i);
    ShiftFollowing(i, -removed);
    Changed();
}

void TLines::Clear() {
    text_.clear();
    loaded_.reset();
    edits_.clear();
    objects_.clear();
    longest_ = kClearedLongestLine;
    Changed();
}

void TLines::Assign(const TLines& other) {
    if (this == &other) return;
    auto objects = other.objects_;
    auto buffer = std::make_shared<std::string>();
    for (std::string_view line : other.text_) *buffer += line;
    text_.clear();
    edits_.clear();
    size_t at = 0;
    for (std::string_view line : other.text_) {
        text_.push_back(std::string_view(*buffer).substr(at, line.size()));
        at += line.size();
    }
    loaded_ = std::move(buffer);
    objects_ = std::move(objects);
    longest_ = other.longest_;
    for (TLineObj& object : objects_) object.Modified = false;
    Changed();
}

void TLines::SetText(std::string text) {
    auto owner = std::make_shared<std::string>(std::move(text));
    std::string_view all(*owner);
    SetText(all, std::move(owner));
}

void TLines::SetText(std::string_view all, std::shared_ptr<const void> owner) {
    BeginUpdate();
    Clear();
    loaded_ = std::move(owner);
    bool anyCr = all.find('\r') != std::string_view::npos;
    size_t breaks = size_t(std::count(all.begin(), all.end(), '\n'));
    text_.reserve(breaks + 1);
    objects_.reserve(breaks + 1);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = anyCr ? all.find_first_of("\r\n", start) : all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        AddLoaded(line, CharCount(line));
        if (end == all.size()) break;
        start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
    }
    EndUpdate();
}

// A line of the loaded buffer appended at the end: new lines count as modified, as inserted
// lines do.
void TLines::AddLoaded(std::string_view line, int64_t length) {
    TLineObj object;
    object.Length = length;
    object.Offset = objects_.empty() ? 0 : objects_.back().Offset + objects_.back().Length + 2;
    object.Modified = true;
    object.Color = NewLineColor;
    text_.push_back(line);
    objects_.push_back(object);
    Raise(length);
    changedDuringUpdate_ = true;
}

std::string_view TLines::Keep(std::string line) {
    edits_.push_back(std::move(line));
    return edits_.back();
}

std::string TLines::Text() const {
    std::string out;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += text_[i];
    }
    return out;
}

void TLines::AddObject(const std::string&, void*) {
    throw EListError("TLines.AddObject - invalid method");
}

void TLines::InsertObject(int64_t, const std::string&, void*) {
    throw EListError("TLines.InsertObject - invalid method");
}

const TLineObj& TLines::GetLineObj(int64_t i) const {
    CheckIndex(i, "TLines.GetLineObj() - index out of bounds.");
    return objects_[size_t(i)];
}

TLineObj& TLines::GetLineObj(int64_t i) {
    CheckIndex(i, "TLines.GetLineObj() - index out of bounds.");
    return objects_[size_t(i)];
}

int64_t TLines::EndOffset() const {
    if (objects_.empty()) return 0;
    return objects_.back().Offset + objects_.back().Length;
}

int64_t TLines::LineAtOffset(int64_t offset) const {
    auto after =
        std::upper_bound(objects_.begin(), objects_.end(), offset,
                         [](int64_t value, const TLineObj& o) { return value < o.Offset; });
    return std::max<int64_t>(0, int64_t(after - objects_.begin()) - 1);
}

void TLines::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0 && changedDuringUpdate_) {
        changedDuringUpdate_ = false;
        if (OnChange) OnChange();
    }
}

void TLines::CheckIndex(int64_t i, const char* what) const {
    if (i < 0 || i >= Count()) throw EListError(what);
}

void TLines::ShiftFollowing(int64_t from, int64_t delta) {
    if (delta == 0) return;
    for (size_t k = size_t(from); k < objects_.size(); ++k) objects_[k].Offset += delta;
}

void TLines::Changed() {
    if (updating_ > 0)
        changedDuringUpdate_ = true;
    else if (OnChange)
        OnChange();
}

void TLines::Raise(int64_t length) {
    longest_ = std::max(longest_, length);
}

}  // namespace brx
