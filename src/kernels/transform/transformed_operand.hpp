// A fixed factor's transforms, made once and used for many cyclic products: the face of
// kernels/transform/ntt_cyclic.hpp at this CPU level (compiled once, in
// kernels/transform/transformed_operand.cpp).
// Newton division and the powering loop multiply by the same divisor and inverse again and
// again; with their transforms kept, each product costs the varying factor's forward transform
// and one inverse per prime.
#pragma once

#include "field/modulus.hpp"
#include "field/temp.hpp"

namespace zp::detail {

class TransformedOperand {
public:
    // The transforms of B[0..nb-1] (canonical, nb >= 1) for cyclic products modulo x^L - 1,
    // L >= min_length the cheapest transform length; `terms` bounds min(na, nb) of the products
    // to come (it sets the number of transform primes). B longer than L is folded (B mod
    // x^L - 1). false where no transform runs at this level, min_length is beyond the longest
    // transform, or the memory cannot be had.
    // With `share` (made, and outliving this one): its tables and product room serve this
    // operand too where the length comes out the same and its primes suffice (no concurrent
    // products then either); only the transform is new.
    bool init(const i64* B, i64 nb, i64 min_length, i64 terms, const Modulus& M, TransformedOperand* share = nullptr);

    i64 length() const { return L_; }

    // C[0..n-1] = (add: C[i] + ) the coefficients lo..lo+n-1 of A*B mod (x^L - 1), for
    // 1 <= na <= L canonical coefficients of A (min(na, nb) <= terms) and lo + n <= L. A is read before C
    // is written, so C may be A. Not for concurrent calls on one operand (it has one room).
    void multiply(const i64* A, i64 na, i64 lo, i64 n, i64* C, bool add, const Modulus& M);

private:
    Temp<> room_;
    double* tables_ = nullptr;
    double* transform_ = nullptr;
    double* work_ = nullptr;
    i64 L_ = 0, M_ = 0;
    bool three_ = false;
    int primes_ = 0;
    int kernel_ = 0;  // 1: the AVX2 kernels, 2: AVX-512
};

}  // namespace zp::detail
