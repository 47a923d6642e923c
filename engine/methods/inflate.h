#pragma once

// Deflate decoder (RFC 1951) over the shared input and output plumbing.

#include <cstdint>

#include "engine/methods/expand.h"
#include "engine/methods/method_io.h"

namespace brx::methods {

// Decode tables of one block; kept in the work blocks so nothing is allocated per block.
struct InflateTables {
    // Worst-case sizes of a main table plus its subtables for complete codes of up to 15 bits:
    // 288 symbols with 11 index bits, 32 symbols with 8 index bits.
    static constexpr unsigned kLitlenBits = 11;
    static constexpr unsigned kDistBits = 8;
    static constexpr unsigned kPrecodeBits = 7;
    static constexpr unsigned kLitlenEnough = 2342;
    static constexpr unsigned kDistEnough = 402;

    uint32_t litlen[kLitlenEnough];
    uint32_t dist[kDistEnough];
    uint32_t precode[1u << kPrecodeBits];
};

ExpandStatus Inflate(InputReader& in, OutputWindow& out, InflateTables& tables);

}  // namespace brx::methods
