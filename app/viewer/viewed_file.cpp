#include "app/viewer/viewed_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/page_memory.h"

namespace brx {

bool LooksBinary(std::string_view content) {
    std::string_view probe = content.substr(0, kBinaryProbeSize);
    return std::any_of(probe.begin(), probe.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 6; });
}

void MakePrintable(char* content, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        auto byte = static_cast<unsigned char>(content[i]);
        bool keep = byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 32 && byte < 127);
        if (!keep) content[i] = '.';
    }
}

std::string PrintableBinary(std::string_view content) {
    std::string out(content);
    MakePrintable(out.data(), out.size());
    return out;
}

namespace {

// Reads size bytes from offset into out; the count read (less when the file shrank).
size_t ReadPart(const std::string& path, size_t offset, char* out, size_t size) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.seekg(std::streamoff(offset))) return 0;
    in.read(out, std::streamsize(size));
    return in.bad() ? 0 : size_t(in.gcount());
}

// A large file is read in two halves at once: most of the time goes into the system filling
// fresh pages, which the second core can share.
std::optional<size_t> ReadWhole(const std::string& path, char* out, size_t size) {
    constexpr size_t kSplitFrom = size_t(16) << 20;
    if (size < kSplitFrom) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        in.read(out, std::streamsize(size));
        if (in.bad()) return std::nullopt;
        return size_t(in.gcount());
    }
    size_t half = size / 2;
    std::future<size_t> second =
        std::async(std::launch::async, ReadPart, path, half, out + half, size - half);
    size_t first = ReadPart(path, 0, out, half);
    size_t rest = second.get();
    // A file that shrank meanwhile is shown as far as it was read without a gap.
    return first < half ? first : half + rest;
}

}  // namespace

// A copy, never a mapping of the file: another program shortening the file while it is shown
// must not bring the viewer down. Binary content is made printable in place.
std::optional<TViewedFile> ReadViewedFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    size_t size = size_t(std::filesystem::file_size(path, ec));
    if (ec) return std::nullopt;
    // Not zero-filled first: a large file is read straight into its only copy.
    size_t capacity = size + 1;
    std::shared_ptr<char> data(static_cast<char*>(AllocateLargeBlock(capacity)),
                               [capacity](char* block) { FreeLargeBlock(block, capacity); });
    std::optional<size_t> read;
    try {
        read = ReadWhole(path, data.get(), size);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!read) return std::nullopt;
    size = *read;
    TViewedFile file;
    file.Binary = LooksBinary({data.get(), size});
    if (file.Binary) MakePrintable(data.get(), size);
    file.Text = {data.get(), size};
    file.Owner = std::move(data);
    return file;
}

}  // namespace brx
