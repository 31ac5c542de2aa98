#include "heap_script.h"

#include <deque>

#include "ftl/VLX1OAM.h"
#include "fs/boot_memory.h"
#include "hw/reg_access.h"

namespace heap_script {
namespace {
std::deque<uint32_t>& Queued()
{
    static std::deque<uint32_t> queued;
    return queued;
}
std::vector<Call>& Log()
{
    static std::vector<Call> calls;
    return calls;
}
}  // namespace

void Reset()
{
    Queued().clear();
    Log().clear();
}
void Queue(uint32_t phys) { Queued().push_back(phys); }
const std::vector<Call>& Calls() { return Log(); }
}  // namespace heap_script

using heap_script::Kind;

void* MemAllocTraceEx(uint32_t iHeap, uint32_t size, const char*, int32_t)
{
    void* p = nullptr;
    if (heap_script::Queued().empty()) {
        p = VLX_OAM_Malloc(size);
    } else {
        uint32_t phys = heap_script::Queued().front();
        heap_script::Queued().pop_front();
        p = phys == 0 ? nullptr : phys_ptr<uint8_t>(phys);
    }
    heap_script::Log().push_back({Kind::Alloc, iHeap, size, p});
    return p;
}

void MemFreeTraceEx(uint32_t iHeap, void* pMem, const char*, int32_t)
{
    heap_script::Log().push_back({Kind::Free, iHeap, 0, pMem});
}

void MemFreeTraceMultiHeap(void* pMem, const char*, int32_t)
{
    heap_script::Log().push_back({Kind::FreeMulti, 0, 0, pMem});
}
