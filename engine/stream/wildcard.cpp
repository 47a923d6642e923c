/*
 * Matches names against wildcard patterns by decoding both to case-folded code points, then
 * running a recursive matcher. Matcher walks pattern and name together. Runs of "*" and "?" go to
 * MatchRun, and "*<set>" goes to MatchSetRun. A set is re-parsed by ParseSet each time it is
 * reached. Failed (pattern, name) position pairs are recorded in a bit table, created on the first
 * failure, so each star tries each pair at most once.
 */
#include "engine/stream/wildcard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brx {

namespace {

// Characters as code points, A-Z folded to a-z. Bytes that are not UTF-8 stand for themselves
// in a private range, so every name still matches itself.
std::u32string Fold(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        // The lead byte decides the sequence length; 0x80-0xC1 and 0xF5-0xFF give 0, meaning
        // invalid.
        size_t len = b < 0x80                 ? 1
                     : b >= 0xC2 && b <= 0xDF ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
        // Keeps the payload bits of the lead byte. For example, C3 A9 gives (0x03 << 6) | 0x29 =
        // 0xE9.
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        // A sequence cut short by the end of the string is invalid.
        bool ok = len > 0 && s.size() - i >= len;
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (uint8_t(s[i + k]) & 0xC0) == 0x80;
            c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
        }
        if (!ok) {
            len = 1;
            // An invalid or truncated sequence consumes one byte and becomes 0xF0000 + b, a value
            // no valid sequence decodes to here.
            c = 0xF0000 + b;
        }
        // Only ASCII letters are folded; other characters must match exactly.
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        out += c;
        i += len;
    }
    return out;
}

struct Set {
    bool valid = false;
    bool negated = false;
    size_t end = 0;  // pattern index after ">"
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool Contains(char32_t c) const {
        bool in = false;
        // A range with lo > hi, as in "<z-a>", contains nothing.
        for (auto [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        return in != negated;
    }
};

// Parses the set whose "<" is at p[i].
Set ParseSet(const std::u32string& p, size_t i) {
    Set set;
    ++i;
    // Both "!" and "^" negate.
    if (i < p.size() && (p[i] == U'!' || p[i] == U'^')) {
        set.negated = true;
        ++i;
    }
    while (i < p.size() && p[i] != U'>') {
        char32_t lo = p[i++];
        char32_t hi = lo;
        if (i < p.size() && p[i] == U'-') {
            // A range missing its end, as in "a-" at the end or "a->", leaves the set invalid.
            if (i + 1 >= p.size() || p[i + 1] == U'>') return set;  // range without an end
            hi = p[i + 1];
            i += 2;
        }
        set.ranges.emplace_back(lo, hi);
    }
    if (i >= p.size() || set.ranges.empty()) return set;  // unclosed or empty
    set.valid = true;
    // end points just past ">", where matching resumes.
    set.end = i + 1;
    return set;
}

class Matcher {
  public:
    Matcher(std::u32string pattern, std::u32string name)
        : p_(std::move(pattern)), n_(std::move(name)) {}

    bool Match(size_t pi, size_t ni) {
        while (pi < p_.size()) {
            char32_t c = p_[pi];
            if (c == U'*' || c == U'?') return MatchRun(pi, ni);
            if (ni >= n_.size()) return false;
            if (c == U'<') {
                Set set = ParseSet(p_, pi);
                // A set consumes exactly one name character; an invalid set fails the whole match.
                if (!set.valid || !set.Contains(n_[ni])) return false;
                pi = set.end;
            } else {
                if (c != n_[ni]) return false;
                ++pi;
            }
            ++ni;
        }
        // The pattern is used up, so the match holds only if the name is too.
        return ni == n_.size();
    }

  private:
    // A run of "*" and "?" at p[pi].
    bool MatchRun(size_t pi, size_t ni) {
        size_t questions = 0;
        bool star = false;
        while (pi < p_.size() && (p_[pi] == U'*' || p_[pi] == U'?')) {
            star = star || p_[pi] == U'*';
            questions += p_[pi] == U'?';
            ++pi;
        }
        if (n_.size() - ni < questions) return false;
        ni += questions;
        if (!star) return Match(pi, ni);
        // The set-run path is taken only when the last character of the run is "*" right before
        // "<". So "?*<a-z>" uses it, but "*?<a-z>" does not.
        if (pi < p_.size() && p_[pi - 1] == U'*' && p_[pi] == U'<') return MatchSetRun(pi, ni);
        // A trailing star swallows whatever remains.
        if (pi == p_.size()) return true;
        // Tries each split point, from an empty star upwards, skipping pairs already known to
        // fail.
        for (size_t k = ni; k <= n_.size(); ++k) {
            if (Failed(pi, k)) continue;
            if (Match(pi, k)) return true;
            MarkFailed(pi, k);
        }
        return false;
    }

    // "*<set>": a run of set members; at the end of the pattern it must not be empty.
    bool MatchSetRun(size_t pi, size_t ni) {
        Set set = ParseSet(p_, pi);
        if (!set.valid) return false;
        size_t rest = set.end;
        if (rest == p_.size()) {
            // At the end of the pattern, the rest of the name must be non-empty and made only of
            // set members.
            if (ni == n_.size()) return false;
            for (size_t k = ni; k < n_.size(); ++k)
                if (!set.Contains(n_[k])) return false;
            return true;
        }
        // Tries the rest of the pattern at each k, extending the run only over set members. For
        // "*<0-9>x" against "12x", k goes 0, 1, 2, and the rest matches at 2.
        for (size_t k = ni;; ++k) {
            if (!Failed(rest, k)) {
                if (Match(rest, k)) return true;
                MarkFailed(rest, k);
            }
            if (k >= n_.size() || !set.Contains(n_[k])) return false;
        }
    }

    // Memo of (pattern, name) positions known not to match, so stars stay polynomial.
    bool Failed(size_t pi, size_t ni) const {
        // A row-major index; the table has room for pi up to p_.size() and ni up to n_.size().
        return !failed_.empty() && failed_[pi * (n_.size() + 1) + ni];
    }
    void MarkFailed(size_t pi, size_t ni) {
        // Allocated on the first failure, so matches that never backtrack never build the table.
        if (failed_.empty()) failed_.assign((p_.size() + 1) * (n_.size() + 1), false);
        failed_[pi * (n_.size() + 1) + ni] = true;
    }

    std::u32string p_, n_;
    std::vector<bool> failed_;
};

}  // namespace

bool MatchWildcard(std::string_view Pattern, std::string_view Name) {
    // A lone "*" skips decoding entirely.
    if (Pattern == "*") return true;
    return Matcher(Fold(Pattern), Fold(Name)).Match(0, 0);
}

bool HasWildcards(std::string_view S) {
    // Counts "|" and ">" too, although the matcher itself never treats "|" specially.
    return S.find_first_of("*<>?|") != std::string_view::npos;
}

}  // namespace brx
