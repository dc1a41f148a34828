// Exported modular composition: thin wrappers over factor/compose.hpp, on reduced copies of the
// operands and a monic copy of the modulus (the remainders are the same).
#include "factor/compose.hpp"

#include "factor/ring.hpp"
#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "zpoly.h"

namespace zp {
namespace {

// The monic modulus meant by M (stops with "division by zero" for a zero one) in m (dM + 1 words).
i64 monic_modulus(const i64* Mp, i64 dM, i64* m, u64 p) {
    if (dM < 0) fail(kDivisionByZero);
    for (i64 i = 0; i <= dM; ++i) m[i] = mod(Mp[i], static_cast<i64>(p));
    dM = degree_scan(m, dM);
    if (dM < 0) fail(kDivisionByZero);
    poly_make_monic(m, dM, p);
    return dM;
}

// A reduced modulo p (and modulo M) into a (room max(dA, dM) + 1); returns its degree.
i64 reduced_operand(const i64* A, i64 dA, const i64* m, i64 dM, i64* a, const Modulus& M) {
    for (i64 i = 0; i <= dA; ++i) a[i] = mod(A[i], static_cast<i64>(M.p));
    dA = degree_scan(a, dA);
    return dA >= dM ? poly_divrem(a, m, dA, dM, M) : dA;
}

}  // namespace
}  // namespace zp

extern "C" {

ZPOLY_API int polcomposemod64s(const int64_t* A, const int64_t* G, const int64_t* M, int64_t* C, int dA, int dG, int dM,
                               uint64_t p) {
    const zp::Modulus Mod = zp::checked_modulus(p);
    zp::ScratchWords m(dM < 0 ? 1 : dM + 1);
    const zp::i64 e = zp::monic_modulus(M, dM, m.get(), p);
    if (e == 0) return -1;  // everything is 0 modulo a unit
    zp::ScratchWords a(dA < 0 ? 1 : dA + 1), g((dG > e ? dG : e) + 1);
    zp::i64 da = -1;
    for (zp::i64 i = 0; i <= dA; ++i) a.get()[i] = zp::mod(A[i], static_cast<zp::i64>(p));
    da = zp::degree_scan(a.get(), dA);
    const zp::i64 dg = zp::reduced_operand(G, dG, m.get(), e, g.get(), Mod);
    zp::Ring R(m.get(), e, Mod);
    zp::ScratchWords c(e);
    const zp::i64 dc = zp::compose_mod(a.get(), da, g.get(), dg, R, c.get());
    zp::poly_copy(c.get(), dc, C);
    for (zp::i64 i = dc + 1; i < e; ++i) C[i] = 0;
    return static_cast<int>(dc);
}

ZPOLY_API void polcomposepowers64s(const int64_t* G, const int64_t* M, int64_t* P, int dG, int dM, int m, uint64_t p) {
    const zp::Modulus Mod = zp::checked_modulus(p);
    zp::ScratchWords mm(dM < 0 ? 1 : dM + 1);
    const zp::i64 e = zp::monic_modulus(M, dM, mm.get(), p);
    if (m < 1) zp::fail(zp::kBadComposeBlock);
    if (e == 0) return;
    zp::ScratchWords g((dG > e ? dG : e) + 1);
    const zp::i64 dg = zp::reduced_operand(G, dG, mm.get(), e, g.get(), Mod);
    zp::Ring R(mm.get(), e, Mod);
    zp::compose_powers(g.get(), dg, m, R, P);
}

ZPOLY_API int polcomposemodpowers64s(const int64_t* A, const int64_t* P, const int64_t* M, int64_t* C, int dA, int dM,
                                     int m, uint64_t p) {
    const zp::Modulus Mod = zp::checked_modulus(p);
    zp::ScratchWords mm(dM < 0 ? 1 : dM + 1);
    const zp::i64 e = zp::monic_modulus(M, dM, mm.get(), p);
    if (m < 1) zp::fail(zp::kBadComposeBlock);
    if (e == 0) return -1;
    zp::ScratchWords a(dA < 0 ? 1 : dA + 1);
    for (zp::i64 i = 0; i <= dA; ++i) a.get()[i] = zp::mod(A[i], static_cast<zp::i64>(p));
    const zp::i64 da = zp::degree_scan(a.get(), dA);
    zp::Ring R(mm.get(), e, Mod);
    zp::ScratchWords c(e);
    const zp::i64 dc = zp::compose_with_powers(a.get(), da, P, m, R, c.get());
    zp::poly_copy(c.get(), dc, C);
    for (zp::i64 i = dc + 1; i < e; ++i) C[i] = 0;
    return static_cast<int>(dc);
}

}  // extern "C"
