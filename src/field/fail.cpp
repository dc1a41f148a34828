#include "field/fail.hpp"

#include <cstdio>
#include <cstdlib>

namespace zp {

void fail(const char* line) {
    std::printf("%s\n", line);
    std::exit(1);  // flushes standard output
}

}  // namespace zp
