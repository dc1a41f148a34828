// Bivariate products by evaluation and interpolation against the schoolbook double loop, and
// Taylor shifts: a(x + alpha) checked at a point, the three shift forms against each other.
#include "fuzz_support.hpp"

using namespace zfz;

namespace {

void products(Input& in, i64 p) {
    const int ax = static_cast<int>(in.below(12)), ay = static_cast<int>(in.below(12));
    const int bx = static_cast<int>(in.below(12)), by = static_cast<int>(in.below(12));
    // N is rx rounded up to even, as the routine rounds its own bound: rx = 5 gives N = 6, so
    // seven points and p = 7 still passes the test below.
    const int rx = ax + bx, ry = ay + by, N = rx + (rx % 2);
    if (p <= N) return;  // the point set needs p > N
    const Vec A = in.coefficients(static_cast<std::size_t>((ax + 1) * (ay + 1)), p, false);
    const Vec B = in.coefficients(static_cast<std::size_t>((bx + 1) * (by + 1)), p, false);
    Vec R(static_cast<std::size_t>((rx + 1) * (ry + 1)));
    // The second term takes over from N = 4 (16 against 14); at N = 2 the first wins, 10 against
    // 7.
    const int setup = std::max(2 * N + 6, (N + 1) * (N + 2) / 2 + 1);
    Vec W(static_cast<std::size_t>((ry + 1) * (N + 4) + (N + 1) * (N + 3) + setup));
    polmulbivar64s(A.data(), B.data(), R.data(), ax, ay, bx, by, rx, ry, static_cast<uint64_t>(p), W.data());
    Vec want(R.size(), 0);
    for (int j = 0; j <= ay; ++j)
        for (int i = 0; i <= ax; ++i)
            for (int l = 0; l <= by; ++l)
                for (int k = 0; k <= bx; ++k) {
                    // Rows are powers of y at stride rx + 1, so x^i*y^j times x^k*y^l lands in row
                    // j + l, column i + k.
                    i64& w = want[static_cast<std::size_t>((j + l) * (rx + 1) + i + k)];
                    w = addmod(w, mulmod(A[static_cast<std::size_t>(j * (ax + 1) + i)], B[static_cast<std::size_t>(l * (bx + 1) + k)], p), p);
                }
    ZFZ_CHECK(R == want);
}

void shifts(Input& in, i64 p) {
    const int d = static_cast<int>(in.below(600));
    const i64 alpha = static_cast<i64>(in.below(static_cast<u64>(p))), x = static_cast<i64>(in.below(static_cast<u64>(p)));
    const Vec a = in.coefficients(static_cast<std::size_t>(d) + 1, p, false);
    Vec s = a;
    TaylorShift2(s.data(), d, static_cast<uint64_t>(alpha), static_cast<uint64_t>(p));
    // One random point tests the whole shift: modulo 7, a = 1 + 2x with alpha = 3 becomes 2x, and
    // at x = 1 both sides give 2.
    ZFZ_CHECK(ref_eval(s, d, x, p) == ref_eval(a, d, addmod(x, alpha, p), p));
    Vec one = a, one2 = a;
    addPol(one.data(), d, static_cast<uint64_t>(p));
    TaylorShift2(one2.data(), d, 1 % static_cast<uint64_t>(p), static_cast<uint64_t>(p));
    ZFZ_CHECK(one == one2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.byte();
    // Without the bad flag only table primes come back, so no stop is expected and none is caught:
    // a Stop thrown here ends the run as a failure.
    const i64 p = in.prime();
    if (mode & 1)
        shifts(in, p);
    else
        products(in, p);
    return 0;
}
