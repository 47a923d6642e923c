#pragma once

#include <string>
#include <string_view>

namespace brx {

// $XDG_DATA_HOME/brindlex/Error.log
std::string ErrorLogFile();

// Appends "<local date and time>     <text>" as one line; the log is created when missing and
// never shortened. Control characters and bytes that are not UTF-8 are written as \xNN, so a
// name cannot start a new line or drive the terminal of whoever reads the log. Returns false when
// the line could not be written; it never throws, so a full disk never ends a job.
bool AppendToErrorLog(std::string_view text);

// The text as the log writes it.
std::string EscapeForLog(std::string_view text);

}  // namespace brx
