/* A C host that recovers from the library's stops: its handler longjmps back to the call site,
 * and the calls after it work as if nothing had happened. */
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zpoly.h"

static jmp_buf back;
static char message[128];

static void on_error(const char *line) {
    strncpy(message, line, sizeof message - 1);
    longjmp(back, 1);
}

static int stopped_with(const char *line) { return strcmp(message, line) == 0; }

int main(void) {
    volatile int failures = 0;
    if (zpoly_set_error_handler(on_error) != NULL) { puts("a handler was installed at load"); ++failures; }
    if (setjmp(back) == 0) {
        int64_t A[3] = {1, 2, 1}, B[2] = {1, 1};
        polgcd64s(A, B, 2, 1, 0);
        puts("p = 0 did not stop");
        ++failures;
    } else if (!stopped_with("p must satisfy 2 <= p < 2^63")) {
        printf("wrong line: %s\n", message);
        ++failures;
    }
    if (setjmp(back) == 0) {
        int64_t A[3] = {1, 0, 0}, B[3] = {1, 0, 0}, G[4];
        int DA[1] = {0}, DB[1] = {0};
        const int64_t M[4] = {1, 0, 5, 1};
        alggcd64s(A, 0, DA, B, -1, DB, M, 3, G, 7);  /* fine: gcd(1, 0) = 1 */
        alggcd64s(A, -1, DA, B, -1, DB, M, 3, G, 7); /* both zero: a stop after the scratch is held */
        puts("two zero operands did not stop");
        ++failures;
    } else if (!stopped_with("inputs must be non-zero")) {
        printf("wrong line: %s\n", message);
        ++failures;
    }
    if (setjmp(back) == 0) {
        uint64_t x[2] = {5, 0};
        div128(x, 0);
        puts("a zero divisor did not stop");
        ++failures;
    } else if (!stopped_with("division by zero")) {
        printf("wrong line: %s\n", message);
        ++failures;
    }
    {
        /* The library works on after the jumps: gcd((x + 1)^2, x^2 - 1) = x + 1 modulo 7. */
        int64_t A[3] = {1, 2, 1}, B[3] = {6, 0, 1};
        const int d = polgcd64s(A, B, 2, 2, 7);
        if (d != 1 || A[0] != 1 || A[1] != 1) { puts("gcd after the stops is wrong"); ++failures; }
    }
    if (zpoly_set_error_handler(NULL) != on_error) { puts("the previous handler was not returned"); ++failures; }
    if (failures == 0) puts("error handler: ok");
    return failures != 0;
}
