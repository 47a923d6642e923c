#include "engine/passwords/random_password.h"

#include "platform/secure_random.h"

namespace brx {

uint32_t RandomNumber() {
    uint32_t value = 0;
    FillSecureRandom(&value, sizeof value);
    return value;
}

uint32_t RandomBelow(uint32_t N) {
    if (N == 0) return 0;
    // The largest multiple of N that fits in 2^32, minus one: values above it would favour
    // the low remainders, so they are drawn again.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % N + 1) % N;
    uint32_t value;
    do {
        value = RandomNumber();
    } while (value > limit);
    return value % N;
}

std::string HexPassword(size_t N) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(N);
    while (text.size() < N) text += digits[RandomBelow(16)];
    return text;
}

std::string LetterPassword(size_t N) {
    constexpr uint32_t vowelCount = sizeof kPasswordVowels - 1;
    constexpr uint32_t consonantCount = sizeof kPasswordConsonants - 1;
    std::string text;
    text.reserve(N);
    for (size_t i = 0; i < N; ++i) {
        if (RandomBelow(2) == 0)
            text += kPasswordVowels[RandomBelow(vowelCount)];
        else
            text += kPasswordConsonants[RandomBelow(consonantCount)];
    }
    return text;
}

std::string NewArchivePassword() {
    std::string letters = LetterPassword(8);
    return HexPassword(7) + letters;
}

}  // namespace brx
