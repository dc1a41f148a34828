// The x86 vector intrinsics, included once for every kernel folder.
//
// GCC 12's AVX-512 headers start some results from a vector initialised with itself ("undefined"
// contents, overwritten in full), which -Wmaybe-uninitialized (or -Wuninitialized) reports wherever such an intrinsic
// is inlined (GCC bug 105593, fixed in GCC 13); the report is silenced for those headers only.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
