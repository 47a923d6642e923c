/*
 * Derives the language-file key for a window property path by hashing the path followed by a fixed
 * salt with MD5, through OpenSSL's EVP interface, and spelling the digest in lowercase hex.
 */
#include "app/lang/translation_key.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace brx {
namespace {

// Fixed for all windows and languages: changing it orphans every translated window text.
constexpr std::string_view kSalt = "brindlex/lang:3f9c-2a7e-keys";
// Any edit that changes the salt's length fails to build here.
static_assert(kSalt.size() == 28);

}  // namespace

std::string MakeTranslationKey(std::string_view path) {
    if (path.empty()) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failure at any step, including a missing MD5 digest, throws instead of returning a key
    // that would match nothing.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), path.data(), path.size()) != 1 ||
        EVP_DigestUpdate(context.get(), kSalt.data(), kSalt.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw std::runtime_error("MD5 is not available");

    static constexpr char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, so byte 0x3a becomes "3a"; the 16 MD5 bytes give 32 digits.
        key += hex[digest[i] >> 4];
        key += hex[digest[i] & 0x0F];
    }
    return key;
}

}  // namespace brx
