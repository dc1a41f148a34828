/* A host that defines (and exports) functions under the library's names. Its own calls reach its
 * own definitions; the library's internal calls must still reach the library's code. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "zpoly.h"

static int host_calls = 0;

uint64_t mul64s(uint64_t a, uint64_t b, uint64_t p) { (void)a; (void)b; (void)p; ++host_calls; return 0; }
int64_t add64s(int64_t a, int64_t b, int64_t p) { (void)a; (void)b; (void)p; ++host_calls; return 0; }
int64_t *array(int64_t n) { (void)n; ++host_calls; return NULL; }
int *arrayint(int64_t n) { (void)n; ++host_calls; return NULL; }
int monic(int64_t *P, int k, int *D, const int64_t *M, int n, int64_t *G, int64_t *S, int64_t *T1, int64_t *T2, uint64_t p) {
    (void)P; (void)k; (void)D; (void)M; (void)n; (void)G; (void)S; (void)T1; (void)T2; (void)p;
    ++host_calls;
    return 0;
}
void transpose(int64_t *Mat, int n) { (void)Mat; (void)n; ++host_calls; }

int main(void) {
    Reciprocal R = recip1(7);
    int failures = 0;
    /* powmod64s multiplies with mul64s, muladd64s adds with add64s. */
    if (powmod64s(3, 5, 7) != 5) { puts("powmod64s used the host's mul64s"); ++failures; }
    if (muladd64s(3, 4, 5, 7, R) != 3) { puts("muladd64s used the host's add64s"); ++failures; }
    {
        /* Over Z_7[z]/(z^2 + 1): gcd(3z x + 4, 2x + 2z) = x + z, found with the library's monic. */
        const int64_t M[3] = {1, 0, 1};
        int64_t A[4] = {4, 0, 0, 3}, B[4] = {0, 2, 2, 0}, G[3];
        int DA[2] = {0, 1}, DB[2] = {1, 0};
        const int d = alggcd64s(A, 1, DA, B, 1, DB, M, 2, G, 7);
        if (d != 1 || DA[0] != 1 || A[0] != 0 || A[1] != 1 || DA[1] != 0 || A[2] != 1) { puts("alggcd64s used the host's monic"); ++failures; }
    }
    {
        /* One generator 1 + 2z of degree 2: the columns are 1 and 1 + 2z once transposed. */
        const int64_t M[3] = {1, 0, 1}, alpha[2] = {1, 2};
        const int E[1] = {2};
        int64_t Phi[4], W[3];
        phimapping(M, 2, alpha, 1, E, Phi, W, 7);
        if (Phi[0] != 1 || Phi[1] != 1 || Phi[2] != 0 || Phi[3] != 2) { puts("phimapping used the host's transpose"); ++failures; }
    }
    if (host_calls != 0) { puts("the library called into the host"); ++failures; }
    if (mul64s(3, 4, 7) != 0 || host_calls != 1) { puts("the host's own call did not reach its definition"); ++failures; }
    if (!failures) puts("library calls bind to the library");
    return failures;
}
