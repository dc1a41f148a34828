// Berlekamp-Massey and root finding on arbitrary terms and polynomials, inside and outside the
// contract: every call ends; for a prime the minimal polynomial of terms that follow a
// recurrence annihilates them, each root found is a root, and a product of linear factors made
// by polLambda64s has all its distinct roots found.
#include <algorithm>

#include "fuzz_support.hpp"

using namespace zfz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.byte();
    const i64 p = in.prime(mode & 1);
    const bool raw = (mode & 2) != 0, prime = in_contract(p);
    if (mode & 4) {
        const int N = static_cast<int>(in.below(400));
        Vec a = in.coefficients(static_cast<std::size_t>(N), p, raw);
        // With mode & 16 the terms follow a recurrence of order r <= N/2 (random start and
        // coefficients): then the result's polynomial must annihilate all of them.
        const int r = (mode & 16) && N >= 2 ? 1 + static_cast<int>(in.below(static_cast<u64>(N / 2))) : -1;
        if (r > 0 && !raw && prime) {
            const Vec c = in.coefficients(static_cast<std::size_t>(r), p, false);
            for (int k = r; k < N; ++k) {
                i64 s = 0;
                for (int i = 0; i < r; ++i) s = addmod(s, mulmod(c[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(k - r + i)], p), p);
                a[static_cast<std::size_t>(k)] = s;
            }
        }
        Vec L(static_cast<std::size_t>(N / 2) + 1), W(6 * static_cast<std::size_t>(N / 2) + 3);
        try {
            const int d = BerlekampMassey64s(a.data(), N, L.data(), W.data(), static_cast<uint64_t>(p));
            if (!prime || raw || d < 0 || r < 0 || N % 2 || a[static_cast<std::size_t>(N - 1)] == 0) return 0;
            ZFZ_CHECK(d <= r && L[static_cast<std::size_t>(d)] == 1);
            for (int j = 0; j + d < N; ++j) {  // sum L[i] a[j + i] = 0
                i64 s = 0;
                for (int i = 0; i <= d; ++i) s = addmod(s, mulmod(L[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j + i)], p), p);
                ZFZ_CHECK(s == 0);
            }
        } catch (const Stop&) {
            ZFZ_CHECK(!prime);
        }
        return 0;
    }
    const int d = static_cast<int>(in.below(120)) - 1;
    Vec f = in.coefficients(static_cast<std::size_t>(d + 1), p, raw);
    Vec r = in.coefficients(static_cast<std::size_t>(d + 1), p, false);
    try {
        if (mode & 8) {  // a product of linear factors, so that the split has work
            Vec W(r.size() + 1);
            f.assign(r.size() + 1, 0);
            polLambda64s(r.data(), d + 1, f.data(), W.data(), static_cast<uint64_t>(p));
        }
    } catch (const Stop&) {
        ZFZ_CHECK(!prime);
    }
    const Vec f0 = f;
    const int df = static_cast<int>(f.size()) - 1;
    Vec roots(static_cast<std::size_t>(df > 0 ? df : 1)), W(3 * static_cast<std::size_t>(df > 0 ? df : 1) + 3);
    try {
        const int k = polroots64s(f.data(), df, roots.data(), W.data(), static_cast<uint64_t>(p));
        if (!prime) return 0;
        ZFZ_CHECK(k >= 0 && k <= df);
        Vec g = f0;
        for (auto& c : g) c = mod64s(c, p);
        for (int i = 0; i < k; ++i) ZFZ_CHECK(ref_eval(g, df, roots[static_cast<std::size_t>(i)], p) == 0);
        if (mode & 8) {
            std::sort(r.begin(), r.end());
            ZFZ_CHECK(k == std::unique(r.begin(), r.end()) - r.begin());
        }
    } catch (const Stop&) {
        ZFZ_CHECK(!prime || degree(f0, df) < 0 || raw);
    }
    return 0;
}
