// The host's error handler: it receives every stop's line, a C++ host may throw from it and
// catch the exception at its call (the scratch the library held is released on the way, which
// the LeakSanitizer of the asan build checks at exit), and the library goes on working. A
// handler that returns still ends the process; null restores the default.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/child.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_stop(const char* line) { throw Stop(line); }
void do_nothing(const char*) {}

// The line of the stop fn() ends in, or "" if it returns.
template <class Fn>
std::string stop_line(Fn fn) {
    try {
        fn();
    } catch (const Stop& e) {
        return e.what();
    }
    return "";
}

class ErrorHandler : public testing::Test {
protected:
    void SetUp() override { previous_ = zpoly_set_error_handler(throw_stop); }
    void TearDown() override { EXPECT_EQ(zpoly_set_error_handler(previous_), &throw_stop); }
    zpoly_error_handler previous_ = nullptr;
};

TEST_F(ErrorHandler, ThrowsThroughTheLibraryAndItWorksOn) {
    const int64_t M[4] = {1, 0, 5, 1};  // z^3 + 5z^2 + 1 over Z_7
    for (int round = 0; round < 3; ++round) {
        // Stops at different depths: at entry, inside the division, inside the extension gcd with
        // its three scratch arrays held, inside the basis change with three more.
        std::vector<int64_t> a = {1, 2, 1}, b = {1, 1}, z = {0, 0}, c(4);
        EXPECT_EQ(stop_line([&] { polmul64s(a.data(), b.data(), c.data(), 2, 1, 0); }), "p must satisfy 2 <= p < 2^63");
        EXPECT_EQ(stop_line([&] { poldiv64s(a.data(), z.data(), 2, -1, 7); }), "division by zero");
        std::vector<int64_t> A = {1, 2, 3, 0, 0, 0}, B = {1, 0, 0}, G(4);
        std::vector<int> DA = {2, -1}, DB = {0};
        EXPECT_EQ(stop_line([&] { alggcd64s(A.data(), 1, DA.data(), B.data(), 0, DB.data(), M, 3, G.data(), 7); }),
                  "inputs must be non-zero");
        const int64_t id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        EXPECT_EQ(stop_line([&] { alggcdphi64s(A.data(), 1, B.data(), 0, M, 3, id, id, G.data(), 7); }),
                  "inputs must be non-zero");
        EXPECT_EQ(stop_line([] { array(-1); }), "out of memory");
        // And the library goes on: gcd((x + 1)^2, x^2 - 1) = x + 1 modulo 7.
        std::vector<int64_t> f = {1, 2, 1}, g = {6, 0, 1};
        EXPECT_EQ(polgcd64s(f.data(), g.data(), 2, 2, 7), 1);
        EXPECT_EQ(f[0], 1);
        EXPECT_EQ(f[1], 1);
    }
}

TEST(ErrorHandlerDefault, AReturningHandlerStillEndsTheProcessAndNullRestoresTheDefault) {
    const ChildResult ret = run_in_child([] {
        zpoly_set_error_handler(do_nothing);
        rand64s(0);
    });
    EXPECT_TRUE(ret.exited);
    EXPECT_EQ(ret.status, 1);
    EXPECT_EQ(ret.out, "division by zero\n");
    const ChildResult def = run_in_child([] {
        zpoly_set_error_handler(throw_stop);
        if (zpoly_set_error_handler(nullptr) != &throw_stop) std::puts("wrong previous handler");
        recip1(0);
    });
    EXPECT_TRUE(def.exited);
    EXPECT_EQ(def.status, 1);
    EXPECT_EQ(def.out, "division by zero\n");
}

}  // namespace
