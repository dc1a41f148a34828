// Scratch allocation with the library's out-of-memory stop. A count whose byte size does not fit
// a size_t (negative or huge) is a failed allocation, never a wrapped small request.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zp {

void* alloc_bytes(std::int64_t count, std::size_t elem);

inline std::int64_t* alloc_words(std::int64_t n) { return static_cast<std::int64_t*>(alloc_bytes(n, 8)); }
inline int* alloc_ints(std::int64_t n) { return static_cast<int*>(alloc_bytes(n, sizeof(int))); }

}  // namespace zp
