// Exported expansion of every factor of a factor block about y = alpha, column by column.
//
// Each column (a polynomial in y) is gathered, shifted up to its highest non-zero entry and
// scattered back. The powers alpha^s and alpha^-s are tabulated once per call, so long columns
// take the scaled additions-only shift without an inverse per column; short ones the
// multiply-add form.

#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "taylor/factor_block.hpp"
#include "taylor/shift.hpp"
#include "zpoly.h"

using namespace zp;

namespace {

// pw[s] = m^s shifted for the reciprocal product, s = 0..d.
void shifted_powers(u64 m, i64 d, u64* pw, const Reciprocal& R) {
    const u64 ms = shifted(m, R);
    u64 w = 1;
    for (i64 s = 0; s <= d; ++s) {
        pw[s] = shifted(w, R);
        w = mul_shifted(w, ms, R);
    }
}

}  // namespace

extern "C" {

ZPOLY_API void ExpandF2(int64_t* F, int k, int64_t dx, int64_t dy, uint64_t alpha, uint64_t p) {
    zp::require_modulus(p);
    const i64 P = static_cast<i64>(p);
    const bool tables = dy >= kScaledShiftMin && alpha > 1;
    const ScratchWords c_(tables ? 3 * (dy + 1) : dy + 1);
    i64* c = c_.get();
    if (k <= 0 || dx < 0 || alpha == 0) return;
    const Reciprocal R = make_reciprocal(p);
    u64* pw = reinterpret_cast<u64*>(c + dy + 1);
    u64* ipw = pw + dy + 1;
    if (tables) {
        shifted_powers(alpha, dy, pw, R);
        shifted_powers(static_cast<u64>(modinv(static_cast<i64>(alpha), P)), dy, ipw, R);
    }
    const i64 stride = dx + 1;
    for (i64 t = 0; t < k; ++t) {
        i64* f = F + factor_slot(t, dx, dy);
        for (i64 j = 0; j <= dx; ++j) {
            i64 m = -1;
            for (i64 s = 0; s <= dy; ++s) {
                c[s] = f[s * stride + j];
                if (c[s] != 0) m = s;
            }
            if (m <= 0) continue;  // constant or zero column: nothing moves
            if (!tables || m < kScaledShiftMin) {
                taylor_shift(c, m, alpha, R, P);
            } else {
                for (i64 s = 1; s <= m; ++s) c[s] = static_cast<i64>(mul_shifted(static_cast<u64>(c[s]), pw[s], R));
                shift_by_one(c, m, P);
                for (i64 s = 1; s <= m; ++s) c[s] = static_cast<i64>(mul_shifted(static_cast<u64>(c[s]), ipw[s], R));
            }
            for (i64 s = 0; s <= m; ++s) f[s * stride + j] = c[s];
        }
    }
}

}  // extern "C"
