// The vector layer's masked loads and stores at every window position around a page boundary: an
// operand right after an inaccessible page, right before one, and across two mapped pages, for
// every run of lanes inside the operand. A masked access whose window crosses the boundary is
// moved onto the side of its lanes (the masked-off lanes on an unmapped page would take a
// fault-suppression assist), so these cases check the moved windows' lanes and zeros, at four
// lanes and at eight (native and emulated). bench_simd's page_edge rows show the speed there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "simd/avx512_set.hpp"
#include "simd/simd_support.hpp"
#include "simd/vec/avx2.hpp"
#include "support/page_edge.hpp"

using namespace zpt;

namespace {

#if ZP_X86_VECTOR

ZP_AVX2 void avx2_load_range(const i64* q, i64 first, i64 end, i64* out) {
    zp::avx2::store(out, zp::avx2::load_range(q, first, end));
}
ZP_AVX2 void avx2_load_part(const i64* q, i64 r, i64* out) { zp::avx2::store(out, zp::avx2::load_part(q, r)); }
ZP_AVX2 void avx2_store_part(i64* q, i64 r, const i64* v) { zp::avx2::store_part(q, r, zp::avx2::load(v)); }
ZP_AVX2 void avx2_ld_part(const double* q, i64 r, double* out) { zp::avx2::stu(out, zp::avx2::ld_part(q, r)); }
ZP_AVX2 void avx2_st_part(double* q, i64 r, const double* v) { zp::avx2::st_part(q, r, zp::avx2::ldu(v)); }
// The y block of term t walked downward (lanes y[-t], y[-t-1], ...), its first r words.
ZP_AVX2 void avx2_load_y_down(const i64* y, i64 t, i64 r, i64* out) { zp::avx2::store(out, zp::avx2::load_y_part<-1>(y, t, r)); }

// One width's accesses, on words (the doubles' forms by their bits).
struct Width {
    const char* name;
    int lanes;
    std::function<void(const i64*, i64, i64, i64*)> load_range;  // lanes [first, end)
    std::function<void(i64*, i64, const i64*)> store_part;       // lanes [0, r)
    std::function<void(const i64*, i64, i64*)> load_part_pd;     // lanes [0, r), as doubles
    std::function<void(i64*, i64, const i64*)> store_part_pd;    // lanes [0, r), as doubles (empty: none)
};

std::vector<Width> widths() {
    std::vector<Width> v;
    if (zp::cpu::detect_level() >= zp::cpu::kAvx2) {
        v.push_back(Width{"avx2", 4, &avx2_load_range, &avx2_store_part,
                          [](const i64* q, i64 r, i64* out) { avx2_ld_part(reinterpret_cast<const double*>(q), r, reinterpret_cast<double*>(out)); },
                          [](i64* q, i64 r, const i64* w) { avx2_st_part(reinterpret_cast<double*>(q), r, reinterpret_cast<const double*>(w)); }});
        // load_part is load_range from 0: the same checks through its own mask.
        v.push_back(Width{"avx2 load_part", 4, [](const i64* q, i64 first, i64 end, i64* out) {
                              if (first == 0) avx2_load_part(q, end, out);
                              else avx2_load_range(q, first, end, out);
                          }, &avx2_store_part, nullptr, nullptr});
    }
    std::vector<const Avx512Set*> sets = {&avx512_emulated()};
    if (avx512_native().runs) sets.push_back(&avx512_native());
    for (const Avx512Set* s : sets)
        v.push_back(Width{s->name, 8, s->load_range, s->store_part,
                          [s](const i64* q, i64 r, i64* out) { s->ld_part(reinterpret_cast<const double*>(q), r, reinterpret_cast<double*>(out)); },
                          nullptr});
    return v;
}

// Every window q = lo + o (o in [-lanes, words]) and run [first, end) of lanes whose words lie in
// [lo, hi): the loads give those words and zeros; the stores write them and nothing else.
void check_windows(const Width& w, i64* lo, i64* hi) {
    const i64 words = hi - lo, L = w.lanes;
    for (i64 i = 0; i < words; ++i) lo[i] = 1000 + i;
    for (i64 o = -L; o <= words; ++o) {
        // The window's address formed as an integer: it may start outside the operand.
        const auto at = reinterpret_cast<std::uintptr_t>(lo) + static_cast<std::uintptr_t>(o) * sizeof(i64);
        i64* q = reinterpret_cast<i64*>(at);
        const auto inside = [&](i64 j) { return o + j >= 0 && o + j < words; };
        for (i64 first = 0; first <= L; ++first)
            for (i64 end = first; end <= L; ++end) {
                bool ok = true;
                for (i64 j = first; j < end; ++j) ok = ok && inside(j);
                if (!ok) continue;
                SCOPED_TRACE(testing::Message() << w.name << " o=" << o << " lanes " << first << ".." << end);
                i64 out[8];
                std::memset(out, 0x5a, sizeof out);
                w.load_range(q, first, end, out);
                for (i64 j = 0; j < L; ++j) EXPECT_EQ(out[j], j >= first && j < end ? 1000 + o + j : 0) << "lane " << j;
                if (first != 0) continue;
                if (w.load_part_pd) {
                    std::memset(out, 0x5a, sizeof out);
                    w.load_part_pd(q, end, out);
                    for (i64 j = 0; j < L; ++j) EXPECT_EQ(out[j], j < end ? 1000 + o + j : 0) << "lane " << j << " (doubles)";
                }
                if (end == L) continue;  // a part: r < lanes
                const i64 v[8] = {-1, -2, -3, -4, -5, -6, -7, -8};
                for (int pd = 0; pd < 2; ++pd) {
                    const auto& store = pd ? w.store_part_pd : w.store_part;
                    if (!store) continue;
                    store(q, end, v);
                    for (i64 i = 0; i < words; ++i) {
                        const i64 j = i - o;
                        ASSERT_EQ(lo[i], j >= 0 && j < end ? v[j] : 1000 + i) << "word " << i << (pd ? " (doubles)" : "");
                    }
                    for (i64 j = 0; j < end; ++j) lo[o + j] = 1000 + o + j;
                }
            }
    }
}

TEST(MaskedWindow, AfterAnInaccessiblePage) {
    PageEdge page;
    for (const Width& w : widths()) check_windows(w, page.starting(), page.starting() + 24);
}

TEST(MaskedWindow, BeforeAnInaccessiblePage) {
    PageEdge page;
    for (const Width& w : widths()) check_windows(w, page.ending(24), page.ending(0));
}

TEST(MaskedWindow, AcrossTwoMappedPages) {
    // Two pages of words, the windows around the boundary between them.
    i64* both = static_cast<i64*>(std::aligned_alloc(4096, 8192));
    ASSERT_NE(both, nullptr);
    for (const Width& w : widths()) check_windows(w, both + 512 - 20, both + 512 + 20);
    std::free(both);
}

// The four-lane y blocks walked downward, whose window starts below the term taken last: y
// starting right after an inaccessible page.
TEST(MaskedWindow, DownwardBlocksAtAPageStart) {
    ZPT_REQUIRE_AVX2();
    PageEdge page;
    i64* low = page.starting();
    for (i64 i = 0; i < 16; ++i) low[i] = 1000 + i;
    for (i64 top = 0; top < 8; ++top)
        for (i64 r = 1; r <= 3 && r <= top + 1; ++r) {
            SCOPED_TRACE(testing::Message() << "top=" << top << " r=" << r);
            i64 out[4];
            avx2_load_y_down(low + top, 0, r, out);
            for (i64 j = 0; j < 4; ++j) EXPECT_EQ(out[j], j < r ? 1000 + top - j : 0) << "lane " << j;
        }
}

#endif  // ZP_X86_VECTOR

}  // namespace
