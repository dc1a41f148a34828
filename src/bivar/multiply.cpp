// Exported bivariate products of two and of k factors.
#include "bivar/multiply.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polmulbivar64s(const int64_t* A, const int64_t* B, int64_t* R, int dAx, int dAy, int dBx, int dBy, int dRx,
                             int dRy, uint64_t p, int64_t* W) {
    zp::require_modulus(p);
    const i64* F[2] = {A, B};
    const int dx[2] = {dAx, dBx}, dy[2] = {dAy, dBy};
    bivar_mul(F, dx, dy, 2, R, dRx, dRy, W, make_modulus(p));
    return 0;
}

ZPOLY_API int polmulbivarN64s(int64_t* const* F, int64_t* R, const int* dx, const int* dy, int dRx, int dRy, int k,
                              uint64_t p, int64_t* W) {
    zp::require_modulus(p);
    if (k <= 0) {  // the empty product: R = 1, and no factor bound to read
        const i64 n = (static_cast<i64>(dRx) + 1) * (static_cast<i64>(dRy) + 1);
        for (i64 i = 0; i < n; ++i) R[i] = 0;
        if (n > 0) R[0] = static_cast<i64>(1 % p);
        return 0;
    }
    bivar_mul(F, dx, dy, k, R, dRx, dRy, W, make_modulus(p));
    return 0;
}

}  // extern "C"
