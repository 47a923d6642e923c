#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

// Desktop entry files (the freedesktop.org desktop entry format) as far as the association
// needs them: writing Brindlex's own entry and reading back the program its Exec key runs.

// One argument of an Exec key: quoted in double quotes when it holds a reserved character,
// with `"`, "`", "$" and "\" escaped inside the quotes, and every "%" doubled so it is never
// read as a field code. The result is the key's value before the string escapes below.
std::string QuoteExecArgument(std::string_view argument);

// The string-value escapes of the file format: "\" as "\\", line feed, tab and carriage return
// as "\n", "\t", "\r".
std::string EscapeDesktopValue(std::string_view value);
std::string UnescapeDesktopValue(std::string_view value);

// Splits an Exec value (already unescaped) into its arguments, removing the quoting and turning
// "%%" into "%"; field codes such as "%f" stay as they are. Nothing when the quoting is broken.
std::optional<std::vector<std::string>> SplitExecValue(std::string_view value);

// The value of key in group of a desktop entry's text (the first line "key=value" inside
// "[group]"), unescaped; nothing when absent.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view group,
                                             std::string_view key);

// The program an entry runs: the first argument of its Exec key.
std::optional<std::string> ExecProgram(std::string_view entryText);

// What the association writes: an application entry named and described in the three
// languages, Exec = the quoted program path followed by fieldCode, the given MIME types.
// Throws EBrxError for a program path that an Exec key cannot hold (a control character).
std::string AssociationEntryText(std::string_view programPath, std::string_view fieldCode,
                                 const std::vector<std::string>& mimeTypes);

}  // namespace brx
