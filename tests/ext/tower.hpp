// Expected tower-to-power matrices, and true towers of subfields with their inverse matrices.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/ext_reference.hpp"

namespace zpt {

// Column m of the expected matrix: the product of alpha_k^(i_k) over the mixed-radix digits of
// m, the last generator varying fastest. Monomials past the product of the degrees are zero.
inline Matrix expected_phi(const Ext& K, const std::vector<Poly>& alphas, const std::vector<int>& E) {
    const int n = K.n();
    Matrix phi(static_cast<std::size_t>(n) * n, 0);
    long total = 1;
    for (int e : E) total *= e;
    for (long m = 0; m < total; ++m) {
        Poly img = {1};
        long rest = m;
        for (int k = static_cast<int>(E.size()) - 1; k >= 0; --k) {
            const long i = rest % E[static_cast<std::size_t>(k)];
            rest /= E[static_cast<std::size_t>(k)];
            img = K.mul(img, K.pow(alphas[static_cast<std::size_t>(k)], static_cast<u64>(i)));
        }
        for (std::size_t i = 0; i < img.size(); ++i) phi[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(m)] = img[i];
    }
    return phi;
}

// The trace of b from K down to the subfield of degree m: sum of b^(p^(m*i)).
inline Poly trace_to(const Ext& K, const Poly& b, int m) {
    Poly frob = b, sum;
    for (int i = 0; i < K.n() / m; ++i) {
        sum = K.add(sum, frob);
        for (int j = 0; j < m; ++j) frob = K.pow(frob, static_cast<u64>(K.p));
    }
    return sum;
}

// A true tower of a field of degree n = e_0 e_1 ... e_(r-1): alpha_k is the trace of a random
// element to the subfield of degree e_0...e_k (the last one is z), retried until the tower
// monomials form a basis, i.e. until Phi is invertible.
struct Tower {
    Ext K;
    std::vector<int> E;
    std::vector<Poly> alphas;
    Matrix phi, phi_inv;
};

inline Tower build_tower(i64 p, std::vector<int> E, Rng& rng) {
    int n = 1;
    for (int e : E) n *= e;
    Tower t{Ext{random_irreducible(n, p, rng), p}, E, {}, {}, {}};
    for (int attempt = 0; attempt < 200; ++attempt) {
        t.alphas.clear();
        int m = 1;
        for (std::size_t k = 0; k < E.size(); ++k) {
            m *= E[k];
            t.alphas.push_back(m == n ? Poly{0, 1} : trace_to(t.K, t.K.random(rng), m));
        }
        t.phi = expected_phi(t.K, t.alphas, E);
        if (mat_inverse(t.phi, n, p, &t.phi_inv)) return t;
    }
    ADD_FAILURE() << "no tower basis found";
    return t;
}

}  // namespace zpt
