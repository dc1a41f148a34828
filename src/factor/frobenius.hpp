// The Frobenius map t -> t^p modulo a monic f: x^p mod f by the library's powering (the
// inverse of f's reversal made once for the whole power), then t^p = t(x^p) mod f by modular
// composition with the powers of x^p kept, or for a small p by powering t itself (a few
// squares cost less than a composition's matrix product).
#pragma once

#include <optional>

#include "factor/compose.hpp"
#include "factor/ring.hpp"
#include "field/modulus.hpp"
#include "gcd/powmod.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"

namespace zp {

// x^p mod f into X (dM words) for Mp monic of degree dM >= 1; returns its degree.
inline i64 x_to_the_p(const i64* Mp, i64 dM, i64* X, const Modulus& M) {
    ScratchWords W(2 * dM + 2);
    i64 base[2] = {0, 1};
    return poly_powmod(base, static_cast<i64>(M.p), Mp, 1, dM, X, W.get(), M);
}

// Powering beats composition for primes below this (log2 p squares against a composition).
inline constexpr u64 kFrobeniusPowerBelow = 64;

class Frobenius {
public:
    // xp: x^p mod the ring's modulus (degree dxp); c: compositions expected.
    Frobenius(const i64* xp, i64 dxp, i64 c, Ring& R)
        : R_(R), power_(R.field().p < kFrobeniusPowerBelow),
          W_(2 * R.degree() + 2), A_(R.degree() + 1) {
        if (!power_) table_.emplace(xp, dxp, c, R);
    }
    Frobenius(const Frobenius&) = delete;
    Frobenius& operator=(const Frobenius&) = delete;

    // C = T^p mod f for reduced T; C (dM words) may be T.
    i64 apply(const i64* T, i64 dT, i64* C) {
        const i64 dM = R_.degree();
        poly_copy(T, dT, A_.get());
        if (power_) {
            if (dT < 0) return -1;
            return poly_powmod(A_.get(), static_cast<i64>(R_.field().p), R_.modulus(), dT, dM, C, W_.get(), R_.field());
        }
        return table_->apply(A_.get(), dT, C);
    }

private:
    Ring& R_;
    bool power_;
    ScratchWords W_, A_;
    std::optional<ComposeTable> table_;
};

}  // namespace zp
