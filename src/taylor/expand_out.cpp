// Exported conversion of an expansion about y = alpha back to the ordinary form.
//
// The ordinary form of an expansion about alpha is its expansion about -alpha: f(x, y - alpha).
// So this is the additions-only expansion of taylor/expand_y.hpp with p - alpha, which does
// dy(dy+1)/2 row additions instead of as many row multiply-adds.

#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "taylor/expand_y.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void ExpandOutBivar(int64_t* A, int dx, int dy, uint64_t alpha, uint64_t p) {
    zp::require_modulus(p);
    if (dy <= 0 || dx < 0 || alpha == 0) return;
    const ScratchWords w_(dx >= kBlockColumns ? static_cast<i64>(kBlockColumns) * (static_cast<i64>(dy) + 1) : 0);
    expand_y(A, dx, dy, p - alpha, dx >= kBlockColumns ? w_.get() : nullptr, make_reciprocal(p), static_cast<i64>(p));
}

}  // extern "C"
