// Change of basis: the tower-to-power matrix, matrix-vector products, transposition, printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/child.hpp"
#include "support/ext_reference.hpp"
#include "support/guarded.hpp"
#include "ext/tower.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// The generator table: block k the image of alpha_k, stale-free (full n-word vectors).
std::vector<i64> alpha_table(const std::vector<Poly>& alphas, int n) {
    // The zero fill pads short generators: with n = 3 the polynomial {0, 1} becomes the words 0,
    // 1, 0. A generator must have at most n coefficients, or it would run into the next block.
    std::vector<i64> t(alphas.size() * static_cast<std::size_t>(n), 0);
    for (std::size_t k = 0; k < alphas.size(); ++k)
        for (std::size_t j = 0; j < alphas[k].size(); ++j) t[k * static_cast<std::size_t>(n) + j] = alphas[k][j];
    return t;
}

// Runs phimapping with guards around Phi (n^2 words) and W (2n-1 words).
Matrix run_phimapping(const Ext& K, const std::vector<Poly>& alphas, std::vector<int> E) {
    const int n = K.n();
    const std::vector<i64> table = alpha_table(alphas, n);
    // Both arrays start out filled with 77, so a word of Phi that phimapping leaves unwritten
    // differs from the expected matrix, also in columns that must be zero.
    Guarded phi(static_cast<std::size_t>(n) * n, 77), w(static_cast<std::size_t>(2 * n - 1), 77);
    const int r = static_cast<int>(E.size());
    phimapping(K.M.data(), n, table.data(), r, E.data(), phi.data(), w.data(), static_cast<u64>(K.p));
    return phi.values();
}

TEST(Phimapping, OneGeneratorZIsTheIdentity) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {1, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            const Ext K{random_poly(n, p, rng), p};  // any modulus: z^i, i < n, is already reduced
            // The columns are the powers z^0 to z^(n-1), which are the unit vectors. For n = 1 the
            // only power used is the zeroth, so the generator may just as well be zero.
            EXPECT_EQ(run_phimapping(K, {n == 1 ? Poly{} : Poly{0, 1}}, {n}), identity(n));
        }
    }
}

TEST(Phimapping, TwoGeneratorsOfDegreeTwo) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const Ext K{random_irreducible(4, p, rng), p};
        const std::vector<Poly> a = {K.random_nonzero(rng), K.random_nonzero(rng)};
        const Matrix phi = run_phimapping(K, a, {2, 2});
        // Columns in order: 1, alpha_1, alpha_0, alpha_0*alpha_1.
        const std::vector<Poly> cols = {{1}, a[1], a[0], K.mul(a[0], a[1])};
        for (int m = 0; m < 4; ++m) {
            Poly col(4, 0);
            // Phi is stored by rows, so a column is read with stride 4: column 2 is made of
            // entries 2, 6, 10 and 14.
            for (int i = 0; i < 4; ++i) col[static_cast<std::size_t>(i)] = phi[static_cast<std::size_t>(i * 4 + m)];
            EXPECT_EQ(trimmed(col), cols[static_cast<std::size_t>(m)]) << "column " << m;
        }
    }
}

// Arbitrary generators, including a zero one, generators of degree one and a product of level
// degrees below n (the remaining columns stay zero); a non-monic modulus.
TEST(Phimapping, ColumnsAreTheTowerMonomials) {
    Rng rng;
    struct Case {
        int n;
        std::vector<int> E;
    };
    // The product of the levels in E may not exceed n, since each tower monomial takes one column.
    // {2, 3} with n = 8 fills six columns and leaves two at zero; a level of 1 adds no new
    // monomials.
    const std::vector<Case> cases = {{6, {2, 3}}, {6, {3, 2}}, {8, {2, 2, 2}}, {12, {2, 3, 2}}, {8, {2, 3}},
                                     {5, {1, 5, 1}}, {9, {3, 1, 3}}, {7, {7}}, {4, {4, 1}}};
    for (i64 p : prime_classes()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << c.n);
            const Ext K{random_poly(c.n, p, rng), p};
            std::vector<Poly> a;
            for (std::size_t k = 0; k < c.E.size(); ++k) a.push_back(K.random(rng));
            EXPECT_EQ(run_phimapping(K, a, c.E), expected_phi(K, a, c.E));
        }
        const Ext K{random_irreducible(4, p, rng), p};
        // With alpha_0 = 0 the columns are 1, alpha_1, 0, 0: the zeroth power of the zero
        // generator still counts as 1.
        const std::vector<Poly> a = {{}, K.random_nonzero(rng)};
        EXPECT_EQ(run_phimapping(K, a, {2, 2}), expected_phi(K, a, {2, 2})) << "zero generator";
    }
}

TEST(Phimapping, NoGeneratorsAndDegreeOne) {
    const Ext K4{{3, 0, 1, 0, 1}, 7};
    // Without generators the only monomial is the empty product 1, so column 0 is (1, 0, 0, 0) and
    // the other columns are zero.
    Matrix only00(16, 0);
    only00[0] = 1;
    EXPECT_EQ(run_phimapping(K4, {}, {}), only00);
    const Ext K1{{5, 1}, 7};
    // Levels of degree one use only the zeroth power, so the generators 2, 6 and 0 have no
    // influence and Phi is the single entry 1.
    EXPECT_EQ(run_phimapping(K1, {{2}, {6}, {}}, {1, 1, 1}), Matrix{1});
    EXPECT_EQ(run_phimapping(K1, {}, {}), Matrix{1});
}

TEST(Phimapping, TowerOfSubfieldsIsInvertible) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (const std::vector<int>& E : std::vector<std::vector<int>>{{2, 2}, {2, 3}, {3, 2}, {2, 2, 2}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " levels=" << E.size() << " e0=" << E[0]);
            const Tower t = build_tower(p, E, rng);
            const int n = t.K.n();
            const Matrix phi = run_phimapping(t.K, t.alphas, E);
            EXPECT_EQ(phi, t.phi);
            // The inverse is checked on both sides, and against the matrix phimapping built,
            // because the gcd tests rely on the two matrices undoing each other.
            EXPECT_EQ(mat_mul(phi, t.phi_inv, n, p), identity(n));
            EXPECT_EQ(mat_mul(t.phi_inv, phi, n, p), identity(n));
            // (Phi * tower coordinates) is the power-basis element: check one product of monomials.
            std::vector<i64> coords(static_cast<std::size_t>(n), 0);
            // A unit vector picks out one column. The last generator varies fastest in the column
            // order, so column 1 is that generator to the first power.
            coords[1] = 1;  // alpha_(r-1) = z
            std::vector<i64> z(static_cast<std::size_t>(n), 0);
            z[1] = 1;
            EXPECT_EQ(mat_vec(phi, coords, n, p), z);
        }
    }
}

// Whether `line` is "phi time=<t>s  trans=<t>s" and a newline, <t> digits, a point and three digits.
bool timing_line_shape(const std::string& line) {
    // The lambdas below share this cursor and move it forward over what they match. It never
    // passes the end of the line, which compare needs in order not to throw.
    std::size_t at = 0;
    auto text = [&](const char* t) {
        const std::string s(t);
        if (line.compare(at, s.size(), s) != 0) return false;
        at += s.size();
        return true;
    };
    // Takes as many digits as there are and only then checks the count, so 0.0000s fails where
    // three digits are required. A failed count ends the whole match, so the moved cursor does no
    // harm.
    auto digits = [&](std::size_t min, std::size_t max) {
        std::size_t k = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at, ++k;
        return k >= min && k <= max;
    };
    auto seconds = [&] { return digits(1, 20) && text(".") && digits(3, 3) && text("s"); };
    // The && chain fixes the order of the pieces and stops at the first mismatch. The final test
    // on the cursor rejects text after the newline.
    return text("phi time=") && seconds() && text("  trans=") && seconds() && text("\n") && at == line.size();
}

TEST(Phimapping, TimingLineShape) {
    EXPECT_TRUE(timing_line_shape("phi time=0.000s  trans=0.000s\n"));
    EXPECT_TRUE(timing_line_shape("phi time=12.345s  trans=1.002s\n"));
    // Each sample breaks the shape in one place: a single space, two decimals, no newline, no
    // digit before the point, a second newline, a capital letter.
    for (const char* bad : {"phi time=0.000s trans=0.000s\n", "phi time=0.00s  trans=0.000s\n", "phi time=0.000s  trans=0.000s",
                            "phi time=.000s  trans=0.000s\n", "phi time=0.000s  trans=0.000s\n\n", "Phi time=0.000s  trans=0.000s\n"})
        EXPECT_FALSE(timing_line_shape(bad)) << bad;
}

// The timing line: its exact shape, and the count of characters printed as the result.
TEST(Phimapping, PrintsTheTimingLineAndReturnsItsLength) {
    const Ext K{{1, 0, 0, 0, 0, 0, 1}, 13};
    const std::vector<i64> table = alpha_table({{0, 1, 1}, {0, 0, 0, 1}}, 6);
    for (int r : {0, 1, 2}) {
        const ChildResult c = run_in_child([&] {
            std::vector<i64> phi(36), w(11);
            const int E[2] = {3, 2};
            // E + 2 - r passes the last r levels, so their product divides n = 6: {3, 2} for r =
            // 2, {2} for r = 1, and a pointer past the end, with nothing to read, for r = 0.
            const int ret = phimapping(K.M.data(), 6, table.data(), r, E + 2 - r, phi.data(), w.data(), 13);
            std::printf("ret=%d\n", ret);
        });
        EXPECT_TRUE(c.exited);
        EXPECT_EQ(c.status, 0);
        // If no newline was printed, npos + 1 wraps to 0, the line comes out empty and the shape
        // check below fails.
        const std::size_t cut = c.out.find('\n') + 1;
        const std::string line = c.out.substr(0, cut);
        EXPECT_TRUE(timing_line_shape(line)) << line;
        // The count includes the newline: with one digit before each point the line has 30
        // characters, so the child must print ret=30.
        EXPECT_EQ(c.out.substr(cut), "ret=" + std::to_string(line.size()) + "\n");
    }
}

TEST(MatrixVec, AgreesWithReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {1, 2, 3, 4, 5, 8, 17, 64}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            Matrix a = rng.residues(static_cast<std::size_t>(n) * n, p);
            std::vector<i64> v = rng.residues(static_cast<std::size_t>(n), p);
            Guarded out(static_cast<std::size_t>(n));
            matrixvecmul64s(a.data(), v.data(), n, out.data(), static_cast<u64>(p));
            EXPECT_EQ(out.values(), mat_vec(a, v, n, p));
            // Every entry p - 1: the largest sums the accumulation must carry.
            a.assign(a.size(), p - 1);
            v.assign(v.size(), p - 1);
            matrixvecmul64s(a.data(), v.data(), n, out.data(), static_cast<u64>(p));
            // Since (p-1)*(p-1) is 1 mod p, each result is n mod p. For n = 64 and p = 7 that is
            // 1, whatever the size of the sums on the way.
            EXPECT_EQ(out.values(), mat_vec(a, v, n, p));
            // The identity copies v.
            const Matrix id = identity(n);
            matrixvecmul64s(id.data(), v.data(), n, out.data(), static_cast<u64>(p));
            EXPECT_EQ(out.values(), v);
        }
    }
}

TEST(MatrixVec, EmptyDimensionWritesNothing) {
    Guarded out(4, 9);
    const i64 one = 1;
    // Both inputs point at a single word, so a dimension of zero or less must end the call before
    // anything is read by index.
    for (int n : {0, -1, -50}) matrixvecmul64s(&one, &one, n, out.data(), 7);
    EXPECT_EQ(out.values(), std::vector<i64>(4, 9));
}

TEST(Transpose, InPlace) {
    Rng rng;
    for (int n : {1, 2, 3, 4, 7, 16, 33}) {
        const Matrix a = rng.residues(static_cast<std::size_t>(n) * n, kP63);
        Guarded m(a.size());
        // The untouched matrix a stays as the reference for both checks below.
        for (std::size_t i = 0; i < a.size(); ++i) m[i] = a[i];
        transpose(m.data(), n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(m[static_cast<std::size_t>(i * n + j)], a[static_cast<std::size_t>(j * n + i)]) << i << "," << j;
        transpose(m.data(), n);
        EXPECT_EQ(m.values(), a) << "twice";
    }
    Guarded g(3, 5);
    // With no rows to swap, the three filler words must survive.
    for (int n : {0, -1}) transpose(g.data(), n);
    EXPECT_EQ(g.values(), std::vector<i64>(3, 5));
}

TEST(PrintMatrix, ExactText) {
    struct Case {
        std::vector<i64> m;
        int rows, cols;
        const char* text;
    };
    // The same six numbers appear as 2 by 3 and as 3 by 2, so swapped dimensions would show. The
    // extreme values check that entries print as signed 64-bit numbers, and zero or negative row
    // counts print nothing.
    const std::vector<Case> cases = {
        {{1, 2, 3, 4}, 2, 2, "[1,2]\n[3,4]\n"},
        {{7, 8, 9}, 3, 1, "[7]\n[8]\n[9]\n"},
        {{1, 2, 3, 4, 5, 6}, 2, 3, "[1,2,3]\n[4,5,6]\n"},
        {{1, 2, 3, 4, 5, 6}, 3, 2, "[1,2]\n[3,4]\n[5,6]\n"},
        {{0, -1, INT64_MAX, INT64_MIN}, 1, 4, "[0,-1,9223372036854775807,-9223372036854775808]\n"},
        {{1}, 0, 1, ""},
        {{1}, -3, 1, ""},
    };
    for (const Case& c : cases) {
        const ChildResult r = run_in_child([&] { printmatrix(c.m.data(), c.rows, c.cols); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.text);
    }
}

}  // namespace
