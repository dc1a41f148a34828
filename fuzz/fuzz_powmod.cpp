// Powering modulo a polynomial: polpowmod64s (power tables, the linear-base road, products and
// divisions) against repeated schoolbook products reduced by the division.
#include "fuzz_support.hpp"

using namespace zfz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const i64 p = in.prime();
    const int dm = 1 + static_cast<int>(in.below(300)), da = static_cast<int>(in.below(3 * static_cast<u64>(dm)));
    const i64 n = static_cast<i64>(in.below(40));
    Vec m = in.coefficients(static_cast<std::size_t>(dm) + 1, p, false);
    if (m.back() == 0) m.back() = 1;
    if (in.byte() & 1) m.back() = 1;  // monic moduli take other roads
    Vec a = in.coefficients(static_cast<std::size_t>(da) + 1, p, false);
    if (a.back() == 0) a.back() = 1;  // the base's degree is exact
    const Vec a0 = a;
    Vec C(static_cast<std::size_t>(dm) + 1), W(static_cast<std::size_t>(2 * dm) + 1);
    const int dc = polpowmod64s(a.data(), n, m.data(), da, dm, C.data(), W.data(), static_cast<uint64_t>(p));
    // reference: r = 1, then n times r = r*a mod m
    auto reduce = [&](Vec f) {
        int d = static_cast<int>(f.size()) - 1;
        if (d >= dm) d = poldiv64s(f.data(), m.data(), d, dm, static_cast<uint64_t>(p));
        f.resize(static_cast<std::size_t>(degree(f, d) + 1));
        return f;
    };
    const Vec ar = reduce(a0);
    Vec r = reduce(Vec{1});
    for (i64 k = 0; k < n; ++k) r = reduce(ref_mul(r, static_cast<int>(r.size()) - 1, ar, static_cast<int>(ar.size()) - 1, p));
    if (n == 0) r = {1};
    ZFZ_CHECK(dc == static_cast<int>(r.size()) - 1 || (dc < 0 && r.empty()));
    for (int i = 0; i <= dc; ++i) ZFZ_CHECK(C[static_cast<std::size_t>(i)] == r[static_cast<std::size_t>(i)]);
    return 0;
}
