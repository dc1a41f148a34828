// The bivariate printer's exact text (in a child process).
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Prints bivariate polynomials with polprintbivar64s in a child process and compares the captured
// output with literal text. Coefficients run fastest in x, so entry i + j*(dx+1) belongs to
// x^i*y^j: with dx = 2, entry 5 is the coefficient of x^2*y^1.
struct PrintCase {
    std::vector<int64_t> a;
    int dx, dy;
    const char* text;
};

TEST(PolPrintBivar, ExactText) {
    // Terms with a zero coefficient are left out, but the constant is printed even when it is 0. A
    // negative degree gives a different text, with a semicolon and a newline.
    for (const PrintCase& c : std::vector<PrintCase>{
             {{3, 0, 5, 2}, 1, 1, "2*x^1*y^1+5*x^0*y^1+3"},
             {{}, -1, 4, "0;\n"},
             {{}, 3, -1, "0;\n"},
             {{7}, 0, 0, "7"},
             {{0, 0, 0, 0}, 1, 1, "0"},
             {{0, 1, 0, 0, 0, 0}, 2, 1, "1*x^1*y^0+0"},
             {{-4, 0, 0, 0, 0, 0}, 1, 2, "-4"},
             {{1, 2, 3, 4, 5, 6}, 2, 1, "6*x^2*y^1+5*x^1*y^1+4*x^0*y^1+3*x^2*y^0+2*x^1*y^0+1"},
             {{0, 0, 0, 0, 0, 9223372036854775782}, 0, 5, "9223372036854775782*x^0*y^5+0"},
             {{1, 0, 0, 2147483648}, 3, 0, "2147483648*x^3*y^0+1"},
         }) {
        const ChildResult r = run_in_child([&] { polprintbivar64s(c.a.data(), c.dx, c.dy, "x", "y"); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.text) << c.dx << " " << c.dy;
    }
}

TEST(PolPrintBivar, NamesAreTheCallers) {
    const int64_t a[4] = {1, 2, 0, 3};
    EXPECT_EQ(run_in_child([&] { polprintbivar64s(a, 1, 1, "u", "vw"); }).out, "3*u^1*vw^1+2*u^1*vw^0+1");
}

}  // namespace
