// The AVX-512 kernels as one table of plain functions, built twice into the vector tests: the
// native kernels (run only where the processor has AVX-512, the IFMA entries only with IFMA) and
// the same kernel sources compiled against the exact software emulation (avx512_emulated.cpp:
// SIMDe plus our own IFMA and FMA lanes), which run on every machine.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "support/primes.hpp"

namespace zpt {

// The lane schemes of the blocks, in the order of the kernels' BlockKind.
enum BlockLanes { kWordLanes, kIfmaLanes, kFmaLanes, kIfmaWideLanes, kLimbLanes, kBlockLaneCount };
inline bool needs_ifma(int lanes) { return lanes == kIfmaLanes || lanes == kIfmaWideLanes; }
// The lane schemes of the thin products.
enum ThinLanes { kThinWord, kThinIfma, kThinLimbs, kThinLaneCount };

struct Avx512Set {
    const char* name;
    bool runs;       // the kernels can run here
    bool runs_ifma;  // and the IFMA kernels
    // Sums of x[t]*y[S*t]; index 0 for S = +1, 1 for S = -1.
    zp::WordAcc (*word_sum[2])(const i64* x, const i64* y, i64 n, i64 P);
    zp::FoldedAcc (*fma_sum[2])(const i64* x, const i64* y, i64 n, u64 p);
    zp::FoldedAcc (*ifma_sum[2])(const i64* x, const i64* y, i64 n, u64 p);
    zp::FoldedAcc (*ifma_wide_sum[2])(const i64* x, const i64* y, i64 n, u64 p);
    zp::FoldedAcc (*limb_sum_folded[2])(const i64* x, const i64* y, i64 n, u64 p);
    zp::UnfoldedAcc (*limb_sum_unfolded[2])(const i64* x, const i64* y, i64 n);
    // Sixteen coefficients k0..k0+15 of A*B ([lanes][0]) or their cross sums ([lanes][1], A = B).
    void (*product_block[kBlockLaneCount][2])(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                                               const zp::Modulus& M);
    // The same as the product routines take them (two blocks of eight lanes).
    void (*block16[kBlockLaneCount][2])(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                                         const zp::Modulus& M);
    // out[j] = sum a[c]*T[16c + j] mod p, j < 16.
    void (*row_block[kBlockLaneCount])(const i64* a, const i64* T, i64 len, u64* out, const zp::Modulus& M);
    // The blocks' lane reductions on eight lanes: word states t in [0, P) to the residues of
    // P - t (P = p*2^32, p <= 2^31 - 1); IFMA lane values H*2^52 + L to their residues
    // (L < 2^63 + 2^52, H < 2^60 - 2^12, odd 2^31 < p < 2^50).
    void (*reduce_words)(const u64* t, u64* out, u64 p);
    void (*reduce_ifma)(const u64* L, const u64* H, u64* out, u64 p);
    // The tiny products C[0..na+nb-2] = a*b (1 <= na, nb <= 16, canonical words): [0] words
    // (p <= 2^31 - 1), [1] IFMA halves (2^31 < p < 2^50), [2] IFMA limb pairs (2^50 < p < 2^63).
    void (*tiny_product[3])(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p, const Reciprocal& R);
    // The linear-quotient step on terms 1..dB (word, FMA, limb lanes); the kernel's term count.
    i64 (*linear_step)(i64* A, const i64* B, u64 a, u64 b, i64 dB, const zp::Modulus& M);
    // The same with the IFMA lanes below 2^50.
    i64 (*linear_step_ifma)(i64* A, const i64* B, u64 a, u64 b, i64 dB, const zp::Modulus& M);
    // The thin products C[k] = sum s[j]*x[k-j] mod p, k < n, j < NS ([lanes][NS - 1]), with the
    // Shoup quotients sq the lanes take; whether every x[k] was below p.
    bool (*thin[kThinLaneCount][8])(const u64* s, const u64* sq, const i64* x, i64* C, i64 n, u64 p);
    // Eight coefficients k0..k0+7 of A*B as unfolded sums (modulo 2^128) reduced, limb lanes.
    void (*wrapped_block)(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const zp::Modulus& M);
    // Four word sums against one y (p <= 2^31 - 1), the states into out[0..3].
    void (*word_sums4)(const i64* const* x, const i64* y, i64 n, i64 P, zp::WordAcc* out);
    // The layer's masked accesses: lanes [first, end) of q into out[0..7] (zeros elsewhere);
    // lanes [0, r) of v to q; the same through the doubles' forms.
    void (*load_range)(const i64* q, i64 first, i64 end, i64* out);
    void (*store_part)(i64* q, i64 r, const i64* v);
    void (*ld_part)(const double* q, i64 r, double* out);
};

const Avx512Set& avx512_native();
const Avx512Set& avx512_emulated();

}  // namespace zpt
