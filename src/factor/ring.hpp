// Arithmetic modulo one fixed monic polynomial, the working ring of the factoring routines:
// products and squares reduced at once, long moduli through the inverse of their reversal made
// once (poly/newton_divide.hpp: each reduction two products on kept transforms), short ones by
// the division. Scratch from the library's allocator (its out-of-memory stop).
#pragma once

#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_divide.hpp"
#include "poly/square.hpp"

namespace zp {

class Ring {
public:
    // Mp monic of residues, degree dM >= 1; it must outlive the ring.
    Ring(const i64* Mp, i64 dM, const Modulus& M)
        : Mp_(Mp), dM_(dM), M_(M), T_(2 * dM + 1) {
        by_inverse_ = NewtonReducer::fits(Mp, dM, M) && newton_.init(Mp, dM, M);
    }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    i64 degree() const { return dM_; }
    const i64* modulus() const { return Mp_; }
    const Modulus& field() const { return M_; }

    // W (degree dW, residues) reduced in place, remainder in W[0..result]; W has room dW + 1.
    i64 reduce(i64* W, i64 dW) {
        if (dW < dM_) return dW;
        if (by_inverse_ && dW <= 2 * dM_ - 2) return newton_.reduce(W, dW, M_);
        return poly_divrem(W, Mp_, dW, dM_, M_);
    }

    // C = A*B mod M for reduced A, B (degrees below dM); C (dM words) may be A or B.
    i64 mul(const i64* A, i64 dA, const i64* B, i64 dB, i64* C) {
        i64* T = T_.get();
        const i64 d = reduce(T, poly_mul(A, B, T, dA, dB, M_));
        poly_copy(T, d, C);
        return d;
    }
    i64 sqr(const i64* A, i64 dA, i64* C) {
        i64* T = T_.get();
        const i64 d = reduce(T, poly_sqr(A, T, dA, M_));
        poly_copy(T, d, C);
        return d;
    }

private:
    const i64* Mp_;
    i64 dM_;
    const Modulus& M_;
    ScratchWords T_;
    NewtonReducer newton_;
    bool by_inverse_ = false;
};

}  // namespace zp
