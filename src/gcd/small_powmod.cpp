// The small-modulus powering loops of gcd/small_powmod.hpp, instantiated once.
#include "gcd/small_powmod.hpp"

#include "field/accumulators.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/tuning.hpp"
#include "poly/degree.hpp"

namespace zp {

namespace detail {

// Sums of products of residues: unfolded 128 bits for p < 2^50 (at most 2^28 terms), folded
// after every product above (H < p before each, so below 2p after it).
template <bool kFolded>
struct SmallSum {
    u128 v = 0;
    void add(u64 x, u64 y, u64 p) {
        v += static_cast<u128>(x) * y;
        if constexpr (kFolded) {
            const u64 h = static_cast<u64>(v >> 64);
            if (h >= p) v -= static_cast<u128>(p) << 64;
        }
        (void)p;
    }
    // Twice the sum, H brought below p again (H < p before: below 2p after).
    void twice(u64 p) {
        if constexpr (kFolded) {
            v <<= 1;
            const u64 h = static_cast<u64>(v >> 64);
            if (h >= p) v -= static_cast<u128>(p) << 64;
        } else {
            v <<= 1;
        }
        (void)p;
    }
    u64 reduce(u64 p, const Reciprocal& R) const {
        u64 h = static_cast<u64>(v >> 64);
        if (h >= p) h = reduce2(0, h, R);
        return reduce2(h, static_cast<u64>(v), R);
    }
};

// The powering loop of small_powmod for one accumulation scheme, degree d <= D (d = D where
// kFixed: every loop bound a constant, unrolled, for the shortest moduli). C: d words on entry
// (the reduced base, zero above its degree), the power on return; U: the table, U_k at U[k*d].
template <int D, bool kFolded, bool kFixed>
inline void small_powmod_loop(const i64* A, i64 dA, i64 n, bool window, const i64* U, i64 dm, i64* C, const Modulus& M) {
    const i64 d = kFixed ? D : dm;
    const u64 p = M.p;
    const auto* Cu = reinterpret_cast<u64*>(C);
    u64 P[D], h[D];
    // P[j] (j < d) from the low sums S and the reduced high coefficients h[0..m-1]
    const auto finish = [&](SmallSum<kFolded>* S, i64 m) {
        for (i64 j = 0; j < d; ++j) {
            for (i64 k = 0; k < m; ++k) S[j].add(h[k], static_cast<u64>(U[k * d + j]), p);
            P[j] = S[j].reduce(p, M.R);
        }
        for (i64 j = 0; j < d; ++j) C[j] = static_cast<i64>(P[j]);
    };
    const auto square = [&] {
        SmallSum<kFolded> S[2 * D - 1];
        for (i64 k = 0; k <= 2 * d - 2; ++k) {
            const i64 lo = k > d - 1 ? k - (d - 1) : 0;
            for (i64 i = lo; i < k - i; ++i) S[k].add(Cu[i], Cu[k - i], p);
            S[k].twice(p);
            if (k % 2 == 0) S[k].add(Cu[k / 2], Cu[k / 2], p);
        }
        for (i64 k = 0; k < d - 1; ++k) h[k] = S[d + k].reduce(p, M.R);
        finish(S, d - 1);
    };
    const auto times = [&](const i64* B, i64 dB) {  // C = C*B mod M, deg B < d
        SmallSum<kFolded> S[2 * D - 1];
        for (i64 k = 0; k <= d - 1 + dB; ++k) {
            const i64 lo = k > d - 1 ? k - (d - 1) : 0, hi = k < dB ? k : dB;
            for (i64 i = lo; i <= hi; ++i) S[k].add(static_cast<u64>(B[i]), Cu[k - i], p);
        }
        for (i64 k = 0; k < dB; ++k) h[k] = S[d + k].reduce(p, M.R);
        finish(S, dB);
    };
    const int top = 63 - __builtin_clzll(static_cast<u64>(n));
    if (!window) {
        for (int bit = top - 1; bit >= 0; --bit) {
            square();
            if ((n >> bit) & 1) times(A, dA);
        }
        return;
    }
    // A dense base: the sliding window of poly_powmod over the odd powers A, A^3, ...,
    // A^(2^w - 1), one product per window.
    const int w = top >= tuning::power(M.cls).window_wide ? 4 : 3;
    const i64 odd = i64{1} << (w - 1);
    i64 pw[8][D], a2[D];
    for (i64 j = 0; j < d; ++j) pw[0][j] = C[j];
    square();
    for (i64 j = 0; j < d; ++j) a2[j] = C[j];
    for (i64 k = 1; k < odd; ++k) {
        for (i64 j = 0; j < d; ++j) C[j] = pw[k - 1][j];
        times(a2, d - 1);
        for (i64 j = 0; j < d; ++j) pw[k][j] = C[j];
    }
    bool started = false;
    for (int i = top; i >= 0;) {
        if (!((n >> i) & 1)) {
            square();
            --i;
            continue;
        }
        int l = i - w + 1 > 0 ? i - w + 1 : 0;
        while (!((n >> l) & 1)) ++l;
        const i64 k = ((n >> l) & ((i64{1} << (i - l + 1)) - 1)) >> 1;  // the window is A^(2k + 1)
        if (!started) {
            for (i64 j = 0; j < d; ++j) C[j] = pw[k][j];
            started = true;
        } else {
            for (int t = i; t >= l; --t) square();
            times(pw[k], d - 1);
        }
        i = l - 1;
    }
}

}  // namespace detail

i64 small_powmod(const i64* A, i64 dA, i64 n, bool window, const i64* Mp, i64 d, i64* C, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    i64 U[(kSmallPowmodMax - 1) * kSmallPowmodMax];
    for (i64 j = 0; j < d; ++j) U[j] = neg(Mp[j], p);  // x^d = x^d - M
    for (i64 k = 1; k < d - 1; ++k) {                     // U_k = x*U_(k-1) mod M
        const i64* u = U + (k - 1) * d;
        const u64 t = shifted(static_cast<u64>(u[d - 1]), M.R);
        for (i64 j = 0; j < d; ++j) {
            const i64 up = j == 0 ? 0 : u[j - 1];
            U[k * d + j] = sub(up, static_cast<i64>(mul_shifted(static_cast<u64>(Mp[j]), t, M.R)), p);
        }
    }
    for (i64 j = 0; j < d; ++j) C[j] = j <= dA ? A[j] : 0;
    const auto run = [&]<int D, bool kFixed>() {
        if (unfolded_scheme(M))
            detail::small_powmod_loop<D, false, kFixed>(A, dA, n, window, U, d, C, M);
        else
            detail::small_powmod_loop<D, true, kFixed>(A, dA, n, window, U, d, C, M);
    };
    switch (d) {
        case 2: run.template operator()<2, true>(); break;
        case 3: run.template operator()<3, true>(); break;
        case 4: run.template operator()<4, true>(); break;
        case 5: run.template operator()<5, true>(); break;
        case 6: run.template operator()<6, true>(); break;
        case 7: run.template operator()<7, true>(); break;
        case 8: run.template operator()<8, true>(); break;
        default: run.template operator()<kSmallPowmodMax, false>();
    }
    return degree_scan(C, d - 1);
}

}  // namespace zp
