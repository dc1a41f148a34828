// The degree scan: lowers a degree to the exact one (-1 when every coefficient is zero).
#pragma once

#include <cstdint>

namespace zp {

inline std::int64_t degree_scan(const std::int64_t* A, std::int64_t d) {
    while (d >= 0 && A[d] == 0) --d;
    return d;
}

}  // namespace zp
