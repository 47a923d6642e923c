#include "platform/page_memory.h"

#include <sys/mman.h>

namespace brx {

void* AllocateLargeBlock(size_t size) {
    if (size < kLargeBlockSize) return ::operator new(size);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only a hint: without huge pages the block works the same, just slower to fill.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, size_t size) noexcept {
    if (block == nullptr) return;
    if (size < kLargeBlockSize)
        ::operator delete(block);
    else
        munmap(block, size);
}

}  // namespace brx
