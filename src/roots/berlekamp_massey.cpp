// Exported Berlekamp-Massey: a thin wrapper over roots/berlekamp_massey.hpp.
#include "roots/berlekamp_massey.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int BerlekampMassey64s(const int64_t* a, int N, int64_t* L, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(zp::berlekamp_massey(a, N, L, W, zp::make_modulus(p)));
}

}  // extern "C"
