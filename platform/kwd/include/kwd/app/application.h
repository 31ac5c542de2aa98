#pragma once

#include "kwd/app/app_registry.h"
#include "kwd/app/app_resource.h"
#include "kwd/base/collection/interfaces.h"

namespace Kwd::App {

enum AppState {
    APP_STATE_INITIALIZING = 0,
    APP_STATE_RUNNING = 1,
    APP_STATE_TERMINATING = 2,
    APP_STATE_TERMINATED = 3
};
// Whether the application's screen is the one the user sees.
enum AppUiState { APP_UI_STATE_FOREGROUND = 0, APP_UI_STATE_BACKGROUND = 1 };
enum BatteryLevel { BATTERY_FULL = 0, BATTERY_HIGH, BATTERY_LOW, BATTERY_CRITICAL, BATTERY_EMPTY };
enum AppAttributeType { APP_ATTRIBUTE_NONE = 0, APP_ATTRIBUTE_UI = 1 };

// The user event the platform sends an application that is launched again while it runs;
// its arguments are the launch's.
inline constexpr RequestId REQUEST_ID_RELAUNCH = static_cast<RequestId>(0xFFFF0001);

class Application;
using ApplicationInstanceFactory = Application* (*)();

// An application: the platform creates it through the factory, on the thread that runs
// Execute (the UI thread), and calls its life cycle there in this order: construction; for a
// launch through app control, OnAppControlOperationRequestedN; OnAppInitializing (false
// abandons the application); OnForeground; then foreground and background changes, user
// events and further app-control requests as they come; on termination OnBackground when in
// the foreground, OnAppTerminating, and destruction. Execute returns when it has ended.
class Application : public Base::Object {
public:
    ~Application() override;

    // E_INVALID_STATE when the application abandoned its initialisation, E_OUT_OF_MEMORY
    // when the factory gave none, E_INVALID_OPERATION when an application already runs.
    static result Execute(ApplicationInstanceFactory factory, const Base::Collection::IList* arguments,
                          int appAttribute = APP_ATTRIBUTE_UI);
    // The running application, or null.
    static Application* GetInstance();

    virtual bool OnAppInitializing(AppRegistry& appRegistry) = 0;
    virtual bool OnAppTerminating(AppRegistry& appRegistry, bool forcedTermination = false) = 0;
    virtual void OnForeground() {}
    virtual void OnBackground() {}
    virtual void OnLowMemory() {}
    virtual void OnBatteryLevelChanged(BatteryLevel batteryLevel) {}
    // The receiver owns `args`.
    virtual void OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* args);
    // A request to serve an app-control operation; the application owns `data`.
    virtual void OnAppControlOperationRequestedN(const Base::String& appControlId, const Base::String& operationId,
                                                 const Base::Collection::IList* data);

    virtual Base::String GetAppName() const;
    virtual Base::String GetAppId() const;
    virtual Base::String GetAppSecret() const;

    // Asks the platform to end the application after the current callback.
    result Terminate();
    // Queues a user event for the UI thread; safe from any thread.
    result SendUserEvent(RequestId requestId, const Base::Collection::IList* args);
    AppRegistry* GetAppRegistry() const;
    AppResource* GetAppResource() const { return AppResource::GetInstance(); }
    AppState GetAppState() const;
    // On the UI thread: background before OnForeground, after OnBackground, and for a service.
    AppUiState GetAppUiState() const;
    // A copy of the launch arguments given to Execute (a new list of new Strings, the
    // caller's); null with last result E_INVALID_STATE when this application does not run.
    Base::Collection::IList* GetAppArgumentListN() const;

protected:
    Application();
};

class Service;
using ServiceInstanceFactory = Service* (*)();

// A headless application: the same life cycle without foreground and background.
class Service : public Application {
public:
    static result Execute(ServiceInstanceFactory factory, const Base::Collection::IList* arguments,
                          int appAttribute = APP_ATTRIBUTE_NONE);

protected:
    Service();
};

}  // namespace Kwd::App

// The entry every application exports under its plain name.
extern "C" int KwdMain(int argc, char** argv);
using KwdMainFunction = int (*)(int, char**);
