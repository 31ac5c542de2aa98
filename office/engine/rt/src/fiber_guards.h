// The guard pages below the fibers' stacks, kept where a fault handler can read them: a
// fiber that runs into its guard page is reported as a stack overflow, in every build.
#pragma once

#include <cstddef>

namespace rt_fiber_guards {

// Remembers a guard page (installing the report on first use); forgets it before its
// pages are unmapped. However many fibers live, each guard is remembered.
void Remember(const char* low, size_t length);
void Forget(const char* low);

}  // namespace rt_fiber_guards
