// Powering a linear base modulo a monic polynomial (the root finder's (x + r)^k mod f), whose
// multiply-and-reduce step runs as two linear-quotient steps: against square-and-multiply on the
// slow reference, at both kernel levels, every prime class, moduli from the least degree that
// takes that path, x itself and x + r, with C and W at their exact room.
#include <gtest/gtest.h>

#include <algorithm>

#include "field/modulus.hpp"
#include "gcd/powmod.hpp"
#include "simd/simd_support.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"

using namespace zpt;

namespace {

TEST(PowModLinear, BothLevelsAgainstReference) {
    Rng rng;
    for (const i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        // the linear road's least degree at every level of the table
        zp::i64 most = 0;
        for (const auto& level : zp::tuning::kTable[zp::tuning::row].at)
            most = std::max(most, level[static_cast<int>(M.cls)].power.linear);
        const std::size_t least = static_cast<std::size_t>(most);
        for (const std::size_t room : {least, least + 5}) {
            const int dM = static_cast<int>(room);
            const Poly m = tp::random_monic(dM, p, rng);
            for (const Poly& a : {Poly{0, 1}, Poly{rng.residue(p), 1}, Poly{rng.residue(p), 1 + rng.residue(p - 1)}}) {
                for (const i64 n : {i64{5}, p - 1}) {
                    const Poly want = tp::powmod(a, static_cast<u64>(n), m, p);
                    for (const zp::cpu::Level level : kLevels) {
                        ScopedLevel scope(level);
                        Poly A = a, Mg = m;
                        Guarded C(room, 77), W(2 * room - 1, 77);
                        const i64 d = zp::poly_powmod(A.data(), n, Mg.data(), 1, dM, C.data(), W.data(), M);
                        SCOPED_TRACE(testing::Message() << "p=" << p << " dM=" << dM << " n=" << n << " level=" << level);
                        ASSERT_EQ(d, deg(want));
                        EXPECT_EQ(Poly(C.data(), C.data() + d + 1), want);
                    }
                }
            }
        }
    }
}

}  // namespace
