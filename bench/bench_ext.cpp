// GCD over K = Z_p[z]/(M) by alggcd64s, for extension degrees n = 2, 4, 8, 16 and degrees in x
// d = 8..128: random operands of degrees d and d - 1 (coprime, a full remainder sequence of d
// steps). A call costs about 2 n^2 d^2 word products (per step and block: one product by the
// inverse of the leading coefficient and one quotient product, n^2 each, plus the reductions
// modulo M); each run reports the time per call and per unit n^2 d^2. When FLINT is present the
// same gcds by fq_nmod_poly_gcd run beside, over the same irreducible M.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zpoly.h"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/fq_nmod.h>
#include <flint/fq_nmod_poly.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#endif

namespace {

constexpr std::int64_t kPrimes[] = {2147483647, 9223372036854775783};

struct Problem {
    int n, d;
    std::int64_t p;
    std::vector<std::int64_t> M, A, B;  // blocks of n words
    std::vector<int> DA, DB;
};

std::vector<std::int64_t> random_words(std::size_t count, std::int64_t p, std::mt19937_64& g) {
    std::vector<std::int64_t> v(count);
    for (auto& x : v) x = static_cast<std::int64_t>(g() % static_cast<std::uint64_t>(p));
    return v;
}

#ifdef ZPOLY_BENCH_FLINT
bool irreducible(const std::vector<std::int64_t>& M, std::int64_t p) {
    nmod_poly_t f;
    nmod_poly_init(f, static_cast<mp_limb_t>(p));
    for (std::size_t i = 0; i < M.size(); ++i) nmod_poly_set_coeff_ui(f, static_cast<slong>(i), static_cast<mp_limb_t>(M[i]));
    const bool irr = nmod_poly_is_irreducible(f);
    nmod_poly_clear(f);
    return irr;
}
#else
bool irreducible(const std::vector<std::int64_t>&, std::int64_t) { return true; }  // zero divisors are rare for p >= 2^31
#endif

// Full blocks (degree n - 1) with non-zero leading blocks; M monic (irreducible with FLINT).
Problem make_problem(int n, int d, std::int64_t p) {
    std::mt19937_64 g(1000u * static_cast<unsigned>(n) + static_cast<unsigned>(d));
    Problem pr{n, d, p, {}, {}, {}, {}, {}};
    do {
        pr.M = random_words(static_cast<std::size_t>(n) + 1, p, g);
        pr.M[static_cast<std::size_t>(n)] = 1;
    } while (!irreducible(pr.M, p));
    auto operand = [&](int deg, std::vector<std::int64_t>& w, std::vector<int>& D) {
        w = random_words(static_cast<std::size_t>(deg + 1) * static_cast<std::size_t>(n), p, g);
        D.assign(static_cast<std::size_t>(deg + 1), n - 1);
        for (int i = 0; i <= deg; ++i) {
            auto& top = w[static_cast<std::size_t>(i * n + n - 1)];
            if (top == 0) top = 1;
        }
    };
    operand(d, pr.A, pr.DA);
    operand(d - 1, pr.B, pr.DB);
    return pr;
}

void report(benchmark::State& st, const Problem& pr) {
    const double units = static_cast<double>(pr.n) * pr.n * pr.d * pr.d * static_cast<double>(st.iterations());
    st.counters["per n^2 d^2"] = benchmark::Counter(units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_alggcd64s(benchmark::State& st) {
    const Problem pr = make_problem(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)), kPrimes[st.range(2)]);
    std::vector<std::int64_t> A, B, G(static_cast<std::size_t>(pr.n) + 1);
    std::vector<int> DA, DB;
    int r = 0;
    for (auto _ : st) {
        A = pr.A, B = pr.B, DA = pr.DA, DB = pr.DB;  // the operands are destroyed: O(n d) copies
        r = alggcd64s(A.data(), pr.d, DA.data(), B.data(), pr.d - 1, DB.data(), pr.M.data(), pr.n, G.data(),
                      static_cast<std::uint64_t>(pr.p));
        benchmark::DoNotOptimize(A.data());
    }
    if (r < 0) st.SkipWithError("a leading coefficient was not invertible");
    report(st, pr);
}

#ifdef ZPOLY_BENCH_FLINT
void BM_flint_fq_nmod_poly_gcd(benchmark::State& st) {
    const Problem pr = make_problem(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)), kPrimes[st.range(2)]);
    nmod_poly_t m;
    nmod_poly_init(m, static_cast<mp_limb_t>(pr.p));
    for (int i = 0; i <= pr.n; ++i) nmod_poly_set_coeff_ui(m, i, static_cast<mp_limb_t>(pr.M[static_cast<std::size_t>(i)]));
    fq_nmod_ctx_t ctx;
    fq_nmod_ctx_init_modulus(ctx, m, "z");
    fq_nmod_poly_t a, b, g;
    fq_nmod_poly_init(a, ctx);
    fq_nmod_poly_init(b, ctx);
    fq_nmod_poly_init(g, ctx);
    fq_nmod_t c;
    fq_nmod_init(c, ctx);
    auto load = [&](fq_nmod_poly_t f, const std::vector<std::int64_t>& w, int deg) {
        for (int i = 0; i <= deg; ++i) {
            fq_nmod_zero(c, ctx);
            for (int j = 0; j < pr.n; ++j)
                nmod_poly_set_coeff_ui(c, j, static_cast<mp_limb_t>(w[static_cast<std::size_t>(i * pr.n + j)]));
            fq_nmod_poly_set_coeff(f, i, c, ctx);
        }
    };
    load(a, pr.A, pr.d);
    load(b, pr.B, pr.d - 1);
    for (auto _ : st) {
        fq_nmod_poly_gcd(g, a, b, ctx);
        benchmark::DoNotOptimize(g->length);
    }
    fq_nmod_clear(c, ctx);
    fq_nmod_poly_clear(a, ctx);
    fq_nmod_poly_clear(b, ctx);
    fq_nmod_poly_clear(g, ctx);
    fq_nmod_ctx_clear(ctx);
    nmod_poly_clear(m);
    report(st, pr);
}
#endif

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "d", "prime"});
    for (int prime : {0, 1})
        for (int n : {2, 4, 8, 16})
            for (int d : {8, 16, 32, 64, 128}) b->Args({n, d, prime});
}

BENCHMARK(BM_alggcd64s)->Apply(sizes);
#ifdef ZPOLY_BENCH_FLINT
BENCHMARK(BM_flint_fq_nmod_poly_gcd)->Apply(sizes);
#endif

}  // namespace
