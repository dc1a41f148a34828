// Slow, obvious exact references: unsigned __int128 products and the % operator.
#pragma once

#include <cstdint>

namespace zpt {

inline std::int64_t ref_mulmod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return static_cast<std::int64_t>(static_cast<unsigned __int128>(a) * b % p);
}
// For a and b in [0, p) the sum can pass 2^63 when p is near it, so it is formed in 128 bits
// before the reduction.
inline std::int64_t ref_addmod(std::int64_t a, std::int64_t b, std::int64_t p) {
    return static_cast<std::int64_t>((static_cast<unsigned __int128>(a) + static_cast<std::uint64_t>(b)) % static_cast<std::uint64_t>(p));
}
inline std::int64_t ref_submod(std::int64_t a, std::int64_t b, std::int64_t p) {
    // Adding p - b keeps the operands non-negative: 2 - 5 mod 7 becomes 2 + 2 = 4.
    return ref_addmod(a, b == 0 ? 0 : p - b, p);
}
inline std::int64_t ref_powmod(std::int64_t a, std::int64_t n, std::int64_t p) {
    // left to right, n >= 0, a in [0, p)
    std::uint64_t r = 1 % static_cast<std::uint64_t>(p);
    // Bits 62 to 0 cover every non-negative n. Leading zero bits only square 1, and n = 0 returns
    // 1 % p.
    for (int bit = 62; bit >= 0; --bit) {
        r = static_cast<std::uint64_t>(ref_mulmod(r, r, static_cast<std::uint64_t>(p)));
        if ((n >> bit) & 1) r = static_cast<std::uint64_t>(ref_mulmod(r, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(p)));
    }
    return static_cast<std::int64_t>(r);
}

}  // namespace zpt
