#pragma once

#include "kwd/app/app_control.h"
#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::App {

using AppId = Base::String;

// The device's apps as one app sees them: the app controls they serve, launching them, and
// (for an app launched to serve an app control) sending the results back. Who serves what
// is the device profile's business:
//   [apps]                   app id = its shared object (the apps installed on the device)
//   [appcontrol-providers]   app control (or "app control/operation") = the app that serves it
//   [appcontrol-standins]    app control (or "app control/operation") = the results the
//                            platform's stand-in answers, separated by "|"
class AppManager : public Base::Object {
public:
    static AppManager* GetInstance();

    // The app control, or null (last result E_OBJ_NOT_FOUND) when nothing on the device
    // serves it, or its provider app is not installed.
    static AppControl* FindAppControlN(const Base::String& appControlId, const Base::String& operationId);
    // Starts an installed app in a process of its own with the arguments (texts; the list
    // stays the caller's). E_OBJ_NOT_FOUND for an app not installed.
    result LaunchApplication(const AppId& appId, const Base::Collection::IList* pArguments = nullptr);
    // The running app itself, or an app this one launched that still runs.
    bool IsApplicationRunning(const AppId& appId) const;
    // For an app launched to serve an app control: sends its results (texts, the first the
    // outcome), once. E_INVALID_STATE for an app not launched so or one that sent them,
    // E_SYSTEM when the asker is gone and the results reached nobody.
    result SendAppControlResult(const Base::String& appControlId, const Base::Collection::IList* pResultList);

private:
    AppManager() = default;
};

}  // namespace Kwd::App
