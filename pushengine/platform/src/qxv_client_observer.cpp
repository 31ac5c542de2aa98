#include "yx/platform/qxv_client_observer.h"

#include <memory>
#include <new>

#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/system/info.h"
#include "yx/accounts/client_task.h"
#include "yx/base/logger.h"
#include "yx/port/qxv_logging.h"
#include "yx/platform/common_platform_context.h"

namespace {

YxLogger* observerLog() { return YxLogger::getLogger("sdapi.qxv"); }

void logMemoryFigures()
{
    YxLogger* log = observerLog();
    if (!log)
        return;
    // Wide: a heap past 2 GiB does not fit an int, and the read would fail.
    long long allocated = 0, available = 0;
    const Kwd::result first = Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(u"AllocatedMemory"), allocated);
    const Kwd::result second =
        IsFailed(first) ? first : Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(u"AvailableMemory"), available);
    if (IsFailed(second))
        log->error("Kwd::System::RuntimeInfo::GetValue() FAILED(%d)", static_cast<int>(second));
    else
        log->fineTrace("AllocatedMemory:%lld bytes, AvailableMemory:%lld bytes", allocated, available);
}

}  // namespace

YxCommonClientObserver* YxCommonClientObserver::newClientObserver(YxCommonClientPlatformContext* context)
{
    return new (std::nothrow) YxQXVClientObserver(context);
}

void YxQXVClientObserver::startAgent()
{
    YxLogger* log = observerLog();
    if (log)
        log->info("Async servers were started.");
    const std::unique_ptr<Kwd::App::AppControl> agent(Kwd::App::AppManager::FindAppControlN(
        Kwd::Base::String(L"kwd.appcontrol.DRUVAN.AGENT"), Kwd::Base::String(L"kwd.appcontrol.operation.MAIN")));
    if (!agent)
        return;
    if (log)
        log->info("Starting Druvan Agent...");
    const Kwd::result started = agent->Start(nullptr, nullptr);
    if (log)
        log->info("Druvan Agent was started (result=0x%x).", static_cast<unsigned>(started));
}

void YxQXVClientObserver::handleTaskCompletion(YxClientTask* task)
{
    if (!task)
        return;
    if (task->type == kStartAsyncServerTask)
        startAgent();
    else if (task->type == kServiceDirectoryLookupTask)
        getPlatformContext()->createInfoFile(task);
    YxQXVLogging::flushFileAppender();
}

void YxQXVClientObserver::handleClientNotification(int32_t notificationId, YxObject data)
{
    YxRootLogger* root = YxLogger::getRootLogger();
    if (root && root->isFineTraceEnabled())
        logMemoryFigures();
    YxCommonClientObserver::handleClientNotification(notificationId, data);
}
