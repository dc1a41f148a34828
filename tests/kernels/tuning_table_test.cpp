// The tuning table's row for a processor (its own, else the nearest) and the accessors' entry for
// the CPU level in use, AVX-512 split by IFMA.
#include <gtest/gtest.h>

#include <cstring>

#include "field/modulus.hpp"
#include "kernels/tuning.hpp"
#include "simd/cpu.hpp"

namespace {

using zp::tuning::choose_row;
using zp::tuning::Identity;
using zp::tuning::kTable;

Identity processor(const char* vendor, int family) {
    Identity id{{}, family};
    std::strncpy(id.vendor, vendor, 12);
    return id;
}

// The row of a vendor and family the table has, -1 without one.
int row_of(const char* vendor, int family) {
    for (int r = 0; r < zp::tuning::kProcessors; ++r)
        if (kTable[r].top >= 0 && kTable[r].family == family && std::strcmp(kTable[r].vendor, vendor) == 0) return r;
    return -1;
}

TEST(TuningTable, EveryProcessorGetsItsOwnRow) {
    for (int r = 0; r < zp::tuning::kProcessors; ++r) {
        const zp::tuning::Processor& P = kTable[r];
        SCOPED_TRACE(P.measured);
        for (int level = 0; level < zp::tuning::kLevels; ++level)
            EXPECT_EQ(choose_row(processor(P.vendor, P.family), level), r);
    }
}

TEST(TuningTable, UnknownProcessorsTakeTheNearestRow) {
    const int zen4 = row_of("AuthenticAMD", 25), zen5 = row_of("AuthenticAMD", 26);
    ASSERT_GE(zen4, 0);
    ASSERT_GE(zen5, 0);
    const struct {
        const char* vendor;
        int family;
        int want;
    } cases[] = {
        {"AuthenticAMD", 23, zen4},  // older: the closest family
        {"AuthenticAMD", 24, zen4},
        {"AuthenticAMD", 27, zen5},  // newer: the closest family
        {"AuthenticAMD", 40, zen5},
        {"GenuineIntel", 6, zen4},   // another vendor: the closest family number
        {"", 0, zen4},               // no CPUID at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vendor << " family " << c.family);
        EXPECT_EQ(choose_row(processor(c.vendor, c.family), zp::tuning::kLevels - 1), c.want);
    }
}

// The accessors read the loaded row at the level in use: AVX-512 without IFMA is its own level.
TEST(TuningTable, AccessorsFollowTheLevelAndIfma) {
    const zp::cpu::Level before = zp::cpu::vector_level;
    const bool ifma = zp::cpu::ifma_enabled;
    const zp::Modulus M = zp::make_modulus(1125899906842597);
    for (int level = 0; level <= zp::cpu::detect_level(); ++level)
        for (bool on : {false, true}) {
            zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
            zp::cpu::set_ifma(on);
            const int want = level == zp::cpu::kAvx512 && on && zp::cpu::detect_ifma() ? 3 : level;
            const zp::tuning::Tuning& t = kTable[zp::tuning::row].at[want][static_cast<int>(M.cls)];
            EXPECT_EQ(&zp::tuning::product(M), &t.product) << level << " " << on;
            EXPECT_EQ(&zp::tuning::divide(M.cls), &t.divide) << level << " " << on;
            EXPECT_EQ(&zp::tuning::kernels(M.p), &t.kernels) << level << " " << on;
        }
    zp::cpu::set_vector_level(before);
    zp::cpu::set_ifma(ifma);
}

}  // namespace
