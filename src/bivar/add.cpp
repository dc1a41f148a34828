// Exported sum of two bivariate dense arrays, row by row.
#include "field/modulus.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

// Rows common to A and B are added (max(dAx, dBx) + 1 entries each), the rows only one of them
// has are copied; the rest of R keeps what it held. The ninth argument is not read.
ZPOLY_API int poladdbivar64s(const int64_t* A, const int64_t* B, int64_t* R, int dAx, int dAy, int dBx, int dBy, int dRx,
                             int, uint64_t p) {
    zp::require_modulus(p);
    const i64 sa = static_cast<i64>(dAx) + 1, sb = static_cast<i64>(dBx) + 1, sr = static_cast<i64>(dRx) + 1;
    const i64 m = dAy < dBy ? dAy : dBy;
    for (i64 i = 0; i <= m; ++i) poly_add(A + i * sa, B + i * sb, R + i * sr, dAx, dBx, static_cast<i64>(p));
    for (i64 i = m + 1; i <= dAy; ++i) poly_copy(A + i * sa, dAx, R + i * sr);
    for (i64 i = m + 1; i <= dBy; ++i) poly_copy(B + i * sb, dBx, R + i * sr);
    return 0;
}

}  // extern "C"
