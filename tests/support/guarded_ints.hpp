// An int array with guard words on both sides, the companion of Guarded for degree arrays.
#pragma once

#include <gtest/gtest.h>

#include <vector>

namespace zpt {

class GuardedInts {
public:
    // Both pads are filled with this value, and check() compares every pad word with it.
    static constexpr int kGuard = 0x5A5A5A5A;
    static constexpr std::size_t kPad = 16;

    // The whole buffer starts as guard words and the n entries are then set to fill. With the
    // default fill, an entry that was never written still reads kGuard.
    explicit GuardedInts(std::size_t n, int fill = kGuard) : n_(n), buf_(n + 2 * kPad, kGuard) {
        for (std::size_t i = 0; i < n; ++i) buf_[kPad + i] = fill;
    }
    explicit GuardedInts(const std::vector<int>& v) : GuardedInts(v.size()) {
        for (std::size_t i = 0; i < v.size(); ++i) buf_[kPad + i] = v[i];
    }
    GuardedInts(const GuardedInts&) = delete;
    GuardedInts& operator=(const GuardedInts&) = delete;
    // Leaving scope checks the guard words, so a test need not call check() itself.
    ~GuardedInts() { EXPECT_TRUE(check()); }

    int* data() { return buf_.data() + kPad; }
    int& operator[](std::size_t i) { return buf_[kPad + i]; }
    std::vector<int> values() const {
        return {buf_.begin() + kPad, buf_.begin() + static_cast<std::ptrdiff_t>(kPad + n_)};
    }

    testing::AssertionResult check() const {
        // One pass covers both pads. Pad word i lies kPad - i below entry 0, so i = 15 reports 1;
        // with n_ = 4 the first word past the end is buf_[20], reported as index 4.
        for (std::size_t i = 0; i < kPad; ++i) {
            if (buf_[i] != kGuard) return testing::AssertionFailure() << "int write " << (kPad - i) << " below the array";
            if (buf_[kPad + n_ + i] != kGuard) return testing::AssertionFailure() << "int write at index " << (n_ + i) << " past the room of " << n_;
        }
        return testing::AssertionSuccess();
    }

private:
    std::size_t n_;
    std::vector<int> buf_;
};

}  // namespace zpt
