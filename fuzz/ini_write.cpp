// The profile writer: edits on a text of any bytes, then the written text parsed again. A write
// that is accepted reads back as the value (blanks around it dropped, cut like every read); a
// refused one changes nothing; every other key keeps its value.
//
// Input: NUL-separated fields. The first is the starting text; then groups of three, section,
// key and value, each one write (a value starting with "\x01" deletes the key instead, "\x02"
// erases the section). The first edit also goes through the file functions.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/work_folder.h"
#include "platform/ini.h"

namespace {

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

std::string Fold(std::string_view text) {
    std::string out;
    for (char c : text) out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A value as a read gives it: blanks around it dropped, cut after the longest readable number
// of UTF-8 characters (continuation bytes do not count).
std::string AsRead(std::string_view value) {
    value = Trim(value);
    size_t chars = 0, at = 0;
    for (; at < value.size(); ++at) {
        bool continuation = (uint8_t(value[at]) & 0xC0) == 0x80;
        if (!continuation && ++chars > brx::kIniMaxValueChars) break;
    }
    return std::string(value.substr(0, at));
}

// Every readable value, by folded section and key.
Snapshot Values(const brx::TIniText& ini) {
    Snapshot all;
    for (const std::string& section : ini.Sections())
        for (const std::string& key : ini.Keys(section))
            all.emplace(std::pair{Fold(Trim(section)), Fold(Trim(key))}, *ini.Read(section, key));
    return all;
}

std::vector<std::string_view> Fields(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> fields;
    for (size_t at; (at = all.find('\0')) != std::string_view::npos; all.remove_prefix(at + 1))
        fields.push_back(all.substr(0, at));
    fields.push_back(all);
    return fields;
}

void Edit(brx::TIniText& ini, std::string_view section, std::string_view key,
          std::string_view value) {
    Snapshot before = Values(ini);
    std::pair<std::string, std::string> id{Fold(Trim(section)), Fold(Trim(key))};
    if (value.starts_with('\x01')) {
        ini.DeleteKey(section, key);
        before.erase(id);
    } else if (value.starts_with('\x02')) {
        ini.EraseSection(section);
        std::erase_if(before, [&](const auto& item) { return item.first.first == id.first; });
    } else if (ini.Write(section, key, value)) {
        std::string expected = AsRead(value);
        if (ini.Read(section, key) != expected) std::abort();
        before[id] = expected;
    }
    // What the text says now is what the edit left, also after a parse of the text.
    if (Values(ini) != before) std::abort();
    if (Values(brx::TIniText::Parse(ini.Text())) != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string_view> f = Fields(data, size);
    brx::TIniText ini = brx::TIniText::Parse(f[0]);
    for (size_t i = 1; i + 2 < f.size() && i < 64; i += 3) Edit(ini, f[i], f[i + 1], f[i + 2]);
    if (f.size() >= 4 && !f[3].starts_with('\x01') && !f[3].starts_with('\x02')) {
        // The same first write through a file, read back by the file functions.
        const std::string file = brx::fuzz::WorkFolder() + "/profile.ini";
        brx::fuzz::WriteInput(file, reinterpret_cast<const uint8_t*>(f[0].data()), f[0].size());
        if (brx::IniWriteString(file, f[1], f[2], f[3])) {
            std::string expected = AsRead(f[3]);
            if (brx::IniReadString(file, f[1], f[2], "\x01") != expected) std::abort();
        }
    }
    return 0;
}
