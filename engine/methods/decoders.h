/*
 * Declares the entry points of the three legacy decoders and the fixed-size work tables they need.
 * The caller owns the tables and passes them in by reference, so one set can serve many entries.
 */
#pragma once

// The legacy decoders and their work tables; each lives in its own file.

#include <cstdint>

#include "engine/methods/expand.h"
#include "engine/methods/method_io.h"

namespace brx::methods {

struct ShrinkTables {
    static constexpr unsigned kMaxCodes = 8192;
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t isFree[kMaxCodes];
    uint8_t hasChild[kMaxCodes];
    uint8_t stack[kMaxCodes];
};

struct ReduceTables {
    uint8_t followerCount[256];
    uint8_t followers[256][32];
};

ExpandStatus Unshrink(InputReader& in, OutputWindow& out, ShrinkTables& tables);
// Expander::Expand passes the method number minus one as factor, which is 1 to 4 for methods 2 to
// 5.
ExpandStatus Unreduce(InputReader& in, OutputWindow& out, ReduceTables& tables, int factor,
                      uint64_t uncompressedSize);
ExpandStatus Explode(InputReader& in, OutputWindow& out, uint16_t flags, uint64_t uncompressedSize);

}  // namespace brx::methods
