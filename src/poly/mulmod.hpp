// Multiplication modulo a polynomial: C = A*B mod M, or C + A*B mod M, or C - A*B mod M.
#pragma once

#include "field/modulus.hpp"
#include "poly/addition.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

// The factors' degrees need not be exact; M has exact degree dM (dM < 0 stops with "division by
// zero", after the product is in T). T (room dA + dB + 1) receives the product and then the
// remainder in T[0..dR]. mode 0: C = remainder, zero-padded to C[dM - 1]; mode 1: C += it; any
// other mode: C -= it. Returns the exact degree of C.
inline i64 poly_mulmod(const i64* A, const i64* B, const i64* Mp, i64 dA, i64 dB, i64 dM, i64* T, i64* C, i64 dC,
                       int mode, const Modulus& M) {
    dA = degree_scan(A, dA);
    dB = degree_scan(B, dB);
    const i64 dT = poly_mul(A, B, T, dA, dB, M);
    const i64 dR = poly_divrem(T, Mp, dT, dM, M);
    const i64 p = static_cast<i64>(M.p);
    if (mode == 0) {
        for (i64 i = 0; i <= dR; ++i) C[i] = T[i];
        for (i64 i = dR + 1; i < dM; ++i) C[i] = 0;
        return dR;
    }
    const i64 d = mode == 1 ? poly_add(C, T, C, dC, dR, p) : poly_sub(C, T, C, dC, dR, p);
    return degree_scan(C, d);
}

}  // namespace zp
