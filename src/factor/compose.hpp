// Modular composition A(g) mod M by Brent and Kung's baby steps and giant steps: with the powers
// g^0..g^m mod M, the blocks A_i of m coefficients of A give A(g) = sum A_i(g) (g^m)^i, the
// A_i(g) all at once as one matrix product (kernels/matrix.hpp: the blocks of A by the
// coefficient rows of the powers, delayed reduction), then Horner's rule in g^m, one product
// modulo M per block. For c compositions with the same g the powers are made once: m about
// sqrt(c * deg M) balances the m products of the powers against the c*deg A/m of Horner's rule
// (the matrix product's deg A * deg M terms do not depend on m).
#pragma once

#include <optional>

#include "factor/ring.hpp"
#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "kernels/matrix.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"

namespace zp {

// The block length for c compositions of polynomials of degree below n modulo a degree n.
inline i64 compose_block(i64 n, i64 c) {
    i64 m = 1;
    while (m * m < n * c) ++m;
    return m < n ? m : (n > 1 ? n : 1);
}

// Words of the table of powers: (m + 1) * dM.
inline i64 compose_powers_words(i64 m, i64 dM) { return (m + 1) * dM; }

// The powers g^0..g^m mod M of a reduced g (degree below dM) into P: coefficient k of g^j at
// P[k*m + j] for j < m, k < dM (each row the m coefficients of x^k, consecutive), then g^m in
// P[m*dM .. m*dM + dM - 1], zero-padded. m >= 1.
inline void compose_powers(const i64* G, i64 dG, i64 m, Ring& R, i64* P) {
    const i64 dM = R.degree();
    ScratchWords cur_room(dM);
    i64* cur = cur_room.get();
    cur[0] = 1;
    i64 dc = 0;
    KeptFactor g(G, dG, dM, R.field());
    for (i64 j = 0;; ++j) {
        if (j == m) {
            i64* gm = P + m * dM;
            for (i64 k = 0; k < dM; ++k) gm[k] = k <= dc ? cur[k] : 0;
            return;
        }
        for (i64 k = 0; k < dM; ++k) P[k * m + j] = k <= dc ? cur[k] : 0;
        dc = R.mul(cur, dc, g, cur);
    }
}

// C = A(g) mod M from the table P of compose_powers (block m); A of residues, any degree dA.
// C: dM words, distinct from A and P. Returns deg C.
inline i64 compose_with_powers(const i64* A, i64 dA, const i64* P, i64 m, Ring& R, i64* C) {
    const i64 dM = R.degree();
    const Modulus& M = R.field();
    dA = degree_scan(A, dA);
    if (dA < 0) return -1;
    const i64 rows = (dA + m) / m;
    const i64 last = dA + 1 - (rows - 1) * m;
    ScratchWords blocks_room(rows * dM);
    i64* B = blocks_room.get();
    matrix_product_transposed(A, rows, m, last, P, dM, B, dM, M);
    const i64* gm = P + m * dM;
    const i64 dgm = degree_scan(gm, dM - 1);
    const i64 p = static_cast<i64>(M.p);
    i64* top = B + (rows - 1) * dM;
    i64 dC = degree_scan(top, dM - 1);
    poly_copy(top, dC, C);
    std::optional<KeptFactor> kept;
    if (rows > 2) kept.emplace(gm, dgm, dM, M);
    for (i64 i = rows - 2; i >= 0; --i) {
        dC = kept ? R.mul(C, dC, *kept, C) : R.mul(C, dC, gm, dgm, C);
        const i64* b = B + i * dM;
        const i64 db = degree_scan(b, dM - 1);
        for (i64 k = dC + 1; k <= db; ++k) C[k] = 0;
        for (i64 k = 0; k <= db; ++k) C[k] = add(C[k], b[k], p);
        dC = degree_scan(C, dC > db ? dC : db);
    }
    return dC;
}

// C = A(g) mod M for one g (reduced, degree below dM): its powers to sqrt(dA + 1), then as
// above. C: dM words, distinct from A and G.
inline i64 compose_mod(const i64* A, i64 dA, const i64* G, i64 dG, Ring& R, i64* C) {
    dA = degree_scan(A, dA);
    dG = degree_scan(G, dG);
    if (dA <= 0 || dG <= 0) {  // a constant A, or a constant g: A(g) by Horner on one residue
        if (dA < 0) return -1;
        const Modulus& M = R.field();
        const i64 v = dA == 0 ? A[0] : static_cast<i64>(poly_eval(A, dA, dG < 0 ? 0 : static_cast<u64>(G[0]), M));
        C[0] = v;
        return v == 0 ? -1 : 0;
    }
    const i64 m = compose_block(dA + 1, 1);
    ScratchWords P(compose_powers_words(m, R.degree()));
    compose_powers(G, dG, m, R, P.get());
    return compose_with_powers(A, dA, P.get(), m, R, C);
}

// The powers of one g kept for repeated compositions (the Frobenius images of the factoring).
class ComposeTable {
public:
    // g reduced modulo R's modulus; c the number of compositions expected (block sqrt(c*dM)).
    ComposeTable(const i64* G, i64 dG, i64 c, Ring& R)
        : R_(R), m_(compose_block(R.degree(), c)), P_(compose_powers_words(m_, R.degree())) {
        compose_powers(G, degree_scan(G, dG), m_, R, P_.get());
    }
    // C = A(g) mod M (C: dM words, distinct from A).
    i64 apply(const i64* A, i64 dA, i64* C) { return compose_with_powers(A, dA, P_.get(), m_, R_, C); }

private:
    Ring& R_;
    i64 m_;
    ScratchWords P_;
};

}  // namespace zp
