#pragma once

// What the compression settings give each archive: its Deflate level, comment and file-type
// patterns.

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/job_settings.h"
#include "engine/compress/qv_compress.h"

namespace brx {

// Maximum 9, Normal 6, Fast 4, SuperFast 1, Store 0; a code outside the list 9.
int CompressionLevel(TCompressRate rate);
// The writer's action for the dialogs' Action list.
TZipAction ZipActionOf(TZipActionCode code);

// The content of the comment file (CommentFileFullName) when it exists and is not empty, else a
// single space: every archive of a job carries a comment.
std::string ArchiveComment(const TCompressSettings& settings);

// "*", "*." and "*.*" (letter case ignored): every name, with or without a dot.
bool IsAllFilesPattern(std::string_view pattern);

// Patterns separated by ";" or ",", untrimmed (" *.doc" matches only names starting with a
// space); two separators in a row give an empty piece, a trailing one none. With dropAllFiles a
// list holding an all-files pattern is no filter at all and gives none.
std::vector<std::string> TextSplit2List(std::string_view text, bool dropAllFiles);

// True when a pattern matches: one with "/" the whole name, any other the name part. An
// all-files pattern matches every name.
bool IsInProcessThisFileTypeList(const std::vector<std::string>& patterns, std::string_view name);

}  // namespace brx
