// The password report of a batch job over names and passwords of any bytes: the file is plain
// ASCII, holds one row per password that is not blank, in order, and each row's password and
// archive name read back (entities decoded) as given, whenever the text is one HTML can carry
// (valid UTF-8 without control characters other than tab and line feed).
//
// Input: NUL-separated fields, in pairs: archive name, password (at most 8 rows).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/passwords/pass_list.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6), out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12), out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18), out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F)), out += char(0x80 | (cp & 0x3F));
    }
}

// HTML text back to UTF-8; a bare "<", ">" or an unknown entity is malformed.
std::string Unescape(std::string_view html) {
    std::string out;
    for (size_t i = 0; i < html.size();) {
        if (html[i] == '<' || html[i] == '>' || html[i] == '"') std::abort();
        if (html[i] != '&') {
            out += html[i++];
            continue;
        }
        size_t end = html.find(';', i);
        if (end == std::string_view::npos) std::abort();
        std::string_view entity = html.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "#39")
            out += '\'';
        else if (entity.starts_with("#x"))
            AppendUtf8(out, std::stoul(std::string(entity.substr(2)), nullptr, 16));
        else
            std::abort();
        i = end + 1;
    }
    return out;
}

// Whether HTML carries the text unchanged: valid UTF-8 without surrogates, and no control
// characters but tab and line feed.
bool Carried(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = uint8_t(text[i]);
        size_t n = lead < 0x80                   ? 1
                   : lead >= 0xC2 && lead < 0xE0 ? 2
                   : lead >= 0xE0 && lead < 0xF0 ? 3
                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size()) return false;
        uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return false;
            cp = cp << 6 | (uint8_t(text[i + k]) & 0x3F);
        }
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if ((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp < 0xA0)) return false;
        i += n;
    }
    return true;
}

// The text between the markers, from at on; moves at past the end marker.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close,
                         size_t& at) {
    size_t begin = text.find(open, at);
    if (begin == std::string_view::npos) std::abort();
    begin += open.size();
    size_t end = text.find(close, begin);
    if (end == std::string_view::npos) std::abort();
    at = end + close.size();
    return text.substr(begin, end - begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> f;
    for (size_t at; (at = all.find('\0')) != std::string_view::npos; all.remove_prefix(at + 1))
        f.push_back(all.substr(0, at));
    f.push_back(all);

    const std::string folder = brx::fuzz::WorkFolder() + "/reports";
    std::string file;
    std::vector<std::pair<std::string, std::string>> rows;
    {
        brx::TxrPassList report(folder, std::chrono::system_clock::time_point{});
        for (size_t i = 0; i + 1 < f.size() && i < 16; i += 2) {
            report.Add(std::string(f[i]), std::string(f[i + 1]));
            if (!IsBlank(f[i + 1])) rows.emplace_back(f[i], f[i + 1]);
        }
        report.WriteFooter();
        if (report.Count() != int(rows.size())) std::abort();
        file = report.FileName();
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (unsigned char c : text)
        if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n')) std::abort();
    size_t at = 0;
    for (const auto& [name, password] : rows) {
        std::string_view link =
            Between(text, "<!--XRfilename Start-->", "<!--XRfilename End-->", at);
        size_t close = link.rfind("</a>"), open = link.find("target=_blank>");
        if (close == std::string_view::npos || open == std::string_view::npos) std::abort();
        open += 14;
        std::string shownName = Unescape(link.substr(open, close - open));
        std::string shownPassword =
            Unescape(Between(text, "<!--XRpassword Start-->", "<!--XRpassword End-->", at));
        if (Carried(name) && shownName != name) std::abort();
        if (Carried(password) && shownPassword != password) std::abort();
    }
    if (text.find("<!--XRpassword Start-->", at) != std::string::npos) std::abort();
    if (!text.ends_with("<!-- Footer End -->\r\n")) std::abort();
    fs::remove_all(folder);
    return 0;
}
