#include "app/viewer/text_lines.h"

#include <algorithm>
#include <bit>
#include <future>

#include "app/viewer/byte_scan.h"
#include "engine/common/errors.h"

namespace brx {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Runs work(0) .. work(count - 1), each but the first on a thread of its own.
template <class Work>
void RunOnCores(size_t count, Work work) {
    std::vector<std::future<void>> others;
    for (size_t k = 1; k < count; ++k) others.push_back(std::async(std::launch::async, work, k));
    if (count > 0) work(0);
    for (std::future<void>& other : others) other.get();
}

}  // namespace

int64_t CharCount(std::string_view text) {
    return int64_t(text.size()) - CountBytes(text).Continuations;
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

namespace {

// Calls visit(line, characters) for each line of text, split at CR LF, LF or CR (at LF only
// without anyCr); a final break adds no empty line. One pass finds the breaks and counts the
// continuation bytes.
template <class Visit>
void ForEachLine(std::string_view text, bool anyCr, Visit visit) {
    const char* data = text.data();
    size_t start = 0;
    int64_t continuations = 0;  // before the bytes looked at
    int64_t atStart = 0;        // before start
    auto lineEnds = [&](size_t end, int64_t before) {
        visit(text.substr(start, end - start), int64_t(end - start) - (before - atStart));
        bool crLf = data[end] == '\r' && end + 1 < text.size() && data[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
        atStart = before;  // a break holds no continuation byte
    };
    size_t i = 0;
    for (; i + 16 <= text.size(); i += 16) {
        TByteMasks masks = ScanSixteen(data + i, anyCr);
        for (uint32_t breaks = masks.Breaks; breaks != 0; breaks &= breaks - 1) {
            int bit = std::countr_zero(breaks);
            size_t end = i + size_t(bit);
            if (end < start) continue;  // the LF of a CR LF
            lineEnds(end, continuations + BitCount16(masks.Continuations & ((1u << bit) - 1)));
        }
        continuations += BitCount16(masks.Continuations);
    }
    for (; i < text.size(); ++i) {
        bool isBreak = data[i] == '\n' || (anyCr && data[i] == '\r');
        if (isBreak && i >= start) lineEnds(i, continuations);
        if (IsContinuation(data[i])) ++continuations;
    }
    if (start < text.size())
        visit(text.substr(start), int64_t(text.size() - start) - (continuations - atStart));
}

}  // namespace

// A stretch of the text that starts at a line and, but for the last, ends after a break.
struct TTextPart {
    std::string_view Text;
    bool AnyCr = false;  // else only LF can end a line
    size_t Lines = 0;
    int64_t OffsetSpan = 0;  // what its lines add to the offset of the next part's first line
};

namespace {

// Lines and characters in one pass; a part with a CR is counted line by line, as a CR LF ends
// one line and a CR alone another.
TTextPart CountPart(std::string_view text) {
    TByteCounts counts = CountBytes(text);
    TTextPart part{.Text = text, .AnyCr = counts.CarriageReturns > 0};
    if (!part.AnyCr) {
        part.Lines = size_t(counts.LineFeeds) + (!text.empty() && text.back() != '\n' ? 1 : 0);
        part.OffsetSpan = int64_t(text.size()) - counts.Continuations - counts.LineFeeds +
                          2 * int64_t(part.Lines);
        return part;
    }
    ForEachLine(text, true, [&part](std::string_view, int64_t length) {
        ++part.Lines;
        part.OffsetSpan += length + 2;
    });
    return part;
}

// A large text is split in two after a line break near its middle, so that both cores count
// and fill lines, and both fill fresh pages of the line arrays.
std::vector<std::string_view> SplitForCores(std::string_view all) {
    constexpr size_t kSplitFrom = size_t(4) << 20;
    if (all.size() < kSplitFrom) return {all};
    size_t lineFeed = all.find('\n', all.size() / 2);
    if (lineFeed == std::string_view::npos || lineFeed + 1 == all.size()) return {all};
    return {all.substr(0, lineFeed + 1), all.substr(lineFeed + 1)};
}

}  // namespace

void TLines::SetText(std::string_view all, std::shared_ptr<const void> owner) {
    BeginUpdate();
    Clear();
    loaded_ = std::move(owner);
    std::vector<std::string_view> texts = SplitForCores(all);
    std::vector<TTextPart> parts(texts.size());
    RunOnCores(texts.size(), [&](size_t k) { parts[k] = CountPart(texts[k]); });
    size_t lines = 0;
    std::vector<std::pair<size_t, int64_t>> starts;  // each part's first line and its offset
    int64_t offset = 0;
    for (const TTextPart& part : parts) {
        starts.emplace_back(lines, offset);
        lines += part.Lines;
        offset += part.OffsetSpan;
    }
    text_.resize(lines);
    objects_.resize(lines);
    std::vector<int64_t> longest(parts.size());
    RunOnCores(parts.size(), [&](size_t k) {
        longest[k] = FillLoaded(parts[k], starts[k].first, starts[k].second);
    });
    for (int64_t length : longest) Raise(length);
    if (lines > 0) changedDuringUpdate_ = true;
    EndUpdate();
}

// Loaded lines count as modified, as inserted lines do. A mapped file written to meanwhile
// may now hold other lines than were counted: the counted ones are filled, no more.
int64_t TLines::FillLoaded(const TTextPart& part, size_t first, int64_t offset) {
    int64_t longest = 0;
    size_t i = first, end = first + part.Lines;
    auto fill = [&](std::string_view line, int64_t length) {
        if (i == end) return;
        text_[i] = line;
        objects_[i] = TLineObj{
            .Offset = offset, .Color = NewLineColor, .Tag = 0, .Length = length, .Modified = true};
        offset += length + 2;
        longest = std::max(longest, length);
        ++i;
    };
    ForEachLine(part.Text, part.AnyCr, fill);
    while (i < end) fill({}, 0);
    return longest;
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
