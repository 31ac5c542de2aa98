// The document's objects (lines, frames, pages and their lists) live in engine heap blocks,
// so that a short heap answers null to the `new` that asked, and the caller keeps what it
// had instead of losing text.
#pragma once

#include <cstddef>

class WpPoolObject {
public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};
