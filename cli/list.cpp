// brx list: the directory of an archive as a table or as one JSON document.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/term/printable.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "engine/decompress/decompress.h"
#include "engine/records/zip_records.h"
#include "platform/attributes.h"
#include "platform/codepage.h"
#include "platform/dostime.h"

namespace brx::cli {

namespace {

struct SortName {
    const char* name;
    TZipSortMode mode;
};
// The spellings accepted by --sort, matched exactly by ApplySort; the sort modes come from the
// decompression engine.
constexpr SortName kSortNames[] = {
    {"name", ByName},
    {"file", ByFileName},
    {"dir", ByDirectoryName},
    {"date", ByDate},
    {"packed", ByCompressedSize},
    {"unpacked", ByUnCompressedSize},
    {"rate", ByRate},
    {"none", ByNone},
};

void PrintListUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: brx list ARCHIVE [--sort name|file|dir|date|packed|unpacked|rate|none] "
                 "[--json]\n"
                 "  Lists the entries of ARCHIVE (physical order unless --sort is given).\n"
                 "  Exit status: 0 listed, 1 damaged or not an archive, 2 wrong usage.\n");
}

// Any status other than Ok and Damaged prints as not-an-archive.
const char* StatusText(TArchiveStatus status) {
    switch (status) {
        case TArchiveStatus::Ok:
            return "ok";
        case TArchiveStatus::Damaged:
            return "damaged";
        default:
            return "not-an-archive";
    }
}

// Stored text (comments) as UTF-8: valid UTF-8 stays, anything else is read as CP437.
std::string StoredTextToUtf8(const std::string& bytes, uint16_t flags = 0, uint8_t host = 3) {
    // The archive comment passes through with the default flags and host; entry comments pass
    // their own in PrintJson.
    return DecodeStoredName(bytes, flags, host);
}

std::string SlashName(const TZipHeaderInfo& e) {
    return WithSlashes(e.FullName());
}

// Formats the DOS timestamp as year-month-day, the separator, then hour:minute:second. PrintJson
// passes 'T' and the table passes a space.
std::string DosDateText(uint32_t dos, char separator) {
    DosDateTimeParts p = SplitDosDateTime(dos);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", p.year, p.month, p.day,
                  separator, p.hour, p.minute, p.second);
    return text;
}

// Folder/archive, read-only, system, hidden, as the archive browser shows them.
std::string AttributeText(const TZipHeaderInfo& e) {
    uint8_t a = DosAttributesOf(e.VersionMadeBy, e.ExternalAttributes, SlashName(e));
    std::string text = "-----";
    if (a & kDosArchive) text[0] = 'A';
    // Checked after the archive bit, so a folder shows D even when both bits are set.
    if (a & kDosFolder) text[0] = 'D';
    if (a & kDosReadOnly) text[1] = 'R';
    if (a & 0x04) text[2] = 'S';
    if (a & kDosHidden) text[3] = 'H';
    return text;
}

// Characters, not bytes, so that non-ASCII names line up.
size_t TextWidth(std::string_view s) {
    size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, 'é' is the
    // two bytes C3 A9 and counts as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Never cuts: a text already at or past the width comes back unchanged.
std::string PadRight(const std::string& s, size_t width) {
    size_t w = TextWidth(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

int Ratio(int64_t unpacked, int64_t packed) {
    return 100 - Percent(unpacked, packed);
}

// Writes JSON straight to a stream without building a tree; the caller places brackets and commas
// outside objects with Raw.
class JsonOut {
  public:
    explicit JsonOut(std::FILE* out) : out_(out) {}
    void Raw(std::string_view s) { std::fwrite(s.data(), 1, s.size(), out_); }
    void Number(int64_t v) { std::fprintf(out_, "%lld", static_cast<long long>(v)); }
    void Bool(bool v) { Raw(v ? "true" : "false"); }
    void String(std::string_view s) {
        std::string buf;
        buf.reserve(s.size() + 2);
        buf += '"';
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    buf += "\\\"";
                    break;
                case '\\':
                    buf += "\\\\";
                    break;
                case '\n':
                    buf += "\\n";
                    break;
                case '\r':
                    buf += "\\r";
                    break;
                case '\t':
                    buf += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        char esc[8];
                        std::snprintf(esc, sizeof esc, "\\u%04x", c);
                        buf += esc;
                    } else {
                        buf += char(c);
                    }
            }
        }
        buf += '"';
        Raw(buf);
    }
    // Objects: Open, then the fields (the separators are written for them), then Close.
    void Open() {
        Raw("{");
        // One flag serves every nesting level, so after a nested Open the outer object takes no
        // more keyed fields. PrintJson writes everything after its first nested object with Raw.
        first_ = true;
    }
    void Close() { Raw("}"); }
    void String(std::string_view key, std::string_view value) {
        Key(key);
        String(value);
    }
    void Number(std::string_view key, int64_t value) {
        Key(key);
        Number(value);
    }
    void Bool(std::string_view key, bool value) {
        Key(key);
        Bool(value);
    }

  private:
    // Writes the comma only before the second and later keys of the current object.
    void Key(std::string_view k) {
        if (!first_) Raw(", ");
        first_ = false;
        String(k);
        Raw(": ");
    }
    std::FILE* out_;
    bool first_ = true;
};

struct Totals {
    int64_t entries = 0, packed = 0, unpacked = 0;
};

// Walks every entry in the engine's current order, summing in 64 bits.
Totals Sum(const TqvDeCompress& zip) {
    Totals t;
    for (int i = 0; i < zip.Count(); ++i) {
        const TZipHeaderInfo& e = zip.Entry(i);
        ++t.entries;
        t.packed += e.CompressedSize;
        t.unpacked += e.UncompressedSize;
    }
    return t;
}

// Prints the whole archive as one object: the archive-level fields, an entries array with one
// object per entry, then the totals. RunList calls it for a file that is not an archive too, so a
// script still gets a document with that status.
void PrintJson(TqvDeCompress& zip, const std::string& path, const std::string& comment) {
    JsonOut j(stdout);
    j.Open();
    j.String("archive", path);
    j.String("status", StatusText(zip.ArchiveStatus()));
    j.Bool("rebuilt", zip.IsRebuiltFromLocal());
    j.Number("volumes", zip.Volumes());
    j.String("comment", comment);
    j.Raw(",\n \"entries\": [");
    for (int i = 0; i < zip.Count(); ++i) {
        const TZipHeaderInfo& e = zip.Entry(i);
        // The entry comment is read only when its stored length is nonzero.
        std::string fileComment = e.CommentLength ? zip.FileComment(i) : std::string();
        j.Raw(i ? ",\n  " : "\n  ");
        j.Open();
        j.String("name", SlashName(e));
        j.Number("method", e.Method);
        j.Number("flags", e.Flags);
        j.Number("crc32", e.CRC32);
        j.Number("compressed_size", e.CompressedSize);
        j.Number("uncompressed_size", e.UncompressedSize);
        j.String("modified", DosDateText(e.DosDateTime, 'T'));
        j.Number("external_attributes", e.ExternalAttributes);
        j.Bool("encrypted", e.Encrypted());
        j.Number("disk", e.DiskNumberStart);
        j.Number("offset", e.LocalHeaderOffset);
        j.String("comment", StoredTextToUtf8(fileComment, e.Flags, e.HostSystem()));
        j.String("overlap", zip.EntryOverlap(i));
        j.Close();
    }
    Totals t = Sum(zip);
    // An empty archive closes the array right after its bracket, giving '[],'; otherwise the
    // closing bracket goes on its own line.
    j.Raw(zip.Count() ? "\n ],\n \"totals\": " : "],\n \"totals\": ");
    j.Open();
    j.Number("entries", t.entries);
    j.Number("compressed_size", t.packed);
    j.Number("uncompressed_size", t.unpacked);
    j.Close();
    j.Raw("}\n");
}

// The Name column is as wide as the widest printable file name, at least 4 for the heading and at
// most 40. Longer names are not cut and push their Path along. The footer sums all entries, so one
// entry prints '1 entry' and two print '2 entries'.
void PrintTable(TqvDeCompress& zip, const std::string& path, const std::string& comment) {
    std::printf("Archive: %s\n", Printable(path).c_str());
    size_t nameWidth = 4;
    for (int i = 0; i < zip.Count(); ++i)
        nameWidth = std::max(nameWidth, TextWidth(Printable(zip.Entry(i).FileName())));
    nameWidth = std::min<size_t>(nameWidth, 40);
    std::printf("%-19s %12s %12s %5s %-5s %-8s %-3s  %-*s  %s\n", "Modified", "Unpacked", "Packed",
                "Ratio", "Attr", "CRC-32", "Enc", int(nameWidth), "Name", "Path");
    for (int i = 0; i < zip.Count(); ++i) {
        const TZipHeaderInfo& e = zip.Entry(i);
        std::string dir = Printable(WithSlashes(e.Directory()));
        std::printf(
            "%s %12lld %12lld %4d%% %s %08x %-3s  %s  %s\n",
            DosDateText(e.DosDateTime, ' ').c_str(), static_cast<long long>(e.UncompressedSize),
            static_cast<long long>(e.CompressedSize), Ratio(e.UncompressedSize, e.CompressedSize),
            AttributeText(e).c_str(), e.CRC32, e.Encrypted() ? "*" : "",
            PadRight(Printable(e.FileName()), nameWidth).c_str(), dir.c_str());
    }
    Totals t = Sum(zip);
    std::printf("%-19s %12lld %12lld %4d%%  %lld entr%s\n", "", static_cast<long long>(t.unpacked),
                static_cast<long long>(t.packed), Ratio(t.unpacked, t.packed),
                static_cast<long long>(t.entries), t.entries == 1 ? "y" : "ies");
    if (!comment.empty()) std::printf("Comment:\n%s\n", PrintableText(comment).c_str());
}

// Returns the usage error text for an unknown spelling, or an empty string after setting sort.
std::string ApplySort(const std::string& value, TZipSortMode& sort) {
    for (const SortName& s : kSortNames) {
        if (value == s.name) {
            sort = s.mode;
            return {};
        }
    }
    return "unknown sort order '" + value + "'";
}

}  // namespace

// Parses the options, reads the directory, then prints JSON or a table. It exits 0 only for an
// intact archive; it exits 1 for damage, a non-archive or an exception, and 2 for wrong usage.
int RunList(std::span<char*> args) {
    TZipSortMode sort = ByNone;
    bool json = false;
    TOptionParser parser("list", PrintListUsage);
    parser.Flag("--json", json).Option("--sort", [&](const std::string& value) {
        return ApplySort(value, sort);
    });
    std::vector<std::string> positional;
    auto status = parser.Parse(args, positional, [&]() -> std::string {
        if (positional.empty()) return "no archive given";
        if (positional.size() > 1) return "only one archive may be given";
        return {};
    });
    if (status) return *status;
    const std::string& archive = positional[0];

    // Full buffering in a static 64 KiB buffer batches the many small writes of a long listing. It
    // must be flushed before anything goes to stderr so that the listing comes first.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    TqvDeCompress zip;
    zip.IncompleteZipMode = izAssumeBad;  // list what a damaged archive still holds
    zip.DoProcessMessages = false;
    zip.KeepZipOpen = true;
    std::string comment;
    try {
        zip.SetZipName(archive);
        zip.SetSortModeProperty(sort);
        zip.ReadZip();
        comment = StoredTextToUtf8(zip.ZipComment());
        // The table is skipped for a file that is not an archive, leaving only the error below.
        if (json)
            PrintJson(zip, archive, comment);
        else if (zip.ArchiveStatus() != TArchiveStatus::NotAnArchive)
            PrintTable(zip, archive, comment);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "brx: %s: %s\n", Printable(archive).c_str(),
                     Printable(e.what()).c_str());
        return 1;
    }
    std::fflush(stdout);
    // A damaged archive has still been listed above, but the command reports it and exits 1.
    if (zip.ArchiveStatus() == TArchiveStatus::Ok) return 0;
    std::fprintf(
        stderr, "brx: %s: %s: %s\n", Printable(archive).c_str(),
        zip.ArchiveStatus() == TArchiveStatus::Damaged ? "damaged archive" : "not an archive",
        Printable(zip.StatusMessage()).c_str());
    return 1;
}

}  // namespace brx::cli
