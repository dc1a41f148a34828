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
 * inverse = floor((2^128 - 1) / d0) - 2^64. */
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


/* ---- GCDs, inverses and powers modulo a polynomial, multi-term Euclid --------------- */
ZPOLY_API int polgcd64s(int64_t *A, int64_t *B, int dA, int dB, uint64_t p); /* monic gcd into A, returns its degree; destroys A and B (distinct); dB >= 0 */
ZPOLY_API void polgcdext64s(int64_t *A, int64_t *B, int dA, int dB, int64_t *G, int64_t *S, int64_t *T, int *dG, int *dS, int *dT, int64_t *W, uint64_t p); /* monic g = s*A + t*B; destroys A, B; S or T may be null; G, S, T n = max(dA,dB)+1 words; W 2n, n or 0 words; all distinct */
ZPOLY_API int polmodinv64s(const int64_t *A, const int64_t *M, int dA, int dM, int64_t *G, int64_t *S, int64_t *W, uint64_t p); /* S = A^-1 mod M, returns deg S, or -deg gcd (gcd in G); G, S dM+1 words, W dA+2dM+3 */
ZPOLY_API int polpowmod64s(int64_t *A, int64_t n, const int64_t *M, int dA, int dM, int64_t *C, int64_t *W, uint64_t p); /* C = A^n mod M, returns deg C; reduces A in place when dA >= dM; C max(dM,1), W max(2dM-1,1) words; A, C, W distinct */
ZPOLY_API int MultiEEA(const int64_t *F, int d, int r, int64_t *Q, int64_t *W, uint64_t p); /* table of products F_(j+1)...F_(r-1) of r factors of degree d; 0 if each F_i is coprime to its block, else -1; W 4rd+d+5 words */
ZPOLY_API void generateGcdexS(const int64_t *F, int r, int d, const int64_t *Q, int ds, int64_t *S, int *dS, int64_t *W, uint64_t p); /* s_i = block_i^-1 mod F_i into S + i(ds+1), ds >= d, degrees in dS; Q from MultiEEA; W 4r(d+1) words */


/* ---- Algebraic extensions and change of basis --------------------------------------- */
/* K = Z_p[z]/(M), deg M = n. An element of K is a block of n words (a polynomial in z of degree
 * below n) with an int degree; a polynomial over K of degree d in x is d+1 blocks at stride n with
 * an int degree array. Words above a block's degree are stale. Matrices are n x n, row-major. */
ZPOLY_API int phimapping(const int64_t *M, int n, const int64_t *Alpha, int r, const int *E, int64_t *Phi, int64_t *W, uint64_t p); /* Phi: column m = power-basis image of tower monomial m (last generator fastest); W 2n-1 words; prints one timing line, returns its length */
ZPOLY_API void matrixvecmul64s(const int64_t *Mat, const int64_t *v, int n, int64_t *out, uint64_t p); /* out = Mat*v; out must not overlap v */
ZPOLY_API void transpose(int64_t *Mat, int n);                     /* n x n matrix transposed in place */
ZPOLY_API void printmatrix(const int64_t *Mat, int rows, int cols); /* one line [a,b,c] per row */
ZPOLY_API int monic(int64_t *P, int k, int *D, const int64_t *M, int n, int64_t *G, int64_t *S, int64_t *T1, int64_t *T2, uint64_t p); /* P made monic over K: 0; or e > 0 with gcd(lc, M) of degree e in G, P untouched. S n+1, T1 2n+1, T2 max(n+1, 2n-1) words */
ZPOLY_API int alggcd64s(int64_t *A, int dA, int *DA, int64_t *B, int dB, int *DB, const int64_t *M, int n, int64_t *G, uint64_t p); /* monic gcd over K, left in both A and B: its degree; or -e with a factor of M of degree e in G (n+1 words) */
ZPOLY_API int alggcdphi64s(int64_t *A, int dA, int64_t *B, int dB, const int64_t *M, int n, const int64_t *Phi, const int64_t *PhiInv, int64_t *G, uint64_t p); /* alggcd64s of full blocks in the basis Phi maps from: gcd in A in that basis, in B in the power basis */


/* ---- Roots and Berlekamp-Massey ----------------------------------------------------- */
ZPOLY_API int polroots64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* distinct roots of F (destroyed), returns their count; roots d, W 3d words; prints timings; seeds the generator */
ZPOLY_API void polsplit64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* the d roots of a monic product of distinct x - a, a != 0 (F destroyed); W 3d-1 words; draws from the generator */
ZPOLY_API int BerlekampMassey64s(const int64_t *a, int N, int64_t *L, int64_t *W, uint64_t p); /* monic minimal polynomial of a[0..N-1] into L (N/2+1 words), returns its degree or -1; W 6(N/2)+3 words */
ZPOLY_API void polLambda64s(const int64_t *r, int k, int64_t *L, int64_t *W, uint64_t p); /* L = (x - r[0])...(x - r[k-1]), k+1 words; W k words; L overlaps neither */


/* ---- Bivariate arrays, interpolation, bivariate products ---------------------------- */


/* ---- Taylor shifts and factor kernels ----------------------------------------------- */


#ifdef __cplusplus
}
#endif

#endif /* ZPOLY_H */
