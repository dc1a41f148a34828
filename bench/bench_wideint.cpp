// Division by a precomputed reciprocal against true division, as exported calls: rec256 vs
// div256, mulrec128 vs mulmod128 (independent products and one dependent chain), rec128 vs
// div128. Counter per_op is the time per operation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "field/residue.hpp"
#include "wideint/reciprocal2.hpp"
#include "zpoly.h"

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
// Times kernels that divide by a precomputed reciprocal and kernels that take the divisor itself,
// over identical operands. Each registered function hands a small lambda to one of four templates,
// which draws operands from a fixed seed, builds the reciprocal before the timed loop and runs
// 1024 operations per iteration. The lambdas of a template share one signature with both divisor
// and reciprocal, and ignore the one they don't need. Results are folded into a value given to
// DoNotOptimize, so the work can't be discarded, and per_op then turns the iteration count into
// time per operation.
constexpr std::size_t kN = 1024;

// Divisor bit lengths: 80 (three 32-bit digits, shift 48), 112 (four digits, shift 16),
// 128 (shift 0).
constexpr int kBits[] = {80, 112, 128};

// Forces the top bit and masks the rest, so the length is exactly bits: for 80, top is 2^79 and
// the result lies in [2^79, 2^80). bits must be from 1 to 128, or the shift is undefined.
u128 divisor(int bits, std::mt19937_64& g) {
    const u128 top = static_cast<u128>(1) << (bits - 1);
    const u128 r = (static_cast<u128>(g()) << 64) | g();
    return top | (r & (top - 1));
}

// Reduces a 128-bit draw into [0, m); m must not be zero.
u128 below(u128 m, std::mt19937_64& g) { return ((static_cast<u128>(g()) << 64) | g()) % m; }

// n is the number of operations in one iteration. Call it after the timed loop, when iterations()
// holds the final count: 1000 iterations of 1024 give 1,024,000 operations.
void per_op(benchmark::State& st, std::size_t n) {
    // an inverted rate: seconds per operation, printed with its SI prefix (e.g. 9.2ns)
    st.counters["per_op"] = benchmark::Counter(static_cast<double>(st.iterations() * n),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Quads {
    u64 D[2];
    std::vector<u64> x;  // kN dividends of four words, high half below D
    explicit Quads(int bits) : x(4 * kN) {
        // The fixed seed gives both kernels of a pair the same divisor and dividends for a given
        // bit length.
        std::mt19937_64 g(7);
        const u128 d = divisor(bits, g);
        D[0] = static_cast<u64>(d);
        D[1] = static_cast<u64>(d >> 64);
        for (std::size_t i = 0; i < kN; ++i) {
            // With the high half below d, the dividend is below d * 2^128, so the quotient fits in
            // two words.
            const u128 hi = below(d, g);
            x[4 * i] = g();
            x[4 * i + 1] = g();
            x[4 * i + 2] = static_cast<u64>(hi);
            x[4 * i + 3] = static_cast<u64>(hi >> 64);
        }
    }
};

template <class Divide>
void quad_division(benchmark::State& st, Divide divide) {
    const Quads data(kBits[st.range(0)]);
    const Reciprocal R = recip2(data.D);
    for (auto _ : st) {
        u64 acc = 0;
        for (std::size_t i = 0; i < kN; ++i) {
            // The kernel overwrites its dividend, so each call gets a fresh copy; otherwise the
            // next iteration would divide earlier results. Both kernels pay for this copy equally.
            u64 x[4] = {data.x[4 * i], data.x[4 * i + 1], data.x[4 * i + 2], data.x[4 * i + 3]};
            divide(x, data.D, R);
            // One word from each half goes into acc, so both halves of the result stay in use.
            acc ^= x[0] ^ x[2];
        }
        benchmark::DoNotOptimize(acc);
    }
    per_op(st, kN);
}

void BM_rec256(benchmark::State& st) {
    quad_division(st, [](u64* x, const u64*, const Reciprocal& R) { rec256(x, R); });
}
void BM_div256(benchmark::State& st) {
    quad_division(st, [](u64* x, const u64* D, const Reciprocal&) { div256(x, D); });
}

template <class Mul>
void products(benchmark::State& st, Mul mul) {
    const Quads data(kBits[st.range(0)]);  // reuses the dividends' halves as factors
    const Reciprocal R = recip2(data.D);
    // The divisor is reassembled from its words, low word first, because below works on 128-bit
    // values.
    const u128 d = (static_cast<u128>(data.D[1]) << 64) | data.D[0];
    std::vector<u64> a(2 * kN), b(2 * kN);
    std::mt19937_64 g(11);
    for (std::size_t i = 0; i < kN; ++i) {
        // Both factors are already reduced below d, and they are drawn before timing starts. Each
        // pair is independent of the others, so the processor may overlap successive products.
        const u128 x = below(d, g), y = below(d, g);
        a[2 * i] = static_cast<u64>(x), a[2 * i + 1] = static_cast<u64>(x >> 64);
        b[2 * i] = static_cast<u64>(y), b[2 * i + 1] = static_cast<u64>(y >> 64);
    }
    for (auto _ : st) {
        u64 acc = 0;
        for (std::size_t i = 0; i < kN; ++i) {
            u64 z[2];
            mul(z, &a[2 * i], &b[2 * i], data.D, R);
            acc ^= z[0];
        }
        benchmark::DoNotOptimize(acc);
    }
    per_op(st, kN);
}

void BM_mulrec128(benchmark::State& st) {
    products(st, [](u64* z, const u64* a, const u64* b, const u64*, const Reciprocal& R) { mulrec128(z, a, b, R); });
}
void BM_mulmod128(benchmark::State& st) {
    products(st, [](u64* z, const u64* a, const u64* b, const u64* D, const Reciprocal&) { mulmod128(z, a, b, D); });
}

// One dependent chain z = z * y mod D: latency rather than throughput.
template <class Mul>
void chain(benchmark::State& st, Mul mul) {
    std::mt19937_64 g(5);
    const u128 d = divisor(kBits[st.range(0)], g);
    const u64 D[2] = {static_cast<u64>(d), static_cast<u64>(d >> 64)};
    const Reciprocal R = recip2(D);
    const u128 y = below(d, g);
    const u64 yw[2] = {static_cast<u64>(y), static_cast<u64>(y >> 64)};
    // The start must be non-zero, since zero would stay zero through every product. 3 is also
    // below each divisor, the smallest of which is at least 2^79.
    u64 z[2] = {3, 0};
    for (auto _ : st) {
        // z is both output and first factor, so a call can't start its multiplication before the
        // previous result is ready. The kernel must therefore accept an output that overlaps an
        // input. z also carries over from one iteration to the next.
        for (std::size_t i = 0; i < kN; ++i) mul(z, z, yw, D, R);
        benchmark::DoNotOptimize(z);
    }
    per_op(st, kN);
}

void BM_mulrec128_chain(benchmark::State& st) {
    chain(st, [](u64* z, const u64* a, const u64* b, const u64*, const Reciprocal& R) { mulrec128(z, a, b, R); });
}
void BM_mulmod128_chain(benchmark::State& st) {
    chain(st, [](u64* z, const u64* a, const u64* b, const u64* D, const Reciprocal&) { mulmod128(z, a, b, D); });
}

// Two words by one word: p = 2^63 - 25 (shift 1) and a divisor with the top bit set (shift 0).
constexpr u64 kWordDivisors[] = {9223372036854775783ull, 0xF123456789ABCDEFull};

template <class Divide>
void pair_division(benchmark::State& st, Divide divide) {
    const u64 p = kWordDivisors[st.range(0)];
    const Reciprocal R = recip1(p);
    std::mt19937_64 g(3);
    std::vector<u64> x(2 * kN);
    for (std::size_t i = 0; i < kN; ++i) {
        x[2 * i] = g();
        // A high word below p keeps the dividend under p * 2^64, so the quotient fits in one word.
        x[2 * i + 1] = g() % p;
    }
    for (auto _ : st) {
        u64 acc = 0;
        for (std::size_t i = 0; i < kN; ++i) {
            // Copied for the same reason as in quad_division: divide leaves its results in w.
            u64 w[2] = {x[2 * i], x[2 * i + 1]};
            divide(w, p, R);
            // Quotient and remainder both enter acc, so inlined kernels can't have either half
            // removed as unused.
            acc ^= w[0] ^ w[1];
        }
        benchmark::DoNotOptimize(acc);
    }
    per_op(st, kN);
}

void BM_rec128(benchmark::State& st) {
    pair_division(st, [](u64* w, u64, const Reciprocal& R) { rec128(w, R); });
}
void BM_div128(benchmark::State& st) {
    pair_division(st, [](u64* w, u64 p, const Reciprocal&) { div128(w, p); });
}
// The same two kernels inlined, without the call and the record passed in memory.
void BM_rec128_inline(benchmark::State& st) {
    pair_division(st, [](u64* w, u64, const Reciprocal& R) {
        // The high word is passed first, although w stores the low word first.
        const zp::QuotRem qr = zp::divrec2(w[1], w[0], R);
        w[0] = qr.q;
        w[1] = qr.r;
    });
}
void BM_div128_inline(benchmark::State& st) {
    // The returned value goes to w[1] and the last argument points at w[0], matching where the
    // reciprocal version puts qr.r and qr.q.
    pair_division(st, [](u64* w, u64 p, const Reciprocal&) { w[1] = zp::div_rem(w[1], w[0], p, &w[0]); });
}

}  // namespace

// The argument is an index into kBits, not a bit length: 0, 1 and 2 select 80, 112 and 128. The
// range must stay within the array, and a new entry there needs a wider range here.
BENCHMARK(BM_rec256)->DenseRange(0, 2);
BENCHMARK(BM_div256)->DenseRange(0, 2);
BENCHMARK(BM_mulrec128)->DenseRange(0, 2);
BENCHMARK(BM_mulmod128)->DenseRange(0, 2);
BENCHMARK(BM_mulrec128_chain)->DenseRange(0, 2);
BENCHMARK(BM_mulmod128_chain)->DenseRange(0, 2);
// Here the index selects from kWordDivisors, which has two entries, hence 0 to 1.
BENCHMARK(BM_rec128)->DenseRange(0, 1);
BENCHMARK(BM_div128)->DenseRange(0, 1);
BENCHMARK(BM_rec128_inline)->DenseRange(0, 1);
BENCHMARK(BM_div128_inline)->DenseRange(0, 1);
