// The product forms of the Taylor kernels (TaylorShift2 by factorials and by halves, changebase3,
// ExpandF2, altDiv2) against their quadratic forms, with the crossover lowered so that short inputs take them: random
// residues at the extreme primes, primes on both sides of the factorial limit (d < p), entries
// outside the residues (which must keep the quadratic forms' values), and a failing heap.
#include <gtest/gtest.h>

#include <memory>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "kernels/tuning.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "taylor/change_base.hpp"
#include "taylor/convolution_shift.hpp"
#include "taylor/expand_factors.hpp"
#include "taylor/expand_y_columns.hpp"
#include "taylor/shift.hpp"

using namespace zpt;

namespace {

using Poly = std::vector<i64>;
constexpr i64 kNever = zp::tuning::kNever;

// The lowered crossover, and degrees on both sides of it; long enough for the product chooser's
// fast roads at every prime class and vector level.
constexpr i64 kFrom = 280;
const i64 kDegrees[] = {kFrom - 1, kFrom, kFrom + 1, 333};
// 283: just above kFrom + 1, below 333 (the product form fits up to degree 282 only); 337: just
// above 333, the longest degree and bound here.
const i64 kPrimes[] = {2, 3, 283, 337, kP31, kP50Down, kP63};

struct FailingHeap {
    FailingHeap() { zp::temp::heap_fails = true; }
    ~FailingHeap() { zp::temp::heap_fails = false; }
};

std::vector<u64> shifts_for(i64 p, Rng& rng) {
    return {1, static_cast<u64>(p - 1), static_cast<u64>(rng.residue(p - 1) + 1)};
}

TEST(ProductForm, TaylorShiftMatchesQuadratic) {
    Rng rng;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (u64 alpha : shifts_for(p, rng))
            for (i64 d : kDegrees)
                for (bool fail : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " alpha=" << alpha << " d=" << d << " fail=" << fail);
                    std::unique_ptr<FailingHeap> f(fail ? new FailingHeap : nullptr);
                    const Poly a = rng.residues(static_cast<std::size_t>(d + 1), p);
                    Poly want = a, got = a;
                    zp::taylor_shift(want.data(), d, alpha, M.R, p);
                    zp::taylor_shift_chosen(got.data(), d, alpha, M, kFrom, kFrom);
                    EXPECT_EQ(got, want);
                    // By halves (every p), with short pieces so that it recurses a few levels.
                    Poly halves = a;
                    EXPECT_EQ(zp::shift_by_halves(halves.data(), d, alpha, M, 40), !fail);
                    EXPECT_EQ(halves, fail ? a : want);
                    // The product form itself ran where it fits and memory is there.
                    Poly direct = a;
                    const bool fits = d < p;
                    EXPECT_EQ(zp::shift_by_convolution(direct.data(), d, alpha, M), fits && !fail);
                    EXPECT_EQ(direct, fits && !fail ? want : a);
                }
    }
}

// Entries outside [0, p) and a shift of p or more keep the quadratic form's values.
TEST(ProductForm, TaylorShiftOutsideResiduesKeepsQuadraticValues) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const i64 d = kFrom + 20;
        Poly a = rng.residues(static_cast<std::size_t>(d + 1), p);
        a[5] = p + 3;
        a[7] = -1;
        for (u64 alpha : {u64{12345}, static_cast<u64>(p) + 1}) {
            Poly want = a, got = a;
            zp::taylor_shift(want.data(), d, alpha, M.R, p);
            zp::taylor_shift_chosen(got.data(), d, alpha, M, kFrom, kFrom);
            EXPECT_EQ(got, want) << p << " " << alpha;
        }
        Poly b = rng.residues(static_cast<std::size_t>(d + 1), p), want = b;
        zp::taylor_shift(want.data(), d, static_cast<u64>(p) + 1, M.R, p);
        zp::taylor_shift_chosen(b.data(), d, static_cast<u64>(p) + 1, M, kFrom, kFrom);
        EXPECT_EQ(b, want) << p;
    }
}

TEST(ProductForm, ChangeBaseMatchesLowHalf) {
    Rng rng;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 d : kDegrees)
            for (int variant = 0; variant < 3; ++variant) {  // residues, a non-residue in b, failing heap
                SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d << " variant=" << variant);
                std::unique_ptr<FailingHeap> f(variant == 2 ? new FailingHeap : nullptr);
                const std::size_t n = static_cast<std::size_t>(d + 1);
                const Poly a = rng.residues(n, p), U = rng.residues(n, p), V = rng.residues(n, p);
                Poly b = rng.residues(n, p);
                if (variant == 1) b[3] = p + 9;
                Poly want = a, got = a;
                zp::change_base(want.data(), b.data(), U.data(), V.data(), d, static_cast<u64>(p), M.R, kNever);
                zp::change_base(got.data(), b.data(), U.data(), V.data(), d, static_cast<u64>(p), M.R, kFrom);
                EXPECT_EQ(got, want);
            }
    }
}

// A factor block of two factors, dx = 2, dy = 333, whose columns end at different degrees: at
// dy, just above and below the crossover, short, zero, and one with an entry outside the
// residues. The second half of every slot holds a guard value that must stay.
TEST(ProductForm, ExpandFactorsMatchesQuadratic) {
    Rng rng;
    const i64 dx = 2, dy = 333, size = (dx + 1) * (dy + 1);
    const i64 tops[2][3] = {{dy, kFrom + 1, 10}, {-1, kFrom - 1, kFrom}};
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        Poly F(static_cast<std::size_t>(4 * size), 77);
        for (int t = 0; t < 2; ++t)
            for (i64 j = 0; j <= dx; ++j)
                for (i64 s = 0; s <= dy; ++s)
                    F[static_cast<std::size_t>(2 * t * size + s * (dx + 1) + j)] = s <= tops[t][j] ? rng.residue(p) : 0;
        F[static_cast<std::size_t>(2 * size + 4 * (dx + 1) + 2)] = p + 1;  // factor 1, column 2
        for (u64 alpha : shifts_for(p, rng))
            for (bool fail : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " alpha=" << alpha << " fail=" << fail);
                std::unique_ptr<FailingHeap> f(fail ? new FailingHeap : nullptr);
                Poly want = F, got = F;
                zp::expand_factors(want.data(), 2, dx, dy, alpha, M, kNever);
                zp::expand_factors(got.data(), 2, dx, dy, alpha, M, kFrom);
                EXPECT_EQ(got, want);
                for (i64 t = 0; t < 2; ++t)
                    for (i64 i = 0; i < size; ++i) EXPECT_EQ(got[static_cast<std::size_t>((2 * t + 1) * size + i)], 77);
            }
    }
}

// altDiv2's column form against the blocked additions, narrow (in place) and wide (in blocks),
// with columns of several tops; an entry outside the residues sends the whole array to the
// additions.
TEST(ProductForm, ExpandYMatchesBlockedAdditions) {
    Rng rng;
    const int dy = kFrom + 20;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int dx : {0, 33})
            for (int outside = 0; outside < 2; ++outside) {
                if (dx > 0 && p != kP31 && p != kP63) continue;  // the wide form at two classes
                const i64 stride = dx + 1;
                Poly A(static_cast<std::size_t>(stride * (dy + 1)));
                for (i64 j = 0; j < stride; ++j) {
                    const i64 top = j % 4 == 0 ? dy : j % 4 == 1 ? kFrom : j % 4 == 2 ? 7 : -1;
                    for (i64 s = 0; s <= top; ++s) A[static_cast<std::size_t>(s * stride + j)] = rng.residue(p);
                }
                if (outside) A[static_cast<std::size_t>(stride + 0)] = p + 2;
                for (u64 alpha : {static_cast<u64>(p - 1), static_cast<u64>(rng.residue(p - 1) + 1)}) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dx=" << dx << " outside=" << outside << " alpha=" << alpha);
                    Poly want = A, got = A;
                    Poly W(static_cast<std::size_t>(32 * (dy + 1)));
                    zp::expand_y(want.data(), dx, dy, alpha, W.data(), M.R, p);
                    std::fill(W.begin(), W.end(), 0);
                    zp::expand_y_chosen(got.data(), dx, dy, alpha, W.data(), M, kFrom);
                    EXPECT_EQ(got, want);
                }
            }
    }
}

}  // namespace
