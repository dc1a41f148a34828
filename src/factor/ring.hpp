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
#include "poly/newton_transform_min.hpp"
#include "poly/square.hpp"
#include "kernels/transform/transformed_operand.hpp"

namespace zp {

class Ring;

// A factor multiplied again and again modulo M (a power's base, Horner's g^m) with its
// transforms kept, from the kept-transform crossover of the division on: each product then
// costs the other factor's forward transform and one inverse per prime. Below it, or where the
// transforms cannot be made, the plain product: the same residues either way.
class KeptFactor {
public:
    KeptFactor(const i64* B, i64 dB, i64 dM, const Modulus& M) : B_(B), dB_(dB) {
        kept_ = dB >= 0 && dM >= 2 && dM >= detail::newton_transform_min(M) && T_.init(B, dB + 1, 2 * dM - 1, dM, M);
    }
    KeptFactor(const KeptFactor&) = delete;
    KeptFactor& operator=(const KeptFactor&) = delete;

private:
    friend class Ring;
    const i64* B_;
    i64 dB_;
    bool kept_ = false;
    detail::TransformedOperand T_;
};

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
    // C = A*B mod M for B kept (reduced), A reduced; C may be A.
    i64 mul(const i64* A, i64 dA, KeptFactor& B, i64* C) {
        if (!B.kept_ || dA < 0 || B.dB_ < 0) return mul(A, dA, B.B_, B.dB_, C);
        i64* T = T_.get();
        const i64 n = dA + B.dB_ + 1;
        B.T_.multiply(A, dA + 1, 0, n, T, false, M_);
        const i64 d = reduce(T, degree_scan(T, n - 1));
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
