// The exported face of the thread count (threads/pool.hpp).
#include "threads/pool.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API void zpoly_set_threads(int k) { zp::threads::set_count(k); }
ZPOLY_API int zpoly_get_threads(void) { return zp::threads::count(); }

}  // extern "C"
