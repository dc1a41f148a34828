// Exported product check of a factor block: does A equal the product of the factors, each held as
// its expansion about y = alpha?
//
// The expansion about alpha is an invertible change of the y-variable that keeps each column's
// degree, so a factor is zero, and has the same bounds in x and y, exactly when its expansion
// does; these are read off the factors as given. A zero factor makes the product zero; bounds
// that sum past the box make it too large to equal A; otherwise the ordinary forms are
// multiplied exactly inside the box and compared with A.
#include <algorithm>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "gcd/scratch.hpp"
#include "taylor/expand_y.hpp"
#include "taylor/factor_block.hpp"
#include "zpoly.h"

using namespace zp;

namespace {

struct Bounds {
    i64 x = -1, y = -1;  // highest column and row holding a non-zero entry; -1 for zero
};

Bounds bounds_of(const i64* f, i64 dx, i64 dy) {
    Bounds b;
    for (i64 j = 0; j <= dy; ++j)
        for (i64 i = 0; i <= dx; ++i)
            if (f[j * (dx + 1) + i] != 0) {
                b.y = j;
                if (i > b.x) b.x = i;
            }
    return b;
}

bool equal(const i64* a, const i64* b, i64 n) {
    for (i64 i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Q = P * G inside the box (stride dx+1); the bounds of P and G sum to at most the box.
void multiply_into(const i64* P, Bounds bp, const i64* G, Bounds bg, i64* Q, i64 size, i64 stride,
                   const Reciprocal& R, i64 p) {
    for (i64 i = 0; i < size; ++i) Q[i] = 0;
    for (i64 a = 0; a <= bg.y; ++a)
        for (i64 e = 0; e <= bg.x; ++e) {
            const u64 w = static_cast<u64>(G[a * stride + e]);
            if (w == 0) continue;
            const u64 ws = shifted(w, R);
            for (i64 b = 0; b <= bp.y; ++b) {
                const i64* prow = P + b * stride;
                i64* qrow = Q + (a + b) * stride + e;
                for (i64 c = 0; c <= bp.x; ++c)
                    qrow[c] = add(qrow[c], static_cast<i64>(mul_shifted(static_cast<u64>(prow[c]), ws, R)), p);
            }
        }
}

}  // namespace

extern "C" {

ZPOLY_API int ComparePolyFactorsBivar(const int64_t* A, const int64_t* F, int dx, int dy, int k, uint64_t alpha,
                                      uint64_t p) {
    zp::require_modulus(p);
    const i64 X = dx, Y = dy, P = static_cast<i64>(p);
    const bool box = dx >= 0 && dy >= 0;
    const i64 size = box ? factor_size(X, Y) : 0;
    if (k <= 0) {  // the empty product is 1
        if (!box) return 1;
        for (i64 i = 1; i < size; ++i)
            if (A[i] != 0) return 1;
        return A[0] == 1 ? 0 : 1;
    }
    if (!box) return 0;  // every array in an empty box is zero

    Bounds total;
    bool zero = false;
    total.x = total.y = 0;
    for (i64 t = 0; t < k; ++t) {
        const Bounds b = bounds_of(F + factor_slot(t, X, Y), X, Y);
        if (b.y < 0) zero = true;
        total.x += b.x;
        total.y += b.y;
    }
    if (zero) {
        for (i64 i = 0; i < size; ++i)
            if (A[i] != 0) return 1;
        return 0;
    }
    if (total.x > X || total.y > Y) return 1;

    const Reciprocal R = make_reciprocal(p);
    const ScratchWords work_(3 * size), w_(dx >= kBlockColumns ? static_cast<i64>(kBlockColumns) * (Y + 1) : 0);
    i64* work = work_.get();
    i64 *prod = work, *next = work + size, *g = work + 2 * size;
    i64* W = dx >= kBlockColumns ? w_.get() : nullptr;
    const u64 back = alpha == 0 ? 0 : p - alpha;  // the ordinary form is the expansion about -alpha

    std::copy(F, F + size, prod);
    expand_y(prod, dx, dy, back, W, R, P);
    Bounds bp = bounds_of(prod, X, Y);
    for (i64 t = 1; t < k; ++t) {
        std::copy(F + factor_slot(t, X, Y), F + factor_slot(t, X, Y) + size, g);
        expand_y(g, dx, dy, back, W, R, P);
        const Bounds bg = bounds_of(g, X, Y);
        multiply_into(prod, bp, g, bg, next, size, X + 1, R, P);
        bp.x += bg.x;
        bp.y += bg.y;
        i64* s = prod;
        prod = next;
        next = s;
    }
    return equal(A, prod, size) ? 0 : 1;
}

}  // extern "C"
