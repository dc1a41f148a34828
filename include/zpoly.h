/*
 * zpoly: fast arithmetic over the prime field Z_p, for any prime 2 <= p < 2^63.
 *
 * Conventions (library-wide):
 *  - A residue is a signed 64-bit integer in [0, p); routines take and return canonical residues.
 *  - A dense polynomial is an array c[0..d] of residues, c[i] the coefficient of x^i, with an int
 *    degree d; -1 is the zero polynomial.
 *  - Arrays belong to the caller; routines write only the arrays their description names.
 *  - Errors the library detects (exhausted memory, a violated contract it checks) print one line
 *    on standard output and end the process with exit status 1, unless the host installed a
 *    handler with zpoly_set_error_handler. Routines above the per-element scalars check
 *    2 <= p < 2^63 at entry; add64s, sub64s, neg64s and mul64s do not.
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
/* Receives the line of every stop; may throw (C++) or longjmp (C); if it returns, the process ends. */
typedef void (*zpoly_error_handler)(const char *message);
ZPOLY_API zpoly_error_handler zpoly_set_error_handler(zpoly_error_handler handler); /* returns the previous one; null: print and exit(1) */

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
ZPOLY_API int polgcd64s(int64_t *A, int64_t *B, int dA, int dB, uint64_t p); /* monic gcd into A, returns its degree; destroys A and B */
ZPOLY_API void polgcdext64s(int64_t *A, int64_t *B, int dA, int dB, int64_t *G, int64_t *S, int64_t *T, int *dG, int *dS, int *dT, int64_t *W, uint64_t p); /* monic g = s*A + t*B; destroys A, B; S, T may be null; n = max(dA,dB)+1 words each, W 2n/n/0 */
ZPOLY_API int polmodinv64s(const int64_t *A, const int64_t *M, int dA, int dM, int64_t *G, int64_t *S, int64_t *W, uint64_t p); /* S = A^-1 mod M, returns deg S, or -deg gcd (in G); W dA+2dM+3 words */
ZPOLY_API int polpowmod64s(int64_t *A, int64_t n, const int64_t *M, int dA, int dM, int64_t *C, int64_t *W, uint64_t p); /* C = A^n mod M, returns deg C; reduces A in place; W max(2dM-1,1) words */
ZPOLY_API int MultiEEA(const int64_t *F, int d, int r, int64_t *Q, int64_t *W, uint64_t p); /* products F_(j+1)...F_(r-1) into Q; 0 if each F_i is coprime to its block, else -1 */
ZPOLY_API void generateGcdexS(const int64_t *F, int r, int d, const int64_t *Q, int ds, int64_t *S, int *dS, int64_t *W, uint64_t p); /* s_i = (block i of Q)^-1 mod F_i into S + i(ds+1), degrees in dS */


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
ZPOLY_API int polroots64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* distinct roots of F (destroyed), returns their count; W 3d words; prints timings */
ZPOLY_API void polsplit64s(int64_t *F, int d, int64_t *roots, int64_t *W, uint64_t p); /* the d roots of a monic product of distinct x - a, a != 0; W 3d-1 words */
ZPOLY_API int BerlekampMassey64s(const int64_t *a, int N, int64_t *L, int64_t *W, uint64_t p); /* minimal polynomial of a[0..N-1] into L, returns its degree or -1; W 6(N/2)+3 */
ZPOLY_API void polLambda64s(const int64_t *r, int k, int64_t *L, int64_t *W, uint64_t p); /* L = (x - r[0])...(x - r[k-1]); W k words */


/* ---- Bivariate arrays, interpolation, bivariate products ---------------------------- */
/* A bivariate dense array holds f(x, y) as rows of x-polynomials: a[j*(dx+1) + i] is the
 * coefficient of x^i*y^j; dx, dy are bounds (-1: the zero polynomial). */
ZPOLY_API void polprintbivar64s(const int64_t *a, int dx, int dy, const char *xname, const char *yname); /* terms c*x^i*y^j+ from the top, then the constant, no line end; "0;\n" for bound -1 */
ZPOLY_API int poladdbivar64s(const int64_t *A, const int64_t *B, int64_t *R, int dAx, int dAy, int dBx, int dBy, int dRx, int unused, uint64_t p); /* R = A + B row by row (stride dRx+1 >= both); other entries of R kept; returns 0 */
ZPOLY_API void LagInterpSetup(int64_t *M, const int64_t *X, int n, int64_t *W, uint64_t p); /* matrix of the points X[0..n] (X[0] = 0; even n: X[2m] = p - X[2m-1]) into M, (n+1)^2 words; W: 2n+6, even n max(2n+6, (n+1)(n+2)/2+1) */
ZPOLY_API void LagInterpEval(const int64_t *M, const int64_t *Y, int64_t *coef, int n, int64_t *T, uint64_t p, uint64_t *counter); /* coef[0..n] = interpolant of values Y; even n: T n/2+1 words, ++*counter */
ZPOLY_API uint64_t DotProduct(const uint64_t *A, const uint64_t *B, int d, uint64_t p); /* sum A[i]*B[i], i = 0..d, mod p; exact for p < 2^50 and d < 2^28 */
ZPOLY_API uint64_t DotProductP(const uint64_t *A, const uint64_t *B, int d, uint64_t p); /* the same for any p < 2^63 and any d */
ZPOLY_API int polmulbivar64s(const int64_t *A, const int64_t *B, int64_t *R, int dAx, int dAy, int dBx, int dBy, int dRx, int dRy, uint64_t p, int64_t *W); /* R = A*B, bounds dRx >= dAx+dBx, dRy >= dAy+dBy, p > N; W: (dRy+1)(N+4)+(N+1)(N+3)+max(2N+6,(N+1)(N+2)/2+1), N = dRx rounded up to even; returns 0 */
ZPOLY_API int polmulbivarN64s(int64_t *const *F, int64_t *R, const int *dx, const int *dy, int dRx, int dRy, int k, uint64_t p, int64_t *W); /* R = F[0]*...*F[k-1] (k >= 1; the factors are only read); W as polmulbivar64s with N+2+k for N+4; returns 0 */


/* ---- Taylor shifts and factor kernels ----------------------------------------------- */
/* The expansion about alpha of f(x, y) is the array whose row i is the coefficient of
 * (y - alpha)^i. A factor block holds k arrays of common bounds (dx, dy), factor t at word
 * 2t(dx+1)(dy+1); the second half of every slot is never read or written. */
ZPOLY_API void ExpandOutBivar(int64_t *A, int dx, int dy, uint64_t alpha, uint64_t p); /* expansion about alpha -> ordinary form, in place */
ZPOLY_API int ComparePolyFactorsBivar(const int64_t *A, const int64_t *F, int dx, int dy, int k, uint64_t alpha, uint64_t p); /* 0 if A equals the product of the k expanded factors of F, else 1; changes nothing */
ZPOLY_API int64_t altDiv2(int64_t *A, int dx, int dy, uint64_t alpha, int64_t *W, uint64_t p); /* A -> its expansion about alpha, additions only; W: 32(dy+1) words; returns clock() */
ZPOLY_API void poladdFast(const int64_t *A, const int64_t *B, int64_t *R, int d, uint64_t p); /* R[i] = A[i] + B[i], i = 0..d; R may be A or B */
ZPOLY_API int64_t TaylorShift2(int64_t *A, int64_t d, uint64_t alpha, uint64_t p); /* a(x) -> a(x + alpha) in place; returns d */
ZPOLY_API void addPol(int64_t *A, int d, uint64_t p); /* a(x) -> a(x + 1) in place, additions only */
ZPOLY_API void ExpandF2(int64_t *F, int k, int64_t dx, int64_t dy, uint64_t alpha, uint64_t p); /* every factor of the block -> its expansion about alpha */
/* The modulus record of changebase3: p and the words shift, inverse, d0 of recip1(p), by value. */
typedef struct ModulusRecord {
    uint64_t p;
    uint64_t shift;
    uint64_t inverse;
    uint64_t d0;
} ModulusRecord;
ZPOLY_API void changebase3(int64_t *A, const int64_t *B, const int64_t *U, const int64_t *V, int64_t d, ModulusRecord S); /* A[k] = V[k] sum_{i>=k} U[i] A[i] B[i-k] (U[0] = V[0] = 1), d >= 0 */
ZPOLY_API int Content(const int64_t *A, int64_t *G, int nx, int dx, int dy, uint64_t p, int64_t *T); /* G[0..dy] = gcd in Z_p[y] of columns 0..nx (x-content; monic from two non-zero columns on), zeros above; T: dy+1 words; -1 if all zero */
ZPOLY_API void scalefactors(int64_t *F, const int64_t *L, int k, int64_t dL, int64_t dfx, int64_t n, uint64_t p); /* factor t times l/lc so its x-leading coefficient at y = 0 is L[t(dL+1)+deg]; prints 3 lines per factor */


#ifdef __cplusplus
}
#endif

#endif /* ZPOLY_H */
