/*
 * Loads a fixture ZIP into one byte buffer and lists where each entry's compressed bytes sit in
 * it. Any split volumes (.z01, .z02, …) are concatenated first and the .zip last, and the start of
 * each volume is recorded so that disk-relative offsets can be turned into buffer offsets. The
 * end-of-central-directory record is searched for backwards from the end. If it is found, the
 * central records are walked and each one's local header is followed. If not, the buffer is
 * scanned forward for local headers. Le16 and Le32 throw on reads past the end, so damaged
 * fixtures fail loudly instead of reading stray memory.
 */
#pragma once

// Just enough ZIP reading for the method tests to find each entry's compressed bytes in the
// shared fixtures: central directory (volumes of a split set concatenated) or, for archives
// without one, a scan for local headers.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace brx::testing {

struct FixtureEntry {
    std::string name;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t dosDateTime = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    size_t dataOffset = 0;  // in FixtureArchive::bytes, at the encryption header if any
};

struct FixtureArchive {
    std::vector<uint8_t> bytes;
    std::vector<FixtureEntry> entries;
};

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bounds check also covers Le32, which is built from two Le16 reads.
inline uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("short archive");
    return b[at] | (b[at + 1] << 8);
}
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}

// Data offset of the local header at `at`.
inline size_t DataOffset(const std::vector<uint8_t>& b, size_t at) {
    // The local header signature is followed by 30 fixed bytes, then the name (length at +26) and
    // the extra field (length at +28).
    if (Le32(b, at) != 0x04034b50) throw std::runtime_error("no local header");
    return at + 30 + Le16(b, at + 26) + Le16(b, at + 28);
}

inline FixtureArchive LoadFixture(const std::filesystem::path& zipPath) {
    FixtureArchive a;
    // Split sets: name.z01, name.z02, ... then name.zip; volume starts, in order.
    std::vector<size_t> volumeStart;
    // Stops at the first missing volume number, so a gap ends the set. At most 99 volumes are
    // read.
    for (int n = 1; n < 100; ++n) {
        char ext[16];
        std::snprintf(ext, sizeof ext, ".z%02d", n);
        auto part = zipPath;
        part.replace_extension(ext);
        if (!std::filesystem::exists(part)) break;
        // volumeStart[k] is where disk k begins in the buffer. The .zip file is pushed last, so
        // its index equals the number of .zNN files found.
        volumeStart.push_back(a.bytes.size());
        auto bytes = ReadFile(part);
        a.bytes.insert(a.bytes.end(), bytes.begin(), bytes.end());
    }
    volumeStart.push_back(a.bytes.size());
    auto last = ReadFile(zipPath);
    a.bytes.insert(a.bytes.end(), last.begin(), last.end());
    const auto& b = a.bytes;

    size_t eocd = std::string::npos;
    // Starting at size-21 with i-- > 0, the first position checked is size-22, the last place a
    // 22-byte end record fits. The search then runs backwards and stops at the last signature.
    // Under 22 bytes the loop does not run.
    for (size_t i = b.size() >= 22 ? b.size() - 21 : 0; i-- > 0;) {
        if (Le32(b, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd == std::string::npos) {
        for (size_t i = 0; i + 30 <= b.size(); ++i) {
            if (Le32(b, i) != 0x04034b50) continue;
            FixtureEntry e;
            e.flags = static_cast<uint16_t>(Le16(b, i + 6));
            e.method = static_cast<uint16_t>(Le16(b, i + 8));
            e.dosDateTime = Le32(b, i + 10);
            e.crc = Le32(b, i + 14);
            e.compressedSize = Le32(b, i + 18);
            e.uncompressedSize = Le32(b, i + 22);
            e.name.assign(b.begin() + i + 30, b.begin() + i + 30 + Le16(b, i + 26));
            e.dataOffset = DataOffset(b, i);
            a.entries.push_back(e);
            // Moves i to the last data byte so that ++i resumes just past the data, and bytes
            // inside an entry are never mistaken for headers. With size 0 it resumes at
            // dataOffset.
            i = e.dataOffset + e.compressedSize - 1;
        }
        return a;
    }
    size_t cdDisk = Le16(b, eocd + 6);
    size_t count = Le16(b, eocd + 10);
    // The central directory offset at +16 is relative to the disk named at +6. at() throws if that
    // disk was not among the volumes loaded.
    size_t at = volumeStart.at(cdDisk) + Le32(b, eocd + 16);
    for (size_t i = 0; i < count; ++i) {
        if (Le32(b, at) != 0x02014b50) throw std::runtime_error("bad central record");
        FixtureEntry e;
        e.flags = static_cast<uint16_t>(Le16(b, at + 8));
        e.method = static_cast<uint16_t>(Le16(b, at + 10));
        e.dosDateTime = Le32(b, at + 12);
        e.crc = Le32(b, at + 16);
        e.compressedSize = Le32(b, at + 20);
        e.uncompressedSize = Le32(b, at + 24);
        size_t nameLength = Le16(b, at + 28);
        size_t disk = Le16(b, at + 34);
        e.name.assign(b.begin() + at + 46, b.begin() + at + 46 + nameLength);
        // The local header offset at +42 is relative to the entry's own start disk, read from +34.
        e.dataOffset = DataOffset(b, volumeStart.at(disk) + Le32(b, at + 42));
        a.entries.push_back(e);
        // A central record is 46 fixed bytes plus the name, extra field (+30) and comment (+32).
        at += 46 + nameLength + Le16(b, at + 30) + Le16(b, at + 32);
    }
    return a;
}

}  // namespace brx::testing
