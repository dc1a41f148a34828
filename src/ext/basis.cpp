// Exported change of basis: the tower-to-power matrix with its timing line, matrix-vector
// products, transposition and the matrix printer.
#include "ext/basis.hpp"

#include <cstdio>
#include <ctime>

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

// tower_rows writes the image of monomial m as row m, so the final transpose is what puts it in
// column m, as matrixvecmul64s needs to turn tower coordinates into power ones. The return value
// is printf's character count, not a status.
ZPOLY_API int phimapping(const int64_t* Mp, int n, const int64_t* Alpha, int r, const int* E, int64_t* Phi, int64_t* W,
                         uint64_t p) {
    zp::require_modulus(p);
    const zp::i64 nn = n;
    // Each later row is a product of an earlier one, starting from the element 1 in row 0. The
    // 64-bit nn keeps nn * nn from overflowing int, as n = 50000 would.
    std::fill(Phi, Phi + nn * nn, zp::i64{0});
    Phi[0] = 1;
    const zp::Modulus M = zp::make_modulus(p);
    const std::clock_t build0 = std::clock();
    zp::tower_rows(Mp, nn, Alpha, r, E, Phi, W, M);
    const std::clock_t build1 = std::clock();
    const std::clock_t trans0 = std::clock();
    zp::transpose_square(Phi, nn);
    const std::clock_t trans1 = std::clock();
    constexpr double kTicksPerSecond = 1e6;
    return std::printf("phi time=%.3fs  trans=%.3fs\n", static_cast<double>(build1 - build0) / kTicksPerSecond,
                       static_cast<double>(trans1 - trans0) / kTicksPerSecond);
}

// out must not overlap v, since every row reads all of v again.
ZPOLY_API void matrixvecmul64s(const int64_t* Mat, const int64_t* v, int n, int64_t* out, uint64_t p) {
    zp::require_modulus(p);
    zp::mat_vec_mul(Mat, v, n, out, p);
}

ZPOLY_API void transpose(int64_t* Mat, int n) { zp::transpose_square(Mat, n); }

// One line per row: [a,b,c]
ZPOLY_API void printmatrix(const int64_t* Mat, int rows, int cols) {
    for (zp::i64 i = 0; i < rows; ++i) {
        // row[0] is printed unconditionally, so cols must be at least 1.
        const int64_t* row = Mat + i * cols;
        std::printf("[%lld", static_cast<long long>(row[0]));
        for (int j = 1; j < cols; ++j) std::printf(",%lld", static_cast<long long>(row[j]));
        std::puts("]");
    }
}

}  // extern "C"
