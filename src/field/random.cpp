#include "field/random.hpp"

extern "C" {

ZPOLY_API uint64_t seed = 0;
ZPOLY_API uint64_t mult = 0;

ZPOLY_API int64_t rand64s(int64_t a) { return zp::rand_below(a); }

}  // extern "C"
