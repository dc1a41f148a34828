// Bivariate addition: row strides of the three arrays, the rows only one summand has, the
// entries of R no row writes, the unread ninth argument, and R = A / R = B.
#include <gtest/gtest.h>

#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

constexpr i64 kKept = 0x1234567;

struct AddCase {
    int dAx, dAy, dBx, dBy, dRx;
};

// R row i entry c: the sum where both rows exist (up to the longer x bound), the single row
// where one exists, and kKept elsewhere.
std::vector<i64> expected(const std::vector<i64>& A, const std::vector<i64>& B, const AddCase& c, std::size_t size, i64 p) {
    std::vector<i64> R(size, kKept);
    const int m = std::min(c.dAy, c.dBy);
    for (int i = 0; i <= std::max(c.dAy, c.dBy); ++i) {
        const bool a = i <= c.dAy, b = i <= c.dBy;
        const int w = i <= m ? std::max(c.dAx, c.dBx) : (a ? c.dAx : c.dBx);
        for (int e = 0; e <= w; ++e) {
            const i64 x = a && e <= c.dAx ? A[static_cast<std::size_t>(i * (c.dAx + 1) + e)] : 0;
            const i64 y = b && e <= c.dBx ? B[static_cast<std::size_t>(i * (c.dBx + 1) + e)] : 0;
            R[static_cast<std::size_t>(i * (c.dRx + 1) + e)] = ref_addmod(x, y, p);
        }
    }
    return R;
}

TEST(PolAddBivar, RowsStridesAndUntouchedEntries) {
    Rng rng;
    for (i64 p : prime_classes())
        for (const AddCase& c : std::vector<AddCase>{{1, 2, 3, 0, 5}, {3, 0, 1, 2, 3}, {2, 2, 2, 2, 2}, {0, 4, 6, 1, 9},
                                                     {4, 1, 4, 3, 4}, {-1, -1, 2, 1, 2}, {2, 1, 0, -1, 2}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " case " << c.dAx << c.dAy << c.dBx << c.dBy << c.dRx);
            const std::vector<i64> A = rng.residues(static_cast<std::size_t>(std::max(0, (c.dAx + 1) * (c.dAy + 1))), p);
            const std::vector<i64> B = rng.residues(static_cast<std::size_t>(std::max(0, (c.dBx + 1) * (c.dBy + 1))), p);
            const std::size_t size = static_cast<std::size_t>((c.dRx + 1) * (std::max(c.dAy, c.dBy) + 2));  // one row spare
            for (int unused : {0, -7, 123456}) {
                Guarded R(size, kKept);
                EXPECT_EQ(poladdbivar64s(A.data(), B.data(), R.data(), c.dAx, c.dAy, c.dBx, c.dBy, c.dRx, unused, static_cast<u64>(p)), 0);
                EXPECT_EQ(R.values(), expected(A, B, c, size, p));
            }
        }
}

TEST(PolAddBivar, ResultInPlaceOfEitherSummand) {
    Rng rng;
    const i64 p = kP63;
    // R = A with dRx = dAx: B narrower and with more rows.
    std::vector<i64> A = rng.residues(4 * 4, p);  // dAx = 3, dAy = 1, room for 4 rows
    const std::vector<i64> B = rng.residues(2 * 4, p);  // dBx = 1, dBy = 3
    const AddCase c{3, 1, 1, 3, 3};
    std::vector<i64> A2(A.begin(), A.begin() + 8);
    std::vector<i64> want = expected(A2, B, c, 16, p);
    poladdbivar64s(A.data(), B.data(), A.data(), 3, 1, 1, 3, 3, 0, static_cast<u64>(p));
    for (std::size_t i = 0; i < 16; ++i) {
        if (want[i] != kKept) {
            EXPECT_EQ(A[i], want[i]) << i;
        }
    }
    // R = B with dRx = dBx.
    std::vector<i64> C = rng.residues(9, p), D = rng.residues(9, p);
    const std::vector<i64> sum = expected(C, D, {2, 2, 2, 2, 2}, 9, p);
    poladdbivar64s(C.data(), D.data(), D.data(), 2, 2, 2, 2, 2, 0, static_cast<u64>(p));
    EXPECT_EQ(D, sum);
}

}  // namespace
