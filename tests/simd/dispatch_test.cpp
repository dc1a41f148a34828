// The kernel level switch, and the polynomial routines run on each level: products, squares,
// fused products, dot products and divisions against the schoolbook references, with results
// equal to the bit between the scalar and the vector kernels.
#include <gtest/gtest.h>

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "poly/divide.hpp"
#include "poly/dot_product.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "simd/simd_support.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;
using zp::cpu::Level;

namespace {

TEST(Dispatch, LevelFollowsTheProcessorAndCanBeLowered) {
    const Level best = zp::cpu::detect_level();
    EXPECT_EQ(zp::cpu::vector_level, best);  // nothing else has changed it
    {
        ScopedLevel s(zp::cpu::kScalar);
        EXPECT_EQ(zp::cpu::vector_level, zp::cpu::kScalar);
        EXPECT_FALSE(zp::cpu::avx2());
    }
    EXPECT_EQ(zp::cpu::vector_level, best);
    {
        ScopedLevel s(zp::cpu::kAvx2);
        EXPECT_EQ(zp::cpu::vector_level, best < zp::cpu::kAvx2 ? best : zp::cpu::kAvx2);
        EXPECT_FALSE(zp::cpu::avx512());
    }
    // Asking for more than the processor has gives what it has.
    ScopedLevel s(zp::cpu::kAvx512);
    EXPECT_EQ(zp::cpu::vector_level, best);
    EXPECT_EQ(zp::cpu::avx2(), best >= zp::cpu::kAvx2);
    EXPECT_EQ(zp::cpu::avx512(), best >= zp::cpu::kAvx512);
    EXPECT_EQ(zp::cpu::ifma(), best >= zp::cpu::kAvx512 && zp::cpu::detect_ifma());
    {
        ScopedIfma off(false);
        EXPECT_FALSE(zp::cpu::ifma());
        EXPECT_EQ(zp::cpu::avx512(), best >= zp::cpu::kAvx512);
    }
    EXPECT_EQ(zp::cpu::ifma(), best >= zp::cpu::kAvx512 && zp::cpu::detect_ifma());
}

// The degrees: short ones on the scalar loops, long ones past every threshold of the dispatch.
const std::vector<int> kDegrees = {-1, 0, 1, 6, 7, 19, 20, 23, 24, 47, 48, 100, 257};

struct Outputs {
    std::vector<Poly> values;
    std::vector<int> degrees;
    bool operator==(const Outputs&) const = default;
};

// Every routine on every shape at prime p, checked against the references; returns all results.
Outputs run_routines(i64 p, u64 seed) {
    Rng rng(seed);
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    Outputs out;
    for (int da : kDegrees) {
        for (int db : {da, 1, 30, 129}) {
            for (int kind = 0; kind < 2; ++kind) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " kind " << kind);
                const Poly a = kind ? all_max(da, p) : random_poly(rng, da, p);
                const Poly b = kind ? all_max(db, p) : random_poly(rng, db, p);
                const Poly prod = ref_mul(a, b, p);
                Poly c(prod.size() + 1, 0);
                out.degrees.push_back(static_cast<int>(zp::poly_mul(a.data(), b.data(), c.data(), da, db, M)));
                c.resize(prod.size());
                EXPECT_EQ(c, prod);
                out.values.push_back(c);
                Poly e(prod.size() + 1, 0);
                zp::poly_mul_each_reduced(a.data(), b.data(), e.data(), da, db, M);
                e.resize(prod.size());
                EXPECT_EQ(e, prod);
                // In place, C = A.
                if (da >= 0 && db >= 0) {
                    Poly in = a;
                    in.resize(prod.size());
                    zp::poly_mul(in.data(), b.data(), in.data(), da, db, M);
                    EXPECT_EQ(in, prod);
                }
                // Fused: C = D + A*B with D of degree db.
                if (da >= 0 && db >= 0) {
                    const Poly d = random_poly(rng, db, p);
                    Poly f = d;
                    f.resize(std::max(d.size(), prod.size()), 0);
                    const i64 df = zp::poly_mul_add(a.data(), b.data(), f.data(), da, db, db, M);
                    out.degrees.push_back(static_cast<int>(df));
                    EXPECT_EQ(f, ref_add(d, prod, p));
                    out.values.push_back(f);
                }
                // Dot product of the common length.
                const std::size_t n = std::min(a.size(), b.size());
                std::vector<std::pair<i64, i64>> terms;
                for (std::size_t i = 0; i < n; ++i) terms.emplace_back(a[i], b[i]);
                const u64 dot = zp::dot_product(a.data(), b.data(), static_cast<i64>(n), P);
                EXPECT_EQ(dot, static_cast<u64>(ref_sum_mod(terms, p)));
                out.degrees.push_back(static_cast<int>(dot % 1000003));
                // Division of the product plus a remainder by b (db >= 0).
                if (db >= 0 && da >= 0) {
                    const Poly r0 = random_poly(rng, db - 1, p);
                    Poly num = ref_add(prod, r0, p);
                    Poly num2 = num;
                    const auto [q, r] = ref_divrem(num, b, p);
                    const int dr = static_cast<int>(zp::poly_divrem(num.data(), b.data(), deg(num), db, M));
                    EXPECT_EQ(Poly(num.begin(), num.begin() + db), r);
                    EXPECT_EQ(Poly(num.begin() + db, num.end()), q);
                    EXPECT_EQ(dr, exact_deg(r));
                    zp::poly_divrem_each_reduced(num2.data(), b.data(), deg(num2), db, M);
                    EXPECT_EQ(num2, num);
                    out.values.push_back(num);
                    out.degrees.push_back(dr);
                }
            }
        }
        // Square against the product.
        const Poly a = random_poly(rng, da, p);
        Poly s(a.empty() ? 1 : 2 * a.size() - 1, 0);
        out.degrees.push_back(static_cast<int>(zp::poly_sqr(a.data(), s.data(), da, M)));
        if (da >= 0) {
            EXPECT_EQ(s, ref_mul(a, a, p));
        }
        out.values.push_back(s);
    }
    return out;
}

TEST(Dispatch, RoutinesAgreeOnEveryLevel) {
    for (i64 p : prime_classes()) {
        const u64 seed = run_seed() ^ static_cast<u64>(p);
        Outputs scalar, avx2, no_ifma, best;
        {
            ScopedLevel s(zp::cpu::kScalar);
            scalar = run_routines(p, seed);
        }
        {
            ScopedLevel s(zp::cpu::kAvx2);
            avx2 = run_routines(p, seed);
        }
        {
            ScopedIfma s(false);  // AVX-512 without IFMA, where the processor has AVX-512
            no_ifma = run_routines(p, seed);
        }
        best = run_routines(p, seed);
        EXPECT_TRUE(scalar == avx2) << "p=" << p;
        EXPECT_TRUE(scalar == no_ifma) << "p=" << p;
        EXPECT_TRUE(scalar == best) << "p=" << p;
    }
}

}  // namespace
