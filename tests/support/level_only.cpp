// Built into a test program together with the library's sources: sets the vector kernel level
// before the first test, so the program checks every routine on the path of that level. The
// level comes from ZPOLY_TEST_LEVEL (set by the test registration): "scalar" (also when unset)
// or "avx2". The AVX2 run is for processors with more than AVX2, where the ordinary test programs
// take the wider kernels; elsewhere it would repeat them, and its tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "simd/cpu.hpp"

namespace {

zp::cpu::Level wanted_level() {
    const char* v = std::getenv("ZPOLY_TEST_LEVEL");
    return v != nullptr && std::strcmp(v, "avx2") == 0 ? zp::cpu::kAvx2 : zp::cpu::kScalar;
}

class LevelOnly : public testing::Environment {
    void SetUp() override {
        const zp::cpu::Level want = wanted_level();
        if (want != zp::cpu::kScalar && zp::cpu::detect_level() <= want) GTEST_SKIP() << "the ordinary run is at this level";
        zp::cpu::set_vector_level(want);
    }
};

[[maybe_unused]] testing::Environment* const kLevelOnly = testing::AddGlobalTestEnvironment(new LevelOnly);

TEST(LevelOnly, KernelsAtTheChosenLevel) {
    const zp::cpu::Level want = wanted_level();
    EXPECT_EQ(zp::cpu::vector_level, want);
    EXPECT_EQ(zp::cpu::avx2(), want >= zp::cpu::kAvx2);
    EXPECT_FALSE(zp::cpu::avx512());
}

}  // namespace
