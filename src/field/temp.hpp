// Temporary memory of the fast algorithms (transforms, Karatsuba, Newton division): one policy.
//
//  - A request that fits the Temp's own buffer (kBytes, part of the object, so on the caller's
//    stack) is served from it; larger ones come from the heap.
//  - A heap request that fails returns nullptr, never stops: the caller then computes the same
//    result by its bounded path (Karatsuba or the classical loops within the stack bound). A
//    routine whose contract allocates nothing thus never prints "out of memory" and never
//    changes its result for want of memory.
//  - Blocks of 2 MiB and more are laid on huge pages where the system allows (temp::heap_block).
//  - Everything is released when the Temp goes out of scope (also when an exception unwinds
//    through it): nothing is held after the call returns.
//
// Tests that compile the library into their program set temp_heap_fails to make every heap
// request fail; results must stay bit-identical. Nothing else sets it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zp {

namespace temp {
inline std::atomic<bool> heap_fails{false};

// Bytes for n elements of size elem, or 0 where the count is negative or the size overflows.
inline std::size_t bytes_for(std::int64_t n, std::size_t elem) {
    if (n < 0 || static_cast<std::uint64_t>(n) > (std::uint64_t{1} << 56) / elem) return 0;
    return static_cast<std::size_t>(n) * elem;
}
// need bytes (a multiple of 64) from the heap, or nullptr. Blocks come from the allocator as
// they are: after the first free of a block that size it serves the next from its heap, already
// faulted in and warm. Blocks of 2 MiB and more are advised onto 2 MiB pages where the system
// offers them on request (their aligned interior; the advice changes nothing for pages already
// there): when the allocator maps one afresh (always from 32 MiB, below that whenever the host's
// other blocks have moved its threshold or the heap's top was given back), a block faults in at
// about 30 GB/s on 2 MiB pages against 2.5 GB/s by 4 KiB ones, which at 2^17-2^20 coefficients
// cost as much as the product itself (at 2^20, 70 of 150 ms), and whether they happen depends
// on what the host did between the calls. From 32 MiB the blocks are also aligned to 2 MiB, so
// that all of them lies on whole huge pages. (Aligning the shorter ones too made the allocator
// map them afresh at every call: a request of the alignment's size is never below its
// threshold.)
inline constexpr std::size_t kHugeBlock = std::size_t{1} << 21;
inline constexpr std::size_t kHugeFrom = kHugeBlock;
inline constexpr std::size_t kHugeAligned = std::size_t{32} << 20;  // glibc's largest mmap threshold
inline void* heap_block(std::size_t need) {
    if (need == 0) return std::aligned_alloc(64, 64);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (need >= kHugeFrom) {
        const bool aligned = need >= kHugeAligned;
        const std::size_t whole = aligned ? (need + kHugeBlock - 1) & ~(kHugeBlock - 1) : need;
        void* q = std::aligned_alloc(aligned ? kHugeBlock : 64, whole);
        if (q != nullptr) {
            const std::uintptr_t lo = (reinterpret_cast<std::uintptr_t>(q) + kHugeBlock - 1) & ~std::uintptr_t{kHugeBlock - 1};
            const std::uintptr_t hi = (reinterpret_cast<std::uintptr_t>(q) + whole) & ~std::uintptr_t{kHugeBlock - 1};
            if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);  // advice only: its failure changes nothing
        }
        return q;
    }
#endif
    return std::aligned_alloc(64, need);
}
}  // namespace temp

template <std::size_t kBytes = 0>
class Temp {
public:
    static constexpr std::size_t kAlign = 64;
    static constexpr int kMaxBlocks = 8;

    Temp() = default;
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    ~Temp() {
        for (int i = 0; i < blocks_; ++i) std::free(heap_[i]);
    }

    // n elements of T, 64-byte aligned, uninitialised; nullptr when the heap could not supply them.
    template <class T>
    T* take(std::int64_t n) {
        const std::size_t b = temp::bytes_for(n, sizeof(T));
        if (n > 0 && b == 0) return nullptr;
        const std::size_t need = (b + kAlign - 1) & ~(kAlign - 1);
        if constexpr (kBytes > 0) {
            if (need <= kBytes - used_) {
                T* r = reinterpret_cast<T*>(stack_ + used_);
                used_ += need;
                return r;
            }
        }
        if (blocks_ == kMaxBlocks || temp::heap_fails.load(std::memory_order_relaxed)) return nullptr;
        void* q = temp::heap_block(need);
        if (q == nullptr) return nullptr;
        heap_[blocks_++] = q;
        return static_cast<T*>(q);
    }

private:
    alignas(kAlign) unsigned char stack_[kBytes > 0 ? kBytes : 1];
    std::size_t used_ = 0;
    void* heap_[kMaxBlocks] = {};
    int blocks_ = 0;
};

}  // namespace zp
