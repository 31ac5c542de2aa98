// kwd-apphost: the host side of an app run. It opens the device folder, loads the app's
// shared object, and runs its KwdMain on the main thread, which becomes the app's UI thread.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "kwd/host/app_run.h"
#include "kwd/host/clock.h"
#include "kwd/host/device.h"
#include "armed_faults.h"
#include "input_script.h"
#include "options.h"
#include "screen_run.h"

namespace {

// Turns SIGTERM and SIGINT into a forced termination of the app, its screen saved first, from
// a thread of its own so that no signal handler touches the platform. A signal that comes before
// the app runs waits for it: asked of no app, the termination would be lost and the app would
// run on.
void WatchSignals(sigset_t signals, apphost::ScreenRun& screen)
{
    std::thread([signals, &screen] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            while (!Kwd::Host::IsAppRunning()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            screen.End(true);
        }
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    // Blocked from the start, so that a signal at any moment waits for the watcher (started
    // once the screen's run is set up), never the default end of a process that has saved nothing.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    apphost::Options options;
    std::string error;
    if (!apphost::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kwd-apphost: %s\n%s", error.c_str(), apphost::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(apphost::kUsage, stdout);
        return 0;
    }
    std::vector<apphost::InputStep> steps;
    if (!options.inputScript.empty() && !apphost::ReadInputScript(options.inputScript, steps, error)) {
        std::fprintf(stderr, "kwd-apphost: %s\n", error.c_str());
        return 2;
    }
    if (options.virtualClock) {
        // Today's date, so that what the app writes is dated as the host's files are.
        Kwd::Host::Clock::UseVirtual(Kwd::Host::Clock::NowUtc());
    }
    std::error_code made;
    std::filesystem::create_directories(options.device, made);
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.device, ignored)) {
        std::fprintf(stderr, "kwd-apphost: the device folder %s cannot be made (%s)\n", options.device.c_str(),
                     made ? made.message().c_str() : "not a folder");
        return 3;
    }
    Kwd::result opened = Kwd::Host::Device::Open(options.device, options.appId);
    if (opened != Kwd::E_SUCCESS) {
        std::fprintf(stderr, "kwd-apphost: the device folder %s does not open (%s)\n", options.device.c_str(),
                     Kwd::GetErrorMessage(opened));
        return 3;
    }
    apphost::ArmWriteFaults(options.device, options.appId);
    Kwd::Host::KwdMainEntry entry = Kwd::Host::LoadApp(options.app, error);
    if (entry == nullptr) {
        std::fprintf(stderr, "kwd-apphost: %s\n", error.c_str());
        return 3;
    }
    if (options.hasLaunchRequest) {
        Kwd::Host::SetLaunchRequest(options.launch);
        Kwd::Host::SetAppControlResultChannel(options.resultFd);
    }
    // The device's other apps run in children of this same program.
    std::error_code noPath;
    Kwd::Host::SetAppHostProgram(std::filesystem::read_symlink("/proc/self/exe", noPath).string());
    // A pipe whose reader is gone (an app-control asker that ended) fails a write instead of
    // ending the app before it has saved what it holds.
    signal(SIGPIPE, SIG_IGN);
    // Static: the signals' thread may still reach it while the program ends.
    static apphost::ScreenRun screen(options.screenPng, !options.inputScript.empty(), std::move(steps),
                                     options.virtualClock);
    WatchSignals(signals, screen);

    std::vector<char*> appArgv;
    appArgv.push_back(options.app.data());
    for (std::string& arg : options.appArguments) {
        appArgv.push_back(arg.data());
    }
    appArgv.push_back(nullptr);
    screen.Start();
    int status = entry(static_cast<int>(appArgv.size() - 1), appArgv.data());
    const bool shown = screen.Finish();
    apphost::NoteWriteSteps(options.device, options.appId);
    if (status != 0) {
        std::fprintf(stderr, "kwd-apphost: %s ended with 0x%04X\n", options.app.c_str(), status & 0xFFFF);
        return 1;
    }
    return shown ? 0 : 1;
}
