#pragma once
// Counts a program's heap allocations by replacing the global operator new, for benchmarks and the
// inspector's frame figures. Include it in exactly one source of the program; HeapAllocations() is
// the number of allocations made so far, and CountingMalloc serves libraries that take an allocation
// function of their own.

#include <atomic>
#include <cstdlib>
#include <new>

namespace engine {
namespace detail {
inline std::atomic<long> heapAllocations{0};
} // namespace detail

inline long HeapAllocations() { return detail::heapAllocations.load(std::memory_order_relaxed); }

inline void* CountingMalloc(std::size_t size) {
    detail::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

namespace detail {
inline void* Allocate(std::size_t size) {
    if (void* block = CountingMalloc(size)) return block;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    detail::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
    throw std::bad_alloc();
}
} // namespace detail

} // namespace engine

void* operator new(std::size_t size) { return engine::detail::Allocate(size); }
void* operator new[](std::size_t size) { return engine::detail::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return engine::CountingMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return engine::CountingMalloc(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return engine::detail::AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return engine::detail::AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
