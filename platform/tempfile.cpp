#include "platform/tempfile.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace brx {

namespace {

std::vector<char> Template(const std::string& folder, const std::string& prefix) {
    std::string name = folder.empty() ? std::string(".") : folder;
    if (name.back() != '/') name += '/';
    name += prefix + "XXXXXX";
    return {name.c_str(), name.c_str() + name.size() + 1};  // with the terminating NUL
}

}  // namespace

std::string ResolveTempFolder(const std::string& tempPath) {
    std::error_code ec;
    if (!tempPath.empty() && std::filesystem::is_directory(tempPath, ec)) return tempPath;
    return std::filesystem::temp_directory_path().string();
}

TempFile MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::vector<char> name = Template(folder, prefix);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) throw EFileError("cannot create a temporary file in", folder, errno);
    std::string path(name.data());
    return {File(fd, path), path};
}

std::string MakeTempFolder(const std::string& folder, const std::string& prefix) {
    std::vector<char> name = Template(folder, prefix);
    if (::mkdtemp(name.data()) == nullptr)
        throw EFileError("cannot create a temporary folder in", folder, errno);
    return name.data();
}

}  // namespace brx
