/*
 * Turns a set cancel token into EUserCanceled("Cancelled"); a null token never cancels.
 */
#include "engine/common/cancel.h"

#include "engine/common/errors.h"

namespace brx {

void TCancelToken::ThrowIfCancelled() const {
    if (Cancelled()) throw EUserCanceled("Cancelled");
}

void CheckCancelled(const TCancelToken* token) {
    if (token) token->ThrowIfCancelled();
}

}  // namespace brx
