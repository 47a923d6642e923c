/*
 * Recognizes link entries by their Unix host and the file-type bits of their external attributes,
 * and judges a link text by walking its slash-separated parts against the depth of the folder
 * chain the link sits in.
 */
#include "engine/decompress/link_entry.h"

#include "platform/attributes.h"

namespace brx {

bool IsLinkEntry(const TZipHeaderInfo& entry) {
    // A Unix host keeps the file's mode in the upper 16 bits of the external attributes.
    return HostSystemOf(entry.VersionMadeBy) == kHostUnix &&
           IsLinkMode(entry.ExternalAttributes >> 16);
}

std::string LinkTargetProblem(const std::vector<std::string>& folders, std::string_view linkText) {
    if (linkText.empty()) return "the link target is empty";
    if (linkText.find('\0') != std::string_view::npos) return "the link target holds a NUL";
    if (linkText.front() == '/') return "link target outside the target folder (absolute)";
    size_t depth = folders.size();
    bool climbing = true;
    size_t start = 0;
    // The "<=" lets the part after the last slash be read too. With folders {"a", "b"}: "../../x"
    // climbs to depth 0 and passes, "../../../x" fails at the third "..", and "x/../y" fails.
    while (start <= linkText.size()) {
        size_t slash = linkText.find('/', start);
        if (slash == std::string_view::npos) slash = linkText.size();
        std::string_view part = linkText.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            climbing = false;
            continue;
        }
        // After a name, ".." would climb out of whatever that name turns out to be.
        if (!climbing) return "link target outside the target folder (\"..\" after a name)";
        if (depth == 0) return "link target outside the target folder";
        --depth;
    }
    return {};
}

}  // namespace brx
