// Two- and four-word integers: the long division, the two-word reciprocal and the modular
// products against unsigned __int128 and GMP, with zero divisors and quotients that do not fit
// (which must stop, not fault).
#include <gmp.h>

#include "fuzz_support.hpp"

using namespace zfz;

namespace {

// x (n words) as a GMP integer.
void to_mpz(mpz_t z, const u64* x, int n) { mpz_import(z, static_cast<std::size_t>(n), -1, 8, 0, 0, x); }
bool equal_mpz(const mpz_t z, const u64* x, int n) {
    mpz_t t;
    mpz_init(t);
    to_mpz(t, x, n);
    const bool eq = mpz_cmp(z, t) == 0;
    mpz_clear(t);
    return eq;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.byte();
    u64 x[4] = {in.word(), in.word(), in.word(), in.word()};
    u64 v[2] = {in.word(), in.word()};
    if (mode & 1) v[1] = 0;  // one-word divisors
    if (mode & 2) {  // quotients that fit
        x[3] = 0;
        x[2] = v[1] ? x[2] % v[1] : 0;
    }
    const u128 vv = (static_cast<u128>(v[1]) << 64) | v[0];
    const u128 hi = (static_cast<u128>(x[3]) << 64) | x[2];
    mpz_t U, V, Q, R;
    mpz_inits(U, V, Q, R, nullptr);
    to_mpz(U, x, 4);
    to_mpz(V, v, 2);
    const bool fits = vv != 0 && hi < vv;
    u64 q[4] = {x[0], x[1], x[2], x[3]};
    try {
        div256(q, v);
        ZFZ_CHECK(fits);
        mpz_tdiv_qr(Q, R, U, V);
        ZFZ_CHECK(equal_mpz(Q, q, 2) && equal_mpz(R, q + 2, 2));
        if (v[1] != 0) {  // the reciprocal road of the same division
            u64 r4[4] = {x[0], x[1], x[2], x[3]};
            rec256(r4, recip2(v));
            ZFZ_CHECK(r4[0] == q[0] && r4[1] == q[1] && r4[2] == q[2] && r4[3] == q[3]);
        }
    } catch (const Stop&) {
        ZFZ_CHECK(!fits);
    }
    // a*b mod m for any a, b; the reciprocal road for m >= 2^64 and a < m
    const u128 a = (static_cast<u128>(x[1]) << 64) | x[0], b = hi;
    try {
        const u128 r = mulmod128i(a, b, vv);
        ZFZ_CHECK(vv != 0);
        mpz_t A, B;
        mpz_inits(A, B, nullptr);
        to_mpz(A, x, 2);
        to_mpz(B, x + 2, 2);
        mpz_mul(A, A, B);
        mpz_mod(A, A, V);
        const u64 rw[2] = {static_cast<u64>(r), static_cast<u64>(r >> 64)};
        ZFZ_CHECK(equal_mpz(A, rw, 2));
        if (v[1] != 0 && a < vv) ZFZ_CHECK(mulrec128i(a, b, recip2(v)) == r);
        mpz_clears(A, B, nullptr);
    } catch (const Stop&) {
        ZFZ_CHECK(vv == 0);
    }
    // the one-word forms against __int128
    try {
        u64 w[2] = {x[0], x[1]};
        div128(w, v[0]);
        ZFZ_CHECK(x[1] < v[0]);
        const u128 n = (static_cast<u128>(x[1]) << 64) | x[0];
        ZFZ_CHECK(w[0] == static_cast<u64>(n / v[0]) && w[1] == static_cast<u64>(n % v[0]));
    } catch (const Stop&) {
        ZFZ_CHECK(x[1] >= v[0]);
    }
    mpz_clears(U, V, Q, R, nullptr);
    return 0;
}
