// Built into a test program together with the library's sources: switches the vector kernels
// off before the first test, so the program checks the scalar path of every routine.
#include <gtest/gtest.h>

#include "simd/cpu.hpp"

namespace {

class ScalarOnly : public testing::Environment {
    void SetUp() override { zp::cpu::set_vector_level(zp::cpu::kScalar); }
};

[[maybe_unused]] testing::Environment* const kScalarOnly = testing::AddGlobalTestEnvironment(new ScalarOnly);

TEST(ScalarOnly, VectorKernelsAreOff) { EXPECT_FALSE(zp::cpu::avx2()); }

}  // namespace
