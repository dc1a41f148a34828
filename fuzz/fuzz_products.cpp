// Products and squares: every road the choosers take (classical blocks, Karatsuba, transforms,
// fused products) against the schoolbook loop, in place and apart.
#include "fuzz_support.hpp"

using namespace zfz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const i64 p = in.prime();
    const int da = static_cast<int>(in.below(700)), db = static_cast<int>(in.below(700));
    const Vec a = in.coefficients(static_cast<std::size_t>(da) + 1, p, false);
    const Vec b = in.coefficients(static_cast<std::size_t>(db) + 1, p, false);
    const Vec want = ref_mul(a, da, b, db, p);
    Vec c(want.size());
    polmul64s(a.data(), b.data(), c.data(), da, db, static_cast<uint64_t>(p));
    ZFZ_CHECK(c == want);
    Vec r(want.size());
    polmulrec64s(a.data(), b.data(), r.data(), da, db, static_cast<uint64_t>(p));
    ZFZ_CHECK(r == want);
    Vec inplace(want.size());  // C = A, the product written over its first operand
    std::copy(a.begin(), a.end(), inplace.begin());
    polmul64s(inplace.data(), b.data(), inplace.data(), da, db, static_cast<uint64_t>(p));
    ZFZ_CHECK(inplace == want);
    Vec sq(2 * a.size() - 1);
    polsqr64s(a.data(), sq.data(), da, static_cast<uint64_t>(p));
    ZFZ_CHECK(sq == ref_mul(a, da, a, da, p));
    Vec f = in.coefficients(want.size(), p, false), g = f;  // C + A*B
    polfma64s(a.data(), b.data(), f.data(), da, db, static_cast<int>(f.size()) - 1, static_cast<uint64_t>(p));
    for (std::size_t i = 0; i < g.size(); ++i) ZFZ_CHECK(f[i] == addmod(g[i], want[i], p));
    return 0;
}
