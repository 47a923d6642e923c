#pragma once

#include <cstdint>
#include <string>

namespace brx {

// Random numbers and the passwords built on them. Every number comes from the kernel's secure
// source (getrandom); a bound that does not divide 2^32 is met by rejection sampling, so no
// value is more likely than another. Safe to call from any thread.

// The next uniformly distributed 32-bit number. Throws EBrxError when the source fails.
uint32_t RandomNumber();

// A uniform number in [0, N); 0 when N is 0.
uint32_t RandomBelow(uint32_t N);

// N characters from 0-9 and A-F.
std::string HexPassword(size_t N);

// N letters; each is a vowel from "aEIOuY" or a consonant from "BcDFgHJklMNpQRsTVwXz",
// the two groups equally likely.
std::string LetterPassword(size_t N);

// The password an archive of a batch job gets: 7 hexadecimal digits, then 8 letters.
std::string NewArchivePassword();

inline constexpr char kPasswordVowels[] = "aEIOuY";
inline constexpr char kPasswordConsonants[] = "BcDFgHJklMNpQRsTVwXz";

}  // namespace brx
