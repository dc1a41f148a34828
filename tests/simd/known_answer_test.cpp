// The known-answer check of the vector arithmetic behind the CPU level (simd/cpu.hpp): the
// decision from what CPUID reports and which checks fail, each check made to fail as a faulty
// unit would (the level falls back one step per failure, down to scalar, and can no longer be
// raised), the routines exact at every fallback, and the host's MXCSR left as it was.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "field/modulus.hpp"
#include "field/transform_primes.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "simd/cpu.hpp"
#include "simd/simd_support.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

// How gtest shows a decision.
namespace zp::cpu {
void PrintTo(const Support& s, std::ostream* os) { *os << zpt::level_name(s.level) << (s.ifma ? " with IFMA" : ""); }
}  // namespace zp::cpu

using namespace zpt;
using zp::cpu::kAvx2;
using zp::cpu::kAvx512;
using zp::cpu::kCheckAvx2;
using zp::cpu::kCheckAvx512;
using zp::cpu::kCheckIfma;
using zp::cpu::kScalar;
using zp::cpu::Level;
using zp::cpu::Support;

namespace {

TEST(KnownAnswer, DecisionFallsBackOneStepPerFailedCheck) {
    struct Case {
        Level reported;
        bool ifma;
        unsigned failed;
        Support want;
    };
    const Case cases[] = {
        {kAvx512, true, 0, {kAvx512, true}},
        {kAvx512, true, kCheckIfma, {kAvx512, false}},
        {kAvx512, true, kCheckAvx512, {kAvx2, false}},
        {kAvx512, true, kCheckAvx512 | kCheckIfma, {kAvx2, false}},
        {kAvx512, true, kCheckAvx2, {kScalar, false}},  // the AVX-512 level runs AVX2 kernels too
        {kAvx512, true, kCheckAvx2 | kCheckAvx512 | kCheckIfma, {kScalar, false}},
        {kAvx512, false, 0, {kAvx512, false}},
        {kAvx512, false, kCheckAvx512, {kAvx2, false}},
        {kAvx2, false, 0, {kAvx2, false}},
        {kAvx2, false, kCheckAvx2, {kScalar, false}},
        {kAvx2, false, kCheckAvx512 | kCheckIfma, {kAvx2, false}},  // checks of levels not reported
        {kScalar, false, 0, {kScalar, false}},
        {kScalar, false, kCheckAvx2, {kScalar, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zp::cpu::decide(c.reported, c.ifma, c.failed), c.want)
            << "reported " << level_name(c.reported) << (c.ifma ? "+ifma" : "") << " failed " << c.failed;
    }
}

#if ZP_X86_VECTOR

// The check's quotient cases are built on the transforms' primes.
static_assert(zp::cpu::known_answer::kQ0 == zp::ntt::kPrime[0]);
static_assert(zp::cpu::known_answer::kQ1 == zp::ntt::kPrime[1]);

// The check families this processor reports (the ones the check runs).
unsigned reported_checks() {
    const Level l = zp::cpu::cpuid_level();
    return (l >= kAvx2 ? kCheckAvx2 : 0u) | (l >= kAvx512 ? kCheckAvx512 : 0u) |
           (l >= kAvx512 && zp::cpu::cpuid_ifma() ? kCheckIfma : 0u);
}

TEST(KnownAnswer, TheLoadTimeLevelIsTheVerifiedOne) {
    const Level reported = zp::cpu::cpuid_level();
    const bool reported_ifma = zp::cpu::cpuid_ifma();
    const unsigned failed = zp::cpu::known_answer::run(reported, reported_ifma, 0);
    EXPECT_EQ(zp::cpu::verified(), zp::cpu::decide(reported, reported_ifma, failed));
    EXPECT_EQ(zp::cpu::vector_level, zp::cpu::detect_level());
    EXPECT_EQ(zp::cpu::ifma(), zp::cpu::detect_ifma());
    if (failed != 0) {
        GTEST_SKIP() << "this unit fails checks " << failed << " (an emulator?): runs at level "
                     << level_name(zp::cpu::detect_level());
    }
    EXPECT_EQ(zp::cpu::detect_level(), reported);
}

TEST(KnownAnswer, EverySpoiledCheckIsCaught) {
    const Level reported = zp::cpu::cpuid_level();
    const bool reported_ifma = zp::cpu::cpuid_ifma();
    const unsigned clean = zp::cpu::known_answer::run(reported, reported_ifma, 0);
    for (unsigned spoil : {kCheckAvx2, kCheckAvx512, kCheckIfma}) {
        const unsigned failed = zp::cpu::known_answer::run(reported, reported_ifma, spoil);
        EXPECT_EQ(failed, clean | (spoil & reported_checks())) << "spoiled " << spoil;
    }
}

// Restores the load-time decision however the test ends.
struct Reverified {
    explicit Reverified(unsigned spoil) : got(zp::cpu::reverify(spoil)) {}
    Reverified(const Reverified&) = delete;
    Reverified& operator=(const Reverified&) = delete;
    ~Reverified() { zp::cpu::reverify(0); }
    Support got;
};

// Products (short ones on the blocks, long ones on Karatsuba and the transforms), squares and
// divisions at the level in force against the schoolbook references.
void routines_exact(i64 p, u64 seed) {
    Rng rng(seed);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    for (int da : {7, 40, 300, 2100}) {
        for (int db : {da, 33}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly prod = ref_mul(a, b, p);
            Poly c(prod.size(), 0);
            zp::poly_mul(a.data(), b.data(), c.data(), da, db, M);
            EXPECT_EQ(c, prod);
            Poly s(2 * a.size() - 1, 0);
            zp::poly_sqr(a.data(), s.data(), da, M);
            EXPECT_EQ(s, ref_mul(a, a, p));
            Poly num = ref_add(prod, random_poly(rng, db - 1, p), p);
            const auto [q, r] = ref_divrem(num, b, p);
            zp::poly_divrem(num.data(), b.data(), deg(num), db, M);
            EXPECT_EQ(Poly(num.begin(), num.begin() + db), r);
            EXPECT_EQ(Poly(num.begin() + db, num.end()), q);
        }
    }
}

TEST(KnownAnswer, FailedChecksLowerTheLevelForGoodAndResultsStayExact) {
    const Level reported = zp::cpu::cpuid_level();
    const bool reported_ifma = zp::cpu::cpuid_ifma();
    const unsigned clean = zp::cpu::known_answer::run(reported, reported_ifma, 0);
    // Each step spoils one more check: AVX-512 with IFMA, without, AVX2, scalar.
    const unsigned steps[] = {kCheckIfma, kCheckIfma | kCheckAvx512, kCheckIfma | kCheckAvx512 | kCheckAvx2};
    for (unsigned spoil : steps) {
        SCOPED_TRACE(testing::Message() << "spoiled " << spoil);
        const Reverified r(spoil);
        const Support want = zp::cpu::decide(reported, reported_ifma, clean | spoil);
        EXPECT_EQ(r.got, want);
        EXPECT_EQ(zp::cpu::vector_level, want.level);
        EXPECT_EQ(zp::cpu::ifma(), want.ifma);
        EXPECT_FALSE(zp::cpu::ifma());
        EXPECT_LE(zp::cpu::vector_level, (spoil & kCheckAvx2) ? kScalar : (spoil & kCheckAvx512) ? kAvx2 : kAvx512);
        // Nothing raises the level past the failed check.
        {
            ScopedLevel up(kAvx512);
            ScopedIfma on(true);
            EXPECT_EQ(zp::cpu::vector_level, want.level);
            EXPECT_FALSE(zp::cpu::ifma());
            for (i64 p : {kP31, kP50Down, kP63}) routines_exact(p, run_seed() ^ static_cast<u64>(p) ^ spoil);
        }
    }
    // Back at the load-time decision.
    EXPECT_EQ(zp::cpu::verified(), zp::cpu::decide(reported, reported_ifma, clean));
    EXPECT_EQ(zp::cpu::vector_level, zp::cpu::detect_level());
}

TEST(KnownAnswer, TheHostsRoundingModeAndFlagsSurviveTheCheck) {
    const unsigned before = _mm_getcsr();
    // Upward rounding, the overflow exception unmasked, the inexact and underflow flags set.
    const unsigned host = (before & ~0x7fffu) | 0x4000u | (0x1f80u & ~0x0400u) | 0x0030u;
    _mm_setcsr(host);
    const Support s = zp::cpu::verify();
    const unsigned after = _mm_getcsr();
    _mm_setcsr(before);
    EXPECT_EQ(after, host);
    EXPECT_EQ(s, zp::cpu::verified());
}

#endif  // ZP_X86_VECTOR

}  // namespace
