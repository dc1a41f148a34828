/* The public header compiled as strict C99, and a few calls through it. */
#include "zpoly.h"

#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const int64_t p = 2147483647;
    Reciprocal R;
    int64_t *v;
    int failures = 0;
    if (seed != 0 || mult != 0) { puts("generator state not zero at load"); ++failures; }
    R = recip1((uint64_t)p);
    if (mulrec64((uint64_t)(p - 1), (uint64_t)(p - 1), R) != 1) { puts("mulrec64"); ++failures; }
    if (add64s(p - 1, p - 1, p) != p - 2) { puts("add64s"); ++failures; }
    if (powmodP64s(3, p - 1, p, R) != 1) { puts("powmodP64s"); ++failures; }
    v = array(4);
    vecfill64s(7, v, 4);
    if (v[3] != 7) { puts("vecfill64s"); ++failures; }
    free(v);
    return failures;
}
