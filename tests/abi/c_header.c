/* The public header compiled as strict C99, and a few calls through it. */
#include "zpoly.h"

#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const int64_t p = 2147483647;
    Reciprocal R;
    int64_t *v;
    int failures = 0;
    /* by-value 128-bit operands: m = 2^100 + 7, a = m - 1, and a*a mod m = 1 */
    const zpoly_u128 m = ((zpoly_u128)1 << 100) + 7, a = m - 1;
    uint64_t D[2], z[4], q[2], r[2];
    Reciprocal R2;
    if (seed != 0 || mult != 0) { puts("generator state not zero at load"); ++failures; }
    R = recip1((uint64_t)p);
    if (mulrec64((uint64_t)(p - 1), (uint64_t)(p - 1), R) != 1) { puts("mulrec64"); ++failures; }
    if (add64s(p - 1, p - 1, p) != p - 2) { puts("add64s"); ++failures; }
    if (powmodP64s(3, p - 1, p, R) != 1) { puts("powmodP64s"); ++failures; }
    v = array(4);
    vecfill64s(7, v, 4);
    if (v[3] != 7) { puts("vecfill64s"); ++failures; }
    free(v);
    if (mulmod128i(a, a, m) != 1) { puts("mulmod128i"); ++failures; }
    D[0] = 7;
    D[1] = (uint64_t)1 << 36;
    R2 = recip2(D);
    if (mulrec128i(a, a, R2) != 1) { puts("mulrec128i"); ++failures; }
    mul256i(z, a, a);
    div256i(z, m, q, r);
    if (r[0] != 1 || r[1] != 0) { puts("mul256i, div256i"); ++failures; }
    return failures;
}
