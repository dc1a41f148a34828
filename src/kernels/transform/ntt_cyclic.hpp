// Cyclic products by a fixed factor whose transforms are made once: B's transforms modulo each
// transform prime (scaled by 1/L) and the tables of roots stay in memory, so each product with
// it costs one forward and one inverse transform per prime and the output of the wanted window.
// The kernels are those of the product engine (kernels/transform/ntt_product.hpp): the same
// transform lengths (2^k or 3*2^k points), the same primes and Garner's digits.
//
// A cyclic coefficient k of A*B mod (x^L - 1) is the integer sum of the products a_i*b_j with
// i + j = k mod L: at most min(na, nb) of them (for each i one j), so the primes chosen for that
// many terms recover it exactly, and reduced modulo p it is the exact residue. The callers read
// windows where nothing wraps (the long product's coefficients) or where the wrap is known (the
// dividend's part that a remainder cancels).
#pragma once

#include "kernels/transform/ntt_product.hpp"

namespace zp::detail {

#if ZP_X86_VECTOR

// The layout of a fixed factor's transforms: per prime the tables (tab doubles, ntt_table_size),
// its transform and room for one product (L doubles each); operands of one length may share the
// tables and the room.
struct CyclicLayout {
    NttShape s;
    i64 tab = 0;
};

struct CyclicRoom {
    double* tables;     // primes * tab
    double* transform;  // primes * L
    double* work;       // primes * L
};

// The cheapest transform length L >= n (ntt_length), for terms-term sums modulo p; L = 0 when
// n exceeds the longest transform.
inline CyclicLayout cyclic_layout(i64 n, i64 terms, u64 p) {
    CyclicLayout c;
    c.s = ntt_length(n);
    if (c.s.L == 0) return c;
    c.s.primes = ntt_primes(terms < 1 ? 1 : terms, p);
    c.tab = ntt_table_size(c.s);
    return c;
}

// Makes B's scaled transforms in r.transform (nb <= L canonical coefficients), and first the
// tables in r.tables where `tables` is set.
template <class K>
[[gnu::noinline]] void cyclic_prepare(const CyclicLayout& c, const i64* B, i64 nb, const CyclicRoom& r, bool tables,
                                      const Modulus& Mod) {
    const bool words = !unfolded_scheme(Mod);
    threads::parallel_for(c.s.primes, ntt_width(c.s.L), [&](i64 jj, int) {  // the primes side by side
        const NttRounding mode;
        const int j = static_cast<int>(jj);
        double* T = r.tables + j * c.tab;
        double* F = r.transform + j * c.s.L;
        NttPrime<K> P;
        if (tables) P.init(j, c.s, T);
        else P.attach(j, c.s, T);
        K::load(B, nb, F, c.s.L, P.q, words);
        P.forward(F, c.s);
        K::scale(F, c.s.L, P.scale, P.q);
    });
}

// C[0..n-1] = (kAdd: C[i] + ) the coefficients lo..lo+n-1 of A*B mod (x^L - 1), lo + n <= L,
// A of na <= L canonical coefficients, read before C is written (C may be A).
template <class K>
[[gnu::noinline]] void cyclic_multiply(const CyclicLayout& c, const CyclicRoom& r, const i64* A, i64 na, i64 lo, i64 n,
                                       i64* C, bool add, const Modulus& Mod) {
    const bool words = !unfolded_scheme(Mod);
    const int k = c.s.primes;
    const i64 L = c.s.L;
    const int width = ntt_width(L);
    double* img[ntt::kPrimes] = {};
    for (int j = 0; j < k; ++j) img[j] = r.work + j * L;
    threads::parallel_for(k, width, [&](i64 jj, int) {  // the primes side by side
        const NttRounding mode;
        const int j = static_cast<int>(jj);
        NttPrime<K> P;
        P.attach(j, c.s, r.tables + j * c.tab);
        K::load(A, na, img[j], L, P.q, words);
        P.forward_product(img[j], c.s, r.transform + j * L, img[j], 1);
        P.inverse(img[j], c.s);
    });
    // Garner's digits on whole vectors around the window (L is a multiple of them), then the
    // window; both in chunks on the threads.
    const i64 a = words ? lo & ~i64{K::kLanes - 1} : 0, b = (lo + n + K::kLanes - 1) & ~i64{K::kLanes - 1};
    if (words) ntt_garner_chunks<K>(img, k, a, b - a, width);
    if (add) ntt_output_chunks<K, true>(img, k, lo, n, C, Mod, width, false);
    else ntt_output_chunks<K, false>(img, k, lo, n, C, Mod, width, false);
}

#endif  // ZP_X86_VECTOR

}  // namespace zp::detail
