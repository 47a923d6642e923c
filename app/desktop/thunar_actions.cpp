/*
 * Edits Thunar's uca.xml by scanning text rather than parsing XML, so untouched parts keep their
 * exact bytes. ActionBlocks finds the action elements outside comments, and IsOurs picks those
 * holding our unique-id prefix. RemoveOurActions cuts those out, taking whole lines where it can.
 * MergeOurActions inserts the new blocks before the last closing tag. The file-level functions
 * read uca.xml, merge or remove, and write the result through ReplaceWholeFile in one replacement.
 */
#include "app/desktop/thunar_actions.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "app/desktop/whole_file.h"
#include "app/lang/lang_folder.h"
#include "platform/xdg_folders.h"

namespace brx {
namespace {

constexpr std::string_view kOurIdPrefix = "<unique-id>brindlex-";
constexpr std::string_view kClosing = "</actions>";
constexpr std::string_view kNewFileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";

struct TBlock {
    size_t Begin, End;  // [Begin, End) of "<action>...</action>"
};

// The <action> elements outside comments, in order.
std::vector<TBlock> ActionBlocks(std::string_view text) {
    std::vector<TBlock> blocks;
    // Comments are skipped whole, and an action runs to the first closing tag after it. The root
    // "<actions>" matches neither action pattern and is passed over. An unclosed comment or action
    // stops the scan, keeping the blocks found so far.
    for (size_t at = 0; (at = text.find('<', at)) != std::string_view::npos;) {
        if (text.substr(at).starts_with("<!--")) {
            const size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) break;
            at = end + 3;
        } else if (text.substr(at).starts_with("<action>") ||
                   text.substr(at).starts_with("<action ")) {
            const size_t end = text.find("</action>", at);
            if (end == std::string_view::npos) break;
            // 9 is the length of "</action>", so End points just past it.
            blocks.push_back({at, end + 9});
            at = end + 9;
        } else {
            ++at;
        }
    }
    return blocks;
}

bool IsOurs(std::string_view text, const TBlock& b) {
    // The prefix may appear anywhere inside the block.
    return text.substr(b.Begin, b.End - b.Begin).find(kOurIdPrefix) != std::string_view::npos;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The block widened by the blanks before it back to its line start and by one line end after
// it, when nothing else shares its line.
TBlock WholeLines(std::string_view text, TBlock b) {
    size_t begin = b.Begin;
    while (begin > 0 && IsBlank(text[begin - 1])) --begin;
    // Something other than blanks comes before the block on its line, so only the block itself is
    // cut.
    if (begin > 0 && text[begin - 1] != '\n') return b;
    size_t end = b.End;
    while (end < text.size() && IsBlank(text[end])) ++end;
    // A CR before the LF is taken along, for CRLF files.
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') return {begin, end + 1};
    // A block ending the text without a line end is still widened, but other text after it keeps
    // the original bounds. Example: two blanks, an action block and "\n" all go together.
    return end == text.size() ? TBlock{begin, end} : b;
}

bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string ReadUca(const std::string& path, bool& exists) {
    struct stat st {};
    exists = ::stat(path.c_str(), &st) == 0;
    if (!exists) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Reading an empty file inserts nothing and sets failbit, so a failure counts only when the
    // file has bytes.
    if (!(in && text << in.rdbuf()) && st.st_size > 0)
        throw EThunarActionsError("Cannot read " + path);
    return text.str();
}

void WriteUca(const std::string& text) {
    const std::string path = ThunarActionsPath();
    try {
        // The folder is the path up to its last '/'.
        ReplaceWholeFile(path.substr(0, path.rfind('/')), path, text);
    } catch (const EBrxError& e) {
        throw EThunarActionsError(e.what());
    }
}

}  // namespace

std::string RemoveOurActions(std::string_view uca) {
    std::string out;
    // kept is the start of the text not yet copied; each cut range is jumped over.
    size_t kept = 0;
    for (const TBlock& block : ActionBlocks(uca)) {
        if (!IsOurs(uca, block)) continue;
        const TBlock cut = WholeLines(uca, block);
        out.append(uca.substr(kept, cut.Begin - kept));
        kept = cut.End;
    }
    out.append(uca.substr(kept));
    return out;
}

std::string MergeOurActions(std::string_view uca, std::string_view ours) {
    // A missing file reads as empty and also becomes a new file.
    if (IsBlankText(uca)) {
        std::string fresh(kNewFileHead);
        return fresh.append(ours).append(kClosing).append("\n");
    }
    std::string out = RemoveOurActions(uca);
    const size_t closing = out.rfind(kClosing);
    if (closing == std::string::npos)
        throw EThunarActionsError("The Thunar actions file has no closing </actions>");
    size_t at = closing;
    while (at > 0 && IsBlank(out[at - 1])) --at;
    out.insert(at, ours);
    if (at > 0 && out[at - 1] != '\n') out.insert(at, 1, '\n');  // "</actions>" shared a line
    return out;
}

bool HasOurActions(std::string_view uca) {
    for (const TBlock& block : ActionBlocks(uca))
        if (IsOurs(uca, block)) return true;
    return false;
}

std::string ThunarActionsPath() {
    return XdgConfigHome() + "/Thunar/uca.xml";
}

std::string OurThunarActions() {
    const std::string path = ProgramDataFolder() + "/Thunar/brindlex-actions.xml";
    bool exists = false;
    std::string text = ReadUca(path, exists);
    // A missing file and a file with none of our ids give the same error.
    if (!exists || !HasOurActions(text)) throw EThunarActionsError("Cannot read " + path);
    return text;
}

void AddThunarActions(const std::string& ours) {
    bool exists = false;
    const std::string uca = ReadUca(ThunarActionsPath(), exists);
    WriteUca(MergeOurActions(uca, ours));
}

void RemoveThunarActions() {
    bool exists = false;
    const std::string uca = ReadUca(ThunarActionsPath(), exists);
    // Nothing is written when the file is absent or holds none of ours, so the file is left
    // untouched.
    if (exists && HasOurActions(uca)) WriteUca(RemoveOurActions(uca));
}

}  // namespace brx
