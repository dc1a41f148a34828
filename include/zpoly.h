/* SPDX-License-Identifier: MIT. Copyright (c) 2026-2027 the zpoly developers; see LICENSE. */
/**
 * @file zpoly.h
 * @brief zpoly: fast arithmetic over the prime field Z_p, for any prime 2 <= p < 2^63.
 *
 * Conventions (library-wide):
 *  - Residues: p is a prime with 2 <= p < 2^63, passed to every routine that needs it. A residue
 *    is a signed 64-bit integer in [0, p); routines take and return canonical residues (mod64s
 *    brings any integer into range).
 *  - Degrees: a dense polynomial is an array c[0..d] of residues, c[i] the coefficient of x^i,
 *    with an int degree d; -1 is the zero polynomial. A degree is exact when it is -1 or c[d] != 0;
 *    routines expect exact degrees unless stated and return exact degrees unless stated.
 *  - Parameter order: arrays first, then degrees, then scalars, then p, then a Reciprocal by value
 *    (exceptions are stated per routine).
 *  - The Reciprocal record: made once per prime by recip1(p) (or per two-word divisor by recip2)
 *    and passed by value; routines that take it reduce products without a hardware division.
 *  - Two- and four-word integers: arrays of 2 or 4 uint64_t, least significant word first.
 *  - Bivariate dense arrays: f(x, y) as rows of x-polynomials, a[j*(dx+1) + i] the coefficient of
 *    x^i*y^j; dx, dy are bounds (-1: the zero polynomial).
 *  - Factor blocks: k bivariate arrays of common bounds (dx, dy), factor t at word
 *    2t(dx+1)(dy+1); the second half of every slot is never read or written.
 *  - Extension blocks: K = Z_p[z]/(M), deg M = n. An element of K is a block of n words with an int
 *    degree; a polynomial over K of degree d is d+1 blocks at stride n with an int degree array.
 *  - Room and workspace: arrays belong to the caller and need room for every entry written; a
 *    workspace W has the size stated per routine and unspecified contents on return. Nothing the
 *    library allocates outlives a call.
 *  - Aliasing: arrays may overlap only where a routine says so.
 *  - Errors the library detects (exhausted memory, a violated contract it checks) print one line
 *    on standard output and end the process with exit status 1, unless the host installed a
 *    handler with zpoly_set_error_handler. Routines above the per-element scalars check
 *    2 <= p < 2^63 at entry; the per-element scalars do not: add64s, sub64s, neg64s, modinv64s,
 *    muladd64s, powmodP64s and mulrec64 check nothing, mul64s, mulmod64 and recip1 stop only for
 *    p = 0 (mul64s and mulmod64 also for a quotient that does not fit), mod64s and powmod64s only
 *    for p <= 0. A pointer the other arguments make necessary (a cofactor's workspace or degree,
 *    the counter of an even interpolation, a workspace the degree needs) stops when null, with a
 *    line naming it ("W must be non-null"); pointers the header allows to be null stay allowed.
 *    Mathematical outcomes (no inverse, a common factor) come back as results.
 *
 * Every exported routine is declared on one line that starts with ZPOLY_API.
 */
#ifndef ZPOLY_H
#define ZPOLY_H

#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define ZPOLY_API __attribute__((visibility("default")))
#else
#define ZPOLY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Precomputed reciprocal of a divisor: made by recip1 (one word) or recip2 (two words), passed by
 * value. For recip1(p): shift = leading zero bits of p, d0 = d1 = p << shift,
 * inverse = floor((2^128 - 1) / d0) - 2^64. For recip2(D), D >= 2^64: shift = leading zero bits of
 * D's high word, d1*2^64 + d0 = D << shift, inverse = floor((2^192 - 1) / (d1*2^64 + d0)) - 2^64. */
/** @brief Precomputed reciprocal of a one- or two-word divisor (see recip1, recip2). */
typedef struct Reciprocal {
    uint64_t shift;   /**< leading zero bits of the divisor (of its high word for recip2) */
    uint64_t inverse; /**< the reciprocal word */
    uint64_t d0;      /**< the shifted divisor (its low word for recip2) */
    uint64_t d1;      /**< the shifted divisor (its high word for recip2) */
} Reciprocal;

/* ---- Prime-field scalars ------------------------------------------------------------------ */
/**
 * @brief (a + b) mod p, branch-free.
 *
 * Branch-free; constant time. Example: add64s(5, 4, 7) == 2.
 * @param a residue in [0, p)
 * @param b residue in [0, p)
 * @param p the prime modulus, 2 <= p < 2^63
 * @return (a + b) mod p in [0, p)
 */
ZPOLY_API int64_t add64s(int64_t a, int64_t b, int64_t p);         /* (a + b) mod p, branch-free */
/**
 * @brief (a - b) mod p, branch-free.
 *
 * Branch-free; constant time.
 * @param a residue in [0, p)
 * @param b residue in [0, p)
 * @param p the prime modulus, 2 <= p < 2^63
 * @return (a - b) mod p in [0, p)
 */
ZPOLY_API int64_t sub64s(int64_t a, int64_t b, int64_t p);         /* (a - b) mod p, branch-free */
/**
 * @brief (-a) mod p.
 *
 * Constant time.
 * @param a residue in [0, p)
 * @param p the prime modulus, 2 <= p < 2^63
 * @return (-a) mod p (0 for a = 0)
 */
ZPOLY_API int64_t neg64s(int64_t a, int64_t p);                    /* (-a) mod p */
/**
 * @brief A*b mod p; needs a*b < p*2^64.
 *
 * The product must be below p*2^64 (true for residues). One 128-by-64-bit division.
 * @param a first factor
 * @param b second factor
 * @param p the modulus, non-zero
 * @return A*b mod p
 */
ZPOLY_API uint64_t mul64s(uint64_t a, uint64_t b, uint64_t p);     /* a*b mod p; needs a*b < p*2^64 */
/**
 * @brief Representative of any a in [0, p).
 *
 * Example: mod64s(-1, 7) == 6.
 * @param a any signed 64-bit integer
 * @param p the prime modulus, 2 <= p < 2^63
 * @return The representative of a in [0, p)
 */
ZPOLY_API int64_t mod64s(int64_t a, int64_t p);                    /* representative of any a in [0, p) */
/**
 * @brief A^-1 mod p, or 0 if none.
 *
 * Extended Euclid on words, O(log p).
 * @param a the value to invert, any residue
 * @param p the prime modulus, 2 <= p < 2^63
 * @return A^-1 mod p, or 0 when a has no inverse (a = 0 mod p)
 */
ZPOLY_API int64_t modinv64s(int64_t a, int64_t p);                 /* a^-1 mod p, or 0 if none */
/**
 * @brief A^n mod p; a in (-p, p); 1 if n <= 0.
 *
 * Binary powering, O(log n) products.
 * @param a the base, in (-p, p)
 * @param n the exponent; n <= 0 gives 1
 * @param p the prime modulus, 2 <= p < 2^63
 * @return A^n mod p
 */
ZPOLY_API int64_t powmod64s(int64_t a, int64_t n, int64_t p);      /* a^n mod p; a in (-p, p); 1 if n <= 0 */
/**
 * @brief Smaller of a, b.
 * @param a first value
 * @param b second value
 * @return The smaller of a and b
 */
ZPOLY_API int min32s(int a, int b);                                /* smaller of a, b */
/**
 * @brief Larger of a, b.
 * @param a first value
 * @param b second value
 * @return The larger of a and b
 */
ZPOLY_API int max32s(int a, int b);                                /* larger of a, b */
/**
 * @brief Least k >= 0 with 2^k >= n.
 * @param n a positive count
 * @return The least k >= 0 with 2^k >= n (0 for n <= 1)
 */
ZPOLY_API int64_t log2N(int64_t n);                                /* least k >= 0 with 2^k >= n */
/**
 * @brief N/2 rounded up for odd n; ceil2(1) = 0.
 * @param n a count
 * @return N/2 rounded up for odd n (ceil2(1) = 0, as the library's layouts need)
 */
ZPOLY_API int64_t ceil2(int64_t n);                                /* n/2 rounded up for odd n; ceil2(1) = 0 */

/* ---- Reciprocal reduction ----------------------------------------------------------------- */
/**
 * @brief Reciprocal record of a nonzero word.
 *
 * Made once per prime and passed by value to the routines that take R. One 128-by-64-bit division.
 * @param p the divisor, non-zero (normally the prime)
 * @return The Reciprocal record of p: shift, inverse, d0 = d1 = p << shift
 */
ZPOLY_API Reciprocal recip1(uint64_t p);                           /* reciprocal record of a nonzero word */
/**
 * @brief A*b mod p without division.
 * @param a first factor, below p
 * @param b second factor, below p
 * @param R recip1(p)
 * @return A*b mod p, computed with the precomputed reciprocal instead of a division
 */
ZPOLY_API uint64_t mulrec64(uint64_t a, uint64_t b, Reciprocal R); /* a*b mod p without division */
/**
 * @brief (a*b + c) mod p.
 * @param a first factor, below p
 * @param b second factor, below p
 * @param c addend, residue in [0, p)
 * @param p the prime modulus, 2 <= p < 2^63
 * @param R recip1(p)
 * @return (a*b + c) mod p
 */
ZPOLY_API int64_t muladd64s(uint64_t a, uint64_t b, int64_t c, int64_t p, Reciprocal R); /* (a*b + c) mod p */
/**
 * @brief Powmod64s by reciprocal.
 * @param a the base, in (-p, p)
 * @param n the exponent; n <= 0 gives 1
 * @param p the prime modulus, 2 <= p < 2^63
 * @param R recip1(p)
 * @return A^n mod p, as powmod64s, each product reduced by the reciprocal
 */
ZPOLY_API int64_t powmodP64s(int64_t a, int64_t n, int64_t p, Reciprocal R); /* powmod64s by reciprocal */

/* ---- Memory, vectors, printing, random numbers -------------------------------------------- */
/**
 * @brief Malloc of n words; "out of memory" stop.
 *
 * Stops the process with the line "out of memory" (status 1) when the allocation fails or n is
 * negative or too large.
 * @param n number of 64-bit words, 0 <= n < 2^61
 * @return A block from malloc of n words; the caller frees it with free()
 */
ZPOLY_API int64_t *array(int64_t n);                               /* malloc of n words; "out of memory" stop */
/**
 * @brief Malloc of n ints; "out of memory" stop.
 *
 * Stops the process with the line "out of memory" (status 1) when the allocation fails or n is
 * negative or too large.
 * @param n number of ints
 * @return A block from malloc of n ints; the caller frees it with free()
 */
ZPOLY_API int *arrayint(int64_t n);                                /* malloc of n ints; "out of memory" stop */
/**
 * @brief Dst[i] = src[i], i increasing.
 *
 * Copies with increasing index, so dst may begin at or below src. Note the order of parameters:
 * source, count, destination.
 * @param src source words src[0..n-1]
 * @param n number of words (nothing for n <= 0)
 * @param dst destination, n words
 */
ZPOLY_API void veccopy64s(const int64_t *src, int n, int64_t *dst); /* dst[i] = src[i], i increasing */
/**
 * @brief V[0..n-1] = x.
 * @param x the value
 * @param v the vector, n words
 * @param n number of words (nothing for n <= 0)
 */
ZPOLY_API void vecfill64s(int64_t x, int64_t *v, int n);           /* v[0..n-1] = x */
/**
 * @brief V[0..n-1] = 0.
 * @param v the vector, n words
 * @param n number of words (nothing for n <= 0)
 */
ZPOLY_API void cleanArray64s(int64_t *v, int n);                   /* v[0..n-1] = 0 */
/**
 * @brief Prints [a, b, c] (no newline).
 *
 * Prints "[a, b, c]" on standard output, without a newline ("[]" for n = 0).
 * @param v the vector, n words
 * @param n number of words
 */
ZPOLY_API void vecprint64s(const int64_t *v, int n);               /* prints [a, b, c] (no newline) */
/**
 * @brief Prints the line [a, b, c];.
 *
 * Prints the line "[a, b, c];" on standard output ("[];" for n = 0).
 * @param v the vector, n ints
 * @param n number of ints
 */
ZPOLY_API void vecprint32s(const int *v, int n);                   /* prints the line [a, b, c]; */
/**
 * @brief Next draw of the generator, in [0, a).
 *
 * Advances the exported state seed with the multiplier mult (both 0 at load, so every draw is 0
 * until a host or polroots64s sets them). Not safe to call concurrently.
 * @param a the bound, a >= 1
 * @return The next draw of the generator, in [0, a)
 */
ZPOLY_API int64_t rand64s(int64_t a);                              /* next draw of the generator, in [0, a) */
/** @brief State of the pseudo-random generator behind rand64s; 0 at load, set by polroots64s. */
ZPOLY_API extern uint64_t seed;                                    /* generator state, 0 at load */
/** @brief Multiplier of the pseudo-random generator; 0 at load, set by polroots64s. */
ZPOLY_API extern uint64_t mult;                                    /* generator multiplier, 0 at load */
/**
 * @brief A host's handler of the library's stops.
 *
 * Receives the one line of every stop (out of memory, division by zero, a contract violation the
 * library checks), without its newline. A C++ handler may throw (the memory the library holds
 * in that call is released as the exception unwinds); a C handler may longjmp out (that memory
 * leaks). If it returns, the library prints the line and ends the process with status 1.
 */
typedef void (*zpoly_error_handler)(const char *message);
/**
 * @brief Installs the handler of every stop; thread-safe.
 *
 * Example: a Python or CAS host installs a handler that raises, so one bad call does not end
 * the interpreter.
 * @param handler the new handler, or null for the default (print the line, exit status 1)
 * @return The previous handler (null for the default)
 */
ZPOLY_API zpoly_error_handler zpoly_set_error_handler(zpoly_error_handler handler); /* returns the previous one; null: print and exit(1) */

/* ---- Two- and four-word integers, wide division, two-word reciprocals --------------- */
/* A two-word (four-word) integer is an array of 2 (4) uint64_t, least significant first. Sums,
 * differences and fused products wrap modulo 2^128 (2^256); full products are exact. Divisions
 * need a nonzero divisor and a quotient that fits the result: the high half of the dividend below
 * the divisor, a*b below m*2^128 (true when a < m). Divisions by a record read all of x before
 * writing it. By-value 128-bit operands (names ending in i) use the compiler's unsigned __int128
 * (gcc, clang) and its calling convention. */
#if defined(__SIZEOF_INT128__)
/** @brief A by-value unsigned 128-bit integer (the compiler's unsigned __int128). */
__extension__ typedef unsigned __int128 zpoly_u128;
#endif
/**
 * @brief X += y; y may be x.
 * @param x two-word integer, receives x + y modulo 2^128
 * @param y two-word addend; may be x
 */
ZPOLY_API void add128(uint64_t *x, const uint64_t *y);                /* x += y; y may be x */
/**
 * @brief X -= y; y may be x.
 * @param x two-word integer, receives x - y modulo 2^128
 * @param y two-word subtrahend; may be x
 */
ZPOLY_API void sub128(uint64_t *x, const uint64_t *y);                /* x -= y; y may be x */
/**
 * @brief Z = a*b.
 * @param z receives the two-word product
 * @param a first word factor
 * @param b second word factor
 */
ZPOLY_API void mul128(uint64_t *z, uint64_t a, uint64_t b);           /* z = a*b */
/**
 * @brief Z += a*b.
 * @param z two-word accumulator, receives z + a*b modulo 2^128
 * @param a first word factor
 * @param b second word factor
 */
ZPOLY_API void fma128(uint64_t *z, uint64_t a, uint64_t b);           /* z += a*b */
/**
 * @brief Z -= a*b.
 * @param z two-word accumulator, receives z - a*b modulo 2^128
 * @param a first word factor
 * @param b second word factor
 */
ZPOLY_API void fms128(uint64_t *z, uint64_t a, uint64_t b);           /* z -= a*b */
/**
 * @brief X += y; y may be x.
 * @param x four-word integer, receives x + y modulo 2^256
 * @param y four-word addend; may be x
 */
ZPOLY_API void add256(uint64_t *x, const uint64_t *y);                /* x += y; y may be x */
/**
 * @brief X -= y; y may be x.
 * @param x four-word integer, receives x - y modulo 2^256
 * @param y four-word subtrahend; may be x
 */
ZPOLY_API void sub256(uint64_t *x, const uint64_t *y);                /* x -= y; y may be x */
/**
 * @brief Z = x*y; z must not overlap x, y.
 * @param z receives the four-word product; must not overlap x or y
 * @param x two-word factor
 * @param y two-word factor
 */
ZPOLY_API void mul256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z = x*y; z must not overlap x, y */
/**
 * @brief Z += x*y; z may begin at x or y.
 * @param z four-word accumulator, receives z + x*y modulo 2^256; may begin at x or y
 * @param x two-word factor
 * @param y two-word factor
 */
ZPOLY_API void fma256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z += x*y; z may begin at x or y */
/**
 * @brief Z -= x*y; z may begin at x or y.
 * @param z four-word accumulator, receives z - x*y modulo 2^256; may begin at x or y
 * @param x two-word factor
 * @param y two-word factor
 */
ZPOLY_API void fms256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z -= x*y; z may begin at x or y */
#if defined(__SIZEOF_INT128__)
/**
 * @brief Z = a*b, four words.
 * @param z receives the four-word product
 * @param a first 128-bit factor, by value
 * @param b second 128-bit factor, by value
 */
ZPOLY_API void mul256i(uint64_t *z, zpoly_u128 a, zpoly_u128 b);     /* z = a*b, four words */
#endif
/**
 * @brief X[0] = x / d, x[1] = x mod d; x[1] < d.
 *
 * The quotient must fit one word: x[1] < d. Not checked.
 * @param x two-word dividend; receives the quotient in x[0] and the remainder in x[1]
 * @param d the divisor, non-zero, above the high word x[1]
 */
ZPOLY_API void div128(uint64_t *x, uint64_t d);                       /* x[0] = x / d, x[1] = x mod d; x[1] < d */
/**
 * @brief X[0..1] = x / v, x[2..3] = x mod v.
 *
 * Long division on 32-bit digits. The quotient must fit two words. Not checked.
 * @param x four-word dividend; receives the quotient in x[0..1] and the remainder in x[2..3]
 * @param v two-word divisor, non-zero, above the high half x[2..3]
 */
ZPOLY_API void div256(uint64_t *x, const uint64_t *v);                /* x[0..1] = x / v, x[2..3] = x mod v */
#if defined(__SIZEOF_INT128__)
/**
 * @brief Q = u / v, r = u mod v; q, r may overlap u.
 * @param u four-word dividend
 * @param v 128-bit divisor by value, non-zero, above the high half of u
 * @param q receives the two-word quotient; may overlap u
 * @param r receives the two-word remainder; may overlap u
 */
ZPOLY_API void div256i(const uint64_t *u, zpoly_u128 v, uint64_t *q, uint64_t *r); /* q = u / v, r = u mod v; q, r may overlap u */
#endif
/**
 * @brief A*b mod p; a*b < p*2^64.
 *
 * A*b must be below p*2^64 (true for a < p).
 * @param a first factor
 * @param b second factor
 * @param p the modulus, non-zero
 * @return A*b mod p
 */
ZPOLY_API uint64_t mulmod64(uint64_t a, uint64_t b, uint64_t p);      /* a*b mod p; a*b < p*2^64 */
/**
 * @brief Z = a*b mod m; z may be a, b.
 * @param z receives a*b mod m, two words; may be a or b
 * @param a two-word factor, below m
 * @param b two-word factor
 * @param m two-word modulus, non-zero
 */
ZPOLY_API void mulmod128(uint64_t *z, const uint64_t *a, const uint64_t *b, const uint64_t *m); /* z = a*b mod m; z may be a, b */
#if defined(__SIZEOF_INT128__)
/**
 * @brief A*b mod m.
 * @param a 128-bit factor, below m
 * @param b 128-bit factor
 * @param m 128-bit modulus, non-zero
 * @return A*b mod m
 */
ZPOLY_API zpoly_u128 mulmod128i(zpoly_u128 a, zpoly_u128 b, zpoly_u128 m); /* a*b mod m */
#endif
/**
 * @brief Reciprocal record of D >= 2^64.
 * @param D two-word divisor D >= 2^64
 * @return The Reciprocal record of D for rec256, mulrec128, mulrec128i
 */
ZPOLY_API Reciprocal recip2(const uint64_t *D);                       /* reciprocal record of D >= 2^64 */
/**
 * @brief Div128 by the recip1 record of p.
 *
 * Div128 by p without a division instruction; reads all of x before writing it. Stops with
 * "division by zero" for a record whose divisor is 0 (a record of zeros) and with "quotient
 * overflow" for x[1] >= p.
 * @param x two-word value below p*2^64; receives the quotient in x[0] and the remainder in x[1]
 * @param R recip1(p)
 */
ZPOLY_API void rec128(uint64_t *x, Reciprocal R);                     /* div128 by the recip1 record of p */
/**
 * @brief Div256 by the recip2 record of D.
 *
 * Div256 by D with the 3-by-2 reciprocal step; reads all of x before writing it. Stops with
 * "division by zero" for a record whose divisor is 0 (a record of zeros) and with "quotient
 * overflow" when the high half of x is D or more.
 * @param x four-word value whose high half is below D; receives the quotient in x[0..1] and the
 *        remainder in x[2..3]
 * @param R recip2(D)
 */
ZPOLY_API void rec256(uint64_t *x, Reciprocal R);                     /* div256 by the recip2 record of D */
/**
 * @brief Z = a*b mod D; z may be a, b.
 * @param z receives a*b mod D, two words; may be a or b
 * @param a two-word factor, below D
 * @param b two-word factor
 * @param R recip2(D)
 */
ZPOLY_API void mulrec128(uint64_t *z, const uint64_t *a, const uint64_t *b, Reciprocal R); /* z = a*b mod D; z may be a, b */
#if defined(__SIZEOF_INT128__)
/**
 * @brief A*b mod D.
 * @param a 128-bit factor, below D
 * @param b 128-bit factor
 * @param R recip2(D)
 * @return A*b mod D
 */
ZPOLY_API zpoly_u128 mulrec128i(zpoly_u128 a, zpoly_u128 b, Reciprocal R); /* a*b mod D */
#endif


/* ---- Dense polynomials: basics, addition, multiplication, division ------------------ */
/* A polynomial is A[0..d], residues, degree int d (-1: zero); p is the prime. Returned degrees are
 * exact unless stated. Arrays need room for every entry written; nothing here allocates. */
/**
 * @brief Exact degree of A[0..d] (-1 if all zero).
 *
 * Cost O(d - result).
 * @param A coefficients A[0..d]
 * @param d degree bound; nothing is read for d < 0
 * @return The exact degree: the largest i <= d with A[i] != 0, or -1
 */
ZPOLY_API int poldeg64s(const int64_t *A, int d);                  /* exact degree of A[0..d] (-1 if all zero) */
/**
 * @brief B[0..d] = A[0..d], upward; B may be at or below A.
 * @param A source A[0..d]
 * @param d degree (nothing for d < 0)
 * @param B destination, d + 1 words; may be at or below A
 */
ZPOLY_API void polcopy64s(const int64_t *A, int d, int64_t *B);    /* B[0..d] = A[0..d], upward; B may be at or below A */
/**
 * @brief A[0..d] reversed in place; no degree computed.
 *
 * The degree of the result is not computed (it drops if A[0] was 0).
 * @param A coefficients A[0..d], reversed in place
 * @param d degree (64-bit); nothing for d < 1
 */
ZPOLY_API void polrev64s(int64_t *A, int64_t d);                   /* A[0..d] reversed in place; no degree computed */
/**
 * @brief A(x) mod p, Horner.
 *
 * Horner's rule, d products.
 * @param A coefficients A[0..d]
 * @param d degree (-1: the value is 0)
 * @param x the point, a residue
 * @param p the prime modulus
 * @return A(x) mod p
 */
ZPOLY_API uint64_t poleval64s(const int64_t *A, int d, uint64_t x, uint64_t p); /* A(x) mod p, Horner */
/**
 * @brief Prints the line c*x^i+...+c0; ("0;" for zero).
 *
 * Prints the line "c_d*x^d+...+c_1*x^1+c_0;" on standard output, skipping zero terms above the
 * constant; "0;" for d = -1. Example: [0, 2, 0, 1] prints 1*x^3+2*x^1+0;
 * @param A coefficients A[0..d]
 * @param d degree
 */
ZPOLY_API void polprint64s(const int64_t *A, int d);               /* prints the line c*x^i+...+c0; ("0;" for zero) */
/**
 * @brief B[0..d-1] = A'; B may be A.
 *
 * O(d) products.
 * @param A coefficients A[0..d]
 * @param d degree
 * @param B receives A' in B[0..d-1]; may be A
 * @param p the prime modulus
 * @return The exact degree of A' (-1 for d <= 0)
 */
ZPOLY_API int poldiff64s(const int64_t *A, int d, int64_t *B, uint64_t p); /* B[0..d-1] = A'; B may be A */
/**
 * @brief A = s*A in place; s = -1 negates.
 *
 * Note the order: scalar first. The degree is not rescanned (s = 0 leaves zeros).
 * @param s the scalar, a residue, or -1 to negate
 * @param A coefficients A[0..d], replaced by s*A
 * @param d degree
 * @param p the prime modulus
 */
ZPOLY_API void polscamul64s(int64_t s, int64_t *A, int d, uint64_t p); /* A = s*A in place; s = -1 negates */
/**
 * @brief A = A / A[d] in place (A[d] != 0).
 *
 * One inverse and d products.
 * @param A coefficients A[0..d], replaced by A / A[d]
 * @param d degree, A[d] != 0
 * @param p the prime modulus
 */
ZPOLY_API void monic64s(int64_t *A, int d, uint64_t p);            /* A = A / A[d] in place (A[d] != 0) */
/**
 * @brief C = A + B; C may be A or B; degree scanned only if dA = dB.
 * @param A first operand A[0..dA]
 * @param B second operand B[0..dB]
 * @param C receives A + B, max(dA, dB) + 1 words; may be A or B
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return The degree of C: max(dA, dB) when the degrees differ, the exact degree (scanned) when
 *         they are equal
 */
ZPOLY_API int poladd64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C = A + B; C may be A or B; degree scanned only if dA = dB */
/**
 * @brief C = A + s*B; as poladd64s.
 * @param A first operand A[0..dA]
 * @param B second operand B[0..dB]
 * @param C receives A + s*B, max(dA, dB) + 1 words; may be A or B
 * @param dA degree of A
 * @param dB degree of B
 * @param s the scalar, a residue
 * @param p the prime modulus
 * @param R recip1(p)
 * @return The degree of C as for poladd64s
 */
ZPOLY_API int poladdsca64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t s, uint64_t p, Reciprocal R); /* C = A + s*B; as poladd64s */
/**
 * @brief A = A + B in place; room max(dA, dB) + 1.
 * @param A first operand, receives A + B in place; room max(dA, dB) + 1 words
 * @param B second operand B[0..dB]
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return The degree of the sum as for poladd64s
 */
ZPOLY_API int poladdto64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* A = A + B in place; room max(dA, dB) + 1 */
/**
 * @brief C = A - B; as poladd64s.
 * @param A first operand A[0..dA]
 * @param B second operand B[0..dB]
 * @param C receives A - B, max(dA, dB) + 1 words; may be A or B
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return The degree of C as for poladd64s
 */
ZPOLY_API int polsub64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C = A - B; as poladd64s */
/**
 * @brief A = A - B in place.
 * @param A first operand, receives A - B in place; room max(dA, dB) + 1 words
 * @param B second operand B[0..dB]
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return The degree of the difference as for poladd64s
 */
ZPOLY_API int polsubfrom64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* A = A - B in place */
/**
 * @brief A = A - (a*x + b)*B in place; room max(dA, dB + 1) + 1.
 *
 * The linear-quotient step of the Euclidean loops, in one pass.
 * @param A operand, receives A - (a*x + b)*B in place; room max(dA, dB + 1) + 1 words
 * @param B operand B[0..dB]
 * @param a coefficient of x in the linear factor, a residue
 * @param b constant of the linear factor, a residue
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return The exact degree of the result
 */
ZPOLY_API int polsubmul(int64_t *A, const int64_t *B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p); /* A = A - (a*x + b)*B in place; room max(dA, dB + 1) + 1 */
/**
 * @brief As polsubmul; prints a line if the degree stays dA.
 *
 * As polsubmul with the products reduced by R. Prints the line "polsubmul failure: dAin=%d
 * dAout=%d" when the leading coefficient does not cancel (the degree stays dA), and carries on.
 * @param A operand, receives A - (a*x + b)*B in place; room max(dA, dB + 1) + 1 words
 * @param B operand B[0..dB]
 * @param a coefficient of x in the linear factor, a residue
 * @param b constant of the linear factor, a residue
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @param R recip1(p)
 * @return The exact degree of the result
 */
ZPOLY_API int polsubmulP(int64_t *A, const int64_t *B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p, Reciprocal R); /* as polsubmul; prints a line if the degree stays dA */
/**
 * @brief C[0..dA+dB] = A*B; C may be A and/or B.
 *
 * Delayed reduction in 128-bit sums (words below 2^31); classical below the thresholds, transform
 * or Karatsuba products above. One transform takes products of up to 100663295 = 3*2^25 - 1
 * coefficients (about 2.4 GB of temporary memory there at p < 2^31, 4 GB near 2^63); longer ones,
 * and any whose memory cannot be had, go by Karatsuba's halves (or the classical loops), with the
 * same result. Example: (1 + x)*(1 + x) = 1 + 2x + x^2.
 * @param A first factor A[0..dA]
 * @param B second factor B[0..dB]
 * @param C receives A*B in C[0..dA+dB]; may be A and/or B
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return DA + dB, or -1 when a factor is zero
 */
ZPOLY_API int polmul64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C[0..dA+dB] = A*B; C may be A and/or B */
/**
 * @brief B[0..2d] = A^2; B may be A.
 *
 * About half the products of polmul64s.
 * @param A the operand A[0..d]
 * @param B receives A^2 in B[0..2d]; may be A
 * @param d degree of A
 * @param p the prime modulus
 * @return 2d, or -1 for d = -1
 */
ZPOLY_API int polsqr64s(const int64_t *A, int64_t *B, int d, uint64_t p); /* B[0..2d] = A^2; B may be A */
/**
 * @brief Polmul64s, each product reduced by reciprocal.
 *
 * The same residues as polmul64s, each product reduced by the reciprocal of p (a reference form;
 * slower).
 * @param A first factor A[0..dA]
 * @param B second factor B[0..dB]
 * @param C receives A*B in C[0..dA+dB]; may be A and/or B
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return DA + dB, or -1 when a factor is zero
 */
ZPOLY_API int polmulrec64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* polmul64s, each product reduced by reciprocal */
/**
 * @brief C = C + A*B; C must not overlap A or B.
 * @param A first factor A[0..dA]
 * @param B second factor B[0..dB]
 * @param C accumulator C[0..dC], receives C + A*B; room max(dC, dA + dB) + 1; must not overlap A
 *        or B
 * @param dA degree of A
 * @param dB degree of B
 * @param dC degree of C
 * @param p the prime modulus
 * @return The exact degree of the result
 */
ZPOLY_API int polfma64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, int dC, uint64_t p); /* C = C + A*B; C must not overlap A or B */
/**
 * @brief Sum A[i]*B[i], i < n, mod p.
 * @param A first vector A[0..n-1], residues
 * @param B second vector B[0..n-1], residues
 * @param n number of terms
 * @param p the prime modulus
 * @return Sum of A[i]*B[i], i < n, mod p
 */
ZPOLY_API uint64_t dotprod64s(const int64_t *A, const int64_t *B, int n, uint64_t p); /* sum A[i]*B[i], i < n, mod p */
/**
 * @brief A = (x + a)*A in place; room d + 2.
 * @param A operand A[0..d], replaced by (x + a)*A; room d + 2
 * @param d degree of A
 * @param a the constant, a residue
 * @param p the prime modulus
 * @param R recip1(p)
 */
ZPOLY_API void polmul164s(int64_t *A, int d, uint64_t a, uint64_t p, Reciprocal R); /* A = (x + a)*A in place; room d + 2 */
/**
 * @brief Q = A / (x - a), returns A(a); Q may be A; room d + 1.
 *
 * Synthetic division, d products.
 * @param A the dividend A[0..d]
 * @param d degree of A
 * @param a the point, a residue
 * @param Q receives the quotient A / (x - a) in Q[0..d-1]; room d + 1; may be A
 * @param p the prime modulus
 * @param R recip1(p)
 * @return The remainder A(a)
 */
ZPOLY_API uint64_t poldiv164s(const int64_t *A, int d, uint64_t a, int64_t *Q, uint64_t p, Reciprocal R); /* Q = A / (x - a), returns A(a); Q may be A; room d + 1 */
/**
 * @brief In place: remainder in A[0..dB-1], quotient in A[dB..dA]; returns deg remainder.
 *
 * Stops the process with the line "division by zero" (status 1) for dB < 0 and for a B whose
 * coefficients are all zero modulo p (B = [0] with dB = 0), before writing. Cost (dA - dB + 1)*dB
 * products with delayed reduction. Example: x^2 + 3x + 2 by x + 1 leaves [0, 2, 1] (remainder 0,
 * quotient x + 2) and returns -1.
 * @param A dividend A[0..dA]; receives the remainder in A[0..dB-1] and the quotient in A[dB..dA]
 * @param B divisor B[0..dB] with B[dB] != 0
 * @param dA degree of A
 * @param dB degree of B, >= 0
 * @param p the prime modulus
 * @return The degree of the remainder (-1 for zero); dA when dA < dB (A unchanged)
 */
ZPOLY_API int poldiv64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* in place: remainder in A[0..dB-1], quotient in A[dB..dA]; returns deg remainder */
/**
 * @brief Poldiv64s, each product reduced by reciprocal.
 *
 * As poldiv64s, each product reduced by the reciprocal of p. Stops with "division by zero" for dB
 * < 0 and for a B whose coefficients are all zero modulo p.
 * @param A dividend A[0..dA]; receives the remainder in A[0..dB-1] and the quotient in A[dB..dA]
 * @param B divisor B[0..dB] with B[dB] != 0
 * @param dA degree of A
 * @param dB degree of B, >= 0
 * @param p the prime modulus
 * @return The degree of the remainder, as poldiv64s
 */
ZPOLY_API int poldivrec64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* poldiv64s, each product reduced by reciprocal */
/**
 * @brief C = A*B mod M (mode 0), C + it (1), C - it (other); T scratch dA+dB+1.
 *
 * Stops with "division by zero" for dM < 0 and for an M whose coefficients are all zero modulo p.
 * Mode 0 zeroes C above the remainder up to dM - 1.
 * @param A first factor A[0..dA] (degree scanned)
 * @param B second factor B[0..dB] (degree scanned)
 * @param M modulus M[0..dM], M[dM] != 0
 * @param dA degree bound of A
 * @param dB degree bound of B
 * @param dM degree of M, >= 0
 * @param T scratch for the product, dA + dB + 1 words
 * @param C result, dM words (mode 0), or an operand C[0..dC] updated in place
 * @param dC degree of C for modes 1 and other
 * @param mode 0: C = A*B mod M; 1: C = C + A*B mod M; other: C = C - A*B mod M
 * @param p the prime modulus
 * @return The exact degree of C
 */
ZPOLY_API int mulmod64s(const int64_t *A, const int64_t *B, const int64_t *M, int dA, int dB, int dM, int64_t *T, int64_t *C, int dC, int mode, uint64_t p); /* C = A*B mod M (mode 0), C + it (1), C - it (other); T scratch dA+dB+1 */


/* ---- Convolution kernels ------------------------------------------------------------ */
/* Sums A[i]*B[k-i] with i upward, 128-bit accumulation unfolded for p <= 2^50 - 1 (then at most
 * 2^28 terms), folded above. fastPolyMult adds unfolded whatever p is: the caller keeps
 * (min(dA, dB) + 1)*(p - 1)^2 below 2^128; for larger p polfma64s computes the same sum. */
/**
 * @brief Sum A[i]*B[k-i], i = lo..hi, mod p; 0 if hi < lo.
 *
 * 128-bit accumulation, unfolded for p <= 2^50 - 1 (then at most 2^28 terms), folded above.
 * @param A first array
 * @param B second array
 * @param lo first index i
 * @param hi last index i (64-bit); nothing for hi < lo
 * @param k the coefficient index: the terms A[i]*B[k-i]
 * @param p the prime modulus
 * @return Sum of A[i]*B[k-i], i = lo..hi, mod p (0 when hi < lo)
 */
ZPOLY_API uint64_t convol64s(const int64_t *A, const int64_t *B, int lo, int64_t hi, int64_t k, uint64_t p); /* sum A[i]*B[k-i], i = lo..hi, mod p; 0 if hi < lo */
/**
 * @brief C[0..dA+dB] += A*B; returns 0; C must not overlap A, B.
 *
 * Unfolded sums whatever p is: the caller keeps (min(dA, dB) + 1)*(p - 1)^2 below 2^128; for
 * larger p polfma64s computes the same sum.
 * @param A first factor A[0..dA]
 * @param B second factor B[0..dB]
 * @param C accumulator C[0..dA+dB], receives C + A*B; must not overlap A or B
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return 0
 */
ZPOLY_API int fastPolyMult(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C[0..dA+dB] += A*B; returns 0; C must not overlap A, B */


/* ---- GCDs, inverses and powers modulo a polynomial, multi-term Euclid --------------- */
/**
 * @brief Monic gcd of two polynomials, left in the first array.
 *
 * Monic gcd into A, returns its degree; destroys A and B.  Stops with "division by zero" (status
 * 1) when either operand is zero. Prints "failure" if a linear-quotient step does not lower the
 * degree (never for inputs in the contract). Cost O(dA*dB) products; each step with degrees
 * differing by one is a single pass.
 * @param A first operand; receives the monic gcd
 * @param B second operand; overwritten (scratch)
 * @param dA degree of A
 * @param dB degree of B, must be >= 0
 * @param p the prime modulus
 * @return The degree of the gcd. A holds the gcd in A[0..result], with A[result] = 1. A and B must
 *         be different arrays, each of its own operand's size (dA+1 and dB+1 words); no further
 *         space is used.
 */
ZPOLY_API int polgcd64s(int64_t *A, int64_t *B, int dA, int dB, uint64_t p); /* monic gcd into A, returns its degree; destroys A and B */
/**
 * @brief Monic gcd with Bézout cofactors.
 *
 * Monic g = s*A + t*B; destroys A, B; S, T may be null; n = max(dA,dB)+1 words each, W 2n/n/0. No
 * result value; everything is delivered through the pointer arguments. Stops with "inputs must be
 * non-zero" (status 1) when dA < 0 or dB < 0 (also operands zero modulo p); after that, with S or
 * T given, with "W must be non-null" for a null W, "dS must be non-null" for S without dS and
 * "dT must be non-null" for T without dT. All arrays distinct. With S and T null it is a gcd
 * into G that never touches W, dS or dT (any may be null). Cost O(dA*dB) products, about three
 * times polgcd64s with both cofactors. Example: for coprime A, B afterwards S*A + T*B = 1 with dG = 0.
 * @param A first operand; overwritten
 * @param B second operand; overwritten
 * @param dA degree of A, must be >= 0
 * @param dB degree of B, must be >= 0
 * @param G receives the monic gcd g; also product scratch; n words
 * @param S receives s with s*A + t*B = g; n words; null: s is not computed
 * @param T receives t; n words; null: t is not computed
 * @param dG receives deg g (always written)
 * @param dS receives deg s (written only when S is not null; -1 for s = 0)
 * @param dT receives deg t (written only when T is not null; -1 for t = 0)
 * @param W workspace: 2n words when S and T are both given, n words when one is given, not touched
 *        when both are null
 * @param p the prime modulus
 */
ZPOLY_API void polgcdext64s(int64_t *A, int64_t *B, int dA, int dB, int64_t *G, int64_t *S, int64_t *T, int *dG, int *dS, int *dT, int64_t *W, uint64_t p); /* monic g = s*A + t*B; destroys A, B; S, T may be null; n = max(dA,dB)+1 words each, W 2n/n/0 */
/**
 * @brief Inverse of A modulo M.
 *
 * S = A^-1 mod M, returns deg S, or -deg gcd (in G); W dA+2dM+3 words.  Stops with "A is zero"
 * when A has no non-zero coefficient, and with "deg(A) < deg(M) error" when M is zero or deg A >=
 * deg M (status 1). A and M are left unchanged. Cost of one extended gcd with one cofactor.
 * @param A the polynomial to invert
 * @param M the modulus polynomial
 * @param dA degree bound of A (leading zero coefficients are allowed and dropped)
 * @param dM degree bound of M (likewise)
 * @param G receives the monic gcd of A and M; dM+1 words
 * @param S receives s with s*A ≡ gcd (mod M); the inverse when the gcd is 1; dM+1 words
 * @param W workspace of dA + 2*dM + 3 words
 * @param p the prime modulus
 * @return When A and M are coprime: the degree of the inverse held in S (0 <= result < deg M).
 *         Otherwise: minus the degree of the gcd (a negative number), and G holds the monic gcd. A
 *         and M are left unchanged.
 */
ZPOLY_API int polmodinv64s(const int64_t *A, const int64_t *M, int dA, int dM, int64_t *G, int64_t *S, int64_t *W, uint64_t p); /* S = A^-1 mod M, returns deg S, or -deg gcd (in G); W dA+2dM+3 words */
/**
 * @brief C = A^n mod M.
 *
 * C = A^n mod M, returns deg C; reduces A in place; W max(2dM-1,1) words.  n = 0 gives C = [1] (M
 * not read); n < 0 gives A mod M. C, W and A must be distinct, M overlaps none of them. For n != 0
 * stops with "division by zero" for dM < 0, then with "M must be non-null" for a null M, then with
 * "division by zero" for an M whose coefficients are all zero modulo p. Cost O(log n) squarings
 * and reductions of degree dM.
 * @param A the base; reduced modulo M in place when dA >= dM
 * @param n the exponent
 * @param M the modulus, degree dM >= 0 with non-zero leading coefficient
 * @param dA degree of A
 * @param dM degree of M
 * @param C receives the result; max(dM, 1) words
 * @param W workspace; max(2*dM - 1, 1) words
 * @param p the prime modulus
 * @return The degree of C (-1 when the power is 0 modulo M). C, W and A must be distinct arrays; M
 *         must not overlap any of them. When the result is -1, the contents of C are not
 *         meaningful (they are left from an earlier step or untouched).
 */
ZPOLY_API int polpowmod64s(int64_t *A, int64_t n, const int64_t *M, int dA, int dM, int64_t *C, int64_t *W, uint64_t p); /* C = A^n mod M, returns deg C; reduces A in place; W max(2dM-1,1) words */
/**
 * @brief Product table and coprimality check.
 *
 * Products F_(j+1)...F_(r-1) into Q; 0 if each F_i is coprime to its block, else -1. Note the
 * order of the two counts: degree before number of factors. Q receives block i =
 * F_(i+1)*...*F_(r-1) for i = 0..r-2. Allocates nothing; W is cleared at entry.
 * @param F factor table, r*(d+1) words
 * @param d degree of every factor
 * @param r number of factors
 * @param Q receives the product table
 * @param W workspace of 4*r*d + d + 5 words, all cleared at entry
 * @param p the prime modulus
 * @return 0 when every F_i (i = 0..r-2) is coprime to block i, -1 as soon as one is not. The whole
 *         product table is written before any check, so it is complete in both cases.
 */
ZPOLY_API int MultiEEA(const int64_t *F, int d, int r, int64_t *Q, int64_t *W, uint64_t p); /* products F_(j+1)...F_(r-1) into Q; 0 if each F_i is coprime to its block, else -1 */
/**
 * @brief The lifting cofactors.
 *
 * S_i = (block i of Q)^-1 mod F_i into S + i(ds+1), degrees in dS. Here the number of factors
 * comes before the degree. No result value. s_i satisfies s_i*(F_(i+1)*...*F_(r-1)) = gcd mod F_i,
 * the inverse when the factors are coprime.
 * @param F factor table, as for MultiEEA
 * @param r number of factors
 * @param d degree of every factor
 * @param Q product table made by MultiEEA
 * @param ds slot stride of S minus one; ds >= d
 * @param S receives s_i in slot i, for i = 0..r-2; (r-1)*(ds+1) words
 * @param dS receives deg s_i in dS[i], for i = 0..r-2
 * @param W workspace of 4*r*(d+1) words, all cleared at entry
 * @param p the prime modulus
 */
ZPOLY_API void generateGcdexS(const int64_t *F, int r, int d, const int64_t *Q, int ds, int64_t *S, int *dS, int64_t *W, uint64_t p); /* s_i = (block i of Q)^-1 mod F_i into S + i(ds+1), degrees in dS */


/* ---- Algebraic extensions and change of basis --------------------------------------- */
/* K = Z_p[z]/(M), deg M = n. An element of K is a block of n words (a polynomial in z of degree
 * below n) with an int degree; a polynomial over K of degree d in x is d+1 blocks at stride n with
 * an int degree array. Words above a block's degree are stale. Matrices are n x n, row-major. */
/**
 * @brief Matrix from the tower basis to the power basis.
 *
 * Phi: column m = power-basis image of tower monomial m (last generator fastest); W 2n-1 words;
 * prints one timing line, returns its length.  Prints one timing line (seconds of processor time)
 * on standard output and returns its length.
 * @param M minimal polynomial of z, degree n (n+1 words)
 * @param n degree of M, the dimension of the matrix
 * @param Alpha generator table, r blocks of n words
 * @param r number of generators
 * @param E level degrees e_0..e_(r-1), each >= 1, product <= n
 * @param Phi receives the nxn matrix (n^2 words)
 * @param W scratch of 2n-1 words
 * @param p the prime modulus
 * @return The value returned by the final formatted print (the number of characters printed).
 */
ZPOLY_API int phimapping(const int64_t *M, int n, const int64_t *Alpha, int r, const int *E, int64_t *Phi, int64_t *W, uint64_t p); /* Phi: column m = power-basis image of tower monomial m (last generator fastest); W 2n-1 words; prints one timing line, returns its length */
/**
 * @brief Out = Mat*v modulo p.
 *
 * Out = Mat*v; out must not overlap v.  n^2 products with delayed reduction.
 * @param Mat nxn matrix, row-major
 * @param v vector of n entries
 * @param n dimension; nothing is done when n <= 0
 * @param out receives the n entries; must not overlap v
 * @param p the prime modulus
 */
ZPOLY_API void matrixvecmul64s(const int64_t *Mat, const int64_t *v, int n, int64_t *out, uint64_t p); /* out = Mat*v; out must not overlap v */
/**
 * @brief N x n matrix transposed in place.
 * @param Mat the n x n matrix, row-major, transposed in place
 * @param n its order
 */
ZPOLY_API void transpose(int64_t *Mat, int n);                     /* n x n matrix transposed in place */
/**
 * @brief One line [a,b,c] per row.
 *
 * Prints one line "[a,b,c]" per row on standard output.
 * @param Mat the matrix, row-major
 * @param rows number of rows
 * @param cols number of columns
 */
ZPOLY_API void printmatrix(const int64_t *Mat, int rows, int cols); /* one line [a,b,c] per row */
/**
 * @brief Make an extension polynomial monic.
 *
 * P made monic over K: 0; or e > 0 with gcd(lc, M) of degree e in G, P untouched. S n+1, T1 2n+1,
 * T2 max(n+1, 2n-1) words.  Makes each coefficient block of P a product with the inverse of the
 * leading coefficient over K = Z_p[z]/(M).
 * @param P coefficient array, k+1 blocks of n words; updated in place
 * @param k degree in x, >= 0, with a non-zero leading block
 * @param D degree array, k+1 entries; updated
 * @param M the modulus, degree n
 * @param n degree of M, which is also the block size
 * @param G factor report (n+1 words); scratch otherwise
 * @param S receives the inverse of the leading coefficient; n+1 words
 * @param T1 scratch, 2n+1 words
 * @param T2 scratch, max(n+1, 2n-1) words
 * @param p the prime modulus
 * @return 0 on success. A positive value e when the leading coefficient is not invertible: e is
 *         the degree of the factor written to G, and P and D are unchanged.
 */
ZPOLY_API int monic(int64_t *P, int k, int *D, const int64_t *M, int n, int64_t *G, int64_t *S, int64_t *T1, int64_t *T2, uint64_t p); /* P made monic over K: 0; or e > 0 with gcd(lc, M) of degree e in G, P untouched. S n+1, T1 2n+1, T2 max(n+1, 2n-1) words */
/**
 * @brief Monic gcd over K.
 *
 * Monic gcd over K, left in both A and B: its degree; or -e with a factor of M of degree e in G
 * (n+1 words).  Euclid over K = Z_p[z]/(M); a leading coefficient that is not invertible modulo M
 * reveals a factor of M, returned as -e with the factor in G.
 * @param A first operand's coefficient array; overwritten; receives the gcd
 * @param dA degree of the first operand in x
 * @param DA first operand's degree array; overwritten
 * @param B second operand's coefficient array; overwritten; also receives the gcd
 * @param dB degree of the second operand in x
 * @param DB second operand's degree array; overwritten
 * @param M the modulus, degree n
 * @param n degree of M and block size
 * @param G factor report, n+1 words
 * @param p the prime modulus
 * @return On success the degree g >= 0 of the monic gcd, which then stands in blocks 0..g of both
 *         A and B, with its block degrees in entries 0..g of both DA and DB. A negative value -e
 *         when a leading coefficient was found not invertible: G holds the factor of M of degree
 *         e, and A, B, DA, DB are left in an intermediate state. At least one operand must be
 *         non-zero. When one operand is zero, the other (made monic) is copied into the zero
 *         operand's arrays, so these must have room for it. The routine allocates three scratch
 *         arrays of n+1, 2n+2 and 3n+3 words with array and frees them on every return.
 */
ZPOLY_API int alggcd64s(int64_t *A, int dA, int *DA, int64_t *B, int dB, int *DB, const int64_t *M, int n, int64_t *G, uint64_t p); /* monic gcd over K, left in both A and B: its degree; or -e with a factor of M of degree e in G (n+1 words) */
/**
 * @brief Gcd over K of operands written in the tower basis.
 *
 * Alggcd64s of full blocks in the basis Phi maps from: gcd in A in that basis, in B in the power
 * basis.  As alggcd64s, with the operands converted by the matrices Phi and PhiInv.
 * @param A first operand, dA+1 blocks of n words, each block a full n-word vector in the tower
 *        basis; receives the gcd in the tower basis
 * @param dA degree of the first operand in x, >= 0
 * @param B second operand, likewise; overwritten
 * @param dB degree of the second operand, >= 0
 * @param M the modulus, degree n
 * @param n degree of M and block size
 * @param Phi nxn matrix, row-major, from the tower basis to the power basis (as made by
 *        phimapping, the routine of that family)
 * @param PhiInv nxn matrix, row-major, of the inverse map
 * @param G factor report, n+1 words
 * @param p the prime modulus
 * @return As for alggcd64s. On success A's blocks 0..g hold the monic gcd in the tower basis,
 *         every word of each block defined; B holds it in the power basis. The routine allocates
 *         the two degree arrays (dA+1 and dB+1 entries, with arrayint) and one vector of n words
 *         (with array), and frees them before returning. Both operands must be non-zero, because
 *         the degree arrays are sized by the operands' own degrees.
 */
ZPOLY_API int alggcdphi64s(int64_t *A, int dA, int64_t *B, int dB, const int64_t *M, int n, const int64_t *Phi, const int64_t *PhiInv, int64_t *G, uint64_t p); /* alggcd64s of full blocks in the basis Phi maps from: gcd in A in that basis, in B in the power basis */


/* ---- Roots and Berlekamp-Massey ----------------------------------------------------- */
/**
 * @brief The distinct roots of f.
 *
 * Distinct roots of F (destroyed), returns their count; W 3d words; prints timings.  Prints the
 * lines "roots: deg(f)=%d", "Roots: powmod: x^(p-1) mod f = x^%d + ... time = %10lu ms",
 * "Roots: def(f)=%d  #roots=%d" and "Roots: split time=%10lu ms" on standard output (the first
 * once more per power of x taken out). Sets seed = 1 and mult = 0x5851f42d4c957f2b before
 * splitting, so the same f and p always give the same roots in the same order; not safe to run
 * concurrently with other users of the generator. Cost: one power x^(p-1) mod f (O(d^2 log p)), a
 * gcd, and expected O(log d) random splits.
 * @param F f, degree d; overwritten
 * @param d degree of f, >= 0, with F[d] != 0
 * @param roots receives the roots; room for d entries
 * @param W workspace of at least 3*d words
 * @param p the prime modulus
 * @return The number of distinct roots written to roots[0..result-1].
 */
ZPOLY_API int polroots64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* distinct roots of F (destroyed), returns their count; W 3d words; prints timings */
/**
 * @brief All roots of a product of distinct linear factors.
 *
 * The d roots of a monic product of distinct x - a, a != 0; W 3d-1 words.  Draws from the
 * generator: the caller sets seed and mult to a state whose draws vary (polroots64s does). p must
 * be odd when d >= 2. Roots are residues (a factor x, outside the contract, gives the root 0). A
 * null W stops with "W must be non-null" when the product meant has degree 2 or more.
 * @param F monic f of degree d that is a product of d distinct factors x - a with a != 0;
 *        overwritten
 * @param d degree of f, >= 1
 * @param roots receives the d roots
 * @param W workspace of at least 3*d - 1 words (not used when d = 1)
 * @param p the prime modulus, odd when d >= 2
 */
ZPOLY_API void polsplit64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* the d roots of a monic product of distinct x - a, a != 0; W 3d-1 words */
/**
 * @brief Minimal polynomial of a sequence.
 *
 * Minimal polynomial of a[0..N-1] into L, returns its degree or -1; W 6(N/2)+3.  Trailing zero
 * terms are dropped; of the remaining N' terms the first 2*floor(N'/2) are used. Cost O(N^2).
 * Example: 0, 1, 1, 2, 3, 5 gives x^2 - x - 1 and returns 2.
 * @param a the sequence terms a[0..N-1]
 * @param N number of terms given, >= 0
 * @param L receives the monic minimal polynomial; floor(N/2) + 1 words; also used as scratch
 * @param W workspace of 6*floor(N/2) + 3 words
 * @param p the prime modulus
 * @return The degree of L (0 <= result <= n), or -1 when no polynomial is produced (L is then not
 *         written).
 */
ZPOLY_API int BerlekampMassey64s(const int64_t *a, int N, int64_t *L, int64_t *W, uint64_t p); /* minimal polynomial of a[0..N-1] into L, returns its degree or -1; W 6(N/2)+3 */
/**
 * @brief The monic polynomial with given roots.
 *
 * L = (x - r[0])...(x - r[k-1]); W k words. No result value. Balanced divide and conquer with
 * polmul64s. L must not overlap r or W. Example: values 1, 2, 3 give x^3 - 6x^2 + 11x - 6.
 * @param r the values r[0..k-1], each in [0, p)
 * @param k number of values, >= 0
 * @param L receives prod (x - r[i]), k + 1 words, L[k] = 1
 * @param W workspace of k words
 * @param p the prime modulus
 */
ZPOLY_API void polLambda64s(const int64_t *r, int k, int64_t *L, int64_t *W, uint64_t p); /* L = (x - r[0])...(x - r[k-1]); W k words */


/* ---- Bivariate arrays, interpolation, bivariate products ---------------------------- */
/* A bivariate dense array holds f(x, y) as rows of x-polynomials: a[j*(dx+1) + i] is the
 * coefficient of x^i*y^j; dx, dy are bounds (-1: the zero polynomial). */
/**
 * @brief Prints a bivariate dense array to standard output.
 *
 * Terms c*x^i*y^j+ from the top, then the constant, no line end; "0;\\n" for bound -1.  Prints on
 * standard output, without a line end: terms "c*x^i*y^j+" from the top row down, zero terms and
 * the constant skipped, then the constant; "0;" and a newline for a bound of -1.
 * @param a the bivariate dense array
 * @param dx degree bound in the first variable
 * @param dy degree bound in the second variable
 * @param xname the name printed for the first variable
 * @param yname the name printed for the second variable
 */
ZPOLY_API void polprintbivar64s(const int64_t *a, int dx, int dy, const char *xname, const char *yname); /* terms c*x^i*y^j+ from the top, then the constant, no line end; "0;\n" for bound -1 */
/**
 * @brief Adds two bivariate dense arrays into a third, row by row.
 *
 * R = A + B row by row (stride dRx+1 >= both); other entries of R kept; returns 0.
 * @param A first summand, degree bounds dAx, dAy
 * @param B second summand, degree bounds dBx, dBy
 * @param R result, row stride dRx+1
 * @param dAx degree bound of A in the first variable
 * @param dAy degree bound of A in the second variable
 * @param dBx degree bound of B in the first variable
 * @param dBy degree bound of B in the second variable
 * @param dRx degree bound of R in the first variable (sets R's row stride)
 * @param unused not read (pass 0)
 * @param p the prime modulus
 * @return Always 0. Requirements on the caller: dRx >= max(dAx, dBx), and R has at least
 *         (dRx+1)*(max(dAy, dBy)+1) entries. R may be the same array as A when dRx = dAx, or the
 *         same array as B when dRx = dBx (each row is combined entry by entry); other overlaps are
 *         not supported.
 */
ZPOLY_API int poladdbivar64s(const int64_t *A, const int64_t *B, int64_t *R, int dAx, int dAy, int dBx, int dBy, int dRx, int unused, uint64_t p); /* R = A + B row by row (stride dRx+1 >= both); other entries of R kept; returns 0 */
/**
 * @brief Builds the interpolation matrix for a point set.
 *
 * Matrix of the points X[0..n] (X[0] = 0; even n: X[2m] = p - X[2m-1]) into M, (n+1)^2 words; W:
 * 2n+6, even n max(2n+6, (n+1)(n+2)/2+1). No result. Points: X[0] = 0 and, for even n, X[2m] = p -
 * X[2m-1] (the folded layout). O(n^2) products.
 * @param M output: the interpolation matrix; (n+1)^2 entries
 * @param X the points x_0..x_n
 * @param n degree of the interpolant; n+1 points; n >= 0 (n = -1 is accepted and leaves M
 *        untouched)
 * @param W scratch, sized as in the data model
 * @param p the prime modulus, p > n
 */
ZPOLY_API void LagInterpSetup(int64_t *M, const int64_t *X, int n, int64_t *W, uint64_t p); /* matrix of the points X[0..n] (X[0] = 0; even n: X[2m] = p - X[2m-1]) into M, (n+1)^2 words; W: 2n+6, even n max(2n+6, (n+1)(n+2)/2+1) */
/**
 * @brief Interpolates one vector of values.
 *
 * Coef[0..n] = interpolant of values Y; even n: T n/2+1 words, ++*counter. No result. O(n^2)
 * products with delayed reduction; increments *counter once for even n. For an even n stops with
 * "T must be non-null" for a null T and "counter must be non-null" for a null counter; an odd n
 * reads neither (both may be null).
 * @param M interpolation matrix made by LagInterpSetup for the same n and points
 * @param Y the values y_0..y_n
 * @param coef output: c_0..c_n, n+1 entries
 * @param n degree; the same n that was passed to the setup
 * @param T scratch, n/2+1 entries for an even n; not touched for an odd n
 * @param p the prime modulus
 * @param counter evaluation counter; incremented by one when n is even, untouched when n is odd
 */
ZPOLY_API void LagInterpEval(const int64_t *M, const int64_t *Y, int64_t *coef, int n, int64_t *T, uint64_t p, uint64_t *counter); /* coef[0..n] = interpolant of values Y; even n: T n/2+1 words, ++*counter */
/**
 * @brief Inner product modulo p.
 *
 * Exact for p < 2^50 and d < 2^28 (unfolded sums); DotProductP serves any p.
 * @param A first vector A[0..d]
 * @param B second vector B[0..d]
 * @param d last index
 * @param p the prime modulus
 * @return Sum of A[i]*B[i], i = 0..d, mod p
 */
ZPOLY_API uint64_t DotProduct(const uint64_t *A, const uint64_t *B, int d, uint64_t p); /* sum A[i]*B[i], i = 0..d, mod p; exact for p < 2^50 and d < 2^28 */
/**
 * @brief The same for any p < 2^63 and any d.
 *
 * Folded sums, for any p < 2^63 and any d.
 * @param A first vector A[0..d]
 * @param B second vector B[0..d]
 * @param d last index
 * @param p the prime modulus
 * @return Sum of A[i]*B[i], i = 0..d, mod p
 */
ZPOLY_API uint64_t DotProductP(const uint64_t *A, const uint64_t *B, int d, uint64_t p); /* the same for any p < 2^63 and any d */
/**
 * @brief R = A*B.
 *
 * R = A*B, bounds dRx >= dAx+dBx, dRy >= dAy+dBy, p > N; W:
 * (dRy+1)(N+4)+(N+1)(N+3)+max(2N+6,(N+1)(N+2)/2+1), N = dRx rounded up to even; returns 0.
 * Evaluation at the points 0, 1, p-1, 2, p-2, ..., univariate products in y, Lagrange
 * interpolation. Needs p > N so that the points are distinct. R overlaps neither a factor nor W.
 * Example: (1 + 2x)*(3 + y + x*y) with bounds (1, 0), (1, 1) into bounds (2, 1).
 * @param A first factor, bivariate dense array with bounds dAx, dAy
 * @param B second factor, bounds dBx, dBy
 * @param R result, bounds dRx, dRy
 * @param dAx bound of A in the first variable
 * @param dAy bound of A in the second variable
 * @param dBx bound of B in the first variable
 * @param dBy bound of B in the second variable
 * @param dRx bound of R in the first variable
 * @param dRy bound of R in the second variable
 * @param p the prime modulus
 * @param W workspace, sized as above
 * @return Always 0.
 */
ZPOLY_API int polmulbivar64s(const int64_t *A, const int64_t *B, int64_t *R, int dAx, int dAy, int dBx, int dBy, int dRx, int dRy, uint64_t p, int64_t *W); /* R = A*B, bounds dRx >= dAx+dBx, dRy >= dAy+dBy, p > N; W: (dRy+1)(N+4)+(N+1)(N+3)+max(2N+6,(N+1)(N+2)/2+1), N = dRx rounded up to even; returns 0 */
/**
 * @brief R = F_0*F_1***F_{k-1}.
 *
 * R = F[0]*...*F[k-1] (k >= 1; the factors are only read); W as polmulbivar64s with N+2+k for N+4;
 * returns 0.  Needs every dy[f] >= 0 and p > N; R overlaps neither a factor nor W.
 * @param F the factors; F[f] is a bivariate dense array with bounds dx[f], dy[f]
 * @param R result, bounds dRx, dRy
 * @param dx bounds of the factors in the first variable
 * @param dy bounds of the factors in the second variable
 * @param dRx bound of R in the first variable
 * @param dRy bound of R in the second variable
 * @param k number of factors, k >= 1
 * @param p the prime modulus
 * @param W workspace, sized as above
 * @return Always 0.
 */
ZPOLY_API int polmulbivarN64s(int64_t *const *F, int64_t *R, const int *dx, const int *dy, int dRx, int dRy, int k, uint64_t p, int64_t *W); /* R = F[0]*...*F[k-1] (k >= 1; the factors are only read); W as polmulbivar64s with N+2+k for N+4; returns 0 */


/* ---- Taylor shifts and factor kernels ----------------------------------------------- */
/* The expansion about alpha of f(x, y) is the array whose row i is the coefficient of
 * (y - alpha)^i. A factor block holds k arrays of common bounds (dx, dy), factor t at word
 * 2t(dx+1)(dy+1); the second half of every slot is never read or written. */
/**
 * @brief Converts an expansion about alpha into the ordinary form, in place.
 *
 * Expansion about alpha -> ordinary form, in place. No result. The inverse of altDiv2: from the
 * rows of (y - alpha)^i back to the rows of y^i. O(dx*dy^2) products.
 * @param A in: the expansion about alpha; out: the same polynomial in the ordinary form; bounds
 *        dx, dy
 * @param dx bound in the first variable
 * @param dy bound in the second variable
 * @param alpha the point alpha, in [0, p)
 * @param p the prime modulus
 */
ZPOLY_API void ExpandOutBivar(int64_t *A, int dx, int dy, uint64_t alpha, uint64_t p); /* expansion about alpha -> ordinary form, in place */
/**
 * @brief Forms A minus the product of the factors of a factor block held as expansions about
 *        alpha.
 *
 * 0 if A equals the product of the k expanded factors of F, else 1; changes nothing. No result; A
 * and the factor block are left unchanged. Changes nothing; uses scratch from array() and frees it
 * (stops with "out of memory" if that fails).
 * @param A the polynomial in the ordinary form, bounds dx, dy
 * @param F factor block of k factors, each an expansion about alpha with bounds dx, dy
 * @param dx common bound in the first variable
 * @param dy common bound in the second variable
 * @param k number of factors
 * @param alpha the point alpha
 * @param p the prime modulus
 * @return 0 if A equals the product of the k expanded factors of F, else 1
 */
ZPOLY_API int ComparePolyFactorsBivar(const int64_t *A, const int64_t *F, int dx, int dy, int k, uint64_t alpha, uint64_t p); /* 0 if A equals the product of the k expanded factors of F, else 1; changes nothing */
/**
 * @brief In-place expansion about alpha in the second variable.
 *
 * A -> its expansion about alpha, additions only; W: 32(dy+1) words; returns clock().  Additions
 * only, in blocks of 32 columns; returns the processor clock reading. W is cleared for every dy >=
 * 0, whatever dx is: a null W stops with "W must be non-null" there (dy = -1 touches nothing).
 * @param A in: f in the ordinary form; out: its expansion about alpha; bounds dx, dy
 * @param dx bound in the first variable, dx >= 0
 * @param dy bound in the second variable
 * @param alpha the point alpha, 1 <= alpha < p
 * @param W scratch, at least 32*(dy+1) entries; cleared on entry, contents unspecified on return
 * @param p the prime modulus
 * @return The value of the platform's processor-time clock (clock) read as the routine's last
 *         action. Nothing is printed.
 */
ZPOLY_API int64_t altDiv2(int64_t *A, int dx, int dy, uint64_t alpha, int64_t *W, uint64_t p); /* A -> its expansion about alpha, additions only; W: 32(dy+1) words; returns clock() */
/**
 * @brief Coefficient-wise sum of two coefficient vectors.
 *
 * R[i] = A[i] + B[i], i = 0..d; R may be A or B. No result.
 * @param A first summand, entries 0..d
 * @param B second summand, entries 0..d
 * @param R result, entries 0..d; may be the same array as A or B
 * @param d last index; for d < 0 nothing is written
 * @param p the prime modulus
 */
ZPOLY_API void poladdFast(const int64_t *A, const int64_t *B, int64_t *R, int d, uint64_t p); /* R[i] = A[i] + B[i], i = 0..d; R may be A or B */
/**
 * @brief A(x) ← a(x + alpha) in place.
 *
 * A(x) -> a(x + alpha) in place; returns d.  d(d+1)/2 multiply-adds. Example: [a0, a1] becomes [a0
 * + alpha*a1, a1].
 * @param A coefficients a[0..d], overwritten
 * @param d degree; for d <= 0 nothing changes
 * @param alpha the shift alpha, in [0, p)
 * @param p the prime modulus
 * @return D itself.
 */
ZPOLY_API int64_t TaylorShift2(int64_t *A, int64_t d, uint64_t alpha, uint64_t p); /* a(x) -> a(x + alpha) in place; returns d */
/**
 * @brief A(x) ← a(x + 1) in place.
 *
 * A(x) -> a(x + 1) in place, additions only. No result. Additions only, d(d+1)/2 of them.
 * @param A coefficients a[0..d], overwritten
 * @param d degree; for d <= 0 nothing changes
 * @param p the prime modulus
 */
ZPOLY_API void addPol(int64_t *A, int d, uint64_t p); /* a(x) -> a(x + 1) in place, additions only */
/**
 * @brief Every factor of a factor block becomes its expansion about y = alpha.
 *
 * Every factor of the block -> its expansion about alpha. No result. TaylorShift2 in y on every
 * column of every factor.
 * @param F factor block, overwritten in place
 * @param k number of factors; k <= 0 changes nothing
 * @param dx common bound in the first variable; dx < 0 changes nothing
 * @param dy common bound in the second variable, dy >= 0
 * @param alpha the point alpha
 * @param p the prime modulus
 */
ZPOLY_API void ExpandF2(int64_t *F, int k, int64_t dx, int64_t dy, uint64_t alpha, uint64_t p); /* every factor of the block -> its expansion about alpha */
/* The modulus record of changebase3: p and the words shift, inverse, d0 of recip1(p), by value. */
/** @brief The modulus record of changebase3: p and three words of recip1(p). */
typedef struct ModulusRecord {
    uint64_t p;       /**< the prime */
    uint64_t shift;   /**< recip1(p).shift */
    uint64_t inverse; /**< recip1(p).inverse */
    uint64_t d0;      /**< recip1(p).d0 */
} ModulusRecord;
/**
 * @brief Change of base by convolution.
 *
 * A[k] = V[k] sum_{i>=k} U[i] A[i] B[i-k] (U[0] = V[0] = 1), d >= 0. No result. One product of
 * length d + 1 after scaling: with U[i] = i!, V[i] = (i!)^-1 and B[j] = alpha^j / j! (needs p > d)
 * it computes A(x + alpha).
 * @param A in: a[0..d]; out: the changed coefficients
 * @param B b[0..d], the series multiplied in
 * @param U pre-scaling factors; entries 1..d are read
 * @param V post-scaling factors; entries 1..d are read
 * @param d degree, d >= 0
 * @param S p and the reciprocal words of p
 */
ZPOLY_API void changebase3(int64_t *A, const int64_t *B, const int64_t *U, const int64_t *V, int64_t d, ModulusRecord S); /* A[k] = V[k] sum_{i>=k} U[i] A[i] B[i-k] (U[0] = V[0] = 1), d >= 0 */
/**
 * @brief Content with respect to x.
 *
 * G[0..dy] = gcd in Z_p[y] of columns 0..nx (x-content; monic from two non-zero columns on), zeros
 * above; T: dy+1 words; -1 if all zero.  Calls polgcd64s on the columns.
 * @param A bivariate dense array, bounds dx, dy
 * @param G output: the content, dy+1 entries
 * @param nx highest power of x whose coefficient takes part (columns 0..nx, nx <= dx)
 * @param dx bound of A in the first variable (row stride dx+1)
 * @param dy bound of A in the second variable
 * @param p the prime modulus
 * @param T scratch, dy+1 entries
 * @return The degree of the content in G, or -1 when columns 0..nx are all zero (G is then all
 *         zero).
 */
ZPOLY_API int Content(const int64_t *A, int64_t *G, int nx, int dx, int dy, uint64_t p, int64_t *T); /* G[0..dy] = gcd in Z_p[y] of columns 0..nx (x-content; monic from two non-zero columns on), zeros above; T: dy+1 words; -1 if all zero */
/**
 * @brief Scales the factors of a factor block.
 *
 * Factor t times l/lc so its x-leading coefficient at y = 0 is L[t(dL+1)+deg]; prints 3 lines per
 * factor. No result. Prints three diagnostic lines per factor on standard output.
 * @param F factor block of k factors with bounds dfx, n; scaled in place
 * @param L the k target polynomials, stride dL+1
 * @param k number of factors; k <= 0 does nothing
 * @param dL bound of the target polynomials (their stride is dL+1)
 * @param dfx bound of the factors in the first variable, dfx >= 0
 * @param n bound of the factors in the second variable
 * @param p the prime modulus
 */
ZPOLY_API void scalefactors(int64_t *F, const int64_t *L, int k, int64_t dL, int64_t dfx, int64_t n, uint64_t p); /* factor t times l/lc so its x-leading coefficient at y = 0 is L[t(dL+1)+deg]; prints 3 lines per factor */

/* ---- Threads ------------------------------------------------------------------------ */
/* Opt-in threads for the long products and what is built on them (the transform engine's primes
 * and blocks, its output in chunks, the blocks of unbalanced products, the bivariate products;
 * through them division, powering, gcds, roots and Berlekamp-Massey at large degrees). The
 * default is one thread: a host that never calls zpoly_set_threads gets no thread made, ever.
 * Results are the same to the bit at every thread count. */
/**
 * @brief Sets how many threads a call may use; safe from any thread.
 *
 * k < 1 means 1; k above 256 is taken as 256. With k > 1 a call that does enough work runs it
 * on itself and up to k - 1 workers of one pool the library makes when it first needs them
 * (never more than a call can use) and keeps; the workers are shared by every host thread, at
 * most k - 1 of them busy at once. Calls whose products are shorter than 2^15 transform points
 * (about 2^14 coefficients a factor) stay on the caller's thread. After fork() the
 * child makes a fresh pool when it needs one; unloading the library (dlclose, while no call
 * runs) joins the workers. Lowering k keeps the workers made, idle.
 * @param k the number of threads, the caller's own included
 */
ZPOLY_API void zpoly_set_threads(int k);                           /* threads a call may use; 1 at load, clamped to [1, 256] */
/**
 * @brief The number of threads a call may use (1 at load).
 *
 * @return The count zpoly_set_threads set, after clamping, or 1
 */
ZPOLY_API int zpoly_get_threads(void);                             /* the count set, 1 to 256 */

/* ---- Composition, square roots, resultants, many points, minimal polynomials --------------- */
/* Quasi-linear algebra on dense polynomials: the routines reduce coefficients outside [0, p) and
 * lower degrees to the exact ones first (in their own copies), and allocate their own scratch
 * (a stop with "out of memory" when the heap cannot supply it). */
/**
 * @brief H = F(G), the composition.
 *
 * Divide and conquer on F with the powers G^(b*2^j), leaves of b = 8 or 16 coefficients of F
 * summed from a table of G^i: O(M(dF*dG) log dF). H must not overlap F or G. Example: F = x^2 + 1,
 * G = x + 1 give x^2 + 2x + 2.
 * @param F the outer polynomial F[0..dF]
 * @param G the inner polynomial G[0..dG]
 * @param H receives F(G); room dF*dG + 1 words for dF, dG >= 1, else 1 word
 * @param dF degree of F
 * @param dG degree of G
 * @param p the prime modulus
 * @return The exact degree of H (dF*dG for exact non-zero degrees; -1 for the zero result)
 */
ZPOLY_API int polcompose64s(const int64_t *F, const int64_t *G, int64_t *H, int dF, int dG, uint64_t p); /* H = F(G); room dF*dG + 1 */
/**
 * @brief S with S^2 = A, or the report that A is no square.
 *
 * A = x^v * a with a(0) != 0 is a square when v is even and a(0) a square, and the power-series
 * root of a, truncated to half its degree, squares back to a: Newton doubling for a^(-1/2), one
 * squaring to check. Over p = 2, A is a square exactly when its odd coefficients vanish. Of the
 * roots S and -S the one with leading coefficient at most (p - 1)/2 (a monic square has a monic
 * root). S must not overlap A.
 * @param A the operand A[0..dA]
 * @param S receives the root, deg A/2 + 1 words; meaningless when the result is -2
 * @param dA degree of A
 * @param p the prime modulus
 * @return Deg S (-1 for A = 0), or -2 when A is not the square of a polynomial
 */
ZPOLY_API int polsqrt64s(const int64_t *A, int64_t *S, int dA, uint64_t p); /* S^2 = A; returns deg S, -2 if A is no square */
/**
 * @brief Res(A, B), the resultant.
 *
 * From the remainder sequence, long pairs by half-gcd rounds whose steps' quotients give the
 * leading coefficients: O(M(n) log n). res(A, B) = lc(A)^dB * prod B(alpha) over the roots
 * alpha of A; 0 when A or B is zero, 1 for two non-zero constants, c^dB for a constant A = c.
 * @param A first operand A[0..dA]
 * @param B second operand B[0..dB]
 * @param dA degree of A
 * @param dB degree of B
 * @param p the prime modulus
 * @return Res(A, B) in [0, p)
 */
ZPOLY_API int64_t polresultant64s(const int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* res(A, B) */
/**
 * @brief Disc(A), the discriminant.
 *
 * Disc(A) = (-1)^(n(n-1)/2) res(A, A')/lc(A) for n = deg A >= 1, A' at its formal degree n - 1;
 * 0 for degree below 1 (as FLINT), 1 for degree 1.
 * @param A the operand A[0..dA]
 * @param dA degree of A
 * @param p the prime modulus
 * @return Disc(A) in [0, p)
 */
ZPOLY_API int64_t poldiscriminant64s(const int64_t *A, int dA, uint64_t p); /* disc(A) */
/**
 * @brief Y[i] = F(X[i]) for k points.
 *
 * Subproduct tree: F modulo the root, then the remainders down the tree, Horner at nodes of at
 * most 16 points; O(M(k) log k) plus F mod the root. Short F or few points take Horner's rule.
 * Stops with "count must be non-negative" for k < 0. Y may not overlap F or X.
 * @param F the polynomial F[0..dF]
 * @param X the points X[0..k-1]
 * @param Y receives the k values
 * @param dF degree of F
 * @param k number of points, >= 0
 * @param p the prime modulus
 */
ZPOLY_API void polevalmulti64s(const int64_t *F, const int64_t *X, int64_t *Y, int dF, int k, uint64_t p); /* Y[i] = F(X[i]), i < k */
/**
 * @brief The polynomial of degree below k through (X[i], Y[i]).
 *
 * Subproduct tree: the weights 1/M'(x_i) by one evaluation down the tree, then the weighted
 * values combined up it; O(M(k) log k). Stops with "count must be non-negative" for k < 0 and
 * with "abscissas must be distinct" when two X[i] are equal modulo p. F may not overlap X or Y.
 * @param X the abscissas X[0..k-1], distinct modulo p
 * @param Y the values Y[0..k-1]
 * @param F receives the interpolant, k words (1 for k = 0)
 * @param k number of points, >= 0
 * @param p the prime modulus
 * @return The exact degree of F (-1 for the zero polynomial, and for k = 0)
 */
ZPOLY_API int polinterpolate64s(const int64_t *X, const int64_t *Y, int64_t *F, int k, uint64_t p); /* F through (X[i], Y[i]), i < k; returns deg F */
/**
 * @brief Words of the tree record of k points.
 *
 * Stops with "count must be non-negative" for k < 0.
 * @param k number of points
 * @return The words polsubtree64s writes for k points: 2 + k + (ceil(log2 k) + 1)*k + k
 */
ZPOLY_API int64_t polsubtreesize64s(int k); /* words of the tree record of k points */
/**
 * @brief The subproduct tree record of k points, for repeated evaluation and interpolation.
 *
 * T[0] = k, T[1] = whether the interpolation weights are held, then the points, the tree's
 * levels and (with weights != 0) the weights 1/M'(x_i); one record serves any number of
 * polevaltree64s and polinterptree64s calls with the same p. Stops with "count must be
 * non-negative" for k < 0 and, with weights, "abscissas must be distinct" for two equal points.
 * @param X the points X[0..k-1]
 * @param T receives the record, polsubtreesize64s(k) words
 * @param k number of points, >= 0
 * @param weights non-zero: also the interpolation weights (one evaluation more)
 * @param p the prime modulus
 */
ZPOLY_API void polsubtree64s(const int64_t *X, int64_t *T, int k, int weights, uint64_t p); /* tree record of k points into T */
/**
 * @brief Y[i] = F(x_i) for the points of a tree record.
 * @param F the polynomial F[0..dF]
 * @param T a record made by polsubtree64s with this p
 * @param Y receives T[0] values
 * @param dF degree of F
 * @param p the prime modulus
 */
ZPOLY_API void polevaltree64s(const int64_t *F, const int64_t *T, int64_t *Y, int dF, uint64_t p); /* Y[i] = F(x_i) over a tree record */
/**
 * @brief The interpolant through (x_i, Y[i]) over a tree record.
 *
 * A record without weights computes them (and stops with "abscissas must be distinct" for two
 * equal points).
 * @param T a record made by polsubtree64s with this p
 * @param Y the T[0] values
 * @param F receives the interpolant, T[0] words (1 for no points)
 * @param p the prime modulus
 * @return The exact degree of F
 */
ZPOLY_API int polinterptree64s(const int64_t *T, const int64_t *Y, int64_t *F, uint64_t p); /* interpolant over a tree record; returns deg F */
/**
 * @brief The minimal polynomial of a[0..N-1].
 *
 * The monic f = x^d + ... + f_0 of least degree with f_0*a[j] + ... + f_(d-1)*a[j+d-1] + a[j+d]
 * = 0 for every j with j + d < N; d <= N, and all terms count (trailing zeros too, unlike
 * BerlekampMassey64s). By the half-gcd of x^N and the reversed sequence, O(M(N) log N). The zero
 * sequence and N = 0 give f = 1. Stops with "count must be non-negative" for N < 0.
 * @param a the terms a[0..N-1]
 * @param N number of terms, >= 0
 * @param L receives f, N + 1 words
 * @param p the prime modulus
 * @return The degree of f (0 <= result <= N)
 */
ZPOLY_API int polminpoly64s(const int64_t *a, int N, int64_t *L, uint64_t p); /* least monic generator of a[0..N-1] into L; returns its degree */
/* ---- Factoring and modular composition ---------------------------------------------- */
/*
 * The layout of a list of factors (polfactor64s, polfactorsqfree64s, polfactorddf64s,
 * polfactoredf64s): the factors one after another in G, each monic and written whole, factor k
 * in dG[k] + 1 words starting at the sum of dG[j] + 1 over j < k; dG[k] its degree, e[k] its
 * exponent (for polfactorddf64s the degree of its irreducible factors). For f of degree n, 2n
 * words of G and n entries of dG and of e always suffice (every factor has degree >= 1 and
 * their degrees sum to at most n). Every routine here reduces the coefficients of its operand
 * modulo p and lowers its degree to the exact one first (in its own copy); the zero polynomial
 * stops with "f is zero", a constant has no factors. Each allocates its scratch memory (a few
 * times the operand's words, with array) and frees it before returning. With a p that is not
 * prime every call ends, its result unspecified.
 */
/**
 * @brief C = A(G) mod M, by baby steps and giant steps.
 *
 * Brent and Kung's composition: the powers G^0..G^m mod M, m about sqrt(dA + 1), then the blocks
 * of m coefficients of A evaluated at G all at once as one matrix product (delayed reduction),
 * and Horner's rule in G^m. Operands are reduced modulo p (and G modulo M) in copies; M need not
 * be monic. A zero M stops with "division by zero".
 * @param A the outer polynomial, degree dA (read)
 * @param G the inner polynomial, degree dG (read)
 * @param M the modulus, degree dM (read)
 * @param C receives the result, zero-padded to dM words (room max(dM, 1) words)
 * @param dA degree of A (-1: zero)
 * @param dG degree of G (-1: zero)
 * @param dM degree of M
 * @param p the prime modulus
 * @return deg C (-1 for zero; always -1 for a constant M).
 */
ZPOLY_API int polcomposemod64s(const int64_t *A, const int64_t *G, const int64_t *M, int64_t *C, int dA, int dG, int dM, uint64_t p); /* C = A(G) mod M by baby steps and giant steps; C: max(dM, 1) words */
/**
 * @brief The table of powers of G modulo M for repeated compositions.
 *
 * Writes G^0..G^m mod M into P in the form polcomposemodpowers64s reads: (m + 1)*dM words
 * (coefficient k of G^j at P[k*m + j] for j < m, k < dM; then G^m in P[m*dM..m*dM + dM - 1]).
 * Every composition A(G) mod M with deg A < m*r then costs one matrix product and r - 1 products
 * modulo M; m about sqrt(c * dM) suits c compositions of polynomials of degree below dM. A zero M
 * stops with "division by zero", then m < 1 with "m must be at least 1"; for a constant M
 * nothing is written.
 * @param G the inner polynomial, degree dG (read)
 * @param M the modulus, degree dM (read)
 * @param P receives the table, (m + 1)*dM words
 * @param dG degree of G (-1: zero)
 * @param dM degree of M
 * @param m the number of baby steps, m >= 1
 * @param p the prime modulus
 */
ZPOLY_API void polcomposepowers64s(const int64_t *G, const int64_t *M, int64_t *P, int dG, int dM, int m, uint64_t p); /* P = powers G^0..G^m mod M, (m+1)*dM words, for polcomposemodpowers64s */
/**
 * @brief C = A(G) mod M from the table of powers of G.
 *
 * As polcomposemod64s, with the powers made once by polcomposepowers64s for the same M and m.
 * Stops as polcomposepowers64s does.
 * @param A the outer polynomial, degree dA (read)
 * @param P the table of polcomposepowers64s (read)
 * @param M the modulus the table was made for, degree dM (read)
 * @param C receives the result, zero-padded to dM words (room max(dM, 1) words)
 * @param dA degree of A (-1: zero)
 * @param dM degree of M
 * @param m the table's m
 * @param p the prime modulus
 * @return deg C (-1 for zero).
 */
ZPOLY_API int polcomposemodpowers64s(const int64_t *A, const int64_t *P, const int64_t *M, int64_t *C, int dA, int dM, int m, uint64_t p); /* C = A(G) mod M with the powers of G from polcomposepowers64s */
/**
 * @brief Squarefree factorization: f = lc * prod g_k^e[k].
 *
 * The g_k squarefree, pairwise coprime, monic, in increasing e[k] (exponents distinct), in the
 * layout of this section. Multiplicities divisible by p (p = 2, 3, or factors of degree >= p)
 * through p-th roots where the derivative vanishes.
 * @param F f, degree dF (read)
 * @param G receives the factors (2*dF words suffice)
 * @param dG receives their degrees (dF entries suffice)
 * @param e receives their exponents (dF entries suffice)
 * @param lc receives the leading coefficient of f (one word)
 * @param dF degree of f
 * @param p the prime modulus
 * @return The number of factors (0 for a constant).
 */
ZPOLY_API int polfactorsqfree64s(const int64_t *F, int64_t *G, int *dG, int *e, int64_t *lc, int dF, uint64_t p); /* squarefree factors of F with exponents; G 2dF words, dG and e dF ints; lc one word */
/**
 * @brief Distinct-degree factorization of a squarefree f.
 *
 * For each degree d of an irreducible factor of f, the monic product of those factors, in
 * increasing d, with d in e (layout of this section; the product of the parts is f made monic).
 * Baby steps and giant steps on the powers x^(p^i) mod f (Kaltofen and Shoup), x^p mod f by
 * powering, the others by modular composition. f must be squarefree (else the parts are
 * unspecified).
 * @param F f, degree dF, squarefree (read)
 * @param G receives the parts (2*dF words suffice)
 * @param dG receives their degrees (dF entries suffice)
 * @param e receives the degree of each part's irreducible factors (dF entries suffice)
 * @param dF degree of f
 * @param p the prime modulus
 * @return The number of parts (0 for a constant).
 */
ZPOLY_API int polfactorddf64s(const int64_t *F, int64_t *G, int *dG, int *e, int dF, uint64_t p); /* distinct-degree parts of squarefree F, factor degree in e; G 2dF words, dG and e dF ints */
/**
 * @brief Equal-degree factorization of a product of distinct irreducibles of degree d.
 *
 * The dF/d monic irreducible factors, sorted by coefficients from x^0 up, in the layout of this
 * section (no exponents). Cantor and Zassenhaus's random splits (for p = 2 by the trace map),
 * drawn from the seed s alone: the library's generator (seed, mult) is neither read nor changed,
 * so calls may run in parallel. A zero f stops with "f is zero", then d < 1 with "d must be at
 * least 1". Outside the contract (f not such a product) the factors are unspecified, and a part
 * that 64 draws in a row do not split is given back as it is.
 * @param F f, degree dF, monic up to a constant (read)
 * @param G receives the factors (2*dF words suffice)
 * @param dG receives their degrees (dF entries suffice)
 * @param dF degree of f
 * @param d the degree of every irreducible factor of f
 * @param s the seed of the draws
 * @param p the prime modulus
 * @return The number of factors (0 for a constant).
 */
ZPOLY_API int polfactoredf64s(const int64_t *F, int64_t *G, int *dG, int dF, int d, uint64_t s, uint64_t p); /* the irreducible factors of F, all of degree d, from the seed s; G 2dF words, dG dF ints */
/**
 * @brief Complete factorization: f = lc * prod g_k^e[k], g_k monic irreducible.
 *
 * The distinct monic irreducible factors with their multiplicities, ordered by degree, then by
 * coefficients from x^0 up, in the layout of this section. Squarefree parts, then distinct-degree
 * and equal-degree splitting (the draws from a fixed seed of the routine's own, so the same f and
 * p give the same time and result, and the library's generator is not touched).
 * @param F f, degree dF (read)
 * @param G receives the factors (2*dF words suffice)
 * @param dG receives their degrees (dF entries suffice)
 * @param e receives their exponents (dF entries suffice)
 * @param lc receives the leading coefficient of f (one word)
 * @param dF degree of f
 * @param p the prime modulus
 * @return The number of distinct irreducible factors (0 for a constant).
 */
ZPOLY_API int polfactor64s(const int64_t *F, int64_t *G, int *dG, int *e, int64_t *lc, int dF, uint64_t p); /* irreducible factors of F with exponents, sorted; G 2dF words, dG and e dF ints; lc one word */
/**
 * @brief Whether f is irreducible.
 *
 * Rabin's test (x^(p^n) = x mod f, gcd(x^(p^(n/q)) - x, f) = 1 for the primes q dividing n),
 * after a look for a root. A constant is not irreducible; the zero polynomial stops with
 * "f is zero".
 * @param F f, degree dF (read)
 * @param dF degree of f
 * @param p the prime modulus
 * @return 1 if f is irreducible, else 0.
 */
ZPOLY_API int polisirreducible64s(const int64_t *F, int dF, uint64_t p); /* 1 if F is irreducible over Z_p, else 0 */


/* ---- Truncated products and power series ------------------------------------------ */
/* A power series to precision n is its first n coefficients; F[0..dF] is read as F mod x^n
 * (coefficients above n - 1 are not read; dF = -1, or below, is the zero series) and may hold
 * any 64-bit values: they are reduced modulo p first. The result G[0..n-1] (n words) is written
 * whole and its degree returned (-1: zero); n = 0 writes and reads nothing and returns -1. G may
 * be F. Each routine stops with "n must be non-negative" for n < 0, then with the line that
 * names what its series needs of p and of the constant term F[0] mod p. Scratch memory is taken
 * from the heap and freed before the call returns ("out of memory" when it cannot be had). All
 * by Newton iteration on low and middle products, O(M(n)) operations. */
/**
 * @brief C[0..n-1] = A*B mod x^n; C may be A and/or B.
 *
 * The low product: only the terms A[i]*B[j] with i + j < n are formed (classical sums below the
 * product's fast lengths, the full product of the cut factors above). Coefficients outside
 * [0, p) are reduced first. Stops with "n must be non-negative" for n < 0. Example: (1 + x)^2 mod
 * x^2 = 1 + 2x.
 * @param A first factor A[0..dA] (dA = -1: zero)
 * @param B second factor B[0..dB] (dB = -1: zero)
 * @param C receives A*B mod x^n in C[0..n-1] (zeros above the product); may be A and/or B
 * @param dA degree of A
 * @param dB degree of B
 * @param n the precision, n >= 0
 * @param p the prime modulus
 * @return The degree of C[0..n-1], -1 when it is zero
 */
ZPOLY_API int polmullow64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, int n, uint64_t p); /* C[0..n-1] = A*B mod x^n; C may be A and/or B */
/**
 * @brief C[0..n-1] = coefficients lo..lo+n-1 of A*B; C may be A and/or B.
 *
 * The middle product: a window of A*B without the rest of it, by one cyclic product of the
 * factors cut to the window, of max(lo + n, dA + dB + 1 - lo) points (from factors of m + k and
 * m coefficients the middle k + 1 at lo = m - 1 cost transforms of m + k points, the full
 * product 2m + k). Coefficients outside [0, p) are reduced first. Stops with "lo must be
 * non-negative" for lo < 0, then with "n must be non-negative" for n < 0. Example: the
 * coefficients 1..2 of (1 + x)^2 are [2, 1].
 * @param A first factor A[0..dA] (dA = -1: zero)
 * @param B second factor B[0..dB] (dB = -1: zero)
 * @param C receives the coefficients lo..lo+n-1 of A*B in C[0..n-1] (zeros above dA + dB); may
 *        be A and/or B
 * @param dA degree of A
 * @param dB degree of B
 * @param lo the first coefficient of the window, lo >= 0
 * @param n the window's length, n >= 0
 * @param p the prime modulus
 * @return The degree of C[0..n-1], -1 when it is zero
 */
ZPOLY_API int polmulmid64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, int lo, int n, uint64_t p); /* C[0..n-1] = coefficients lo..lo+n-1 of A*B; C may be A and/or B */
/**
 * @brief G = F^-1 mod x^n; G may be F.
 *
 * Newton doubling g' = g - g*(f*g - 1), f*g's middle and the new half by kept transforms. Stops
 * with "n must be non-negative" for n < 0, then with "f[0] must be non-zero" when F[0] is zero
 * modulo p (n >= 1). Example: (1 + x)^-1 mod x^3 = 1 - x + x^2.
 * @param F the series F[0..dF], read modulo x^n
 * @param G receives F^-1 mod x^n in G[0..n-1]; may be F
 * @param dF degree of F
 * @param n the precision, n >= 0
 * @param p the prime modulus
 * @return The degree of G[0..n-1] (n - 1 or less; -1 for n = 0)
 */
ZPOLY_API int polinvseries64s(const int64_t *F, int64_t *G, int dF, int n, uint64_t p); /* G = F^-1 mod x^n; G may be F */
/**
 * @brief G = sqrt(F) mod x^n, p odd; G may be F.
 *
 * The square root with G[0] the smaller of the two roots of F[0] (in [0, p/2)); the other root
 * is -G. Newton iteration on F^(-1/2), its last doubling on the root itself. Stops with "n must
 * be non-negative" for n < 0, then (n >= 1) with "p must be odd" for p = 2, then with "f[0] must
 * be a non-zero square" when F[0] is zero or a non-residue modulo p. Example: sqrt(1 + 2x) mod
 * x^2 = 1 + x.
 * @param F the series F[0..dF], read modulo x^n
 * @param G receives sqrt(F) mod x^n in G[0..n-1]; may be F
 * @param dF degree of F
 * @param n the precision, n >= 0
 * @param p the prime modulus, odd
 * @return The degree of G[0..n-1] (-1 for n = 0)
 */
ZPOLY_API int polsqrtseries64s(const int64_t *F, int64_t *G, int dF, int n, uint64_t p); /* G = sqrt(F) mod x^n, G[0] the smaller root, p odd; G may be F */
/**
 * @brief G = log(F) mod x^n, F[0] = 1, n <= p; G may be F.
 *
 * The integral of F'/F (it divides by 1..n-1, hence n <= p). Stops with "n must be non-negative"
 * for n < 0, then (n >= 1) with "n must not exceed p" for n > p, then with "f[0] must be 1" when
 * F[0] is not 1 modulo p. Example: log(1 + x) mod x^3 = x - x^2/2.
 * @param F the series F[0..dF], read modulo x^n
 * @param G receives log(F) mod x^n in G[0..n-1] (G[0] = 0); may be F
 * @param dF degree of F
 * @param n the precision, 0 <= n <= p
 * @param p the prime modulus
 * @return The degree of G[0..n-1] (-1 for n = 0 and for F = 1)
 */
ZPOLY_API int pollogseries64s(const int64_t *F, int64_t *G, int dF, int n, uint64_t p); /* G = log(F) mod x^n, F[0] = 1, n <= p; G may be F */
/**
 * @brief G = exp(F) mod x^n, F[0] = 0, n <= p; G may be F.
 *
 * Newton iteration g' = g + g*(f - log g) (the coefficients of exp divide by 1..n-1, hence
 * n <= p). Stops with "n must be non-negative" for n < 0, then (n >= 1) with "n must not exceed
 * p" for n > p, then with "f[0] must be 0" when F[0] is not zero modulo p. Example: exp(x) mod
 * x^3 = 1 + x + x^2/2.
 * @param F the series F[0..dF], read modulo x^n
 * @param G receives exp(F) mod x^n in G[0..n-1] (G[0] = 1); may be F
 * @param dF degree of F
 * @param n the precision, 0 <= n <= p
 * @param p the prime modulus
 * @return The degree of G[0..n-1] (-1 for n = 0)
 */
ZPOLY_API int polexpseries64s(const int64_t *F, int64_t *G, int dF, int n, uint64_t p); /* G = exp(F) mod x^n, F[0] = 0, n <= p; G may be F */
/**
 * @brief G = F^e mod x^n; G may be F.
 *
 * Any F and e (F^0 = 1, also for F = 0): with F = x^v*c*u, u[0] = 1, the result is
 * x^(v*e)*c^e*u^e mod x^n; u^e by exp(e*log u) where n <= p and the exponent is long, else by
 * squarings and low products (e reduced modulo the least power of p not below n first, since
 * u^(p^J) = 1 mod x^(p^J)). Stops with "n must be non-negative" for n < 0. Example: (1 + x)^3
 * mod x^3 = 1 + 3x + 3x^2.
 * @param F the base F[0..dF], read modulo x^n
 * @param G receives F^e mod x^n in G[0..n-1]; may be F
 * @param dF degree of F
 * @param e the exponent
 * @param n the precision, n >= 0
 * @param p the prime modulus
 * @return The degree of G[0..n-1], -1 when it is zero
 */
ZPOLY_API int polpowtrunc64s(const int64_t *F, int64_t *G, int dF, uint64_t e, int n, uint64_t p); /* G = F^e mod x^n; G may be F */

#ifdef __cplusplus
}
#endif

#endif /* ZPOLY_H */
