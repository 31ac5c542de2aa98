#include "yx/platform/qxv_client_observer.h"

#include <memory>

#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "yx/accounts/client_task.h"
#include "yx/base/logger.h"

void YxQXVClientObserver::handleTaskCompletion(YxClientTask* task)
{
    if (!task || task->type != kStartAsyncServerTask)
        return;
    YxLogger* log = YxLogger::getLogger("sdapi.qxv");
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
