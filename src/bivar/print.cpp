// Exported printer of a bivariate dense array.
#include <cstdio>

#include "zpoly.h"

extern "C" {

// Terms from the highest row and column down, zeros and the constant skipped, every exponent
// written out; then the constant with no ";" and no line end. The zero polynomial is the line 0;
ZPOLY_API void polprintbivar64s(const int64_t* a, int dx, int dy, const char* xname, const char* yname) {
    if (dx == -1 || dy == -1) {
        std::puts("0;");
        return;
    }
    const long stride = static_cast<long>(dx) + 1;
    for (int j = dy; j >= 0; --j)
        for (int i = dx; i >= 0; --i) {
            const int64_t c = a[j * stride + i];
            if (c == 0 || (i == 0 && j == 0)) continue;
            std::printf("%lld*%s^%d*%s^%d+", static_cast<long long>(c), xname, i, yname, j);
        }
    std::printf("%lld", static_cast<long long>(a[0]));
}

}  // extern "C"
