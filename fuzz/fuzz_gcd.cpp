// The gcd family on arbitrary operands, inside and outside the contract (raw words, zero words
// on top, composite and out-of-range p): every call ends (libFuzzer's -timeout), stops only with
// a line, and for a prime the gcd divides both operands, s*A + t*B = g, and polgcd64s,
// polgcdext64s and the inverse agree.
#include "fuzz_support.hpp"

using namespace zfz;

namespace {

Vec reduced(Vec f, i64 p) {
    for (auto& c : f) c = mod64s(c, p);
    return f;
}

// f mod g is zero (g monic of degree dg).
bool divides(const Vec& g, int dg, Vec f, int df, i64 p) {
    if (df < 0) return true;
    if (df >= dg) df = poldiv64s(f.data(), g.data(), df, dg, static_cast<uint64_t>(p));
    return degree(f, dg - 1 < df ? dg - 1 : df) < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.byte();
    const i64 p = in.prime(mode & 1);
    const bool raw = (mode & 2) != 0;
    const int da = static_cast<int>(in.below(300)) - 1, db = static_cast<int>(in.below(300)) - 1;
    const Vec a0 = in.coefficients(static_cast<std::size_t>(da + 1), p, raw);
    const Vec b0 = in.coefficients(static_cast<std::size_t>(db + 1), p, raw);
    const bool prime = in_contract(p);
    int g = -2;
    Vec gcd;
    try {
        Vec a = a0, b = b0;
        g = polgcd64s(a.data(), b.data(), da, db, static_cast<uint64_t>(p));
        gcd.assign(a.begin(), a.begin() + g + 1);
    } catch (const Stop&) {
    }
    try {
        const std::size_t n = static_cast<std::size_t>(da > db ? da : db) + 1;
        Vec a = a0, b = b0, G(n), S(n), T(n), W(2 * n);
        int dg = -2, ds = -2, dt = -2;
        polgcdext64s(a.data(), b.data(), da, db, G.data(), S.data(), T.data(), &dg, &ds, &dt, W.data(), static_cast<uint64_t>(p));
        if (prime) {
            ZFZ_CHECK(G[static_cast<std::size_t>(dg)] == 1);
            const Vec ar = reduced(a0, p), br = reduced(b0, p);
            const int ea = degree(ar, da), eb = degree(br, db);
            if (g >= 0 && eb >= 0 && ea >= 0) ZFZ_CHECK(dg == g && Vec(G.begin(), G.begin() + dg + 1) == gcd);
            const Vec Gv(G.begin(), G.begin() + dg + 1);
            ZFZ_CHECK(divides(Gv, dg, ar, ea, p) && divides(Gv, dg, br, eb, p));
            const Vec sa = ref_mul(S, ds, ar, ea, p), tb = ref_mul(T, dt, br, eb, p);
            Vec sum(std::max(sa.size(), tb.size()), 0);
            for (std::size_t i = 0; i < sa.size(); ++i) sum[i] = addmod(sum[i], sa[i], p);
            for (std::size_t i = 0; i < tb.size(); ++i) sum[i] = addmod(sum[i], tb[i], p);
            sum.resize(static_cast<std::size_t>(degree(sum, static_cast<int>(sum.size()) - 1) + 1));
            ZFZ_CHECK(sum == Gv);
        }
    } catch (const Stop&) {
    }
    try {
        const int dm = db;
        Vec G(static_cast<std::size_t>(dm + 2)), S(static_cast<std::size_t>(dm + 2)),
            W(static_cast<std::size_t>((da + 1) + 2 * (dm + 1) + 3));
        const int r = polmodinv64s(a0.data(), b0.data(), da, dm, G.data(), S.data(), W.data(), static_cast<uint64_t>(p));
        if (prime && r >= 0 && g >= 0) ZFZ_CHECK(g == 0);
    } catch (const Stop&) {
    }
    return 0;
}
