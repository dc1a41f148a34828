// Stack use of the deepest routines at large sizes: each runs in a thread whose whole stack is
// 128 KiB, painted beforehand, and must leave at least 32 KiB of it untouched. (Sanitizer builds
// enlarge every frame, so there the routines only run; the bound is checked in the release build.)
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// This test is nested because a preprocessor without __has_feature cannot parse the call, even
// behind a defined() in the same condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr std::size_t kStack = 128 * 1024;
constexpr std::size_t kSpare = 32 * 1024;
// Non-zero, so that stack memory a routine merely clears still counts as touched.
constexpr unsigned char kPaint = 0xa5;

// Bytes of a painted 128 KiB thread stack that body touched (the stack grows down from the top).
std::size_t stack_used(const std::function<void()>& body) {
    // 2 MiB in sanitizer builds. Either size is a multiple of the 4096 alignment, as aligned_alloc
    // expects.
    const std::size_t size = kSanitized ? 16 * kStack : kStack;
    auto* base = static_cast<unsigned char*>(std::aligned_alloc(4096, size));
    // Painting has to finish before the thread exists, since afterwards it would overwrite live
    // frames.
    std::memset(base, kPaint, size);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, base, size);
    pthread_t t;
    // Without captures the lambda converts to the plain function pointer pthread_create takes, so
    // body travels by address through arg. The join below keeps that address valid for the
    // thread's whole run.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&t, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    // Scans up from the lowest address, the end the stack reaches last, and stops at the first
    // changed byte. Unwritten gaps above that byte count as used, as does anything the thread
    // library puts on this stack. If the first change is at offset 40960, the result is 131072 -
    // 40960 = 90112.
    std::size_t untouched = 0;
    while (untouched < size && base[untouched] == kPaint) ++untouched;
    std::free(base);
    return size - untouched;
}

void expect_within_bound(const char* what, const std::function<void()>& body) {
    const std::size_t used = stack_used(body);
    if (!kSanitized) {
        // The limit is 131072 - 32768 = 98304 bytes.
        EXPECT_LE(used, kStack - kSpare) << what << " used " << used << " bytes of stack";
    }
}

TEST(Stack, DeepRoutinesLeave32KiBOfA128KiBStack) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        SCOPED_TRACE(testing::Message() << "p=" << p);
        const u64 P = static_cast<u64>(p);
        const int n = 20000;
        const Poly a = random_poly(rng, n, p), b = random_poly(rng, n, p);
        // Two factors of degree 20000 give 40001 coefficients, and c has 40002 words. Operands and
        // results are vectors on the heap, so they add nothing to the painted stack.
        Poly c(2 * static_cast<std::size_t>(n) + 2);
        expect_within_bound("polmul64s", [&] { polmul64s(a.data(), b.data(), c.data(), n, n, P); });
        expect_within_bound("polmul64s unbalanced", [&] { polmul64s(a.data(), b.data(), c.data(), n, n / 8, P); });
        expect_within_bound("polsqr64s", [&] { polsqr64s(a.data(), c.data(), n, P); });
        expect_within_bound("polfma64s", [&] { polfma64s(a.data(), b.data(), c.data(), n, n, 2 * n, P); });

        const int dm = 1500;
        Poly m = random_poly(rng, dm, p);
        m[dm] = 1;
        // base has a lower degree than m, so it starts out reduced.
        Poly base = random_poly(rng, dm - 1, p), pw(static_cast<std::size_t>(dm) + 1), w(2 * static_cast<std::size_t>(dm) + 2);
        expect_within_bound("polpowmod64s", [&] {
            polpowmod64s(base.data(), p - 1, m.data(), dm - 1, dm, pw.data(), w.data(), P);
        });
        Poly t(4 * static_cast<std::size_t>(dm) + 2);
        expect_within_bound("mulmod64s", [&] {
            mulmod64s(a.data(), b.data(), m.data(), 2 * dm, 2 * dm, dm, t.data(), c.data(), -1, 0, P);
        });

        const int dg = 3000;
        Poly ga = random_poly(rng, dg, p), gb = random_poly(rng, dg - 1, p);
        expect_within_bound("polgcd64s", [&] { polgcd64s(ga.data(), gb.data(), dg, dg - 1, P); });
        // Fresh operands, so this run does not depend on what polgcd64s left in ga and gb.
        ga = random_poly(rng, dg, p), gb = random_poly(rng, dg - 1, p);
        std::vector<i64> G(dg + 1), S(dg + 1), T(dg + 1), W(2 * (dg + 1));
        int dG, dS, dT;
        expect_within_bound("polgcdext64s", [&] {
            polgcdext64s(ga.data(), gb.data(), dg, dg - 1, G.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), P);
        });

        const int N = 4000;
        Poly seq = random_poly(rng, N - 1, p), L(N + 1), BW(6 * (N / 2) + 3);
        expect_within_bound("BerlekampMassey64s", [&] { BerlekampMassey64s(seq.data(), N, L.data(), BW.data(), P); });

        // a product of distinct linear factors, for the root finder
        const int dr = 300;
        // Each pass replaces f by f*(x + r): g[k + 1] takes the shifted term and g[k] the scaled
        // one. From {1}, r = 3 gives {3, 1}, then r = 5 gives {15, 8, 1}.
        Poly f = {1};
        for (int i = 0; i < dr; ++i) {
            Poly g(f.size() + 1, 0);
            const i64 r = 1 + static_cast<i64>(rng.below(static_cast<u64>(p - 1)));
            for (std::size_t k = 0; k < f.size(); ++k) {
                g[k + 1] = static_cast<i64>((static_cast<unsigned __int128>(g[k + 1]) + static_cast<u64>(f[k])) % P);
                // The product of two residues can need about 126 bits, hence the 128-bit
                // arithmetic before the reduction.
                g[k] = static_cast<i64>((static_cast<unsigned __int128>(g[k]) + static_cast<unsigned __int128>(f[k]) * static_cast<u64>(r)) % P);
            }
            f = g;
        }
        Poly roots(dr + 1), RW(3 * dr + 3);
        testing::internal::CaptureStdout();  // the root finder prints its timings
        expect_within_bound("polroots64s", [&] { polroots64s(f.data(), dr, roots.data(), RW.data(), P); });
        // Ends the capture within the same pass, because gtest allows one stdout capture at a time
        // and the next prime starts another.
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
