// How the toolkit reads the platform's result words: success is bit 30, failure bit 31.
#pragma once

#include "common/component.h"

namespace ui_result {

inline bool Succeeded(tqResult result) { return (result & 0x40000000u) != 0; }
inline bool Failed(tqResult result) { return (result & 0x80000000u) != 0; }

}  // namespace ui_result
