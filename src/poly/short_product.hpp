// Short products straight from the exported entries, before any per-call record is made (the
// choosers of poly/multiply.hpp and poly/square.hpp take them for the shapes they name): for
// factors of a few coefficients the record's reciprocal (one 128-by-64 division), the chooser's
// table and the general loops cost more than the products themselves. Three scalar kernels, all
// on canonical coefficients (a call with any other coefficient takes the classical loops, and
// their values, instead):
//
//   tiny   both factors of at most kTinyMax coefficients, loaded into locals first (so C may
//          be A and/or B), each coefficient a two-word sum reduced once
//   thin   one factor of 2..kThinMax coefficients and the other of any length: each coefficient
//          a dot product of that many terms, top-down as the classical loops (C may be A or B)
//   scaled one factor of one coefficient s: each coefficient s*x by the precomputed quotient
//          floor(s*2^64/p) (Shoup's product: one high product, two low ones, one correction);
//          the thin kernel takes the same products for long factors above 2^31
//
// The thin and scaled kernels take the vector lanes of kernels/thin.hpp (Shoup's products, eight
// or four coefficients at once) for long factors where the processor has them, and so do factors
// of kThinMax + 1 .. kWideThinMax coefficients by long ones, which have no scalar short road.
// 1 by 1, 2 by 2 and the squares of up to three coefficients take one division a coefficient.
//
// The sums: below 2^50 every two-word sum of up to 2^13 products stays below p*2^64 (no fold at
// all), products below 2^31 fit one word; above 2^50 the high word is brought below p after each
// pair of products, as in the folded scheme. One reduction by the reciprocal per coefficient, the
// reciprocal made once per call; a single coefficient takes one hardware division instead.
// Exact residues, so every result equals the classical loops' to the bit.
#pragma once

#include <cstdint>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/vectors.hpp"
#include "kernels/blocks.hpp"
#include "kernels/thin.hpp"
#include "kernels/tuning.hpp"
#include "poly/degree.hpp"

namespace zp {

namespace detail {

// The kernels' reach (their local arrays and cases); where within it each is taken is tuned
// (tuning::Short).
inline constexpr i64 kTinyMax = 16;  // both factors up to this many coefficients: the tiny kernel
inline constexpr i64 kThinMax = 4;   // one factor up to this many: the thin or the scaled kernel
inline constexpr i64 kNotShort = -2;  // the short roads did not take the call (nothing written)

// A factor of kThinMax + 1 .. kWideThinMax coefficients by one of Short::wide_thin or more: the
// thin vector lanes where they serve (the classical blocks otherwise).
inline constexpr i64 kWideThinMax = 8;

#if !ZP_TUNE
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.short_shapes.tiny; }) <= kTinyMax);
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.short_shapes.tiny_square; }) <= kTinyMax);
#endif

// r - m when r >= m, else r, without a branch (the compiler would branch on these unpredictable
// tests; a mispredicted branch costs more than the whole coefficient).
inline u64 minus_if_above(u64 r, u64 m) {
#if defined(__x86_64__)
    u64 t = r;  // sub, cmovae: the subtraction's own carry selects
    __asm__("sub %[m], %[t]\n\tcmovae %[t], %[r]" : [t] "+&r"(t), [r] "+r"(r) : [m] "r"(m) : "cc");
    return r;
#else
    return r - (m & (u64{0} - static_cast<u64>(r >= m)));
#endif
}

// A two-word sum H*2^64 + L of products of residues for the prime class K. Bounds: below 2^50
// (k31, k50) a sum of m products is below m*(p-1)^2 < p*2^64 for m*(p-1) < 2^64, so H stays below
// p unfolded for every m used here (at most 2*kTinyMax + 1); above, fold() after each pair keeps
// H < p and reduce() accepts H < 2p (a folded state plus a pair, or any four products from 0).
template <PrimeClass K>
struct ShortSum {
    u64 lo = 0, hi = 0;

    // On x86-64 mul, add, adc: the compiler's spelling of the 128-bit product passes it through
    // memory in these loops (the sanitizer build takes the plain path, which its checks see).
    void add(u64 x, u64 y) {
        if constexpr (K == PrimeClass::k31) {
            hi += __builtin_add_overflow(lo, x * y, &lo) ? 1 : 0;  // below 2^62: one word
        } else {
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
            u64 d;
            __asm__("mulq %[y]\n\tadd %%rax, %[l]\n\tadc %%rdx, %[h]"
                    : [l] "+r"(lo), [h] "+r"(hi), "+a"(x), "=d"(d)
                    : [y] "rm"(y)
                    : "cc");
#else
            const u128 t = static_cast<u128>(x) * y;
            hi += static_cast<u64>(t >> 64) + (__builtin_add_overflow(lo, static_cast<u64>(t), &lo) ? 1 : 0);
#endif
        }
    }
    void fold(u64 p) {
        if constexpr (K == PrimeClass::k63) hi = minus_if_above(hi, p);
        else (void)p;
    }
    void twice() {  // the caller keeps the doubled value below p*2^64
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
    }
    // sum of x[t]*y[n-1-t], t = 0..n-1
    void convolve(const u64* x, const u64* y, i64 n, u64 p) {
        i64 t = 0;
        for (; t + 2 <= n; t += 2) {
            add(x[t], y[n - 1 - t]);
            add(x[t + 1], y[n - 2 - t]);
            fold(p);
        }
        if (t < n) add(x[t], y[n - 1 - t]);
    }
    u64 reduce(u64 p, const Reciprocal& R) const {
        u64 h = hi;
        if constexpr (K == PrimeClass::k63) h = minus_if_above(h, p);
        else (void)p;
        return reduce2(h, lo, R);
    }
};

// Loads A[0..n-1] into a (as words); whether all were canonical.
inline bool load_canonical(const i64* A, i64 n, u64 p, u64* a) {
    u64 top = 0;
    for (i64 i = 0; i < n; ++i) {
        a[i] = static_cast<u64>(A[i]);
        top = a[i] > top ? a[i] : top;
    }
    return top < p;
}

template <PrimeClass K>
inline void tiny_product(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p) {
    const Reciprocal R = make_reciprocal(p);
    if (tiny_vector_product(a, b, na, nb, C, p, R)) return;
    for (i64 k = 0; k < na + nb - 1; ++k) {
        const i64 lo = k < nb ? 0 : k - nb + 1, hi = k < na ? k : na - 1;
        ShortSum<K> s;
        s.convolve(a + lo, b + (k - hi), hi - lo + 1, p);
        C[k] = static_cast<i64>(s.reduce(p, R));
    }
}

// B[0..2n-2] = A^2 from the local copy a: the cross sums doubled, the square added.
template <PrimeClass K>
inline void tiny_square(const u64* a, i64 n, i64* B, u64 p) {
    const Reciprocal R = make_reciprocal(p);
    if (tiny_vector_square(a, n, B, p, R)) return;  // every product, in vector lanes
    for (i64 k = 0; k <= 2 * n - 2; ++k) {
        const i64 lo = k < n ? 0 : k - n + 1, hi = k - lo;
        ShortSum<K> s;
        const i64 m = (hi - lo + 1) / 2;  // the cross terms a[lo+t]*a[hi-t]
        s.convolve(a + lo, a + (hi - m + 1), m, p);
        s.fold(p);
        s.twice();  // below 2^50 a sum of twice the terms; above, from H < p to H < 2p
        s.fold(p);
        if (k % 2 == 0) s.add(a[k / 2], a[k / 2]);
        B[k] = static_cast<i64>(s.reduce(p, R));
    }
}

// The coefficients of S*L, S of NS coefficients in s, L of nl >= NS coefficients, top-down: the
// NS - 1 top ones and the NS - 1 bottom ones from zero-padded local windows of L (loaded before
// anything is written), the others straight from L, coefficient k reading L[k-NS+1..k] before
// C[k] is written, so C may be L. L's coefficients are checked on the way: false when one is not
// canonical (C written; the caller keeps the factors intact by checking first where C is one of
// them). coefficient(x) is the reduced sum of s[j]*x[-j].
template <int NS, class Coefficient>
inline bool thin_loops(const i64* L, i64 nl, i64* C, u64 p, const Coefficient& coefficient) {
    u64 top[2 * NS - 1] = {}, bottom[2 * NS - 1] = {};
    u64 bad = 0;
    for (int i = 0; i < NS; ++i) {
        top[i] = static_cast<u64>(L[nl - NS + i]);    // L[nl-NS..nl-1], zeros above
        bottom[NS - 1 + i] = static_cast<u64>(L[i]);  // zeros below, L[0..NS-1]
        bad |= static_cast<u64>(top[i] >= p) | static_cast<u64>(bottom[NS - 1 + i] >= p);
    }
    if (bad) return false;
    for (int k = 2 * NS - 2; k >= NS; --k) C[nl - NS + k] = coefficient(top + k);
    const u64* x = reinterpret_cast<const u64*>(L);
    for (i64 k = nl - 1; k >= NS - 1; --k) {
        bad |= static_cast<u64>(x[k] >= p);
        C[k] = coefficient(x + k);
    }
    for (int k = NS - 2; k >= 0; --k) C[k] = coefficient(bottom + NS - 1 + k);
    return !bad;
}

// Up to Short::thin_pad (at most this) coefficients L is copied into a zero-padded local window
// first, so that one pass of the lanes makes every coefficient (three passes cost more than the
// copy there).
inline constexpr i64 kThinPadMax = 64;
#if !ZP_TUNE
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.short_shapes.thin_pad; }) <= kThinPadMax);
#endif

// The same coefficients by the vector lanes of k (kernels/thin.hpp): the long middle straight
// from L, the NS - 1 top and bottom ones from zero-padded windows.
template <int NS>
inline bool thin_vector_loops(const ThinKernel<NS>& k, const i64* L, i64 nl, i64* C, u64 p) {
    if (NS > 1 && nl <= tuning::short_shapes(p).thin_pad) {
        i64 w[kThinPadMax + 2 * (NS - 1)];
        for (int i = 0; i < NS - 1; ++i) w[i] = 0, w[nl + NS - 1 + i] = 0;
        for (i64 i = 0; i < nl; ++i) w[NS - 1 + i] = L[i];
        return k.run(w + NS - 1, C, nl + NS - 1);  // the lanes check every word of L
    }
    i64 top[2 * NS - 1] = {}, bottom[2 * NS - 1] = {};
    u64 bad = 0;
    for (int i = 0; i < NS; ++i) {
        top[i] = L[nl - NS + i];
        bottom[NS - 1 + i] = L[i];
        bad |= static_cast<u64>(static_cast<u64>(top[i]) >= p) | static_cast<u64>(static_cast<u64>(bottom[NS - 1 + i]) >= p);
    }
    if (bad) return false;
    const bool ok = k.run(L + NS - 1, C + NS - 1, nl - NS + 1);
    if constexpr (NS > 1) {
        k.run(top + NS, C + nl, NS - 1);
        k.run(bottom + NS - 1, C, NS - 1);
    }
    return ok;
}

// Shoup's product by a fixed factor s < p: its quotient floor(s*2^64/p) (one division), then for
// any word x, x*s - floor(x*q/2^64)*p lies in [0, 2p) (p < 2^63).
inline u64 shoup_quotient(u64 s, u64 p) {
    u64 q;
    div_rem(s, 0, p, &q);
    return q;
}
inline u64 shoup_product(u64 x, u64 s, u64 q, u64 p) {
    return x * s - static_cast<u64>((static_cast<u128>(x) * q) >> 64) * p;
}

// From Short::shoup_thin coefficients of the long factor on, the thin products above 2^31 take
// Shoup's products (NS divisions, then some 6 instructions a term) rather than one reduction by
// the reciprocal per coefficient (one division, then some 40 instructions a coefficient).

// Below 2^31 a coefficient is one word w < 4(p-1)^2 (at most four products below 2^62), reduced
// by m = floor((2^64-1)/p): q = floor(w*m/2^64) is below w/p by less than 1 + w(p+1)/(p*2^64),
// so at most one short (one correction), and m costs a one-word division. Above, two words (at
// most four products: H < 2p unfolded) reduced by the reciprocal.
template <PrimeClass K, int NS>
    requires(NS >= 2 && NS <= 4)
inline bool thin_product(const u64* s, const i64* L, i64 nl, i64* C, u64 p) {
    if (const ThinKernel<NS> k = thin_kernel<NS>(s, nl, p); k.lanes != ThinLanes::kNone) return thin_vector_loops(k, L, nl, C, p);
    if constexpr (K == PrimeClass::k31) {
        const u64 m = ~u64{0} / p;
        return thin_loops<NS>(L, nl, C, p, [&](const u64* x) {
            u64 w = 0;
            for (int j = 0; j < NS; ++j) w += s[j] * x[-j];
            const u64 r = w - static_cast<u64>((static_cast<u128>(w) * m) >> 64) * p;
            return static_cast<i64>(minus_if_above(r, p));
        });
    } else if (nl >= tuning::short_shapes(p).shoup_thin) {
        // One division for the reciprocal, then each quotient floor(s*2^64/p) by its products.
        u64 sq[NS];
        const Reciprocal R = make_reciprocal(p);
        for (int j = 0; j < NS; ++j) sq[j] = reduce_normalised(s[j] << R.shift, 0, R.inverse, R.d0).q;
        return thin_loops<NS>(L, nl, C, p, [&](const u64* x) {
            u64 w = 0;
            for (int j = 0; j < NS; ++j) {
                const u64 r = shoup_product(x[-j], s[j], sq[j], p);  // [0, 2p)
                if constexpr (K == PrimeClass::k50) {
                    w += r;  // below 2*NS*p < 2^53
                } else {
                    w = minus_if_above(w + minus_if_above(r, p), p);  // below 2p < 2^64 before
                }
            }
            if constexpr (K == PrimeClass::k50) {
                if constexpr (NS > 2) w = minus_if_above(w, 4 * p);
                w = minus_if_above(minus_if_above(w, 2 * p), p);
            }
            return static_cast<i64>(w);
        });
    } else {
        const Reciprocal R = make_reciprocal(p);
        return thin_loops<NS>(L, nl, C, p, [&](const u64* x) {
            ShortSum<K> acc;
            for (int j = 0; j < NS; ++j) acc.add(s[j], x[-j]);
            return static_cast<i64>(acc.reduce(p, R));
        });
    }
}

// C[k] = s*L[k] mod p for k = nl-1 down to 0 (C may be L), s canonical. The same checks as
// thin_loops.
inline bool scaled_copy(u64 s, const i64* L, i64 nl, i64* C, u64 p) {
    if (const ThinKernel<1> k = thin_kernel<1>(&s, nl, p); k.lanes != ThinLanes::kNone) return thin_vector_loops(k, L, nl, C, p);
    const u64 sq = shoup_quotient(s, p);
    u64 bad = 0;
    for (i64 k = nl - 1; k >= 0; --k) {
        const u64 x = static_cast<u64>(L[k]);
        bad |= static_cast<u64>(x >= p);
        const u64 r = shoup_product(x, s, sq, p);
        C[k] = static_cast<i64>(minus_if_above(r, p));
    }
    return !bad;
}

// Whether C overlaps X other than by starting where X starts (outside the entries' contract):
// there the classical loops' values are the result, whatever they read back of C.
inline bool shifted_overlap(const i64* C, i64 n, const i64* X, i64 nx) { return C != X && overlap(C, n, X, nx); }

// The same by the vector lanes for a short factor S of kThinMax + 1 .. kWideThinMax coefficients
// (kNotShort, nothing written, where no lanes serve).
template <int NS>
inline i64 wide_thin_at(const u64* s, const i64* L, i64 nl, i64* C, i64 n, u64 p) {
    const ThinKernel<NS> k = thin_kernel<NS>(s, nl, p);
    if (k.lanes == ThinLanes::kNone) return kNotShort;
    return thin_vector_loops(k, L, nl, C, p) ? degree_scan(C, n - 1) : kNotShort;
}
inline i64 wide_thin_product(const i64* S, const i64* L, i64 ns, i64 nl, i64* C, i64 n, u64 p) {
    u64 s[kWideThinMax];
    if (!load_canonical(S, ns, p, s)) return kNotShort;
    if ((overlap(C, n, L, nl) || overlap(C, n, S, ns)) && !canonical(L, nl, p)) return kNotShort;
    switch (ns) {
        case 5: return wide_thin_at<5>(s, L, nl, C, n, p);
        case 6: return wide_thin_at<6>(s, L, nl, C, n, p);
        case 7: return wide_thin_at<7>(s, L, nl, C, n, p);
        case 8: return wide_thin_at<8>(s, L, nl, C, n, p);
        default: return kNotShort;
    }
}

template <PrimeClass K>
inline i64 short_product_at(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p) {
    const i64 na = dA + 1, nb = dB + 1, n = dA + dB + 1;
    if (shifted_overlap(C, n, A, na) || shifted_overlap(C, n, B, nb)) return kNotShort;
    const bool a_short = na <= nb;
    const i64 *S = a_short ? A : B, *L = a_short ? B : A;
    const i64 ns = a_short ? na : nb, nl = a_short ? nb : na;
    if (ns > kThinMax && ns <= kWideThinMax && nl >= tuning::short_shapes(p).wide_thin) {
        const i64 r = wide_thin_product(S, L, ns, nl, C, n, p);
        if (r != kNotShort || nl > kTinyMax) return r;  // else the tiny kernel, where the lanes do not serve
    }
    if (ns > kThinMax) {
        u64 a[kTinyMax], b[kTinyMax];
        if (!load_canonical(A, na, p, a) || !load_canonical(B, nb, p, b)) return kNotShort;
        tiny_product<K>(a, b, na, nb, C, p);
        return degree_scan(C, n - 1);
    }
    u64 s[kThinMax];
    if (!load_canonical(S, ns, p, s)) return kNotShort;
    // L is checked on the way, which leaves C written but both factors intact on a failure; where
    // C overlaps a factor, L is checked before.
    if ((overlap(C, n, L, nl) || overlap(C, n, S, ns)) && !canonical(L, nl, p)) return kNotShort;
    bool ok = true;
    switch (ns) {
        case 1: ok = scaled_copy(s[0], L, nl, C, p); break;
        case 2: ok = thin_product<K, 2>(s, L, nl, C, p); break;
        case 3: ok = thin_product<K, 3>(s, L, nl, C, p); break;
        default: ok = thin_product<K, 4>(s, L, nl, C, p); break;
    }
    return ok ? degree_scan(C, n - 1) : kNotShort;
}

// t mod p for t < 2p*2^64: the high word brought below p, then one division.
inline u64 divided(u128 t, u64 p) {
    u64 q;
    return div_rem(minus_if_above(static_cast<u64>(t >> 64), p), static_cast<u64>(t), p, &q);
}

// The squares of 2 and 3 coefficients a[0..d] as product_2x2, one division a coefficient (every
// sum below 3p^2 < 2p*2^64).
inline void square_by_divisions(const u64* a, i64 d, i64* B, u64 p) {
    const auto sq = [&](int i) { return static_cast<u128>(a[i]) * a[i]; };
    const auto twice = [&](int i, int j) { return (static_cast<u128>(a[i]) * a[j]) << 1; };
    B[0] = static_cast<i64>(divided(sq(0), p));
    B[1] = static_cast<i64>(divided(twice(0, 1), p));
    if (d == 1) {
        B[2] = static_cast<i64>(divided(sq(1), p));
        return;
    }
    B[2] = static_cast<i64>(divided(twice(0, 2) + sq(1), p));
    B[3] = static_cast<i64>(divided(twice(1, 2), p));
    B[4] = static_cast<i64>(divided(sq(2), p));
}

// 2 by 2, the factors loaded first (C may be A or B; the caller rules out other overlaps): each
// coefficient reduced by its own division (below 2^31 one-word ones), which on Zen 4 costs less
// than the reciprocal (a division with a full 64-bit quotient) and three reductions by it
// (measured at 2^63 - 25: 13 against 16 ns a call).
inline i64 product_2x2(const i64* A, const i64* B, i64* C, u64 p) {
    const u64 a0 = static_cast<u64>(A[0]), a1 = static_cast<u64>(A[1]), b0 = static_cast<u64>(B[0]), b1 = static_cast<u64>(B[1]);
    if ((a0 >= p) | (a1 >= p) | (b0 >= p) | (b1 >= p)) return kNotShort;
    if (word_scheme(p)) {
        C[0] = static_cast<i64>(a0 * b0 % p);
        C[1] = static_cast<i64>((a0 * b1 + a1 * b0) % p);  // below 2^63
        C[2] = static_cast<i64>(a1 * b1 % p);
    } else {
        C[0] = static_cast<i64>(mul_div(a0, b0, p));
        C[1] = static_cast<i64>(divided(static_cast<u128>(a0) * b1 + static_cast<u128>(a1) * b0, p));
        C[2] = static_cast<i64>(mul_div(a1, b1, p));
    }
    return degree_scan(C, 2);
}

}  // namespace detail

// C[0..dA+dB] = A*B for a short shape (detail::short_shape of the chooser, poly/multiply.hpp;
// dA, dB >= 0, p admissible) with canonical coefficients, C apart from A and B or equal to
// either: the degree scan from dA + dB.
// Otherwise detail::kNotShort, with C unchanged where C is A or B (elsewhere C may have been
// written, the factors never are).
inline i64 short_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p) {
    if (dA == 0 && dB == 0) {  // one division (a one-word C is A, B or apart)
        const u64 a = static_cast<u64>(A[0]), b = static_cast<u64>(B[0]);
        if (a >= p || b >= p) return detail::kNotShort;
        C[0] = static_cast<i64>(mul_div(a, b, p));
        return C[0] == 0 ? -1 : 0;
    }
    if (dA == 1 && dB == 1) {
        if (detail::shifted_overlap(C, 3, A, 2) || detail::shifted_overlap(C, 3, B, 2)) return detail::kNotShort;
        return detail::product_2x2(A, B, C, p);
    }
    switch (prime_class(p)) {
        case PrimeClass::k31: return detail::short_product_at<PrimeClass::k31>(A, B, C, dA, dB, p);
        case PrimeClass::k50: return detail::short_product_at<PrimeClass::k50>(A, B, C, dA, dB, p);
        default: return detail::short_product_at<PrimeClass::k63>(A, B, C, dA, dB, p);
    }
}

// B[0..2d] = A^2 for 0 <= d < kTinyMax with canonical coefficients (B apart from A or A): the degree
// scan from 2d; otherwise detail::kNotShort and B unchanged.
inline i64 short_square(const i64* A, i64* B, i64 d, u64 p) {
    if (detail::shifted_overlap(B, 2 * d + 1, A, d + 1)) return detail::kNotShort;
    u64 a[detail::kTinyMax];
    if (!detail::load_canonical(A, d + 1, p, a)) return detail::kNotShort;
    if (d == 0) {
        B[0] = static_cast<i64>(mul_div(a[0], a[0], p));
        return degree_scan(B, 0);
    }
    if (d <= 2) {
        detail::square_by_divisions(a, d, B, p);
        return degree_scan(B, 2 * d);
    }
    switch (prime_class(p)) {
        case PrimeClass::k31: detail::tiny_square<PrimeClass::k31>(a, d + 1, B, p); break;
        case PrimeClass::k50: detail::tiny_square<PrimeClass::k50>(a, d + 1, B, p); break;
        default: detail::tiny_square<PrimeClass::k63>(a, d + 1, B, p); break;
    }
    return degree_scan(B, 2 * d);
}

}  // namespace zp
