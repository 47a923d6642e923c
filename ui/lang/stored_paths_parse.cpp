/*
 * Turns the stored property-path text into a map from window name to its ordered paths, and back.
 * StoredPropertyPaths parses the built-in text once, on first use, into a static map and hands out
 * references into it.
 */
#include "ui/lang/stored_paths.h"

namespace brx {

TPropertyPathLists ParsePropertyPathLists(std::string_view text) {
    TPropertyPathLists lists;
    std::vector<std::string>* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline is left, the rest is consumed whole, so the last line needs no trailing
        // break.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A trailing CR is stripped, so CRLF text parses the same as LF text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // "[]" is not a header and is kept as a path. Lines before the first header and empty
        // lines are dropped. A repeated header appends to the same list.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            current = &lists[std::string(line.substr(1, line.size() - 2))];
        else if (current && !line.empty())
            current->emplace_back(line);
    }
    return lists;
}

std::string FormatPropertyPathLists(const TPropertyPathLists& lists) {
    std::string text;
    for (const auto& [window, paths] : lists) {
        // A blank line goes between sections, and the map's order sorts the sections by window
        // name.
        if (!text.empty()) text += '\n';
        text += '[' + window + "]\n";
        for (const auto& path : paths) text += path + '\n';
    }
    return text;
}

const std::vector<std::string>& StoredPropertyPaths(std::string_view window) {
    static const TPropertyPathLists lists = ParsePropertyPathLists(StoredPropertyPathsText());
    static const std::vector<std::string> none;
    const auto it = lists.find(window);
    return it == lists.end() ? none : it->second;
}

}  // namespace brx
