// The transform engine on the library's threads (threads/pool.hpp), for products of at least
// kThreadPoints transform points when the host allowed more than one thread. The same passes as
// the one-thread engine of ntt_product.hpp, on the same values, only spread over tasks, so every
// result is the same to the bit:
//   - one block (products and squares): the primes side by side, each with its own tables and
//     buffers; within a prime the parts a pass leaves independent (the quarters after the spread
//     load, the thirds after the radix-3 layer, the thirds of the inverse before it), then
//     Garner's form and the output in chunks of coefficients;
//   - blocks of the long factor (unbalanced products): the blocks side by side, each on the
//     buffers of the slot that runs it, their tops (the nb - 1 coefficients shared with the
//     block above) kept apart and added after every block has stored its own; where C overlaps
//     A (the blocks must then run from the top down) or the blocks are shorter than the short
//     factor, block after block with the primes side by side;
//   - the sums of products (half-gcd matrices) and the cyclic products by kept transforms
//     (ntt_cyclic.hpp, Newton's division): the primes side by side.
// Every task sets the engine's rounding mode itself (a worker's MXCSR is its own). The extra
// buffers are the price (a product of L points takes k(2L + tables) instead of (k + 1)L +
// tables); where they cannot be had the engine runs on one thread as before. No task stops: the
// engine allocates before it starts them and its passes meet no error.
#pragma once

#include <cstdint>

#include "kernels/transform/ntt_product.hpp"
#include "threads/pool.hpp"

#if ZP_X86_VECTOR

namespace zp::detail {

// The one-thread engine below this length: a 2^13-point product takes about 100 microseconds,
// the wake-up of sleeping workers and the joins of four to five loops about 20 (measured on
// Zen 5 at 2, 4 and 8 threads, bench_peers --threads).
inline constexpr i64 kThreadPoints = i64{1} << 13;
// Output chunks: at least this many coefficients (a few tens of microseconds of Garner's form).
inline constexpr i64 kThreadChunk = i64{1} << 14;

inline int ntt_width(i64 L) { return L >= kThreadPoints ? threads::count() : 1; }

// The chunks [c*len, min(n, (c+1)*len)) of n output coefficients, len a multiple of 64 (the
// vector kernels' pointers stay aligned).
struct NttChunks {
    i64 len, count;
    NttChunks(i64 n, int width) {
        i64 c = (n + kThreadChunk - 1) / kThreadChunk;
        if (c > 4 * width) c = 4 * width;
        if (c < 1) c = 1;
        len = ((n + c - 1) / c + 63) & ~i64{63};
        count = (n + len - 1) / len;
    }
};

// Garner's form (garner: in place, where the output is in words) and the output of coefficients
// [off, off + n) of the images (kAdd: added to C), in chunks; C points at the output's
// coefficient 0. Garner's form runs once on every coefficient: a caller that puts out the
// images in two calls makes it in the first (from off = 0, so the chunks stay aligned).
template <class K, bool kAdd>
inline void ntt_output_chunks(double* const* img, int k, i64 off, i64 n, i64* C, const Modulus& Mod, int width,
                              bool garner, i64 garner_n = -1) {
    if (garner_n < 0) garner_n = n;
    const NttChunks ch(n > garner_n ? n : garner_n, width);
    threads::parallel_for(ch.count, width, [&](i64 c, int) {
        const NttRounding mode;
        const i64 a = c * ch.len;
        double* r[ntt::kPrimes] = {};
        if (garner && a < garner_n) {
            const i64 len = garner_n - a < ch.len ? garner_n - a : ch.len;
            for (int j = 0; j < k; ++j) r[j] = img[j] + a;
            K::garner(r, k, (len + K::kLanes - 1) & ~i64{K::kLanes - 1});
        }
        if (a < n) {
            const i64 len = n - a < ch.len ? n - a : ch.len;
            for (int j = 0; j < k; ++j) r[j] = img[j] + off + a;
            ntt_output<K, kAdd>(r, k, 0, len, C + a, Mod);
        }
    });
}

// Garner's form in place on coefficients [off, off + n) of the images, n a multiple of the
// lanes, img[j] + off aligned as the kernels need it, in chunks.
template <class K>
inline void ntt_garner_chunks(double* const* img, int k, i64 off, i64 n, int width) {
    if (n <= 0) return;
    const NttChunks ch(n, width);
    threads::parallel_for(ch.count, width, [&](i64 c, int) {
        const NttRounding mode;
        const i64 a = c * ch.len, len = n - a < ch.len ? n - a : ch.len;
        double* r[ntt::kPrimes] = {};
        for (int j = 0; j < k; ++j) r[j] = img[j] + off + a;
        K::garner(r, k, len);
    });
}

// One block: the primes side by side, and the parts of their passes.
template <class K>
inline bool ntt_threads_single(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused,
                               const Modulus& Mod, const NttShape& s, int width) {
    const int k = s.primes;
    const bool words = !unfolded_scheme(Mod);
    const i64 tab = ntt_table_size(s), L = s.L, per = L + tab + (square ? 0 : L);
    Temp<> temp;
    double* room = temp.take<double>(k * per);
    if (room == nullptr) return false;
    double* img[ntt::kPrimes] = {};
    double* g[ntt::kPrimes] = {};
    NttPrime<K> P[ntt::kPrimes];
    for (int j = 0; j < k; ++j) img[j] = room + j * per, g[j] = img[j] + L + tab;
    // How each operand's forward transform splits: after the spread load into quarters, after
    // the radix-3 layer into thirds, else not (the whole transform in the first loop).
    using Prime = NttPrime<K>;
    const bool sa = Prime::spread(na, s), sb = !square && Prime::spread(nb, s);
    const int parts = s.three ? 3 : sa || sb ? 4 : 1;
    const i64 part = s.three ? s.M : s.M / 4;
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        Prime& Q = P[j];
        Q.init(static_cast<int>(j), s, img[j] + L);
        if (square) {
            if (sa) K::load_spread(A, na, img[j], s.M, Q.tw, Q.q, words);
            else if (s.three) K::load(A, na, img[j], L, Q.q, words), K::radix3_forward(img[j], s.M, Q.t1, Q.t2, Q.half, Q.c, Q.q);
            else Q.load_forward_product(A, na, img[j], s, words, nullptr, img[j], Q.scale);
            return;
        }
        if (sa) K::load_spread(A, na, img[j], s.M, Q.tw, Q.q, words);
        else if (s.three) K::load(A, na, img[j], L, Q.q, words), K::radix3_forward(img[j], s.M, Q.t1, Q.t2, Q.half, Q.c, Q.q);
        else Q.load_forward(A, na, img[j], s, words);
        if (sb) K::load_spread(B, nb, g[j], s.M, Q.tw, Q.q, words);
        else if (s.three) K::load(B, nb, g[j], L, Q.q, words), K::radix3_forward(g[j], s.M, Q.t1, Q.t2, Q.half, Q.c, Q.q);
        else Q.load_forward_product(B, nb, g[j], s, words, img[j], img[j], Q.scale);
    });
    if (parts > 1) {
        threads::parallel_for(k * parts, width, [&](i64 t, int) {
            const NttRounding mode;
            const Prime& Q = P[t / parts];
            double* f = img[t / parts];
            const i64 o = (t % parts) * part;
            if (square) return K::forward_product(f + o, part, Q.tw, Q.q, nullptr, f + o, Q.scale);
            if (sa || s.three) K::forward(f + o, part, Q.tw, Q.q);
            K::forward_product(g[t / parts] + o, part, Q.tw, Q.q, f + o, f + o, Q.scale);
        });
    }
    if (s.three) {
        threads::parallel_for(3 * k, width, [&](i64 t, int) {
            const NttRounding mode;
            K::inverse(img[t / 3] + (t % 3) * s.M, s.M, P[t / 3].twi, P[t / 3].q);
        });
    }
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        const Prime& Q = P[j];
        if (s.three) K::radix3_inverse(img[j], s.M, Q.u1, Q.u2, Q.half, Q.ci, Q.q);
        else K::inverse(img[j], s.M, Q.twi, Q.q);
    });
    const i64 n = na + nb - 1;
    if (fused) ntt_output_chunks<K, true>(img, k, 0, n, C, Mod, width, words);
    else ntt_output_chunks<K, false>(img, k, 0, n, C, Mod, width, words);
    return true;
}

// Blocks of the long factor (s.blocks > 1).
template <class K>
inline bool ntt_threads_blocks(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool fused, const Modulus& Mod,
                               const NttShape& s, int width) {
    const int k = s.primes;
    const bool words = !unfolded_scheme(Mod);
    const i64 tab = ntt_table_size(s), L = s.L, top = nb - 1;
    const auto at = [](const void* x) { return reinterpret_cast<std::uintptr_t>(x); };
    const bool apart = at(C + na + nb - 1) <= at(A) || at(A + na) <= at(C);
    const bool side = apart && s.block >= top;  // the blocks side by side
    const int slots = side ? threads::slots(s.blocks < width ? s.blocks : width) : 1;
    Temp<> temp;
    double* room = temp.take<double>(k * (tab + L) + static_cast<i64>(slots) * k * L);
    i64* tops = side ? temp.take<i64>((s.blocks - 1) * top) : nullptr;
    if (room == nullptr || (side && tops == nullptr && s.blocks > 1 && top > 0)) return false;
    using Prime = NttPrime<K>;
    Prime P[ntt::kPrimes];
    double* bt[ntt::kPrimes] = {};
    double* work = room + k * (tab + L);
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        bt[j] = room + j * (tab + L);
        P[j].init(static_cast<int>(j), s, bt[j] + L);
        K::load(B, nb, bt[j], L, P[j].q, words);
        P[j].forward(bt[j], s);
        K::scale(bt[j], L, P[j].scale, P[j].q);
    });
    if (!side) {
        // From the top down, so that C may be A (see ntt_engine).
        double* img[ntt::kPrimes] = {};
        for (int j = 0; j < k; ++j) img[j] = work + j * L;
        for (i64 b = s.blocks - 1; b >= 0; --b) {
            const i64 lo = b * s.block, len = na - lo < s.block ? na - lo : s.block, n = len + nb - 1;
            threads::parallel_for(k, width, [&](i64 j, int) {
                const NttRounding mode;
                K::load(A + lo, len, img[j], L, P[j].q, words);
                P[j].forward_product(img[j], s, bt[j], img[j], 1);
                P[j].inverse(img[j], s);
            });
            if (fused) {
                ntt_output_chunks<K, true>(img, k, 0, n, C + lo, Mod, width, words);
            } else if (b == s.blocks - 1) {
                ntt_output_chunks<K, false>(img, k, 0, n, C + lo, Mod, width, words);
            } else {
                ntt_output_chunks<K, false>(img, k, 0, len, C + lo, Mod, width, words, n);
                ntt_output_chunks<K, true>(img, k, len, top, C + lo + len, Mod, width, false);
            }
        }
        return true;
    }
    // Side by side: block b stores (fused: adds) its own coefficients C[lo, lo + len) (the top
    // block all of its), the others' tops go to tops[b]; then the tops are added where they
    // belong, each into the lowest coefficients of the block above (disjoint as block >= top).
    threads::parallel_for(s.blocks, slots, [&](i64 b, int slot) {
        const NttRounding mode;
        const i64 lo = b * s.block, len = na - lo < s.block ? na - lo : s.block, n = len + nb - 1;
        double* img[ntt::kPrimes] = {};
        for (int j = 0; j < k; ++j) {
            img[j] = work + (static_cast<i64>(slot) * k + j) * L;
            K::load(A + lo, len, img[j], L, P[j].q, words);
            P[j].forward_product(img[j], s, bt[j], img[j], 1);
            P[j].inverse(img[j], s);
        }
        if (words) K::garner(img, k, (n + K::kLanes - 1) & ~i64{K::kLanes - 1});
        const bool last = b == s.blocks - 1;
        if (fused) ntt_output<K, true>(img, k, 0, last ? n : len, C + lo, Mod);
        else ntt_output<K, false>(img, k, 0, last ? n : len, C + lo, Mod);
        if (!last && top > 0) ntt_output<K, false>(img, k, len, top, tops + b * top, Mod);
    });
    const i64 ps = static_cast<i64>(Mod.p);
    threads::parallel_for(s.blocks - 1, width, [&](i64 b, int) {
        i64* c = C + (b + 1) * s.block;
        const i64* t = tops + b * top;
        for (i64 i = 0; i < top; ++i) c[i] = add(c[i], t[i], ps);
    });
    return true;
}

// The sums of products (ntt_sums_engine): the primes side by side, each with its own tables and
// factor transforms; then each output's Garner's form and output in chunks.
template <class K>
inline bool ntt_sums_threads(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout, bool add,
                             const Modulus& Mod, const NttShape& s, int k, int width) {
    const bool words = !unfolded_scheme(Mod);
    const i64 L = s.L, tab = ntt_table_size(s), per = tab + np * L;
    Temp<> temp;
    double* room = temp.take<double>(k * per + static_cast<i64>(nout) * k * L);
    if (room == nullptr) return false;
    double* O = room + k * per;  // output o, prime j at O + (o*k + j)*L
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        double* T = room + j * per;
        double* F = T + tab;
        NttPrime<K> Q;
        Q.init(static_cast<int>(j), s, T);
        for (int i = 0; i < np; ++i) {
            K::load(P[i], n[i], F + i * L, L, Q.q, words);
            Q.forward(F + i * L, s);
        }
        for (int o = 0; o < nout; ++o) {
            double* r = O + (static_cast<i64>(o) * k + j) * L;
            for (int t = 0; t < out[o].terms; ++t) K::mul_acc(r, F + out[o].a[t] * L, F + out[o].b[t] * L, L, Q.q, t > 0);
            K::scale(r, L, Q.scale, Q.q);
            Q.inverse(r, s);
        }
    });
    for (int o = 0; o < nout; ++o) {
        i64 len = 0;
        for (int t = 0; t < out[o].terms; ++t)
            if (n[out[o].a[t]] + n[out[o].b[t]] - 1 > len) len = n[out[o].a[t]] + n[out[o].b[t]] - 1;
        double* img[ntt::kPrimes] = {};
        for (int j = 0; j < k; ++j) img[j] = O + (static_cast<i64>(o) * k + j) * L;
        if (add) ntt_output_chunks<K, true>(img, k, 0, len, out[o].C, Mod, width, words);
        else ntt_output_chunks<K, false>(img, k, 0, len, out[o].C, Mod, width, words);
    }
    return true;
}

template <class K>
inline bool ntt_engine_threads(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused,
                               const Modulus& Mod, const NttShape& s, int width) {
    if (s.blocks > 1) return ntt_threads_blocks<K>(A, na, B, nb, C, fused, Mod, s, width);
    return ntt_threads_single<K>(A, na, B, nb, C, square, fused, Mod, s, width);
}

}  // namespace zp::detail

#endif  // ZP_X86_VECTOR
