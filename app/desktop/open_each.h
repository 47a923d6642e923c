#pragma once

#include <span>
#include <string>
#include <vector>

namespace brx {

// The desktop starts the program with every selected archive (Exec=brindlex %F). A window holds
// one archive: the first is opened by this run, and each further one by a run of its own.

// The archives after the first of a start with plain arguments only; none when an argument
// starts with "-" (a switch: a batch start, or wrong usage that the start reports).
std::vector<std::string> FurtherArchives(std::span<const std::string> args);

// Starts program (this program when empty) once for each further archive, detached, and
// returns the messages of the starts that failed.
std::vector<std::string> OpenFurtherArchives(std::span<const std::string> args,
                                             const std::string& program = {});

}  // namespace brx
