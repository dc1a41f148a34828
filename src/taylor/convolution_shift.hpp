// The Taylor shift by one product: with f_i = i! a_i and g_j = alpha^j / j!,
//   a(x + alpha) = sum_k x^k (1/k!) sum_{i >= k} f_i g_(i-k),
// and the inner sums are coefficients d-k of rev(f) * g. Needs the factorials up to d invertible,
// so d < p. Every coefficient is the exact sum reduced, so the result equals the quadratic
// forms' bit for bit.
//
// The tables (i!, 1/i!, alpha^i/i!) hold for every degree up to the one they were made for, so
// the column kernels make them once per call and shift each column of degree m <= dmax with one
// product of two m+1-coefficient factors.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/tuning.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "taylor/shift.hpp"

namespace zp {

// The degrees from which the product form is taken (tuning::Taylor): convolution_shift where
// TaylorShift2's product form (its tables made per call) overtakes its quadratic form,
// convolution_columns where ExpandF2's (tables made once per call for all columns) overtakes its
// own. Neither can start below the product chooser's first fast road (convolution_shift_fits
// checks it against the tuned table).
inline i64 convolution_shift_min(const Modulus& M) { return tuning::taylor(M.cls).convolution_shift; }
inline i64 convolution_columns_min(const Modulus& M) { return tuning::taylor(M.cls).convolution_columns; }

// Words of room shift tables for degrees up to dmax need (ShiftTables::make).
inline i64 shift_table_words(i64 dmax) { return 5 * dmax + 4; }

class ShiftTables {
public:
    // room: shift_table_words(dmax) words. 0 <= dmax < p, alpha in [0, p).
    void make(i64 dmax, u64 alpha, const Modulus& M, i64* room) {
        fact_ = room;
        ifact_ = fact_ + dmax + 1;
        g_ = ifact_ + dmax + 1;
        work_ = g_ + dmax + 1;
        const Reciprocal& R = M.R;
        // The running products i! and alpha^i share one loop, so their latency chains overlap;
        // then 1/i! downwards from one inverse, times alpha^i on the way.
        const u64 as = shifted(alpha, R);
        u64 pw = 1;
        fact_[0] = 1;
        g_[0] = 1;
        for (i64 i = 1; i <= dmax; ++i) {
            fact_[i] = static_cast<i64>(mulrec(static_cast<u64>(fact_[i - 1]), static_cast<u64>(i), R));
            pw = mul_shifted(pw, as, R);
            g_[i] = static_cast<i64>(pw);
        }
        u64 inv = static_cast<u64>(modinv(fact_[dmax], static_cast<i64>(M.p)));
        for (i64 j = dmax; j >= 0; --j) {
            ifact_[j] = static_cast<i64>(inv);
            g_[j] = static_cast<i64>(mulrec(static_cast<u64>(g_[j]), inv, R));
            inv = mulrec(inv, static_cast<u64>(j), R);
        }
    }

    // c[0..m] -> c(x + alpha), m <= dmax, c canonical. false, c unchanged, when the product's
    // fast roads could not run (the caller then takes its quadratic form).
    bool shift(i64* c, i64 m, const Modulus& M) const {
        if (m <= 0) return true;
        const Reciprocal& R = M.R;
        i64* f = work_;
        for (i64 i = 0; i <= m; ++i) f[m - i] = static_cast<i64>(mulrec(static_cast<u64>(c[i]), static_cast<u64>(fact_[i]), R));
        if (!detail::fast_product(f, g_, f, m, m, M)) return false;
        for (i64 k = 0; k <= m; ++k) c[k] = static_cast<i64>(mulrec(static_cast<u64>(f[m - k]), static_cast<u64>(ifact_[k]), R));
        return true;
    }

private:
    i64 *fact_ = nullptr, *ifact_ = nullptr, *g_ = nullptr, *work_ = nullptr;  // work_: 2 dmax + 1
};

// Whether the product form may serve a shift of degree d: it needs d! invertible, and a fast
// road for its product (else its tables would be made for nothing).
inline bool convolution_shift_fits(i64 d, u64 alpha, const Modulus& M) {
    return d > 0 && static_cast<u64>(d) < M.p && alpha < M.p && d + 1 >= detail::fast_product_least(M);
}

// a[0..d] -> a(x + alpha) by the product form, its tables in temporary memory; false, a
// unchanged, when the form does not fit, that memory could not be had or the product's fast
// roads could not run.
inline bool shift_by_convolution(i64* a, i64 d, u64 alpha, const Modulus& M) {
    if (!convolution_shift_fits(d, alpha, M) || !canonical(a, d + 1, M.p)) return false;
    Temp<0> temp;  // above the crossover the room is past any stack bound
    i64* room = temp.take<i64>(shift_table_words(d));
    if (room == nullptr) return false;
    ShiftTables t;
    t.make(d, alpha, M, room);
    return t.shift(a, d, M);
}

// The divide-and-conquer shift, for every p (also p <= d, where the factorials vanish): with m
// the largest power of two below n = d + 1, a = lo + x^m hi gives
//   a(x + alpha) = lo(x + alpha) + hi(x + alpha) * (x + alpha)^m,
// the two halves shifted the same way and (x + alpha)^(2^j) made once by squarings. Pieces of
// fewer than `base` coefficients take the quadratic forms. About log2(d) products of total
// length d, so it pays from later on than the one product of the factorial form, and it is
// taken only where that one does not fit.
//
// The degree from which it is taken, which is also the size of its quadratic pieces:
// Taylor::divide_shift. Only primes p <= d reach it, all of the first prime class.
inline i64 divide_shift_min() { return tuning::taylor(PrimeClass::k31).divide_shift; }

namespace detail {

// a[0..n-1] -> a(x + alpha); pw[j] = (x + alpha)^(2^j) for 2^j < n; work: n words.
// The products take the chooser's fast roads, or the classical loops where those cannot run.
inline void shift_halves(i64* a, i64 n, u64 alpha, const i64* const* pw, i64* work, const Modulus& M, i64 base) {
    if (n <= base || n < 2) return taylor_shift(a, n - 1, alpha, M.R, static_cast<i64>(M.p));
    int k = 0;
    while ((i64{2} << k) < n) ++k;
    const i64 m = i64{1} << k;  // m < n <= 2m
    shift_halves(a, m, alpha, pw, work, M, base);
    shift_halves(a + m, n - m, alpha, pw, work, M, base);
    if (!fast_product(a + m, pw[k], work, n - m - 1, m, M)) poly_mul_classical(a + m, pw[k], work, n - m - 1, m, M);
    const i64 p = static_cast<i64>(M.p);
    for (i64 i = 0; i < m; ++i) a[i] = add(a[i], work[i], p);
    for (i64 i = m; i < n; ++i) a[i] = work[i];
}

}  // namespace detail

// Words of room shift_by_halves needs for degree d: the powers (below 2n + log2 n) and the work.
inline i64 shift_halves_words(i64 d) { return 3 * (d + 1) + 64; }

// a[0..d] -> a(x + alpha) by halves, canonical a and alpha < p, its room in temporary memory;
// false, a unchanged, when that memory could not be had.
inline bool shift_by_halves(i64* a, i64 d, u64 alpha, const Modulus& M, i64 base) {
    if (d <= 0 || alpha >= M.p || !canonical(a, d + 1, M.p)) return false;
    Temp<0> temp;
    i64* room = temp.take<i64>(shift_halves_words(d));
    if (room == nullptr) return false;
    const i64 n = d + 1;
    const i64* pw[64];
    i64* q = room;
    q[0] = static_cast<i64>(alpha), q[1] = 1;
    pw[0] = q;
    for (int j = 1; (i64{1} << j) < n; ++j) {  // (x + alpha)^(2^j), 2^j + 1 coefficients
        i64* next = q + (i64{1} << (j - 1)) + 1;
        poly_sqr(q, next, i64{1} << (j - 1), M);
        pw[j] = q = next;
    }
    detail::shift_halves(a, n, alpha, pw, room + 2 * n + 64, M, base);
    return true;
}

// a(x) -> a(x + alpha), d >= 1: from degree `from` on the product form where it fits (d < p)
// and its memory can be had, from `halves_from` on the form by halves where it does not; the
// quadratic forms of taylor/shift.hpp otherwise (and for input outside the residues, whose
// values those forms settle).
inline void taylor_shift_chosen(i64* a, i64 d, u64 alpha, const Modulus& M, i64 from, i64 halves_from = divide_shift_min()) {
    if (d >= from && alpha != 0 && shift_by_convolution(a, d, alpha, M)) return;
    if (d >= halves_from && alpha != 0 && static_cast<u64>(d) >= M.p && shift_by_halves(a, d, alpha, M, halves_from)) return;
    taylor_shift(a, d, alpha, M.R, static_cast<i64>(M.p));
}

}  // namespace zp
