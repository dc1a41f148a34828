// Temporary memory of the fast algorithms (transforms, Karatsuba, Newton division): one policy.
//
//  - A request that fits the Temp's own buffer (kBytes, part of the object, so on the caller's
//    stack) is served from it; larger ones come from the heap.
//  - A heap request that fails returns nullptr, never stops: the caller then computes the same
//    result by its bounded path (Karatsuba or the classical loops within the stack bound). A
//    routine whose contract allocates nothing thus never prints "out of memory" and never
//    changes its result for want of memory.
//  - Blocks of 32 MiB and more are laid on huge pages where the system allows (temp::heap_block).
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
// need bytes (a multiple of 64) from the heap, or nullptr. Blocks below kHugeFrom come from the
// allocator as they are: after the first free of a block that size it serves the next from its
// heap, already faulted in and warm (at 65536 coefficients an aligned block on huge pages was
// mapped, zeroed by the kernel and unmapped at every call, a fifth of the product's time).
// Larger blocks, which the allocator always maps afresh, are aligned to and advised onto 2 MiB
// pages where the system offers them on request: faulting them in by 4 KiB pages cost up to half
// the product's time (at 2^20 coefficients, 70 of 150 ms).
inline constexpr std::size_t kHugeBlock = std::size_t{1} << 21;
inline constexpr std::size_t kHugeFrom = std::size_t{32} << 20;  // glibc's largest mmap threshold
inline void* heap_block(std::size_t need) {
    if (need == 0) return std::aligned_alloc(64, 64);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (need >= kHugeFrom) {
        const std::size_t whole = (need + kHugeBlock - 1) & ~(kHugeBlock - 1);
        void* q = std::aligned_alloc(kHugeBlock, whole);
        if (q != nullptr) madvise(q, whole, MADV_HUGEPAGE);  // advice only: its failure changes nothing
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
