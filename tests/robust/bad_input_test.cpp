// Calls outside the contract, one child process each under a time limit: every call ends, with
// the line the README gives for its cause or with the answer for the input meant (coefficients
// reduced, degrees made exact), and nothing faults. One row per distinct cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

using Vec = std::vector<i64>;

constexpr unsigned kTimeLimit = 10;  // seconds: the hangs this guards against never end
constexpr i64 kP = 2305843009213693951;  // 2^61 - 1: c + p and c - p stay inside 64 bits

// Inside the child: a failed comparison becomes output, which the row then does not match.
void expect(bool ok, const char* what) {
    // A mismatch leaves the exit status at 0, so it is caught only through the output. A row whose
    // out is nullopt does not see it and needs a separate look, as the last row of
    // RootsAndRecurrences gets.
    if (!ok) std::printf("mismatch: %s\n", what);
}

// The polynomial meant, written as a host makes mistakes: some coefficients c - p (the everyday
// -1 for p - 1), some c + p, a zero as p, INT64_MIN where c is 0 (mod p it is a residue too, so
// the reduction of the copy is what the routine must see) and `pad` zero words above the top.
Vec mistaken(const Vec& f, i64 p, int pad, Rng& rng) {
    Vec g = f;
    for (auto& c : g) {
        // Draws 2 and 3 leave the coefficient as it is, so about half stay in range and the
        // routine meets a mixture.
        switch (rng.below(4)) {
            case 0: c -= p; break;
            case 1: c = c + p < c ? c : c + p; break;
            default: break;
        }
    }
    g.back() = g.back() - p;  // the leading coefficient always out of range
    // The words alternate 0, p. With pad = 2 the top word is p, non-zero as an integer but zero
    // modulo p, so the true degree shows only after reduction.
    for (int i = 0; i < pad; ++i) g.push_back(i % 2 ? p : 0);
    return g;
}

// The degree is exactly d: a top residue drawn as zero is replaced by 1. Needs d >= 0.
Vec random_poly(int d, i64 p, Rng& rng) {
    Vec f = rng.residues(static_cast<std::size_t>(d) + 1, p);
    if (f[static_cast<std::size_t>(d)] == 0) f[static_cast<std::size_t>(d)] = 1;
    return f;
}

// Both factors must be non-empty, since the size is a.size() + b.size() - 1. Modulo the prime kP
// two non-zero tops have a non-zero product, so the degrees add exactly: 3 and 150 give 153.
Vec times(const Vec& a, const Vec& b, i64 p) {
    Vec c(a.size() + b.size() - 1);
    polmul64s(a.data(), b.data(), c.data(), static_cast<int>(a.size()) - 1, static_cast<int>(b.size()) - 1,
              static_cast<uint64_t>(p));
    return c;
}

// Counts stored words, zeros on top included, so for a vector from mistaken() with padding it
// gives the claimed degree and not the true one.
int deg(const Vec& f) { return static_cast<int>(f.size()) - 1; }

// One call with the ending it must have. The call runs in a child process, so it can report only
// through its output and its exit status; what it writes to captured variables does not come back
// to the test.
struct Row {
    const char* cause;
    std::function<void()> call;
    std::optional<std::string> out;  // nullopt: the output is not specified (only the ending is)
    int status;                      // exit status; 0 for a call that returns
    bool prefix = false;             // out is only the start of the output
};

// Runs every row; a fault (signal), the time limit (SIGALRM) or another ending fails that row.
void run_rows(const std::vector<Row>& rows) {
    // The checks are EXPECTs, so a failing row is reported under its cause and the rows after it
    // still run.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        const ChildResult r = run_in_child(row.call, kTimeLimit);
        EXPECT_TRUE(r.exited) << "signal " << r.status << (r.status == SIGALRM ? " (time limit)" : "");
        // Without a normal exit, status holds a signal number, and comparing it with an exit
        // status would mean nothing.
        if (!r.exited) continue;
        EXPECT_EQ(r.status, row.status);
        if (row.out && row.prefix) {
            // substr cuts at the end of a shorter output, so an output that stops early fails the
            // comparison instead of throwing.
            EXPECT_EQ(r.out.substr(0, row.out->size()), *row.out);
        } else if (row.out) {
            EXPECT_EQ(r.out, *row.out);
        }
    }
}

// These are whole outputs, newline included, because run_rows compares them exactly. The rows that
// expect them also expect exit status 1.
const std::string kBadModulus = "p must satisfy 2 <= p < 2^63\n";
const std::string kDivZero = "division by zero\n";
const std::string kOverflow = "quotient overflow\n";
const std::string kInputsZero = "inputs must be non-zero\n";
const std::string kNullW = "W must be non-null\n";

TEST(BadInput, RemainderSequences) {
    Rng rng;
    const i64 p = kP;
    // A common factor of degree 3; degrees above the scaled steps' limit, so both the scaled and
    // the exact linear steps run, and a division step at the start.
    const Vec c = random_poly(3, p, rng);
    const Vec a = times(c, random_poly(150, p, rng), p), b = times(c, random_poly(146, p, rng), p);
    // The claimed degrees become 153 + 2 = 155 and 149 + 1 = 150, while the true ones stay 153 and
    // 149.
    const Vec am = mistaken(a, p, 2, rng), bm = mistaken(b, p, 1, rng);

    std::vector<Row> rows;
    rows.push_back({"polgcd64s: coefficients outside [0, p), zero words above the degree", [&] {
        // The gcd is left in the first operand, so the call works on copies and the captured
        // originals stay as they were.
        Vec x = a, y = b, xm = am, ym = bm;
        const int g = polgcd64s(x.data(), y.data(), deg(x), deg(y), p);
        const int gm = polgcd64s(xm.data(), ym.data(), deg(xm), deg(ym), p);
        // The two runs are compared with each other and not with c. Only g + 1 words count; what
        // lies above the gcd's degree is left unchecked.
        expect(g == gm && Vec(x.begin(), x.begin() + g + 1) == Vec(xm.begin(), xm.begin() + g + 1), "gcd");
    }, "", 0});
    rows.push_back({"polgcd64s: a divisor that is zero modulo p", [&] {
        // Two of the three words are non-zero integers, so the divisor is seen to be zero only
        // once its words are reduced modulo p.
        Vec x = a, y = {p, -p, 0};
        polgcd64s(x.data(), y.data(), deg(x), 2, p);
    }, kDivZero, 1});
    rows.push_back({"polgcdext64s: coefficients outside [0, p)", [&] {
        // Sized from the larger claimed degree, 155 + 1 = 156 words, so that the same sizes serve
        // both calls. W is scratch and is used again by the second call.
        const int n = deg(am) + 1;
        Vec x = a, y = b, xm = am, ym = bm, G(n), S(n), T(n), W(2 * n), Gm(n), Sm(n), Tm(n);
        int dg, ds, dt, dgm, dsm, dtm;
        polgcdext64s(x.data(), y.data(), deg(a), deg(b), G.data(), S.data(), T.data(), &dg, &ds, &dt, W.data(), p);
        polgcdext64s(xm.data(), ym.data(), deg(am), deg(bm), Gm.data(), Sm.data(), Tm.data(), &dgm, &dsm, &dtm, W.data(), p);
        expect(dg == dgm && ds == dsm && dt == dtm, "degrees");
        // A cofactor or gcd of degree -1 gives an empty range here, so a zero polynomial needs no
        // case of its own. The degrees are compared first because they set these ranges.
        expect(Vec(G.begin(), G.begin() + dg + 1) == Vec(Gm.begin(), Gm.begin() + dg + 1), "g");
        expect(Vec(S.begin(), S.begin() + ds + 1) == Vec(Sm.begin(), Sm.begin() + ds + 1), "s");
        expect(Vec(T.begin(), T.begin() + dt + 1) == Vec(Tm.begin(), Tm.begin() + dt + 1), "t");
    }, "", 0});
    rows.push_back({"polgcdext64s: an operand zero modulo p", [&] {
        Vec x = a, y = {2 * p, 0}, G(a.size()), W(a.size());
        int dg;
        polgcdext64s(x.data(), y.data(), deg(x), 1, G.data(), nullptr, nullptr, &dg, nullptr, nullptr, W.data(), p);
    }, kInputsZero, 1});
    rows.push_back({"polmodinv64s: coefficients outside [0, p)", [&] {
        const Vec f = random_poly(40, p, rng), m = random_poly(60, p, rng);
        // No padding here: both calls pass the fixed degrees 40 and 60, so just the coefficients
        // differ.
        const Vec fm = mistaken(f, p, 0, rng), mm = mistaken(m, p, 0, rng);
        Vec G(61), S(61), Gm(61), Sm(61), W(40 + 2 * 60 + 3);
        const int r = polmodinv64s(f.data(), m.data(), 40, 60, G.data(), S.data(), W.data(), p);
        const int rm = polmodinv64s(fm.data(), mm.data(), 40, 60, Gm.data(), Sm.data(), W.data(), p);
        // A negative return means there is no inverse to compare; then it is enough that both
        // calls agree on it.
        expect(r == rm && (r < 0 || Vec(S.begin(), S.begin() + r + 1) == Vec(Sm.begin(), Sm.begin() + r + 1)), "inverse");
    }, "", 0});
    // These moduli lie inside 2 <= p < 2^63, so the range check does not stop them. The output is
    // left open, and the row asks only for a return with status 0 within the time limit.
    rows.push_back({"polgcd64s: p not prime (leading coefficients without inverse)", [&] {
        for (const i64 q : {i64{4}, i64{15}, i64{1000000016000000063}}) {  // the last is (10^9 + 7)(10^9 + 9)
            Vec x = rng.residues(200, q), y = rng.residues(199, q);
            x.back() = y.back() = 2 % q == 0 ? 2 : 1000000007 % q;
            polgcd64s(x.data(), y.data(), deg(x), deg(y), static_cast<uint64_t>(q));
        }
    }, std::nullopt, 0});
    rows.push_back({"polgcd64s: a divisor whose leading coefficient has no inverse keeps its lines", [&] {
        // p = 15, V[100] = 3: the exact linear step (above the scaled steps' limit) cannot
        // cancel, says so, and the division takes the step instead.
        Vec x = rng.residues(102, 15), y = rng.residues(101, 15);
        x.back() = 1;
        // 3 divides 15 and so has no inverse modulo 15. The top 1 of x cannot be cancelled by a
        // multiple of 3, which is why the expected line shows the same degree, 101, going in and
        // coming out.
        y.back() = 3;
        // What the division prints after the two expected lines is not fixed, so this row matches
        // a prefix only.
        polgcd64s(x.data(), y.data(), 101, 100, 15);
    }, "polsubmul failure: dAin=101 dAout=101\nfailure\n", 0, true});
    rows.push_back({"p = 0 in a polynomial routine", [&] {
        Vec x = {1, 2}, y = {3, 4}, z(3);
        polmul64s(x.data(), y.data(), z.data(), 1, 1, 0);
    }, kBadModulus, 1});
    rows.push_back({"p = 2^63 + 1 in a gcd", [&] {
        Vec x = {1, 2, 3}, y = {3, 4};
        // The value is above INT64_MAX, so it can be written only as an unsigned number; seen as a
        // signed one it would be negative.
        polgcd64s(x.data(), y.data(), 2, 1, (uint64_t{1} << 63) + 1);
    }, kBadModulus, 1});
    // The lambdas hold references to this test's locals, so the rows have to run before the test
    // body returns.
    run_rows(rows);
}

TEST(BadInput, Extensions) {
    Rng rng;
    const i64 p = 1000003;
    const int n = 3;
    // Constant term first, n + 1 words, the last one being the coefficient of z^n.
    const i64 M[4] = {1, 0, 5, 1};  // z^3 + 5z^2 + 1
    std::vector<Row> rows;
    rows.push_back({"alggcd64s: block words outside [0, p) and above their degree's exactness", [&] {
        // A = x^2 + a1 x + a0 and B = x + b0 with entries written as c - p or c + p.
        Vec A = {3, 1, 4, 1, 5, 9, 1, 0, 0}, B = {2, 6, 5, 1, 0, 0}, G(n + 1);
        // Coefficients of x are blocks of n = 3 words, lowest power of x first, and DA and DB hold
        // one degree per block. A is {3,1,4}, {1,5,9}, {1,0,0} with degrees 2, 2, 0.
        std::vector<int> DA = {2, 2, 0}, DB = {2, 0};
        Vec Am = A, Bm = B;
        std::vector<int> DAm = DA, DBm = DB;
        // Words 7 and 8 lie above the degree 0 of the top block and turn from 0 into p and -p, so
        // the routine must not be misled by words beyond a block's stated degree.
        for (std::size_t i = 0; i < Am.size(); ++i) Am[i] += (i % 2 ? p : -p);
        DBm[1] = 2;  // the unit block claimed at degree 2: its upper words are zero modulo p
        // With this Bm is {2, 6, 5, 1, p, 0}: the leading block still means 1, but its stated
        // degree 2 has to be lowered to 0 after reduction.
        Bm[4] = p;
        Bm[5] = 0;
        const int r = alggcd64s(A.data(), 2, DA.data(), B.data(), 1, DB.data(), M, n, G.data(), p);
        const int rm = alggcd64s(Am.data(), 2, DAm.data(), Bm.data(), 1, DBm.data(), M, n, G.data(), p);
        // The first call leaves the gcd in A and its block degrees in DA, which then bound the
        // words compared. Block i starts at word i * n.
        expect(r == rm, "degree");
        for (int i = 0; i <= r; ++i)
            for (int j = 0; j <= DA[static_cast<std::size_t>(i)]; ++j)
                expect(A[static_cast<std::size_t>(i * n + j)] == Am[static_cast<std::size_t>(i * n + j)], "gcd");
    }, "", 0});
    rows.push_back({"alggcd64s: both operands zero (dA = dB = -1)", [&] {
        Vec A(1), B(1), G(n + 1);
        std::vector<int> DA(1), DB(1);
        alggcd64s(A.data(), -1, DA.data(), B.data(), -1, DB.data(), M, n, G.data(), p);
    }, kInputsZero, 1});
    rows.push_back({"alggcd64s: a block degree >= n", [&] {
        Vec A = {1, 2, 3, 1, 0, 0}, B = {1, 0, 0}, G(n + 1);
        // A block is reduced modulo M and so has degree at most n - 1 = 2; the first one claims 3.
        std::vector<int> DA = {n, 0}, DB = {0};
        alggcd64s(A.data(), 1, DA.data(), B.data(), 0, DB.data(), M, n, G.data(), p);
    }, "block degree out of range\n", 1});
    rows.push_back({"alggcd64s: M without degree n", [&] {
        // The top word p is zero modulo p, which leaves 5z^2 + 1, of degree 2 instead of n = 3.
        const i64 M0[4] = {1, 0, 5, p};
        Vec A = {1, 0, 0}, B = {1, 0, 0}, G(n + 1);
        std::vector<int> DA = {0}, DB = {0};
        alggcd64s(A.data(), 0, DA.data(), B.data(), 0, DB.data(), M0, n, G.data(), p);
    }, "M must have degree n >= 1\n", 1});
    rows.push_back({"alggcdphi64s: a zero operand (dA = -1)", [&] {
        // B is x + 1, a proper operand, so one zero operand is enough for the stop. The alggcd64s
        // row above has both at zero.
        Vec A(1), B = {1, 0, 0, 1, 0, 0}, G(n + 1);
        const i64 id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        alggcdphi64s(A.data(), -1, B.data(), 1, M, n, id, id, G.data(), p);
    }, kInputsZero, 1});
    rows.push_back({"Content: entries outside [0, p), nx above dx", [&] {
        // f = (y + 1)x + (y + 1)(y + 2), dx = 1, dy = 2, columns stored at stride 2.
        const Vec A = {2, 1, 3, 1, 1, 0}, Am = {2 - p, 1 + p, 3 + 2 * p, 1 - p, 1 + p, p};
        // G and Gm start as zeros, so the whole vectors can be compared, words above the content's
        // degree included.
        Vec G(3), T(3), Gm(3);
        const int g = Content(A.data(), G.data(), 1, 1, 2, p, T.data());
        // Passing nx = 5 with dx = 1 must act like nx = 1: A has just two columns, and reading
        // further ones would run past its six words.
        const int gm = Content(Am.data(), Gm.data(), 5, 1, 2, p, T.data());
        expect(g == gm && G == Gm, "content");
    }, "", 0});
    rows.push_back({"scalefactors: a negative bound dfx", [&] {
        Vec F(4), L(2);
        scalefactors(F.data(), L.data(), 1, 1, -1, 0, p);
    }, "bounds must be non-negative\n", 1});
    rows.push_back({"scalefactors: a factor's degree above dL", [&] {
        Vec F = {1, 1, 0, 0}, L = {1};
        // The stop prints a line of values before its cause. This is not a prefix row, so both
        // lines must match in full.
        scalefactors(F.data(), L.data(), 1, 0, 1, 0, p);
    }, "dfx = 1, LCF = 1\nfactor degree above dL\n", 1});
    (void)rng;
    run_rows(rows);
}

TEST(BadInput, RootsAndRecurrences) {
    Rng rng;
    const i64 p = kP;
    std::vector<Row> rows;
    rows.push_back({"BerlekampMassey64s: terms outside [0, p), a trailing term zero modulo p", [&] {
        const Vec a = rng.residues(60, p);
        Vec am = a;
        for (std::size_t i = 0; i < am.size(); i += 2) am[i] -= p;
        // The appended term makes 61 terms. 61 / 2 is still 30, so the 31 words of L serve both
        // calls.
        am.push_back(p);
        Vec L(31), Lm(31), W(6 * 30 + 3 + 3);
        const int r = BerlekampMassey64s(a.data(), 60, L.data(), W.data(), p);
        const int rm = BerlekampMassey64s(am.data(), 61, Lm.data(), W.data(), p);
        expect(r == rm && L == Lm, "minimal polynomial");
    }, "", 0});
    // Unlike the gcd row for composite p, this one expects an empty output: the routine has to end
    // without printing anything.
    rows.push_back({"BerlekampMassey64s: p not prime", [&] {
        for (const i64 q : {i64{4}, i64{15}, i64{1000000016000000063}}) {
            const Vec a = rng.residues(400, q);
            Vec L(201), W(6 * 200 + 3);
            BerlekampMassey64s(a.data(), 400, L.data(), W.data(), static_cast<uint64_t>(q));
        }
    }, "", 0});
    rows.push_back({"polsplit64s: a product that does not split (x^2 + 1, p = 7)", [&] {
        // seed and mult are the generator's global state. Setting them here leaves the polynomial
        // as the sole cause of the stop: the squares modulo 7 are 0, 1, 2 and 4, so -1 = 6 has no
        // root.
        seed = 1;
        mult = 0x5851f42d4c957f2bull;
        Vec F = {1, 0, 1}, roots(2), W(6);
        polsplit64s(F.data(), 2, roots.data(), W.data(), 7);
    }, "no split: f is not a product of distinct x - a, or the generator is not seeded\n", 1});
    rows.push_back({"polsplit64s: the generator at its load state", [&] {
        // F does split here, so the stop comes from the generator. Both roots satisfy x^3 = 1
        // modulo 7 (2^3 = 8 = 1), so a plain test for squares cannot tell them apart.
        seed = mult = 0;
        Vec F = {2, 4, 1}, roots(2), W(6);  // (x - 1)(x - 2) modulo 7: 1 and 2 are both squares
        polsplit64s(F.data(), 2, roots.data(), W.data(), 7);
    }, "no split: f is not a product of distinct x - a, or the generator is not seeded\n", 1});
    rows.push_back({"polroots64s: p = 1", [&] {
        Vec F = {1, 1}, roots(1), W(3);
        polroots64s(F.data(), 1, roots.data(), W.data(), 1);
    }, kBadModulus, 1});
    rows.push_back({"polroots64s: the zero polynomial as d = -1", [&] {
        Vec F(1), roots(1), W(3);
        polroots64s(F.data(), -1, roots.data(), W.data(), 7);
    }, "f is zero\n", 1});
    rows.push_back({"polroots64s: the zero polynomial as zero words", [&] {
        // Three zero words with d = 2 must end like d = -1 above, so the degree has to be made
        // exact before the test for zero.
        Vec F(3), roots(2), W(6);
        polroots64s(F.data(), 2, roots.data(), W.data(), 7);
    }, "f is zero\n", 1});
    rows.push_back({"polroots64s: coefficients outside [0, p), a zero word on top", [&] {
        // The words are -1, 8, -7, 0, which reduce to 6, 1, 0, 0, that is x + 6 = x - 1, with the
        // single root 1.
        Vec F = {6 - 7, 1 + 7, 0 - 7, 0};  // x - 1 modulo 7, written badly, degree bound 3
        Vec roots(3), W(9);
        const int r = polroots64s(F.data(), 3, roots.data(), W.data(), 7);
        expect(r == 1 && roots[0] == 1, "roots");
    }, std::nullopt, 0});
    // The check that follows takes rows.back(), so the polroots64s row with open output has to
    // stay the last one added.
    run_rows(rows);
    // The last row's lines, apart from the times in them.
    const ChildResult r = run_in_child(rows.back().call, kTimeLimit);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 returns 0 only when the output starts with this text, so the times
    // printed further on do not matter.
    EXPECT_EQ(r.out.rfind("roots: deg(f)=1\nRoots: powmod: x^(p-1) mod f = x^0 + ...", 0), 0u) << r.out;
    // The row itself has no expected output, so a mismatch printed by expect() inside the call is
    // caught only here.
    EXPECT_EQ(r.out.find("mismatch"), std::string::npos) << r.out;
}

TEST(BadInput, AlgebraAndManyPoints) {
    Rng rng;
    const i64 p = kP;
    std::vector<Row> rows;
    rows.push_back({"resultant, minimal polynomial, composition: operands outside [0, p), zero words on top", [&] {
        const Vec a = rng.residues(40, p), b = rng.residues(30, p);
        Vec am = a, bm = b;
        for (std::size_t i = 0; i < am.size(); i += 2) am[i] -= p;
        bm[3] += p;
        bm.push_back(0);
        // With 0 and p on top bm has 32 words, hence the degree 31 passed below against 29 for b.
        bm.push_back(p);
        expect(polresultant64s(a.data(), b.data(), 39, 29, p) == polresultant64s(am.data(), bm.data(), 39, 31, p),
               "resultant");
        Vec L(41), Lm(41);
        const int r = polminpoly64s(a.data(), 40, L.data(), p), rm = polminpoly64s(am.data(), 40, Lm.data(), p);
        expect(r == rm && L == Lm, "minimal polynomial");
        // Room for the larger claimed degrees: 39 * 31 + 1 = 1210 words are needed and 1241 are
        // given.
        Vec H(40 * 31 + 1), Hm(40 * 31 + 1);
        const int h = polcompose64s(a.data(), b.data(), H.data(), 39, 29, p);
        const int hm = polcompose64s(am.data(), bm.data(), Hm.data(), 39, 31, p);
        expect(h == hm && std::equal(H.begin(), H.begin() + h + 1, Hm.begin()), "composition");
    }, "", 0});
    rows.push_back({"polminpoly64s: N < 0", [&] {
        Vec a(1), L(1);
        polminpoly64s(a.data(), -1, L.data(), p);
    }, "count must be non-negative\n", 1});
    rows.push_back({"polevalmulti64s: k < 0", [&] {
        Vec F(2, 1), X(1), Y(1);
        polevalmulti64s(F.data(), X.data(), Y.data(), 1, -2, p);
    }, "count must be non-negative\n", 1});
    rows.push_back({"polinterpolate64s: two abscissas equal modulo p", [&] {
        // 2 + p and 2 differ as integers but are the same point modulo p, so the test for distinct
        // abscissas must work on reduced values.
        Vec X = {1, 2, 3, 2 + p}, Y(4), F(4);
        polinterpolate64s(X.data(), Y.data(), F.data(), 4, p);
    }, "abscissas must be distinct\n", 1});
    rows.push_back({"p not prime: every routine ends", [&] {
        // All five are composite; 2^62 + 1, for one, is a multiple of 5. Some non-zero residues
        // then have no inverse, and still the routines must return without output.
        for (const i64 q : {i64{4}, i64{9}, i64{15}, i64{1000000016000000063}, i64{(i64{1} << 62) + 1}}) {
            const Vec a = rng.residues(700, q), b = rng.residues(600, q);
            polresultant64s(a.data(), b.data(), 699, 599, static_cast<uint64_t>(q));
            poldiscriminant64s(a.data(), 699, static_cast<uint64_t>(q));
            Vec L(701), S(351), H(700 * 3 + 1), Y(600), F(600);
            polminpoly64s(a.data(), 700, L.data(), static_cast<uint64_t>(q));
            polsqrt64s(a.data(), S.data(), 699, static_cast<uint64_t>(q));
            polsqrt64s(b.data(), S.data(), 40, static_cast<uint64_t>(q));  // the classical recurrence
            polcompose64s(a.data(), b.data(), H.data(), 699, 3, static_cast<uint64_t>(q));
            polevalmulti64s(a.data(), b.data(), Y.data(), 699, 600, static_cast<uint64_t>(q));
            Vec X(600);
            for (int i = 0; i < 600; ++i) X[static_cast<std::size_t>(i)] = i;
            // The abscissas 0 to 599 are distinct modulo q only for q >= 600. With q = 4, 0 and 4
            // would coincide, and the call would stop with status 1 and fail the row.
            if (q > 600) polinterpolate64s(X.data(), b.data(), F.data(), 600, static_cast<uint64_t>(q));
        }
    }, "", 0});
    run_rows(rows);
}

TEST(BadInput, Scalars) {
    std::vector<Row> rows;
    // Should the call return, the printed value would make the output differ from the expected
    // line.
    rows.push_back({"mod64s: p = 0", [] { std::printf("%lld\n", static_cast<long long>(mod64s(5, 0))); }, kDivZero, 1});
    // INT64_MIN % -1 overflows in C++ and traps on some processors, so the modulus has to be
    // refused before the remainder is taken.
    rows.push_back({"mod64s: p = -1 (INT64_MIN % -1)", [] { mod64s(INT64_MIN, -1); }, kBadModulus, 1});
    rows.push_back({"mul64s: p = 0", [] { mul64s(3, 5, 0); }, kDivZero, 1});
    rows.push_back({"mul64s: a product at or above p * 2^64", [] { mul64s(~uint64_t{0}, ~uint64_t{0}, 3); }, kOverflow, 1});
    rows.push_back({"powmod64s: p = 0", [] { powmod64s(3, 5, 0); }, kDivZero, 1});
    rows.push_back({"powmod64s: a base outside (-p, p)", [] {
        // 2^63 - 1 is a multiple of 7, so both sides are 0. In the next line -100 reduces to 5,
        // and both squares are 4 modulo 7.
        expect(powmod64s(INT64_MAX, 3, 7) == powmod64s(INT64_MAX % 7, 3, 7), "power");
        expect(powmod64s(-100, 2, 7) == powmod64s(5, 2, 7), "negative power");
    }, "", 0});
    // All integers are congruent modulo 1 or -1, so 0 is a valid answer here and the call returns
    // instead of stopping.
    rows.push_back({"modinv64s: INT64_MIN modulo -1", [] { expect(modinv64s(INT64_MIN, -1) == 0, "inverse"); }, "", 0});
    rows.push_back({"recip1: 0", [] { recip1(0); }, kDivZero, 1});
    rows.push_back({"rand64s: 0", [] { rand64s(0); }, kDivZero, 1});
    rows.push_back({"div128: d = 0", [] {
        uint64_t x[2] = {5, 0};
        div128(x, 0);
    }, kDivZero, 1});
    rows.push_back({"div128: x[1] >= d", [] {
        // The low word comes first, so x is 3 * 2^64 + 5. Divided by 3 it gives 2^64 + 1, which
        // does not fit one word.
        uint64_t x[2] = {5, 3};
        div128(x, 3);
    }, kOverflow, 1});
    rows.push_back({"mulmod64: p = 0", [] { mulmod64(3, 5, 0); }, kDivZero, 1});
    rows.push_back({"div256: v = 0", [] {
        uint64_t x[4] = {1, 2, 0, 0};
        const uint64_t v[2] = {0, 0};
        div256(x, v);
    }, kDivZero, 1});
    rows.push_back({"div256i: a quotient above 2^128", [] {
        // u is 7 * 2^128, so the quotient by 7 is exactly 2^128, the smallest value that two words
        // cannot hold.
        const uint64_t u[4] = {0, 0, 7, 0};
        uint64_t q[2], r[2];
        div256i(u, 7, q, r);
    }, kOverflow, 1});
    rows.push_back({"mulmod128: m = 0", [] {
        uint64_t z[2];
        const uint64_t a[2] = {1, 2}, m[2] = {0, 0};
        mulmod128(z, a, a, m);
    }, kDivZero, 1});
    rows.push_back({"mulmod128i: a * b >= m * 2^128 gives a * b mod m", [] {
        // m is 2^64 - 59, so 2^64 leaves 59 and a = 2^128 - 1 leaves 59^2 - 1 = 3480. The expected
        // remainder is 3480^2 = 12110400, computed without overflow.
        const zpoly_u128 a = ~zpoly_u128{0}, m = ~uint64_t{0} - 58;  // m < 2^64: (a mod m)^2 fits
        expect(mulmod128i(a, a, m) == (a % m) * (a % m) % m, "remainder");
    }, "", 0});
    rows.push_back({"recip2: D < 2^64", [] {
        const uint64_t D[2] = {12345, 0};
        recip2(D);
    }, "divisor below 2^64\n", 1});
    rows.push_back({"rec128: x[1] >= p", [] {
        // x is 7 * 2^64, so the quotient by 7 would be 2^64, one more than a word holds.
        uint64_t x[2] = {0, 7};
        rec128(x, recip1(7));
    }, kOverflow, 1});
    rows.push_back({"rec128: a record of zeros (divisor 0)", [] {
        uint64_t x[2] = {5, 0};
        rec128(x, Reciprocal{0, 0, 0, 0});
    }, kDivZero, 1});
    rows.push_back({"rec256: a record of zeros (divisor 0)", [] {
        uint64_t x[4] = {5, 0, 0, 0};
        rec256(x, Reciprocal{0, 0, 0, 0});
    }, kDivZero, 1});
    rows.push_back({"rec256: the high half at or above D", [] {
        const uint64_t D[2] = {0, 1};  // 2^64
        // x is 2^192 and its high half is 2^64, equal to D, so the quotient would be 2^128.
        // Equality is the first case that has to stop.
        uint64_t x[4] = {0, 0, 0, 1};
        rec256(x, recip2(D));
    }, kOverflow, 1});
    run_rows(rows);
}

// A divisor or modulus that is the zero polynomial though its degree is 0 or more: the stop of a
// negative degree, before anything is written; the same divisor without the zero goes through.
TEST(BadInput, ZeroDivisorsOfNonNegativeDegree) {
    const i64 p = kP;
    std::vector<Row> rows;
    rows.push_back({"poldiv64s: B = [0]", [] {
        Vec a = {1, 2, 3}, b = {0};
        poldiv64s(a.data(), b.data(), 2, 0, kP);
        // Reached only if the division returns; the extra line then fails the row.
        std::printf("returned\n");
    }, kDivZero, 1});
    rows.push_back({"poldiv64s: B = [0], dA = -1", [] {
        // Even with a zero dividend, where there is nothing to divide, the divisor is checked and
        // the call stops.
        Vec a = {0}, b = {0};
        poldiv64s(a.data(), b.data(), -1, 0, kP);
    }, kDivZero, 1});
    rows.push_back({"poldiv64s: B zero modulo p, degree 2", [] {
        Vec a = {1, 2, 3, 4}, b = {kP, -kP, 2 * kP};
        poldiv64s(a.data(), b.data(), 3, 2, kP);
    }, kDivZero, 1});
    rows.push_back({"poldivrec64s: B = [0, 0]", [] {
        Vec a = {1, 2, 3}, b = {0, 0};
        poldivrec64s(a.data(), b.data(), 2, 1, kP);
    }, kDivZero, 1});
    rows.push_back({"mulmod64s: M = [0]", [] {
        Vec a = {1, 2}, b = {3, 4}, m = {0}, t(3), c(1);
        mulmod64s(a.data(), b.data(), m.data(), 1, 1, 0, t.data(), c.data(), -1, 0, kP);
    }, kDivZero, 1});
    rows.push_back({"polpowmod64s: M = [0]", [] {
        Vec a = {1, 2}, m = {0}, c(1), w(1);
        polpowmod64s(a.data(), 5, m.data(), 1, 0, c.data(), w.data(), kP);
    }, kDivZero, 1});
    rows.push_back({"poldiv64s: a constant non-zero divisor, written as c + p, divides", [] {
        Vec a = {1, 2, 3}, b = {2 + p};
        const int r = poldiv64s(a.data(), b.data(), 2, 0, p);
        Vec q = {1, 2, 3};
        const Vec two = {2};
        poldiv64s(q.data(), two.data(), 2, 0, p);
        // A non-zero constant divides without remainder, so the returned degree is -1. The
        // quotient is left in the dividend's place and must equal the one for the divisor written
        // plainly as 2.
        expect(r == -1 && a == q, "quotient");
    }, "", 0});
    run_rows(rows);
}

// Null pointers the other arguments make necessary stop with a line naming the argument, after
// the stops the call had before; the nulls the header allows still work.
TEST(BadInput, NullPointersTheArgumentsRequire) {
    const i64 p = 1000003;
    const Vec a = {6, 11, 6, 1}, b = {2, 3, 1};  // (x + 1)(x + 2)(x + 3) and (x + 1)(x + 2)
    std::vector<Row> rows;
    // Builds a call from flags: s, t, w, ds and dt choose a real pointer or null, and zero makes B
    // vanish modulo p. The returned lambda copies what it uses, because the flags are gone once
    // gcdext returns.
    const auto gcdext = [&](bool s, bool t, bool w, bool ds, bool dt, bool zero) {
        return [=] {
            Vec x = a, y = zero ? Vec{p, 0, 0} : b, G(4), S(4), T(4), W(8);
            int dg, dsv, dtv;
            polgcdext64s(x.data(), y.data(), 3, 2, G.data(), s ? S.data() : nullptr, t ? T.data() : nullptr, &dg,
                         ds ? &dsv : nullptr, dt ? &dtv : nullptr, w ? W.data() : nullptr, static_cast<uint64_t>(p));
        };
    };
    rows.push_back({"polgcdext64s: S without workspace", gcdext(true, false, false, true, true, false), kNullW, 1});
    rows.push_back({"polgcdext64s: T without workspace", gcdext(false, true, false, true, true, false), kNullW, 1});
    rows.push_back({"polgcdext64s: S without dS", gcdext(true, true, true, false, true, false), "dS must be non-null\n", 1});
    rows.push_back({"polgcdext64s: T without dT", gcdext(true, true, true, true, false, false), "dT must be non-null\n", 1});
    // Two causes at once, which fixes the order of the stops: the zero operand is reported before
    // the null W.
    rows.push_back({"polgcdext64s: S without workspace and a zero operand", gcdext(true, false, false, true, true, true),
                    kInputsZero, 1});
    rows.push_back({"polgcdext64s: no cofactors, null W, dS and dT", [&] {
        Vec x = a, y = b, G(4);
        // -2 is not a degree the routine should give, so a dg that was not written fails the
        // check.
        int dg = -2;
        polgcdext64s(x.data(), y.data(), 3, 2, G.data(), nullptr, nullptr, &dg, nullptr, nullptr, nullptr, p);
        // b divides a and is already monic, so the gcd is b itself, word for word.
        expect(dg == 2 && Vec(G.begin(), G.begin() + 3) == b, "gcd");
    }, "", 0});
    rows.push_back({"polgcdext64s: S only, null T and dT", [&] {
        Vec x = a, y = b, G(4), S(4), W(4);
        int dg = -2, ds = -2;
        polgcdext64s(x.data(), y.data(), 3, 2, G.data(), S.data(), nullptr, &dg, &ds, nullptr, W.data(), p);
        expect(dg == 2 && ds == -1, "degrees");  // g = B itself: s = 0
    }, "", 0});
    // Points 0, 1, p - 1, 2, p - 2 for n = 4; 0, 1, 2, 3 for n = 3.
    const auto lag = [&](int n, bool t, bool counter) {
        return [=] {
            // For n = 4 the non-zero points come in pairs x, -x; for n = 3 they are plain
            // consecutive values.
            const Vec X = n == 4 ? Vec{0, 1, p - 1, 2, p - 2} : Vec{0, 1, 2, 3};
            Vec M(static_cast<std::size_t>((n + 1) * (n + 1))), W(64), Y = {5, 7, 1, 4, 9}, c(5), T(3);
            LagInterpSetup(M.data(), X.data(), n, W.data(), static_cast<uint64_t>(p));
            uint64_t count = 0;
            LagInterpEval(M.data(), Y.data(), c.data(), n, t ? T.data() : nullptr, static_cast<uint64_t>(p),
                          counter ? &count : nullptr);
            // Evaluates the interpolant at its own points, which must give back Y. The rows that
            // expect a stop end inside LagInterpEval and do not get here.
            for (int i = 0; i <= n; ++i)
                expect(static_cast<i64>(poleval64s(c.data(), n, static_cast<uint64_t>(X[static_cast<std::size_t>(i)]),
                                                   static_cast<uint64_t>(p))) == Y[static_cast<std::size_t>(i)],
                       "interpolant");
        };
    };
    rows.push_back({"LagInterpEval: even n without counter", lag(4, true, false), "counter must be non-null\n", 1});
    rows.push_back({"LagInterpEval: even n without T", lag(4, false, true), "T must be non-null\n", 1});
    rows.push_back({"LagInterpEval: odd n, null T and counter", lag(3, false, false), "", 0});
    rows.push_back({"altDiv2: W null", [] {
        Vec A = {1, 2, 3, 4};
        altDiv2(A.data(), 1, 1, 3, nullptr, 1000003);
    }, kNullW, 1});
    // With dy = -1 there is nothing to divide, so W is not needed and its null must not stop the
    // call.
    rows.push_back({"altDiv2: W null, dy = -1", [] {
        Vec A = {1, 2};
        altDiv2(A.data(), 1, -1, 3, nullptr, 1000003);
    }, "", 0});
    rows.push_back({"polsplit64s: degree 2 without W", [] {
        seed = 1;
        mult = 0x5851f42d4c957f2bull;
        // 1000000 is -3 modulo 1000003. The polynomial splits and the generator is seeded, so the
        // null W is the only cause left for a stop.
        Vec F = {2, 1000000, 1}, roots(2);  // (x - 1)(x - 2)
        polsplit64s(F.data(), 2, roots.data(), nullptr, 1000003);
    }, kNullW, 1});
    rows.push_back({"polsplit64s: degree 1 meant, without W", [] {
        // 7 is zero modulo 7, so the true degree is 1 and the root is -3 = 4. It is read off
        // without W, and without seeding the generator.
        Vec F = {3, 1, 7}, roots(2);  // x + 3 with a zero word on top, written as 7
        polsplit64s(F.data(), 2, roots.data(), nullptr, 7);
        expect(roots[0] == 4, "root");
    }, "", 0});
    rows.push_back({"polpowmod64s: a null M with n != 0", [] {
        Vec a = {1, 2}, c(3), w(3);
        // The exponent -1 is non-zero, so a modulus is required and its absence is named.
        polpowmod64s(a.data(), -1, nullptr, 1, 2, c.data(), w.data(), kP);
    }, "M must be non-null\n", 1});
    rows.push_back({"polpowmod64s: a null M, n = 0", [] {
        Vec a = {1, 2}, c(1);
        // The zeroth power is the constant 1, of degree 0, whatever the modulus, so neither M nor
        // the workspace is needed.
        expect(polpowmod64s(a.data(), 0, nullptr, 1, 2, c.data(), nullptr, kP) == 0 && c[0] == 1, "power");
    }, "", 0});
    run_rows(rows);
}

}  // namespace
