// Exported content with respect to x: the gcd in Z_p[y] of the columns 0..nx of a bivariate
// dense array (column i, the coefficient of x^i, read at stride dx+1).
#include "field/modulus.hpp"
#include "gcd/gcd.hpp"
#include "zpoly.h"

using namespace zp;

namespace {

// c[0..dy] = column i, each entry taken modulo p (residues pass unchanged); returns its exact
// degree.
i64 gather_column(const i64* A, i64 i, i64 stride, i64 dy, i64* c, i64 p) {
    i64 d = -1;
    for (i64 j = 0; j <= dy; ++j) {
        c[j] = mod(A[j * stride + i], p);
        if (c[j] != 0) d = j;
    }
    return d;
}

}  // namespace

extern "C" {

// A single non-zero column is returned as it is; from two on the content is monic. G holds the
// content in G[0..result] and zeros above it; -1 (G zero) when every column is zero.
ZPOLY_API int Content(const int64_t* A, int64_t* G, int nx, int dx, int dy, uint64_t p, int64_t* T) {
    zp::require_modulus(p);
    if (nx > dx) nx = dx;  // columns above the bound are zero and are not read
    const i64 Y = dy, stride = static_cast<i64>(dx) + 1;
    for (i64 j = 0; j <= Y; ++j) G[j] = T[j] = 0;
    if (Y < 0) return -1;
    i64 i = 0, g = -1;
    for (; i <= nx && g < 0; ++i) g = gather_column(A, i, stride, Y, G, static_cast<i64>(p));
    if (g < 0) return -1;
    const Modulus M = make_modulus(p);
    bool one = false;  // the gcd is already 1: no later column changes it
    for (; i <= nx && !one; ++i) {
        const i64 t = gather_column(A, i, stride, Y, T, static_cast<i64>(p));
        if (t < 0) continue;
        g = poly_gcd(G, T, g, t, M);
        one = g == 0;
    }
    for (i64 j = g + 1; j <= Y; ++j) G[j] = 0;  // the gcd's working values above its degree
    return static_cast<int>(g);
}

}  // extern "C"
