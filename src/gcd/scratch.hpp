// Scratch memory from the library's allocator (with its out-of-memory stop), released on every
// way out of the scope that holds it, also when a host's error handler throws through it.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "field/alloc.hpp"

namespace zp {

template <class T>
class Scratch {
public:
    // n = 0 holds nothing (no allocation); a negative n is the allocator's "out of memory".
    explicit Scratch(std::int64_t n) : p_(n == 0 ? nullptr : static_cast<T*>(alloc_bytes(n, sizeof(T)))) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { std::free(p_); }
    T* get() const { return p_; }

private:
    T* p_;
};

using ScratchWords = Scratch<std::int64_t>;
using ScratchInts = Scratch<int>;

}  // namespace zp
