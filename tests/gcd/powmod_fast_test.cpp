// polpowmod64s on moduli around and above the crossover of the reduction by a known inverse,
// against plain left-to-right binary powering with the classical square, product and division
// (the algorithm before the fast reductions and the window): bases x, x + r, dense ones, one to
// reduce first; monic and non-monic moduli; exponents of every window width; failing temporary
// memory; and x^(p-1) = 1 modulo a product of distinct linear factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "gcd/powmod.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_divide.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "poly/newton_divide.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct FailingHeap {
    FailingHeap() { zp::temp::heap_fails = true; }
    ~FailingHeap() { zp::temp::heap_fails = false; }
};

// A^n mod M by binary powering with the classical kernels only (n >= 1).
Poly binary_powmod(Poly a, i64 n, const Poly& m, i64 p) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const i64 dM = deg(m);
    i64 dA = deg(a);
    if (dA >= dM) dA = zp::poly_divrem_classical(a.data(), m.data(), dA, dM, M);
    Poly c(a.begin(), a.begin() + (dA + 1)), w(static_cast<std::size_t>(2 * dM + 1));
    i64 dC = dA;
    const auto reduce = [&](i64 d) {
        d = zp::poly_divrem_classical(w.data(), m.data(), d, dM, M);
        std::copy(w.begin(), w.begin() + (d + 1), c.begin());
        dC = d;
    };
    c.resize(static_cast<std::size_t>(dM));
    for (int bit = 62 - __builtin_clzll(static_cast<u64>(n)); bit >= 0; --bit) {
        reduce(dC < 0 ? -1 : zp::poly_sqr_classical(c.data(), w.data(), dC, M));
        if ((n >> bit) & 1) reduce(dC < 0 ? -1 : zp::poly_mul_classical(a.data(), c.data(), w.data(), dA, dC, M));
    }
    c.resize(static_cast<std::size_t>(dC + 1));
    return c;
}

Poly fast_powmod(Poly a, i64 n, const Poly& m, i64 p) {
    const int dM = deg(m);
    Poly c(static_cast<std::size_t>(dM)), w(static_cast<std::size_t>(2 * dM - 1));
    const int r = polpowmod64s(a.data(), n, m.data(), deg(a), dM, c.data(), w.data(), static_cast<u64>(p));
    c.resize(static_cast<std::size_t>(r + 1));
    return c;
}

TEST(PowModFast, AgainstBinaryPoweringAroundTheCrossover) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const int t = static_cast<int>(zp::newton_reduce_min(M));
        for (int dM : {t - 1, t, t + 37}) {
            for (bool monic : {true, false}) {
                Poly m = random_poly(rng, dM, p);
                if (monic) m.back() = 1;
                const Poly bases[] = {{0, 1}, {rng.residue(p), 1}, random_poly(rng, dM - 1, p), random_poly(rng, dM + 5, p)};
                for (std::size_t k = 0; k < std::size(bases); ++k) {
                    // exponents: p - 1 (the root finder's), 13 digits (window of 3), 62 digits (of 4)
                    const i64 n = k == 0 ? p - 1 : k == 1 ? (p - 1) / 2 + (p == 3) : k == 2 ? 0x1d37 : static_cast<i64>(rng.below(u64{1} << 62)) | (i64{1} << 61);
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dM=" << dM << " monic=" << monic << " base " << k << " n=" << n);
                    EXPECT_EQ(fast_powmod(bases[k], n, m, p), binary_powmod(bases[k], n, m, p));
                }
            }
        }
    }
}

// Exponents on both sides of the window's width (Power::window_wide: windows of four digits from
// that many digits below the top one, of three below), dense bases, moduli on the small-modulus
// road, the table of powers and the general one, at every CPU level.
TEST(PowModFast, BothSidesOfTheWindowWidth) {
    Rng rng;
    for (int level = 0; level <= zp::cpu::detect_level(); ++level) {
        const zp::cpu::Level before = zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
        for (i64 p : {kP31, kP50Down, kP63}) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            const i64 wide = zp::tuning::power(M.cls).window_wide;
            for (int dM : {8, 24, static_cast<int>(zp::newton_reduce_min(M)) + 3}) {
                Poly m = random_poly(rng, dM, p);
                m.back() = 1;
                const Poly a = random_poly(rng, dM - 1, p);
                for (i64 top : {wide - 1, wide}) {
                    if (top < 1 || top > 62) continue;
                    const i64 n = (i64{1} << top) | static_cast<i64>(rng.below(u64{1} << top));
                    SCOPED_TRACE(testing::Message() << "level=" << level << " p=" << p << " dM=" << dM << " n=" << n);
                    EXPECT_EQ(fast_powmod(a, n, m, p), binary_powmod(a, n, m, p));
                }
            }
        }
        zp::cpu::set_vector_level(before);
    }
}

// No temporary memory: no reduction by the inverse, no window, the same powers.
TEST(PowModFast, FailingTemporaryMemoryKeepsThePowers) {
    Rng rng;
    const i64 p = kP63;
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const int dM = static_cast<int>(zp::newton_reduce_min(M)) + 3;
    const Poly m = random_poly(rng, dM, p), a = random_poly(rng, dM - 2, p);
    const i64 n = INT64_MAX - 12345;
    const Poly want = fast_powmod(a, n, m, p);
    FailingHeap fail;
    EXPECT_EQ(fast_powmod(a, n, m, p), want);
    EXPECT_EQ(fast_powmod({0, 1}, p - 1, m, p), binary_powmod({0, 1}, p - 1, m, p));
}

// Fermat: x^(p-1) = 1 modulo a product of distinct x - a, a != 0, of degree past the crossover.
TEST(PowModFast, FermatOnManyLinearFactors) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const int d = static_cast<int>(zp::newton_reduce_min(M)) + 11;
        std::vector<i64> roots;
        while (static_cast<int>(roots.size()) < d) {
            roots.push_back(static_cast<i64>(rng.below(static_cast<u64>(p - 1))) + 1);
            std::sort(roots.begin(), roots.end());
            roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        }
        Poly f(static_cast<std::size_t>(d + 1)), w(static_cast<std::size_t>(d));
        polLambda64s(roots.data(), d, f.data(), w.data(), static_cast<u64>(p));
        EXPECT_EQ(fast_powmod({0, 1}, p - 1, f, p), Poly{1}) << p;
    }
}

}  // namespace
