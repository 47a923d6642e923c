/*
 * Fills a buffer from the kernel's getrandom, retrying after signal interruptions; any other
 * failure throws ERandomSourceError carrying the system's message.
 */
#include "engine/compress/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/common/errors.h"

namespace brx {

void FillSecureRandom(uint8_t* data, size_t count) {
    while (count > 0) {
        ssize_t got = ::getrandom(data, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ERandomSourceError(std::string("no secure random bytes: ") +
                                     std::strerror(errno));
        }
        // getrandom may return fewer bytes than asked, so the loop resumes after those it gave.
        data += got;
        count -= size_t(got);
    }
}

}  // namespace brx
