// The pieces every factoring step shares: a list of factors with exponents in the exported
// layout, exact quotients and gcds on copies, and the seeded generator of the random splits.
#pragma once

#include "field/modulus.hpp"
#include "gcd/gcd.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"

namespace zp {

// Factors one after another (factor k, monic, in dG[k] + 1 words from the sum of the earlier
// ones' dG + 1), with their degrees and exponents. The room is the caller's: factors of degree
// >= 1 whose degrees sum to at most n take at most 2n words and n entries.
struct FactorList {
    i64* G;
    int* dG;
    int* e;
    i64 count = 0;
    i64 used = 0;

    void push(const i64* g, i64 d, i64 exponent) {
        poly_copy(g, d, G + used);
        G[used + d] = 1;
        used += d + 1;
        dG[count] = static_cast<int>(d);
        e[count] = static_cast<int>(exponent);
        ++count;
    }
    const i64* at(i64 offset) const { return G + offset; }
};

// Q = A / B for monic B (degree dB >= 0, dA >= dB), the remainder dropped; T: dA + 1 words of
// scratch, Q: dA - dB + 1 words (may be A). Returns deg Q.
inline i64 quotient(const i64* A, i64 dA, const i64* B, i64 dB, i64* Q, i64* T, const Modulus& M) {
    poly_copy(A, dA, T);
    poly_divrem(T, B, dA, dB, M);
    poly_copy(T + dB, dA - dB, Q);
    return dA - dB;
}

// G = monic gcd(A, B) for A of degree dA >= 0 and B of degree dB (B = 0 gives A made monic);
// S, T: scratch of dA + 1 and dB + 1 words. G (room max(dA, dB) + 1) may be A or B.
inline i64 gcd_of(const i64* A, i64 dA, const i64* B, i64 dB, i64* G, i64* S, i64* T, const Modulus& M) {
    dB = degree_scan(B, dB);
    poly_copy(A, dA, S);
    if (dB < 0) {
        poly_make_monic(S, dA, M.p);
        poly_copy(S, dA, G);
        return dA;
    }
    poly_copy(B, dB, T);
    const i64 d = poly_gcd(S, T, dA, dB, M);
    poly_copy(S, d, G);
    return d;
}

// The generator of the random splits: a state of its own (SplitMix64), seeded by the caller, so
// that results replay and threads share nothing; the library's seed and mult are not touched.
class SplitRandom {
public:
    explicit SplitRandom(u64 seed) : s_(seed) {}
    u64 next() {
        u64 z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    i64 below(u64 p) { return static_cast<i64>(static_cast<u64>((static_cast<u128>(next()) * p) >> 64)); }

private:
    u64 s_;
};

}  // namespace zp
