// An output array with guard words on both sides; a write past the stated room fails the test
// when the array goes out of scope (or at check()).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zpt {

class Guarded {
public:
    static constexpr std::int64_t kGuard = 0x5A5A5A5A5A5A5A5All;
    static constexpr std::size_t kPad = 16;

    explicit Guarded(std::size_t n, std::int64_t fill = kGuard) : n_(n), buf_(n + 2 * kPad, kGuard) {
        for (std::size_t i = 0; i < n; ++i) buf_[kPad + i] = fill;
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    ~Guarded() { EXPECT_TRUE(check()); }

    std::int64_t* data() { return buf_.data() + kPad; }
    std::int64_t& operator[](std::size_t i) { return buf_[kPad + i]; }
    std::size_t size() const { return n_; }
    std::vector<std::int64_t> values() const {
        return {buf_.begin() + kPad, buf_.begin() + static_cast<std::ptrdiff_t>(kPad + n_)};
    }

    testing::AssertionResult check() const {
        for (std::size_t i = 0; i < kPad; ++i) {
            if (buf_[i] != kGuard) return testing::AssertionFailure() << "write " << (kPad - i) << " words below the array";
            if (buf_[kPad + n_ + i] != kGuard) return testing::AssertionFailure() << "write at index " << (n_ + i) << " past the room of " << n_;
        }
        return testing::AssertionSuccess();
    }

private:
    std::size_t n_;
    std::vector<std::int64_t> buf_;
};

}  // namespace zpt
