/*
 * Reads and edits INI profile text and stores it back by locked, whole-file replacement. TIniText
 * keeps every input line with its raw text, kind, trimmed name and value. Lookups go through two
 * hash indexes that Reindex rebuilds lazily after an edit clears indexed_. Edits change, insert or
 * remove single lines, so Text() gives untouched lines back verbatim, each ended with the line
 * break of the first line. The free Ini* readers load and parse the whole file on each call.
 * Writers go through IniUpdate, which takes the lock file, rereads the current text, applies the
 * edit and replaces the file only when the text changed.
 */
#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/file.h"
#include "platform/tempfile.h"

namespace brx {

using namespace std::string_view_literals;

namespace {

// Only spaces and tabs count as blanks: " a\t" gives "a", and an all-blank string gives an empty
// view.
std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Lowers only ASCII A-Z; other bytes compare as they are.
std::string Fold(std::string_view s) {
    std::string out(Trim(s));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The NUL keeps "ab"+"c" and "a"+"bc" apart. Storable names refuse NUL, so the separator cannot
// appear inside a name.
std::string KeyId(std::string_view section, std::string_view key) {
    return Fold(section) + '\0' + Fold(key);
}

// Cuts after maxChars UTF-8 characters (continuation bytes do not count).
std::string CutToChars(std::string_view value, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx, and the cut falls at the lead byte of
        // character maxChars+1. For "héllo" with maxChars 2, the count reaches 2 at the first "l",
        // so the result is "hé".
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return std::string(value.substr(0, i));
    }
    return std::string(value);
}

bool HasLineBreakOrNul(std::string_view s) {
    // The sv literal keeps the NUL inside the set; a plain string literal would end at it.
    return s.find_first_of("\r\n\0"sv) != s.npos;
}

bool StorableSection(std::string_view s) {
    return !Trim(s).empty() && !HasLineBreakOrNul(s) && s.find(']') == s.npos;
}

bool StorableKey(std::string_view k) {
    std::string_view t = Trim(k);
    // A key starting with "[" would read back as a section header and one starting with ";" as a
    // comment, so both are refused.
    return !t.empty() && !HasLineBreakOrNul(k) && k.find('=') == k.npos && t[0] != '[' &&
           t[0] != ';';
}

}  // namespace

// Splits on LF and drops one trailing CR from each line; a CR on the first line alone switches the
// output to CRLF. Text that ends in a line break produces no empty last line, so Text() gives it
// back unchanged.
TIniText TIniText::Parse(std::string_view text) {
    TIniText ini;
    bool inSection = false;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == text.npos ? text.npos : nl - pos);
        pos = nl == text.npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
            if (first) ini.eol_ = "\r\n";
        }
        Line line{std::string(raw), LineKind::Other, {}, {}};
        std::string_view content = raw;
        // A UTF-8 byte order mark on the first line is skipped for parsing but stays in raw, so it
        // is written back.
        if (first && content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
        first = false;
        content = Trim(content);
        if (content.starts_with('[')) {
            size_t close = content.find(']');
            line.kind = LineKind::Section;
            // A header without "]" takes the rest of the line as its name, so "[main" names main.
            line.name = Trim(content.substr(1, close == content.npos ? content.npos : close - 1));
            inSection = true;
        } else if (inSection && !content.starts_with(';')) {
            size_t eq = content.find('=');
            if (eq != content.npos && !Trim(content.substr(0, eq)).empty()) {
                line.kind = LineKind::Key;
                line.name = Trim(content.substr(0, eq));
                line.value = Trim(content.substr(eq + 1));
            }
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

// emplace never overwrites, so a repeated section or key keeps the index of its first line; this
// is how the first occurrence wins.
void TIniText::Reindex() const {
    if (indexed_) return;
    sectionIndex_.clear();
    keyIndex_.clear();
    std::string current;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            // The folded name is used, so keys under a repeated header are filed under the same
            // section as the first header.
            current = Fold(line.name);
            sectionIndex_.emplace(current, i);
        } else if (line.kind == LineKind::Key) {
            keyIndex_.emplace(current + '\0' + Fold(line.name), i);
        }
    }
    indexed_ = true;
}

int TIniText::FindSection(std::string_view section) const {
    Reindex();
    auto it = sectionIndex_.find(Fold(section));
    return it == sectionIndex_.end() ? -1 : it->second;
}

int TIniText::FindKey(std::string_view section, std::string_view key) const {
    Reindex();
    auto it = keyIndex_.find(KeyId(section, key));
    return it == keyIndex_.end() ? -1 : it->second;
}

std::optional<std::string> TIniText::Read(std::string_view section, std::string_view key) const {
    int i = FindKey(section, key);
    if (i < 0) return std::nullopt;
    return CutToChars(lines_[i].value, kIniMaxValueChars);
}

bool TIniText::HasSection(std::string_view section) const {
    return FindSection(section) >= 0;
}

std::vector<std::string> TIniText::Sections() const {
    Reindex();
    std::vector<std::string> out;
    for (int i = 0; i < int(lines_.size()); ++i)
        if (lines_[i].kind == LineKind::Section && sectionIndex_.at(Fold(lines_[i].name)) == i)
            out.push_back(lines_[i].name);
    return out;
}

std::vector<std::pair<std::string, std::string>> TIniText::Values(std::string_view section) const {
    Reindex();
    std::string folded = Fold(section);
    std::vector<std::pair<std::string, std::string>> out;
    bool inside = false;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) inside = Fold(line.name) == folded;
        // Keys under every header with this name are visited, but only each key's first line
        // passes the index check, so a duplicate is reported once, with its first value.
        if (inside && line.kind == LineKind::Key && keyIndex_.at(KeyId(section, line.name)) == i)
            out.emplace_back(line.name, CutToChars(line.value, kIniMaxValueChars));
    }
    return out;
}

std::vector<std::string> TIniText::Keys(std::string_view section) const {
    std::vector<std::string> out;
    for (auto& [key, value] : Values(section)) out.push_back(key);
    return out;
}

bool TIniText::Write(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before anything changes, so a refused write leaves lines_ and the indexes as they
    // were.
    if (!StorableSection(section) || !StorableKey(key) || HasLineBreakOrNul(value)) return false;
    std::string_view v = Trim(value);
    int at = FindKey(section, key);
    // An existing key keeps its spelling and position, but its raw text is rebuilt as name=value,
    // which drops the blanks and layout the old line had.
    if (at >= 0) {
        Line& line = lines_[at];
        line.raw = line.name + "=" + std::string(v);
        line.value = v;
        return true;
    }
    Line line{std::string(Trim(key)) + "=" + std::string(v), LineKind::Key, std::string(Trim(key)),
              std::string(v)};
    int header = FindSection(section);
    // Inserting shifts line numbers, so the indexes are marked stale only after the header has
    // been found.
    indexed_ = false;
    if (header >= 0) {
        int insertAt = header + 1;
        // The new key goes after the last key in the first header's block, before any trailing
        // comments or blank lines. With the header at 3, keys at 4 and 5 and a blank line at 6,
        // the key is inserted at 6.
        for (int i = header + 1; i < int(lines_.size()) && lines_[i].kind != LineKind::Section; ++i)
            if (lines_[i].kind == LineKind::Key) insertAt = i + 1;
        lines_.insert(lines_.begin() + insertAt, std::move(line));
        return true;
    }
    // A new section is preceded by one blank line, unless the text is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    std::string name(Trim(section));
    lines_.push_back(Line{"[" + name + "]", LineKind::Section, name, {}});
    lines_.push_back(std::move(line));
    return true;
}

void TIniText::DeleteKey(std::string_view section, std::string_view key) {
    std::string folded = Fold(section), foldedKey = Fold(key);
    bool inside = false;
    // erase_if visits the lines in order, so `inside` follows the current section. Every copy of
    // the key under every header of the section is removed, not only the one Read sees.
    std::erase_if(lines_, [&](const Line& line) {
        if (line.kind == LineKind::Section) inside = Fold(line.name) == folded;
        return inside && line.kind == LineKind::Key && Fold(line.name) == foldedKey;
    });
    indexed_ = false;
}

void TIniText::EraseSection(std::string_view section) {
    std::string folded = Fold(section);
    bool inside = false;
    // Removes each header with this name and every line after it up to the next header, comments
    // included.
    std::erase_if(lines_, [&](const Line& line) {
        if (line.kind == LineKind::Section) inside = Fold(line.name) == folded;
        return inside;
    });
    indexed_ = false;
}

std::string TIniText::Text() const {
    std::string out;
    // Every line, the last one included, ends with eol_.
    for (const Line& line : lines_) out += line.raw + eol_;
    return out;
}

namespace {

// 0 when read, else errno (ENOENT for a missing file).
int ReadFileText(const std::string& path, std::string& out) {
    out.clear();
    try {
        File file(path, FileMode::Read);
        char buffer[65536];
        while (size_t n = file.read(buffer, sizeof buffer)) out.append(buffer, n);
        return 0;
    } catch (const EFileError& e) {
        out.clear();
        // An error without an errno becomes EIO, so a failure never reads as 0.
        return e.error() ? e.error() : EIO;
    }
}

// A profile kept as a symlink (a dotfiles repository) is updated where it points.
std::string ResolveTarget(const std::string& file) {
    struct stat st;
    // lstat detects the link and realpath resolves the whole chain, so the rename replaces the
    // final target and leaves the link in place.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    char* real = ::realpath(file.c_str(), nullptr);
    if (!real) return file;
    std::string out = real;
    std::free(real);
    return out;
}

// Writes text to a temporary file beside path, then renames it over path.
bool ReplaceFile(const std::string& path, std::string_view text, mode_t mode) {
    std::filesystem::path p(path);
    std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    std::string temp;
    try {
        // The temporary file is named from "." plus the file name plus "." and is created in the
        // same folder, so the rename stays within one file system.
        std::string prefix(1, '.');
        prefix.append(p.filename().string()).append(1, '.');
        TempFile out = MakeTempFile(folder, prefix);
        temp = out.path;
        out.file.write(text.data(), text.size());
        // fchmod on the descriptor is not reduced by the umask, so the replacement gets exactly
        // the old permission bits.
        if (::fchmod(out.file.fd(), mode) != 0) throw EFileError("cannot chmod", temp, errno);
        // Synced before the rename, so the name never points to content that has not reached the
        // disk.
        out.file.sync();
        out.file.close();
        RenameFile(temp, path);
    } catch (const EFileError&) {
        // temp is set only after the temporary file exists, so nothing is unlinked when creating
        // it failed.
        if (!temp.empty()) ::unlink(temp.c_str());
        return false;
    }
    try {
        // Syncs the folder entry so that the rename itself is recorded.
        SyncFolder(folder);
    } catch (const EFileError&) {
        // The file is in place; only its durability across a crash is less certain.
    }
    return true;
}

std::optional<File> LockBeside(const std::string& target) {
    try {
        // The lock is a separate file because the profile is replaced by rename: a lock on the old
        // inode would not hold back a writer that opens the new one. The lock lasts as long as the
        // returned File stays open.
        File lock(target + ".lock", O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
        lock.lock(LockKind::Exclusive);
        return lock;
    } catch (const EFileError&) {
        return std::nullopt;
    }
}

}  // namespace

TIniText IniLoad(const std::string& file) {
    std::string text;
    // The read result is ignored, so a missing or unreadable file parses as empty text.
    ReadFileText(file, text);
    return TIniText::Parse(text);
}

std::string IniReadString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    return IniLoad(file).Read(section, key).value_or(std::string(defaultValue));
}

std::optional<int> IniParseInteger(std::string_view value) {
    value = Trim(value);
    // from_chars accepts "-" but not "+", so one leading "+" is removed first. "+5" gives 5, while
    // "5x", "" and "99999999999" give nothing.
    if (value.starts_with('+')) value.remove_prefix(1);
    int out = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return out;
}

int IniReadInteger(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue) {
    auto value = IniLoad(file).Read(section, key);
    if (!value) return defaultValue;
    return IniParseInteger(*value).value_or(defaultValue);
}

bool IniReadBool(const std::string& file, std::string_view section, std::string_view key,
                 bool defaultValue) {
    // A stored "2" or "-1" reads as true. A value that is not a number falls back to the default
    // inside IniReadInteger.
    return IniReadInteger(file, section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniReadSections(const std::string& file) {
    return IniLoad(file).Sections();
}

std::vector<std::string> IniReadKeys(const std::string& file, std::string_view section) {
    return IniLoad(file).Keys(section);
}

bool IniUpdate(const std::string& file, const std::function<bool(TIniText&)>& edit) {
    if (file.empty()) return false;
    std::string target = ResolveTarget(file);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(target).parent_path();
    // Errors go to ec instead of being thrown. A folder that still cannot be made shows up when
    // the lock file cannot be opened.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::optional<File> lock = LockBeside(target);
    if (!lock) return false;

    std::string old;
    // Read while the lock is held, so changes that other instances finished before the lock was
    // taken are included.
    int err = ReadFileText(target, old);
    if (err != 0 && err != ENOENT) return false;  // never replace what we could not read
    TIniText ini = TIniText::Parse(old);
    if (!edit(ini)) return false;
    std::string text = ini.Text();
    // Unchanged text is not rewritten. For a missing file that means an empty result, which leaves
    // the file uncreated.
    if (text == old && (err == 0 || text.empty())) return true;

    mode_t mode = 0600;
    struct stat st;
    // An existing file keeps all its mode bits, set-id and sticky included (07777); a new file
    // gets 0600.
    if (err == 0 && ::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    return ReplaceFile(target, text, mode);
}

bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value) {
    // A false from Write, for a name or value that cannot be stored, passes straight out and
    // leaves the file untouched.
    return IniUpdate(file, [&](TIniText& ini) { return ini.Write(section, key, value); });
}

bool IniWriteInteger(const std::string& file, std::string_view section, std::string_view key,
                     int value) {
    return IniWriteString(file, section, key, std::to_string(value));
}

bool IniWriteBool(const std::string& file, std::string_view section, std::string_view key,
                  bool value) {
    return IniWriteString(file, section, key, value ? "1" : "0");
}

bool IniDeleteKey(const std::string& file, std::string_view section, std::string_view key) {
    return IniUpdate(file, [&](TIniText& ini) {
        // Always true; the text comparison in IniUpdate still skips the rewrite when no line
        // matched.
        ini.DeleteKey(section, key);
        return true;
    });
}

bool IniEraseSection(const std::string& file, std::string_view section) {
    return IniUpdate(file, [&](TIniText& ini) {
        ini.EraseSection(section);
        return true;
    });
}

}  // namespace brx
