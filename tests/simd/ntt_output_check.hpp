// The transform output above 2^50 (Ntt8::combine_words) against a slow reference, shared by the
// native and the emulated kernel tests: digits below 2^50 times fixed residues c_j, including
// digits whose products lie just above a multiple of p (where the rounded-down quotient of the
// fixed-factor products needs its correction), largest digits and residues, and the fused form.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/primes.hpp"

namespace zpt {

template <class K>
void check_combine_words(Rng& rng) {
    using u128 = unsigned __int128;
    for (i64 pi : {kP50Up, kP62, kP63, random_prime(63, rng)}) {
        const u64 p = static_cast<u64>(pi);
        for (int k = 2; k <= 4; ++k) {
            std::vector<u64> c = {1};
            for (int j = 1; j < k; ++j) c.push_back(j == 1 ? p - 1 : rng.below(p));  // c_2, c_3 random
            const i64 n = 37;
            std::vector<std::vector<double>> digits(static_cast<std::size_t>(k), std::vector<double>(n));
            std::vector<u64> d(static_cast<std::size_t>(k * n));
            for (int j = 0; j < k; ++j) {
                for (i64 i = 0; i < n; ++i) {
                    u64 x = rng.below(u64{1} << 50);
                    if (i % 4 == 1) x = (u64{1} << 50) - 1;
                    if (i % 4 == 2) x = 0;
                    // x*c_j mod p below p/2^14 (one x in 2^14 on average; none for c_j = p - 1)
                    for (int tries = 0; i % 4 == 3 && j > 1 && tries < (1 << 20); ++tries) {
                        if (static_cast<u64>(static_cast<u128>(x) * c[static_cast<std::size_t>(j)] % p) < (p >> 14)) break;
                        x = rng.below(u64{1} << 50);
                    }
                    d[static_cast<std::size_t>(j * n + i)] = x;
                    digits[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = static_cast<double>(x);
                }
            }
            const double* r[4];
            for (int j = 0; j < k; ++j) r[j] = digits[static_cast<std::size_t>(j)].data();
            std::vector<i64> C(n), F(n);
            for (i64 i = 0; i < n; ++i) F[static_cast<std::size_t>(i)] = i % 5 ? static_cast<i64>(rng.below(p)) : pi - 1;
            const std::vector<i64> F0 = F;
            K::template combine_words<false>(r, k, n, C.data(), c.data(), p);
            K::template combine_words<true>(r, k, n, F.data(), c.data(), p);
            for (i64 i = 0; i < n; ++i) {
                u128 v = 0;
                for (int j = 0; j < k; ++j) v = (v + static_cast<u128>(d[static_cast<std::size_t>(j * n + i)]) * c[static_cast<std::size_t>(j)]) % p;
                const auto iu = static_cast<std::size_t>(i);
                ASSERT_EQ(static_cast<u64>(C[iu]), static_cast<u64>(v)) << "p=" << p << " k=" << k << " i=" << i;
                ASSERT_EQ(static_cast<u64>(F[iu]), static_cast<u64>((v + static_cast<u64>(F0[iu])) % p)) << "p=" << p << " k=" << k;
            }
        }
    }
}

}  // namespace zpt
