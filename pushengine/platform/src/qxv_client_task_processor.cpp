#include "yx/platform/qxv_client_task_processor.h"

#include <limits>
#include <optional>

#include "kwd/system/info.h"
#include "yx/base/logger.h"
#include "yx/platform/bounded_number.h"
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
    constexpr int64_t kMaxSeconds = std::numeric_limits<int32_t>::max() / 1000;
    const yx::debug::IntKey& key = yx::debug::kMemoryCheckInterval;
    YxString text;
    const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    const bool found = config && config->getString(key.section, key.key, text) && !text.isNull();
    const int64_t seconds =
        (found ? yx::platform::boundedNumber(text.c_str(), 1, kMaxSeconds) : std::nullopt).value_or(key.fallback);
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
