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

int main(void) {
    Reciprocal R = recip1(7);
    int failures = 0;
    /* powmod64s multiplies with mul64s, muladd64s adds with add64s. */
    if (powmod64s(3, 5, 7) != 5) { puts("powmod64s used the host's mul64s"); ++failures; }
    if (muladd64s(3, 4, 5, 7, R) != 3) { puts("muladd64s used the host's add64s"); ++failures; }
    if (host_calls != 0) { puts("the library called into the host"); ++failures; }
    if (mul64s(3, 4, 7) != 0 || host_calls != 1) { puts("the host's own call did not reach its definition"); ++failures; }
    if (!failures) puts("library calls bind to the library");
    return failures;
}
