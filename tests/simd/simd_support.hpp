// Support for the vector kernel tests: the kernel level in force for a scope, and the skip when
// the processor has no AVX2.
#pragma once

#include <gtest/gtest.h>

#include "field/cpu.hpp"

namespace zpt {

// Sets the kernel level for the scope and restores the previous one.
class ScopedLevel {
public:
    explicit ScopedLevel(zp::cpu::Level l) : before_(zp::cpu::set_vector_level(l)) {}
    ScopedLevel(const ScopedLevel&) = delete;
    ScopedLevel& operator=(const ScopedLevel&) = delete;
    ~ScopedLevel() { zp::cpu::set_vector_level(before_); }

private:
    zp::cpu::Level before_;
};

}  // namespace zpt

#define ZPT_REQUIRE_AVX2() \
    if (zp::cpu::detect_level() < zp::cpu::kAvx2) GTEST_SKIP() << "the processor or the OS lacks AVX2/FMA"
