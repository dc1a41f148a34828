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

// The one-thread engine below this length: a product on threads runs seven to nine loops one
// after another (tables, first passes, top passes, leaves, inverse, output), and below 2^15 points
// their joins cost about what the threads save (bench_peers --threads=8
// --benchmark_filter='^(mul|sqr)/p(31|50|63)/(8192|16384|32768)/' against --threads=1).
inline constexpr i64 kThreadPoints = i64{1} << 15;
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

// Transforms in parts (the kernels' forward_top / inverse_top / inverse_inner): `units`
// transforms of N points each, unit u at f[u] with the tables of prime pr[u]; their leaves are the
// 4^depth parts of N / 4^depth points. The top passes of levels lo[u]..depth-1 (the passes above
// lo[u] made already, by a spread load) run in column ranges, enough tasks for the threads.
template <class K>
struct NttUnits {
    static constexpr int kMax = 2 * 3 * ntt::kPrimes;  // two operands, thirds, primes
    double* f[kMax] = {};
    const NttPrime<K>* pr[kMax] = {};
    int lo[kMax] = {};
    int units = 0;
    i64 N = 0;
    int depth = 0;

    void add(double* x, const NttPrime<K>* P, int from) { f[units] = x, pr[units] = P, lo[units] = from, ++units; }
    i64 leaf() const { return N >> (2 * depth); }
    // The least depth >= 1 with at least two leaves a thread, where the passes split.
    void plan(int width) {
        depth = 1;
        while ((static_cast<i64>(units) << (2 * depth)) < 2 * width && (N >> (2 * depth)) > K::kSplitAbove) ++depth;
    }
    // The column ranges of the top pass of level l over `subs` parts per unit: len columns each.
    i64 range(int l, i64 subs, int width) const {
        const i64 cols = (N >> (2 * l)) / 4;
        const i64 want = (2 * width + units * subs - 1) / (units * subs);
        const i64 unit = K::kSplitColumns;
        i64 len = ((cols + want - 1) / want + unit - 1) / unit * unit;
        return len < cols ? len : cols;
    }
    void forward_tops(int width) const {
        for (int l = 0; l < depth; ++l) {
            const i64 Nl = N >> (2 * l), subs = i64{1} << (2 * l), len = range(l, subs, width), cols = Nl / 4;
            const i64 per = (cols + len - 1) / len;
            threads::parallel_for(units * subs * per, width, [&](i64 t, int) {
                const int u = static_cast<int>(t / (subs * per));
                if (lo[u] > l) return;
                const NttRounding mode;
                const i64 sb = t / per % subs, from = t % per * len, to = from + len < cols ? from + len : cols;
                K::forward_top(f[u] + sb * Nl, Nl, pr[u]->tw, pr[u]->q, from, to);
            });
        }
    }
    void inverse(int width) const {
        const i64 n = leaf(), leaves = i64{1} << (2 * depth);
        threads::parallel_for(units * leaves, width, [&](i64 t, int) {
            const NttRounding mode;
            const int u = static_cast<int>(t / leaves);
            K::inverse_inner(f[u] + t % leaves * n, n, pr[u]->twi, pr[u]->q);
        });
        for (int l = depth - 1; l >= 0; --l) {
            const i64 Nl = N >> (2 * l), subs = i64{1} << (2 * l), len = range(l, subs, width), cols = Nl / 4;
            const i64 per = (cols + len - 1) / len;
            threads::parallel_for(units * subs * per, width, [&](i64 t, int) {
                const NttRounding mode;
                const int u = static_cast<int>(t / (subs * per));
                const i64 sb = t / per % subs, from = t % per * len, to = from + len < cols ? from + len : cols;
                K::inverse_top(f[u] + sb * Nl, Nl, pr[u]->twi, pr[u]->q, from, to, l == 0);
            });
        }
    }
};

// One block: the parts of the primes' transforms on the threads. Where every prime's buffers fit
// below temp::kHugeFrom (the allocator keeps such blocks warm from call to call) the primes run
// side by side, each with its own tables and buffer of B; longer products keep the one-thread
// layout (one table and one buffer of B for all primes, as much memory as on one thread: larger
// blocks are mapped afresh at every call, and the kernel's zeroing of pages faulted in by several
// threads at once cost more than the transforms) and run the primes one after another, each on
// all the threads.
template <class K>
inline bool ntt_threads_single(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, bool fused,
                               const Modulus& Mod, const NttShape& s, int width) {
    if (s.M <= K::kSplitAbove) return false;
    const int k = s.primes;
    const bool words = !unfolded_scheme(Mod);
    const i64 tab = ntt_table_size(s), L = s.L, gl = square ? 0 : L;
    const bool side = temp::bytes_for(k * (L + tab + gl), sizeof(double)) < temp::kHugeFrom;
    Temp<> temp;
    double* room = temp.take<double>(side ? k * (L + tab + gl) : k * L + tab + gl);
    if (room == nullptr) return false;
    using Prime = NttPrime<K>;
    double* img[ntt::kPrimes] = {};
    double* g[ntt::kPrimes] = {};
    double* T[ntt::kPrimes] = {};
    Prime P[ntt::kPrimes];
    for (int j = 0; j < k; ++j) {
        img[j] = room + j * (side ? L + tab + gl : L);
        T[j] = side ? img[j] + L : room + k * L;
        g[j] = T[j] + tab;
    }
    // The first pass of each operand as the one-thread engine makes it: the spread load (the two
    // top stages with it), the load and the radix-3 layer, or the load alone.
    const bool sa = Prime::spread(na, s), sb = !square && Prime::spread(nb, s);
    const auto first = [&](const Prime& Q, const i64* X, i64 n, double* f, bool spread) {
        if (spread) return K::load_spread(X, n, f, s.M, Q.tw, Q.q, words);
        K::load(X, n, f, L, Q.q, words);
        if (s.three) K::radix3_forward(f, s.M, Q.tw, Q.half, Q.c, Q.q);
    };
    const int parts = s.three ? 3 : 1, ops = square ? 1 : 2;
    // Primes [j0, j1) to the end of their inverse transforms.
    const auto primes = [&](int j0, int j1) {
        const int kk = j1 - j0;
        threads::parallel_for(kk, width, [&](i64 t, int) {
            const NttRounding mode;
            const int j = j0 + static_cast<int>(t);
            P[j].init(j, s, T[j]);
        });
        // The loads in column ranges (the radix-3 layer, one pass over all of 3M, whole).
        const i64 cols = s.three ? L : s.M / 4, want = s.three ? 1 : (2 * width + kk * ops - 1) / (kk * ops);
        const i64 len = s.three ? L : ((cols + want - 1) / want + 63) & ~i64{63}, per = (cols + len - 1) / len;
        threads::parallel_for(kk * ops * per, width, [&](i64 t, int) {
            const NttRounding mode;
            const int j = j0 + static_cast<int>(t / (ops * per));
            const bool second = t / per % ops == 1;
            const i64* X = second ? B : A;
            const i64 n = second ? nb : na, from = t % per * len, to = from + len < cols ? from + len : cols;
            double* f = second ? g[j] : img[j];
            const Prime& Q = P[j];
            if (s.three) return first(Q, X, n, f, false);
            if (second ? sb : sa) {  // the spread load whole
                if (t % per == 0) K::load_spread(X, n, f, s.M, Q.tw, Q.q, words);
                return;
            }
            // the plain load of columns [4 from, 4 to): coefficients there, zeros above n
            const i64 a = 4 * from, b = 4 * to < L ? 4 * to : L;
            K::load(X + (a < n ? a : n), n - a > 0 ? (n < b ? n : b) - a : 0, f + a, b - a, Q.q, words);
        });
        // The transforms of M points (a third of 3M where there are thirds): A's units, then B's.
        NttUnits<K> U;
        U.N = s.M;
        for (int j = j0; j < j1; ++j)
            for (int b = 0; b < parts; ++b) U.add(img[j] + b * s.M, &P[j], sa ? 1 : 0);
        const int ua = U.units;
        if (!square)
            for (int j = j0; j < j1; ++j)
                for (int b = 0; b < parts; ++b) U.add(g[j] + b * s.M, &P[j], sb ? 1 : 0);
        U.plan(width);
        U.forward_tops(width);
        // The leaves: A's transform, then B's times it (a square: A's times itself), scaled.
        const i64 n = U.leaf(), leaves = i64{1} << (2 * U.depth);
        threads::parallel_for(ua * leaves, width, [&](i64 t, int) {
            const NttRounding mode;
            const int u = static_cast<int>(t / leaves);
            const Prime& Q = *U.pr[u];
            double* f = U.f[u] + t % leaves * n;
            if (square) return K::forward_product(f, n, Q.tw, Q.q, nullptr, f, Q.scale);
            K::forward(f, n, Q.tw, Q.q);
            K::forward_product(U.f[ua + u] + t % leaves * n, n, Q.tw, Q.q, f, f, Q.scale);
        });
        U.units = ua;  // the inverse of A's
        U.inverse(width);
        if (s.three) {
            threads::parallel_for(kk, width, [&](i64 t, int) {
                const NttRounding mode;
                const Prime& Q = P[j0 + t];
                K::radix3_inverse(img[j0 + t], s.M, Q.twi, Q.half, Q.ci, Q.q);
            });
        }
    };
    if (side) primes(0, k);
    else
        for (int j = 0; j < k; ++j) primes(j, j + 1);
    const i64 nc = na + nb - 1;
    if (fused) ntt_output_chunks<K, true>(img, k, 0, nc, C, Mod, width, words);
    else ntt_output_chunks<K, false>(img, k, 0, nc, C, Mod, width, words);
    return true;
}

// Blocks of the long factor (s.blocks > 1).
template <class K>
inline bool ntt_threads_blocks(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool fused, const Modulus& Mod,
                               const NttShape& s, int width) {
    if (s.M <= K::kSplitAbove) return false;
    const int k = s.primes;
    const bool words = !unfolded_scheme(Mod);
    const i64 tab = ntt_table_size(s), L = s.L, top = nb - 1;
    const auto at = [](const void* x) { return reinterpret_cast<std::uintptr_t>(x); };
    const bool apart = at(C + na + nb - 1) <= at(A) || at(A + na) <= at(C);
    // The blocks side by side where they are apart from C, at least as long as the tops and
    // their buffers stay below temp::kHugeFrom (see ntt_threads_single); else block after block,
    // each prime's transforms in parts, in the one-thread memory.
    const int slots = threads::slots(s.blocks < width ? s.blocks : width);
    const bool side = apart && s.block >= top &&
                      temp::bytes_for(k * (tab + L) + static_cast<i64>(slots) * k * L + (s.blocks - 1) * top, sizeof(double)) <
                          temp::kHugeFrom;
    Temp<> temp;
    double* room = temp.take<double>(k * (tab + L) + static_cast<i64>(side ? slots : 1) * k * L);
    i64* tops = side ? temp.take<i64>((s.blocks - 1) * top) : nullptr;
    if (room == nullptr || (side && tops == nullptr)) return false;
    using Prime = NttPrime<K>;
    Prime P[ntt::kPrimes];
    double* bt[ntt::kPrimes] = {};
    double* work = room + k * (tab + L);
    for (int j = 0; j < k; ++j) bt[j] = room + j * (tab + L);
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        P[j].init(static_cast<int>(j), s, bt[j] + L);
    });
    // The units of the transforms of M points (thirds of 3M), of B's transforms and of A's blocks.
    const int parts = s.three ? 3 : 1;
    NttUnits<K> UB, UA;
    UB.N = UA.N = s.M;
    double* img[ntt::kPrimes] = {};
    for (int j = 0; j < k; ++j) {
        img[j] = work + j * L;
        for (int b = 0; b < parts; ++b) UB.add(bt[j] + b * s.M, &P[j], 0), UA.add(img[j] + b * s.M, &P[j], 0);
    }
    UB.plan(width);
    UA.plan(width);
    // The first pass of a transform: the load (and the radix-3 layer).
    const auto first = [&](const i64* X, i64 n, double* f, const Prime& Q) {
        K::load(X, n, f, L, Q.q, words);
        if (s.three) K::radix3_forward(f, s.M, Q.tw, Q.half, Q.c, Q.q);
    };
    threads::parallel_for(k, width, [&](i64 j, int) {
        const NttRounding mode;
        first(B, nb, bt[j], P[j]);
    });
    UB.forward_tops(width);
    {
        const i64 n = UB.leaf(), leaves = i64{1} << (2 * UB.depth);
        threads::parallel_for(UB.units * leaves, width, [&](i64 t, int) {
            const NttRounding mode;
            const int u = static_cast<int>(t / leaves);
            double* f = UB.f[u] + t % leaves * n;
            K::forward(f, n, UB.pr[u]->tw, UB.pr[u]->q);
            K::scale(f, n, UB.pr[u]->scale, UB.pr[u]->q);
        });
    }
    if (!side) {
        // From the top down, so that C may be A (see ntt_engine).
        const i64 n = UA.leaf(), leaves = i64{1} << (2 * UA.depth);
        for (i64 b = s.blocks - 1; b >= 0; --b) {
            const i64 lo = b * s.block, len = na - lo < s.block ? na - lo : s.block, nc = len + nb - 1;
            threads::parallel_for(k, width, [&](i64 j, int) {
                const NttRounding mode;
                first(A + lo, len, img[j], P[j]);
            });
            UA.forward_tops(width);
            threads::parallel_for(UA.units * leaves, width, [&](i64 t, int) {
                const NttRounding mode;
                const int u = static_cast<int>(t / leaves);
                const i64 o = t % leaves * n;
                K::forward_product(UA.f[u] + o, n, UA.pr[u]->tw, UA.pr[u]->q, UB.f[u] + o, UA.f[u] + o, 1);
            });
            UA.inverse(width);
            if (s.three) {
                threads::parallel_for(k, width, [&](i64 j, int) {
                    const NttRounding mode;
                    K::radix3_inverse(img[j], s.M, P[j].twi, P[j].half, P[j].ci, P[j].q);
                });
            }
            if (fused) {
                ntt_output_chunks<K, true>(img, k, 0, nc, C + lo, Mod, width, words);
            } else if (b == s.blocks - 1) {
                ntt_output_chunks<K, false>(img, k, 0, nc, C + lo, Mod, width, words);
            } else {
                ntt_output_chunks<K, false>(img, k, 0, len, C + lo, Mod, width, words, nc);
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
