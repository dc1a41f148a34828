// Exported evaluation at many points, interpolation and their tree forms: thin wrappers over
// multipoint/multipoint.hpp. Operands outside [0, p) are reduced in copies first.
#include "multipoint/multipoint.hpp"

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "zpoly.h"

namespace {

using zp::i64;

void require_count(i64 k) {
    if (k < 0) zp::fail(zp::kNegativeCount);
}

// The record of k points in tm (for the one-call forms).
i64* make_record(const i64* X, i64 k, bool weights, zp::Temp<>& tm, const zp::Modulus& M) {
    // The record lives in tm's memory, so it is valid only as long as the caller's tm.
    i64* R = tm.take<i64>(zp::multipoint::record_words(k));
    if (R == nullptr) zp::fail(zp::kOutOfMemory);
    const i64* x = zp::multipoint::canonical_operand(X, k, tm, M.p);
    zp::multipoint::build_record(x, k, R, weights, M);
    return R;
}

}  // namespace

extern "C" {

// The size includes room for the k weights whether or not they will be made, so one size fits both
// kinds of record.
ZPOLY_API int64_t polsubtreesize64s(int k) {
    require_count(k);
    return zp::multipoint::record_words(k);
}

// T needs polsubtreesize64s(k) words. It stores residues but not p, so later calls on it must pass
// the same p. With weights, two points equal mod p end in fail(kRepeatedAbscissa).
ZPOLY_API void polsubtree64s(const int64_t* X, int64_t* T, int k, int weights, uint64_t p) {
    zp::require_modulus(p);
    require_count(k);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    const i64* x = zp::multipoint::canonical_operand(X, k, tm, p);
    zp::multipoint::build_record(x, k, T, weights != 0, M);
}

ZPOLY_API void polevaltree64s(const int64_t* F, const int64_t* T, int64_t* Y, int dF, uint64_t p) {
    zp::require_modulus(p);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    // Widened before adding 1, so the largest int dF does not overflow.
    const i64 n = dF < 0 ? 0 : i64{dF} + 1;
    const i64* f = zp::multipoint::canonical_operand(F, n, tm, p);
    // Top coefficients may vanish mod p, and evaluate_record wants the exact degree: 7x + 1 with p
    // = 7 has degree 0, not 1.
    zp::multipoint::evaluate_record(f, zp::degree_scan(f, n - 1), T, Y, M);
}

// The number of values read from Y is the record's own k, T[0]. A record without weights works
// too, but then they are computed anew on each call. Returns -1 for an empty record.
ZPOLY_API int polinterptree64s(const int64_t* T, const int64_t* Y, int64_t* F, uint64_t p) {
    zp::require_modulus(p);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    const i64* y = zp::multipoint::canonical_operand(Y, T[0], tm, p);
    return static_cast<int>(zp::multipoint::interpolate_record(T, y, F, M));
}

ZPOLY_API void polevalmulti64s(const int64_t* F, const int64_t* X, int64_t* Y, int dF, int k, uint64_t p) {
    zp::require_modulus(p);
    require_count(k);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    const i64 n = dF < 0 ? 0 : i64{dF} + 1;
    const i64* f = zp::multipoint::canonical_operand(F, n, tm, p);
    const i64 d = zp::degree_scan(f, n - 1);
    // Decided before any tree is built, as Horner needs only the points: d = 31 takes it for any
    // k, while d = 32 with k = 9 means 297 products, within the limit of 6000 or 40000 but past
    // the limit of 0 for the largest primes.
    if (d < 0 || zp::multipoint::horner_pays(d, k, M)) {
        const i64* x = zp::multipoint::canonical_operand(X, k, tm, p);
        if (d < 0)
            for (i64 i = 0; i < k; ++i) Y[i] = 0;
        else
            zp::multipoint::evaluate_horner(f, d, x, k, Y, M);
        return;
    }
    // horner_pays() was false, so evaluate_record() goes to the tree and uses Horner's rule only
    // if evaluate_tree() fails.
    zp::multipoint::evaluate_record(f, d, make_record(X, k, false, tm, M), Y, M);
}

ZPOLY_API int polinterpolate64s(const int64_t* X, const int64_t* Y, int64_t* F, int k, uint64_t p) {
    zp::require_modulus(p);
    require_count(k);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    // Made without weights: interpolate_record() computes them in its own memory, and stops there
    // if two points agree mod p, such as 1 and 8 for p = 7.
    const i64* R = make_record(X, k, false, tm, M);
    const i64* y = zp::multipoint::canonical_operand(Y, k, tm, p);
    return static_cast<int>(zp::multipoint::interpolate_record(R, y, F, M));
}

}  // extern "C"
