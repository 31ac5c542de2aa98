#include "kwdhost/app_work.h"

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/result.h"
#include "kwdhost/lent_work.h"

namespace kwdhost {

namespace {

// Far from the apps' own event ids.
constexpr Kwd::RequestId kAppWork = 0x5EED0077;

struct AppWork : Kwd::Base::Object {
    std::function<void()> run;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

bool RunAppWork(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id != kAppWork) {
        return false;
    }
    auto* work = static_cast<AppWork*>(args->GetAt(0));
    work->run();
    *work->done = true;
    args->RemoveAll(true);
    delete args;
    return true;
}

std::shared_ptr<std::atomic<bool>> PostToApp(const std::function<void()>& work)
{
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    if (app == nullptr) {
        return nullptr;
    }
    auto* posted = new AppWork();
    posted->run = work;
    std::shared_ptr<std::atomic<bool>> done = posted->done;
    auto* args = new Kwd::Base::Collection::ArrayList();
    args->Add(*posted);
    if (Kwd::IsFailed(app->SendUserEvent(kAppWork, args))) {
        args->RemoveAll(true);
        delete args;
        return nullptr;
    }
    return done;
}

bool RunOnApp(Host& host, CallableRef<void()> work, std::chrono::milliseconds cap)
{
    // The posted work holds the lent callable; the test's own is taken back below.
    const auto lent = std::make_shared<LentWork>(work);
    if (PostToApp([lent] { lent->Run(); }) != nullptr) {
        host.WaitFor([&] { return lent->Done() || !Kwd::Host::IsAppRunning(); }, cap);
    }
    lent->TakeBack();
    return lent->Done();
}

}  // namespace kwdhost
