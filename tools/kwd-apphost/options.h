#pragma once

#include <string>
#include <vector>

#include "kwd/host/app_run.h"

namespace apphost {

struct Options {
    std::string device;
    std::string appId;
    std::string app;
    std::vector<std::string> appArguments;
    bool hasLaunchRequest = false;
    bool hasOperation = false;
    Kwd::Host::LaunchRequest launch;
    int resultFd = -1;
    std::string screenPng;  // the screen when the app ends
    std::string inputScript;
    bool virtualClock = false;  // the script alone moves the platform's clock
    bool help = false;
};

extern const char* const kUsage;

// False with `error` set for a command line that cannot be run.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

}  // namespace apphost
