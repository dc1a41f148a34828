// Four-word by two-word division by schoolbook long division on 32-bit digits (Knuth's
// Algorithm D), so that every partial product and every quotient estimate fits a 64-bit word.
//
// div42(u, v, q, r): q = floor(u / v), r = u mod v, for v != 0 and u < v * 2^128 (the quotient
// fits two words). All work is in fixed local arrays; q and r are written last, so they may
// overlap u or v. Outside the contract the results are unspecified but nothing is read or
// written out of bounds (the full quotient of up to eight digits has room; only four are kept).
#pragma once

#include <cstdint>

#include "field/residue.hpp"

namespace zp {

namespace longdiv_detail {

using u32 = std::uint32_t;
constexpr u64 kDigit = u64{1} << 32;

inline void split(u64 w, u32* d) {
    d[0] = static_cast<u32>(w);
    d[1] = static_cast<u32>(w >> 32);
}
inline u64 glue(const u32* d) { return (static_cast<u64>(d[1]) << 32) | d[0]; }

}  // namespace longdiv_detail

inline void div42(const u64* u, const u64* v, u64* q, u64* r) {
    using namespace longdiv_detail;
    const u64 v0 = v[0], v1 = v[1];
    if ((u[3] | u[2]) == 0 && (u[1] < v1 || (u[1] == v1 && u[0] < v0))) {  // u < v
        const u64 r0 = u[0], r1 = u[1];
        q[0] = q[1] = 0;
        r[0] = r0;
        r[1] = r1;
        return;
    }
    u32 ud[8], vd[4];
    for (int i = 0; i < 4; ++i) split(u[i], ud + 2 * i);
    split(v0, vd);
    split(v1, vd + 2);
    int m = 8;
    while (m > 0 && ud[m - 1] == 0) --m;
    int n = 4;
    while (n > 1 && vd[n - 1] == 0) --n;

    u32 qd[8] = {}, rd[4] = {};
    if (n == 1) {
        // Short division by one digit, from the top; no normalisation needed.
        u64 k = 0;
        for (int j = m - 1; j >= 0; --j) {
            const u64 t = (k << 32) | ud[j];
            qd[j] = static_cast<u32>(t / vd[0]);
            k = t - qd[j] * static_cast<u64>(vd[0]);
        }
        rd[0] = static_cast<u32>(k);
    } else {
        // Normalise so that the top divisor digit has its top bit set. The shifts right by
        // 32 - s are on 64-bit values, so s = 0 gives 0 rather than an oversized shift.
        const int s = __builtin_clz(vd[n - 1]);
        u32 vn[4] = {}, un[9] = {};
        for (int i = n - 1; i > 0; --i)
            vn[i] = static_cast<u32>((static_cast<u64>(vd[i]) << s) | (static_cast<u64>(vd[i - 1]) >> (32 - s)));
        vn[0] = static_cast<u32>(static_cast<u64>(vd[0]) << s);
        un[m] = static_cast<u32>(static_cast<u64>(ud[m - 1]) >> (32 - s));
        for (int i = m - 1; i > 0; --i)
            un[i] = static_cast<u32>((static_cast<u64>(ud[i]) << s) | (static_cast<u64>(ud[i - 1]) >> (32 - s)));
        un[0] = static_cast<u32>(static_cast<u64>(ud[0]) << s);

        const u64 vtop = vn[n - 1], vnext = vn[n - 2];
        for (int j = m - n; j >= 0; --j) {
            // Estimate the digit from the top two remainder digits, refine it with the third.
            const u64 num = (static_cast<u64>(un[j + n]) << 32) | un[j + n - 1];
            u64 qhat = num / vtop;
            u64 rhat = num - qhat * vtop;
            while (qhat >= kDigit || qhat * vnext > ((rhat << 32) | un[j + n - 2])) {
                --qhat;
                rhat += vtop;
                if (rhat >= kDigit) break;
            }
            // Multiply and subtract; t and k are signed so the borrow travels in k.
            i64 k = 0, t = 0;
            for (int i = 0; i < n; ++i) {
                const u64 p = qhat * vn[i];
                t = static_cast<i64>(un[i + j]) - k - static_cast<i64>(p & 0xFFFFFFFFu);
                un[i + j] = static_cast<u32>(t);
                k = static_cast<i64>(p >> 32) - (t >> 32);
            }
            t = static_cast<i64>(un[j + n]) - k;
            un[j + n] = static_cast<u32>(t);
            qd[j] = static_cast<u32>(qhat);
            if (t < 0) {
                // The estimate was one too large: add the divisor back (rare).
                qd[j] = static_cast<u32>(qhat - 1);
                u64 c = 0;
                for (int i = 0; i < n; ++i) {
                    const u64 w = static_cast<u64>(un[i + j]) + vn[i] + c;
                    un[i + j] = static_cast<u32>(w);
                    c = w >> 32;
                }
                un[j + n] = static_cast<u32>(un[j + n] + c);
            }
        }
        // The remainder is the low n digits, shifted back.
        for (int i = 0; i < n - 1; ++i)
            rd[i] = static_cast<u32>((un[i] >> s) | (static_cast<u64>(un[i + 1]) << (32 - s)));
        rd[n - 1] = un[n - 1] >> s;
    }
    const u64 q0 = glue(qd), q1 = glue(qd + 2), r0 = glue(rd), r1 = glue(rd + 2);
    q[0] = q0;
    q[1] = q1;
    r[0] = r0;
    r[1] = r1;
}

}  // namespace zp
