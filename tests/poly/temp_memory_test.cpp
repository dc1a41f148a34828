// The temporary-memory policy of the fast products: with every heap request failing the results
// stay bit-identical (the bounded paths take over, nothing stops), and every exported product and
// square runs at large n in a thread whose whole stack is 128 KiB.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <memory>
#include <vector>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "poly/classical_product.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Every heap request of the temporary memory fails while one of these lives.
struct FailingHeap {
    FailingHeap() { zp::temp::heap_fails = true; }
    ~FailingHeap() { zp::temp::heap_fails = false; }
};

struct Shape {
    int da, db;
};
// Both sides of the Karatsuba and transform crossovers, past one recursion's stack room, and
// unbalanced shapes.
const Shape kShapes[] = {{300, 300}, {1000, 999}, {2999, 2999}, {6000, 6000}, {5000, 624}, {700, 5600}};

TEST(TemporaryMemory, FailingHeapKeepsEveryResult) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << s.da << " dB=" << s.db);
            const Poly a = random_poly(rng, s.da, p), b = random_poly(rng, s.db, p);
            const std::size_t n = static_cast<std::size_t>(s.da + s.db + 1);
            Poly want(n), sq_want(static_cast<std::size_t>(2 * s.da + 1));
            zp::poly_mul_classical(a.data(), b.data(), want.data(), s.da, s.db, M);
            zp::poly_sqr_classical(a.data(), sq_want.data(), s.da, M);
            Poly fused_old = random_poly(rng, s.da + s.db, p), fused_want = fused_old;
            for (std::size_t k = 0; k < n; ++k) fused_want[k] = static_cast<i64>((static_cast<u64>(fused_old[k]) + static_cast<u64>(want[k])) % static_cast<u64>(p));
            for (bool fail : {false, true}) {
                SCOPED_TRACE(fail ? "heap fails" : "heap works");
                std::unique_ptr<FailingHeap> f(fail ? new FailingHeap : nullptr);
                Poly c(n), sq(sq_want.size()), fused = fused_old;
                zp::poly_mul(a.data(), b.data(), c.data(), s.da, s.db, M);
                EXPECT_EQ(c, want);
                zp::poly_sqr(a.data(), sq.data(), s.da, M);
                EXPECT_EQ(sq, sq_want);
                zp::poly_mul_add(a.data(), b.data(), fused.data(), s.da, s.db, s.da + s.db, M);
                EXPECT_EQ(fused, fused_want);
                Poly in = a;  // C = A
                in.resize(n);
                zp::poly_mul(in.data(), b.data(), in.data(), s.da, s.db, M);
                EXPECT_EQ(in, want);
            }
        }
    }
}

// Runs body in a thread with a stack of the given size and waits for it.
void on_small_stack(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t t;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&t, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    ASSERT_EQ(pthread_join(t, nullptr), 0);
    pthread_attr_destroy(&attr);
}

TEST(TemporaryMemory, ProductsRunInA128KiBThread) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const u64 P = static_cast<u64>(p);
        for (const Shape& s : {Shape{1 << 15, 1 << 15}, Shape{40000, 5000}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << s.da << " dB=" << s.db);
            const Poly a = random_poly(rng, s.da, p), b = random_poly(rng, s.db, p);
            const std::size_t n = static_cast<std::size_t>(s.da + s.db + 1);
            const std::size_t nsq = static_cast<std::size_t>(2 * s.da + 1);
            Poly mul(n), mulrec(n), fma(n, 0), sq(nsq), here_mul(n), here_sq(nsq);
            on_small_stack(128 * 1024, [&] {
                polmul64s(a.data(), b.data(), mul.data(), s.da, s.db, P);
                polmulrec64s(a.data(), b.data(), mulrec.data(), s.da, s.db, P);
                polfma64s(a.data(), b.data(), fma.data(), s.da, s.db, -1, P);
                polsqr64s(a.data(), sq.data(), s.da, P);
            });
            polmul64s(a.data(), b.data(), here_mul.data(), s.da, s.db, P);
            polsqr64s(a.data(), here_sq.data(), s.da, P);
            EXPECT_EQ(mul, here_mul);
            EXPECT_EQ(mulrec, here_mul);
            EXPECT_EQ(fma, here_mul);
            EXPECT_EQ(sq, here_sq);
            // an independent check: A(r)*B(r) = C(r) at a random point
            const i64 r = rng.residue(p);
            EXPECT_EQ(ref_mulmod(static_cast<u64>(ref_eval(a, r, p)), static_cast<u64>(ref_eval(b, r, p)), static_cast<u64>(p)), ref_eval(mul, r, p));
            EXPECT_EQ(ref_mulmod(static_cast<u64>(ref_eval(a, r, p)), static_cast<u64>(ref_eval(a, r, p)), static_cast<u64>(p)), ref_eval(sq, r, p));
        }
    }
}

}  // namespace
