// Exported scaling of the factors of a factor block to prescribed leading coefficients, with the
// three diagnostic lines per factor.
#include <cstdio>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "taylor/factor_block.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void scalefactors(int64_t* F, const int64_t* L, int k, int64_t dL, int64_t dfx, int64_t n, uint64_t p) {
    zp::require_modulus(p);
    if (k <= 0) return;
    if (dfx < 0 || n < 0) fail(kBadBounds);
    const Reciprocal R = make_reciprocal(p);
    const i64 P = static_cast<i64>(p);
    const i64 size = factor_size(dfx, n);
    for (i64 t = 0; t < k; ++t) {
        i64* f = F + factor_slot(t, dfx, n);
        // Leading coefficient in x of the factor at y = 0; the scan stops at the constant term.
        i64 d = dfx;
        while (d > 0 && f[d] == 0) --d;
        const i64 lc = f[d];
        std::printf("dfx = %lld, LCF = %lld\n", static_cast<long long>(d), static_cast<long long>(lc));
        if (d > dL) fail(kFactorAboveBound);  // its target coefficient lies past the target
        const i64 l = L[t * (dL + 1) + d];
        std::printf("LCF0 = %lld\n", static_cast<long long>(l));
        const i64 c = static_cast<i64>(mulrec(static_cast<u64>(l), static_cast<u64>(modinv(lc, P)), R));
        std::printf("c=%lld\n", static_cast<long long>(c));
        if (c == 1) continue;
        const u64 cs = shifted(static_cast<u64>(c), R);
        for (i64 i = 0; i < size; ++i) f[i] = static_cast<i64>(mul_shifted(static_cast<u64>(f[i]), cs, R));
    }
}

}  // extern "C"
