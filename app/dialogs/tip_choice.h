#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

// The tips of the day, without the window.

// The tips file of a language in tipsFolder: "<language>.txt" (an existing file whose name
// differs only in letter case counts, as the setting may hold "english"), else "English.txt".
std::string TipsFilePath(const std::string& tipsFolder, std::string_view language);

// One tip per line of a UTF-8 text file; blank lines are no tips. Empty when the file cannot
// be read.
std::vector<std::string> LoadTips(const std::string& path);

// The index shown after current (-1: none shown yet) among count tips, -1 without tips.
// Sequential tips wrap from the last to the first. Random tips take draw (any number from a
// random source) to pick among the other tips, so the tip just shown never comes again while
// there is another; a single tip stays.
int NextTipIndex(int current, int count, bool random, uint32_t draw);
// The previous index, wrapping from the first to the last; -1 without tips.
int PreviousTipIndex(int current, int count);

// The window's title while a tip shows: "<base> - <count> [ <position> ]", position 1-based.
std::string TipCaption(std::string_view base, int count, int index);

}  // namespace brx
