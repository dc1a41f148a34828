// Arrays that end (or start) exactly at an inaccessible page: a page of words with no-access
// pages on both sides, so reading one word before its first or after its last entry faults.
// The way to prove that a kernel reads nothing outside the room it is given.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace zpt {

class PageEdge {
public:
    PageEdge() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* m = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) std::abort();
        base_ = static_cast<char*>(m);
        if (mprotect(base_, page_, PROT_NONE) != 0 || mprotect(base_ + 2 * page_, page_, PROT_NONE) != 0) std::abort();
    }
    PageEdge(const PageEdge&) = delete;
    PageEdge& operator=(const PageEdge&) = delete;
    ~PageEdge() { munmap(base_, 3 * page_); }

    // Words in the accessible page.
    std::size_t words() const { return page_ / sizeof(std::int64_t); }
    // n words whose last one is the last word of the page.
    std::int64_t* ending(std::size_t n) { return reinterpret_cast<std::int64_t*>(base_ + 2 * page_) - n; }
    // The first word of the page (arrays that start there).
    std::int64_t* starting() { return reinterpret_cast<std::int64_t*>(base_ + page_); }

private:
    std::size_t page_;
    char* base_;
};

}  // namespace zpt
