// Exported truncated products and power series: thin wrappers over poly/truncated_product.hpp
// and poly/series.hpp. Each checks p, then the precision (and the window), then what the series
// needs of p and of the constant term; the operands are cut to what the result reads and reduced
// modulo p first.
#include "poly/series.hpp"

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "poly/degree.hpp"
#include "poly/truncated_product.hpp"
#include "zpoly.h"

using namespace zp;

namespace {

// The operands' copies: short series' from a buffer in the frame.
using Room = Temp<2048>;

// A[0..d] cut to its first n coefficients (d below -1 read as -1) and reduced modulo p: A itself
// where it is canonical there (pad false), else a reduced copy in room; with pad the copy always,
// zeros up to n. Returns the degree kept (-1: none).
const i64* operand(Room& room, const int64_t* A, i64 d, i64 n, bool pad, i64* kept, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 k = d < 0 ? 0 : (d + 1 < n ? d + 1 : n);
    *kept = k - 1;
    if (!pad && canonical(A, k, M.p)) return A;
    i64* c = detail::series_take<i64>(room, pad ? n : k);
    for (i64 i = 0; i < k; ++i) c[i] = mod(A[i], p);
    if (pad)
        for (i64 i = k; i < n; ++i) c[i] = 0;
    return c;
}

int window(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, i64 lo, i64 n, uint64_t p) {
    if (n == 0) return -1;
    const Modulus M = make_modulus(p);
    Room room;
    i64 da, db;
    const i64* a = operand(room, A, dA, lo + n, false, &da, M);
    const i64* b = operand(room, B, dB, lo + n, false, &db, M);
    poly_mul_window(a, b, C, da, db, lo, n, M);
    return static_cast<int>(degree_scan(C, n - 1));
}

void require_precision(int n) {
    if (n < 0) fail(kBadPrecision);
}

}  // namespace

extern "C" {

ZPOLY_API int polmullow64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    return window(A, B, C, dA, dB, 0, n, p);
}

ZPOLY_API int polmulmid64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, int lo, int n, uint64_t p) {
    zp::require_modulus(p);
    if (lo < 0) fail(kBadWindow);
    require_precision(n);
    return window(A, B, C, dA, dB, lo, n, p);
}

ZPOLY_API int polinvseries64s(const int64_t* F, int64_t* G, int dF, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    if (n == 0) return -1;
    const Modulus M = make_modulus(p);
    Room room;
    i64 d;
    const i64* f = operand(room, F, dF, n, true, &d, M);
    if (f[0] == 0) fail(kConstantNotInvertible);
    detail::series_inv(f, n, G, M);
    return static_cast<int>(degree_scan(G, n - 1));
}

ZPOLY_API int polsqrtseries64s(const int64_t* F, int64_t* G, int dF, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    if (n == 0) return -1;
    if (p == 2) fail(kEvenPrime);
    const Modulus M = make_modulus(p);
    Room room;
    i64 d;
    const i64* f = operand(room, F, dF, n, true, &d, M);
    u64 r = 0;
    if (f[0] == 0 || !detail::sqrt_mod(static_cast<u64>(f[0]), M, &r)) fail(kConstantNotSquare);
    if (r > p - r) r = p - r;  // the smaller root
    detail::series_sqrt(f, n, static_cast<i64>(r), G, M);
    return static_cast<int>(degree_scan(G, n - 1));
}

ZPOLY_API int pollogseries64s(const int64_t* F, int64_t* G, int dF, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    if (n == 0) return -1;
    if (static_cast<u64>(n) > p) fail(kPrecisionAboveP);
    const Modulus M = make_modulus(p);
    Room room;
    i64 d;
    const i64* f = operand(room, F, dF, n, true, &d, M);
    if (f[0] != 1) fail(kConstantNotOne);
    i64* inv = detail::series_take<i64>(room, n);
    detail::small_inverses(inv, n, M);
    detail::series_log(f, n, G, inv, M);
    return static_cast<int>(degree_scan(G, n - 1));
}

ZPOLY_API int polexpseries64s(const int64_t* F, int64_t* G, int dF, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    if (n == 0) return -1;
    if (static_cast<u64>(n) > p) fail(kPrecisionAboveP);
    const Modulus M = make_modulus(p);
    Room room;
    i64 d;
    const i64* f = operand(room, F, dF, n, true, &d, M);
    if (f[0] != 0) fail(kConstantNotZero);
    i64* inv = detail::series_take<i64>(room, n);
    detail::small_inverses(inv, n, M);
    detail::series_exp(f, n, G, inv, M);
    return static_cast<int>(degree_scan(G, n - 1));
}

ZPOLY_API int polpowtrunc64s(const int64_t* F, int64_t* G, int dF, uint64_t e, int n, uint64_t p) {
    zp::require_modulus(p);
    require_precision(n);
    if (n == 0) return -1;
    const Modulus M = make_modulus(p);
    Room room;
    i64 d;
    const i64* f = operand(room, F, dF, n, true, &d, M);
    detail::series_pow(f, n, e, G, M);
    return static_cast<int>(degree_scan(G, n - 1));
}

}  // extern "C"
