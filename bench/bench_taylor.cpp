// Taylor expansion kernels: altDiv2 (row blocks of 32 columns, additions only) against ExpandF2
// (column by column) on the same array; and the univariate shift a(x + alpha) by changebase3 (one
// short product with delayed reduction) against TaylorShift2, by degree, with the two forms of
// the shift kernel that TaylorShift2 chooses between.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "kernels/tuning.hpp"
#include "taylor/change_base.hpp"
#include "taylor/convolution_shift.hpp"
#include "taylor/expand_factors.hpp"
#include "taylor/expand_y_columns.hpp"
#include "taylor/shift.hpp"
#include "zpoly.h"

namespace {

// Times routines that re-expand polynomials about a shifted point, modulo one of three primes.
// Each benchmark reads a size as its first argument and an index into this table as its second,
// builds random residues before the timed loop, then calls its routine again and again on the same
// array without restoring it, so no copying is timed. The first group divides the time by a
// quadratic term count. The road group forces one algorithm through threshold arguments and
// reports plain time. The registrations at the end pair sizes, primes and roads.
constexpr std::int64_t kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

// Entries lie in [0, p), and a fixed seed gives the same operands on every run. The leading
// coefficient may come out zero, since nothing here forces it otherwise.
std::vector<std::int64_t> random_vec(std::size_t n, std::uint64_t p, std::uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<std::int64_t> v(n);
    for (auto& x : v) x = static_cast<std::int64_t>(g() % p);
    return v;
}

// Terms is the count for a single pass: the iteration-invariant flag makes the library multiply it
// by the number of iterations, and the invert flag turns terms per time into time per term.
void per_term(benchmark::State& st, double terms) {
    st.counters["ns/term"] = benchmark::Counter(terms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- altDiv2 against ExpandF2: dx = dy = n, one factor ---------------------------------------
void BM_altDiv2(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    std::vector<std::int64_t> A = random_vec(static_cast<std::size_t>((n + 1) * (n + 1)), p, 1);
    // Workspace for one block of 32 columns with n + 1 entries each.
    std::vector<std::int64_t> W(static_cast<std::size_t>(32 * (n + 1)));
    for (auto _ : st) {
        altDiv2(A.data(), n, n, 12345 % p, W.data(), p);
        benchmark::DoNotOptimize(A.data());
    }
    // Each of the n + 1 columns counts n(n + 1)/2 steps: n = 16 gives 17 * 136 = 2312 terms.
    per_term(st, static_cast<double>(n + 1) * n * (n + 1) / 2);  // entries times shift steps per column
}

void BM_ExpandF2(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const std::size_t size = static_cast<std::size_t>((n + 1) * (n + 1));
    // With the same seed and prime as BM_altDiv2, the first half of F holds the very entries of
    // its A, because the generator is drawn in index order.
    std::vector<std::int64_t> F = random_vec(2 * size, p, 1);
    for (auto _ : st) {
        ExpandF2(F.data(), 1, n, n, 12345 % p, p);
        benchmark::DoNotOptimize(F.data());
    }
    // The count must stay equal to the one in BM_altDiv2, or the two figures can no longer be set
    // side by side.
    per_term(st, static_cast<double>(n + 1) * n * (n + 1) / 2);
}

// ---- a(x + alpha) by degree --------------------------------------------------------------------
struct Tables {
    // For index i up to d, U holds i!, V its inverse and b the value alpha^i / i!, all mod p. The
    // coefficient k of a(x + alpha) is then V[k] times the sum over i >= k of a[i] U[i] b[i - k],
    // a single convolution.
    std::vector<std::int64_t> U, V, b;
    ModulusRecord S;
    // V and b take their length from U, which works because members are initialised in declaration
    // order: U has to stay declared first.
    Tables(std::int64_t d, std::uint64_t p, std::uint64_t alpha) : U(static_cast<std::size_t>(d + 1)), V(U.size()), b(U.size()) {
        const Reciprocal R = recip1(p);
        S = ModulusRecord{p, R.shift, R.inverse, R.d0};
        U[0] = 1;
        // Running factorial: U starts 1, 1, 2, 6, 24. It stays invertible only while d < p, which
        // the degrees registered below satisfy by far.
        for (std::size_t i = 1; i < U.size(); ++i) U[i] = static_cast<std::int64_t>(mulrec64(static_cast<std::uint64_t>(U[i - 1]), i, R));
        std::uint64_t pw = 1;
        for (std::size_t i = 0; i < U.size(); ++i) {
            // One modular inversion per entry is slow, but the constructor runs before the timed
            // loop.
            V[i] = modinv64s(U[i], static_cast<std::int64_t>(p));
            b[i] = static_cast<std::int64_t>(mulrec64(pw, static_cast<std::uint64_t>(V[i]), R));
            // Stepped after its use, so pw equals alpha^i when b[i] is formed and b[0] is 1.
            pw = mulrec64(pw, alpha, R);
        }
    }
};

void BM_changebase3(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    // The tables are ready before timing starts, so the figure covers the shift alone;
    // BM_TaylorShift2 hands over just alpha and p.
    const Tables t(d, p, 12345);
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        changebase3(a.data(), t.b.data(), t.U.data(), t.V.data(), d, t.S);
        benchmark::DoNotOptimize(a.data());
    }
    // Schoolbook count of a shift, d + (d - 1) + ... + 1 steps: d = 4 gives 10.
    per_term(st, static_cast<double>(d) * (d + 1) / 2);
}

void BM_TaylorShift2(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        TaylorShift2(a.data(), d, 12345, p);
        benchmark::DoNotOptimize(a.data());
    }
    per_term(st, static_cast<double>(d) * (d + 1) / 2);
}

// The two kernels behind TaylorShift2 (the threshold between them is Taylor::scaled_shift).
void BM_shift_multiply_add(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const Reciprocal R = recip1(p);
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        zp::shift_multiply_add(a.data(), d, 12345, R, static_cast<std::int64_t>(p));
        benchmark::DoNotOptimize(a.data());
    }
    per_term(st, static_cast<double>(d) * (d + 1) / 2);
}

void BM_shift_scaled(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const Reciprocal R = recip1(p);
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        // Scaling a[i] by alpha^i gives a(alpha y), the shift by one gives a(alpha y + alpha), and
        // scaling by the inverse powers puts y = x / alpha, leaving a(x + alpha). For x^2 and
        // alpha = 3: 9y^2, then 9y^2 + 18y + 9, then x^2 + 6x + 9. The order matters, and alpha
        // must be invertible mod p.
        zp::scale_by_powers(a.data(), d, 12345, R);
        zp::shift_by_one(a.data(), d, static_cast<std::int64_t>(p));
        // The inverse is computed inside the loop, so its cost counts towards this form.
        zp::scale_by_powers(a.data(), d, static_cast<std::uint64_t>(zp::modinv(12345, static_cast<std::int64_t>(p))), R);
        benchmark::DoNotOptimize(a.data());
    }
    per_term(st, static_cast<double>(d) * (d + 1) / 2);
}

void BM_addPol(benchmark::State& st) {
    const int d = static_cast<int>(st.range(0));
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        addPol(a.data(), d, p);
        benchmark::DoNotOptimize(a.data());
    }
    per_term(st, static_cast<double>(d) * (d + 1) / 2);
}

// ---- the roads behind the crossovers: quadratic (road 0) against the product form (road 1) ------
constexpr std::int64_t kNoProduct = zp::tuning::kNever;

// TaylorShift2's roads: quadratic (0), the product form (1, crossover Taylor::convolution_shift), by
// halves (2, its pieces below Taylor::divide_shift quadratic; taken only where d >= p).
void BM_shift_road(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const zp::Modulus M = zp::make_modulus(p);
    const std::vector<std::int64_t> a0 = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    std::vector<std::int64_t> a = a0;
    for (auto _ : st) {
        // The degrees registered stay far below the primes, so road 2 is timed by calling its
        // function directly. For the others, threshold 0 opens the product form at every degree
        // and kNoProduct shuts it.
        if (st.range(2) == 2) zp::shift_by_halves(a.data(), d, 12345, M, zp::divide_shift_min());
        else zp::taylor_shift_chosen(a.data(), d, 12345, M, st.range(2) ? 0 : kNoProduct, kNoProduct);
        benchmark::DoNotOptimize(a.data());
    }
}

// changebase3's two roads (the low half of the product against the whole one by the fast roads).
void BM_changebase3_road(benchmark::State& st) {
    const std::int64_t d = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const Tables t(d, p, 12345);
    const Reciprocal R{t.S.shift, t.S.inverse, t.S.d0, t.S.d0};
    std::vector<std::int64_t> a = random_vec(static_cast<std::size_t>(d + 1), p, 2);
    for (auto _ : st) {
        zp::change_base(a.data(), t.b.data(), t.U.data(), t.V.data(), d, p, R, st.range(2) ? 0 : kNoProduct);
        benchmark::DoNotOptimize(a.data());
    }
}

// altDiv2's two roads on 32 columns (one full block of the additions) of degree dy.
void BM_altDiv2_road(benchmark::State& st) {
    const int dy = static_cast<int>(st.range(0));
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const zp::Modulus M = zp::make_modulus(p);
    // Degrees are inclusive, so 31 means 32 columns.
    const int dx = 31;
    std::vector<std::int64_t> A = random_vec(static_cast<std::size_t>((dx + 1) * (dy + 1)), p, 1);
    std::vector<std::int64_t> W(static_cast<std::size_t>(32 * (dy + 1)));
    for (auto _ : st) {
        zp::expand_y_chosen(A.data(), dx, dy, 12345, W.data(), M, st.range(2) ? 0 : kNoProduct);
        benchmark::DoNotOptimize(A.data());
    }
}

// ExpandF2's two roads on one factor of 8 columns of degree dy.
void BM_ExpandF2_road(benchmark::State& st) {
    const std::int64_t dy = st.range(0);
    const std::uint64_t p = static_cast<std::uint64_t>(kPrimes[st.range(1)]);
    const zp::Modulus M = zp::make_modulus(p);
    const std::int64_t dx = 7;
    // For dy = 16 this is 2 * 8 * 17 = 272 entries.
    std::vector<std::int64_t> F = random_vec(static_cast<std::size_t>(2 * (dx + 1) * (dy + 1)), p, 1);
    for (auto _ : st) {
        zp::expand_factors(F.data(), 1, dx, dy, 12345, M, st.range(2) ? 0 : kNoProduct);
        benchmark::DoNotOptimize(F.data());
    }
}

// Degrees 16 to 2^17 in steps of about 1.5.
std::vector<std::int64_t> road_sizes(std::int64_t top) {
    std::vector<std::int64_t> s;
    // n stays a double so that rounding does not build up: 16, 24, 36, 54, 81, 121 (from 121.5),
    // 182. The last degree is 119709 for a top of 2^17 and 7006 for 2^13.
    for (double n = 16; n <= static_cast<double>(top) * 1.01; n *= 1.5) s.push_back(static_cast<std::int64_t>(n));
    return s;
}

}  // namespace

// The argument labelled product carries the road number, here up to 2; the other road benchmarks
// take 0 or 1.
BENCHMARK(BM_shift_road)->ArgsProduct({road_sizes(1 << 17), {0, 1, 2}, {0, 1, 2}})->ArgNames({"d", "prime", "product"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_changebase3_road)->ArgsProduct({road_sizes(1 << 17), {0, 1, 2}, {0, 1}})->ArgNames({"d", "prime", "product"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_altDiv2_road)->ArgsProduct({road_sizes(1 << 13), {0, 1, 2}, {0, 1}})->ArgNames({"dy", "prime", "product"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandF2_road)->ArgsProduct({road_sizes(1 << 13), {0, 1, 2}, {0, 1}})->ArgNames({"dy", "prime", "product"})->Unit(benchmark::kMicrosecond);
// Size 31 fills one block of 32 columns exactly, while 16 leaves it partly filled and 64 runs one
// column past two blocks.
BENCHMARK(BM_altDiv2)->ArgsProduct({{16, 31, 64, 256, 512}, {1, 2}})->ArgNames({"n", "prime"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandF2)->ArgsProduct({{16, 31, 64, 256, 512}, {1, 2}})->ArgNames({"n", "prime"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_changebase3)->ArgsProduct({{4, 8, 16, 32, 64, 128, 256, 1024, 4096}, {0, 2}})->ArgNames({"d", "prime"});
BENCHMARK(BM_TaylorShift2)->ArgsProduct({{4, 8, 16, 32, 64, 128, 256, 1024, 4096}, {0, 2}})->ArgNames({"d", "prime"});
BENCHMARK(BM_shift_multiply_add)->ArgsProduct({{4, 8, 16, 24, 32, 64, 256}, {2}})->ArgNames({"d", "prime"});
// Same degrees and prime as BM_shift_multiply_add, so the two kernels can be compared row by row
// to place the threshold.
BENCHMARK(BM_shift_scaled)->ArgsProduct({{4, 8, 16, 24, 32, 64, 256}, {2}})->ArgNames({"d", "prime"});
BENCHMARK(BM_addPol)->ArgsProduct({{64, 1024}, {2}})->ArgNames({"d", "prime"});
