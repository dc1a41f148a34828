// Slow, obvious references for bivariate arrays and Taylor shifts (schoolbook, __int128 and %),
// on top of the univariate ones of support/poly_reference.hpp.
#pragma once

#include <cstdint>
#include <vector>

#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "support/reference.hpp"

namespace zpt {

// a(x + alpha) by Horner's rule on polynomials: r = r*(x + alpha) + a_i from the top.
inline Poly ref_taylor_shift(const Poly& a, i64 alpha, i64 p) {
    Poly r(a.size(), 0);
    for (std::size_t i = a.size(); i-- > 0;) {
        // r <- r*(x + alpha) + a_i; r has degree below a.size() - 1 - i before the step
        for (std::size_t k = r.size() - 1; k > 0; --k)
            r[k] = ref_addmod(r[k - 1], ref_mulmod(static_cast<u64>(r[k]), static_cast<u64>(alpha), static_cast<u64>(p)), p);
        r[0] = ref_addmod(ref_mulmod(static_cast<u64>(r[0]), static_cast<u64>(alpha), static_cast<u64>(p)), a[i], p);
    }
    return r;
}

// Column j of a bivariate dense array (stride dx+1), as a polynomial in y.
inline Poly column(const std::vector<i64>& a, int dx, int dy, int j) {
    Poly c(static_cast<std::size_t>(dy + 1));
    for (int s = 0; s <= dy; ++s) c[static_cast<std::size_t>(s)] = a[static_cast<std::size_t>(s * (dx + 1) + j)];
    return c;
}

// f(x, y + alpha): every column shifted.
inline std::vector<i64> ref_expand_y(std::vector<i64> a, int dx, int dy, i64 alpha, i64 p) {
    for (int j = 0; j <= dx; ++j) {
        const Poly c = ref_taylor_shift(column(a, dx, dy, j), alpha, p);
        for (int s = 0; s <= dy; ++s) a[static_cast<std::size_t>(s * (dx + 1) + j)] = c[static_cast<std::size_t>(s)];
    }
    return a;
}

// A*B as a bivariate dense array with bounds (dRx, dRy); terms outside the box are dropped.
inline std::vector<i64> ref_bivar_mul(const std::vector<i64>& A, int dAx, int dAy, const std::vector<i64>& B, int dBx,
                                      int dBy, int dRx, int dRy, i64 p) {
    std::vector<unsigned __int128> acc(static_cast<std::size_t>((dRx + 1) * (dRy + 1)), 0);
    std::vector<i64> R(acc.size(), 0);
    for (int ja = 0; ja <= dAy; ++ja)
        for (int ia = 0; ia <= dAx; ++ia)
            for (int jb = 0; jb <= dBy; ++jb)
                for (int ib = 0; ib <= dBx; ++ib) {
                    if (ia + ib > dRx || ja + jb > dRy) continue;
                    const std::size_t k = static_cast<std::size_t>((ja + jb) * (dRx + 1) + ia + ib);
                    R[k] = ref_addmod(R[k], ref_mulmod(static_cast<u64>(A[static_cast<std::size_t>(ja * (dAx + 1) + ia)]),
                                                       static_cast<u64>(B[static_cast<std::size_t>(jb * (dBx + 1) + ib)]),
                                                       static_cast<u64>(p)),
                                      p);
                }
    return R;
}

}  // namespace zpt
