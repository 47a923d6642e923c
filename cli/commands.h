#pragma once

#include <span>

// Each command takes the arguments after its name and returns the exit status:
// 0 success, 1 failure, 2 wrong usage.
namespace brx::cli {

// brx list ARCHIVE [--sort ORDER] [--json]
int RunList(std::span<char*> args);
// brx test ARCHIVE [PATTERN...]: expands the selected entries and checks their CRCs.
int RunTest(std::span<char*> args);
// brx extract ARCHIVE [PATTERN...] [options]: extracts the selected entries.
int RunExtract(std::span<char*> args);

// brx add ARCHIVE PATH... [options]
int RunAdd(std::span<char*> args);
// brx delete ARCHIVE PATTERN...
int RunDelete(std::span<char*> args);
// brx comment ARCHIVE [--set TEXT | --from FILE] [--entry NAME]
int RunComment(std::span<char*> args);
// brx repair ARCHIVE [-o OUT]
int RunRepair(std::span<char*> args);

}  // namespace brx::cli
