// The speed crossovers of the library: every length at which a chooser switches between exact
// roads, per processor, CPU level and prime class. The values live in kernels/tuning_table.hpp,
// which bench/tune writes from measurements (never edited by hand); this file names them, picks
// the processor's row once when the code is loaded and is, with the kernel faces, the only
// reader of the CPU level. Every road gives the same residues, so the values choose speed only;
// the bounds of what a kernel can take (array sizes, exactness) stay beside their code.
//
// The fields, family by family, as X(name, what): the one list from which the records, the
// table's layout and the tuning program's settings all come.
#pragma once

#include <cstdint>

#include "field/modulus.hpp"
#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include <cpuid.h>
#endif

// The tuning program's build (ZP_TUNE) makes the table writable so that it can set any field
// before timing the roads; every other build reads it as constants.
#ifndef ZP_TUNE
#define ZP_TUNE 0
#endif

// Lengths (coefficients) of the shorter factor from which each road is taken.
#define ZP_TUNING_PRODUCT(X)                                                             \
    X(karatsuba, "A*B: the Karatsuba recursion (its base: classical blocks)")           \
    X(transform, "A*B: the transform engine")                                            \
    X(square_karatsuba, "A^2: the Karatsuba square")                                     \
    X(square_transform, "A^2: the transform square")                                     \
    X(square_by_product, "A^2 below this: the product blocks of A*A beat the cross sums")  \
    X(peel_terms, "peeled terms per 100 transform points saved per level: the peel plan")

// The short products straight from the exported entries (poly/short_product.hpp).
#define ZP_TUNING_SHORT(X)                                                                       \
    X(tiny, "both factors up to this many coefficients: the tiny kernel (at most kTinyMax)")    \
    X(tiny_square, "squares up to this many coefficients: the tiny square (at most kTinyMax)") \
    X(wide_thin, "a factor of 5..8 by one of this many or more: the thin vector lanes")         \
    X(thin_pad, "long factors up to this many: copied into a padded window (at most 64)")       \
    X(shoup_thin, "above 2^31, long factors from this many: Shoup's products in the thin kernel")

// The vector kernels behind the classical loops (kernels/, poly/convolution.hpp).
#define ZP_TUNING_KERNELS(X)                                                              \
    X(block, "both factors from this many: the vector product blocks")                   \
    X(square_block, "squares from this many: the vector blocks of cross sums")            \
    X(wide_block, "below 2^31, factors from this many: the sixteen-lane word blocks")    \
    X(tiny_wide, "above 2^50, na*nb from this: the AVX-512 tiny limb pairs")             \
    X(tiny_square_vector, "squares from this many: the AVX-512 tiny kernels")             \
    X(linear, "divisor terms from this many: the vector linear step")                    \
    X(sum_word, "word sums (p < 2^31) from this many terms: the vector kernels")         \
    X(sum_folded, "folded sums from this many terms: the vector kernels")                \
    X(sum_unfolded, "unfolded 128-bit sums from this many terms: the limb kernels")      \
    X(avx512_sum, "sums from this many terms: the AVX-512 kernels rather than AVX2's")   \
    X(thin_lanes, "long factors from this many: the thin vector lanes")                  \
    X(thin_avx2, "AVX2 above 2^31, two or more short terms: the thin lanes from this")   \
    X(convolution_vector, "convolution sums from this many terms: the vector sum")       \
    X(fma_block, "2^31 < p < 2^50, factors from this many: the FMA blocks in the accumulating product")

// Division (poly/).
#define ZP_TUNING_DIVIDE(X)                                                                    \
    X(small_divide, "quotient and divisor below/up to this: the small pass (at most 48)")      \
    X(quotient_block, "quotient and divisor from this many: the classical quotient blocks")    \
    X(newton_divide, "quotient and divisor from this many: the Newton division")              \
    X(newton_reduce, "a divisor of this degree with its inverse made: the Newton reduction")  \
    X(newton_transform, "Newton division from this many: products by kept transforms")        \
    X(newton_classical_block, "Newton quotient blocks up to this: the classical pass")         \
    X(series_inverse, "series inverses up to this many coefficients: one classical division")

// The Euclidean routines (gcd/).
#define ZP_TUNING_EUCLID(X)                                                                    \
    X(half_gcd, "dividend degree from which gcd takes half-gcd rounds")                       \
    X(half_gcd_cofactor, "the same with cofactors (gcdext, the minimal polynomial)")          \
    X(half_gcd_base, "inside a half-gcd, below this degree: the plain steps")                 \
    X(scaled_step, "terms of a step up to this: the scaled step (below kHalfGcdSafe)")

// Powering modulo a polynomial (gcd/powmod.hpp).
#define ZP_TUNING_POWER(X)                                                                     \
    X(linear, "x - a to a power, modulus degree from this: the linear-base road")              \
    X(window, "bases of this degree or more: the sliding window")                             \
    X(window_digits, "exponents of this many binary digits below the top one: the window")   \
    X(small_powmod, "modulus degree up to this: the small-modulus road (at most 16)")         \
    X(power_table, "modulus degree up to this: the table of powers (at most 32)")             \
    X(window_wide, "exponents of this many binary digits below the top one: windows of four")

// The Taylor shift, change of base, expansion in y and products of linear factors (taylor/, roots/).
#define ZP_TUNING_TAYLOR(X)                                                                    \
    X(convolution_shift, "degree from which the Taylor shift takes the product form")          \
    X(convolution_columns, "degree from which the columns of ExpandF2 take the product form")  \
    X(divide_shift, "the shift by halves: pieces below this quadratic")                        \
    X(change_base_product, "degree from which the change of base takes products")             \
    X(expand_y_columns, "degree from which the expansion in y takes the column products")     \
    X(scaled_shift, "degree from which the shift kernels take the scaled tables")              \
    X(shoup_shift, "residues below this degree: the multiply-add shift by Shoup's products")   \
    X(from_roots_leaf, "up to this many roots: the linear factors one at a time")

#define ZP_TUNING_FAMILIES(F)                          \
    F(Product, product, ZP_TUNING_PRODUCT)             \
    F(Short, short_shapes, ZP_TUNING_SHORT)            \
    F(Kernels, kernels, ZP_TUNING_KERNELS)             \
    F(Divide, divide, ZP_TUNING_DIVIDE)                \
    F(Euclid, euclid, ZP_TUNING_EUCLID)                \
    F(Power, power, ZP_TUNING_POWER)                   \
    F(Taylor, taylor, ZP_TUNING_TAYLOR)

namespace zp::tuning {

inline constexpr std::int64_t kNever = std::int64_t{1} << 62;

#define ZP_TUNING_FIELD(name, what) std::int64_t name;
#define ZP_TUNING_RECORD(Type, member, LIST) \
    struct Type {                            \
        LIST(ZP_TUNING_FIELD)                \
    };
ZP_TUNING_FAMILIES(ZP_TUNING_RECORD)
#undef ZP_TUNING_RECORD

// All families for one CPU level and prime class.
struct Tuning {
#define ZP_TUNING_MEMBER(Type, member, LIST) Type member;
    ZP_TUNING_FAMILIES(ZP_TUNING_MEMBER)
#undef ZP_TUNING_MEMBER
};
#undef ZP_TUNING_FIELD

// The table's CPU levels: the vector levels, with AVX-512 split by IFMA.
inline constexpr int kLevels = 4;  // scalar, AVX2, AVX-512 without IFMA, AVX-512 with IFMA

// One processor's row: measured on `family` of `vendor` (CPUID), at most at level `top`.
struct Processor {
    const char* vendor;  // the CPUID vendor string, e.g. "AuthenticAMD"
    int family;          // the CPUID family (base plus extended)
    int top;             // the highest table level measured; the levels above repeat it
    const char* measured;  // the processor's name, the date and the runs behind the row
    Tuning at[kLevels][kPrimeClasses];
};

}  // namespace zp::tuning

// In the tuning program's build the table is writable and ends in a spare row (top -1) for a
// processor it does not have yet.
#if ZP_TUNE
#define ZP_TUNING_TABLE inline
#define ZP_TUNING_SPARE Processor{"", 0, -1, "", {}},
#define ZP_TUNING_ROW inline
#else
#define ZP_TUNING_TABLE inline constexpr
#define ZP_TUNING_SPARE
#define ZP_TUNING_ROW inline const
#endif
#include "kernels/tuning_table.hpp"
#undef ZP_TUNING_TABLE
#undef ZP_TUNING_SPARE

namespace zp::tuning {

inline constexpr int kProcessors = static_cast<int>(sizeof kTable / sizeof kTable[0]);

// This processor's vendor and family from CPUID ("" and 0 where there is none).
struct Identity {
    char vendor[13];
    int family;
};
inline Identity identity() {
    Identity id{{}, 0};
#if ZP_X86_VECTOR
    unsigned a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        const unsigned w[3] = {b, d, c};
        for (int i = 0; i < 12; ++i) id.vendor[i] = static_cast<char>((w[i / 4] >> (8 * (i % 4))) & 0xff);
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const unsigned base = (a >> 8) & 0xf;
        id.family = static_cast<int>(base + (base == 0xf ? (a >> 20) & 0xff : 0));
    }
#endif
    return id;
}

// The table level of a CPU level and IFMA setting.
inline constexpr int table_level(int vector_level, bool ifma) {
    return vector_level + (vector_level == cpu::kAvx512 && ifma ? 1 : 0);
}

// The row for this processor: its own where the table has one (vendor and family), else the
// nearest: the same vendor before any other, then the family closest in number (families of one
// vendor are numbered in order of design), on a tie the later one, then a row that measured this
// processor's level before one that did not, else the first row.
inline int choose_row(const Identity& id, int level) {
    int best = 0;
    long best_score = -1;
    for (int r = 0; r < kProcessors; ++r) {
        const Processor& P = kTable[r];
        if (P.top < 0) continue;
        bool same = id.vendor[0] != 0;
        for (int i = 0; same && i < 13; ++i) {
            same = P.vendor[i] == id.vendor[i];
            if (P.vendor[i] == 0) break;
        }
        const int gap = P.family > id.family ? P.family - id.family : id.family - P.family;
        // larger is nearer: vendor, then closeness, then the later family, then the level
        const long score = (same ? 1L << 40 : 0) + ((1L << 20) - gap) * 4 + (P.family >= id.family ? 2 : 0) +
                           (P.top >= level ? 1 : 0);
        if (score > best_score) best = r, best_score = score;
    }
    return best;
}

// The row, chosen once when the code is loaded (row 0 until then).
ZP_TUNING_ROW int row = choose_row(identity(), table_level(cpu::detect_level(), cpu::detect_ifma()));

// All families at the CPU level in use and prime class c.
inline const Tuning& at(PrimeClass c) {
    return kTable[row].at[cpu::table_level][static_cast<int>(c)];
}

inline const Product& product(const Modulus& M) { return at(M.cls).product; }
inline const Short& short_shapes(u64 p) { return at(prime_class(p)).short_shapes; }
inline const Kernels& kernels(PrimeClass c) { return at(c).kernels; }
inline const Kernels& kernels(u64 p) { return at(prime_class(p)).kernels; }
inline const Divide& divide(PrimeClass c) { return at(c).divide; }
inline const Euclid& euclid(PrimeClass c) { return at(c).euclid; }
inline const Power& power(PrimeClass c) { return at(c).power; }
inline const Taylor& taylor(PrimeClass c) { return at(c).taylor; }

#if !ZP_TUNE
// The largest value of a field in any row, level and class (for the bounds kept beside the code).
template <class Get>
constexpr std::int64_t largest(Get get) {
    std::int64_t m = 0;
    for (const Processor& P : kTable)
        for (const auto& level : P.at)
            for (const Tuning& t : level) m = get(t) > m ? get(t) : m;
    return m;
}
#endif

}  // namespace zp::tuning
