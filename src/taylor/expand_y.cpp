// Exported expansion about y = alpha with additions only (long columns by one product each),
// and the plain row addition it uses.
#include "taylor/expand_y.hpp"

#include <ctime>

#include "field/modulus.hpp"
#include "field/vectors.hpp"
#include "taylor/expand_y_columns.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int64_t altDiv2(int64_t* A, int dx, int dy, uint64_t alpha, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    if (dy >= 0 && W == nullptr) zp::fail(kNullW);  // cleared whatever dx is
    if (dy >= 0) {
        const i64 n = static_cast<i64>(kBlockColumns) * (static_cast<i64>(dy) + 1);
        for (i64 i = 0; i < n; ++i) W[i] = 0;
    }
    const Modulus M = make_modulus(p);
    expand_y_chosen(A, dx, dy, alpha, W, M, expand_y_columns_min(M));
    return static_cast<int64_t>(std::clock());
}

ZPOLY_API void poladdFast(const int64_t* A, const int64_t* B, int64_t* R, int d, uint64_t p) {
    zp::require_modulus(p);
    add_rows(A, B, R, d, static_cast<i64>(p));
}

}  // extern "C"
