// Output arrays with guard values on both sides; a write past the stated room fails the test
// when the array goes out of scope (or at check()). Guarded holds words, GuardedInts the int
// arrays (degree arrays, counts).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zpt {

template <class T>
class GuardedArray {
public:
    static constexpr T kGuard = static_cast<T>(0x5A5A5A5A5A5A5A5Aull);
    static constexpr std::size_t kPad = 16;

    explicit GuardedArray(std::size_t n, T fill = kGuard) : n_(n), buf_(n + 2 * kPad, kGuard) {
        for (std::size_t i = 0; i < n; ++i) buf_[kPad + i] = fill;
    }
    explicit GuardedArray(const std::vector<T>& v) : GuardedArray(v.size()) {
        for (std::size_t i = 0; i < v.size(); ++i) buf_[kPad + i] = v[i];
    }
    GuardedArray(const GuardedArray&) = delete;
    GuardedArray& operator=(const GuardedArray&) = delete;
    ~GuardedArray() { EXPECT_TRUE(check()); }

    T* data() { return buf_.data() + kPad; }
    T& operator[](std::size_t i) { return buf_[kPad + i]; }
    std::size_t size() const { return n_; }
    std::vector<T> values() const {
        return {buf_.begin() + kPad, buf_.begin() + static_cast<std::ptrdiff_t>(kPad + n_)};
    }

    testing::AssertionResult check() const {
        for (std::size_t i = 0; i < kPad; ++i) {
            if (buf_[i] != kGuard) return testing::AssertionFailure() << "write " << (kPad - i) << " elements below the array";
            if (buf_[kPad + n_ + i] != kGuard) return testing::AssertionFailure() << "write at index " << (n_ + i) << " past the room of " << n_;
        }
        return testing::AssertionSuccess();
    }

private:
    std::size_t n_;
    std::vector<T> buf_;
};

using Guarded = GuardedArray<std::int64_t>;
using GuardedInts = GuardedArray<int>;

}  // namespace zpt
