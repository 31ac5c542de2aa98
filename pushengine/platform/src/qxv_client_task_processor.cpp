#include "yx/platform/qxv_client_task_processor.h"

#include <limits>

#include "kwd/system/info.h"
#include "yx/base/logger.h"
#include "yx/port/qxv_debug_config.h"

namespace {

YxLogger* qxvLog() { return YxLogger::getLogger("sdapi.qxv"); }

// Wide: a heap past 2 GiB does not fit an int, and the read would fail.
template <typename Info>
long long memoryValue(const char16_t* key)
{
    long long value = 0;
    Info::GetValue(Kwd::Base::String(key), value);
    return value;
}

}  // namespace

YxCommonClientTaskProcessor* YxCommonClientTaskProcessor::newClientTaskProcessor(YxClientContext* context)
{
    // The processor's own operator new answers null when out of memory.
    return new YxQXVClientTaskProcessor(context);
}

uint32_t YxQXVClientTaskProcessor::memoryCheckIntervalMillis()
{
    constexpr int kMaxSeconds = std::numeric_limits<int32_t>::max() / 1000;
    int seconds = yx::debug::get(yx::debug::kMemoryCheckInterval);
    if (seconds < 1 || seconds > kMaxSeconds)
        seconds = yx::debug::kMemoryCheckInterval.fallback;
    return static_cast<uint32_t>(seconds) * 1000u;
}

void YxQXVClientTaskProcessor::processTask(YxClientTask* task)
{
    if (task->type != kMemoryCheckTask || task->state != Yx_TASK_STATE_PENDING) {
        YxCommonClientTaskProcessor::processTask(task);
        return;
    }
    YxLogger* log = qxvLog();
    if (log)
        log->info(" == mem check start == ");
    taskFinished(task, true);
    logMemoryCheck();
    addLocalAsyncTask(kMemoryCheckTask, YxObject(), memoryCheckIntervalMillis(), false);
    if (log)
        log->info(" == mem check end == ");
}

void YxQXVClientTaskProcessor::logMemoryCheck()
{
    if (YxLogger* log = qxvLog()) {
        log->info(" == Current allocated memory # %lld # == ",
                  memoryValue<Kwd::System::SystemInfo>(u"AllocatedMemory"));
        log->info(" == Current avaialbe memory # %lld # == ",
                  memoryValue<Kwd::System::RuntimeInfo>(u"AvailableMemory"));
        log->info(" == Current max allocatable memory # %lld # == ",
                  memoryValue<Kwd::System::RuntimeInfo>(u"MaxAllocatableMemory"));
    }
    if (allocatorDump_)
        allocatorDump_(1);
}
