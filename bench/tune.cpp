// The speed crossovers of the library, measured on this machine and written into
// src/kernels/tuning_table.hpp as this processor's row (every other row kept as it is):
//
//   tune [--verbose] [--runs=N] [--only=NAME[,NAME...]] [FILE]
//       rewrites FILE (without one: prints the table); progress, and with --verbose every size's
//       timings, go to standard error. With N runs each value written is the median of its N
//       measurements (on a shared machine single runs disagree). --only measures the named
//       crossovers (family.field) and keeps the others as the table has them.
//
// This program is built with the library's sources and ZP_TUNE, which makes the table writable:
// every chooser reads its crossover through the accessors of kernels/tuning.hpp, so setting a
// field here moves the road of every routine that reads it (one mechanism for every road).
//
// For each CPU level of this processor (scalar, AVX2, AVX-512 without IFMA, with IFMA) and
// prime class (2^31 - 1, the largest prime below 2^50, 2^63 - 25), each crossover in the order
// of the list below: at every size n of its range the routine is timed with the field set so
// that n takes the road below the crossover and so that n takes the road above it (for a
// recursive road only the top level changes: n itself is the value), the two interleaved round
// by round, the fastest batch of each counting. The value written is the one of least total
// badness, as GMP's tuneup does: the sizes below it timed by the lower road, those from it on by
// the upper one, the sum of their times least over all candidates. Where the table's value loses
// less than 1 % of the time of the sizes between it and the best, it stays (noise moves nothing). Values measured are set at once, so
// later crossovers are timed with them (the transforms against the tuned Karatsuba, and so on).
// The linear steps of the remainder sequences (Kernels::linear, Euclid::scaled_step) move one
// step of a call each; they are measured over whole calls instead (gcd, gcdext, modinv and
// Berlekamp-Massey at the lengths where they matter, and the linear-base powers): each candidate
// value set in turn, the calls timed whole and interleaved, the value of least mean time relative
// to each call's fastest written. Crossovers not in the list below keep their values (the row's starting values: the table's
// own for this processor, else the nearest row's).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "kernels/tuning.hpp"
#include "poly/multiply.hpp"
#include "poly/series_inverse.hpp"
#include "poly/square.hpp"
#include "simd/cpu.hpp"
#include "taylor/change_base.hpp"
#include "zpoly.h"

namespace {

using zp::i64;
using zp::u64;
using zp::tuning::kNever;
using zp::tuning::Tuning;
using Vec = std::vector<i64>;
using Field = std::int64_t& (*)(Tuning&);

constexpr u64 kPrimes[zp::kPrimeClasses] = {2147483647, 1125899906842597, 9223372036854775783};
constexpr const char* kLevelName[zp::tuning::kLevels] = {"scalar", "AVX2", "AVX-512", "AVX-512+IFMA"};
constexpr const char* kClassName[zp::kPrimeClasses] = {"p31", "p50", "p63"};

bool g_verbose = false;
constexpr int kRounds = 5;          // rounds per size; each road's fastest batch counts
constexpr double kMinBatch = 5e-4;  // seconds per timed batch

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Every field of the record, by family, in the table's order.
struct Named {
    int family;
    std::string name;  // family.field
    Field ref;
};
std::vector<Named> all_fields() {
    std::vector<Named> v;
#define ZP_TUNE_FIELD(k, fam, name) v.push_back({k, #fam "." #name, [](Tuning& t) -> std::int64_t& { return t.fam.name; }});
#define ZP_TUNE_P(name, what) ZP_TUNE_FIELD(0, product, name)
#define ZP_TUNE_S(name, what) ZP_TUNE_FIELD(1, short_shapes, name)
#define ZP_TUNE_K(name, what) ZP_TUNE_FIELD(2, kernels, name)
#define ZP_TUNE_D(name, what) ZP_TUNE_FIELD(3, divide, name)
#define ZP_TUNE_E(name, what) ZP_TUNE_FIELD(4, euclid, name)
#define ZP_TUNE_W(name, what) ZP_TUNE_FIELD(5, power, name)
#define ZP_TUNE_T(name, what) ZP_TUNE_FIELD(6, taylor, name)
    ZP_TUNING_PRODUCT(ZP_TUNE_P)
    ZP_TUNING_SHORT(ZP_TUNE_S)
    ZP_TUNING_KERNELS(ZP_TUNE_K)
    ZP_TUNING_DIVIDE(ZP_TUNE_D)
    ZP_TUNING_EUCLID(ZP_TUNE_E)
    ZP_TUNING_POWER(ZP_TUNE_W)
    ZP_TUNING_TAYLOR(ZP_TUNE_T)
    return v;
}
Field field(const char* name) {
    for (const Named& f : all_fields())
        if (f.name == name) return f.ref;
    std::fprintf(stderr, "tune: no field %s\n", name);
    std::exit(2);
}

// The entry the code reads at the level in use for prime class c.
Tuning& entry(int level, int c) { return zp::tuning::kTable[zp::tuning::row].at[level][c]; }

// One operand, with a margin of mapped memory on each side. The vector kernels read their edge
// blocks by masked loads whose masked-off lanes may lie before the array; a large vector of its
// own starts right after its allocation's first page, and where the page before it is unmapped
// those loads take a fault-suppression assist of hundreds of cycles on every edge (measured 4 to
// 15 times the time of a whole short product on Zen 5): timed there, every road with edge blocks
// looked slow and the crossovers between them and the others moved (Product::square_by_product
// fell from about 100 to 4). Callers' arrays lie inside a heap; so do these.
class Buf {
  public:
    static constexpr std::size_t kMargin = 1024;  // elements on each side (two pages)
    void resize(std::size_t n) { v_.assign(n + 2 * kMargin, 0), n_ = n; }
    void assign(std::size_t n, i64 x) { resize(n), std::fill(begin(), end(), x); }
    i64* data() { return v_.data() + kMargin; }
    i64* begin() { return data(); }
    i64* end() { return data() + n_; }
    i64& operator[](std::size_t i) { return data()[i]; }

  private:
    Vec v_;
    std::size_t n_ = 0;
};

// The operands of one prime class, long enough for every workload.
struct Ctx {
    u64 p;
    zp::Modulus M;
    Buf A, B, U, V, C, W, X;
    explicit Ctx(u64 q) : p(q), M(zp::make_modulus(q)) {
        std::mt19937_64 g(q);
        auto fill = [&](Buf& v, std::size_t n) {
            v.resize(n);
            for (auto& x : v) x = static_cast<i64>(g() % q);
        };
        fill(A, 1 << 15), fill(B, 1 << 15), fill(U, 1 << 15), fill(V, 1 << 15);
        U[0] = V[0] = 1;
        C.assign(1 << 17, 0), W.assign(1 << 17, 0), X.assign(1 << 17, 0);
        A[0] = B[0] = 1;  // nonzero constant terms (series inverses)
    }
};
using Work = std::function<void()>;

// One crossover to measure: the field, whether the road below it is the one up to the value
// (max: taken for sizes <= value) or the one below (min: taken for sizes < value), the sizes,
// where it matters, other fields held while it is timed, and the work at size n.
struct Crossover {
    const char* name;
    bool max;
    i64 lo, hi;
    int least_level = 0;  // lowest table level where it matters
    unsigned classes = 7; // bit c: prime class c
    std::vector<std::pair<const char*, i64>> hold;
    std::function<Work(Ctx&, i64)> work;
    i64 (*quantity)(i64) = nullptr;  // the value compared at size n, n itself without one
    bool never = false;               // may be kNever (the upper road loses throughout)
    int most_level = 3;               // highest table level where it matters
    // Whole calls instead of sizes: where one value moves only a small part of each call (one
    // step of a remainder sequence), the candidates' values are each set in turn and the calls
    // the users make timed whole (measure_calls).
    std::vector<i64> candidates = {};
    std::function<std::vector<Work>(Ctx&)> calls = nullptr;
    bool every_class = false;  // the code reads one class's entry for every p: written into all
};

// Sizes from lo to hi: every one up to 24 of them, else steps of about 12 %.
std::vector<i64> sizes(i64 lo, i64 hi) {
    std::vector<i64> g;
    if (hi - lo <= 24) {
        for (i64 n = lo; n <= hi; ++n) g.push_back(n);
        return g;
    }
    for (double x = static_cast<double>(lo); x <= static_cast<double>(hi) * 1.0001; x *= 1.12) {
        const i64 n = static_cast<i64>(x + 0.5);
        if (g.empty() || n > g.back()) g.push_back(n);
    }
    if (g.back() != hi) g.push_back(hi);
    return g;
}

// The fastest batch of each of the two settings of f at size n, interleaved.
std::pair<double, double> time_pair(const Work& w, i64& f, i64 low, i64 high) {
    f = low;
    double t0 = now();
    w();
    const double once = std::max(now() - t0, 1e-8);
    const long batch = std::clamp(static_cast<long>(kMinBatch / once), 1L, 1L << 20);
    const int rounds = once > 0.02 ? 3 : kRounds;
    double best[2] = {1e30, 1e30};
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 2; ++k) {
            f = k == 0 ? low : high;
            t0 = now();
            for (long i = 0; i < batch; ++i) w();
            best[k] = std::min(best[k], (now() - t0) / static_cast<double>(batch));
        }
    return {best[0], best[1]};
}

// The value of least total badness for one crossover at the current level and class.
i64 measure(const Crossover& x, Ctx& ctx, int level, int c) {
    i64& f = field(x.name)(entry(level, c));
    const i64 current = f;
    std::vector<std::pair<i64&, i64>> saved;
    for (const auto& [name, value] : x.hold) {
        i64& h = field(name)(entry(level, c));
        saved.push_back({h, h});
        h = value;
    }
    const auto q = [&](i64 n) { return x.quantity ? x.quantity(n) : n; };
    const std::vector<i64> g = sizes(x.lo, x.hi);
    std::vector<double> below(g.size()), above(g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        const Work w = x.work(ctx, g[i]);
        const i64 v = q(g[i]);
        // min: the lower road at v + 1, the upper at v; max: the lower road at v, the upper at v - 1
        const auto [lo_t, hi_t] = x.max ? time_pair(w, f, v, v - 1) : time_pair(w, f, v + 1, v);
        below[i] = lo_t, above[i] = hi_t;
        if (g_verbose)
            std::fprintf(stderr, "    %-28s %s %s n %6lld: below %10.3f us  above %10.3f us  %.3f\n", x.name,
                         kLevelName[level], kClassName[c], static_cast<long long>(g[i]), lo_t * 1e6, hi_t * 1e6,
                         hi_t / lo_t);
    }
    f = current;
    for (auto& [h, v] : saved) h = v;
    // candidate k: sizes g[0..k-1] by the lower road, g[k..] by the upper one (k = size: never)
    const std::size_t m = g.size();
    std::vector<double> bad(m + 1, 0);
    for (std::size_t k = 0; k <= m; ++k)
        for (std::size_t i = 0; i < m; ++i) bad[k] += i < k ? below[i] : above[i];
    std::size_t best = 0;
    for (std::size_t k = 1; k <= m; ++k)
        if (bad[k] < bad[best]) best = k;
    // the table's value as a candidate: the first size on the upper road
    std::size_t cur = 0;
    while (cur < m && (x.max ? q(g[cur]) <= current : q(g[cur]) < current)) ++cur;
    double between = 0;  // the time of the sizes on which the two disagree
    for (std::size_t i = std::min(cur, best); i < std::max(cur, best); ++i) between += std::min(below[i], above[i]);
    if (bad[cur] - bad[best] <= 0.01 * between) return current;
    if (best == m) {
        if (x.never) return kNever;
        return x.max ? q(g[m - 1]) : q(g[m - 1]) + 1;  // the upper road from beyond the range
    }
    return x.max ? q(g[best]) - 1 : q(g[best]);
}

// The candidate of least total relative time over whole calls: every call timed at every
// candidate, the candidates interleaved call by call and round by round (the fastest batch of
// each counting), each call's times divided by its fastest candidate's, so that every call
// weighs the same whatever its length. Where the table's value loses less than 1 % of a call on
// average against the best, it stays.
i64 measure_calls(const Crossover& x, Ctx& ctx, int level, int c) {
    i64& f = field(x.name)(entry(level, c));
    const i64 current = f;
    std::vector<std::pair<i64&, i64>> saved;
    for (const auto& [name, value] : x.hold) {
        i64& h = field(name)(entry(level, c));
        saved.push_back({h, h});
        h = value;
    }
    std::vector<i64> cand = x.candidates;
    if (std::find(cand.begin(), cand.end(), current) == cand.end()) cand.push_back(current);
    const std::vector<Work> ws = x.calls(ctx);
    const std::size_t nc = cand.size(), nw = ws.size();
    std::vector<long> batch(nw);
    for (std::size_t j = 0; j < nw; ++j) {
        ws[j]();  // warm
        const double t0 = now();
        ws[j]();
        batch[j] = std::clamp(static_cast<long>(2 * kMinBatch / std::max(now() - t0, 1e-8)), 1L, 1L << 20);
    }
    std::vector<std::vector<double>> t(nc, std::vector<double>(nw, 1e30));
    constexpr int kCallRounds = 7;
    for (int r = 0; r < kCallRounds; ++r)
        for (std::size_t j = 0; j < nw; ++j)
            for (std::size_t k0 = 0; k0 < nc; ++k0) {
                const std::size_t k = (k0 + static_cast<std::size_t>(r) + j) % nc;  // the order rotates
                f = cand[k];
                const double t0 = now();
                for (long i = 0; i < batch[j]; ++i) ws[j]();
                t[k][j] = std::min(t[k][j], (now() - t0) / static_cast<double>(batch[j]));
            }
    f = current;
    for (auto& [h, v] : saved) h = v;
    std::vector<double> score(nc, 0);
    for (std::size_t j = 0; j < nw; ++j) {
        double least = 1e30;
        for (std::size_t k = 0; k < nc; ++k) least = std::min(least, t[k][j]);
        for (std::size_t k = 0; k < nc; ++k) score[k] += t[k][j] / least;
    }
    std::size_t best = 0, cur = 0;
    for (std::size_t k = 0; k < nc; ++k) {
        if (score[k] < score[best]) best = k;
        if (cand[k] == current) cur = k;
    }
    if (g_verbose)
        for (std::size_t k = 0; k < nc; ++k)
            std::fprintf(stderr, "    %-28s %s %s value %6s: mean relative time %.4f%s\n", x.name, kLevelName[level], kClassName[c],
                         cand[k] >= kNever ? "never" : std::to_string(cand[k]).c_str(), score[k] / static_cast<double>(nw),
                         k == best ? "  best" : k == cur ? "  table" : "");
    if (score[cur] - score[best] <= 0.01 * static_cast<double>(nw)) return current;
    return cand[best];
}

i64 sq(i64 n) { return n * n; }

// The crossovers measured, in order (each timed with the values found before it).
std::vector<Crossover> crossovers() {
    using zp::detail::Road;
    std::vector<Crossover> v;
    auto mul = [](Ctx& x, i64 n) -> Work {
        return [&x, n] { zp::poly_mul(x.A.data(), x.B.data(), x.C.data(), n - 1, n - 1, x.M); };
    };
    auto sqr = [](Ctx& x, i64 n) -> Work { return [&x, n] { zp::poly_sqr(x.A.data(), x.C.data(), n - 1, x.M); }; };
    auto polmul = [](i64 ns) {
        return [ns](Ctx& x, i64 n) -> Work {
            return [&x, n, ns] {
                polmul64s(x.A.data(), x.B.data(), x.C.data(), static_cast<int>((ns ? ns : n) - 1), static_cast<int>(n - 1), x.p);
            };
        };
    };
    auto polsqr = [](Ctx& x, i64 n) -> Work { return [&x, n] { polsqr64s(x.A.data(), x.C.data(), static_cast<int>(n - 1), x.p); }; };
    auto classical = [](Ctx& x, i64 n) -> Work {
        return [&x, n] { zp::poly_mul_classical(x.A.data(), x.B.data(), x.C.data(), n - 1, n - 1, x.M); };
    };
    auto classical_sqr = [](Ctx& x, i64 n) -> Work { return [&x, n] { zp::poly_sqr_classical(x.A.data(), x.C.data(), n - 1, x.M); }; };
    // A of degree da by B of degree db, on a copy
    auto divide = [](i64 (*da)(i64), i64 (*db)(i64)) {
        return [da, db](Ctx& x, i64 n) -> Work {
            return [&x, n, da, db] {
                std::copy(x.A.begin(), x.A.begin() + da(n) + 1, x.C.begin());
                x.B[static_cast<std::size_t>(db(n))] = 1;
                poldiv64s(x.C.data(), x.B.data(), static_cast<int>(da(n)), static_cast<int>(db(n)), x.p);
            };
        };
    };
    auto gcd = [](bool ext) {
        return [ext](Ctx& x, i64 n) -> Work {
            return [&x, n, ext] {
                std::copy(x.A.begin(), x.A.begin() + n + 1, x.C.begin());
                std::copy(x.B.begin(), x.B.begin() + n, x.X.begin());
                x.C[static_cast<std::size_t>(n)] = 1, x.X[static_cast<std::size_t>(n - 1)] = 1;
                const int d = static_cast<int>(n);
                if (!ext) {
                    polgcd64s(x.C.data(), x.X.data(), d, d - 1, x.p);
                } else {
                    int dG, dS, dT;
                    const std::size_t w = static_cast<std::size_t>(n + 1);
                    polgcdext64s(x.C.data(), x.X.data(), d, d - 1, x.W.data(), x.W.data() + w, x.W.data() + 2 * w, &dG, &dS,
                                 &dT, x.W.data() + 3 * w, x.p);
                }
            };
        };
    };
    // A of degree da to the power e modulo a monic M of degree n
    auto powmod = [](i64 (*da)(i64), i64 (*dm)(i64), bool big) {
        return [da, dm, big](Ctx& x, i64 n) -> Work {
            return [&x, n, da, dm, big] {
                const i64 d = dm(n), a = da(n);
                std::copy(x.A.begin(), x.A.begin() + a + 1, x.C.begin());
                if (a == 1) x.C[1] = 1;
                x.B[static_cast<std::size_t>(d)] = 1;
                const i64 e = big ? static_cast<i64>(x.p - 1) : i64{1} << 20 | 12345;
                polpowmod64s(x.C.data(), e, x.B.data(), static_cast<int>(a), static_cast<int>(d), x.X.data(), x.W.data(), x.p);
            };
        };
    };
    auto shift = [](Ctx& x, i64 n) -> Work {
        return [&x, n] {
            std::copy(x.A.begin(), x.A.begin() + n + 1, x.C.begin());
            TaylorShift2(x.C.data(), n, 12345, x.p);
        };
    };

    v.push_back({"product.karatsuba", false, 8, 1024, 0, 7, {{"product.transform", kNever}}, mul});
    v.push_back({"product.transform", false, 24, 4096, 1, 7, {}, mul, nullptr, true});
    v.push_back({"product.square_by_product", false, 2, 256, 0, 7,
                 {{"product.square_karatsuba", kNever}, {"product.square_transform", kNever}}, sqr});
    v.push_back({"product.square_karatsuba", false, 8, 2048, 0, 7, {{"product.square_transform", kNever}}, sqr});
    v.push_back({"product.square_transform", false, 24, 4096, 1, 7, {}, sqr, nullptr, true});
    // the peel plan over whole products and squares just past a transform length (its rate
    // moves the plan of many sizes at once): 0 peels nothing
    v.push_back({"product.peel_terms", false, 0, 0, 1, 7, {}, nullptr});
    v.back().candidates = {0, 25, 50, 75, 100, 150, 200, 300, 400, 600};
    v.back().calls = [mul, sqr](Ctx& x) {
        std::vector<Work> ws;
        for (i64 n : {129, 136, 160, 193, 200, 257, 270, 320, 385, 400, 513, 540, 640, 769, 800, 1025, 1080, 1280, 1537, 1600, 2049})
            ws.push_back(mul(x, n)), ws.push_back(sqr(x, n));
        return ws;
    };

    v.push_back({"kernels.block", false, 4, 96, 1, 7, {}, classical});
    v.push_back({"kernels.square_block", false, 4, 192, 1, 7, {}, classical_sqr});
    v.push_back({"kernels.wide_block", false, 64, 1024, 1, 1, {}, classical});
    v.back().most_level = 1;  // the AVX-512 blocks take every word product above
    v.push_back({"kernels.sum_folded", false, 2, 96, 1, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { dotprod64s(x.A.data(), x.B.data(), static_cast<int>(n), x.p); };
                 }});
    v.push_back({"kernels.sum_word", false, 2, 96, 1, 1, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { dotprod64s(x.A.data(), x.B.data(), static_cast<int>(n), x.p); };
                 }});
    v.push_back({"kernels.avx512_sum", false, 16, 512, 2, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { dotprod64s(x.A.data(), x.B.data(), static_cast<int>(n), x.p); };
                 }});
    v.push_back({"kernels.convolution_vector", false, 8, 256, 1, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { convol64s(x.A.data(), x.B.data(), 0, n - 1, n - 1, x.p); };
                 }});
    // the limb kernel of the unfolded sums: the code reads the entry of the middle class for
    // every p, and the sums it serves are those at or above 2^50 (DotProduct at 2^63 - 25)
    v.push_back({"kernels.sum_unfolded", false, 4, 512, 1, 2, {}, [](Ctx&, i64 n) -> Work {
                     static Ctx wide(kPrimes[2]);
                     return [n] {
                         DotProduct(reinterpret_cast<const u64*>(wide.A.data()), reinterpret_cast<const u64*>(wide.B.data()),
                                    static_cast<int>(n - 1), wide.p);
                     };
                 }});
    v.back().every_class = true;
    // the accumulating product C + A*B of the exported kernel, n by n, for 2^31 < p < 2^50
    v.push_back({"kernels.fma_block", false, 4, 256, 1, 2, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { fastPolyMult(x.A.data(), x.B.data(), x.C.data(), static_cast<int>(n - 1), static_cast<int>(n - 1), x.p); };
                 }});
    v.push_back({"kernels.thin_lanes", false, 4, 64, 1, 7, {}, polmul(2)});
    v.push_back({"kernels.thin_avx2", false, 16, 96, 1, 6, {}, polmul(2)});
    v.back().most_level = 1;
    v.push_back({"kernels.tiny_wide", false, 6, 16, 3, 4, {}, polmul(0), sq});
    v.push_back({"kernels.tiny_square_vector", false, 2, 16, 2, 3, {}, polsqr});

    v.push_back({"short_shapes.tiny", true, 5, 16, 0, 7, {}, polmul(0)});
    v.push_back({"short_shapes.tiny_square", true, 4, 16, 0, 7, {}, polsqr});
    v.push_back({"short_shapes.wide_thin", false, 8, 256, 1, 7, {}, polmul(6)});
    v.push_back({"short_shapes.thin_pad", true, 16, 64, 1, 7, {}, polmul(3)});
    v.push_back({"short_shapes.shoup_thin", false, 2, 64, 0, 6, {}, polmul(3)});

    v.push_back({"divide.small_divide", true, 4, 48, 0, 7, {},
                 divide([](i64 n) { return 2 * n - 2; }, [](i64 n) { return n - 1; })});
    v.push_back({"divide.quotient_block", false, 64, 1024, 1, 7, {{"divide.newton_divide", kNever}},
                 divide([](i64 n) { return 2 * n; }, [](i64 n) { return n; })});
    v.push_back({"divide.newton_divide", false, 64, 2048, 0, 7, {},
                 divide([](i64 n) { return 2 * n - 1; }, [](i64 n) { return n; })});
    // the quotient blocks by kept transforms: Newton divisions of every length held
    v.push_back({"divide.newton_transform", false, 32, 2048, 0, 7, {{"divide.newton_divide", 32}},
                 divide([](i64 n) { return 2 * n - 1; }, [](i64 n) { return n; })});
    // a Newton division's last quotient block of n terms (a quotient of 512 + n by a divisor of
    // degree 512): the classical pass or the block's transforms (at most kClassicalBlockMax)
    v.push_back({"divide.newton_classical_block", true, 1, 32, 0, 7, {{"divide.newton_divide", 32}},
                 divide([](i64 n) { return 1024 + n - 1; }, [](i64) { return i64{512}; })});
    v.push_back({"divide.series_inverse", true, 16, 384, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { zp::detail::series_inverse(x.A.data(), n, x.C.data(), x.W.data(), x.M); };
                 }});
    v.push_back({"divide.newton_reduce", false, 16, 512, 0, 7, {},
                 powmod([](i64 n) { return n - 1; }, [](i64 n) { return n; }, false)});

    v.push_back({"euclid.half_gcd", false, 768, 6144, 0, 7, {}, gcd(false)});
    v.push_back({"euclid.half_gcd_cofactor", false, 384, 4096, 0, 7, {}, gcd(true)});
    // the half-gcd's base at the top level of a half-gcd of degree n: plain steps or one recursion
    v.push_back({"euclid.half_gcd_base", false, 256, 2048, 0, 7, {{"euclid.half_gcd", 256}}, gcd(false)});
    // The linear steps move one step of a remainder sequence each, too little of one call to
    // time by sizes: both are measured over whole calls of the routines that take them. First
    // the vector linear step against the scalar one, with every step of the sequences exact
    // (the scaled steps held off) so that every step length shows; then the scaled steps
    // against the exact ones as the users call them, the linear step as tuned.
    auto calls = [](std::vector<std::pair<std::function<Work(Ctx&, i64)>, std::vector<i64>>> sets) {
        return [sets](Ctx& x) {
            std::vector<Work> ws;
            for (const auto& [w, ns] : sets)
                for (i64 n : ns) ws.push_back(w(x, n));
            return ws;
        };
    };
    auto modinv = [](Ctx& x, i64 n) -> Work {  // a degree n - 1 modulo a monic degree n
        return [&x, n] {
            x.B[static_cast<std::size_t>(n)] = 1;
            polmodinv64s(x.A.data(), x.B.data(), static_cast<int>(n - 1), static_cast<int>(n), x.C.data(), x.X.data(), x.W.data(),
                         x.p);
        };
    };
    auto bm = [](Ctx& x, i64 n) -> Work {  // 2n terms, a recurrence of order n
        return [&x, n] { BerlekampMassey64s(x.A.data(), static_cast<int>(2 * n), x.C.data(), x.W.data(), x.p); };
    };
    const auto linear_base = powmod([](i64) { return i64{1}; }, [](i64 n) { return n; }, true);
    v.push_back({"kernels.linear", false, 0, 0, 1, 7,
                 {{"euclid.half_gcd", kNever}, {"euclid.half_gcd_cofactor", kNever}, {"euclid.scaled_step", 0}}, nullptr});
    v.back().candidates = {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 32, 48, 64, kNever};
    v.back().calls = calls({{gcd(false), {8, 16, 24, 32, 48, 64, 96, 128}},
                            {gcd(true), {8, 16, 32, 64, 96}},
                            {bm, {8, 16, 32, 64}},
                            {modinv, {8, 16, 32, 64}},
                            {linear_base, {16, 32, 64, 128}}});
    v.push_back({"euclid.scaled_step", true, 0, 0, 0, 7, {}, nullptr});
    v.back().candidates = {0, 4, 8, 12, 16, 20, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96};
    v.back().calls = calls({{gcd(false), {8, 12, 16, 24, 32, 48, 64, 96, 128}},
                            {gcd(true), {8, 12, 16, 24, 32, 48, 64, 96}},
                            {modinv, {8, 16, 24, 32, 48, 64, 96}},
                            {bm, {8, 12, 16, 24, 32, 48, 64}}});

    v.push_back({"power.small_powmod", true, 2, 16, 0, 7, {}, powmod([](i64 n) { return n - 1; }, [](i64 n) { return n; }, true)});
    v.push_back({"power.power_table", true, 12, 32, 0, 7, {{"power.small_powmod", 1}},
                 powmod([](i64 n) { return n - 1; }, [](i64 n) { return n; }, true)});
    v.push_back({"power.linear", false, 16, 512, 0, 7, {}, powmod([](i64) { return i64{1}; }, [](i64 n) { return n; }, true)});
    v.push_back({"power.window", false, 2, 48, 0, 7, {}, powmod([](i64 n) { return n; }, [](i64) { return i64{64}; }, true)});
    // exponents of n binary digits below the top one, bases of degree 63 modulo degree 64
    v.push_back({"power.window_digits", false, 2, 48, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] {
                         const i64 d = 64;
                         std::copy(x.A.begin(), x.A.begin() + d, x.C.begin());
                         x.B[static_cast<std::size_t>(d)] = 1;
                         const i64 e = i64{1} << n | (i64{0x2d5a6b3c1e4f7a19} & ((i64{1} << n) - 1));
                         polpowmod64s(x.C.data(), e, x.B.data(), static_cast<int>(d - 1), static_cast<int>(d), x.X.data(),
                                      x.W.data(), x.p);
                     };
                 }});

    // the window's width over whole powers: bases of degree d - 1 modulo degree d, exponents of
    // 12 to 62 binary digits below the top one (63: windows of three throughout)
    v.push_back({"power.window_wide", false, 0, 0, 0, 7, {}, nullptr});
    v.back().candidates = {8, 12, 16, 20, 24, 28, 32, 40, 48, 63};
    v.back().calls = [](Ctx& x) {
        std::vector<Work> ws;
        for (i64 d : {4, 12, 32, 128, 512})
            for (int t : {12, 20, 28, 36, 46, 62})
                ws.push_back([&x, d, t] {
                    std::copy(x.A.begin(), x.A.begin() + d, x.C.begin());
                    x.B[static_cast<std::size_t>(d)] = 1;
                    const i64 e = i64{1} << t | (i64{0x2d5a6b3c1e4f7a19} & ((i64{1} << t) - 1));
                    polpowmod64s(x.C.data(), e, x.B.data(), static_cast<int>(d - 1), static_cast<int>(d), x.X.data(), x.W.data(), x.p);
                });
        return ws;
    };

    v.push_back({"taylor.shoup_shift", false, 4, 64, 0, 7, {{"taylor.convolution_shift", kNever}}, shift});
    v.push_back({"taylor.convolution_shift", false, 64, 1024, 0, 7, {}, shift});
    // the shift kernels on coefficients that are not residues (the scaled tables or the
    // multiply-add shift): the same operands plus p, still below 2^63
    v.push_back({"taylor.scaled_shift", false, 2, 96, 0, 7, {{"taylor.convolution_shift", kNever}}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] {
                         const u64 room = (u64{1} << 63) - 1 - x.p;  // 24 at 2^63 - 25
                         for (i64 i = 0; i <= n; ++i)
                             x.C[static_cast<std::size_t>(i)] = static_cast<i64>(x.p + static_cast<u64>(x.A[static_cast<std::size_t>(i)]) % (room + 1));
                         TaylorShift2(x.C.data(), n, 12345, x.p);
                     };
                 }});
    // the shift by halves, reached only for p <= d: the prime 17 of the first class
    v.push_back({"taylor.divide_shift", false, 24, 1024, 0, 1, {}, [](Ctx&, i64 n) -> Work {
                     static Ctx small(17);
                     return [n] {
                         std::copy(small.A.begin(), small.A.begin() + n + 1, small.C.begin());
                         TaylorShift2(small.C.data(), n, 5, small.p);
                     };
                 }});
    v.push_back({"taylor.convolution_columns", false, 64, 1024, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] {
                         const i64 cells = 8 * (n + 1);
                         std::copy(x.A.begin(), x.A.begin() + cells, x.C.begin());
                         ExpandF2(x.C.data(), 1, 7, n, 12345, x.p);
                     };
                 }});
    v.push_back({"taylor.expand_y_columns", false, 128, 1024, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] {
                         const i64 cells = 8 * (n + 1);
                         std::copy(x.A.begin(), x.A.begin() + cells, x.C.begin());
                         altDiv2(x.C.data(), 7, static_cast<int>(n), 12345, x.W.data(), x.p);
                     };
                 }});
    v.push_back({"taylor.change_base_product", false, 128, 1536, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] {
                         std::copy(x.A.begin(), x.A.begin() + n, x.C.begin());
                         zp::change_base(x.C.data(), x.B.data(), x.U.data(), x.V.data(), n - 1, x.p, x.M.R,
                                         zp::change_base_product_min(x.p));
                     };
                 }});
    v.push_back({"taylor.from_roots_leaf", true, 4, 64, 0, 7, {}, [](Ctx& x, i64 n) -> Work {
                     return [&x, n] { polLambda64s(x.A.data(), static_cast<int>(n), x.C.data(), x.W.data(), x.p); };
                 }});
    return v;
}

// This processor's name (brand string, family and model) from CPUID.
std::string cpu_model() {
    std::string m = "unknown processor";
#if ZP_X86_VECTOR
    unsigned r[12] = {};
    if (static_cast<unsigned>(__get_cpuid_max(0x80000000, nullptr)) >= 0x80000004u) {
        for (unsigned i = 0; i < 3; ++i) __get_cpuid(0x80000002 + i, &r[4 * i], &r[4 * i + 1], &r[4 * i + 2], &r[4 * i + 3]);
        char s[49] = {};
        std::memcpy(s, r, 48);
        std::string b(s);
        b.erase(0, b.find_first_not_of(' '));
        while (!b.empty() && b.back() == ' ') b.pop_back();
        if (!b.empty()) m = b;
    }
    unsigned a, b, c, d;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const unsigned family = ((a >> 8) & 0xf) + ((a >> 8 & 0xf) == 0xf ? (a >> 20) & 0xff : 0);
        const unsigned model = ((a >> 4) & 0xf) | ((a >> 12) & 0xf0);
        m += " (family " + std::to_string(family) + ", model " + std::to_string(model) + ")";
    }
#endif
    return m;
}

std::string value(i64 v) { return v >= kNever ? "kNever" : std::to_string(v); }

i64 median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

// Sets the CPU level of the table's level l; false where this processor lacks it.
bool set_level(int l) {
    const int vl = l == 3 ? 2 : l;
    if (zp::cpu::detect_level() < vl) return false;
    if (l == 3 && !zp::cpu::detect_ifma()) return false;
    zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(vl));
    zp::cpu::set_ifma(l == 3);
    return true;
}

std::string c_string(const std::string& s) {
    std::string o = "\"";
    for (char ch : s) o += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
    return o + "\"";
}

// The whole table as the header file.
std::string table_text() {
    const std::vector<Named> fs = all_fields();
    std::string out =
        "// Written by bench/tune (which keeps every row but the processor's it runs on): do not edit by\n"
        "// hand. One row per processor, chosen when the library is loaded (kernels/tuning.hpp); in each,\n"
        "// the CPU levels (scalar, AVX2, AVX-512 without IFMA, AVX-512 with IFMA) by prime class\n"
        "// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63), each entry the families of kernels/tuning.hpp in\n"
        "// their order: {Product} {Short} {Kernels} {Divide} {Euclid} {Power} {Taylor}.\n"
        "#pragma once\n\nnamespace zp::tuning {\n\nZP_TUNING_TABLE Processor kTable[] = {\n";
    for (int r = 0; r < zp::tuning::kProcessors; ++r) {
        zp::tuning::Processor& P = zp::tuning::kTable[r];
        if (P.top < 0) continue;  // the spare row, unused
        out += "    {" + c_string(P.vendor) + ", " + std::to_string(P.family) + ", " + std::to_string(P.top) + ",\n     " +
               c_string(P.measured) + ",\n     {\n";
        for (int l = 0; l < zp::tuning::kLevels; ++l) {
            out += "      {  // " + std::string(l == 3 ? "AVX-512 with IFMA" : kLevelName[l]) + "\n";
            for (int c = 0; c < zp::kPrimeClasses; ++c) {
                std::string e = "       {";
                int fam = -1;
                for (const Named& f : fs) {
                    if (f.family != fam) {
                        e += fam < 0 ? "{" : "}, {";
                        fam = f.family;
                    } else {
                        e += ", ";
                    }
                    e += value(f.ref(P.at[l][c]));
                }
                out += e + "}},\n";
            }
            out += "      },\n";
        }
        out += "     }},\n";
    }
    out += "    ZP_TUNING_SPARE\n};\n\n}  // namespace zp::tuning\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    std::string only;
    for (bool more = true; more && argc > 1;) {
        if (std::strcmp(argv[1], "--verbose") == 0) g_verbose = true, --argc, ++argv;
        else if (std::strncmp(argv[1], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[1] + 7)), --argc, ++argv;
        else if (std::strncmp(argv[1], "--only=", 7) == 0) only = std::string(",") + (argv[1] + 7) + ",", --argc, ++argv;
        else more = false;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: tune [--verbose] [--runs=N] [--only=NAME,...] [FILE]   (this processor's row of the\n"
                             "       tuning table, written into FILE, else the table to standard output)\n");
        return 2;
    }
    const double start = now();
    using zp::tuning::kTable;
    using zp::tuning::Processor;
    // this processor's row: its own, else the spare one started from the nearest row
    const zp::tuning::Identity id = zp::tuning::identity();
    const int detected = zp::tuning::table_level(zp::cpu::detect_level(), zp::cpu::detect_ifma());
    int own = -1;
    for (int r = 0; r < zp::tuning::kProcessors; ++r)
        if (kTable[r].top >= 0 && kTable[r].family == id.family && std::strcmp(kTable[r].vendor, id.vendor) == 0) own = r;
    static std::string vendor(id.vendor), measured;
    const bool fresh = own < 0;
    if (fresh) {
        own = zp::tuning::kProcessors - 1;  // the spare
        kTable[own] = kTable[zp::tuning::row];
        kTable[own].vendor = vendor.c_str();
        kTable[own].family = id.family;
    }
    zp::tuning::row = own;
    Processor& P = kTable[own];
    // levels above the highest measured one start from it
    for (int l = P.top + 1; l <= detected && P.top >= 0; ++l)
        for (int c = 0; c < zp::kPrimeClasses; ++c) P.at[l][c] = P.at[P.top][c];
    const Processor startv = P;

    const std::vector<Crossover> xs = crossovers();
    // results[level][class][crossover]: one value per run
    std::vector<std::vector<std::vector<std::vector<i64>>>> results(
        zp::tuning::kLevels, std::vector<std::vector<std::vector<i64>>>(zp::kPrimeClasses, std::vector<std::vector<i64>>(xs.size())));
    std::vector<Ctx> ctx;
    for (u64 p : kPrimes) ctx.emplace_back(p);
    for (int run = 0; run < runs; ++run) {
        for (int l = 0; l < zp::tuning::kLevels; ++l)
            for (int c = 0; c < zp::kPrimeClasses; ++c) P.at[l][c] = startv.at[l][c];
        for (int l = detected; l >= 0; --l) {
            if (!set_level(l)) continue;
            for (int c = 0; c < zp::kPrimeClasses; ++c) {
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    const Crossover& x = xs[i];
                    i64& f = field(x.name)(P.at[l][c]);
                    std::string key = ",";
                    key.append(x.name).append(",");
                    if ((!only.empty() && only.find(key) == std::string::npos) ||
                        l < x.least_level || l > x.most_level || !((x.classes >> c) & 1)) {
                        results[l][c][i].push_back(f);
                        continue;
                    }
                    f = x.calls ? measure_calls(x, ctx[c], l, c) : measure(x, ctx[c], l, c);
                    results[l][c][i].push_back(f);
                    std::fprintf(stderr, "tune: run %d %-12s %s %-28s %8s  (%.0f s)\n", run + 1, kLevelName[l], kClassName[c], x.name,
                                 value(f).c_str(), now() - start);
                }
            }
        }
    }
    // the medians; the levels above this processor's repeat its highest
    for (int l = 0; l < zp::tuning::kLevels; ++l)
        for (int c = 0; c < zp::kPrimeClasses; ++c) {
            P.at[l][c] = startv.at[l][c];
            if (l > detected) {
                P.at[l][c] = P.at[detected][c];
                continue;
            }
            for (std::size_t i = 0; i < xs.size(); ++i) field(xs[i].name)(P.at[l][c]) = median(results[l][c][i]);
        }
    // a field read from one class for every p: its measured class's value in every class
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (xs[i].every_class)
            for (int l = 0; l <= detected; ++l) {
                const int from = __builtin_ctz(xs[i].classes);
                for (int c = 0; c < zp::kPrimeClasses; ++c) field(xs[i].name)(P.at[l][c]) = field(xs[i].name)(P.at[l][from]);
            }
    P.top = detected;
    char date[32];
    const std::time_t tt = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&tt));
    const std::string medians = "the median of " + std::to_string(runs) + (runs == 1 ? " run" : " runs");
    if (only.empty() || fresh)
        measured = cpu_model() + ", " + date + ", " + medians + " of bench/tune";
    else  // the row's earlier note, and what was measured again
        measured = std::string(startv.measured) + "; " + only.substr(1, only.size() - 2) + " again " + date + ", " + medians;
    P.measured = measured.c_str();
    zp::cpu::set_vector_level(zp::cpu::detect_level());
    zp::cpu::set_ifma(true);

    const std::string out = table_text();
    if (argc == 2) {
        std::FILE* f = std::fopen(argv[1], "w");
        if (f == nullptr || std::fputs(out.c_str(), f) < 0 || std::fclose(f) != 0) {
            std::fprintf(stderr, "tune: cannot write %s\n", argv[1]);
            return 1;
        }
        std::fprintf(stderr, "tune: wrote %s (%.0f s)\n", argv[1], now() - start);
    } else {
        std::fputs(out.c_str(), stdout);
    }
    return 0;
}
