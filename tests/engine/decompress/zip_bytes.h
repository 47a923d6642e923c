#pragma once

// Reading and editing the bytes of a small archive (no archive comment), for tests that damage
// archives made by other tools.
#include <cstdint>
#include <string>
#include <vector>

namespace brx::test {

inline uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

inline void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
}

// Where each central record of an archive without archive comment starts.
inline std::vector<size_t> CentralRecords(const std::string& zip) {
    std::vector<size_t> at;
    size_t pos = Le(zip, zip.size() - 22 + 16, 4);
    while (pos + 46 <= zip.size() && Le(zip, pos, 4) == 0x02014B50) {
        at.push_back(pos);
        pos += 46 + Le(zip, pos + 28, 2) + Le(zip, pos + 30, 2) + Le(zip, pos + 32, 2);
    }
    return at;
}

// Every central record points at the first entry's local header.
inline std::string ShareFirstLocalHeader(std::string zip) {
    auto records = CentralRecords(zip);
    for (size_t at : records) PutLe32(zip, at + 42, Le(zip, records[0] + 42, 4));
    return zip;
}

// The central record of entry Index claims Extra more compressed bytes.
inline std::string StretchEntry(std::string zip, size_t index, uint32_t extra) {
    size_t at = CentralRecords(zip).at(index);
    PutLe32(zip, at + 20, Le(zip, at + 20, 4) + extra);
    return zip;
}

}  // namespace brx::test
