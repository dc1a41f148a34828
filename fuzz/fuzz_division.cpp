// Division with remainder: the blocked and the each-reduced roads agree, and A = Q*B + R with
// deg R < deg B. Zero and out-of-range divisors end with a stop or a result, never a fault; a
// divisor that is zero modulo p (a negative degree, or every coefficient) stops.
#include "fuzz_support.hpp"

using namespace zfz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.byte();
    const i64 p = in.prime(mode & 1);
    const bool raw = (mode & 2) != 0;
    const int da = static_cast<int>(in.below(900)) - 1, db = static_cast<int>(in.below(600)) - 1;
    Vec a = in.coefficients(static_cast<std::size_t>(da + 1), p, raw);
    const Vec b = in.coefficients(static_cast<std::size_t>(db + 1), p, raw);
    Vec a2 = a;
    bool zero = true;  // b is zero modulo p (the prime of the contract)
    if (in_contract(p))
        for (const i64 c : b) zero = zero && c % p == 0;
    try {
        const int r = poldiv64s(a.data(), b.data(), da, db, static_cast<uint64_t>(p));
        const int r2 = poldivrec64s(a2.data(), b.data(), da, db, static_cast<uint64_t>(p));
        ZFZ_CHECK(!in_contract(p) || !zero);
        if (!in_contract(p) || raw || b[static_cast<std::size_t>(db)] == 0) return 0;
        ZFZ_CHECK(r == r2 && a == a2);
        if (da < db) return 0;
        ZFZ_CHECK(r < db);
        // A = Q*B + R, Q = a[db..da], R = a[0..db-1]
        const Vec q(a.begin() + db, a.end());
        Vec back = ref_mul(q, da - db, b, db, p);
        for (int i = 0; i < db; ++i) back[static_cast<std::size_t>(i)] = addmod(back[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)], p);
        Input again(data, size);
        again.byte();
        again.prime(mode & 1);
        again.below(900);
        again.below(600);
        ZFZ_CHECK(back == again.coefficients(static_cast<std::size_t>(da + 1), p, raw));
    } catch (const Stop&) {
        ZFZ_CHECK(!in_contract(p) || zero);
    }
    return 0;
}
