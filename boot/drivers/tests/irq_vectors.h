// The exception vectors the interrupt tests install: only the IRQ vector leads anywhere.
#pragma once

#include "base/intr.h"
#include "hw/board.h"

namespace drivers_test {

inline void no_vector() {}
inline const vorn::hw::VectorTable kIrqOnlyVectors = {no_vector, no_vector, no_vector,      no_vector,
                                                      no_vector, no_vector, ASM_IsrHandler, no_vector};

}  // namespace drivers_test
