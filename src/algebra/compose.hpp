// Composition H = F(G) by divide and conquer on F: with F = F_lo + x^h*F_hi,
// F(G) = F_lo(G) + G^h*F_hi(G). Bottom-up: blocks of kComposeBlock coefficients of F become
// sum f_i*G^i from a table of the first powers of G, then pairs of neighbouring blocks combine
// with G^(b*2^j) (one squaring per level). Every level multiplies polynomials whose degrees sum
// to about deg F * deg G, through the product chooser: O(M(n*m) log n) for deg F = n,
// deg G = m, against n products of growing length for Horner's rule.
#pragma once

#include "field/fail.hpp"
#include "field/reciprocal.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_transform_min.hpp"
#include "poly/square.hpp"

namespace zp {

namespace algebra {

// Coefficients of F taken together at the leaves (the powers G^0..G^(b-1) are tabled): 16 up to
// kComposeWideLeavesMax, 8 above, as measured at deg G = 7 (the wider leaves pay at deg F 1024
// to 2048 and lose at 16384, where the levels' products fall on other transform lengths;
// bench_peers_algebra --benchmark_filter='^compose/' remeasures). And the words of two-word
// accumulators a leaf may use (on the stack; leaves of larger deg G sum product by product).
inline constexpr i64 kComposeBlock = 16;
inline constexpr i64 kComposeWideLeavesMax = 3072;
inline constexpr i64 kComposeAccumulators = 481;

// H[0..n*m] = F(G) for canonical F (degree n >= 1) and G (degree m >= 1), exact degrees. H
// apart from F and G. Returns n*m.
inline i64 compose_dc(const i64* F, i64 n, const i64* G, i64 m, i64* H, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 block = n <= kComposeWideLeavesMax ? kComposeBlock : kComposeBlock / 2;
    const i64 b = n + 1 < block ? n + 1 : block;
    const i64 blocks = (n + b) / b;  // ceil((n + 1) / b)
    // The widest level: blocks of b*2^j coefficients, values of degree below b*2^j*m + 1.
    i64 widest = 0, levels = 0;
    for (i64 len = b, cnt = blocks;; len *= 2, cnt = (cnt + 1) / 2, ++levels) {
        const i64 w = cnt * (len * m + 1);
        if (w > widest) widest = w;
        if (cnt == 1) break;
    }
    const i64 table = (b * (b - 1) / 2) * m + b;  // G^0..G^(b-1)
    const i64 gp = (i64{1} << levels) * b * m + 1;  // the largest power of G used: below G^(b*2^(levels-1)) * 2
    Temp<> tm;
    i64* P = tm.take<i64>(table);
    i64* A = tm.take<i64>(widest);
    i64* B = tm.take<i64>(widest);
    i64* Gp = tm.take<i64>(2 * gp);
    i64* dv = tm.take<i64>(2 * blocks + 2);
    if (P == nullptr || A == nullptr || B == nullptr || Gp == nullptr || dv == nullptr) fail(kOutOfMemory);
    i64* Gt = Gp + gp;
    // The table: G^i at offset off(i) = m*i*(i-1)/2 + i.
    auto off = [m](i64 i) { return m * i * (i - 1) / 2 + i; };
    P[0] = 1;
    for (i64 i = 1; i < b; ++i) {
        if (i == 1)
            poly_copy(G, m, P + off(1));
        else
            poly_mul(P + off(i - 1), G, P + off(i), (i - 1) * m, m, M);
    }
    // The leaves: sum of f_(t*b + i) * G^i, the products summed on two words and reduced once
    // every `run` terms (run*(p - 1)^2 < p*2^64 keeps the high word below p for reduce2).
    const u64 fits = ~u64{0} / static_cast<u64>(p - 1);
    const i64 run = fits < 8 ? static_cast<i64>(fits) : 8;
    i64 stride = (b - 1) * m + 1;
    u128 acc[kComposeAccumulators];
    const bool delayed = (b - 1) * m + 1 <= kComposeAccumulators;
    for (i64 t = 0; t < blocks; ++t) {
        i64* V = A + t * stride;
        const i64 lo = t * b, cnt = n + 1 - lo < b ? n + 1 - lo : b;
        const i64 top = (cnt - 1) * m;
        for (i64 k = 0; k <= top; ++k) V[k] = 0;
        if (delayed) {
            for (i64 k = 0; k <= top; ++k) acc[k] = 0;
            i64 pending = 0;
            for (i64 i = 0; i < cnt; ++i) {
                const u64 c = static_cast<u64>(F[lo + i]);
                const i64* Pi = P + off(i);
                for (i64 k = 0; k <= i * m; ++k) acc[k] += static_cast<u128>(c) * static_cast<u64>(Pi[k]);
                if (++pending == run || i + 1 == cnt) {
                    for (i64 k = 0; k <= top; ++k) {
                        V[k] = add(V[k], static_cast<i64>(reduce2(static_cast<u64>(acc[k] >> 64), static_cast<u64>(acc[k]), M.R)), p);
                        acc[k] = 0;
                    }
                    pending = 0;
                }
            }
        } else {
            for (i64 i = 0; i < cnt; ++i) {
                const u64 c = static_cast<u64>(F[lo + i]);
                if (c == 0) continue;
                const i64* Pi = P + off(i);
                const u64 cs = shifted(c, M.R);
                for (i64 k = 0; k <= i * m; ++k)
                    V[k] = add(V[k], static_cast<i64>(mul_shifted(static_cast<u64>(Pi[k]), cs, M.R)), p);
            }
        }
        dv[t] = degree_scan(V, top);
    }
    // G^b
    i64 dG = poly_mul(P + off(b - 1), G, Gp, (b - 1) * m, m, M);
    i64 cnt = blocks, len = b;
    while (cnt > 1) {
        const i64 nstride = 2 * len * m + 1;
        const i64 ncnt = (cnt + 1) / 2;
        i64* dn = dv + blocks + 1;
        // Many pairs at this level multiply by the same power: its transforms made once.
        detail::TransformedOperand K;
        const i64 pairs = cnt / 2, wide = len * m + 1 + dG;  // hi*G^len has fewer than wide terms
        const bool kept = pairs >= 2 && (len * m < dG ? len * m : dG) + 1 >= detail::newton_transform_min(M) &&
                          K.init(Gp, dG + 1, wide, dG + 1, M);
        for (i64 t = 0; t < ncnt; ++t) {
            const i64* lo = A + 2 * t * stride;
            i64* out = B + t * nstride;
            const i64 dlo = dv[2 * t];
            if (2 * t + 1 >= cnt) {
                poly_copy(lo, dlo, out);
                dn[t] = dlo;
                continue;
            }
            const i64* hi = A + (2 * t + 1) * stride;
            const i64 dhi = dv[2 * t + 1];
            if (kept && dhi >= 0) {  // out = lo + hi*G^len, the cyclic product long enough not to wrap
                const i64 top = dhi + dG;
                poly_copy(lo, dlo, out);
                for (i64 k = dlo + 1; k <= top; ++k) out[k] = 0;
                K.multiply(hi, dhi + 1, 0, top + 1, out, true, M);
                dn[t] = degree_scan(out, top > dlo ? top : dlo);
                continue;
            }
            poly_copy(lo, dlo, out);
            i64 dc = dlo;
            if (dhi >= 0) {
                for (i64 k = dlo + 1; k <= dhi + dG; ++k) out[k] = 0;
                dc = dlo > dhi + dG ? dlo : dhi + dG;
            }
            dn[t] = poly_mul_add(hi, Gp, out, dhi, dG, dc, M);
        }
        for (i64 t = 0; t < ncnt; ++t) dv[t] = dn[t];
        i64* s = A;
        A = B;
        B = s;
        stride = nstride;
        cnt = ncnt;
        len *= 2;
        if (cnt > 1) {  // the next level's power: a squaring
            dG = poly_sqr(Gp, Gt, dG, M);
            i64* s2 = Gp;
            Gp = Gt;
            Gt = s2;
        }
    }
    poly_copy(A, dv[0], H);
    for (i64 k = dv[0] + 1; k <= n * m; ++k) H[k] = 0;
    return degree_scan(H, n * m);
}

// H = F(G) for any coefficients (reduced modulo p first) and degrees (lowered to the exact
// ones). H needs room max(dF*dG, 0) + 1 for the exact degrees (dF*dG + 1 words suffice for
// dF, dG >= 1); H may not overlap F or G. Returns the exact degree of H.
inline i64 compose(const i64* F, const i64* G, i64* H, i64 dF, i64 dG, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    Temp<> tm;
    const i64 nf = dF < 0 ? 0 : dF + 1, ng = dG < 0 ? 0 : dG + 1;
    const i64* f = F;
    const i64* g = G;
    if (!canonical(F, nf, M.p)) {
        i64* c = tm.take<i64>(nf);
        if (c == nullptr) fail(kOutOfMemory);
        for (i64 i = 0; i < nf; ++i) c[i] = mod(F[i], p);
        f = c;
    }
    if (!canonical(G, ng, M.p)) {
        i64* c = tm.take<i64>(ng);
        if (c == nullptr) fail(kOutOfMemory);
        for (i64 i = 0; i < ng; ++i) c[i] = mod(G[i], p);
        g = c;
    }
    const i64 n = degree_scan(f, nf - 1), m = degree_scan(g, ng - 1);
    if (n < 0) return -1;
    if (n == 0 || m <= 0) {  // a constant: F itself, or F at the constant G
        H[0] = static_cast<i64>(poly_eval(f, n, static_cast<u64>(m < 0 ? 0 : g[0]), M));
        if (n == 0 || H[0] != 0) return 0;
        return -1;
    }
    return compose_dc(f, n, g, m, H, M);
}

}  // namespace algebra

}  // namespace zp
