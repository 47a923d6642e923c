#pragma once

#include <span>

// Each command takes the arguments after its name and returns the exit status:
// 0 success, 1 failure, 2 wrong usage.
namespace brx::cli {

// brx list ARCHIVE [--sort ORDER] [--json]
int RunList(std::span<char*> args);

}  // namespace brx::cli
