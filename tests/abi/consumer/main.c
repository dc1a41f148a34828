/*
 * Exits with 0 when add64s gives 6 + 6 = 5 modulo 7.
 */
#include <zpoly.h>

int main(void) { return add64s(6, 6, 7) == 5 ? 0 : 1; }
