#pragma once

// The ZIP64 extensions: the extra field (id 1) that carries sizes, offsets and disk numbers past
// 32 (16) bits, and the ZIP64 end record with its locator in front of the classic end record.
// A record holds 0xFFFFFFFF (0xFFFF) where the real value is in the extra field.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/records/zip_records.h"

namespace brx {

inline constexpr uint16_t kZip64ExtraId = 0x0001;
inline constexpr uint32_t kZip64EndSignature = 0x06064B50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
inline constexpr int kZip64EndFixedSize = 56;
inline constexpr int kZip64LocatorSize = 20;
inline constexpr int kZip64LocalFieldSize = 20;  // id, length and both sizes
inline constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
inline constexpr uint16_t kSaturated16 = 0xFFFF;
inline constexpr uint16_t kVersionNeededZip64 = 45;

// The data of the first field with this id in an extra field, when there is a whole one.
std::optional<std::span<const uint8_t>> FindExtraField(std::span<const uint8_t> extra, uint16_t id);
// The extra field without its fields of this id.
std::vector<uint8_t> WithoutExtraField(std::span<const uint8_t> extra, uint16_t id);

// Whether a record as read holds a saturated size, offset (central only) or disk number.
bool HasSaturatedFields(const TZipHeaderInfo& rec, bool central);
// Replaces the saturated values of a central record (or the sizes of a local header) from the
// ZIP64 field of its extra field. False when a saturated value is not there: the record claims
// ZIP64 values it does not carry.
bool ApplyZip64Field(TZipHeaderInfo& rec, std::span<const uint8_t> extra, bool central);

// Whether a value needs the ZIP64 field to be stored.
inline bool PastClassic(int64_t value) {
    return value < 0 || uint64_t(value) >= kSaturated32;
}
// The central record's ZIP64 field for the values past 32 bits; empty when none is.
std::vector<uint8_t> CentralZip64Field(const TZipHeaderInfo& rec);
// The local header's ZIP64 field, with both sizes.
std::vector<uint8_t> LocalZip64Field(const TZipHeaderInfo& rec);
// The central extra field to write: the kept one without its old ZIP64 field (its offset is
// stale), headed by the one the record needs now.
std::vector<uint8_t> CentralExtraFor(const TZipHeaderInfo& rec, std::span<const uint8_t> kept);

}  // namespace brx
