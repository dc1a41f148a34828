// Factor block: k bivariate dense arrays of common bounds (dx, dy); factor t occupies the first
// half of its slot of 2(dx+1)(dy+1) words, starting at word 2t(dx+1)(dy+1). The second half of
// every slot belongs to the caller and is never read or written here.
#pragma once

#include "field/residue.hpp"

namespace zp {

inline i64 factor_size(i64 dx, i64 dy) { return (dx + 1) * (dy + 1); }
inline i64 factor_slot(i64 t, i64 dx, i64 dy) { return 2 * t * factor_size(dx, dy); }

}  // namespace zp
