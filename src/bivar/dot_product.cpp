// Exported dot products: the unfolded kernel (sum taken modulo 2^128; exact for p < 2^50 and
// fewer than 2^28 terms) and the folded one (exact for any p < 2^63 and any length). Below 2^50
// the unfolded one takes the faster vector folded sums where its sum is exact; above, where
// nothing bounds the entries by 2^50, the limb kernel keeps the 128-bit sum itself.
#include "bivar/dot_product.hpp"

#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API uint64_t DotProduct(const uint64_t* A, const uint64_t* B, int d, uint64_t p) {
    if (d < 0) return 0;
    const i64* a = reinterpret_cast<const i64*>(A);
    const i64* b = reinterpret_cast<const i64*>(B);
    const i64 n = static_cast<i64>(d) + 1;
    if (unfolded_scheme(p)) return unfolded_sum_residue<1>(a, b, n, p).reduce_div(p);  // entries below p
    return unfolded_sum<1>(a, b, n).reduce_div(p);
}

ZPOLY_API uint64_t DotProductP(const uint64_t* A, const uint64_t* B, int d, uint64_t p) {
    if (d < 0) return 0;
    return folded_sum<1>(reinterpret_cast<const i64*>(A), reinterpret_cast<const i64*>(B), static_cast<i64>(d) + 1, p)
        .reduce_div(p);
}

}  // extern "C"
