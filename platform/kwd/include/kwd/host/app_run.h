#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kwd/result.h"

// What a host tells the platform about the application it starts, and how it steers the
// running one. Apps never call this.
namespace Kwd::Host {

// How the application is launched: plainly, or to serve an app-control operation with its
// "key:value" arguments. Set before KwdMain runs.
struct LaunchRequest {
    std::string appControlId;
    std::string operationId;
    std::vector<std::string> arguments;
};
void SetLaunchRequest(const LaunchRequest& request);

// Steering the running application (each a no-op when none runs): the calls are queued on its
// UI thread. Terminate with `forced` passes it to OnAppTerminating; `first`, when given, runs
// on the UI thread right before (what a host saves of the screen while it still shows).
void RequestTerminate(bool forced, std::function<void()> first = nullptr);
void SendToBackground();
void BringToForeground();
bool IsAppRunning();
// Runs `hook` on the UI thread each time an application's event loop ends (it quit, or was
// asked to terminate), before it goes to the background and terminates: its screen still
// shows what it showed last. An empty hook removes it.
void SetLoopEndedHook(std::function<void()> hook);

// The program that runs the other apps of the device (kwd-apphost), each in a child process.
void SetAppHostProgram(const std::string& path);
// Ends every app this process started that still runs, as switching the device off does,
// and returns once each is reaped and its asker answered: none outlives the host, holding
// what it inherited (a test runner's output pipe among it).
void EndChildApps();
// In an app launched to serve an app control: the descriptor its results go to.
void SetAppControlResultChannel(int fd);

// Loads an application shared object and finds its KwdMain. On failure the message says what
// went wrong (missing file, not a shared object, no KwdMain) and null is returned.
using KwdMainEntry = int (*)(int, char**);
KwdMainEntry LoadApp(const std::string& path, std::string& error);

}  // namespace Kwd::Host
