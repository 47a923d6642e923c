#pragma once

// Reading a file for the text viewer: text as it is, binary content with its non-text bytes
// shown as dots.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brx {

// How much of the start of a file decides whether it is binary.
constexpr size_t kBinaryProbeSize = 8192;

// Binary: a byte below 6 among the first kBinaryProbeSize bytes.
bool LooksBinary(std::string_view content);
// Every byte of 128 or more and every control character but tab, LF and CR becomes ".".
void MakePrintable(char* content, size_t size);
std::string PrintableBinary(std::string_view content);

struct TViewedFile {
    bool Binary = false;
    std::string_view Text;  // what the viewer shows, held by Owner
    std::shared_ptr<const void> Owner;
};

// The file's content for viewing; none when it cannot be read.
std::optional<TViewedFile> ReadViewedFile(const std::string& path);

}  // namespace brx
