// The test's own boot-core heap: each request takes the next queued phone address when one
// is queued (0: no memory), else the flash layer's pool, as the boot loader's heap does.
// Every call is recorded. State lives in the process that calls, so a phone run sees its own.
#pragma once

#include <cstdint>
#include <vector>

namespace heap_script {
enum class Kind { Alloc, Free, FreeMulti };
struct Call {
    Kind kind;
    uint32_t heap;  // 0 for FreeMulti
    uint32_t size;  // Alloc only
    void* p;        // the block handed out or given back
};

void Reset();
void Queue(uint32_t phys);
const std::vector<Call>& Calls();
}  // namespace heap_script
