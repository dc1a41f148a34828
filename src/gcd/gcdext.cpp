// Exported extended gcd: a thin wrapper over gcd/gcdext.hpp.
#include "gcd/gcdext.hpp"

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/euclid_step.hpp"
#include "zpoly.h"

namespace {

// A cofactor asked for needs the workspace and its degree pointer. The operands' own stop (a zero
// operand) keeps coming first, as it did before any of these was touched.
[[noreturn]] void missing_cofactor_room(int64_t* A, int64_t* B, int dA, int dB, const int64_t* S, int* dS, int64_t* W,
                                        uint64_t p) {
    if (zp::exact_operand(A, dA, p) < 0 || zp::exact_operand(B, dB, p) < 0) zp::fail(zp::kInputsZero);
    zp::fail(W == nullptr ? zp::kNullW : S != nullptr && dS == nullptr ? zp::kNullDS : zp::kNullDT);
}

}  // namespace

extern "C" {

ZPOLY_API void polgcdext64s(int64_t* A, int64_t* B, int dA, int dB, int64_t* G, int64_t* S, int64_t* T, int* dG,
                            int* dS, int* dT, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    if ((S != nullptr || T != nullptr) &&
        (W == nullptr || (S != nullptr && dS == nullptr) || (T != nullptr && dT == nullptr)))
        missing_cofactor_room(A, B, dA, dB, S, dS, W, p);
    const zp::GcdextResult r = zp::poly_gcdext(A, B, dA, dB, G, S, T, W, zp::make_modulus(p));
    *dG = static_cast<int>(r.dG);
    if (S) *dS = static_cast<int>(r.dS);
    if (T) *dT = static_cast<int>(r.dT);
}

}  // extern "C"
