// Exported vector copy, fill, clear and the two vector printers.
#include "field/vectors.hpp"

#include <cstdio>

#include "zpoly.h"

extern "C" {

ZPOLY_API void veccopy64s(const int64_t* src, int n, int64_t* dst) { zp::vec_copy(src, n, dst); }
ZPOLY_API void vecfill64s(int64_t x, int64_t* v, int n) { zp::vec_fill(x, v, n); }
ZPOLY_API void cleanArray64s(int64_t* v, int n) { zp::vec_zero(v, n); }

// [a, b, c] with no line end.
ZPOLY_API void vecprint64s(const int64_t* v, int n) {
    std::fputs("[", stdout);
    for (int i = 0; i + 1 < n; ++i) std::printf("%lld, ", static_cast<long long>(v[i]));
    if (n >= 1) std::printf("%lld", static_cast<long long>(v[n - 1]));
    std::fputs("]", stdout);
}

// The line [a, b, c];
ZPOLY_API void vecprint32s(const int* v, int n) {
    std::fputs("[", stdout);
    for (int i = 0; i + 1 < n; ++i) std::printf("%d, ", v[i]);
    if (n >= 1) std::printf("%d", v[n - 1]);
    std::puts("];");
}

}  // extern "C"
