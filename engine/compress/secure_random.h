#pragma once

#include <cstddef>
#include <cstdint>

namespace brx {

// Fills `data` from the operating system's secure source (getrandom); throws EBrxError when
// the source fails, rather than falling back to anything predictable.
void FillSecureRandom(uint8_t* data, size_t count);

}  // namespace brx
