/* Example host: loads libzpoly.so with dlopen, resolves routines by name with dlsym, runs them on
 * a built-in input and prints the results.
 *
 *   zpoly_host [path/to/libzpoly.so]
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "../include/zpoly.h"

static void *lib;

/* Resolve a routine by name or stop. */
static void *need(const char *name) {
    void *f = dlsym(lib, name);
    if (!f) {
        printf("missing symbol %s\n", name);
        exit(1);
    }
    return f;
}

#define LOAD(name) name##_fn name##_ = (name##_fn)need(#name)

typedef int64_t (*add64s_fn)(int64_t, int64_t, int64_t);
typedef int64_t (*modinv64s_fn)(int64_t, int64_t);
typedef int64_t (*powmod64s_fn)(int64_t, int64_t, int64_t);
typedef Reciprocal (*recip1_fn)(uint64_t);
typedef uint64_t (*mulrec64_fn)(uint64_t, uint64_t, Reciprocal);
typedef int64_t (*powmodP64s_fn)(int64_t, int64_t, int64_t, Reciprocal);
typedef int64_t (*rand64s_fn)(int64_t);
typedef void (*vecprint64s_fn)(const int64_t *, int);
typedef int (*alggcd64s_fn)(int64_t *, int, int *, int64_t *, int, int *, const int64_t *, int, int64_t *, uint64_t);
typedef int (*polmul64s_fn)(const int64_t *, const int64_t *, int64_t *, int, int, uint64_t);
typedef int (*poldiv64s_fn)(int64_t *, const int64_t *, int, int, uint64_t);
typedef int (*poladd64s_fn)(const int64_t *, const int64_t *, int64_t *, int, int, uint64_t);
typedef void (*polprint64s_fn)(const int64_t *, int);
typedef int (*polmulbivar64s_fn)(const int64_t *, const int64_t *, int64_t *, int, int, int, int, int, int, uint64_t, int64_t *);
typedef void (*polprintbivar64s_fn)(const int64_t *, int, int, const char *, const char *);
typedef int64_t (*altDiv2_fn)(int64_t *, int, int, uint64_t, int64_t *, uint64_t);
typedef void (*ExpandOutBivar_fn)(int64_t *, int, int, uint64_t, uint64_t);
typedef void (*polLambda64s_fn)(const int64_t *, int, int64_t *, int64_t *, uint64_t);
typedef int (*polroots64s_fn)(int64_t *, int, int64_t *, int64_t *, uint64_t);

static int failures = 0;

static int compare_residues(const void *x, const void *y) {
    const int64_t a = *(const int64_t *)x, b = *(const int64_t *)y;
    return (a > b) - (a < b);
}

static void expect(int ok, const char *what) {
    if (!ok) {
        printf("unexpected result: %s\n", what);
        ++failures;
    }
}

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : "libzpoly.so";
    const int64_t p = 4611686018427387847; /* the largest prime below 2^62 */
    int64_t draws[5];
    int64_t a = 123456789123456789, inv, r;
    /* (3x^3 + 2x + 1) * (x^2 + 5) + (4x + 7), then divided by x^2 + 5 in place */
    const int64_t fa[4] = {1, 2, 0, 3}, fb[3] = {5, 0, 1}, fr[2] = {7, 4};
    int64_t prod[6], num[6], orig[6];
    int dprod, dnum, drem;
    /* (1 + 2x)(3 + y + x*y): bounds (1, 0) and (1, 1), product bounds (2, 1) */
    const int64_t ba[2] = {1, 2}, bb[4] = {3, 0, 1, 1}, bwant[6] = {3, 6, 0, 1, 3, 2};
    int64_t bprod[6], bkeep[6], bwork[128];
    uint64_t *seedp, *multp;
    Reciprocal R;
    int i;
    /* roots: a polynomial of degree 301 with 300 known distinct roots, one of them double */
    enum { kRoots = 300 };
    int64_t known[kRoots], *f, *found, *work;
    uint64_t x = 88172645463325252ull;
    int nfound, d;
    clock_t t0;

    lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        printf("cannot load %s: %s\n", path, dlerror());
        return 1;
    }
    {
        LOAD(add64s);
        LOAD(modinv64s);
        LOAD(powmod64s);
        LOAD(recip1);
        LOAD(mulrec64);
        LOAD(powmodP64s);
        LOAD(rand64s);
        LOAD(vecprint64s);
        LOAD(polmul64s);
        LOAD(poldiv64s);
        LOAD(poladd64s);
        LOAD(polprint64s);
        LOAD(polmulbivar64s);
        LOAD(polprintbivar64s);
        LOAD(altDiv2);
        LOAD(ExpandOutBivar);
        seedp = (uint64_t *)need("seed");
        multp = (uint64_t *)need("mult");

        printf("p = %lld\n", (long long)p);
        R = recip1_((uint64_t)p);
        printf("recip1(p) = {shift %llu, inverse %llu, d %llu}\n", (unsigned long long)R.shift,
               (unsigned long long)R.inverse, (unsigned long long)R.d0);
        inv = modinv64s_(a, p);
        printf("a = %lld, a^-1 = %lld, a * a^-1 = %llu\n", (long long)a, (long long)inv,
               (unsigned long long)mulrec64_((uint64_t)a, (uint64_t)inv, R));
        expect(mulrec64_((uint64_t)a, (uint64_t)inv, R) == 1, "a * a^-1");
        r = powmod64s_(a, p - 1, p);
        printf("a^(p-1) = %lld (division), %lld (reciprocal)\n", (long long)r, (long long)powmodP64s_(a, p - 1, p, R));
        expect(r == 1 && powmodP64s_(a, p - 1, p, R) == 1, "Fermat");
        printf("(p-1) + (p-1) = %lld\n", (long long)add64s_(p - 1, p - 1, p));
        expect(add64s_(p - 1, p - 1, p) == p - 2, "sum");

        dprod = polmul64s_(fa, fb, prod, 3, 2, (uint64_t)p);
        dnum = poladd64s_(prod, fr, num, dprod, 1, (uint64_t)p);
        printf("a = (3x^3 + 2x + 1)(x^2 + 5) + 4x + 7 = ");
        polprint64s_(num, dnum);
        for (i = 0; i < 6; ++i) orig[i] = num[i];
        drem = poldiv64s_(num, fb, dnum, 2, (uint64_t)p); /* remainder in num[0..1], quotient in num[2..5] */
        printf("a / (x^2 + 5): quotient ");
        polprint64s_(num + 2, dnum - 2);
        printf("               remainder ");
        polprint64s_(num, drem);
        expect(dprod == 5 && dnum == 5 && drem == 1, "degrees of product and division");
        for (i = 0; i < 4; ++i) expect(num[2 + i] == fa[i], "quotient");
        expect(num[0] == fr[0] && num[1] == fr[1], "remainder");
        /* q*b + r = a, checked with the library itself */
        dprod = polmul64s_(num + 2, fb, prod, dnum - 2, 2, (uint64_t)p);
        dprod = poladd64s_(prod, num, prod, dprod, drem, (uint64_t)p);
        expect(dprod == 5, "degree of q*b + r");
        for (i = 0; i < 6; ++i) expect(prod[i] == orig[i], "q*b + r = a");

        /* workspace (dRy+1)(N+4) + (N+1)(N+3) + max(2N+6, (N+1)(N+2)/2+1) = 12 + 15 + 10 for N = 2 */
        polmulbivar64s_(ba, bb, bprod, 1, 0, 1, 1, 2, 1, (uint64_t)p, bwork);
        printf("(1 + 2x)(3 + y + xy) = ");
        polprintbivar64s_(bprod, 2, 1, "x", "y");
        printf("\n");
        for (i = 0; i < 6; ++i) expect(bprod[i] == bwant[i], "bivariate product");
        for (i = 0; i < 6; ++i) bkeep[i] = bprod[i];
        altDiv2_(bprod, 2, 1, 5, bwork, (uint64_t)p); /* rows: coefficients of (y - 5)^0, (y - 5)^1 */
        printf("about y = 5: ");
        polprintbivar64s_(bprod, 2, 1, "x", "(y-5)");
        printf("\n");
        expect(bprod[0] == 3 + 5 && bprod[1] == 6 + 3 * 5 && bprod[2] == 2 * 5, "expansion about y = 5");
        ExpandOutBivar_(bprod, 2, 1, 5, (uint64_t)p);
        for (i = 0; i < 6; ++i) expect(bprod[i] == bkeep[i], "expansion undone");

        *seedp = 1;
        *multp = 6364136223846793003ull;
        for (i = 0; i < 5; ++i) draws[i] = rand64s_(1000);
        printf("draws below 1000 from seed 1: ");
        vecprint64s_(draws, 5);
        printf("\n");
    }
    {
        LOAD(polmul64s);
        LOAD(polLambda64s);
        LOAD(polroots64s);
        f = malloc((kRoots + 2) * sizeof *f);
        found = malloc((kRoots + 1) * sizeof *found);
        work = malloc(3 * (kRoots + 1) * sizeof *work);
        if (!f || !found || !work) {
            printf("out of memory in the host\n");
            return 1;
        }
        /* distinct random residues (xorshift; a repeat is rerolled) */
        for (i = 0; i < kRoots;) {
            int j, fresh = 1;
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            known[i] = (int64_t)(x % (uint64_t)p);
            for (j = 0; j < i; ++j) fresh &= known[j] != known[i];
            i += fresh;
        }
        polLambda64s_(known, kRoots, f, work, (uint64_t)p);
        {
            const int64_t twice[2] = {p - known[7], 1}; /* (x - known[7]) once more */
            d = polmul64s_(f, twice, f, kRoots, 1, (uint64_t)p);
        }
        t0 = clock();
        nfound = polroots64s_(f, d, found, work, (uint64_t)p);
        printf("roots of a degree %d polynomial modulo %lld: %d found in %.1f ms\n", d, (long long)p, nfound,
               1000.0 * (double)(clock() - t0) / CLOCKS_PER_SEC);
        expect(d == kRoots + 1 && nfound == kRoots, "number of roots");
        if (nfound == kRoots) {
            qsort(known, kRoots, sizeof *known, compare_residues);
            qsort(found, kRoots, sizeof *found, compare_residues);
            for (i = 0; i < kRoots; ++i) expect(found[i] == known[i], "the roots");
        }
        free(f);
        free(found);
        free(work);
    }
    {
        /* Over Z_7[z]/(z^2 + 1): gcd(3z x + 4, 2x + 2z) = x + z. Blocks of 2 words per
         * coefficient in x, with their degrees in z. */
        LOAD(alggcd64s);
        LOAD(vecprint64s);
        const int64_t M[3] = {1, 0, 1};
        int64_t A[4] = {4, 0, 0, 3}, B[4] = {0, 2, 2, 0}, G[3];
        int DA[2] = {0, 1}, DB[2] = {1, 0};
        const int dg = alggcd64s_(A, 1, DA, B, 1, DB, M, 2, G, 7);
        printf("gcd over Z_7[z]/(z^2+1) of 3z*x + 4 and 2x + 2z, coefficients in z from x^0 up: ");
        for (i = 0; i <= dg; ++i) vecprint64s_(A + 2 * i, DA[i] + 1);
        printf("\n");
        expect(dg == 1 && DA[1] == 0 && A[2] == 1 && DA[0] == 1 && A[0] == 0 && A[1] == 1, "gcd over an extension");
    }
    dlclose(lib);
    if (failures) return 1;
    printf("all results as expected\n");
    return 0;
}
