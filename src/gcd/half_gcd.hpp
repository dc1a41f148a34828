// The half-gcd: the matrix of the first half of a remainder sequence from the top halves of the
// two operands, recursively, in quasi-linear time. The Euclidean routines (gcd/gcd.hpp,
// gcd/gcdext.hpp, roots/berlekamp_massey.hpp) run it at large degrees and finish with their own
// steps, so every result is the one the plain sequence gives.
//
// For U (degree n) and V (degree below n) the matrix R = [[s, t], [s', t']] takes (U, V) to two
// consecutive remainders (c, d) = (s*U + t*V, s'*U + t'*V) with deg c >= ceil(n/2) > deg d; it is
// the product of the step matrices [[0, 1], [1, -q]] of the exact remainder sequence (no
// normalisation), so c and d are the plain sequence's remainders. The quotients of the first
// steps depend only on the top coefficients: the first half comes from U div x^m, V div x^m
// (m = ceil(n/2)), the second, after one division, from the top of the next pair.
//
// The prefix routines bring a pair of canonical operands with exact degrees down to two
// consecutive remainders whose divisor is still long (above every scaled-step limit, so the plain
// loop would have taken exact steps all the way there), and leave in the operand arrays exactly
// what the plain loop leaves at that point: the two remainders, and above them the words earlier
// steps wrote (the quotient of a division, the two cancelled leading words of a linear step, the
// zero words of a remainder below its divisor's degree), replayed from the journal of the steps.
// When a remainder vanishes inside a half-gcd, the pair is taken back one step (the last quotient
// times the last divisor), so that the plain loop takes the last step itself.
//
// All memory comes from one Temp; without it (or with a failing heap) nothing is written and
// the caller's plain loop runs from the start, with the same result.
#pragma once

#include <algorithm>
#include <atomic>
#include <utility>

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/linear_step.hpp"
#include "poly/multiply.hpp"
#include "kernels/transform/transform.hpp"
#include "kernels/tuning.hpp"

namespace zp {

// The dividend degree from which a pair first takes half-gcd rounds (Euclid::half_gcd): without
// cofactors (gcd) and with them (Euclid::half_gcd_cofactor: gcdext, the minimal polynomial),
// where every plain step also updates a cofactor of growing length. The crossovers fall with the
// products.
// The least degree at which the prefix may run at all (the tests' road).
inline constexpr i64 kHalfGcdLeast = 256;

// Which road the Euclidean routines take: the plain steps only, the half-gcd from the tuned
// degree, the half-gcd wherever it may run (everywhere: as tuned otherwise, for measuring the
// crossovers; half_gcd: with a short base case so that short operands reach the recursion, for
// the white-box tests).
enum class EuclidRoad { plain, tuned, half_gcd, everywhere };

inline i64 half_gcd_from(EuclidRoad road, const Modulus& M, bool cofactors) {
    if (road == EuclidRoad::half_gcd || road == EuclidRoad::everywhere) return kHalfGcdLeast;
    const tuning::Euclid& t = tuning::euclid(M.cls);
    return cofactors ? t.half_gcd_cofactor : t.half_gcd;
}
// Below Euclid::half_gcd_base a half-gcd runs its steps directly (the classical base case): the
// linear steps are cheap enough that the recursion pays only above a few hundred words. The
// tests' road takes the short base, so that their operands run the recursion.
inline constexpr i64 kHalfGcdTestBase = 96;
inline i64 half_gcd_base(EuclidRoad road, const Modulus& M) {
    return road == EuclidRoad::half_gcd ? kHalfGcdTestBase : tuning::euclid(M.cls).half_gcd_base;
}
// The least divisor degree of a step taken by the prefix: above every scaled-step limit.
inline constexpr i64 kHalfGcdSafe = 97;
#if !ZP_TUNE
static_assert(kHalfGcdSafe > tuning::largest([](const tuning::Tuning& t) { return t.euclid.scaled_step; }));
#endif
static_assert(kHalfGcdLeast >= 2 * kHalfGcdSafe);

namespace hgcd {

// Prefixes run to completion since the program started (euclid_prefix returning true). Read by the
// tests that build the library into their program, to see the entry points reach the prefix: an
// optimiser that wrongly proves it unreachable leaves every result right and only the time wrong.
inline std::atomic<long> prefix_runs{0};

// Bump memory inside one block; release() returns to a mark. take() gives nullptr past the end.
class Arena {
public:
    Arena(i64* base, i64 cap) : base_(base), cap_(cap) {}
    i64* take(i64 n) {
        if (base_ == nullptr || n > cap_ - top_) return nullptr;
        i64* r = base_ + top_;
        top_ += n;
        return r;
    }
    i64 mark() const { return top_; }
    void release(i64 m) { top_ = m; }

private:
    i64* base_;
    i64 cap_;
    i64 top_ = 0;
};

class Scope {
public:
    explicit Scope(Arena& a) : a_(a), m_(a.mark()) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { a_.release(m_); }

private:
    Arena& a_;
    i64 m_;
};

// Words of arena a half-gcd of input degree n may take (all levels): a generous bound on the sum
// of the per-level needs (about 11n + 50 words at degree n, the first call's degree at most 2n/3
// of its caller's, split()).
inline i64 arena_words(i64 n) { return 36 * (n + 8) + 64 * 64; }

// The transform lengths (2^e and 3*2^e points, e >= 3; the shortest that holds a product is also
// the cheapest): the shortest of at least n points, or (below) the longest of fewer (0: none).
inline i64 transform_points(i64 n, bool below = false) {
    i64 L = 8, last = 0;
    while (L < n) {
        last = L;
        L = (L & (L - 1)) == 0 ? L / 2 * 3 : L / 3 * 4;
    }
    return below ? last : L;
}

// Where a half-gcd of degree n cuts its operands for the first call: the pair (a div x^s,
// b div x^s) of degree h = n - s gives the matrix (entries of degree at most floor(h/2)), and
// its lift multiplies it by the s words below: floor((n + s)/2) coefficients. Any s serves (the
// top h words decide the steps down to degree s + ceil(h/2)); the middle one, ceil(n/2), gives
// about 3n/4 coefficients, which at n = 3*2^k lands just past 2^(k+1) on a transform of 3*2^k
// points. There a shorter cut (down to n/3) brings the lift to the transform length below,
// 2^(k+1), and the first call to degree 2^(k+1) - 1, where the middle cuts fit the lengths again.
inline i64 split(i64 n, const Modulus& M) {
    const i64 m = (n + 1) / 2, len = (n + m) / 2;
    if (len < tuning::product(M).transform) return m;
    const i64 below = transform_points(len, true);
    const i64 s = 2 * below + 1 - n;
    return below > 0 && s < m && 3 * s >= n ? s : m;
}

// The steps taken, in order: dividend and divisor degree (full scale) and the quotient.
struct Journal {
    i64* g = nullptr;
    i64* f = nullptr;
    i64* at = nullptr;
    i64* q = nullptr;
    i64 steps = 0, used = 0;
    void add(i64 dg, i64 df, const i64* Q) {
        if (g == nullptr) return;
        g[steps] = dg;
        f[steps] = df;
        at[steps] = used;
        poly_copy(Q, dg - df, q + used);
        used += dg - df + 1;
        ++steps;
    }
    void drop() {
        --steps;
        used = at[steps];
    }
};

struct Mat {
    i64* e[4];  // [[e0, e1], [e2, e3]]
    i64 d[4];
};

inline void set_identity(Mat& R) {
    R.e[0][0] = 1;
    R.e[3][0] = 1;
    R.d[0] = R.d[3] = 0;
    R.d[1] = R.d[2] = -1;
}

inline bool take_mat(Mat& R, i64 words, Arena& ar) {
    for (int i = 0; i < 4; ++i)
        if ((R.e[i] = ar.take(words)) == nullptr) return false;
    return true;
}

// C = C + A*B for C of degree dC (room for the result), any degrees; returns the exact degree.
inline i64 mul_add(const i64* A, i64 dA, const i64* B, i64 dB, i64* C, i64 dC, const Modulus& M) {
    if (dA < 0 || dB < 0) return dC;
    if (dC < 0) return poly_mul(A, B, C, dA, dB, M);
    for (i64 i = dC + 1; i <= dA + dB; ++i) C[i] = 0;
    return poly_mul_add(A, B, C, dA, dB, dC > dA + dB ? dC : dA + dB, M);
}

// Scratch of the transforms of fused_sums(), taken once for a whole run (fresh memory for every
// product would be faulted in again each time); sums_words(n) serves products of up to 2n + 1
// coefficients. Without it (p null) each call takes its own.
struct Work {
    double* p = nullptr;
    i64 words = 0;
};
inline i64 sums_words(i64 n) { return 60 * (n + 8); }

// Sums of two products over shared factors F (degrees dF, -1 for zero; canonical) through one
// transform of each factor (transform_sums) where the products are long: output o is C[o] =
// F[t[o][0]]*F[t[o][1]] + F[t[o][2]]*F[t[o][3]] (add: C[o] + that, C[o] canonical of degree
// dC[o], with room for the sum), its degree left in dC[o]. False, nothing meaningful written,
// where the products are short or the transforms could not run: the caller forms them one by one.
inline bool fused_sums(const i64* const* F, const i64* dF, int nf, const int (*t)[4], int nout, i64* const* C, i64* dC,
                       bool add, const Work& w, const Modulus& M) {
    const i64* P[8];
    i64 len[8];
    int at[8];
    bool used[8] = {};
    for (int o = 0; o < nout; ++o)
        for (int k = 0; k < 4; ++k) used[t[o][k]] = true;
    int np = 0;
    i64 widest = 0;
    for (int i = 0; i < nf; ++i) {  // the factors some output takes, each once
        at[i] = -1;
        if (dF[i] < 0 || !used[i]) continue;
        at[i] = np;
        P[np] = F[i];
        len[np++] = dF[i] + 1;
    }
    detail::TransformSum out[4];
    int idx[4];
    int no = 0;
    for (int o = 0; o < nout; ++o) {
        detail::TransformSum u{C[o], 0, {0, 0}, {0, 0}};
        for (int k = 0; k < 2; ++k) {
            const int a = at[t[o][2 * k]], b = at[t[o][2 * k + 1]];
            if (a < 0 || b < 0) continue;
            u.a[u.terms] = a;
            u.b[u.terms++] = b;
            const i64 m = len[a] < len[b] ? len[a] : len[b];
            if (m > widest) widest = m;
        }
        if (u.terms > 0) idx[no] = o, out[no++] = u;
    }
    if (widest < tuning::product(M).transform) return false;
    for (int i = 0; i < np; ++i)
        if (!canonical(P[i], len[i], M.p)) return false;
    i64 top[4];
    for (int k = 0; k < no; ++k) {
        top[k] = 0;
        for (int r = 0; r < out[k].terms; ++r)
            if (len[out[k].a[r]] + len[out[k].b[r]] - 2 > top[k]) top[k] = len[out[k].a[r]] + len[out[k].b[r]] - 2;
        if (add)
            for (i64 i = dC[idx[k]] + 1; i <= top[k]; ++i) C[idx[k]][i] = 0;
    }
    if (!detail::transform_sums(P, len, np, out, no, add, M, w.p, w.words)) return false;
    for (int o = 0; o < nout; ++o)
        if (!add) dC[o] = -1;
    for (int k = 0; k < no; ++k) {
        const int o = idx[k];
        dC[o] = degree_scan(C[o], add && dC[o] > top[k] ? dC[o] : top[k]);
    }
    return true;
}

// C[i] = (add: C[i] + ) R.e[2i]*u + R.e[2i+1]*v for i = 0, 1, degrees in dC (read where add):
// through the shared transforms where they run, else product by product.
// Where (u, v) are long beside R's entries, the products can land just past a transform length,
// on one nearly twice as long (the cofactors of the second half-gcd round from degree 3*2^(k+1):
// 9*2^(k-1) + 1 words on 3*2^(k+1) points). Then (u, v) go in pieces of t words, u = u0 +
// x^t u1 + x^(2t) u2, the products by (u0, v0) and (u1, v1) as four outputs over the same four
// transforms of R on the length Ls = dR + t below, and those by the few words of (u2, v2) (at
// most kTailWords) directly.
inline constexpr i64 kTailWords = 8;
inline bool mat_times_pieces(const Mat& R, const i64* u, i64 du, const i64* v, i64 dv, i64* const* C, i64* dC,
                             bool add, const Work& w, const Modulus& M) {
    const i64 dR = std::max(std::max(R.d[0], R.d[1]), std::max(R.d[2], R.d[3])), dw = du > dv ? du : dv;
    if (dR < 0 || dw < 2 * kTailWords) return false;
    const i64 Ls = transform_points(dR + (dw + 2 - kTailWords) / 2), t = Ls - dR;
    if (Ls < tuning::product(M).transform || 2 * Ls > transform_points(dR + dw + 1) || 2 * t + kTailWords <= dw)
        return false;
    Temp<> room;
    i64* H = room.take<i64>(2 * (Ls + 1) + 2 * (dR + kTailWords + 1));
    if (H == nullptr) return false;
    i64* Hi[2] = {H, H + Ls + 1};
    i64* Tl[2] = {H + 2 * (Ls + 1), H + 2 * (Ls + 1) + dR + kTailWords + 1};
    const auto piece = [](const i64* z, i64 dz, i64 from, i64 words) {
        return dz < from ? i64{-1} : degree_scan(z + from, (dz < from + words - 1 ? dz : from + words - 1) - from);
    };
    const i64* F[8] = {R.e[0], R.e[1], R.e[2], R.e[3], u, v, u + t, v + t};
    const i64 dF[8] = {R.d[0], R.d[1], R.d[2], R.d[3], piece(u, du, 0, t), piece(v, dv, 0, t),
                       piece(u, du, t, t), piece(v, dv, t, t)};
    static constexpr int terms[4][4] = {{0, 4, 1, 5}, {2, 4, 3, 5}, {0, 6, 1, 7}, {2, 6, 3, 7}};
    i64* out[4] = {C[0], C[1], Hi[0], Hi[1]};
    i64 dout[4] = {dC[0], dC[1], -1, -1};
    if (!fused_sums(F, dF, 8, terms, 4, out, dout, add, w, M)) return false;
    const i64 du2 = piece(u, du, 2 * t, kTailWords), dv2 = piece(v, dv, 2 * t, kTailWords);
    const i64 p = static_cast<i64>(M.p);
    for (int i = 0; i < 2; ++i) {  // C[i] = (C[i] + R (u0, v0)) + x^t R (u1, v1) + x^(2t) R (u2, v2)
        const i64 dT = mul_add(R.e[2 * i + 1], R.d[2 * i + 1], v + 2 * t, dv2, Tl[i],
                               mul_add(R.e[2 * i], R.d[2 * i], u + 2 * t, du2, Tl[i], -1, M), M);
        const i64 dH = dout[2 + i], lo = dout[i];
        i64 top = lo;
        if (dH >= 0 && t + dH > top) top = t + dH;
        if (dT >= 0 && 2 * t + dT > top) top = 2 * t + dT;
        for (i64 j = lo + 1; j <= top; ++j) C[i][j] = 0;
        for (i64 j = 0; j <= dH; ++j) C[i][t + j] = zp::add(C[i][t + j], Hi[i][j], p);
        for (i64 j = 0; j <= dT; ++j) C[i][2 * t + j] = zp::add(C[i][2 * t + j], Tl[i][j], p);
        dC[i] = degree_scan(C[i], top);
    }
    return true;
}

inline void mat_times(const Mat& R, const i64* u, i64 du, const i64* v, i64 dv, i64* const* C, i64* dC, bool add,
                      const Work& w, const Modulus& M) {
    if (mat_times_pieces(R, u, du, v, dv, C, dC, add, w, M)) return;
    const i64* F[6] = {R.e[0], R.e[1], R.e[2], R.e[3], u, v};
    const i64 dF[6] = {R.d[0], R.d[1], R.d[2], R.d[3], du, dv};
    static constexpr int t[2][4] = {{0, 4, 1, 5}, {2, 4, 3, 5}};
    if (fused_sums(F, dF, 6, t, 2, C, dC, add, w, M)) return;
    for (int i = 0; i < 2; ++i)
        dC[i] = mul_add(R.e[2 * i + 1], R.d[2 * i + 1], v, dv, C[i],
                        mul_add(R.e[2 * i], R.d[2 * i], u, du, C[i], add ? dC[i] : -1, M), M);
}

// (x, y) = R (a, b) from (x1, y1) = R (a div z^s, b div z^s): x = x1*z^s + e0*a0 + e1*b0 with a0,
// b0 the words below s, and y likewise. The products are those of the low halves only. x and y
// apart from everything else, with room for the products.
inline void lift(const Mat& R, const i64* a, i64 da, const i64* b, i64 db, i64 s, const i64* x1, i64 dx1,
                 const i64* y1, i64 dy1, i64* x, i64& dx, i64* y, i64& dy, const Work& w, const Modulus& M) {
    const i64 da0 = degree_scan(a, da < s - 1 ? da : s - 1), db0 = degree_scan(b, db < s - 1 ? db : s - 1);
    auto high = [&](const i64* z1, i64 dz1, i64* z) {
        if (dz1 < 0) return i64{-1};
        for (i64 j = 0; j < s; ++j) z[j] = 0;
        poly_copy(z1, dz1, z + s);
        return s + dz1;
    };
    dx = high(x1, dx1, x);
    dy = high(y1, dy1, y);
    i64* C[2] = {x, y};
    i64 dC[2] = {dx, dy};
    mat_times(R, a, da0, b, db0, C, dC, true, w, M);
    dx = dC[0];
    dy = dC[1];
}

// R := S*R, through four new entries of w words each; only the entries in the mask want
// (bit i for entry i) are formed, the others are left meaningless.
inline bool left_multiply(const Mat& S, Mat& R, i64 w, Arena& ar, const Work& work, const Modulus& M,
                          unsigned want = 15) {
    {  // every entry through one transform of each factor, written after all were read
        const i64* F[8] = {S.e[0], S.e[1], S.e[2], S.e[3], R.e[0], R.e[1], R.e[2], R.e[3]};
        i64 dF[8];
        for (int i = 0; i < 4; ++i) dF[i] = S.d[i], dF[4 + i] = R.d[i];
        int t[4][4];
        i64* C[4];
        i64 dC[4];
        int no = 0, which[4];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                if (!(want >> (2 * i + j) & 1)) continue;
                const int e[4] = {2 * i, 4 + j, 2 * i + 1, 6 + j};
                for (int k = 0; k < 4; ++k) t[no][k] = e[k];
                C[no] = R.e[2 * i + j];
                which[no++] = 2 * i + j;
            }
        if (fused_sums(F, dF, 8, t, no, C, dC, false, work, M)) {
            for (int i = 0; i < 4; ++i) R.d[i] = -1;
            for (int k = 0; k < no; ++k) R.d[which[k]] = dC[k];
            return true;
        }
    }
    Scope sc(ar);
    Mat N;
    if (!take_mat(N, w, ar)) return false;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            if (!(want >> (2 * i + j) & 1)) {
                N.d[2 * i + j] = -1;
                continue;
            }
            i64* c = N.e[2 * i + j];
            const i64 d0 = poly_mul(S.e[2 * i], R.e[j], c, S.d[2 * i], R.d[j], M);
            N.d[2 * i + j] = mul_add(S.e[2 * i + 1], S.d[2 * i + 1], R.e[2 + j], R.d[2 + j], c, d0, M);
        }
    for (int i = 0; i < 4; ++i) {
        poly_copy(N.e[i], N.d[i], R.e[i]);
        R.d[i] = N.d[i];
    }
    return true;
}

struct Ctx {
    const Modulus& M;
    Arena& ar;
    Journal& jr;
    i64 base;  // the base case's degree (half_gcd_base)
    Work work;
};

// One exact step of the sequence: c (degree dc) := c mod d (d of degree dd >= 0, dd <= dc), the
// quotient journaled at full-scale degrees (offset off) and the rows of R, when given, updated:
// (row0, row1) := (row1, row0 - q*row1). R's entries and tmp need room for the new degrees
// (plus one word). Returns the remainder's degree; c keeps the quotient above it.
inline i64 step(i64* c, i64 dc, const i64* d, i64 dd, Mat* R, i64 off, i64* tmp, Ctx& x) {
    const Modulus& M = x.M;
    i64 h;
    LinearQuotient q{};
    // (A divisor without a leading inverse, p not prime, takes the division, which always lowers
    // the degree.)
    if (dd > 0 && dc - dd == 1 && (q = linear_quotient(c, dc, d, dd, M)).ok) {
        const i64 Q[2] = {static_cast<i64>(q.q0), static_cast<i64>(q.q1)};
        x.jr.add(dc + off, dd + off, Q);
        h = poly_sub_linear_multiple(c, d, q.q1, q.q0, dc, dd, M);
        if (R)
            for (int j = 0; j < 2; ++j)
                R->d[j] = poly_sub_linear_multiple(R->e[j], R->e[2 + j], q.q1, q.q0, R->d[j], R->d[2 + j], M);
    } else {
        h = poly_divrem(c, d, dc, dd, M);
        const i64* Q = c + dd;
        x.jr.add(dc + off, dd + off, Q);
        if (R)
            for (int j = 0; j < 2; ++j) {
                const i64 dt = poly_mul(Q, R->e[2 + j], tmp, dc - dd, R->d[2 + j], M);
                R->d[j] = poly_sub(R->e[j], tmp, R->e[j], R->d[j], dt, static_cast<i64>(M.p));
            }
    }
    if (R) {
        std::swap(R->e[0], R->e[2]);
        std::swap(R->e[1], R->e[3]);
        std::swap(R->d[0], R->d[2]);
        std::swap(R->d[1], R->d[3]);
    }
    return h;
}

// The half-gcd of (a, b), deg a = n > deg b = nb (b may be zero), read only: R (entries of room
// n/2 + 3) receives the matrix down to the first remainder below ceil(n/2). When co is given
// (room 2n + 4, and dout too) the two remainders (c, d) are left there: every level returns
// them, so that the next one up forms its pair from the low words alone. The entries of R swap
// buffers among themselves; only the entries in the mask want (bit i for entry i) are sure to be
// formed, the others may be left meaningless. False when the arena ran out (R is then
// meaningless).
inline bool half_gcd(const i64* a, i64 n, const i64* b, i64 nb, Mat& R, i64* co, i64& dco, i64* dout, i64& ddo,
                     i64 off, Ctx& x, unsigned want = 15) {
    const Modulus& M = x.M;
    const i64 m = (n + 1) / 2;  // the target: the first remainder below m
    set_identity(R);
    auto give = [&](const i64* c, i64 dc, const i64* d, i64 dd) {
        if (co == nullptr) return;
        poly_copy(c, dc, co);
        poly_copy(d, dd, dout);
        dco = dc;
        ddo = dd;
    };
    if (nb < m) {
        give(a, n, b, nb);
        return true;
    }
    Scope sc(x.ar);
    i64* c = x.ar.take(2 * n + 4);
    i64* d = x.ar.take(2 * n + 4);
    i64* tmp = x.ar.take(n + 2);
    if (tmp == nullptr) return false;
    i64 dc, dd;
    if (n < x.base) {
        poly_copy(a, n, c);
        poly_copy(b, nb, d);
        dc = n;
        dd = nb;
        while (dd >= m) {
            const i64 h = step(c, dc, d, dd, &R, off, tmp, x);
            std::swap(c, d);
            dc = dd;
            dd = h;
        }
        give(c, dc, d, dd);
        return true;
    }
    {
        Scope inner(x.ar);
        const i64 s = split(n, M), h = n - s;
        i64* c1 = x.ar.take(2 * h + 4);
        i64* d1 = x.ar.take(2 * h + 4);
        if (d1 == nullptr) return false;
        i64 dc1, dd1;
        if (!half_gcd(a + s, h, b + s, nb - s, R, c1, dc1, d1, dd1, off + s, x)) return false;
        lift(R, a, n, b, nb, s, c1, dc1, d1, dd1, c, dc, d, dd, x.work, M);
    }
    if (dd < m) {
        give(c, dc, d, dd);
        return true;
    }
    const i64 h = step(c, dc, d, dd, want ? &R : nullptr, off, tmp, x);
    std::swap(c, d);
    dc = dd;
    dd = h;
    if (dd < m) {
        give(c, dc, d, dd);
        return true;
    }
    const i64 k = 2 * m - dc;  // dc < 2m: the first call left the pair below s + ceil((n - s)/2)
    Mat S;
    const i64 w = (dc - k) / 2 + 3;
    if (!take_mat(S, w, x.ar)) return false;
    i64* c1 = x.ar.take(2 * (dc - k) + 4);
    i64* d1 = x.ar.take(2 * (dc - k) + 4);
    if (d1 == nullptr) return false;
    i64 dc1, dd1;
    if (!half_gcd(c + k, dc - k, d + k, dd - k, S, c1, dc1, d1, dd1, off + k, x)) return false;
    if (want && !left_multiply(S, R, n / 2 + 3, x.ar, x.work, M, want)) return false;
    if (co) lift(S, c, dc, d, dd, k, c1, dc1, d1, dd1, co, dco, dout, ddo, x.work, M);
    return true;
}

// Whether the steps of a pair of these degrees and coefficients may take the prefix: canonical
// residues, exact degrees, a prime in range, and a dividend of degree from. Without cofactors the
// shorter operand counts (after the first division the sequence is one of its degree, as for the
// blocks of MultiEEA), one more where the longer is longer: the first round's dividend, as the
// rounds' own test counts it (degrees n and n - 1 take the prefix from n = from on); with
// cofactors the longer, which the cofactors' lengths follow.
inline bool prefix_pays(const i64* U, i64 g, const i64* V, i64 f, const Modulus& M, i64 from, bool cofactors = true) {
    const i64 hi = g > f ? g : f, lo = g < f ? g : f;
    const i64 dividend = cofactors ? hi : (hi > lo ? lo + 1 : lo);
    return dividend >= from && lo >= kHalfGcdSafe && M.p >= 2 && M.p < (u64{1} << 63) &&
           exact_residues(U, g, M.p) && exact_residues(V, f, M.p);
}

// A polynomial in its array, the shape of the plain loops' cofactors.
struct Held {
    i64* c;
    i64 d;
};

// A column of cofactors: x0 of the current dividend, x1 of the divisor.
struct Column {
    i64* x[2];
    i64 d[2];
};

}  // namespace hgcd

// The prefix of the remainder sequence of U (degree g) and V (degree f), g >= f, both canonical
// with exact degrees (prefix_pays), in the operand arrays: on return U, V, g, f are the plain
// loop's state after the steps taken (the arrays hold what the plain loop would have left), and
// each given cofactor pair (prev, cur: any type with members c and d, the arrays of n words and
// the values the plain loop keeps) is the plain loop's too. The pairs' arrays swap as the loop's
// would. False when nothing was done (no memory, or no step to take).
// Half-gcd rounds run while the dividend's degree is at least from (with cofactors, down to
// kHalfGcdLeast); base is the half-gcd's base case (half_gcd_base).
template <class Cof>
inline bool euclid_prefix(i64*& U, i64*& V, i64& g, i64& f, Cof* sp, Cof* sc, Cof* tp, Cof* tc, i64 from,
                          i64 base, const Modulus& M) {
    using namespace hgcd;
    Cof* prs[2] = {sp, tp};
    Cof* crs[2] = {sc, tc};
    const i64 room = 2 * g + 4;
    const i64 cw = g + 2;  // a cofactor: degree below g + 1
    const i64 total = 4 * room + (g + 2) + 6 * cw + 4 * (g / 2 + 3) + 3 * (g + 2) + (2 * g + 4) + arena_words(g);
    Temp<> tm;
    Arena all(tm.take<i64>(total), total);
    i64* c = all.take(room);
    i64* d = all.take(room);
    i64* c2 = all.take(room);
    i64* d2 = all.take(room);
    i64* tmp = all.take(g + 2);
    Column col[2];
    for (auto& k : col)
        for (auto& e : k.x) e = all.take(cw);
    i64* ct[2] = {all.take(cw), all.take(cw)};
    Mat R;
    take_mat(R, g / 2 + 3, all);
    Journal jr;
    jr.g = all.take(g + 2);
    jr.f = all.take(g + 2);
    jr.at = all.take(g + 2);
    jr.q = all.take(2 * g + 4);
    if (jr.q == nullptr) return false;
    Arena ar(all.take(arena_words(g)), arena_words(g));
    if (all.mark() != total) return false;
    Temp<> scratch;  // apart from the rest: without it the transforms take their own
    Ctx x{M, ar, jr, base, Work{scratch.take<double>(sums_words(g)), sums_words(g)}};
    const i64 p = static_cast<i64>(M.p);

    poly_copy(U, g, c);
    poly_copy(V, f, d);
    i64 dc = g, dd = f;
    bool cof[2];
    for (int k = 0; k < 2; ++k) {
        cof[k] = prs[k] != nullptr;
        if (!cof[k]) continue;
        col[k].d[0] = prs[k]->d;
        col[k].d[1] = crs[k]->d;
        poly_copy(prs[k]->c, prs[k]->d, col[k].x[0]);
        poly_copy(crs[k]->c, crs[k]->d, col[k].x[1]);
    }
    // With cofactors the rounds go on to short remainders: each plain step there still updates
    // two cofactors of full length, a half-gcd round only multiplies them by its matrix.
    const i64 keep = cof[0] || cof[1] ? kHalfGcdLeast : from;
    // (x0, x1) := (x1, x0 - Q*x1)
    auto step_columns = [&](const i64* Q, i64 dQ) {
        for (int k = 0; k < 2; ++k) {
            if (!cof[k]) continue;
            Column& z = col[k];
            const i64 dt = poly_mul(Q, z.x[1], tmp, dQ, z.d[1], M);
            z.d[0] = poly_sub(z.x[0], tmp, z.x[0], z.d[0], dt, p);
            std::swap(z.x[0], z.x[1]);
            std::swap(z.d[0], z.d[1]);
        }
    };
    for (;;) {
        if (dc < keep || dd < kHalfGcdSafe) break;
        if (dc > dd) {
            i64 dc2, dd2;
            if (!half_gcd(c, dc, d, dd, R, c2, dc2, d2, dd2, 0, x, cof[0] || cof[1] ? 15 : 0)) return false;
            for (int k = 0; k < 2; ++k) {
                if (!cof[k]) continue;
                Column& z = col[k];
                i64 e[2] = {-1, -1};
                mat_times(R, z.x[0], z.d[0], z.x[1], z.d[1], ct, e, false, x.work, M);
                for (int i = 0; i < 2; ++i) {
                    std::swap(z.x[i], ct[i]);
                    z.d[i] = e[i];
                }
            }
            std::swap(c, c2);
            std::swap(d, d2);
            dc = dc2;
            dd = dd2;
            if (dd < 0) {  // the sequence ended inside: back to the pair of its last step
                const i64 s = jr.steps - 1;
                const i64* Q = jr.q + jr.at[s];
                const i64 dQ = jr.g[s] - jr.f[s];
                dd = dc;
                std::swap(c, d);
                dc = poly_mul(Q, d, c, dQ, dd, M);
                for (int k = 0; k < 2; ++k) {
                    if (!cof[k]) continue;
                    Column& z = col[k];
                    std::swap(z.x[0], z.x[1]);
                    std::swap(z.d[0], z.d[1]);
                    z.d[0] = mul_add(Q, dQ, z.x[1], z.d[1], z.x[0], z.d[0], M);
                }
                jr.drop();
                break;
            }
            if (dd < kHalfGcdSafe) break;
        }
        // One step, unless it ends the sequence: that one the plain loop takes.
        poly_copy(c, dc, c2);
        const i64 h = step(c2, dc, d, dd, nullptr, 0, tmp, x);
        if (h < 0) {
            jr.drop();
            break;
        }
        step_columns(jr.q + jr.at[jr.steps - 1], dc - dd);
        std::swap(c, c2);
        std::swap(c, d);
        dc = dd;
        dd = h;
    }
    const i64 J = jr.steps;
    if (J == 0) return false;
    i64* X[2] = {U, V};
    for (i64 s = 0; s < J; ++s) {
        i64* const Y = X[s & 1];
        const i64 gg = jr.g[s], ff = jr.f[s], hh = s + 1 < J ? jr.f[s + 1] : dd;
        if (ff > 0 && gg - ff == 1) {
            Y[ff] = 0;
            Y[gg] = 0;
        } else {
            poly_copy(jr.q + jr.at[s], gg - ff, Y + ff);
        }
        for (i64 i = hh + 1; i < ff; ++i) Y[i] = 0;
    }
    U = X[J & 1];
    V = X[(J + 1) & 1];
    poly_copy(c, dc, U);
    poly_copy(d, dd, V);
    g = dc;
    f = dd;
    for (int k = 0; k < 2; ++k) {
        if (!cof[k]) continue;
        if (J & 1) std::swap(*prs[k], *crs[k]);
        poly_copy(col[k].x[0], col[k].d[0], prs[k]->c);
        poly_copy(col[k].x[1], col[k].d[1], crs[k]->c);
        prs[k]->d = col[k].d[0];
        crs[k]->d = col[k].d[1];
    }
    prefix_runs.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The minimal-polynomial cofactor of Berlekamp-Massey at large orders: for A = x^(2n) and the
// reversed sequence V (degree dV, n <= dV < 2n, canonical), the cofactor t of V at the first
// remainder below degree n, monic in L (n + 1 words; nothing above its degree written).
// Returns its degree, or -1 when the memory was not there (nothing written). base: the half-gcd's
// base case (half_gcd_base).
inline i64 minpoly_half_gcd(const i64* A, i64 n, const i64* V, i64 dV, i64* L, i64 base, const Modulus& M) {
    using namespace hgcd;
    const i64 g = 2 * n;
    const i64 total = 4 * (g / 2 + 3) + arena_words(g);
    Temp<> tm;
    Arena all(tm.take<i64>(total), total);
    Mat R;
    if (!take_mat(R, g / 2 + 3, all)) return -1;
    Arena ar(all.take(arena_words(g)), arena_words(g));
    if (all.mark() != total) return -1;
    Journal jr;  // not kept
    Temp<> scratch;
    Ctx x{M, ar, jr, base, Work{scratch.take<double>(sums_words(g)), sums_words(g)}};
    i64 u, v;
    if (!half_gcd(A, g, V, dV, R, nullptr, u, nullptr, v, 0, x, 1u << 3)) return -1;
    poly_copy(R.e[3], R.d[3], L);
    poly_make_monic(L, R.d[3], M.p);
    return R.d[3];
}

}  // namespace zp
