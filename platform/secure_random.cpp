/*
 * Loops over getrandom because one call may return fewer bytes than asked, retrying on EINTR; any
 * other failure throws with the system's message.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/errors.h"

namespace brx {

void FillSecureRandom(void* data, size_t count) {
    auto* out = static_cast<unsigned char*>(data);
    while (count > 0) {
        ssize_t got = ::getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ERandomSourceError(std::string("no secure random bytes: ") +
                                     std::strerror(errno));
        }
        out += got;
        count -= size_t(got);
    }
}

}  // namespace brx
