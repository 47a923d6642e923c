#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brx {

// INI text with the classic profile rules:
// - section and key names compare without regard to case (ASCII letters), blanks around them and
//   around values are dropped;
// - lines before the first section and lines starting with ";" are ignored, as is a line without
//   "=" inside a section;
// - values are plain text: no quotes, escapes, lists or inline comments ("a;b", "\x", "\"q\"" and
//   "1,2," are read as they stand); a value is read up to kIniMaxValueChars characters;
// - a section that occurs twice reads as one; of two equal keys the first wins.
// Edits keep every other line as it was, so comments and layout survive a rewrite.
class TIniText {
  public:
    static TIniText Parse(std::string_view text);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Names as written in the file, in file order, each once.
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    // Key and value pairs of a section in file order (values cut like Read's).
    std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const;

    // False (and nothing changed) when a name or the value cannot be stored: a line break or NUL
    // anywhere, a blank name, a section name with "]", a key with "=" or starting with "[" or ";".
    bool Write(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    std::string Text() const;

  private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string raw;
        LineKind kind = LineKind::Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // key lines: the trimmed value, uncut
    };
    // Index of the line of the first header of the section; -1 when absent.
    int FindSection(std::string_view section) const;
    int FindKey(std::string_view section, std::string_view key) const;
    void Reindex() const;

    std::vector<Line> lines_;
    std::string eol_ = "\n";
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string, int> sectionIndex_;  // folded name -> header line
    mutable std::unordered_map<std::string, int> keyIndex_;      // folded "section\0key" -> line
};

inline constexpr size_t kIniMaxValueChars = 2047;

// The whole file; empty text when it is missing or cannot be read.
TIniText IniLoad(const std::string& file);

// One value per call; the file is opened, read and closed again, nothing is cached. A missing
// file, section or key, or a number that does not parse, gives the default. Booleans: any
// non-zero integer is true.
std::string IniReadString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
int IniReadInteger(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue);
bool IniReadBool(const std::string& file, std::string_view section, std::string_view key,
                 bool defaultValue);
std::vector<std::string> IniReadSections(const std::string& file);
std::vector<std::string> IniReadKeys(const std::string& file, std::string_view section);

// Strict decimal integer of a value as read; nothing when it is not one or does not fit an int.
std::optional<int> IniParseInteger(std::string_view value);

// Writes replace the file as a whole (a temporary file in the same folder, fsynced, renamed over
// it) while holding an exclusive flock on "<file>.lock", so two running instances that update
// different keys at once both keep their change. Missing parent folders are created. They
// return false when the value cannot be stored or the file cannot be written; they never throw.
bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value);
bool IniWriteInteger(const std::string& file, std::string_view section, std::string_view key,
                     int value);
bool IniWriteBool(const std::string& file, std::string_view section, std::string_view key,
                  bool value);  // written as 1 or 0
bool IniDeleteKey(const std::string& file, std::string_view section, std::string_view key);
bool IniEraseSection(const std::string& file, std::string_view section);
// Several changes as one read-modify-write under the lock. The edit returns false to leave the
// file untouched.
bool IniUpdate(const std::string& file, const std::function<bool(TIniText&)>& edit);

}  // namespace brx
