#pragma once

// A file's content mapped read-only into memory: the system's cached pages are shown as they
// are, so a large file costs neither a copy nor fresh pages to fill.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brx {

struct TMappedFile {
    std::string_view Content;  // valid while Owner lives
    std::shared_ptr<const void> Owner;
};

// The whole file mapped, its pages read in at once; none when it is empty, no regular file or
// cannot be mapped. Shortening the file while it is mapped makes its lost part unreadable.
std::optional<TMappedFile> MapFile(const std::string& path);

}  // namespace brx
