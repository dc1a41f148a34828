// The fixed-factor products of kernels/transform/transformed_operand.hpp, one instantiation per
// kernel type (avx2::Ntt4, avx512::Ntt8).
#include "kernels/transform/transformed_operand.hpp"

#include "kernels/transform/ntt_cyclic.hpp"
#include "simd/avx2/ntt.hpp"
#include "simd/avx512/ntt.hpp"
#include "simd/cpu.hpp"

namespace zp::detail {

#if ZP_X86_VECTOR
namespace {
constexpr i64 kRoomPad = 8;

// Rebuilds for multiply() the layout init() settled on, from the four scalars the operand keeps;
// the table size is derived again from the shape.
CyclicLayout layout_of(i64 L, i64 M, bool three, int primes) {
    CyclicLayout c;
    c.s = NttShape{L, M, three, L, 1, primes};
    c.tab = ntt_table_size(c.s);
    return c;
}
}  // namespace
#endif

bool TransformedOperand::init(const i64* B, i64 nb, i64 min_length, i64 terms, const Modulus& M,
                              TransformedOperand* share) {
#if ZP_X86_VECTOR
    // Kept in kernel_, so that multiply() runs the same kernel type that prepared the transforms.
    const int kernel = cpu::avx512() ? 2 : cpu::avx2() ? 1 : 0;
    if (kernel == 0 || nb < 1 || min_length > ntt::kMax) return false;
    CyclicLayout c = cyclic_layout(min_length < 1 ? 1 : min_length, 1, M.p);
    if (c.s.L == 0) return false;
    const i64 L = c.s.L, used = nb < L ? nb : L;
    // A coefficient of the cyclic product sums at most min(na, nb) products, and a folded B has at
    // most L coefficients, so the smaller bound sets the primes: terms = 100 with used = 4096
    // gives 100, and terms = 0 counts as 1.
    c.s.primes = ntt_primes(terms < used ? (terms < 1 ? 1 : terms) : used, M.p);
    const bool shared = share != nullptr && share->L_ == L && share->primes_ >= c.s.primes;
    // Takes over the sharer's prime count, even where fewer would do, so that this transform
    // matches the shared tables and work room.
    if (shared) c.s.primes = share->primes_;
    const int k = c.s.primes;
    // the product room padded by a vector: the AVX2 output reads whole vectors of residues,
    // up to three past a window that ends at L
    double* room = room_.take<double>(shared ? k * L : k * (c.tab + 2 * L) + kRoomPad);
    if (room == nullptr) return false;
    if (!shared)
        for (i64 i = 0; i < kRoomPad; ++i) room[k * (c.tab + 2 * L) + i] = 0;
    // An own room holds k*tab doubles of tables, k*L of transform, k*L of work, then the zeroed
    // pad right behind the work. A sharing operand allocates the k*L of transform alone.
    const CyclicRoom r = shared ? CyclicRoom{share->tables_, room, share->work_}
                                : CyclicRoom{room, room + k * c.tab, room + k * (c.tab + L)};
    const i64* src = B;
    // x^L = 1 here, so coefficient i lands on i mod L: with L = 4 and nb = 6, B[4] joins f[0] and
    // B[5] joins f[1]. zp::add keeps the sums canonical.
    if (nb > L) {  // B mod x^L - 1
        i64* f = room_.take<i64>(L);
        if (f == nullptr) return false;
        const i64 p = static_cast<i64>(M.p);
        for (i64 i = 0; i < L; ++i) f[i] = B[i];
        for (i64 i = L; i < nb; ++i) f[i % L] = zp::add(f[i % L], B[i], p);
        src = f;
    }
    if (kernel == 2) cyclic_prepare<avx512::Ntt8>(c, src, used, r, !shared, M);
    else cyclic_prepare<avx2::Ntt4>(c, src, used, r, !shared, M);
    // The fields are set only once nothing can fail any more.
    tables_ = r.tables, transform_ = r.transform, work_ = r.work;
    L_ = L, M_ = c.s.M, three_ = c.s.three, primes_ = k, kernel_ = kernel;
    return true;
#else
    (void)B, (void)nb, (void)min_length, (void)terms, (void)M, (void)share;
    return false;
#endif
}

// Relies on an init() that returned true; neither that nor the ranges are checked here.
void TransformedOperand::multiply(const i64* A, i64 na, i64 lo, i64 n, i64* C, bool add, const Modulus& M) {
#if ZP_X86_VECTOR
    const CyclicLayout c = layout_of(L_, M_, three_, primes_);
    const CyclicRoom r{tables_, transform_, work_};
    if (kernel_ == 2) cyclic_multiply<avx512::Ntt8>(c, r, A, na, lo, n, C, add, M);
    else cyclic_multiply<avx2::Ntt4>(c, r, A, na, lo, n, C, add, M);
#else
    (void)A, (void)na, (void)lo, (void)n, (void)C, (void)add, (void)M;
#endif
}

}  // namespace zp::detail
