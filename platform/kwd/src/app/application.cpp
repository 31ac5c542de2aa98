#include "kwd/app/application.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "app_events.h"
#include "kwd/host/device.h"
#include "kwd/log.h"
#include "runtime/event_loop.h"
#include "runtime/user_event.h"

namespace Kwd::App {

// The one application of the process while Execute runs.
struct AppRun {
    Application* app = nullptr;
    std::shared_ptr<Internal::EventLoop> loop;
    AppRegistry registry;
    AppState state = APP_STATE_INITIALIZING;
    bool service = false;
    bool foreground = false;
    bool terminateRequested = false;
    bool forced = false;
    const Base::Collection::IList* arguments = nullptr;
};

namespace {

std::mutex runMutex;
AppRun* running = nullptr;
Host::LaunchRequest pendingLaunch;
bool hasPendingLaunch = false;
std::function<void()> loopEnded;

// Queues work on the running application's UI thread, if one runs.
void OnUiThread(std::function<void(AppRun&)> work)
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (running != nullptr) {
        AppRun* run = running;
        run->loop->Post([run, work] { work(*run); });
    }
}

Base::Collection::IList* NewStringList(const std::vector<std::string>& texts)
{
    auto* list = new Base::Collection::ArrayList();
    for (const std::string& text : texts) {
        list->Add(*new Base::String(text.c_str()));
    }
    return list;
}

void DeliverLaunchRequest(Application& app)
{
    Host::LaunchRequest launch;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        if (!hasPendingLaunch) {
            return;
        }
        launch = std::move(pendingLaunch);
        hasPendingLaunch = false;
    }
    app.OnAppControlOperationRequestedN(Base::String(launch.appControlId.c_str()),
                                        Base::String(launch.operationId.c_str()), NewStringList(launch.arguments));
}

// Other threads ask for the state (hosts, the app's workers): it changes under the lock.
void SetState(AppRun& run, AppState state)
{
    std::lock_guard<std::mutex> lock(runMutex);
    run.state = state;
}

std::string RegistryHostPath()
{
    if (!Host::Device::IsOpen()) {
        return std::string();
    }
    return Host::Device::Folder() + "/apps/" + Host::Device::AppId() + "/AppRegistry.ini";
}

result Run(Application* app, const Base::Collection::IList* arguments, bool service)
{
    AppRun run;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        if (running != nullptr) {
            delete app;
            return Kwd::E_INVALID_OPERATION;
        }
        if (app == nullptr) {
            return Kwd::E_OUT_OF_MEMORY;
        }
        run.app = app;
        run.loop = Internal::EventLoop::Create();
        run.arguments = arguments;
        running = &run;
    }
    run.service = service;
    run.loop->WillRun();
    Internal::EventLoop* outer = Internal::EventLoop::SetCurrent(run.loop.get());
    run.registry.Load(RegistryHostPath());

    DeliverLaunchRequest(*app);
    bool initialised = app->OnAppInitializing(run.registry);
    bool terminateRequested = false;
    {
        std::lock_guard<std::mutex> lock(runMutex);  // a worker may have asked
        terminateRequested = run.terminateRequested;
    }
    if (initialised && !terminateRequested) {
        SetState(run, APP_STATE_RUNNING);
        if (!service) {
            run.foreground = true;
            app->OnForeground();
        }
        run.loop->Run();
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(runMutex);
            hook = loopEnded;
        }
        if (hook) {
            hook();
        }
    }
    if (initialised) {
        if (run.foreground) {
            run.foreground = false;
            app->OnBackground();
        }
        SetState(run, APP_STATE_TERMINATING);
        app->OnAppTerminating(run.registry, run.forced);
        // Nobody is left to tell but the log.
        if (result saved = run.registry.Save(); IsFailed(saved) && saved != Kwd::E_INVALID_STATE) {  // no file
            AppLogException("the app registry was not saved: %s", GetErrorMessage(saved));
        }
    }
    SetState(run, APP_STATE_TERMINATED);
    run.loop->Quit();
    run.loop->Abandon();
    Internal::EventLoop::SetCurrent(outer);
    {
        std::lock_guard<std::mutex> lock(runMutex);
        running = nullptr;
    }
    delete app;
    return initialised ? E_SUCCESS : Kwd::E_INVALID_STATE;
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

result Application::Execute(ApplicationInstanceFactory factory, const Base::Collection::IList* arguments, int)
{
    return Run(factory ? factory() : nullptr, arguments, false);
}

Application* Application::GetInstance()
{
    std::lock_guard<std::mutex> lock(runMutex);
    return running ? running->app : nullptr;
}

void Application::OnUserEventReceivedN(RequestId, Base::Collection::IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

void Application::OnAppControlOperationRequestedN(const Base::String&, const Base::String&,
                                                  const Base::Collection::IList* data)
{
    if (data != nullptr) {
        const_cast<Base::Collection::IList*>(data)->RemoveAll(true);
        delete data;
    }
}

Base::String Application::GetAppName() const { return Base::String(Host::Device::AppId().c_str()); }
Base::String Application::GetAppId() const { return Base::String(Host::Device::AppId().c_str()); }
Base::String Application::GetAppSecret() const
{
    return Base::String(Host::Device::Profile("app", "secret").value_or("").c_str());
}

result Application::Terminate()
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (running == nullptr || running->app != this) {
        return Kwd::E_INVALID_STATE;
    }
    running->terminateRequested = true;
    running->loop->Quit();
    return E_SUCCESS;
}

result Application::SendUserEvent(RequestId requestId, const Base::Collection::IList* args)
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (running == nullptr || running->app != this || running->terminateRequested) {
        return Kwd::E_INVALID_STATE;
    }
    Internal::PostUserEvent(*running->loop, requestId, const_cast<Base::Collection::IList*>(args),
                            [this](RequestId id, Base::Collection::IList* list) { OnUserEventReceivedN(id, list); });
    return E_SUCCESS;
}

AppRegistry* Application::GetAppRegistry() const
{
    std::lock_guard<std::mutex> lock(runMutex);
    return running && running->app == this ? &running->registry : nullptr;
}

AppState Application::GetAppState() const
{
    std::lock_guard<std::mutex> lock(runMutex);
    return running && running->app == this ? running->state : APP_STATE_TERMINATED;
}

AppUiState Application::GetAppUiState() const
{
    std::lock_guard<std::mutex> lock(runMutex);
    return running && running->app == this && running->foreground ? APP_UI_STATE_FOREGROUND : APP_UI_STATE_BACKGROUND;
}

Base::Collection::IList* Application::GetAppArgumentListN() const
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (running == nullptr || running->app != this) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    auto* copy = new Base::Collection::ArrayList();
    for (int i = 0; running->arguments != nullptr && i < running->arguments->GetCount(); ++i) {
        if (const auto* text = dynamic_cast<const Base::String*>(running->arguments->GetAt(i))) {
            copy->Add(*new Base::String(*text));
        }
    }
    SetLastResult(E_SUCCESS);
    return copy;
}

Service::Service() = default;

result Service::Execute(ServiceInstanceFactory factory, const Base::Collection::IList* arguments, int)
{
    return Run(factory ? factory() : nullptr, arguments, true);
}

}  // namespace Kwd::App

namespace Kwd::Internal {

void DeliverToApplication(std::function<void(App::Application& app)> event)
{
    App::OnUiThread([event = std::move(event)](App::AppRun& run) { event(*run.app); });
}

}  // namespace Kwd::Internal

namespace Kwd::Host {

void SetLaunchRequest(const LaunchRequest& request)
{
    std::lock_guard<std::mutex> lock(App::runMutex);
    App::pendingLaunch = request;
    App::hasPendingLaunch = true;
}

void RequestTerminate(bool forced, std::function<void()> first)
{
    App::OnUiThread([forced, first = std::move(first)](App::AppRun& run) {
        if (first) {
            first();
        }
        run.forced = forced;
        run.app->Terminate();
    });
}

void SendToBackground()
{
    App::OnUiThread([](App::AppRun& run) {
        if (run.foreground) {
            run.foreground = false;
            run.app->OnBackground();
        }
    });
}

void BringToForeground()
{
    App::OnUiThread([](App::AppRun& run) {
        if (!run.foreground && !run.service) {
            run.foreground = true;
            run.app->OnForeground();
        }
    });
}

void SetLoopEndedHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(App::runMutex);
    App::loopEnded = std::move(hook);
}

bool IsAppRunning()
{
    std::lock_guard<std::mutex> lock(App::runMutex);
    return App::running != nullptr && App::running->state == App::APP_STATE_RUNNING;
}

KwdMainEntry LoadApp(const std::string& path, std::string& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": no such file";
        return nullptr;
    }
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        error = path + ": cannot be loaded as an application (" + (reason ? reason : "not a shared object") + ")";
        return nullptr;
    }
    auto entry = reinterpret_cast<KwdMainEntry>(::dlsym(library, "KwdMain"));
    if (entry == nullptr) {
        error = path + ": exports no KwdMain";
        ::dlclose(library);
        return nullptr;
    }
    return entry;
}

}  // namespace Kwd::Host
