// Residues modulo a prime p, 2 <= p < 2^63.
//
// Contract: a residue is a signed 64-bit value in [0, p). add/sub/neg/mul do not reduce their
// inputs; their result is canonical when the inputs are. Sums and differences are formed on
// unsigned words and converted back, so no input can cause signed overflow; for residues the
// result equals the signed formula a - p + b corrected by the sign mask.
#pragma once

#include <cstdint>

namespace zp {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

// t + p when t < 0, branch-free through the sign mask.
constexpr i64 fix_sign(i64 t, i64 p) { return t + ((t >> 63) & p); }

constexpr i64 add(i64 a, i64 b, i64 p) {
    return fix_sign(static_cast<i64>(static_cast<u64>(a) - static_cast<u64>(p) + static_cast<u64>(b)), p);
}

constexpr i64 sub(i64 a, i64 b, i64 p) {
    return fix_sign(static_cast<i64>(static_cast<u64>(a) - static_cast<u64>(b)), p);
}

// Every A[i], i < n, is a canonical residue (in [0, p)); no early exit, so it vectorises.
inline bool canonical(const i64* A, i64 n, u64 p) {
    bool ok = true;
    for (i64 i = 0; i < n; ++i) ok &= static_cast<u64>(A[i]) < p;
    return ok;
}

constexpr i64 neg(i64 a, i64 p) { return a == 0 ? 0 : static_cast<i64>(static_cast<u64>(p) - static_cast<u64>(a)); }

// One 128-by-64 division; the quotient must fit a word (a*b < p*2^64), as the hardware needs.
inline u64 div_rem(u64 hi, u64 lo, u64 d, u64* quot) {
#if defined(__x86_64__)
    u64 q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    *quot = q;
    return r;
#else
    const u128 n = (static_cast<u128>(hi) << 64) | lo;
    *quot = static_cast<u64>(n / d);
    return static_cast<u64>(n % d);
#endif
}

inline u64 mul_div(u64 a, u64 b, u64 p) {
    const u128 t = static_cast<u128>(a) * b;
    u64 q;
    return div_rem(static_cast<u64>(t >> 64), static_cast<u64>(t), p, &q);
}

constexpr i64 mod(i64 a, i64 p) {
    i64 r = (a > -p && a < p) ? a : a % p;
    return r < 0 ? r + p : r;
}

namespace detail {

// Extended Euclid on (a, p) keeping only the coefficient of a, one signed division a step. The
// cofactors stay below p in magnitude; they are updated on unsigned words, which gives the same
// values without overflow. Kept for arguments outside the contract (a or p negative).
constexpr i64 modinv_signed(i64 a, i64 p) {
    i64 r0 = a, r1 = p;
    u64 s0 = 1, s1 = 0;
    for (;;) {
        if (r1 == -1) break;  // the remainder is 0 (and INT64_MIN / -1 would not fit)
        const i64 q = r0 / r1;
        const i64 t = r0 - q * r1;
        if (t == 0) break;
        r0 = r1;
        r1 = t;
        const u64 s = s0 - static_cast<u64>(q) * s1;
        s0 = s1;
        s1 = s;
    }
    if (r1 != 1) return 0;
    const i64 s = static_cast<i64>(s1);
    return s < 0 ? s + p : s;
}

}  // namespace detail

// The inverse of a modulo p in [0, p), or 0 when gcd(a, p) != 1 (p = 0: 1 for a = 1, else 0).
// Extended Euclid on (p, a mod p), keeping the coefficient of a. About 40% of the quotients are
// 1 (Gauss-Kuzmin); those steps take a subtraction instead of the hardware division, which is
// the whole cost of the other steps. The unique result is the one of the plain loop above.
constexpr i64 modinv(i64 a, i64 p) {
    if (p == 0) return a == 1 ? 1 : 0;
    if (a < 0 || p < 0) return detail::modinv_signed(a, p);
    const u64 m = static_cast<u64>(p);
    u64 r0 = m, r1 = static_cast<u64>(a);
    if (r1 >= m) r1 %= m;
    if (r1 == 0) return 0;
    u64 s0 = 0, s1 = 1;  // s0*a = r0, s1*a = r1 (mod p), signed values on unsigned words
    for (;;) {
        u64 q, t;
        if (r0 < 2 * r1) {  // r1 < 2^63: no wrap
            q = 1;
            t = r0 - r1;
        } else {
            q = r0 / r1;
            t = r0 % r1;
        }
        if (t == 0) break;
        const u64 s = s0 - q * s1;
        r0 = r1;
        r1 = t;
        s0 = s1;
        s1 = s;
    }
    if (r1 != 1) return 0;
    const i64 s = static_cast<i64>(s1);
    return s < 0 ? s + p : s;
}

// p > 0. A base outside (-p, p), outside the contract, is reduced before the first product, so
// every product stays below p*2^64 for the hardware division.
inline i64 powmod(i64 a, i64 n, i64 p) {
    if (n == 0) return 1;
    if (a < 0) a += p;
    if (n == 1) return a;
    if (n < 0) return 1;
    const u64 m = static_cast<u64>(p);
    if (static_cast<u64>(a) >= m) a = mod(a, p);
    u64 result = 1, base = static_cast<u64>(a);
    do {
        if (n & 1) result = mul_div(result, base, m);
        base = mul_div(base, base, m);
        n /= 2;
    } while (n != 0);
    return static_cast<i64>(result);
}

// Smallest k >= 0 with 2^k >= n; 0 for n <= 1.
constexpr i64 log2_ceil(i64 n) {
    return n <= 1 ? 0 : 64 - __builtin_clzll(static_cast<u64>(n - 1));
}

constexpr i64 half_up(i64 n) {
    if (n % 2 == 0) return n / 2;
    if (n == 1) return 0;
    return n / 2 + 1;
}

}  // namespace zp
