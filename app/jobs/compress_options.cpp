/*
 * Derives per-archive values from the compression settings: a Deflate level from the rate, the
 * writer's action, the comment text, and a file-type pattern list with the test that checks names
 * against it. "*", "*." and "*.*" count as all files both when the list is built and when a name
 * is tested.
 */
#include "app/jobs/compress_options.h"

#include <algorithm>

#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"
#include "engine/stream/wildcard.h"

namespace brx {

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == text.npos;
}

std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

int CompressionLevel(TCompressRate rate) {
    switch (rate) {
        case TCompressRate::Maximum:
            return 9;
        case TCompressRate::Normal:
            return 6;
        case TCompressRate::Fast:
            return 4;
        case TCompressRate::SuperFast:
            return 1;
        case TCompressRate::Store:
            return 0;
    }
    // Reached only by a value outside the enumerators, which gets the Maximum level.
    return 9;
}

TZipAction ZipActionOf(TZipActionCode code) {
    switch (code) {
        case TZipActionCode::Update:
            return zaUpdate;
        case TZipActionCode::Freshen:
            return zaFreshen;
        case TZipActionCode::Replace:
            return zaReplace;
    }
    return zaReplace;
}

std::string ArchiveComment(const TCompressSettings& settings) {
    std::string comment;
    // A blank name or a zero size skips the read; a read that yields no text also ends in the
    // single space.
    if (!IsBlank(settings.CommentFileFullName) && FileSizeOf(settings.CommentFileFullName) > 0)
        comment = ReadWholeFile(settings.CommentFileFullName);
    return comment.empty() ? " " : comment;
}

bool IsAllFilesPattern(std::string_view pattern) {
    return pattern == "*" || pattern == "*." || pattern == "*.*";
}

std::vector<std::string> TextSplit2List(std::string_view text, bool dropAllFiles) {
    // Only spaces and tabs at the two ends of the whole text are cut; the pieces keep their own
    // blanks.
    std::string list(Trimmed(text));
    std::replace(list.begin(), list.end(), ',', ';');
    std::vector<std::string> patterns = SplitByChar(list, ';');
    // Any all-files piece makes the filter take every file: no filter.
    if (dropAllFiles && std::any_of(patterns.begin(), patterns.end(),
                                    [](const std::string& p) { return IsAllFilesPattern(p); }))
        patterns.clear();
    return patterns;
}

bool IsInProcessThisFileTypeList(const std::vector<std::string>& patterns, std::string_view name) {
    for (const std::string& pattern : patterns) {
        if (IsAllFilesPattern(pattern)) return true;
        bool whole = pattern.find('/') != pattern.npos;
        if (MatchWildcard(pattern, whole ? std::string(name) : FileNameOf(name))) return true;
    }
    return false;
}

}  // namespace brx
