/* Example host: loads libzpoly.so with dlopen, resolves routines by name with dlsym, runs them on
 * a built-in input and prints the results.
 *
 *   zpoly_host [path/to/libzpoly.so]
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "../include/zpoly.h"

/* Exercises the library through run-time lookup alone, taking types from its header but linking to
   none of its routines. main opens the library into this handle, which need then passes to dlsym,
   so dlopen has to succeed before the first lookup. The resolved pointers are run on small inputs
   with known answers, and expect counts mismatches. A missing library or symbol ends the program
   at once, while a wrong result lets the remaining checks run and shows in the exit status. */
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

/* LOAD(add64s) declares add64s_ of type add64s_fn and sets it from need("add64s"). The trailing
   underscore keeps the pointer apart from the routine's own name. */
#define LOAD(name) name##_fn name##_ = (name##_fn)need(#name)

/* These types must match the library's signatures exactly: the cast in LOAD hides a mismatch from
   the compiler, and the call would then pass or return values wrongly. */
typedef int64_t (*add64s_fn)(int64_t, int64_t, int64_t);
typedef int64_t (*modinv64s_fn)(int64_t, int64_t);
typedef int64_t (*powmod64s_fn)(int64_t, int64_t, int64_t);
typedef Reciprocal (*recip1_fn)(uint64_t);
typedef uint64_t (*mulrec64_fn)(uint64_t, uint64_t, Reciprocal);
typedef int64_t (*powmodP64s_fn)(int64_t, int64_t, int64_t, Reciprocal);
typedef int64_t (*rand64s_fn)(int64_t);
typedef void (*vecprint64s_fn)(const int64_t *, int);
typedef int (*polmul64s_fn)(const int64_t *, const int64_t *, int64_t *, int, int, uint64_t);
typedef int (*poldiv64s_fn)(int64_t *, const int64_t *, int, int, uint64_t);
typedef int (*poladd64s_fn)(const int64_t *, const int64_t *, int64_t *, int, int, uint64_t);
typedef void (*polprint64s_fn)(const int64_t *, int);

static int failures = 0;

/* Reports and counts a failure without stopping, unlike need. */
static void expect(int ok, const char *what) {
    if (!ok) {
        printf("unexpected result: %s\n", what);
        ++failures;
    }
}

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : "libzpoly.so";
    /* Below 2^62, even (p-1) + (p-1) = 2p - 2 stays under 2^63 and fits in int64_t. */
    const int64_t p = 4611686018427387847; /* the largest prime below 2^62 */
    int64_t draws[5];
    int64_t a = 123456789123456789, inv, r;
    /* (3x^3 + 2x + 1) * (x^2 + 5) + (4x + 7), then divided by x^2 + 5 in place */
    const int64_t fa[4] = {1, 2, 0, 3}, fb[3] = {5, 0, 1}, fr[2] = {7, 4};
    /* Degree 5 means six coefficients, stored from the constant term up. */
    int64_t prod[6], num[6], orig[6];
    int dprod, dnum, drem;
    uint64_t *seedp, *multp;
    Reciprocal R;
    int i;

    /* RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
       the library's names out of global lookup, so they are reached through the handle. */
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
        /* seed and mult are variables, so dlsym yields their addresses and the host writes to them
           directly. */
        seedp = (uint64_t *)need("seed");
        multp = (uint64_t *)need("mult");

        printf("p = %lld\n", (long long)p);
        /* R belongs to this p and must exist before the routines that take a Reciprocal are
           called. */
        R = recip1_((uint64_t)p);
        printf("recip1(p) = {shift %llu, inverse %llu, d %llu}\n", (unsigned long long)R.shift,
               (unsigned long long)R.inverse, (unsigned long long)R.d0);
        inv = modinv64s_(a, p);
        printf("a = %lld, a^-1 = %lld, a * a^-1 = %llu\n", (long long)a, (long long)inv,
               (unsigned long long)mulrec64_((uint64_t)a, (uint64_t)inv, R));
        expect(mulrec64_((uint64_t)a, (uint64_t)inv, R) == 1, "a * a^-1");
        r = powmod64s_(a, p - 1, p);
        printf("a^(p-1) = %lld (division), %lld (reciprocal)\n", (long long)r, (long long)powmodP64s_(a, p - 1, p, R));
        /* p is prime and a is non-zero below it, so a^(p-1) is 1 by Fermat's little theorem; both
           ways of computing it must agree. */
        expect(r == 1 && powmodP64s_(a, p - 1, p, R) == 1, "Fermat");
        printf("(p-1) + (p-1) = %lld\n", (long long)add64s_(p - 1, p - 1, p));
        /* 2p - 2 reduced once by p gives p - 2. */
        expect(add64s_(p - 1, p - 1, p) == p - 2, "sum");

        dprod = polmul64s_(fa, fb, prod, 3, 2, (uint64_t)p);
        /* The sum is 3x^5 + 17x^3 + x^2 + 14x + 12, so num becomes {12, 14, 1, 17, 0, 3}. */
        dnum = poladd64s_(prod, fr, num, dprod, 1, (uint64_t)p);
        printf("a = (3x^3 + 2x + 1)(x^2 + 5) + 4x + 7 = ");
        polprint64s_(num, dnum);
        /* Saved now because the division below overwrites num, and the last check needs the
           dividend. */
        for (i = 0; i < 6; ++i) orig[i] = num[i];
        drem = poldiv64s_(num, fb, dnum, 2, (uint64_t)p); /* remainder in num[0..1], quotient in num[2..5] */
        printf("a / (x^2 + 5): quotient ");
        polprint64s_(num + 2, dnum - 2);
        printf("               remainder ");
        polprint64s_(num, drem);
        /* Degrees add to 3 + 2 = 5, adding 4x + 7 leaves that unchanged, and the remainder has
           degree 1. */
        expect(dprod == 5 && dnum == 5 && drem == 1, "degrees of product and division");
        for (i = 0; i < 4; ++i) expect(num[2 + i] == fa[i], "quotient");
        expect(num[0] == fr[0] && num[1] == fr[1], "remainder");
        /* q*b + r = a, checked with the library itself */
        dprod = polmul64s_(num + 2, fb, prod, dnum - 2, 2, (uint64_t)p);
        /* prod serves as both first operand and output, so this also exercises addition in place. */
        dprod = poladd64s_(prod, num, prod, dprod, drem, (uint64_t)p);
        expect(dprod == 5, "degree of q*b + r");
        for (i = 0; i < 6; ++i) expect(prod[i] == orig[i], "q*b + r = a");

        *seedp = 1;
        *multp = 6364136223846793003ull;
        for (i = 0; i < 5; ++i) draws[i] = rand64s_(1000);
        printf("draws below 1000 from seed 1: ");
        vecprint64s_(draws, 5);
        printf("\n");
    }
    /* Every pointer obtained from need, including seedp and multp, is invalid from here on. */
    dlclose(lib);
    if (failures) return 1;
    printf("all results as expected\n");
    return 0;
}
