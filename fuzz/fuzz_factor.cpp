// Factoring and modular composition: polfactor64s against the product of its factors (with
// their exponents and the leading coefficient), every factor monic and irreducible by
// polisirreducible64s, and polcomposemod64s against Horner's rule reduced by the division; raw
// words, zero leading coefficients and moduli outside the contract must end too (a stop or a
// result; the fuzzer's time limit catches a loop that waits).
#include "fuzz_support.hpp"

using namespace zfz;

namespace {

Vec reduced(const Vec& f, i64 p) {
    Vec r(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) r[i] = f[i] % p < 0 ? f[i] % p + p : f[i] % p;
    r.resize(static_cast<std::size_t>(degree(r, static_cast<int>(r.size()) - 1) + 1));
    return r;
}

Vec reduce_mod(Vec a, const Vec& m, i64 p) {
    const int dm = static_cast<int>(m.size()) - 1;
    int d = degree(a, static_cast<int>(a.size()) - 1);
    if (d >= dm) d = poldiv64s(a.data(), m.data(), d, dm, static_cast<uint64_t>(p));
    a.resize(static_cast<std::size_t>(degree(a, d) + 1));
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const i64 p = in.prime(true);
    const bool raw = (in.byte() & 7) == 0;
    const bool ok = in_contract(p);
    const u64 P = static_cast<u64>(p);
    const int d = static_cast<int>(in.below(48)) - 1;  // -1: the zero polynomial
    Vec f = in.coefficients(static_cast<std::size_t>(d + 1), p, raw);
    if (in.byte() & 1) {  // repeated factors: f times the square of a part of it
        const int e = d / 3;
        if (e >= 1 && !raw && ok) {
            Vec g(f.begin(), f.begin() + e + 1);
            if (g.back() == 0) g.back() = 1;
            f = ref_mul(ref_mul(f, d, g, e, p), d + e, g, e, p);
        }
    }
    const int df = static_cast<int>(f.size()) - 1;
    const std::size_t room = static_cast<std::size_t>(df > 0 ? df : 0);
    Vec G(2 * room + 1);
    std::vector<int> dG(room + 1), e(room + 1);
    i64 lc = 0;
    try {
        const int k = polfactor64s(f.data(), G.data(), dG.data(), e.data(), &lc, df, P);
        if (ok) {
            const Vec meant = reduced(f, p);
            ZFZ_CHECK(!meant.empty());
            Vec prod{lc};
            std::size_t at = 0;
            for (int i = 0; i < k; ++i) {
                const int di = dG[static_cast<std::size_t>(i)];
                const Vec g(G.begin() + static_cast<std::ptrdiff_t>(at), G.begin() + static_cast<std::ptrdiff_t>(at) + di + 1);
                ZFZ_CHECK(di >= 1 && g.back() == 1 && e[static_cast<std::size_t>(i)] >= 1);
                ZFZ_CHECK(polisirreducible64s(g.data(), di, P) == 1);
                for (int j = 0; j < e[static_cast<std::size_t>(i)]; ++j) prod = ref_mul(prod, static_cast<int>(prod.size()) - 1, g, di, p);
                at += static_cast<std::size_t>(di) + 1;
            }
            ZFZ_CHECK(prod == meant);
        }
    } catch (const Stop&) {
        ZFZ_CHECK(!ok || reduced(f, p).empty());
    }
    // composition
    const int da = static_cast<int>(in.below(40)) - 1, dg = static_cast<int>(in.below(40)) - 1,
              dm = static_cast<int>(in.below(41)) - 1;
    const Vec A = in.coefficients(static_cast<std::size_t>(da + 1), p, raw), Gc = in.coefficients(static_cast<std::size_t>(dg + 1), p, raw),
              Mm = in.coefficients(static_cast<std::size_t>(dm + 1), p, raw);
    Vec C(static_cast<std::size_t>(dm > 1 ? dm : 1));
    try {
        const int dc = polcomposemod64s(A.data(), Gc.data(), Mm.data(), C.data(), da, dg, dm, P);
        if (ok) {
            const Vec a = reduced(A, p), g = reduced(Gc, p), m = reduced(Mm, p);
            ZFZ_CHECK(!m.empty());
            Vec r;
            for (std::size_t i = a.size(); i-- > 0;) {
                r = ref_mul(r, static_cast<int>(r.size()) - 1, g, static_cast<int>(g.size()) - 1, p);
                if (r.empty()) r = {0};
                r[0] = addmod(r[0], a[i], p);
                r = reduce_mod(r, m, p);
            }
            if (m.size() == 1) r.clear();
            ZFZ_CHECK(dc == static_cast<int>(r.size()) - 1);
            for (int i = 0; i <= dc; ++i) ZFZ_CHECK(C[static_cast<std::size_t>(i)] == r[static_cast<std::size_t>(i)]);
        }
    } catch (const Stop&) {
        ZFZ_CHECK(!ok || reduced(Mm, p).empty());
    }
    return 0;
}
