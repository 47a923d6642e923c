/*
 * Builds the desktop entry that the association writes and reads back which program an entry runs.
 * AssociationEntryText assembles the text from a fixed description, an Exec line and the MIME
 * list. The Exec line is quoted by QuoteExecArgument and then escaped by EscapeDesktopValue.
 * Launcher action groups follow, and each reuses that same escaped program. Reading reverses the
 * layers in the opposite order. DesktopEntryValue finds the key and undoes the string escapes,
 * then SplitExecValue undoes the quoting, and ExecProgram takes the first argument.
 */
#include "app/desktop/desktop_entry.h"

#include "platform/codepage.h"
#include "platform/errors.h"

namespace brx {
namespace {

// Any of these characters forces the argument into double quotes; an empty argument is quoted too.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Inside quotes only these four get a backslash, and SplitExecValue drops a backslash only before
// these same four, so writing and reading stay in step.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// Name, generic name and comment of the entry, as data/brindlex.desktop has them.
constexpr std::string_view kDescription =
    "Name=Brindlex\n"
    "GenericName=Archive Manager\n"
    "GenericName[zh_CN]=压缩文件管理器\n"
    "GenericName[zh_TW]=壓縮檔管理員\n"
    "Comment=Open, create and extract ZIP archives\n"
    "Comment[zh_CN]=打开、创建和解压 ZIP 压缩文件\n"
    "Comment[zh_TW]=開啟、建立和解壓縮 ZIP 壓縮檔\n"
    "Icon=brindlex\n"
    "Terminal=false\n"
    "Categories=Utility;Archiving;Compression;\n";

// The launcher's actions, as in the shipped entry (scripts/make-menus.py writes those): the
// user's entry hides the system's, so it must offer them too.
struct TLauncherAction {
    std::string_view Id, Switch, Names;
};

// The order here is the order of ids in the Actions= line and of the action groups after it.
constexpr TLauncherAction kLauncherActions[] = {
    {"ExtractHere", "--extract-here",
     "Name=Extract here\nName[zh_CN]=解压到此处\nName[zh_TW]=解壓縮到此處\n"},
    {"ExtractToFolders", "--extract-to-folders",
     "Name=Extract each to its own folder\nName[zh_CN]=分别解压到各自的文件夹\n"
     "Name[zh_TW]=分別解壓縮到各自的資料夾\n"},
    {"ExtractAsk", "--extract-ask",
     "Name=Extract to…\nName[zh_CN]=解压到…\nName[zh_TW]=解壓縮到…\n"},
    {"Compress", "--zip",
     "Name=Compress to ZIP archive\nName[zh_CN]=压缩成 ZIP 压缩包\nName[zh_TW]=壓縮成 ZIP "
     "壓縮檔\n"},
    {"CompressEach", "--zip-files",
     "Name=Compress each to its own archive\nName[zh_CN]=每项单独压缩成一个压缩包\n"
     "Name[zh_TW]=每個項目各自壓縮成一個壓縮檔\n"},
    {"CompressAsk", "--zip-ask", "Name=Compress…\nName[zh_CN]=压缩…\nName[zh_TW]=壓縮…\n"},
    {"CompressMail", "--zip-mail",
     "Name=Compress and "
     "e-mail\nName[zh_CN]=压缩并用电子邮件发送\nName[zh_TW]=壓縮並以電子郵件傳送\n"},
};

// Returns an "Actions=" line listing each id followed by ';', then one "[Desktop Action id]" group
// per action. Each group's Exec is program, the action's switch, then "-- %F". program must
// already be quoted and escaped, as AssociationEntryText passes it.
std::string LauncherActions(const std::string& program) {
    std::string list = "Actions=", groups;
    for (const TLauncherAction& a : kLauncherActions) {
        list.append(a.Id).append(";");
        groups.append("\n[Desktop Action ").append(a.Id).append("]\n").append(a.Names);
        groups.append("Icon=brindlex\nExec=").append(program).append(" ").append(a.Switch);
        groups.append(" -- %F\n");
    }
    return list + "\n" + groups;
}

// Bytes below 0x20 and DEL count as control characters.
bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Carriage returns are stripped only at the end, so lines of a CRLF file still match.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Example: "/opt/my app/x" holds a space and comes back wrapped in double quotes. "50%off" stays
// unquoted but becomes "50%%off". Inside quotes, a '$' becomes "\$".
std::string QuoteExecArgument(std::string_view argument) {
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != argument.npos;
    std::string out = quote ? "\"" : "";
    for (char c : argument) {
        if (c == '%')
            out += "%%";
        else if (quote && kEscapedInQuotes.find(c) != kEscapedInQuotes.npos)
            out += {'\\', c};
        else
            out += c;
    }
    if (quote) out += '"';
    return out;
}

// Only these four characters are escaped. A backslash added by QuoteExecArgument is doubled here,
// so "\$" is stored in the file as two backslashes and '$'.
std::string EscapeDesktopValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads backslash pairs from left to right and skips the pair's second character. Two backslashes
// followed by 'n' therefore decode to one backslash and a plain 'n', not a line feed.
std::string UnescapeDesktopValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        char meant;
        // A plain character switches on '\0' and is copied as it is. So is a backslash with an
        // unknown follower, or one at the very end.
        switch (value[i] == '\\' ? next : '\0') {
            case 's':
                meant = ' ';
                break;
            case 'n':
                meant = '\n';
                break;
            case 't':
                meant = '\t';
                break;
            case 'r':
                meant = '\r';
                break;
            case '\\':
                meant = '\\';
                break;
            default:
                out += value[i];
                continue;
        }
        out += meant;
        ++i;
    }
    return out;
}

// started records that an argument has begun, even an empty one. An empty pair of quotes therefore
// yields an empty argument, while a run of blanks yields none. Example: a, then "b c" in quotes,
// then d%%e gives the arguments a, b c and d%e.
std::optional<std::vector<std::string>> SplitExecValue(std::string_view value) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, started = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        // Inside quotes, a backslash before any other character is kept as an ordinary character.
        // Outside quotes, every backslash is kept.
        if (inQuotes && c == '\\' && kEscapedInQuotes.find(next) != kEscapedInQuotes.npos) {
            current += next;
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (started) arguments.push_back(std::move(current));
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
            // A doubled '%' collapses to one. A single '%' followed by a letter, such as %f, stays
            // as it is.
            if (c == '%' && next == '%') ++i;
        }
    }
    // An unclosed quote makes the whole value unreadable.
    if (inQuotes) return std::nullopt;
    if (started) arguments.push_back(std::move(current));
    return arguments;
}

// A group header must be exactly "[group]", and any other header ends the group. Inside the group,
// comment lines and lines without '=' are skipped. Keys are compared after trimming, so "Exec = x"
// matches Exec, but "Name[zh_CN]" never matches Name. The first match wins.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view group,
                                             std::string_view key) {
    bool inGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack a line feed; the rest of the text is then consumed and the loop
        // ends.
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            inGroup = line.size() == group.size() + 2 && line.substr(1, group.size()) == group &&
                      line.back() == ']';
            continue;
        }
        const size_t equals = line.find('=');
        if (!inGroup || line.starts_with('#') || equals == line.npos) continue;
        if (Trimmed(line.substr(0, equals)) == key)
            return UnescapeDesktopValue(Trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

// Returns nothing when [Desktop Entry] has no Exec, its quoting is broken or it holds no argument.
// Field codes are dropped only because they come later: "/usr/bin/x %f" gives "/usr/bin/x".
std::optional<std::string> ExecProgram(std::string_view entryText) {
    const auto exec = DesktopEntryValue(entryText, "Desktop Entry", "Exec");
    if (!exec) return std::nullopt;
    const auto arguments = SplitExecValue(*exec);
    if (!arguments || arguments->empty()) return std::nullopt;
    return arguments->front();
}

std::string AssociationEntryText(std::string_view programPath, std::string_view fieldCode,
                                 const std::vector<std::string>& mimeTypes) {
    // The path is checked before any text is built, and the rejected path goes into the message.
    if (HasControlCharacter(programPath) || !IsValidUtf8(programPath))
        throw EBrxError(
            "A desktop entry cannot run a program whose path holds a control "
            "character or is not UTF-8: " +
            std::string(programPath));
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += kDescription;
    // Quoting happens first and escaping second, the reverse of how DesktopEntryValue and then
    // SplitExecValue read it back.
    const std::string program = EscapeDesktopValue(QuoteExecArgument(programPath));
    text += "Exec=" + program;
    // An empty fieldCode leaves Exec as the bare program.
    if (!fieldCode.empty()) text.append(" ").append(fieldCode);
    text += "\nMimeType=";
    // Every type, including the last, is followed by ';'.
    for (const std::string& type : mimeTypes) text.append(type).append(";");
    text += "\n";
    return text + LauncherActions(program);
}

}  // namespace brx
