// Delayed-reduction accumulators for sums of products of residues (x, y in [0, p)).
//
// A coefficient of a product or a quotient is a long sum of products; instead of reducing each
// product, the exact products are added into a wide accumulator that is kept bounded by a cheap
// correction, and the sum is divided by p once. Three schemes, chosen by the size of p:
//
//   WordAcc      p <= 2^31 - 1   one signed word holding t0 - sum; a sign test per pair
//   FoldedAcc    any p < 2^63    128 bits; high word brought below p after at most two products
//   UnfoldedAcc  p <= 2^50 - 1   128 bits, no correction; exact for up to 2^28 products
//
// Each type is a plain value: kernels keep several in registers (independent dependency chains)
// and merge them at the end. The bound that keeps each one exact is written beside it; callers
// must respect it (the kernels in kernels/sums.hpp do).
#pragma once

#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "zpoly.h"

namespace zp {

// Word accumulation: holds t0 - sum(x*y) congruent modulo p, in one signed 64-bit word.
// Bound (p <= 2^31 - 1, P = p*2^32 < 2^63): every product is below 2^62 and two below
// 2(p-1)^2 < P. After fold() the state lies in [0, P). Subtracting at most two products leaves
// it in [-P, P), never below -2^63, and one fold (adding P when negative) restores [0, P).
// All arithmetic is on unsigned words, so no signed overflow can occur whatever the inputs.
struct WordAcc {
    i64 t;

    static i64 scale(u64 p) { return static_cast<i64>(p << 32); }  // P, the fold constant

    void sub(u64 x, u64 y) { t = static_cast<i64>(static_cast<u64>(t) - x * y); }
    // The pair is summed off the dependency chain: x0*y0 + x1*y1 < 2P fits a word.
    void sub2(u64 x0, u64 y0, u64 x1, u64 y1) { t = static_cast<i64>(static_cast<u64>(t) - (x0 * y0 + x1 * y1)); }
    // From [-P, P) back to [0, P). The sign mask keeps it branch-free (the sign is unpredictable).
    void fold(i64 P) { t = static_cast<i64>(static_cast<u64>(t) + (static_cast<u64>(t >> 63) & static_cast<u64>(P))); }
    // sub2 then fold, in the inner loops: on x86-64 the subtraction's own sign flag selects t + P
    // (sub, lea, cmovs: three instructions, no branch, which the compiler does not guarantee).
    void sub2_fold(u64 x0, u64 y0, u64 x1, u64 y1, i64 P) {
        const u64 s = x0 * y0 + x1 * y1;
#if defined(__x86_64__)
        i64 u;
        __asm__("sub %[s], %[t]\n\tlea (%[t],%[P]), %[u]\n\tcmovs %[u], %[t]"
                : [t] "+r"(t), [u] "=&r"(u)
                : [s] "r"(s), [P] "r"(P)
                : "cc");
#else
        t = static_cast<i64>(static_cast<u64>(t) - s);
        fold(P);
#endif
    }
    // Both states in [0, P): t + o - P lies in [-P, P); the fold brings it back to [0, P).
    void merge(const WordAcc& o, i64 P) {
        t = static_cast<i64>(static_cast<u64>(t) + static_cast<u64>(o.t) - static_cast<u64>(P));
        fold(P);
    }
    // State in [-P, P) (a folded state less at most two products): the residue t mod p.
    u64 reduce(i64 P, const Reciprocal& R) const {
        const u64 u = static_cast<u64>(t < 0 ? t + P : t);  // [0, P), below 2^63
        return reduce2(0, u, R);
    }
    // The same state: the residue of -t, for sums accumulated with their sign turned.
    u64 reduce_negated(i64 P, const Reciprocal& R) const {
        const u64 u = static_cast<u64>(t < 0 ? t + P : t);
        return reduce2(0, static_cast<u64>(P) - u, R);  // (0, P], congruent to -t
    }
};

// Folded two-word accumulation: an unsigned 128-bit sum H*2^64 + L of exact products.
// Bound (p < 2^63): a product of residues is below (p-1)^2 < p*2^63, so it adds less than p/2 to
// H (with the carry from L). After fold() H < p; adding at most two products then leaves H < 2p,
// below 2^64, and one conditional subtraction of p from H (removing p*2^64, a multiple of p)
// restores H < p. reduce() accepts H < 2p: a folded state plus at most two products.
struct FoldedAcc {
    u128 v;

    u64 hi() const { return static_cast<u64>(v >> 64); }
    u64 lo() const { return static_cast<u64>(v); }

    void add(u64 x, u64 y) { v += static_cast<u128>(x) * y; }
    // The pair sum is below 2^127 and is formed off the accumulator's carry chain.
    void add2(u64 x0, u64 y0, u64 x1, u64 y1) { v += static_cast<u128>(x0) * y0 + static_cast<u128>(x1) * y1; }
    // H < 2p -> H < p. On x86-64 the subtraction's carry selects (sub, cmovae), which the compiler
    // otherwise spells with an extra compare and move.
    void fold(u64 p) {
        u64 h = hi();
#if defined(__x86_64__)
        u64 d = h;
        __asm__("sub %[p], %[d]\n\tcmovae %[d], %[h]" : [d] "+&r"(d), [h] "+r"(h) : [p] "r"(p) : "cc");
#else
        h = h >= p ? h - p : h;
#endif
        v = (static_cast<u128>(h) << 64) | lo();
    }
    // Both folded (H < p): the sum has H < 2p, folded once more.
    void merge(const FoldedAcc& o, u64 p) {
        v += o.v;
        fold(p);
    }
    // Folded state (H < p): doubled, H < 2p, then folded. 2*(p*2^64) < 2^128 for p < 2^63.
    void twice(u64 p) {
        v <<= 1;
        fold(p);
    }
    // H < 2p -> the sum modulo p, by the reciprocal (no division).
    u64 reduce(u64 p, const Reciprocal& R) const {
        const u64 h = hi();
        return reduce2(h >= p ? h - p : h, lo(), R);
    }
    // H < 2p -> the sum modulo p, by one hardware division.
    u64 reduce_div(u64 p) const {
        const u64 h = hi();
        u64 q;
        return div_rem(h >= p ? h - p : h, lo(), p, &q);
    }
};

// Unfolded two-word accumulation: products added with no correction at all.
// Bound: exact while (number of products)*(p-1)^2 < 2^128; for p <= 2^50 - 1 that is any sum of
// up to 2^28 products. The final reduction first brings H below p (a second reduction, taken only
// when H >= p).
struct UnfoldedAcc {
    u128 v;

    u64 hi() const { return static_cast<u64>(v >> 64); }
    u64 lo() const { return static_cast<u64>(v); }

    void add(u64 x, u64 y) { v += static_cast<u128>(x) * y; }
    void add2(u64 x0, u64 y0, u64 x1, u64 y1) { v += static_cast<u128>(x0) * y0 + static_cast<u128>(x1) * y1; }
    // Three products, each added straight into the accumulator. On x86-64 each is mul, add, adc
    // on one carry chain; the compiler's own spelling of three 128-bit sums costs about a third
    // more per product in a loop. The sanitizer build takes the plain path, so that the address
    // checker still sees every read of the operands (it does not look inside asm).
    void add3(u64 x0, u64 y0, u64 x1, u64 y1, u64 x2, u64 y2) {
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
        u64 l = lo(), h = hi(), a, d;
        __asm__("mov %[x0], %[a]\n\tmulq %[y0]\n\tadd %[a], %[l]\n\tadc %[d], %[h]\n\t"
                "mov %[x1], %[a]\n\tmulq %[y1]\n\tadd %[a], %[l]\n\tadc %[d], %[h]\n\t"
                "mov %[x2], %[a]\n\tmulq %[y2]\n\tadd %[a], %[l]\n\tadc %[d], %[h]"
                : [l] "+r"(l), [h] "+r"(h), [a] "=&a"(a), [d] "=&d"(d)
                : [x0] "rm"(x0), [y0] "rm"(y0), [x1] "rm"(x1), [y1] "rm"(y1), [x2] "rm"(x2), [y2] "rm"(y2)
                : "cc");
        v = (static_cast<u128>(h) << 64) | l;
#else
        add(x0, y0);
        add(x1, y1);
        add(x2, y2);
#endif
    }
    // The sum of two unfolded sums; the caller keeps the total within the bound.
    void merge(const UnfoldedAcc& o) { v += o.v; }
    u64 reduce(u64 p, const Reciprocal& R) const {
        u64 h = hi();
        if (h >= p) h = reduce2(0, h, R);
        return reduce2(h, lo(), R);
    }
    u64 reduce_div(u64 p) const {
        u64 h = hi(), q;
        if (h >= p) h = div_rem(0, h, p, &q);
        return div_rem(h, lo(), p, &q);
    }
};

}  // namespace zp
