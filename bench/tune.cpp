// The crossovers of the product and square choosers, measured on this machine and written as
// src/kernels/tuning_table.hpp:
//
//   tune [--verbose] [--runs=N] [FILE]
//       writes FILE (standard output without one); progress, and with --verbose every length's
//       timings, go to standard error. With N runs of the whole table each crossover written is
//       the median of its N values: on a shared machine single runs disagree by a factor of two
//       and more.
//
// For every prime class (2^31 - 1, the largest prime below 2^50, 2^63 - 25) at the detected CPU
// level and each lower one (cpu::set_vector_level), with the roads forced one at a time:
//   square_by_product  the classical square against the classical product A*A
//   karatsuba          one Karatsuba level over the classical base against the classical loops
//   transform          the transforms against the better of the classical loops and Karatsuba
//                      (its recursion split from the measured crossover on)
//   square_karatsuba   as karatsuba, for squares (base: the classical square)
//   square_transform   as transform, for squares
// Each crossover is the smallest length from which the new road is faster at this and every
// larger length sampled: a coarse grid over the whole range first, then bisection between the
// last length it lost at and the next one. A length's figure is the fastest of fifteen timed
// batches of each road, the roads interleaved (close calls measured again); every road's result
// is checked against the classical one. Levels above this processor's copy the highest measured
// one. A full run takes under a minute on an idle machine.
//
// Karatsuba is timed through karatsuba_product / karatsuba_square with the split given here,
// not through poly_mul_by, whose Karatsuba road splits from the compiled table's length and so
// could not show a crossover below it.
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
#include "kernels/tuning.hpp"
#include "poly/karatsuba.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include <cpuid.h>
#endif

namespace {

using zp::i64;
using zp::u64;
using zp::detail::Road;
using Vec = std::vector<i64>;

constexpr u64 kPrimes[zp::kPrimeClasses] = {2147483647, 1125899906842597, 9223372036854775783};
constexpr const char* kLevelName[zp::cpu::kLevels] = {"scalar", "AVX2", "AVX-512"};
constexpr const char* kClassName[zp::kPrimeClasses] = {"p31", "p50", "p63"};
constexpr i64 kNever = zp::tuning::kNever;

bool g_verbose = false;               // every probe to standard error
constexpr double kInf = 1e30;
constexpr int kRepeats = 15;          // rounds per length; each road's fastest counts
constexpr double kMinBatch = 1e-3;    // seconds per timed batch of calls

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The processor's brand string with its family and model numbers (CPUID).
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

Vec random_vec(i64 n, u64 p, u64 seed) {
    std::mt19937_64 g(seed);
    Vec v(static_cast<std::size_t>(n));
    for (auto& x : v) x = static_cast<i64>(g() % p);
    return v;
}

// A road at one length: runs it once into its output, false where it cannot run.
using Run = std::function<bool()>;

// Whether the new road wins at one length: the last road is the contender, the others the
// roads it would replace; a contender that cannot run there neither wins nor loses (it is not
// taken there).
enum class Outcome { wins, loses, absent };
using Probe = std::function<Outcome(i64)>;

// The roads at one length, interleaved round by round, each timed in batches of at least
// kMinBatch seconds; the verdict compares the contender's fastest batch with the fastest of the
// other roads (on a shared machine other work only adds time, so the minimum is the figure least
// disturbed). A ratio within 2 % of even is measured again with twice the rounds more. Every road's result (len coefficients)
// is checked against the first road's; a difference stops the program.
Outcome time_roads(const std::vector<Run>& roads, const std::vector<const Vec*>& outputs, i64 len) {
    const std::size_t k = roads.size(), contender = k - 1;
    std::vector<long> batch(k, 1);
    std::vector<bool> runs(k);
    for (std::size_t r = 0; r < k; ++r) {
        const double t0 = now();
        runs[r] = roads[r]();
        const double once = std::max(now() - t0, 1e-8);
        batch[r] = std::clamp(static_cast<long>(kMinBatch / once), 1L, 1L << 20);
        if (runs[r] && r > 0 && !std::equal(outputs[r]->begin(), outputs[r]->begin() + len, outputs[0]->begin())) {
            std::size_t at = 0;
            while ((*outputs[r])[at] == (*outputs[0])[at]) ++at;
            std::fprintf(stderr, "tune: road %zu differs from the classical result at length %lld (coefficient %zu)\n", r,
                         static_cast<long long>(len), at);
            std::exit(1);
        }
    }
    if (!runs[contender]) {
        if (g_verbose) std::fprintf(stderr, "  n %5lld: the new road does not run\n", static_cast<long long>((len + 1) / 2));
        return Outcome::absent;
    }
    // the fastest of each road over the rounds: on a shared machine others only add time
    std::vector<double> best(k, kInf);
    double ratio = 1;
    for (int rounds = kRepeats, pass = 0; pass < 2; ++pass, rounds *= 2) {
        for (int rep = 0; rep < rounds; ++rep)
            for (std::size_t r = 0; r < k; ++r) {
                if (!runs[r]) continue;
                const double t0 = now();
                for (long i = 0; i < batch[r]; ++i) roads[r]();
                best[r] = std::min(best[r], (now() - t0) / static_cast<double>(batch[r]));
            }
        ratio = best[contender] / *std::min_element(best.begin(), best.begin() + static_cast<long>(contender));
        if (std::fabs(ratio - 1) >= 0.02) break;
    }
    if (g_verbose) {
        std::fprintf(stderr, "  n %5lld: fastest", static_cast<long long>((len + 1) / 2));
        for (std::size_t r = 0; r < k; ++r) std::fprintf(stderr, best[r] < kInf ? " %10.2f us" : "          - us", best[r] * 1e6);
        std::fprintf(stderr, "   new/old %.3f\n", ratio);
    }
    return ratio < 1 ? Outcome::wins : Outcome::loses;
}

// The smallest grid length from which the probe wins at every sampled length: the coarse grid
// (every fourth point) from the top, then bisection; kNever if it loses at the top (measured
// twice).
i64 crossover(const std::vector<i64>& grid, const Probe& probe) {
    std::vector<std::size_t> coarse;
    for (std::size_t i = 0; i < grid.size(); i += 4) coarse.push_back(i);
    if (coarse.back() != grid.size() - 1) coarse.push_back(grid.size() - 1);
    std::size_t hi = grid.size();  // index of the smallest known win with wins above
    bool seen = false;
    for (std::size_t c = coarse.size(); c-- > 0;) {
        Outcome o = probe(grid[coarse[c]]);
        if (o == Outcome::absent) continue;
        if (o == Outcome::loses && !seen) o = probe(grid[coarse[c]]);  // a loss at the top, confirmed
        if (o == Outcome::loses) {
            if (!seen) return kNever;
            // between this loss and the win above it
            std::size_t lo = coarse[c];
            while (hi - lo > 1) {
                const std::size_t mid = (lo + hi) / 2;
                const Outcome m = probe(grid[mid]);
                if (m == Outcome::wins) hi = mid;
                else lo = mid;
            }
            return grid[hi];
        }
        seen = true;
        hi = coarse[c];
    }
    return seen ? grid[hi] : kNever;
}

// Lengths from lo to hi, steps of about 9 %.
std::vector<i64> grid(i64 lo, i64 hi) {
    std::vector<i64> g;
    for (double x = static_cast<double>(lo); x <= static_cast<double>(hi) * 1.0001; x *= 1.09) {
        const i64 n = static_cast<i64>(x + 0.5);
        if (g.empty() || n > g.back()) g.push_back(n);
    }
    if (g.back() != hi) g.push_back(hi);
    return g;
}

// The five crossovers for one prime class at the current level.
zp::tuning::Product tune_class(u64 p) {
    const zp::Modulus M = zp::make_modulus(p);
    const i64 top = 4096;
    const Vec A0 = random_vec(top, p, 1), B0 = random_vec(top, p, 2);
    Vec C0(2 * top), C1(2 * top), C2(2 * top);
    const i64* A = A0.data();
    const i64* B = B0.data();
    zp::tuning::Product t{};

    auto mul = [&](Road road, Vec& out, i64 n) {
        i64* C = out.data();
        return [&, road, n, C] { return zp::detail::poly_mul_by(road, A, B, C, n - 1, n - 1, M); };
    };
    auto mul_self = [&](Vec& out, i64 n) {  // A*A by the classical product
        i64* C = out.data();
        return [&, n, C] { return zp::detail::poly_mul_by(Road::classical, A, A, C, n - 1, n - 1, M); };
    };
    auto sqr = [&](Road road, Vec& out, i64 n) {
        i64* C = out.data();
        return [&, road, n, C] { return zp::detail::poly_sqr_by(road, A, C, n - 1, M); };
    };
    auto kara_mul = [&](Vec& out, i64 n, i64 split) {
        i64* C = out.data();
        return [&, n, split, C] {
            if (n < 2) return false;
            zp::detail::karatsuba_product<false>(A, B, C, n - 1, n - 1, -1, zp::detail::KaraPlan{split, kNever}, M);
            return true;
        };
    };
    auto kara_sqr = [&](Vec& out, i64 n, i64 split) {
        i64* C = out.data();
        return [&, n, split, C] {
            if (n < 2) return false;
            zp::detail::karatsuba_square(A, C, n - 1, zp::detail::KaraPlan{split, kNever}, M);
            return true;
        };
    };
    const std::vector<const Vec*> outs = {&C0, &C1, &C2};

    // products
    t.karatsuba = crossover(grid(8, top), [&](i64 n) {
        return time_roads({mul(Road::classical, C0, n), kara_mul(C1, n, n)}, outs, 2 * n - 1);
    });
    const i64 split = std::max<i64>(t.karatsuba, 2);
    t.transform = crossover(grid(16, top), [&](i64 n) {
        return time_roads({mul(Road::classical, C0, n), kara_mul(C1, n, split), mul(Road::transform, C2, n)},
                          outs, 2 * n - 1);
    });
    // squares: the classical square against the product blocks, then as for products
    t.square_by_product = crossover(grid(1, 512), [&](i64 n) {
        return time_roads({mul_self(C0, n), sqr(Road::classical, C1, n)}, outs, 2 * n - 1);
    });
    if (t.square_by_product == kNever) t.square_by_product = 512;
    const i64 sbp = t.square_by_product;
    auto classical_sqr = [&](Vec& C, i64 n) { return n < sbp ? Run(mul_self(C, n)) : Run(sqr(Road::classical, C, n)); };
    t.square_karatsuba = crossover(grid(8, top), [&](i64 n) {
        return time_roads({classical_sqr(C0, n), kara_sqr(C1, n, n)}, outs, 2 * n - 1);
    });
    const i64 ssplit = std::max<i64>(t.square_karatsuba, 2);
    t.square_transform = crossover(grid(16, top), [&](i64 n) {
        return time_roads({classical_sqr(C0, n), kara_sqr(C1, n, ssplit), sqr(Road::transform, C2, n)},
                          outs, 2 * n - 1);
    });
    return t;
}

std::string value(i64 v) { return v >= kNever ? "kNever" : std::to_string(v); }

}  // namespace

// The median of the runs' values (kNever counting as the largest).
i64 median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

int main(int argc, char** argv) {
    int runs = 1;
    for (bool more = true; more && argc > 1;) {
        if (std::strcmp(argv[1], "--verbose") == 0) g_verbose = true, --argc, ++argv;
        else if (std::strncmp(argv[1], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[1] + 7)), --argc, ++argv;
        else more = false;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: tune [--verbose] [--runs=N] [FILE]   (the tuning table into FILE, else to standard\n"
                             "       output; with N runs each crossover is the median of its N measurements)\n");
        return 2;
    }
    const double start = now();
    const int best = zp::cpu::detect_level();
    zp::tuning::Product table[zp::cpu::kLevels][zp::kPrimeClasses] = {};
    std::vector<zp::tuning::Product> seen[zp::cpu::kLevels][zp::kPrimeClasses];
    for (int run = 0; run < runs; ++run)
        for (int level = best; level >= 0; --level) {
            zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
            for (int c = 0; c < zp::kPrimeClasses; ++c) {
                const zp::tuning::Product t = tune_class(kPrimes[c]);
                seen[level][c].push_back(t);
                std::fprintf(stderr, "tune: %-7s %s  karatsuba %s  transform %s  square_karatsuba %s  square_transform %s  square_by_product %s  (%.0f s)\n",
                             kLevelName[level], kClassName[c], value(t.karatsuba).c_str(), value(t.transform).c_str(),
                             value(t.square_karatsuba).c_str(), value(t.square_transform).c_str(),
                             value(t.square_by_product).c_str(), now() - start);
            }
        }
    for (int level = best; level >= 0; --level)
        for (int c = 0; c < zp::kPrimeClasses; ++c) {
            const auto& v = seen[level][c];
            auto med = [&](std::int64_t zp::tuning::Product::*f) {
                std::vector<i64> x;
                for (const auto& t : v) x.push_back(t.*f);
                return median(x);
            };
            zp::tuning::Product& t = table[level][c];
            t.karatsuba = med(&zp::tuning::Product::karatsuba);
            t.transform = med(&zp::tuning::Product::transform);
            t.square_karatsuba = med(&zp::tuning::Product::square_karatsuba);
            t.square_transform = med(&zp::tuning::Product::square_transform);
            t.square_by_product = med(&zp::tuning::Product::square_by_product);
        }
    zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(best));
    for (int level = best + 1; level < zp::cpu::kLevels; ++level)
        for (int c = 0; c < zp::kPrimeClasses; ++c) table[level][c] = table[best][c];

    char date[32];
    const std::time_t tt = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&tt));
    std::string out;
    out += "// Written by bench/tune on " + cpu_model() + ", " + kLevelName[best] + ", " + date +
           (runs > 1 ? ", the median of " + std::to_string(runs) + " runs" : std::string()) + ".\n";
    out += "// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class\n";
    out += "// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).";
    if (best + 1 < zp::cpu::kLevels) out += " Levels above " + std::string(kLevelName[best]) + " repeat its row.";
    out += "\n#pragma once\n\nnamespace zp::tuning {\n\ninline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {\n";
    for (int level = 0; level < zp::cpu::kLevels; ++level) {
        out += "    {";
        for (int c = 0; c < zp::kPrimeClasses; ++c) {
            const zp::tuning::Product& t = table[level][c];
            out += (c ? ", {" : "{") + value(t.karatsuba) + ", " + value(t.transform) + ", " + value(t.square_karatsuba) +
                   ", " + value(t.square_transform) + ", " + value(t.square_by_product) + "}";
        }
        out += "},\n";
    }
    out += "};\n\n}  // namespace zp::tuning\n";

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
