// From the name a user gives to the file that holds a split set's directory.
#include "engine/decompress/volume_set.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/decompress/decompress.h"
#include "engine/stream/buffer_stream.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

constexpr int kHighestVolume = 999;  // three digits

// The extension of the last path component without its dot; empty when there is none.
std::string ExtensionOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot + 1);
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

// The number of a volume name of either naming, or nothing for any other name.
std::optional<int> NumberOf(const std::string& name, TVolumeNaming naming) {
    std::string ext = ExtensionOf(name);
    if (naming == TVolumeNaming::Numbered && ext.size() == 3 && AllDigits(ext))
        return std::stoi(ext);
    if (naming == TVolumeNaming::ZipStyle && ext.size() == 3 && (ext[0] == 'z' || ext[0] == 'Z') &&
        AllDigits(ext.substr(1)))
        return std::stoi(ext.substr(1));
    return std::nullopt;
}

bool IsFile(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(name, ec);
}

// The disk number of the file's end record; nothing when it has none (or cannot be read).
std::optional<int> EndRecordDisk(const std::string& name) {
    try {
        TLFNFileStream stream(name, TqvDeCompress::kStreamBufferSize, false, fmOpenRead);
        TEndCentral end;
        if (!end.Find(stream)) return std::nullopt;
        return int(end.DiskNumber);
    } catch (const EBrxError&) {
        return std::nullopt;
    }
}

int HighestNumberedVolumeByProbing(const std::string& name) {
    for (int n = kHighestVolume; n >= 1; --n)
        if (IsFile(NumberedVolumeName(name, n))) return n;
    return 0;
}

// The highest N for which NAME.NNN exists; 0 when none does. One look at the folder instead of
// 999 probes: every new archive of a batch asks this.
int HighestNumberedVolume(const std::string& name) {
    fs::path path(name);
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string stem = fs::path(NumberedVolumeName(name, 1)).filename().string();
    const std::string prefix = stem.substr(0, stem.size() - 3);  // "name." of "name.001"
    std::error_code ec;
    int highest = 0;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() != stem.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = file.substr(prefix.size());
        if (!AllDigits(digits)) continue;
        int n = std::stoi(digits);
        if (n > highest && n >= 1 && IsFile(NumberedVolumeName(name, n))) highest = n;
    }
    return ec ? HighestNumberedVolumeByProbing(name) : highest;
}

EMissingVolume LastVolumeMissing(const std::string& volume) {
    return EMissingVolume(
        "the last volume of the split archive, which holds its directory, is missing: " + volume,
        volume);
}

// The highest volume of a numbered set holds no end record. The directory may still be in the
// configuration file beside the set (fallback is then the file to read, which leads the reader
// there); otherwise the next volume, the set's last, is missing.
std::string WithoutEndRecord(const std::string& name, const std::string& fallback, int highest) {
    if (IsFile(WithVolumeExtension(name, ".zfc")) || highest >= kHighestVolume) return fallback;
    throw LastVolumeMissing(NumberedVolumeName(name, highest + 1));
}

// NAME.NNN given: the set's highest volume when that one ends a multi-volume set.
std::string LastOfNumberedSet(const std::string& name, int number) {
    int highest = HighestNumberedVolume(name);
    if (highest <= number) return name;
    std::string last = NumberedVolumeName(name, highest);
    std::optional<int> lastDisk = EndRecordDisk(last);
    if (lastDisk && *lastDisk > 0) return last;
    // A file of its own (an archive that merely carries a number) stays what it is.
    if (lastDisk || EndRecordDisk(name)) return name;
    return WithoutEndRecord(name, name, highest);
}

}  // namespace

std::string WithVolumeExtension(const std::string& name, const std::string& extension) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

std::string NumberedVolumeName(const std::string& name, int number) {
    char extension[16];
    std::snprintf(extension, sizeof extension, ".%03d", number);
    return WithVolumeExtension(name, extension);
}

std::string ZipStyleVolumeName(const std::string& lastVolume, int number, int volumes) {
    if (number == volumes) return lastVolume;
    char extension[16];
    std::snprintf(extension, sizeof extension, ".z%02d", number);
    return WithVolumeExtension(lastVolume, extension);
}

TVolumeNaming VolumeNamingOf(const std::string& lastVolume) {
    return NumberOf(lastVolume, TVolumeNaming::Numbered) ? TVolumeNaming::Numbered
                                                         : TVolumeNaming::ZipStyle;
}

std::string LastVolumeOfSet(const std::string& name) {
    const bool exists = IsFile(name);
    if (std::optional<int> n = NumberOf(name, TVolumeNaming::Numbered))
        return exists ? LastOfNumberedSet(name, *n) : name;
    if (NumberOf(name, TVolumeNaming::ZipStyle)) {
        for (const char* ext : {".zip", ".ZIP"}) {
            std::string last = WithVolumeExtension(name, ext);
            if (IsFile(last)) return last;
        }
        if (!exists || IsFile(WithVolumeExtension(name, ".zfc"))) return name;
        throw LastVolumeMissing(WithVolumeExtension(name, ".zip"));
    }
    if (exists) return name;
    int highest = HighestNumberedVolume(name);
    if (highest == 0) return name;
    std::string last = NumberedVolumeName(name, highest);
    return EndRecordDisk(last) ? last : WithoutEndRecord(name, last, highest);
}

}  // namespace brx
