// Products and squares through number-theoretic transforms, for every prime p < 2^63 and any
// length up to 3*2^25 - 1 product coefficients (factors of up to 3*2^24 coefficients; longer first
// factors in blocks). The exact integer coefficients of A*B, below min(na, nb)*(p-1)^2, are found
// modulo two to four transform primes (field/transform_primes.hpp says how many where), put
// together by Garner's mixed-radix form and reduced modulo p (in doubles for p < 2^50, in words
// with the reciprocal above). Since each coefficient is the exact convolution sum reduced, the
// results equal those of the classical loops bit for bit.
//
// Lengths: cyclic transforms of L = 2^k or 3*2^k points (L >= the product's length, so nothing
// wraps), the least cost of the two families: at most 1.5x, on average about 1.2x the points of
// the product, with no doubling of the cost at powers of two. That serves as well as a truncated
// transform here and keeps every pass on whole vectors with one twiddle table per span.
// Unbalanced factors (na much longer than nb): the long factor in blocks of L - nb + 1
// coefficients against one transform of the short one per prime (overlap-add), L chosen for the
// least estimated cost. Where the short factor fills more than half of the longest transform the
// blocks shrink (a few coefficients near nb = 3*2^25), so there the shape is compared with the road
// of Karatsuba's halves handed back to the transforms, and the engine declines (returns false)
// where that road costs less (ntt_shape). Squares take one forward transform per prime.
//
// Memory: everything through one Temp (the tables of roots of transforms above 2^11 points are
// made per call in it, the shorter ones' are constants: nothing is kept between calls; above
// 2^16 points the long spans' roots are products of short tables, so the tables stay below
// 2 MiB per prime where they were as long as the transforms); false,
// nothing written, when it cannot be had. Stack: the Temp's buffer
// (kNttStackBytes) and a few frames. The rounding mode: MXCSR is saved at entry, set to nearest
// with every exception masked, and restored (with the host's flags) on return, so the host's
// mode does not matter.
//
// Kernels: every routine here is a template on the kernel type K, the vector face of one width
// (avx2::Ntt4, four lanes; avx512::Ntt8, eight), and runs as ntt_run<K> / ntt_sums_run<K>; the
// face kernels/transform/transform.hpp picks K at the CPU level and instantiates both once, in
// kernels/transform/transform.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "field/transform_primes.hpp"
#include "kernels/transform/transform.hpp"
#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include "simd/intrinsics.hpp"  // MXCSR
#endif

namespace zp {

namespace detail {

// How the engine runs one product.
struct NttShape {
    i64 L = 0;        // transform points; 0: none possible, or the engine leaves it to the next road
    i64 M = 0;        // the power-of-two part (L = M or 3M)
    bool three = false;
    i64 block = 0;    // coefficients of the long factor per transform
    i64 blocks = 0;
    int primes = 0;
    double cost = 0;  // the estimate it was chosen by (ntt_cost of its transforms, times the primes)
};

// The number of transform primes whose product exceeds m*(p-1)^2, m = min(na, nb): exact for
// two, with a relative margin of 1e-9 (a fourth prime slightly early) between three and four.
inline int ntt_primes(i64 m, u64 p) {
    const u128 s = static_cast<u128>(p - 1) * (p - 1);
    const u128 q01 = static_cast<u128>(ntt::kPrime[0]) * ntt::kPrime[1];
    if (s <= (q01 - 1) / static_cast<u128>(m)) return 2;
    const double b = static_cast<double>(m) * static_cast<double>(s);
    const double q012 = static_cast<double>(q01) * static_cast<double>(ntt::kPrime[2]);
    return b < q012 * (1 - 1e-9) ? 3 : 4;
}

// Estimated cost of one transform of L points, in butterfly levels times points: a radix-3 layer
// counts as 2.7 radix-2 levels (four products per three points against one per two), and three
// levels' worth per point for loading, the pointwise products and Garner's steps.
inline double ntt_cost(i64 L, bool three) {
    const i64 M = three ? L / 3 : L;
    return static_cast<double>(L) * (__builtin_ctzll(static_cast<u64>(M)) + (three ? 2.7 : 0.0) + 3.0);
}

// The cheapest transform of L >= n points (by ntt_cost of one), L <= max, in one block, for the
// sums of products and the cyclic products; L = 0 when n exceeds the longest transform.
inline NttShape ntt_length(i64 n, i64 max = ntt::kMax) {
    max = transform_limit(max);
    NttShape s;
    for (int e = 3; e <= ntt::kLogMax; ++e) {
        for (int three = 0; three < 2; ++three) {
            const i64 M = i64{1} << e, L = three ? 3 * M : M;
            if (L > max || L < n) continue;
            const double c = ntt_cost(L, three);
            if (s.L == 0 || c < s.cost) s = NttShape{L, M, three != 0, L, 1, 0, c};
        }
        if ((i64{1} << e) >= n) break;  // longer transforms only cost more
    }
    return s;
}

// The cheapest shape by ntt_cost for factors of na >= nb coefficients (a square: na = nb, one
// block) in transforms of at most max points, whatever its cost.
inline NttShape ntt_best_shape(i64 na, i64 nb, bool square, u64 p, i64 max) {
    max = transform_limit(max);
    NttShape best;
    const i64 n = na + nb - 1;
    for (int e = 3; e <= ntt::kLogMax; ++e) {
        for (int three = 0; three < 2; ++three) {
            const i64 M = i64{1} << e, L = three ? 3 * M : M;
            if (L > max || L < (square ? n : nb)) continue;
            const i64 block = L - nb + 1 < na ? L - nb + 1 : na;
            const i64 blocks = (na + block - 1) / block;
            const double c = ntt_cost(L, three) * static_cast<double>(square ? 2 : blocks == 1 ? 3 : 2 * blocks + 1);
            if (best.L == 0 || c < best.cost) best = NttShape{L, M, three != 0, block, blocks, 0, c};
        }
        if ((i64{1} << e) >= 2 * n) break;  // longer transforms only cost more
    }
    if (best.L) {
        best.primes = ntt_primes(nb, p);
        best.cost *= best.primes;
    }
    return best;
}

// Karatsuba's own work per level, per coefficient of its factors (the sums of the halves and
// the recombination, about six passes over words), in the units of ntt_cost.
inline constexpr double kKaraLevelCost = 6.0;

// Where the short factor fills more than half of the longest transform, the blocks of the long
// one shrink to L - nb + 1 coefficients, and near nb = L to a few: the count of transforms grows
// without bound. There the next road is Karatsuba's (poly/karatsuba.hpp), which cuts the long
// factor into chunks of nb coefficients, halves each chunk product and hands the halves back to
// the transforms (a shorter last chunk goes to them unpadded where they take its shape, else
// padded). The estimated costs (ntt_cost times primes) of the product of na >= nb coefficients
// by the cheaper of the two roads, and by Karatsuba's splitting once.
inline double ntt_road_cost(i64 na, i64 nb, u64 p, i64 max);
inline NttShape ntt_shape(i64 na, i64 nb, bool square, u64 p, i64 max = ntt::kMax);
inline double ntt_split_cost(i64 na, i64 nb, u64 p, i64 max) {
    if (na > nb) {
        const i64 r = na % nb;
        const double whole = ntt_road_cost(nb, nb, p, max);
        const NttShape last = r > 0 ? ntt_shape(nb, r, false, p, max) : NttShape{};
        return static_cast<double>(na / nb) * whole + (r == 0 ? 0.0 : last.L != 0 ? last.cost : whole);
    }
    const i64 l = (nb + 1) / 2;
    return 3 * ntt_road_cost(l, l, p, max) + kKaraLevelCost * static_cast<double>(2 * nb);
}
inline double ntt_road_cost(i64 na, i64 nb, u64 p, i64 max) {
    max = transform_limit(max);
    const NttShape s = ntt_best_shape(na, nb, false, p, max);
    // A block of at least nb coefficients: the blocks cost at most twice the product's own
    // transform, less than any split.
    if (s.L != 0 && 2 * nb - 1 <= max) return s.cost;
    const double k = ntt_split_cost(na, nb, p, max);
    return s.L != 0 && s.cost <= k ? s.cost : k;
}

// The shape the engine takes for factors of na >= nb coefficients within transforms of max
// points: the cheapest (ntt_best_shape), unless Karatsuba's road costs less (L = 0, the engine
// declines and the caller takes that road). Squares are one block and never decline.
inline NttShape ntt_shape(i64 na, i64 nb, bool square, u64 p, i64 max) {
    max = transform_limit(max);
    NttShape s = ntt_best_shape(na, nb, square, p, max);
    if (s.L == 0 || square || 2 * nb - 1 <= max) return s;
    if (s.cost > ntt_split_cost(na, nb, p, max)) return NttShape{};
    return s;
}

#if ZP_X86_VECTOR

// The tables of one prime for transforms of M (times 3) points, for each direction (the roots
// and their inverses): for M <= ntt::kFixed those of ntt::kSpans, made at compile time, in their
// place; for longer M the span table of the spans below min(M, ntt::kStored) (ntt_top), and
// for each longer span s the short tables of simd/vec/ntt.inc (ntt::kFarLow powers and s /
// kFarLow every kFarLow-th ones); for 3M points the radix-3 powers W^i and W^2i (M each) where M
// <= ntt::kStored (for M <= ntt::kFixed those of ntt::kRadix3, made at compile time), else W's
// short tables.
inline i64 ntt_top(i64 M) { return M < ntt::kStored ? M : ntt::kStored; }
inline bool ntt_fixed_spans(const NttShape& s) { return s.M <= ntt::kFixed; }
inline i64 ntt_direction_size(const NttShape& s) {
    const i64 M = s.M, top = ntt_top(M);
    i64 t = ntt_fixed_spans(s) ? 0 : top;
    for (i64 sp = top; sp < M; sp *= 2) t += ntt::kFarLow + sp / ntt::kFarLow;
    if (s.three && !ntt_fixed_spans(s)) t += M <= ntt::kStored ? 2 * M : ntt::kFarLow + M / ntt::kFarLow;
    return t;
}
inline i64 ntt_table_size(const NttShape& s) { return 2 * ntt_direction_size(s); }

template <class K>
struct NttPrime {
    using Twiddles = typename K::Twiddles;
    u64 q, half, c, ci, scale;
    Twiddles tw, twi;

    // The pointers of one direction's tables at T (fixed: the compile-time span table), and
    // with make, the tables: the top stored span's powers, the spans down to kFixed from them,
    // the shorter ones copied; the short tables of the far spans; the radix-3 powers of W (order
    // 3M; w3 = W^kFarLow).
    static double* lay(Twiddles& t, const NttShape& s, double* T, const double* fixed, const u64* pow2, u64 W, u64 W2,
                       u64 w3, const double* fixed3, const double* fixed3_sq, u64 q, bool make) {
        const i64 M = s.M, top = ntt_top(M);
        const int lf = __builtin_ctzll(static_cast<u64>(ntt::kFarLow));
        t = Twiddles{};
        t.top = top;
        if (ntt_fixed_spans(s)) {
            t.t = fixed;
        } else {
            t.t = T;
            if (make) {
                K::powers(T + top / 2, top / 2, pow2[__builtin_ctzll(static_cast<u64>(top))], q);
                K::halve_spans(T, top / 2, ntt::kFixed);
                for (i64 i = 0; i < ntt::kFixed; ++i) T[i] = fixed[i];
            }
            T += top;
        }
        for (i64 sp = top; sp < M; sp *= 2) {
            const int e = __builtin_ctzll(static_cast<u64>(sp));
            t.lo[e] = T, t.hi[e] = T + ntt::kFarLow;
            if (make) {
                K::powers(T, ntt::kFarLow, pow2[e + 1], q);
                K::powers(T + ntt::kFarLow, sp / ntt::kFarLow, pow2[e + 1 - lf], q);
            }
            T += ntt::kFarLow + sp / ntt::kFarLow;
        }
        if (s.three) {
            if (ntt_fixed_spans(s)) {
                t.r1 = fixed3 + M, t.r2 = fixed3_sq + M;
            } else if (M <= ntt::kStored) {
                t.r1 = T, t.r2 = T + M;
                if (make) K::powers(T, M, W, q), K::powers(T + M, M, W2, q);
                T += 2 * M;
            } else {
                t.r_lo = T, t.r_hi = T + ntt::kFarLow;
                if (make) K::powers(T, ntt::kFarLow, W, q), K::powers(T + ntt::kFarLow, M / ntt::kFarLow, w3, q);
                T += ntt::kFarLow + M / ntt::kFarLow;
            }
        }
        return T;
    }
    // The constants of prime j and the pointers of its tables at T (made there already, or, with
    // make, made now).
    void attach(int j, const NttShape& s, double* T, bool make = false) {
        q = ntt::kPrime[j];
        const int e = __builtin_ctzll(static_cast<u64>(s.M));
        const int lf = __builtin_ctzll(static_cast<u64>(ntt::kFarLow));
        const auto& R = ntt::kRoots;
        const bool far3 = s.three && s.M > ntt::kStored;
        T = lay(tw, s, T, ntt::kSpans.tw[j], R.pow2[j], R.pow3[j][e], e >= 1 ? R.pow3[j][e - 1] : 0,
                far3 ? R.pow3[j][e - lf] : 0, ntt::kRadix3.w1[0][j], ntt::kRadix3.w2[0][j], q, make);
        lay(twi, s, T, ntt::kSpans.twi[j], R.pow2_inv[j], R.pow3_inv[j][e], e >= 1 ? R.pow3_inv[j][e - 1] : 0,
            far3 ? R.pow3_inv[j][e - lf] : 0, ntt::kRadix3.w1[1][j], ntt::kRadix3.w2[1][j], q, make);
        half = (q + 1) / 2;
        scale = ntt::inverse_length(q, s.L);
        c = ci = 0;
        if (s.three) {
            c = ntt::kRoots.radix3[j];  // (w - w^2)/2
            ci = q - c;
        }
    }
    // attach, and the tables made at T.
    void init(int j, const NttShape& s, double* T) { attach(j, s, T, true); }
    void forward(double* f, const NttShape& s) const {
        if (s.three) {
            K::radix3_forward(f, s.M, tw, half, c, q);
            for (int b = 0; b < 3; ++b) K::forward(f + b * s.M, s.M, tw, q);
        } else {
            K::forward(f, s.M, tw, q);
        }
    }
    // out = (the transform of f) * h * scale pointwise (h = nullptr: its square); f is spent.
    void forward_product(double* f, const NttShape& s, const double* h, double* out, u64 sc) const {
        if (s.three) {
            K::radix3_forward(f, s.M, tw, half, c, q);
            for (int b = 0; b < 3; ++b)
                K::forward_product(f + b * s.M, s.M, tw, q, h ? h + b * s.M : nullptr, out + b * s.M, sc);
        } else {
            K::forward_product(f, s.M, tw, q, h, out, sc);
        }
    }
    // The loads of A (n canonical coefficients) into f and its forward transform (with
    // product: f = its product with h as forward_product); for n <= M/2 of a power-of-two
    // length M >= 64 the load takes the first two stages (the upper half of the input is zero)
    // and the quarters are transformed apart (of 16 points and more: their last stages keep
    // the order of the whole's).
    static bool spread(i64 n, const NttShape& s) { return !s.three && s.M >= 64 && 2 * n <= s.M; }
    void load_forward(const i64* A, i64 n, double* f, const NttShape& s, bool words) const {
        if (!spread(n, s)) {
            K::load(A, n, f, s.L, q, words);
            return forward(f, s);
        }
        const i64 h = s.M / 4;
        K::load_spread(A, n, f, s.M, tw, q, words);
        for (int k = 0; k < 4; ++k) K::forward(f + k * h, h, tw, q);
    }
    void load_forward_product(const i64* A, i64 n, double* f, const NttShape& s, bool words, const double* h,
                              double* out, u64 sc) const {
        if (!spread(n, s)) {
            K::load(A, n, f, s.L, q, words);
            return forward_product(f, s, h, out, sc);
        }
        const i64 d = s.M / 4;
        K::load_spread(A, n, f, s.M, tw, q, words);
        for (int k = 0; k < 4; ++k) K::forward_product(f + k * d, d, tw, q, h ? h + k * d : nullptr, out + k * d, sc);
    }
    void inverse(double* f, const NttShape& s) const {
        if (s.three) {
            for (int b = 0; b < 3; ++b) K::inverse(f + b * s.M, s.M, twi, q);
            K::radix3_inverse(f, s.M, twi, half, ci, q);
        } else {
            K::inverse(f, s.M, twi, q);
        }
    }
};

// C[0..n-1] = (or +=, kAdd) the integers with the residues r[j][off..off+n-1] modulo the
// transform primes, modulo p. Below 2^50 in doubles in one pass (K::combine, Garner's digits
// on the way); above in words from the digits, which K::garner has made in place before.
template <class K, bool kAdd>
inline void ntt_output(double* const* img, int k, i64 off, i64 n, i64* C, const Modulus& M) {
    const double* r[ntt::kPrimes];
    for (int j = 0; j < k; ++j) r[j] = img[j] + off;
    const u64 p = M.p;
    u64 c[ntt::kPrimes];
    c[0] = 1 % p;
    for (int j = 1; j < k; ++j) c[j] = static_cast<u64>(static_cast<u128>(c[j - 1]) * (ntt::kPrime[j - 1] % p) % p);
    if (unfolded_scheme(M)) return K::template combine<kAdd>(r, k, n, C, c, p);
    // p > 2^50: every digit is below 2^50 < p, a canonical residue. In the kernel's lanes where
    // it has them.
    if constexpr (requires { K::template combine_words<kAdd>(r, k, n, C, c, p); })
        return K::template combine_words<kAdd>(r, k, n, C, c, p);
    // Otherwise in words: the sum of the digits' products by c_j << s (s the reciprocal's shift,
    // c_j < p) is below 2^116 < (p << s)*2^64, so one reduction ends it.
    u64 cs[ntt::kPrimes];
    for (int j = 0; j < k; ++j) cs[j] = shifted(c[j], M.R);
    const i64 ps = static_cast<i64>(p);
    for (i64 i = 0; i < n; ++i) {
        u128 t = static_cast<u128>(static_cast<u64>(r[0][i]) << M.R.shift);
        for (int j = 1; j < k; ++j) t += static_cast<u128>(static_cast<u64>(r[j][i])) * cs[j];
        const i64 v = static_cast<i64>(
            reduce_normalised(static_cast<u64>(t >> 64), static_cast<u64>(t), M.R.inverse, M.R.d0).r >> M.R.shift);
        C[i] = kAdd ? add(C[i], v, ps) : v;
    }
}

inline constexpr std::size_t kNttStackBytes = 8192;

// The engine on the library's threads (kernels/transform/ntt_parallel.hpp): how many a product of
// L points may use, and the product on them (false where its buffers cannot be had).
inline int ntt_width(i64 L);
template <class K>
bool ntt_engine_threads(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused,
                        const Modulus& Mod, const NttShape& s, int width);
template <class K>
bool ntt_sums_threads(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout, bool add,
                      const Modulus& Mod, const NttShape& s, int k, int width);

// The engine proper, under the rounding mode set by ntt_run. na >= nb (square: B = A).
template <class K>
[[gnu::noinline]] bool ntt_engine(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused,
                                  const Modulus& Mod, int primes, i64 max) {
    NttShape s = ntt_shape(na, nb, square, Mod.p, max);
    if (s.L == 0) return false;
    if (primes > s.primes) s.primes = primes;
    if (const int width = ntt_width(s.L); width > 1 && ntt_engine_threads<K>(A, na, B, nb, C, square, fused, Mod, s, width))
        return true;
    const int k = s.primes;
    const bool words = !unfolded_scheme(Mod);
    const bool keep = s.blocks > 1;  // tables and the short factor's transforms for every block
    const i64 tab = ntt_table_size(s), L = s.L;
    const i64 total = keep ? k * (tab + 2 * L) : tab + k * L + (square ? 0 : L);
    Temp<kNttStackBytes> temp;
    double* room = temp.take<double>(total);
    if (room == nullptr) return false;

    double* img[ntt::kPrimes] = {};  // (zeroed: g++ 12 cannot see that garner reads only the first k)
    for (int j = 0; j < k; ++j) img[j] = room + j * L;
    double* rest = room + k * L;
    if (!keep) {
        double* g = rest + tab;
        for (int j = 0; j < k; ++j) {
            NttPrime<K> P;
            P.init(j, s, rest);
            if (square) {
                P.load_forward_product(A, na, img[j], s, words, nullptr, img[j], P.scale);
            } else {
                P.load_forward(A, na, img[j], s, words);
                P.load_forward_product(B, nb, g, s, words, img[j], img[j], P.scale);
            }
            P.inverse(img[j], s);
        }
        const i64 n = na + nb - 1;
        if (words) K::garner(img, k, (n + K::kLanes - 1) & ~i64{K::kLanes - 1});
        if (fused) ntt_output<K, true>(img, k, 0, n, C, Mod);
        else ntt_output<K, false>(img, k, 0, n, C, Mod);
        return true;
    }
    // Blocks of the long factor, from the top down, so that C may be A: block b reads
    // A[b*block..] before it writes C[b*block..], and nothing below it. Its top nb - 1
    // coefficients are added to those the block above stored.
    NttPrime<K> P[ntt::kPrimes];
    double* bt[ntt::kPrimes];
    for (int j = 0; j < k; ++j) {
        bt[j] = rest + j * (tab + L);
        P[j].init(j, s, bt[j] + L);
        K::load(B, nb, bt[j], L, P[j].q, words);
        P[j].forward(bt[j], s);
        K::scale(bt[j], L, P[j].scale, P[j].q);
    }
    for (i64 b = s.blocks - 1; b >= 0; --b) {
        const i64 lo = b * s.block, len = na - lo < s.block ? na - lo : s.block, n = len + nb - 1;
        for (int j = 0; j < k; ++j) {
            K::load(A + lo, len, img[j], L, P[j].q, words);
            P[j].forward_product(img[j], s, bt[j], img[j], 1);
            P[j].inverse(img[j], s);
        }
        if (words) K::garner(img, k, (n + K::kLanes - 1) & ~i64{K::kLanes - 1});
        if (fused) {
            ntt_output<K, true>(img, k, 0, n, C + lo, Mod);
        } else if (b == s.blocks - 1) {
            ntt_output<K, false>(img, k, 0, n, C + lo, Mod);
        } else {
            ntt_output<K, false>(img, k, 0, len, C + lo, Mod);
            ntt_output<K, true>(img, k, len, nb - 1, C + lo + len, Mod);
        }
    }
    return true;
}

// Sets the rounding mode to nearest with every exception masked for the engine, and restores
// the host's MXCSR (mode, masks and flags) after it.
class NttRounding {
public:
    NttRounding() : saved_(_mm_getcsr()) { _mm_setcsr(0x1F80u); }
    ~NttRounding() { _mm_setcsr(saved_); }
    NttRounding(const NttRounding&) = delete;
    NttRounding& operator=(const NttRounding&) = delete;

private:
    unsigned saved_;
};

// primes: at least this many transform primes (tests reach the four-prime form with it); max:
// the longest transform to use (tests run the shapes of the engine's limit at short lengths).
template <class K>
inline bool ntt_run(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused, const Modulus& M,
                    int primes = 0, i64 max = ntt::kMax) {
    if (square) B = A, nb = na;
    if (na <= 0 || nb <= 0) return true;
    if (na < nb) {
        const i64* t = A;
        A = B, B = t;
        const i64 u = na;
        na = nb, nb = u;
    }
    const NttRounding mode;
    return ntt_engine<K>(A, na, B, nb, C, square, fused, M, primes, max);
}

// The sums of products of transform_sums() (transform.hpp beside), under the rounding mode set
// by ntt_sums_run: one transform length for every output (the least cost of 2^k and 3*2^k points
// above the longest), enough primes for the largest sum (each coefficient of output k is below
// sum_t min(n[a_t], n[b_t])*(p-1)^2), every factor transformed once per prime, each output
// accumulated pointwise, transformed back and put together after the last prime.
template <class K>
[[gnu::noinline]] bool ntt_sums_engine(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout,
                                       bool add, const Modulus& Mod, double* work, i64 work_words) {
    i64 longest = 1, bound = 1;
    for (int o = 0; o < nout; ++o) {
        i64 b = 0;
        for (int t = 0; t < out[o].terms; ++t) {
            const i64 x = n[out[o].a[t]], y = n[out[o].b[t]];
            if (x + y - 1 > longest) longest = x + y - 1;
            b += x < y ? x : y;
        }
        if (b > bound) bound = b;
    }
    const NttShape s = ntt_length(longest);
    if (s.L == 0) return false;
    const int k = ntt_primes(bound, Mod.p);
    if (const int width = ntt_width(s.L); width > 1 && ntt_sums_threads<K>(P, n, np, out, nout, add, Mod, s, k, width))
        return true;
    const bool words = !unfolded_scheme(Mod);
    const i64 L = s.L, tab = ntt_table_size(s);
    const i64 need = tab + (np + static_cast<i64>(nout) * k) * L;
    Temp<kNttStackBytes> temp;
    double* room = work != nullptr && need <= work_words ? work : temp.take<double>(need);
    if (room == nullptr) return false;
    double* F = room + tab;            // the factors' transforms, one prime at a time
    double* O = F + np * L;            // output o, prime j at O + (o*k + j)*L
    for (int j = 0; j < k; ++j) {
        NttPrime<K> Q;
        Q.init(j, s, room);
        for (int i = 0; i < np; ++i) {
            K::load(P[i], n[i], F + i * L, L, Q.q, words);
            Q.forward(F + i * L, s);
        }
        for (int o = 0; o < nout; ++o) {
            double* r = O + (static_cast<i64>(o) * k + j) * L;
            for (int t = 0; t < out[o].terms; ++t) K::mul_acc(r, F + out[o].a[t] * L, F + out[o].b[t] * L, L, Q.q, t > 0);
            K::scale(r, L, Q.scale, Q.q);
            Q.inverse(r, s);
        }
    }
    for (int o = 0; o < nout; ++o) {
        i64 len = 0;
        for (int t = 0; t < out[o].terms; ++t)
            if (n[out[o].a[t]] + n[out[o].b[t]] - 1 > len) len = n[out[o].a[t]] + n[out[o].b[t]] - 1;
        double* img[ntt::kPrimes];
        for (int j = 0; j < k; ++j) img[j] = O + (static_cast<i64>(o) * k + j) * L;
        if (words) K::garner(img, k, (len + K::kLanes - 1) & ~i64{K::kLanes - 1});
        if (add) ntt_output<K, true>(img, k, 0, len, out[o].C, Mod);
        else ntt_output<K, false>(img, k, 0, len, out[o].C, Mod);
    }
    return true;
}

template <class K>
inline bool ntt_sums_run(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout, bool add,
                         const Modulus& M, double* work = nullptr, i64 words = 0) {
    if (nout <= 0) return true;
    const NttRounding mode;
    return ntt_sums_engine<K>(P, n, np, out, nout, add, M, work, words);
}

#endif  // ZP_X86_VECTOR

}  // namespace detail

}  // namespace zp

#include "kernels/transform/ntt_parallel.hpp"
