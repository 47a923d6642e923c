#include "app/viewer/viewed_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

std::optional<TViewedFile> ReadViewedFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    size_t size = size_t(std::filesystem::file_size(path, ec));
    if (ec) return std::nullopt;
    // Not zero-filled first: a large file is read straight into its only copy.
    std::shared_ptr<char[]> data = std::make_shared_for_overwrite<char[]>(size + 1);
    try {
        in.read(data.get(), std::streamsize(size));
        size = size_t(in.gcount());  // a file that shrank meanwhile is shown as far as it was read
        if (in.bad()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    TViewedFile file;
    file.Binary = LooksBinary({data.get(), size});
    if (file.Binary) MakePrintable(data.get(), size);
    file.Text = {data.get(), size};
    file.Owner = std::move(data);
    return file;
}

}  // namespace brx
