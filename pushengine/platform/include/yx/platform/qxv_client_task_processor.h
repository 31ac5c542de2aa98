// This platform's task processor: the common tasks, and the memory check (260) that testers
// turn on, which logs the memory figures every "mc_interval" seconds of the debug file.
#pragma once

#include "yx/platform/common_task_processor.h"

class YxQXVClientTaskProcessor : public YxCommonClientTaskProcessor {
public:
    static constexpr uint32_t kMemoryCheckTask = 260;

    using YxCommonClientTaskProcessor::YxCommonClientTaskProcessor;

    void processTask(YxClientTask* task) override;
    // The platform's memory figures and the engine allocator's diagnostics, in the log.
    virtual void logMemoryCheck();
    // The debug file's interval; one that is not at least a second, or would wrap once in
    // milliseconds, keeps the default of 3 s.
    static uint32_t memoryCheckIntervalMillis();
    // The engine heap's diagnostics dump (yx_Alloc_DumpDiagnostics), set by a program that
    // links the engine heap; the C-heap stand-in of the tests has none.
    using AllocatorDump = void (*)(int brief);
    static void setAllocatorDiagnostics(AllocatorDump dump) { allocatorDump_ = dump; }

private:
    static inline AllocatorDump allocatorDump_ = nullptr;
};
