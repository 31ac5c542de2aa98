// The boot log the boot chain keeps in RAM, read at the end of a run the way a debugger
// would: its buffer and write index are probed by name, and the text starts after the
// buffer's 256-byte header area.
#pragma once

#include "hw/run_result.h"

#include <string>

namespace vorn::hw {

inline constexpr const char* kBootLogBuffer = "g_BootDebugBuff";
inline constexpr const char* kBootLogIndex = "g_BootDebugBuffIndex";
inline constexpr size_t kBootLogStart = 256;

// The logged text, or nothing when the run did not probe the log or it is empty.
inline std::string boot_log_of(const RunResult& result)
{
    auto buffer = result.symbols.find(kBootLogBuffer);
    auto index = result.word(kBootLogIndex);
    if (buffer == result.symbols.end() || !index || *index <= kBootLogStart || *index > buffer->second.size())
        return {};
    return std::string(buffer->second.begin() + long(kBootLogStart), buffer->second.begin() + long(*index));
}

}  // namespace vorn::hw
