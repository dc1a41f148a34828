// The four word sums against one y (the rows of a matrix times a vector, p <= 2^31 - 1) at four
// lanes and at eight (native and emulated) against the scalar word sum of each row: every length
// up to 70 and some longer ones, rows at every alignment, random residues and all p - 1.
#include <gtest/gtest.h>

#include <vector>

#include "field/modulus.hpp"
#include "kernels/sums.hpp"
#include "simd/avx512_set.hpp"
#include "simd/simd_support.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

#if ZP_X86_VECTOR

using Sums4 = void (*)(const i64* const*, const i64*, i64, i64, zp::WordAcc*);

ZP_AVX2 void avx2_sums4(const i64* const* x, const i64* y, i64 n, i64 P, zp::WordAcc* out) {
    zp::avx2::word_sums4(x, y, n, P, out);
}

TEST(WordSums4, MatchTheRowSums) {
    std::vector<std::pair<const char*, Sums4>> ways;
    if (zp::cpu::detect_level() >= zp::cpu::kAvx2) ways.emplace_back("avx2", &avx2_sums4);
    ways.emplace_back("emulated", avx512_emulated().word_sums4);
    if (avx512_native().runs) ways.emplace_back("native", avx512_native().word_sums4);
    Rng rng;
    std::vector<i64> lengths;
    for (i64 n = 0; n <= 70; ++n) lengths.push_back(n);
    for (i64 n : {127, 129, 130, 255, 256, 513}) lengths.push_back(n);
    for (i64 p : {i64{2}, i64{3}, kP31}) {
        const u64 P64 = static_cast<u64>(p);
        const i64 P = zp::WordAcc::scale(P64);
        const zp::Modulus M = zp::make_modulus(P64);
        for (i64 n : lengths)
            for (int fill = 0; fill < 2; ++fill) {
                // Four rows of stride n + 3 (every alignment across them) and y.
                const i64 stride = n + 3;
                std::vector<i64> rows(static_cast<std::size_t>(4 * stride + 8)), y(static_cast<std::size_t>(n + 1));
                for (auto& v : rows) v = fill ? p - 1 : rng.residue(p);
                for (auto& v : y) v = fill ? p - 1 : rng.residue(p);
                const i64* x[4] = {rows.data() + 1, rows.data() + 1 + stride, rows.data() + 1 + 2 * stride, rows.data() + 1 + 3 * stride};
                for (const auto& [name, sums] : ways) {
                    SCOPED_TRACE(testing::Message() << name << " p=" << p << " n=" << n << " fill=" << fill);
                    zp::WordAcc w[4];
                    sums(x, y.data(), n, P, w);
                    for (int r = 0; r < 4; ++r) {
                        EXPECT_GE(w[r].t, 0);
                        EXPECT_LT(w[r].t, P);
                        EXPECT_EQ(w[r].reduce_negated(P, M.R), zp::scalar_word_sum<1>(0, x[r], y.data(), n, P).reduce_negated(P, M.R)) << "row " << r;
                    }
                }
            }
    }
}

#endif  // ZP_X86_VECTOR

}  // namespace
