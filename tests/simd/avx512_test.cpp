// The AVX-512 kernels, emulated on every machine and native where the processor has AVX-512 (the
// IFMA kernels where it has IFMA), against the scalar loops and slow references: every prime
// class, both walking directions, term counts 0 to 40 and across every chunk boundary, inputs at
// the kernels' bounds, blocks of products and squares (edges, in-place shapes, flushes), the rows
// of the interpolation, the linear-quotient step, the thin products, and operands against
// inaccessible pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "kernels/sums.hpp"
#include "simd/avx512/sums.hpp"
#include "simd/avx512/sum_ifma.hpp"
#include "simd/avx512_set.hpp"
#include "simd/simd_support.hpp"
#include "support/page_edge.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

#if ZP_X86_VECTOR

// The kernel builds that can run here (the emulation always).
std::vector<const Avx512Set*> runnable() {
    std::vector<const Avx512Set*> v = {&avx512_emulated()};
    if (avx512_native().runs) v.push_back(&avx512_native());
    return v;
}

bool lanes_apply(int lanes, i64 p) {
    const u64 P = static_cast<u64>(p);
    switch (lanes) {
        case kWordLanes: return zp::word_scheme(P);
        case kIfmaLanes:
        case kFmaLanes: return zp::unfolded_scheme(P);
        default: return true;
    }
}
bool lanes_run(const Avx512Set& s, int lanes) { return !needs_ifma(lanes) || s.runs_ifma; }

std::vector<i64> term_counts() {
    std::vector<i64> v;
    for (i64 n = 0; n <= 40; ++n) v.push_back(n);
    for (i64 c : {zp::avx512::kFmaChunk, zp::avx512::kIfmaWideChunk, zp::avx512::kIfmaChunk})
        for (i64 n : {c - 1, c, c + 1}) v.push_back(n);
    for (i64 n : {i64{127}, i64{1000}, 2 * zp::avx512::kIfmaChunk + 7}) v.push_back(n);
    return v;
}

// Random residues, every entry p - 1, entries just below p.
std::vector<Poly> inputs(Rng& rng, i64 n, i64 p) {
    std::vector<Poly> v = {rng.residues(static_cast<std::size_t>(n), p), Poly(static_cast<std::size_t>(n), p - 1)};
    Poly near(static_cast<std::size_t>(n));
    for (i64& c : near) c = p - 1 - static_cast<i64>(rng.below(static_cast<u64>(std::min<i64>(p, 64))));
    v.push_back(near);
    return v;
}

// Every sum kernel of s on x[0..n-1] and the y terms from y (S = +1 upward, -1 downward), against
// the scalar loops: residues, the state bounds, the unfolded value to the bit.
template <int S>
void check_sums(const Avx512Set& s, const i64* x, const i64* y, i64 n, i64 p) {
    const int d = S == 1 ? 0 : 1;
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    const u64 want = zp::scalar_folded_sum<S>(x, y, n, P).reduce(P, M.R);
    const auto folded = [&](const char* what, zp::FoldedAcc f) {
        EXPECT_LT(f.hi(), P) << what;
        EXPECT_EQ(f.reduce(P, M.R), want) << what;
    };
    folded("limbs", s.limb_sum_folded[d](x, y, n, P));
    EXPECT_TRUE(s.limb_sum_unfolded[d](x, y, n).v == zp::scalar_unfolded_sum<S>(x, y, n).v);
    if (s.runs_ifma && p > (1 << 14)) folded("ifma wide", s.ifma_wide_sum[d](x, y, n, P));
    if (zp::unfolded_scheme(P)) {
        folded("fma", s.fma_sum[d](x, y, n, P));
        if (s.runs_ifma) folded("ifma", s.ifma_sum[d](x, y, n, P));
    }
    if (zp::word_scheme(P)) {
        const i64 W = zp::WordAcc::scale(P);
        const zp::WordAcc w = s.word_sum[d](x, y, n, W);
        EXPECT_GE(w.t, 0);
        EXPECT_LT(w.t, W);
        EXPECT_EQ(w.reduce_negated(W, M.R), want);
    }
}

TEST(Avx512Kernels, SumsMatchScalar) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : prime_classes()) {
            for (i64 n : term_counts()) {
                const std::vector<Poly> xs = inputs(rng, n, p), ys = inputs(rng, n, p);
                for (std::size_t k = 0; k < xs.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " n=" << n << " input " << k);
                    check_sums<1>(*s, xs[k].data(), ys[k].data(), n, p);
                    check_sums<-1>(*s, xs[k].data(), n == 0 ? ys[k].data() : ys[k].data() + (n - 1), n, p);
                }
            }
        }
    }
}

// Every position of x against a 64-byte boundary (the kernels take the terms before it as a
// head block), y at another, with largest entries over and across a chunk boundary.
TEST(Avx512Kernels, SumsAtEveryAlignment) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : {kP31, kP50Down, kP63}) {
            for (i64 n : {i64{1}, i64{5}, i64{9}, i64{23}, i64{70}, zp::avx512::kIfmaChunk + 5}) {
                Poly xb(static_cast<std::size_t>(n + 8), p - 1), yb(static_cast<std::size_t>(n + 8), p - 1);
                if (n < 100) xb = rng.residues(xb.size(), p), yb = rng.residues(yb.size(), p);
                for (i64 o = 0; o < 8; ++o) {
                    SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " n=" << n << " offset " << o);
                    const i64* x = xb.data() + o;
                    const i64* y = yb.data() + (3 * o + 1) % 8;
                    check_sums<1>(*s, x, y, n, p);
                    check_sums<-1>(*s, x, y + (n - 1), n, p);
                }
            }
        }
    }
}

// The lanes at the largest entries they take: words 2^50 - 1 (IFMA and FMA lanes, squares just
// below 2^100) modulo the largest prime below 2^50, and words 2^63 - 1 (limb pairs, limbs)
// modulo 2^63 - 25, over several chunks.
TEST(Avx512Kernels, SumsAtTheirBounds) {
    for (const Avx512Set* s : runnable()) {
        for (auto [v, p] : {std::pair{(i64{1} << 50) - 1, kP50Down}, std::pair{kP50Down - 1, kP50Down},
                            std::pair{INT64_MAX, kP63}, std::pair{kP63 - 1, kP63}}) {
            const u64 P = static_cast<u64>(p);
            const Reciprocal R = recip1(P);
            const bool below50 = v < (i64{1} << 50);
            for (i64 n : {i64{1}, i64{8}, 3 * zp::avx512::kIfmaChunk + 3}) {
                SCOPED_TRACE(testing::Message() << s->name << " v=" << v << " n=" << n);
                const Poly x(static_cast<std::size_t>(n), v);
                const u64 sq = static_cast<u64>(static_cast<u128>(v) * static_cast<u64>(v) % P);
                const u64 want = static_cast<u64>(static_cast<u128>(sq) * static_cast<u64>(n) % P);
                for (int d = 0; d < 2; ++d) {
                    const i64* y = d == 0 ? x.data() : x.data() + (n - 1);
                    EXPECT_EQ(s->limb_sum_folded[d](x.data(), y, n, P).reduce(P, R), want);
                    if (s->runs_ifma) {
                        EXPECT_EQ(s->ifma_wide_sum[d](x.data(), y, n, P).reduce(P, R), want);
                    }
                    if (below50) {
                        EXPECT_EQ(s->fma_sum[d](x.data(), y, n, P).reduce(P, R), want);
                        if (s->runs_ifma) {
                            EXPECT_EQ(s->ifma_sum[d](x.data(), y, n, P).reduce(P, R), want);
                        }
                    }
                }
            }
        }
    }
}

// The blocks' lane reductions at the ends of their ranges (P itself: a zero sum of the carry
// lanes) and where u / p lies next to an integer (a rounded quotient one off either way).
TEST(Avx512Kernels, LaneReductions) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 pi : {i64{2}, i64{3}, i64{7}, i64{65537}, i64{2147483629}, kP31}) {
            const u64 p = static_cast<u64>(pi), P = p << 32;
            std::vector<u64> ts = {0, 1, 2, P - 1, P - 2, P - p, P - p + 1, P - p - 1, p, p - 1, p + 1, P};
            for (int k = 0; k < 29; ++k) {
                const u64 q = rng.below(u64{1} << 32);
                for (u64 d : {u64{0}, u64{1}, p - 1}) ts.push_back(q * p + d < P ? P - (q * p + d) : 0);
                ts.push_back(rng.below(P));
            }
            while (ts.size() % 8) ts.push_back(rng.below(P));
            for (std::size_t at = 0; at < ts.size(); at += 8) {
                u64 out[8];
                s->reduce_words(ts.data() + at, out, p);
                for (int j = 0; j < 8; ++j) ASSERT_EQ(out[j], (P - ts[at + j]) % p) << s->name << " p=" << p << " t=" << ts[at + j];
            }
        }
        if (!s->runs_ifma) continue;
        const u64 Lmax = (u64{1} << 63) + (u64{1} << 52) - 1, Hmax = (u64{1} << 60) - (u64{1} << 12) - 1;
        for (i64 pi : {kP31Up, i64{1099511627791}, kP50Down, random_prime(50, rng), random_prime(40, rng)}) {
            const u64 p = static_cast<u64>(pi);
            std::vector<u64> Ls = {0, 0, Lmax, Lmax, 1, p, p - 1, (u64{1} << 52) - 1}, Hs = {0, Hmax, 0, Hmax, p, 0, Hmax - 1, 1};
            for (int k = 0; k < 24; ++k) {
                Ls.push_back(rng.below(Lmax + 1));
                Hs.push_back(k % 3 ? rng.below(Hmax + 1) : rng.below(u64{1} << 20));
            }
            for (std::size_t at = 0; at < Ls.size(); at += 8) {
                u64 out[8];
                s->reduce_ifma(Ls.data() + at, Hs.data() + at, out, p);
                for (int j = 0; j < 8; ++j) {
                    const u128 v = (static_cast<u128>(Hs[at + j]) << 52) + Ls[at + j];
                    ASSERT_EQ(out[j], static_cast<u64>(v % p)) << s->name << " p=" << p << " j=" << j;
                }
            }
        }
    }
}

// Coefficient k of A*B, or its cross sum (i < k - i) for a square.
u64 ref_coefficient(const Poly& a, const Poly& b, i64 k, bool cross, i64 p) {
    u128 s = 0;
    const i64 da = deg(a), db = deg(b);
    for (i64 i = std::max<i64>(0, k - db); i <= std::min(k, da); ++i) {
        if (cross && i >= k - i) break;
        s = (s + static_cast<u128>(a[static_cast<std::size_t>(i)]) * static_cast<u64>(b[static_cast<std::size_t>(k - i)])) %
            static_cast<u64>(p);
    }
    return static_cast<u64>(s);
}

// Blocks k0 = top - 16, top - 32, ... down to the one reaching below 0 (the product routines'
// walk), or only the given k0s, against the reference coefficients.
void check_blocks(const Avx512Set& s, int lanes, bool cross, const Poly& a, const Poly& b, i64 p,
                  std::vector<i64> k0s = {}) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const i64 top = deg(a) + deg(b) + 1;
    if (k0s.empty())
        for (i64 k = top; k > 0; k -= 16) k0s.push_back(k - 16);
    for (i64 k0 : k0s) {
        u64 out[16], halves[16];
        s.product_block[lanes][cross](a.data(), (cross ? a : b).data(), deg(a), deg(b), k0, out, M);
        s.block16[lanes][cross](a.data(), (cross ? a : b).data(), deg(a), deg(b), k0, halves, M);
        for (i64 j = 0; j < 16; ++j) {
            if (k0 + j < 0) continue;
            ASSERT_EQ(out[j], ref_coefficient(a, cross ? a : b, k0 + j, cross, p)) << "k=" << k0 + j;
            ASSERT_EQ(halves[j], out[j]) << "k=" << k0 + j;
        }
    }
}

TEST(Avx512Kernels, ProductAndSquareBlocks) {
    Rng rng;
    const std::vector<std::pair<int, int>> shapes = {{0, 15}, {15, 0}, {3, 12}, {8, 8},   {15, 15},  {16, 16},
                                                     {7, 40}, {40, 7}, {17, 30}, {31, 31}, {100, 101}, {255, 256}};
    for (const Avx512Set* s : runnable()) {
        for (i64 p : prime_classes()) {
            for (int lanes = 0; lanes < kBlockLaneCount; ++lanes) {
                if (!lanes_apply(lanes, p) || !lanes_run(*s, lanes)) continue;
                for (auto [da, db] : shapes) {
                    for (int kind = 0; kind < 2; ++kind) {
                        SCOPED_TRACE(testing::Message() << s->name << " lanes " << lanes << " p=" << p << " dA=" << da
                                                        << " dB=" << db << " kind " << kind);
                        const Poly a = kind ? all_max(da, p) : random_poly(rng, da, p);
                        const Poly b = kind ? all_max(db, p) : random_poly(rng, db, p);
                        check_blocks(*s, lanes, false, a, b, p);
                        if (da == db) check_blocks(*s, lanes, true, a, a, p);
                    }
                }
            }
        }
    }
}

// The tiny products at every shape up to 16 by 16, random and all-(p-1) factors, each product
// ending at an inaccessible page (the last vector's masked store writes nothing beyond it).
TEST(Avx512Kernels, TinyProducts) {
    Rng rng;
    PageEdge page;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : prime_classes()) {
            const u64 P = static_cast<u64>(p);
            const int cls = zp::word_scheme(P) ? 0 : zp::unfolded_scheme(P) ? 1 : 2;
            if (cls > 0 && !s->runs_ifma) continue;
            const Reciprocal R = recip1(P);
            for (i64 na = 1; na <= 16; ++na) {
                for (i64 nb = 1; nb <= 16; ++nb) {
                    for (int kind = 0; kind < 2; ++kind) {
                        SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " " << na << " by " << nb << " kind " << kind);
                        const Poly a = kind ? all_max(static_cast<int>(na) - 1, p) : random_poly(rng, static_cast<int>(na) - 1, p);
                        const Poly b = kind ? all_max(static_cast<int>(nb) - 1, p) : random_poly(rng, static_cast<int>(nb) - 1, p);
                        const std::vector<u64> ua(a.begin(), a.end()), ub(b.begin(), b.end());
                        i64* C = page.ending(static_cast<std::size_t>(na + nb - 1));
                        s->tiny_product[cls](ua.data(), ub.data(), na, nb, C, P, R);
                        for (i64 k = 0; k < na + nb - 1; ++k) ASSERT_EQ(static_cast<u64>(C[k]), ref_coefficient(a, b, k, false, p)) << "k=" << k;
                    }
                }
            }
        }
    }
}

// More terms per coefficient than the flushing lanes take between flushes (2^10 and 2^11), and
// constant factors whose FMA split parts all drift one way.
TEST(Avx512Kernels, BlocksFlushLongSums) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : {kP31Up, kP50Down, kP50Up, kP63}) {
            const Poly a = all_max(2600, p), b = random_poly(rng, 2200, p);
            for (int lanes = 0; lanes < kBlockLaneCount; ++lanes) {
                if (!lanes_apply(lanes, p) || !lanes_run(*s, lanes)) continue;
                SCOPED_TRACE(testing::Message() << s->name << " lanes " << lanes << " p=" << p);
                check_blocks(*s, lanes, false, a, b, p, {2190, 2400, 4784});
                check_blocks(*s, lanes, true, a, a, p, {2590, 2600});
            }
        }
        // v^2 = m*2^51 + e with e close to +2^50, 5000 terms per coefficient.
        const i64 p = kP50Down;
        i64 v = p - 1;
        for (;; --v) {
            const u64 r = static_cast<u64>(static_cast<u128>(v) * static_cast<u64>(v) & ((u128{1} << 51) - 1));
            if (r < (u64{1} << 50) && r > (u64{1} << 50) - (u64{1} << 44)) break;
        }
        const Poly c(5000, v);
        for (int lanes : {kFmaLanes, kIfmaLanes})
            if (lanes_run(*s, lanes)) check_blocks(*s, lanes, false, c, c, p, {4990, 5000});
    }
}

TEST(Avx512Kernels, InterpolationRows) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : prime_classes()) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (int lanes = 0; lanes < kBlockLaneCount; ++lanes) {
                if (!lanes_apply(lanes, p) || !lanes_run(*s, lanes)) continue;
                for (i64 len : {i64{0}, i64{1}, i64{2}, i64{7}, i64{33}, i64{2500}}) {
                    SCOPED_TRACE(testing::Message() << s->name << " lanes " << lanes << " p=" << p << " len=" << len);
                    const Poly a = len > 40 ? Poly(static_cast<std::size_t>(len), p - 1) : rng.residues(static_cast<std::size_t>(len), p);
                    const Poly T = rng.residues(static_cast<std::size_t>(16 * len), p);
                    u64 out[16];
                    s->row_block[lanes](a.data(), T.data(), len, out, M);
                    for (i64 j = 0; j < 16; ++j) {
                        std::vector<std::pair<i64, i64>> terms;
                        for (i64 c = 0; c < len; ++c) terms.emplace_back(a[static_cast<std::size_t>(c)], T[static_cast<std::size_t>(16 * c + j)]);
                        EXPECT_EQ(out[j], static_cast<u64>(ref_sum_mod(terms, p))) << j;
                    }
                }
            }
        }
    }
}

// A[i] - ((a*B[i-1] + b*B[i]) mod p), corrected once by the sign, for i = 1..dB.
void ref_linear(i64* A, const i64* B, u64 a, u64 b, i64 dB, i64 p) {
    for (i64 i = 1; i <= dB; ++i) {
        const u128 t = (static_cast<u128>(a) * static_cast<u64>(B[i - 1]) + static_cast<u128>(b) * static_cast<u64>(B[i])) %
                       static_cast<u64>(p);
        A[i] = zp::sub(A[i], static_cast<i64>(t), p);
    }
}

TEST(Avx512Kernels, LinearStepMatchesScalar) {
    Rng rng;
    for (const Avx512Set* s : runnable()) {
        for (i64 p : prime_classes()) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (i64 dB = 0; dB <= 40 || dB == 1000; dB = dB == 40 ? 1000 : dB + 1) {
                for (int kind = 0; kind < 3; ++kind) {
                    SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " dB=" << dB << " kind " << kind);
                    // B entries in [0, p] (p itself allowed), a and b residues up to p - 1.
                    Poly B = kind == 1 ? Poly(static_cast<std::size_t>(dB + 1), p - 1) : rng.residues(static_cast<std::size_t>(dB + 1), p);
                    if (kind == 2)
                        for (std::size_t i = 0; i < B.size(); i += 3) B[i] = p;
                    Poly A = rng.residues(static_cast<std::size_t>(dB + 1), p);
                    const u64 a = kind == 1 ? static_cast<u64>(p - 1) : rng.below(static_cast<u64>(p));
                    const u64 b = kind == 1 ? static_cast<u64>(p - 1) : rng.below(static_cast<u64>(p));
                    Poly want = A, A2 = A;
                    ref_linear(want.data(), B.data(), a, b, dB, p);
                    EXPECT_EQ(s->linear_step(A.data(), B.data(), a, b, dB, M), std::max<i64>(dB, 0));
                    EXPECT_EQ(A, want);
                    if (s->runs_ifma) {
                        EXPECT_EQ(s->linear_step_ifma(A2.data(), B.data(), a, b, dB, M), std::max<i64>(dB, 0));
                        EXPECT_EQ(A2, want) << "ifma";
                    }
                }
            }
        }
    }
}

// The thin products' lanes, their prime classes and Shoup quotients floor(s*2^b/p).
bool thin_applies(const Avx512Set& s, int lanes, i64 p) {
    if (lanes == kThinWord) return zp::word_scheme(static_cast<u64>(p));
    if (lanes == kThinIfma) return s.runs_ifma && zp::unfolded_scheme(static_cast<u64>(p));
    return true;
}
const char* const kThinName[kThinLaneCount] = {"word", "ifma", "limbs"};

// Runs the thin lanes on x0[0..n-1] (x0[-ns+1..-1] below it) into C; the slow reference beside.
bool run_thin(const Avx512Set& s, int lanes, const u64* c, int ns, const i64* x0, i64* C, i64 n, i64 p) {
    const int b = lanes == kThinWord ? 32 : lanes == kThinIfma ? 52 : 64;
    u64 sq[8];
    for (int j = 0; j < ns; ++j) sq[j] = static_cast<u64>((static_cast<u128>(c[j]) << b) / static_cast<u64>(p));
    return s.thin[lanes][ns - 1](c, sq, x0, C, n, static_cast<u64>(p));
}
Poly ref_thin(const u64* c, int ns, const i64* x0, i64 n, i64 p) {
    Poly out(static_cast<std::size_t>(n));
    for (i64 k = 0; k < n; ++k) {
        u128 t = 0;
        for (int j = 0; j < ns; ++j) t += static_cast<u128>(c[j]) * static_cast<u64>(x0[k - j]) % static_cast<u64>(p);
        out[static_cast<std::size_t>(k)] = static_cast<i64>(t % static_cast<u64>(p));
    }
    return out;
}

// Every lane scheme at the prime class edges (and p = 2, 3 to 24 terms), one to eight terms,
// lengths 0-40 (and 2003 at 1, 4 and 7 terms), random residues (and all p - 1 at every fourth
// length): the residues to the bit, apart and in place (C = x), and a word out of range anywhere
// in x[0..n-1] reported.
TEST(Avx512Kernels, ThinProductsMatchReference) {
    Rng rng;
    std::vector<i64> counts;
    for (i64 n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(2003);
    for (const Avx512Set* s : runnable()) {
        for (i64 p : {i64{2}, i64{3}, kP31, kP31Up, kP50Down, kP50Up, kP63}) {
            for (int lanes = 0; lanes < kThinLaneCount; ++lanes) {
                if (!thin_applies(*s, lanes, p)) continue;
                for (int ns = 1; ns <= 8; ++ns) {
                    for (i64 n : counts) {
                        if (n > 40 && ns % 3 != 1) continue;  // the long length at 1, 4 and 7 terms
                        if (p < 5 && n > 24) continue;
                        for (int top = 0; top < (n % 4 == 0 && n <= 40 ? 2 : 1); ++top) {
                            SCOPED_TRACE(testing::Message() << s->name << " " << kThinName[lanes] << " p=" << p << " ns=" << ns << " n=" << n << " top " << top);
                            const std::size_t w = static_cast<std::size_t>(n + ns - 1);
                            const Poly x = top ? Poly(w, p - 1) : rng.residues(w, p);
                            u64 c[8];
                            for (int j = 0; j < ns; ++j) c[j] = top ? static_cast<u64>(p - 1) : rng.below(static_cast<u64>(p));
                            const Poly want = ref_thin(c, ns, x.data() + ns - 1, n, p);
                            Poly C(static_cast<std::size_t>(n));
                            EXPECT_TRUE(run_thin(*s, lanes, c, ns, x.data() + ns - 1, C.data(), n, p));
                            EXPECT_EQ(C, want) << "apart";
                            Poly in = x;
                            EXPECT_TRUE(run_thin(*s, lanes, c, ns, in.data() + ns - 1, in.data() + ns - 1, n, p));
                            EXPECT_EQ(Poly(in.begin() + ns - 1, in.end()), want) << "in place";
                            if (n == 0) continue;
                            in = x;
                            const i64 bad[] = {p, -1, INT64_MIN, INT64_MAX};
                            in[static_cast<std::size_t>(ns - 1) + rng.below(static_cast<u64>(n))] = bad[rng.below(4)];
                            EXPECT_FALSE(run_thin(*s, lanes, c, ns, in.data() + ns - 1, C.data(), n, p)) << "out of range";
                        }
                    }
                }
            }
        }
    }
}

// Operands against inaccessible pages: a read of one word too many faults and ends the program.
TEST(Avx512Kernels, ReadOnlyTheirOperands) {
    Rng rng;
    PageEdge xs, ys;
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(xs.words() - 1);
    counts.push_back(xs.words());
    for (const Avx512Set* s : runnable()) {
        for (i64 p : {kP31, kP50Down, kP63}) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (std::size_t n : counts) {
                SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " n=" << n);
                const i64 ni = static_cast<i64>(n);
                i64* x = xs.ending(n);
                for (std::size_t i = 0; i < n; ++i) x[i] = rng.residue(p);
                i64* up = ys.ending(n);
                for (std::size_t i = 0; i < n; ++i) up[i] = rng.residue(p);
                check_sums<1>(*s, x, up, ni, p);
                i64* low = ys.starting();
                for (std::size_t i = 0; i < n; ++i) low[i] = rng.residue(p);
                check_sums<-1>(*s, x, n == 0 ? low : low + (n - 1), ni, p);
                if (n == 0 || n > 300) continue;
                // Blocks of x * (B at the page start), and of x^2; all their k0.
                const Poly a(x, x + n);
                const i64 top = 2 * ni - 1;
                for (int lanes = 0; lanes < kBlockLaneCount; ++lanes) {
                    if (!lanes_apply(lanes, p) || !lanes_run(*s, lanes) || top < 16) continue;
                    for (i64 k = top; k > 0; k -= 16) {
                        u64 out[16];
                        s->product_block[lanes][0](x, low, ni - 1, ni - 1, k - 16, out, M);
                        s->product_block[lanes][0](low, x, ni - 1, ni - 1, k - 16, out, M);
                        s->block16[lanes][0](low, x, ni - 1, ni - 1, k - 16, out, M);
                        s->product_block[lanes][1](x, x, ni - 1, ni - 1, k - 16, out, M);
                        for (i64 j = 0; j < 16; ++j) {
                            if (k - 16 + j >= 0) {
                                ASSERT_EQ(out[j], ref_coefficient(a, a, k - 16 + j, true, p));
                            }
                        }
                    }
                }
                // The linear step: B from the page start, A ending at the page end.
                i64* A = xs.ending(n);
                Poly want(A, A + n);
                const u64 c = rng.below(static_cast<u64>(p)), d = rng.below(static_cast<u64>(p));
                ref_linear(want.data(), low, c, d, ni - 1, p);
                s->linear_step(A, low, c, d, ni - 1, M);
                EXPECT_EQ(Poly(A, A + n), want);
                if (s->runs_ifma) {
                    A = xs.ending(n);
                    std::copy(want.begin(), want.end(), A);
                    ref_linear(want.data(), low, c, d, ni - 1, p);
                    s->linear_step_ifma(A, low, c, d, ni - 1, M);
                    EXPECT_EQ(Poly(A, A + n), want) << "ifma";
                }
                // The thin products: x from the page start and up to the page end, C at the end.
                for (int lanes = 0; lanes < kThinLaneCount; ++lanes) {
                    if (!thin_applies(*s, lanes, p)) continue;
                    for (int ns = 1; ns <= 8 && ns <= ni; ++ns) {
                        const u64 q = static_cast<u64>(p);
                        const u64 cs[8] = {rng.below(q), q - 1, 1, rng.below(q), q - 1, rng.below(q), 0, q - 1};
                        const i64 m = ni - ns + 1;
                        for (i64* xs0 : {xs.ending(n), low}) {
                            for (std::size_t i = 0; i < n; ++i) xs0[i] = rng.residue(p);
                            const Poly want = ref_thin(cs, ns, xs0 + ns - 1, m, p);
                            i64* C = ys.ending(static_cast<std::size_t>(m));
                            if (xs0 == low) C = low + ns - 1;  // in place
                            EXPECT_TRUE(run_thin(*s, lanes, cs, ns, xs0 + ns - 1, C, m, p));
                            EXPECT_EQ(Poly(C, C + m), want) << kThinName[lanes] << " ns=" << ns;
                        }
                    }
                }
            }
        }
    }
}

#endif  // ZP_X86_VECTOR

}  // namespace
