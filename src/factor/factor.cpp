// Exported factoring routines: thin wrappers over factor/*.hpp, each on a reduced, trimmed and
// monic copy of its operand.
#include "factor/factor.hpp"

#include "factor/common.hpp"
#include "factor/distinct_degree.hpp"
#include "factor/equal_degree.hpp"
#include "factor/frobenius.hpp"
#include "factor/squarefree.hpp"
#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "zpoly.h"

extern "C" {

// Room the caller must provide follows the worst case of n linear factors: 2n words in G, n
// entries each in dG and e.
ZPOLY_API int polfactor64s(const int64_t* F, int64_t* G, int* dG, int* e, int64_t* lc, int dF, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    if (dF < 0) zp::fail(zp::kZeroPolynomial);
    zp::ScratchWords f(dF + 1);
    // n is the degree after reduction and may be below dF: with p = 5, 3 + 5x + 10x^2 becomes the
    // constant 3, so *lc = 3 and the list is empty.
    const zp::i64 n = zp::factor_operand(F, dF, f.get(), lc, M);
    if (n == 0) return 0;
    zp::FactorList out{G, dG, e};
    zp::factor_monic(f.get(), n, out, M);
    return static_cast<int>(out.count);
}

ZPOLY_API int polfactorsqfree64s(const int64_t* F, int64_t* G, int* dG, int* e, int64_t* lc, int dF, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    if (dF < 0) zp::fail(zp::kZeroPolynomial);
    zp::ScratchWords f(dF + 1);
    const zp::i64 n = zp::factor_operand(F, dF, f.get(), lc, M);
    if (n == 0) return 0;
    zp::FactorList out{G, dG, e};
    zp::squarefree(f.get(), n, out, M);
    zp::ScratchWords T(out.used + 1);
    zp::ScratchInts I(out.count + 1);
    // by multiplicity: the exponents are distinct, so sort by them alone
    for (zp::i64 k = 0; k < out.count; ++k) I.get()[k] = e[k];
    // Each factor takes its degree plus one words in G, so degrees 2, 1 give offsets 0, 3, 5.
    zp::ScratchWords off(out.count + 1), order(out.count);
    off.get()[0] = 0;
    for (zp::i64 k = 0; k < out.count; ++k) off.get()[k + 1] = off.get()[k] + dG[k] + 1;
    for (zp::i64 k = 0; k < out.count; ++k) order.get()[k] = k;
    // The peeling loop appends multiplicities prime to p before those p divides: for p = 2, x^2
    // (x+1)^3 arrives with exponents 3, 2 and must be swapped. The comparison reads e, so e stays
    // untouched until the sort is done.
    std::sort(order.get(), order.get() + out.count, [&](zp::i64 u, zp::i64 v) { return e[u] < e[v]; });
    // The rewrite below overwrites G, dG and e from the front while later entries are still
    // needed, hence the copies T, D and I.
    zp::poly_copy(G, out.used - 1, T.get());
    zp::ScratchInts D(out.count + 1);
    for (zp::i64 k = 0; k < out.count; ++k) D.get()[k] = dG[k];
    zp::i64 at = 0;
    for (zp::i64 k = 0; k < out.count; ++k) {
        const zp::i64 o = order.get()[k];
        zp::poly_copy(T.get() + off.get()[o], D.get()[o], G + at);
        at += D.get()[o] + 1;
        dG[k] = D.get()[o];
        e[k] = I.get()[o];
    }
    return static_cast<int>(out.count);
}

// Here e[k] is the common degree of the irreducible factors in part k, not a multiplicity.
ZPOLY_API int polfactorddf64s(const int64_t* F, int64_t* G, int* dG, int* e, int dF, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    if (dF < 0) zp::fail(zp::kZeroPolynomial);
    zp::ScratchWords f(dF + 1);
    zp::i64 lc;
    const zp::i64 n = zp::factor_operand(F, dF, f.get(), &lc, M);
    if (n == 0) return 0;
    zp::ScratchWords x(n + 1);
    const zp::i64 dx = zp::x_to_the_p(f.get(), n, x.get(), M);
    zp::FactorList out{G, dG, e};
    zp::distinct_degree(f.get(), n, x.get(), dx, out, M);
    return static_cast<int>(out.count);
}

// F must be a product of distinct irreducibles of degree d, which is not checked; s seeds the
// random splits.
ZPOLY_API int polfactoredf64s(const int64_t* F, int64_t* G, int* dG, int dF, int d, uint64_t s, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    if (dF < 0) zp::fail(zp::kZeroPolynomial);
    if (d < 1) zp::fail(zp::kBadFactorDegree);
    zp::ScratchWords f(dF + 1);
    zp::i64 lc;
    const zp::i64 n = zp::factor_operand(F, dF, f.get(), &lc, M);
    if (n == 0) return 0;
    zp::ScratchWords x(n + 1);
    const zp::i64 dx = zp::x_to_the_p(f.get(), n, x.get(), M);
    // Every exponent is 1 and is dropped; the list and the sort just need the array.
    zp::ScratchInts ex(n + 1);
    zp::FactorList out{G, dG, ex.get()};
    zp::equal_degree(f.get(), n, d, x.get(), dx, s, 1, out, M);
    zp::ScratchWords T(out.used + 1);
    zp::ScratchInts I(out.count + 1);
    // Sorting removes the dependence of the order on the seed.
    zp::sort_factors(out, T.get(), I.get());
    return static_cast<int>(out.count);
}

ZPOLY_API int polisirreducible64s(const int64_t* F, int dF, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    if (dF < 0) zp::fail(zp::kZeroPolynomial);
    zp::ScratchWords f(dF + 1);
    zp::i64 lc;
    const zp::i64 n = zp::factor_operand(F, dF, f.get(), &lc, M);
    // Nonzero constants are units, hence not irreducible, and the test below needs n >= 1.
    if (n == 0) return 0;
    return zp::irreducible_monic(f.get(), n, M) ? 1 : 0;
}

}  // extern "C"
