// Change of base by convolution: the closed form on random tables, the Taylor shift from
// factorial tables, and the stop on a negative degree.
#include <gtest/gtest.h>

#include "support/bivar_reference.hpp"
#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// changebase3 takes the modulus together with its reciprocal data, in the order modulus, shift,
// inverse, d0.
ModulusRecord record(i64 p) {
    const Reciprocal R = recip1(static_cast<u64>(p));
    return ModulusRecord{static_cast<u64>(p), R.shift, R.inverse, R.d0};
}

// a_out[k] = V[k] * sum_{i=k..d} U[i] a[i] b[i-k], U[0] = V[0] = 1.
Poly ref_change_base(const Poly& a, const Poly& b, Poly U, Poly V, i64 p) {
    // U and V are copies, so forcing entry 0 to 1 leaves the caller's tables as they were.
    U[0] = V[0] = 1;
    const u64 P = static_cast<u64>(p);
    Poly r(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        i64 s = 0;
        // Coefficient k draws only on a[k..d]. For d = 1 this gives r[0] = a[0]b[0] + U[1]a[1]b[1]
        // and r[1] = V[1]U[1]a[1]b[0].
        for (std::size_t i = k; i < a.size(); ++i)
            s = ref_addmod(s, ref_mulmod(static_cast<u64>(ref_mulmod(static_cast<u64>(U[i]), static_cast<u64>(a[i]), P)), static_cast<u64>(b[i - k]), P), p);
        r[k] = ref_mulmod(static_cast<u64>(V[k]), static_cast<u64>(s), P);
    }
    return r;
}

TEST(ChangeBase3, ClosedFormOnRandomTables) {
    Rng rng;
    for (i64 p : prime_classes())
        for (int d : {0, 1, 2, 3, 8, 31, 100}) {
            const Poly a = rng.residues(static_cast<std::size_t>(d + 1), p), b = rng.residues(a.size(), p);
            const std::size_t n = a.size();
            Poly U = rng.residues(n, p), V = rng.residues(n, p);
            // The reference puts 1 in these entries, so a routine that used the stored 2 (or 0 for
            // p = 2, where 2 is no residue) would give a different result.
            U[0] = V[0] = p == 2 ? 0 : 2;  // never read
            Guarded A(n), GU(n), GV(n), GB(n);
            std::copy(a.begin(), a.end(), A.data());
            std::copy(U.begin(), U.end(), GU.data());
            std::copy(V.begin(), V.end(), GV.data());
            std::copy(b.begin(), b.end(), GB.data());
            // The result replaces A in place, while b must come back unchanged, which is checked
            // below.
            changebase3(A.data(), GB.data(), GU.data(), GV.data(), d, record(p));
            EXPECT_EQ(A.values(), ref_change_base(a, b, U, V, p)) << p << " " << d;
            EXPECT_EQ(GB.values(), b);
        }
    // With d = 0 the zeros in u[0] and v[0] would turn the answer into 0 if they were multiplied
    // in.
    int64_t a[1] = {6}, b[1] = {5}, u[1] = {0}, v[1] = {0};
    changebase3(a, b, u, v, 0, record(7));
    EXPECT_EQ(a[0], 2);  // 6*5 mod 7
}

// U[i] = i!, V[i] = 1/i!, b[j] = alpha^j / j!: the Taylor shift, for every d < p.
TEST(ChangeBase3, FactorialTablesGiveTheTaylorShift) {
    Rng rng;
    for (i64 p : {i64{101}, i64{257}, kP31, kP50Up, kP63}) {
        // The degree stays below p so that every i! up to d! is invertible: p = 101 gives d = 100,
        // the larger primes give 150.
        const int d = static_cast<int>(std::min<i64>(p - 1, 150));
        const std::size_t n = static_cast<std::size_t>(d + 1);
        const u64 P = static_cast<u64>(p);
        const i64 alpha = rng.residue(p);
        Poly U(n), V(n), b(n);
        U[0] = 1;
        for (std::size_t i = 1; i < n; ++i) U[i] = ref_mulmod(static_cast<u64>(U[i - 1]), i, P);
        i64 power = 1;
        // At the top of each pass power is alpha^i, so it is multiplied by alpha only after b[i]
        // has been stored.
        for (std::size_t i = 0; i < n; ++i) {
            V[i] = ref_inv(U[i], p);
            b[i] = ref_mulmod(static_cast<u64>(power), static_cast<u64>(V[i]), P);
            power = ref_mulmod(static_cast<u64>(power), static_cast<u64>(alpha), P);
        }
        const Poly a = rng.residues(n, p);
        Poly x = a, y = a;
        // With these tables, V[k] U[i] b[i-k] is i! / (k! (i-k)!) * alpha^(i-k), the binomial
        // weight of a[i] in coefficient k of the polynomial at x + alpha. TaylorShift2 and the
        // reference must therefore agree with it.
        changebase3(x.data(), b.data(), U.data(), V.data(), d, record(p));
        TaylorShift2(y.data(), d, static_cast<u64>(alpha), P);
        EXPECT_EQ(x, y) << p;
        EXPECT_EQ(x, ref_taylor_shift(a, alpha, p)) << p;
    }
}

TEST(ChangeBase3, NegativeDegreeStops) {
    int64_t a[1] = {1}, b[1] = {1}, u[1] = {1}, v[1] = {1};
    // The call is expected to end its process, so it runs in a child and the test program lives on
    // to compare the exit status and the output.
    const ChildResult r = run_in_child([&] { changebase3(a, b, u, v, -1, record(101)); });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "out of memory\n");
}

}  // namespace
