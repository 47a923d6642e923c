#pragma once

#include <cstddef>

namespace brx {

// Fills `data` from the operating system's secure source (getrandom), waiting for it where it
// must; throws ERandomSourceError when the source fails, rather than falling back to anything
// predictable. The one source of randomness: passwords, encryption headers, temporary names.
void FillSecureRandom(void* data, size_t count);

}  // namespace brx
