// The addition family (sums and differences into C or in place, the scaled sum) with its degree
// rules, and the linear-quotient step A - (a*x + b)*B with its printed line.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

void load(Guarded& g, const Poly& a) {
    for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
}

std::size_t room(int d) { return d < 0 ? 0 : static_cast<std::size_t>(d) + 1; }

// The degree rule of the family: the scan when the degrees are equal, the larger degree unchecked
// otherwise.
int rule_degree(const Poly& want, int da, int db) { return da == db ? exact_deg(want) : std::max(da, db); }

enum class Form { Separate, IntoA, IntoB };

struct Member {
    const char* name;
    bool in_place;  // writes into A (no C parameter)
    bool subtract;
    bool scaled;
};
const Member kFamily[] = {
    {"poladd64s", false, false, false}, {"polsub64s", false, true, false}, {"poladdsca64s", false, false, true},
    {"poladdto64s", true, false, false}, {"polsubfrom64s", true, true, false},
};

int call(const Member& m, const int64_t* a, const int64_t* b, int64_t* c, int da, int db, i64 s, i64 p) {
    const u64 P = static_cast<u64>(p);
    const std::string n = m.name;
    if (n == "poladd64s") return poladd64s(a, b, c, da, db, P);
    if (n == "polsub64s") return polsub64s(a, b, c, da, db, P);
    if (n == "poladdsca64s") return poladdsca64s(a, b, c, da, db, static_cast<u64>(s), P, recip1(P));
    if (n == "poladdto64s") return poladdto64s(c, b, da, db, P);
    return polsubfrom64s(c, b, da, db, P);
}

// Every member, every prime, every pair of degrees, C separate, C = A and C = B (in-place members:
// A itself), with guards past max(dA, dB) + 1.
TEST(AdditionFamily, CoefficientsAndDegreeRule) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (auto [da, db] : test_degree_pairs()) {
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            for (const Member& m : kFamily) {
                const i64 s = m.scaled ? rng.residue(p) : 1 % p;
                const Poly want = m.subtract ? ref_sub(a, b, p) : ref_add_scaled(a, b, s, p);
                for (Form form : {Form::Separate, Form::IntoA, Form::IntoB}) {
                    if (m.in_place && form != Form::IntoA) continue;
                    SCOPED_TRACE(testing::Message() << m.name << " p=" << p << " dA=" << da << " dB=" << db << " form " << static_cast<int>(form));
                    const std::size_t n = std::max({room(da), room(db), std::size_t{1}});
                    Guarded c(n), ca(n), cb(n);
                    load(ca, a);
                    load(cb, b);
                    int got;
                    Guarded* out;
                    if (form == Form::Separate) {
                        out = &c;
                        got = call(m, a.data(), b.data(), c.data(), da, db, s, p);
                    } else if (form == Form::IntoA) {
                        out = &ca;
                        got = call(m, ca.data(), b.data(), ca.data(), da, db, s, p);
                    } else {
                        out = &cb;
                        got = call(m, a.data(), cb.data(), cb.data(), da, db, s, p);
                    }
                    EXPECT_EQ(got, rule_degree(want, da, db));
                    Poly have = out->values();
                    have.resize(want.size());
                    ASSERT_EQ(have, want);
                    if (da < 0 && db < 0 && form == Form::Separate) {
                        EXPECT_EQ(c[0], Guarded::kGuard);  // nothing written
                    }
                }
            }
        }
    }
}

TEST(AdditionFamily, DegreeRuleCases) {
    const i64 p = 101;
    const u64 P = p;
    const Reciprocal R = recip1(P);
    int64_t c[4] = {-5, -5, -5, -5};
    const int64_t a[2] = {1, 1}, b[2] = {2, p - 1};
    EXPECT_EQ(poladd64s(a, b, c, 1, 1, P), 0);  // leading terms cancel: the scan runs
    EXPECT_EQ(c[0], 3);
    EXPECT_EQ(c[1], 0);
    Guarded none(1);
    EXPECT_EQ(poladd64s(a, b, none.data(), -1, -1, P), -1);  // nothing written
    EXPECT_EQ(none[0], Guarded::kGuard);
    int64_t self[3] = {4, 5, 6};
    EXPECT_EQ(polsub64s(self, self, self, 2, 2, P), -1);
    EXPECT_EQ(std::vector<int64_t>(self, self + 3), (std::vector<int64_t>{0, 0, 0}));
    // Unequal degrees: the larger degree is returned without looking at its coefficient.
    const int64_t zero_top[3] = {1, 2, 0};
    EXPECT_EQ(poladd64s(zero_top, a, c, 2, 1, P), 2);
    EXPECT_EQ(polsub64s(a, zero_top, c, 1, 2, P), 2);
    // polsub64s with a zero A writes -B; with a zero B copies A.
    EXPECT_EQ(polsub64s(nullptr, b, c, -1, 1, P), 1);
    EXPECT_EQ(c[0], p - 2);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(polsub64s(b, nullptr, c, 1, -1, P), 1);
    EXPECT_EQ(c[0], 2);
    EXPECT_EQ(c[1], p - 1);
    // The scaled sum with s = 0 and dB > dA returns dB over zero coefficients.
    EXPECT_EQ(poladdsca64s(a, zero_top, c, 0, 2, 0, P, R), 2);
    EXPECT_EQ(std::vector<int64_t>(c, c + 3), (std::vector<int64_t>{1, 0, 0}));
    // In place with dA > dB: A's tail stays as it was (even a zero top).
    int64_t t[3] = {1, 2, 0};
    EXPECT_EQ(poladdto64s(t, b, 2, 0, P), 2);
    EXPECT_EQ(std::vector<int64_t>(t, t + 3), (std::vector<int64_t>{3, 2, 0}));
    int64_t u[3] = {1, 9, 9};
    EXPECT_EQ(polsubfrom64s(u, b, 0, 1, P), 1);
    EXPECT_EQ(std::vector<int64_t>(u, u + 3), (std::vector<int64_t>{p - 1, 1, 9}));
}

// The reference for the linear-quotient step: A - (a*x + b)*B with size max(dA, dB + 1) + 1.
Poly ref_submul(const Poly& A, const Poly& B, i64 a, i64 b, i64 p) { return ref_sub(A, ref_mul(Poly{b, a}, B, p), p); }

std::string failure_line(int d) { return "polsubmul failure: dAin=" + std::to_string(d) + " dAout=" + std::to_string(d) + "\n"; }

struct StepCase {
    Poly A, B;
    i64 a, b;
    Poly want;
    bool remainder_step = false;  // a, b are the quotient of A by B
};

// Random steps at every degree pair (and with all p - 1 operands), plus the remainder step itself:
// for dA = dB + 1 with the two quotient coefficients the degree drops below dB.
std::vector<StepCase> step_cases(Rng& rng, i64 p) {
    std::vector<StepCase> v;
    for (auto [da, db] : test_degree_pairs()) {
        if (db < 0) continue;
        for (int kind = 0; kind < 2; ++kind) {
            StepCase c{kind ? all_max(da, p) : random_poly(rng, da, p), kind ? all_max(db, p) : random_poly(rng, db, p),
                       kind ? p - 1 : rng.residue(p), kind ? p - 1 : rng.residue(p), {}, false};
            c.want = ref_submul(c.A, c.B, c.a, c.b, p);
            v.push_back(c);
        }
        if (da == db + 1) {
            StepCase c{random_poly(rng, da, p), random_poly(rng, db, p), 0, 0, {}, true};
            const auto q = ref_divrem(c.A, c.B, p).first;
            c.a = q[1];
            c.b = q[0];
            c.want = ref_submul(c.A, c.B, c.a, c.b, p);
            v.push_back(c);
        }
    }
    return v;
}

TEST(LinearStep, MatchesReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const std::vector<StepCase> cases = step_cases(rng, p);
        for (const StepCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << deg(c.A) << " dB=" << deg(c.B));
            Guarded g(c.want.size());
            load(g, c.A);
            const int got = polsubmul(g.data(), c.B.data(), static_cast<u64>(c.a), static_cast<u64>(c.b), deg(c.A), deg(c.B), P);
            ASSERT_EQ(g.values(), c.want);
            EXPECT_EQ(got, exact_deg(c.want));
            if (c.remainder_step) {
                EXPECT_LT(got, deg(c.B));
            }
        }
        // polsubmulP prints, so its cases run in a child that reports each one after its line.
        std::string want_out;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const int d = exact_deg(cases[i].want);
            if (d == deg(cases[i].A)) want_out += failure_line(d);
            want_out += std::to_string(i) + " ok\n";
        }
        const ChildResult res = run_in_child([&] {
            const Reciprocal R = recip1(P);
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const StepCase& c = cases[i];
                Guarded g(c.want.size());
                load(g, c.A);
                const int got = polsubmulP(g.data(), c.B.data(), static_cast<u64>(c.a), static_cast<u64>(c.b), deg(c.A), deg(c.B), P, R);
                const bool ok = g.values() == c.want && got == exact_deg(c.want) && g.check();
                std::printf("%zu %s\n", i, ok ? "ok" : "MISMATCH");
            }
        });
        EXPECT_TRUE(res.exited && res.status == 0);
        EXPECT_EQ(res.out, want_out) << "p=" << p;
    }
}

TEST(LinearStep, EdgeCases) {
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        // dB = -1: A untouched, dA returned, nothing printed.
        const ChildResult none = run_in_child([&] {
            int64_t A[2] = {5 % p, 1};
            std::printf("%d %d ", polsubmul(A, nullptr, 1, 1, 1, -1, P), polsubmulP(A, nullptr, 1, 1, 1, -1, P, recip1(P)));
            std::printf("%lld %lld", static_cast<long long>(A[0]), static_cast<long long>(A[1]));
        });
        EXPECT_EQ(none.out, "1 1 " + std::to_string(5 % p) + " 1") << p;
        // dA = -1, B = 1, a = 1, b = 0: A = [0, p - 1], degree 1 (A[0..dB+1] zeroed first).
        Guarded A(2, 123);
        const int64_t one[1] = {1};
        EXPECT_EQ(polsubmul(A.data(), one, 1, 0, -1, 0, P), 1) << p;
        EXPECT_EQ(A.values(), (Poly{0, p - 1})) << p;
    }
    // x^2 + 1 minus x * x: A = [1, 0, 0], degree 0, no line; with a = b = 0 the degree stays 2 and
    // the line is printed before 2 is returned.
    const i64 p = 1000003;
    const ChildResult r = run_in_child([&] {
        int64_t A[3] = {1, 0, 1};
        const int64_t B[2] = {0, 1};
        const int d1 = polsubmulP(A, B, 1, 0, 2, 1, p, recip1(p));
        std::printf("[%d %lld %lld %lld]", d1, static_cast<long long>(A[0]), static_cast<long long>(A[1]), static_cast<long long>(A[2]));
        int64_t C[3] = {1, 0, 1};
        const int d2 = polsubmulP(C, B, 0, 0, 2, 1, p, recip1(p));
        std::printf("[%d %lld %lld %lld]", d2, static_cast<long long>(C[0]), static_cast<long long>(C[1]), static_cast<long long>(C[2]));
    });
    EXPECT_TRUE(r.exited && r.status == 0);
    EXPECT_EQ(r.out, "[0 1 0 0]polsubmul failure: dAin=2 dAout=2\n[2 1 0 1]");
}

}  // namespace
