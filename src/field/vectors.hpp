// Word-vector utilities. n <= 0 is an empty vector: nothing is read or written.
#pragma once

#include <cstdint>
#include <cstring>

namespace zp {

// Element by element in increasing order, so an overlapping dst below src shifts the block down.
inline void vec_copy(const std::int64_t* src, int n, std::int64_t* dst) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

inline void vec_fill(std::int64_t x, std::int64_t* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = x;
}

inline void vec_zero(std::int64_t* v, int n) {
    if (n > 0) std::memset(v, 0, static_cast<std::size_t>(n) * sizeof *v);
}

namespace detail {
// Whether the words X[0..nx-1] and Y[0..ny-1] share memory.
inline bool overlap(const std::int64_t* X, std::int64_t nx, const std::int64_t* Y, std::int64_t ny) {
    const auto x = reinterpret_cast<std::uintptr_t>(X), y = reinterpret_cast<std::uintptr_t>(Y);
    return x < y + static_cast<std::uintptr_t>(ny) * sizeof(std::int64_t) && y < x + static_cast<std::uintptr_t>(nx) * sizeof(std::int64_t);
}
}  // namespace detail

}  // namespace zp
