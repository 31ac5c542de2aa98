// Allocation failures of `new` on demand: AGG's storage grows with new, and the drawing
// context must survive a std::bad_alloc at any of them.
#pragma once

#include <functional>

namespace new_failure {

// From now on the nth `new` (1 the next one) throws std::bad_alloc; 0 disarms.
void FailNthNew(long n);
// Whether an armed failure has been thrown since it was armed.
bool Failed();
// Blocks allocated through the replaced `new` and not yet deleted.
long LiveBlocks();

// Runs `prepare` and then `operation` with its 1st, 2nd, ... `new` failing, until a run
// completes without a failure; `check` follows every failed run. Returns the number of
// failed runs.
int SweepNewFailures(const std::function<void()>& prepare, const std::function<void()>& operation,
                     const std::function<void()>& check);

}  // namespace new_failure
