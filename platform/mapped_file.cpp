/*
 * Maps a whole regular file read-only and hands out its bytes as a string_view tied to a shared
 * owner. TMapping holds the address and length and unmaps them in its destructor, so the view
 * stays valid as long as any copy of Owner lives.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brx {
namespace {

class TMapping {
  public:
    TMapping(void* block, size_t size) : block_(block), size_(size) {}
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;
    ~TMapping() { munmap(block_, size_); }
    std::string_view Content() const { return {static_cast<const char*>(block_), size_}; }

  private:
    void* block_;
    size_t size_;
};

}  // namespace

std::optional<TMappedFile> MapFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    void* block = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        block = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);  // the mapping keeps the file
    if (block == MAP_FAILED) return std::nullopt;
    auto mapping = std::make_shared<const TMapping>(block, size_t(st.st_size));
    // The shared_ptr<const TMapping> converts to shared_ptr<const void> and keeps its deleter, so
    // the last copy of Owner still runs ~TMapping.
    return TMappedFile{mapping->Content(), mapping};
}

}  // namespace brx
