/*
 * zpoly: fast arithmetic over the prime field Z_p, for any prime 2 <= p < 2^63.
 *
 * Conventions (library-wide):
 *  - A residue is a signed 64-bit integer in [0, p); routines take and return canonical residues.
 *  - A dense polynomial is an array c[0..d] of residues, c[i] the coefficient of x^i, with an int
 *    degree d; -1 is the zero polynomial.
 *  - Arrays belong to the caller; routines write only the arrays their description names.
 *  - Errors the library detects (exhausted memory, a violated contract it checks) print one line
 *    on standard output and end the process with exit status 1.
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
typedef struct Reciprocal {
    uint64_t shift;
    uint64_t inverse;
    uint64_t d0;
    uint64_t d1;
} Reciprocal;

/* ---- Prime-field scalars ------------------------------------------------------------------ */
ZPOLY_API int64_t add64s(int64_t a, int64_t b, int64_t p);         /* (a + b) mod p, branch-free */
ZPOLY_API int64_t sub64s(int64_t a, int64_t b, int64_t p);         /* (a - b) mod p, branch-free */
ZPOLY_API int64_t neg64s(int64_t a, int64_t p);                    /* (-a) mod p */
ZPOLY_API uint64_t mul64s(uint64_t a, uint64_t b, uint64_t p);     /* a*b mod p; needs a*b < p*2^64 */
ZPOLY_API int64_t mod64s(int64_t a, int64_t p);                    /* representative of any a in [0, p) */
ZPOLY_API int64_t modinv64s(int64_t a, int64_t p);                 /* a^-1 mod p, or 0 if none */
ZPOLY_API int64_t powmod64s(int64_t a, int64_t n, int64_t p);      /* a^n mod p; a in (-p, p); 1 if n <= 0 */
ZPOLY_API int min32s(int a, int b);                                /* smaller of a, b */
ZPOLY_API int max32s(int a, int b);                                /* larger of a, b */
ZPOLY_API int64_t log2N(int64_t n);                                /* least k >= 0 with 2^k >= n */
ZPOLY_API int64_t ceil2(int64_t n);                                /* n/2 rounded up for odd n; ceil2(1) = 0 */

/* ---- Reciprocal reduction ----------------------------------------------------------------- */
ZPOLY_API Reciprocal recip1(uint64_t p);                           /* reciprocal record of a nonzero word */
ZPOLY_API uint64_t mulrec64(uint64_t a, uint64_t b, Reciprocal R); /* a*b mod p without division */
ZPOLY_API int64_t muladd64s(uint64_t a, uint64_t b, int64_t c, int64_t p, Reciprocal R); /* (a*b + c) mod p */
ZPOLY_API int64_t powmodP64s(int64_t a, int64_t n, int64_t p, Reciprocal R); /* powmod64s by reciprocal */

/* ---- Memory, vectors, printing, random numbers -------------------------------------------- */
ZPOLY_API int64_t *array(int64_t n);                               /* malloc of n words; "out of memory" stop */
ZPOLY_API int *arrayint(int64_t n);                                /* malloc of n ints; "out of memory" stop */
ZPOLY_API void veccopy64s(const int64_t *src, int n, int64_t *dst); /* dst[i] = src[i], i increasing */
ZPOLY_API void vecfill64s(int64_t x, int64_t *v, int n);           /* v[0..n-1] = x */
ZPOLY_API void cleanArray64s(int64_t *v, int n);                   /* v[0..n-1] = 0 */
ZPOLY_API void vecprint64s(const int64_t *v, int n);               /* prints [a, b, c] (no newline) */
ZPOLY_API void vecprint32s(const int *v, int n);                   /* prints the line [a, b, c]; */
ZPOLY_API int64_t rand64s(int64_t a);                              /* next draw of the generator, in [0, a) */
ZPOLY_API extern uint64_t seed;                                    /* generator state, 0 at load */
ZPOLY_API extern uint64_t mult;                                    /* generator multiplier, 0 at load */

/* ---- Two- and four-word integers, wide division, two-word reciprocals --------------- */
/* A two-word (four-word) integer is an array of 2 (4) uint64_t, least significant first. Sums,
 * differences and fused products wrap modulo 2^128 (2^256); full products are exact. Divisions
 * need a nonzero divisor and a quotient that fits the result: the high half of the dividend below
 * the divisor, a*b below m*2^128 (true when a < m). Divisions by a record read all of x before
 * writing it. By-value 128-bit operands (names ending in i) use the compiler's unsigned __int128
 * (gcc, clang) and its calling convention. */
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 zpoly_u128;
#endif
ZPOLY_API void add128(uint64_t *x, const uint64_t *y);                /* x += y; y may be x */
ZPOLY_API void sub128(uint64_t *x, const uint64_t *y);                /* x -= y; y may be x */
ZPOLY_API void mul128(uint64_t *z, uint64_t a, uint64_t b);           /* z = a*b */
ZPOLY_API void fma128(uint64_t *z, uint64_t a, uint64_t b);           /* z += a*b */
ZPOLY_API void fms128(uint64_t *z, uint64_t a, uint64_t b);           /* z -= a*b */
ZPOLY_API void add256(uint64_t *x, const uint64_t *y);                /* x += y; y may be x */
ZPOLY_API void sub256(uint64_t *x, const uint64_t *y);                /* x -= y; y may be x */
ZPOLY_API void mul256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z = x*y; z must not overlap x, y */
ZPOLY_API void fma256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z += x*y; z may begin at x or y */
ZPOLY_API void fms256(uint64_t *z, const uint64_t *x, const uint64_t *y); /* z -= x*y; z may begin at x or y */
#if defined(__SIZEOF_INT128__)
ZPOLY_API void mul256i(uint64_t *z, zpoly_u128 a, zpoly_u128 b);     /* z = a*b, four words */
#endif
ZPOLY_API void div128(uint64_t *x, uint64_t d);                       /* x[0] = x / d, x[1] = x mod d; x[1] < d */
ZPOLY_API void div256(uint64_t *x, const uint64_t *v);                /* x[0..1] = x / v, x[2..3] = x mod v */
#if defined(__SIZEOF_INT128__)
ZPOLY_API void div256i(const uint64_t *u, zpoly_u128 v, uint64_t *q, uint64_t *r); /* q = u / v, r = u mod v; q, r may overlap u */
#endif
ZPOLY_API uint64_t mulmod64(uint64_t a, uint64_t b, uint64_t p);      /* a*b mod p; a*b < p*2^64 */
ZPOLY_API void mulmod128(uint64_t *z, const uint64_t *a, const uint64_t *b, const uint64_t *m); /* z = a*b mod m; z may be a, b */
#if defined(__SIZEOF_INT128__)
ZPOLY_API zpoly_u128 mulmod128i(zpoly_u128 a, zpoly_u128 b, zpoly_u128 m); /* a*b mod m */
#endif
ZPOLY_API Reciprocal recip2(const uint64_t *D);                       /* reciprocal record of D >= 2^64 */
ZPOLY_API void rec128(uint64_t *x, Reciprocal R);                     /* div128 by the recip1 record of p */
ZPOLY_API void rec256(uint64_t *x, Reciprocal R);                     /* div256 by the recip2 record of D */
ZPOLY_API void mulrec128(uint64_t *z, const uint64_t *a, const uint64_t *b, Reciprocal R); /* z = a*b mod D; z may be a, b */
#if defined(__SIZEOF_INT128__)
ZPOLY_API zpoly_u128 mulrec128i(zpoly_u128 a, zpoly_u128 b, Reciprocal R); /* a*b mod D */
#endif


/* ---- Dense polynomials: basics, addition, multiplication, division ------------------ */
/* A polynomial is A[0..d], residues, degree int d (-1: zero); p is the prime. Returned degrees are
 * exact unless stated. Arrays need room for every entry written; nothing here allocates. */
ZPOLY_API int poldeg64s(const int64_t *A, int d);                  /* exact degree of A[0..d] (-1 if all zero) */
ZPOLY_API void polcopy64s(const int64_t *A, int d, int64_t *B);    /* B[0..d] = A[0..d], upward; B may be at or below A */
ZPOLY_API void polrev64s(int64_t *A, int64_t d);                   /* A[0..d] reversed in place; no degree computed */
ZPOLY_API uint64_t poleval64s(const int64_t *A, int d, uint64_t x, uint64_t p); /* A(x) mod p, Horner */
ZPOLY_API void polprint64s(const int64_t *A, int d);               /* prints the line c*x^i+...+c0; ("0;" for zero) */
ZPOLY_API int poldiff64s(const int64_t *A, int d, int64_t *B, uint64_t p); /* B[0..d-1] = A'; B may be A */
ZPOLY_API void polscamul64s(int64_t s, int64_t *A, int d, uint64_t p); /* A = s*A in place; s = -1 negates */
ZPOLY_API void monic64s(int64_t *A, int d, uint64_t p);            /* A = A / A[d] in place (A[d] != 0) */
ZPOLY_API int poladd64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C = A + B; C may be A or B; degree scanned only if dA = dB */
ZPOLY_API int poladdsca64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t s, uint64_t p, Reciprocal R); /* C = A + s*B; as poladd64s */
ZPOLY_API int poladdto64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* A = A + B in place; room max(dA, dB) + 1 */
ZPOLY_API int polsub64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C = A - B; as poladd64s */
ZPOLY_API int polsubfrom64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* A = A - B in place */
ZPOLY_API int polsubmul(int64_t *A, const int64_t *B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p); /* A = A - (a*x + b)*B in place; room max(dA, dB + 1) + 1 */
ZPOLY_API int polsubmulP(int64_t *A, const int64_t *B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p, Reciprocal R); /* as polsubmul; prints a line if the degree stays dA */
ZPOLY_API int polmul64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C[0..dA+dB] = A*B; C may be A and/or B */
ZPOLY_API int polsqr64s(const int64_t *A, int64_t *B, int d, uint64_t p); /* B[0..2d] = A^2; B may be A */
ZPOLY_API int polmulrec64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* polmul64s, each product reduced by reciprocal */
ZPOLY_API int polfma64s(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, int dC, uint64_t p); /* C = C + A*B; C must not overlap A or B */
ZPOLY_API uint64_t dotprod64s(const int64_t *A, const int64_t *B, int n, uint64_t p); /* sum A[i]*B[i], i < n, mod p */
ZPOLY_API void polmul164s(int64_t *A, int d, uint64_t a, uint64_t p, Reciprocal R); /* A = (x + a)*A in place; room d + 2 */
ZPOLY_API uint64_t poldiv164s(const int64_t *A, int d, uint64_t a, int64_t *Q, uint64_t p, Reciprocal R); /* Q = A / (x - a), returns A(a); Q may be A; room d + 1 */
ZPOLY_API int poldiv64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* in place: remainder in A[0..dB-1], quotient in A[dB..dA]; returns deg remainder */
ZPOLY_API int poldivrec64s(int64_t *A, const int64_t *B, int dA, int dB, uint64_t p); /* poldiv64s, each product reduced by reciprocal */
ZPOLY_API int mulmod64s(const int64_t *A, const int64_t *B, const int64_t *M, int dA, int dB, int dM, int64_t *T, int64_t *C, int dC, int mode, uint64_t p); /* C = A*B mod M (mode 0), C + it (1), C - it (other); T scratch dA+dB+1 */


/* ---- Convolution kernels ------------------------------------------------------------ */
/* Sums A[i]*B[k-i] with i upward, 128-bit accumulation unfolded for p <= 2^50 - 1 (then at most
 * 2^28 terms), folded above. fastPolyMult adds unfolded whatever p is: the caller keeps
 * (min(dA, dB) + 1)*(p - 1)^2 below 2^128; for larger p polfma64s computes the same sum. */
ZPOLY_API uint64_t convol64s(const int64_t *A, const int64_t *B, int lo, int64_t hi, int64_t k, uint64_t p); /* sum A[i]*B[k-i], i = lo..hi, mod p; 0 if hi < lo */
ZPOLY_API int fastPolyMult(const int64_t *A, const int64_t *B, int64_t *C, int dA, int dB, uint64_t p); /* C[0..dA+dB] += A*B; returns 0; C must not overlap A, B */


/* ---- GCDs, inverses and powers modulo a polynomial, multi-term Euclid --------------- */


/* ---- Algebraic extensions and change of basis --------------------------------------- */


/* ---- Roots and Berlekamp-Massey ----------------------------------------------------- */


/* ---- Bivariate arrays, interpolation, bivariate products ---------------------------- */


/* ---- Taylor shifts and factor kernels ----------------------------------------------- */


#ifdef __cplusplus
}
#endif

#endif /* ZPOLY_H */
