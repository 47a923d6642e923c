#pragma once

// Memory for large, short-lived arrays (a viewed file and its line records): taken straight from
// the system and backed by huge pages where the system allows, so that filling a few hundred
// megabytes costs a few hundred page faults instead of a hundred thousand.

#include <cstddef>
#include <new>
#include <utility>

namespace brx {

// Below this size blocks come from the ordinary heap.
constexpr size_t kLargeBlockSize = size_t(4) << 20;

// Throws std::bad_alloc when the memory cannot be had.
void* AllocateLargeBlock(size_t size);
// size is what was asked of AllocateLargeBlock.
void FreeLargeBlock(void* block, size_t size) noexcept;

// A standard allocator over the functions above, for the vectors of large arrays.
template <class T>
struct TLargeBlockAllocator {
    using value_type = T;
    TLargeBlockAllocator() = default;
    template <class U>
    TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* block, size_t n) noexcept { FreeLargeBlock(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// The same, but a vector's resize leaves its new elements as the block holds them, for arrays
// that are filled right after, in parts on several threads (a large block comes zeroed, and the
// pages are filled by the threads that write them).
template <class T>
struct TUnfilledLargeBlockAllocator : TLargeBlockAllocator<T> {
    TUnfilledLargeBlockAllocator() = default;
    template <class U>
    TUnfilledLargeBlockAllocator(const TUnfilledLargeBlockAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace brx
