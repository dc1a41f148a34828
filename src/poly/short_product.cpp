// The short roads of poly/short_product.hpp compiled once for the routines that reach them from
// inside (the thin parts of the peeled products, poly/multiply.hpp), so that their kernels are not
// compiled again into every unit that multiplies.
#include "poly/short_product.hpp"

#include "poly/multiply.hpp"

namespace zp::detail {

bool short_product_into(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p) {
    return short_shape(dA, dB, p) && short_product(A, B, C, dA, dB, p) != kNotShort;
}

}  // namespace zp::detail
