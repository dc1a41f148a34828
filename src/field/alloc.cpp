/*
 * Backs the exported array allocators with one malloc whose failure stops through fail().
 */
#include "field/alloc.hpp"

#include <cstdint>
#include <cstdlib>

#include "field/fail.hpp"
#include "zpoly.h"

namespace zp {

void* alloc_bytes(std::int64_t count, std::size_t elem) {
    if (count < 0 || static_cast<std::uint64_t>(count) > SIZE_MAX / elem) fail("out of memory");
    const std::size_t bytes = static_cast<std::size_t>(count) * elem;
    void* p = std::malloc(bytes);
    // For zero bytes malloc may return null, so a null result is a failure only when bytes is
    // non-zero.
    if (p == nullptr && bytes != 0) fail("out of memory");
    return p;
}

}  // namespace zp

extern "C" {

ZPOLY_API int64_t* array(int64_t n) { return zp::alloc_words(n); }
ZPOLY_API int* arrayint(int64_t n) { return zp::alloc_ints(n); }

}  // extern "C"
