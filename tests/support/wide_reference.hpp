// Exact references for two- and four-word integers (GMP's mpn layer, 64-bit limbs, least
// significant first like the library), and random words that favour carry and borrow edges.
#pragma once

#include <gmp.h>

#include <array>
#include <cstdint>

#include "support/primes.hpp"

namespace zpt {

static_assert(GMP_LIMB_BITS == 64, "the references need 64-bit limbs");

using u128 = unsigned __int128;
using W2 = std::array<u64, 2>;
using W4 = std::array<u64, 4>;

inline u128 to128(const W2& w) { return (static_cast<u128>(w[1]) << 64) | w[0]; }
inline W2 from128(u128 x) { return {static_cast<u64>(x), static_cast<u64>(x >> 64)}; }

namespace wide_detail {
template <std::size_t N>
std::array<mp_limb_t, N> limbs(const std::array<u64, N>& w) {
    std::array<mp_limb_t, N> l{};
    for (std::size_t i = 0; i < N; ++i) l[i] = w[i];
    return l;
}
template <std::size_t N>
std::array<u64, N> words(const mp_limb_t* l) {
    std::array<u64, N> w{};
    for (std::size_t i = 0; i < N; ++i) w[i] = l[i];
    return w;
}
inline int size(const mp_limb_t* l, int n) {
    while (n > 0 && l[n - 1] == 0) --n;
    return n;
}
}  // namespace wide_detail

// (x + y), (x - y) mod 2^256 and the exact 2x2-word product.
inline W4 ref_add4(const W4& x, const W4& y) {
    auto a = wide_detail::limbs(x), b = wide_detail::limbs(y);
    mp_limb_t r[4];
    mpn_add_n(r, a.data(), b.data(), 4);
    return wide_detail::words<4>(r);
}
inline W4 ref_sub4(const W4& x, const W4& y) {
    auto a = wide_detail::limbs(x), b = wide_detail::limbs(y);
    mp_limb_t r[4];
    mpn_sub_n(r, a.data(), b.data(), 4);
    return wide_detail::words<4>(r);
}
inline W4 ref_mul4(const W2& x, const W2& y) {
    auto a = wide_detail::limbs(x), b = wide_detail::limbs(y);
    mp_limb_t r[4];
    mpn_mul_n(r, a.data(), b.data(), 2);
    return wide_detail::words<4>(r);
}

// Quotient and remainder of u by a nonzero v; the full quotient is returned (four words).
struct RefDivision {
    W4 q;
    W2 r;
};
inline RefDivision ref_divmod(const W4& u, const W2& v) {
    auto n = wide_detail::limbs(u);
    auto d = wide_detail::limbs(v);
    const int dn = wide_detail::size(d.data(), 2);
    mp_limb_t q[4] = {}, r[2] = {};
    mpn_tdiv_qr(q, r, 0, n.data(), 4, d.data(), dn);
    return {wide_detail::words<4>(q), wide_detail::words<2>(r)};
}

// floor((2^192 - 1) / d) - 2^64 for a normalised two-word d (top bit of d[1] set).
inline u64 ref_inverse2(const W2& d) {
    mp_limb_t n[3] = {~mp_limb_t{0}, ~mp_limb_t{0}, ~mp_limb_t{0}}, q[2] = {}, r[2] = {};
    auto dl = wide_detail::limbs(d);
    mpn_tdiv_qr(q, r, 0, n, 3, dl.data(), 2);
    return q[0];  // q[1] is 1 for every normalised d
}

// A word drawn to hit edges: zero, one, all ones, powers of two and their neighbours, words
// with many leading zeros, and uniform words.
inline u64 edgy_word(Rng& rng) {
    const unsigned k = static_cast<unsigned>(rng.below(64));
    switch (rng.below(8)) {
        case 0: return rng.below(3);
        case 1: return ~u64{0} - rng.below(3);
        case 2: return (u64{1} << k) - rng.below(2);
        case 3: return (u64{1} << k) + rng.below(2);
        case 4: return rng.next() >> k;
        default: return rng.next();
    }
}
inline W2 edgy2(Rng& rng) { return {edgy_word(rng), edgy_word(rng)}; }
inline W4 edgy4(Rng& rng) { return {edgy_word(rng), edgy_word(rng), edgy_word(rng), edgy_word(rng)}; }

// A nonzero two-word value with a uniformly chosen bit length in [lo_bits, 128].
inline u128 random_divisor(Rng& rng, unsigned lo_bits = 1) {
    const unsigned bits = lo_bits + static_cast<unsigned>(rng.below(129 - lo_bits));
    const u128 top = static_cast<u128>(1) << (bits - 1);
    u128 x = to128(edgy2(rng)) & (top - 1 + top);
    return x | top;
}

// A value below m (m > 0): uniform, or at the ends of the range.
inline u128 below128(Rng& rng, u128 m) {
    switch (rng.below(6)) {
        case 0: return m - 1;
        case 1: return m - 1 - to128(W2{rng.below(4), 0}) % m;
        case 2: return rng.below(4) % m;
        default: return to128(edgy2(rng)) % m;
    }
}

}  // namespace zpt
