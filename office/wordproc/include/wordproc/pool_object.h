// The document's objects (lines, frames, pages and their lists) live in engine heap blocks.
// A short heap answers null to the `new` that asked, also where TqTerminate would unwind,
// so the caller keeps what it had instead of losing text; the refusal is still reported.
#pragma once

#include <cstddef>

class WpPoolObject {
public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};
