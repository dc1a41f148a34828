// Division by Newton iteration against the classical pass (the kernel called directly): the
// Newton form itself on every shape (balanced, 2dB - 1, long quotients in blocks with a short
// last one, dB = 1, the series inverse's base and doubling, monic and not, sparse divisors and
// divisors whose reversal has a long zero run, a zero leading dividend coefficient, all
// coefficients p - 1), with its products by the chooser and by kept transforms at every size;
// the chooser on both sides of its crossovers through the exported routines, inputs outside the
// contract keeping the classical values, and failing temporary memory.
#include <gtest/gtest.h>

#include <memory>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/classical_divide.hpp"
#include "poly/divide.hpp"
#include "poly/newton_divide.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

const i64 kPrimes[] = {2, 3, kP31, kP50Down, kP63};
constexpr i64 kSentinel = 0x5A5A5A5A5A5A5A5A;

struct FailingHeap {
    FailingHeap() { zp::temp::heap_fails = true; }
    ~FailingHeap() { zp::temp::heap_fails = false; }
};

enum class Kind { random, monic, sparse, lead_zero, all_max, top_gap };

// A dividend of degree da and a divisor of exact degree db of the given kind.
std::pair<Poly, Poly> operands(Rng& rng, int da, int db, Kind kind, i64 p) {
    Poly a = kind == Kind::all_max ? all_max(da, p) : random_poly(rng, da, p);
    Poly b = kind == Kind::all_max ? all_max(db, p) : random_poly(rng, db, p);
    if (kind == Kind::monic) b.back() = 1;
    if (kind == Kind::sparse) {  // a few non-zero coefficients, reversal's low terms vanish
        for (int i = 0; i < db; ++i)
            if (i % 37 != 0) b[static_cast<std::size_t>(i)] = 0;
        b[1] = 0;
    }
    if (kind == Kind::top_gap) {  // B = c*x^dB + (degree below dB/3): the reversal's long zero run
        for (int i = db / 3; i < db; ++i) b[static_cast<std::size_t>(i)] = 0;
        if (b.back() == 1) b.back() = p - 1;
    }
    if (kind == Kind::lead_zero) a.back() = 0;
    return {a, b};
}

// The classical pass's array and result.
std::pair<Poly, i64> classical(const Poly& a, const Poly& b, const zp::Modulus& M) {
    Poly w = a;
    const i64 r = zp::poly_divrem_classical(w.data(), b.data(), deg(a), deg(b), M);
    return {w, r};
}

struct Shape {
    int da, db;
};

// The products of the Newton form by kept transforms from every size on (true), or by the
// product chooser at every size (false: the form without transforms, as on processors without them).
struct ProductForm {
    explicit ProductForm(bool kept) { zp::detail::newton_transform_override = kept ? 1 : zp::tuning::kNever; }
    ~ProductForm() { zp::detail::newton_transform_override = 0; }
};

class NewtonDivisionBy : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {  // where no transforms run, both forms are the chooser's
        zp::detail::TransformedOperand probe;
        const i64 one = 1;
        if (GetParam() && !probe.init(&one, 1, 8, 1, zp::make_modulus(kP31))) GTEST_SKIP() << "no transforms here";
    }
};

// Both forms of the products; with kept transforms the remainder's wrap modulo x^L - 1 meets
// every shape of block (L2 - dB from 0 up), and quotients up to kClassicalBlockMax longer than
// the divisor take their top by the classical pass (e = 1, 32), or a short last block (5, 33).
TEST_P(NewtonDivisionBy, MatchesTheClassicalPass) {
    // K = min(dq + 1, dB) below, at and past the base of the series inverse (96), odd and even;
    // long quotients in blocks of dB with a short last block.
    const Shape kShapes[] = {{1, 1},     {2, 1},     {60, 1},    {7, 7},     {130, 130}, {259, 130},
                             {191, 96},  {193, 97},  {385, 193}, {600, 300}, {700, 600}, {1250, 400},
                             {3000, 150}, {1000, 3}, {2047, 1024}, {16, 8}, {47, 24}, {510, 256},
                             {260, 130}, {291, 130}, {394, 130}, {422, 130}};
    const ProductForm form(GetParam());
    Rng rng;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const Shape& s : kShapes) {
            for (Kind kind : {Kind::random, Kind::monic, Kind::sparse, Kind::lead_zero, Kind::all_max, Kind::top_gap}) {
                if (kind == Kind::sparse && s.db < 2) continue;
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << s.da << " dB=" << s.db << " kind=" << static_cast<int>(kind));
                const auto [a, b] = operands(rng, s.da, s.db, kind, p);
                const auto [want, want_r] = classical(a, b, M);
                Poly w = a;
                w.push_back(kSentinel);  // above dA: untouched
                ASSERT_TRUE(zp::detail::newton_divrem(w.data(), b.data(), s.da, s.db, M));
                EXPECT_EQ(w.back(), kSentinel);
                w.pop_back();
                ASSERT_EQ(w, want);
                EXPECT_EQ(zp::degree_scan(w.data(), s.db - 1), want_r);
            }
        }
    }
}

// The exported divisions and mulmod64s on both sides of the crossover: min(dq + 1, dB) one
// below and at it, balanced (dA = 2dB - 1) and with the quotient the shorter side.
TEST(NewtonDivision, ExportedRoutinesOnBothSidesOfTheCrossover) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const int t = static_cast<int>(zp::newton_divide_min(M));
        for (const Shape& s : {Shape{2 * (t - 1) - 1, t - 1}, Shape{2 * t - 1, t}, Shape{t + 7 + t - 2, t + 7},
                               Shape{t + 7 + t - 1, t + 7}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << s.da << " dB=" << s.db);
            const auto [a, b] = operands(rng, s.da, s.db, Kind::random, p);
            const auto [want, want_r] = classical(a, b, M);
            for (auto fn : {poldiv64s, poldivrec64s}) {
                Poly w = a;
                EXPECT_EQ(fn(w.data(), b.data(), s.da, s.db, static_cast<u64>(p)), want_r);
                EXPECT_EQ(w, want);
            }
        }
        // mulmod64s: a product of degree 2t by a modulus of degree t (quotient t + 1)
        const Poly x = random_poly(rng, t, p), y = random_poly(rng, t, p), m = random_poly(rng, t, p);
        Poly prod(static_cast<std::size_t>(2 * t + 1));
        zp::poly_mul_classical(x.data(), y.data(), prod.data(), t, t, M);
        const auto [want, want_r] = classical(prod, m, M);
        Poly T(prod.size()), C(static_cast<std::size_t>(t));
        EXPECT_EQ(mulmod64s(x.data(), y.data(), m.data(), t, t, t, T.data(), C.data(), -1, 0, static_cast<u64>(p)), want_r);
        EXPECT_EQ(C, Poly(want.begin(), want.begin() + t));
    }
}

// Above the crossover, a dividend or divisor outside the contract (a coefficient not a residue)
// takes the classical pass and keeps its exact values.
TEST(NewtonDivision, InputsOutsideTheContractKeepTheClassicalValues) {
    Rng rng;
    const i64 p = kP50Down;
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const int t = static_cast<int>(zp::newton_divide_min(M));
    for (int which : {0, 1}) {
        auto [a, b] = operands(rng, 2 * t - 1, t, Kind::random, p);
        (which == 0 ? a : b)[17] = p + 5;
        const auto [want, want_r] = classical(a, b, M);
        Poly w = a;
        EXPECT_EQ(zp::poly_divrem(w.data(), b.data(), 2 * t - 1, t, M), want_r);
        EXPECT_EQ(w, want);
    }
}

// Every heap request failing: the Newton form reports it and leaves A alone; the chooser then
// takes the classical pass and the results stay the same.
TEST(NewtonDivision, FailingTemporaryMemoryKeepsTheResults) {
    Rng rng;
    for (i64 p : {kP31, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const int t = static_cast<int>(zp::newton_divide_min(M));
        const auto [a, b] = operands(rng, 2 * t + 10, t, Kind::random, p);
        const auto [want, want_r] = classical(a, b, M);
        FailingHeap fail;
        Poly w = a;
        EXPECT_FALSE(zp::detail::newton_divrem(w.data(), b.data(), deg(a), t, M));
        EXPECT_EQ(w, a);
        EXPECT_EQ(zp::poly_divrem(w.data(), b.data(), deg(a), t, M), want_r);
        EXPECT_EQ(w, want);
    }
}

// The series inverse through its base and doubling steps: f*g = 1 mod x^n.
TEST_P(NewtonDivisionBy, SeriesInverse) {
    const ProductForm form(GetParam());
    Rng rng;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int n : {1, 2, 95, 96, 97, 193, 500}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            Poly f = random_poly(rng, n - 1, p);
            if (f[0] == 0) f[0] = 1;
            Poly g(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(zp::detail::series_inverse_words(n)));
            zp::detail::series_inverse(f.data(), n, g.data(), w.data(), M);
            Poly fg = ref_mul(f, g, p);
            fg.resize(static_cast<std::size_t>(n));
            Poly one(static_cast<std::size_t>(n), 0);
            one[0] = 1;
            EXPECT_EQ(fg, one);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Products, NewtonDivisionBy, testing::Values(false, true));

}  // namespace
