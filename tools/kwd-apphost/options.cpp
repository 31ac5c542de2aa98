#include "options.h"

#include <cstdlib>

namespace apphost {

const char* const kUsage =
    "usage: kwd-apphost --device DIR [OPTION]... APP.so [ARG]...\n"
    "Runs an app: loads APP.so, calls its KwdMain with APP.so and the ARGs, and serves it the\n"
    "platform over the device folder DIR (its profile device.ini and file roots).\n"
    "\n"
    "  --device DIR          the device folder (made when missing)\n"
    "  --app-id ID           the app's id, naming its folders (default: APP.so's name)\n"
    "  --appcontrol ID       launch the app to serve app control ID ...\n"
    "  --operation OP        ... with operation OP ...\n"
    "  --data KEY:VALUE      ... and this argument (repeatable)\n"
    "  --result-fd FD        ... and write the app's app-control results to descriptor FD\n"
    "  --screen FILE.png     save the screen as PNG when the app ends\n"
    "  --input FILE          play the input script FILE on the app's screen once it shows,\n"
    "                        then end the app; a step a line:\n"
    "                          tap X Y        a finger on screen pixel X, Y (0 to 479, 0 to 799)\n"
    "                          drag X Y TX TY N  a finger from X, Y to TX, TY in N moves\n"
    "                          hold X Y MS    a finger kept on X, Y for MS milliseconds\n"
    "                          pinch X Y FX FY TX TY N  a finger held on X, Y, a second\n"
    "                                         from FX, FY to TX, TY in N moves\n"
    "                          key NAME       ENTER, BACK, MENU, HOME, BACKSPACE, SIDE_UP,\n"
    "                                         SIDE_DOWN, CAMERA or POWER_HOLD\n"
    "                          key CODE       the keypad key of code CODE (1 to 255)\n"
    "                          text STRING    the rest of the line typed\n"
    "                          keys STRING    the same typed key by key\n"
    "                          jamo STRING    Korean typed jamo by jamo, composed as typed\n"
    "                          turn SIDE      the phone turned: portrait, landscape,\n"
    "                                         portrait-reverse or landscape-reverse\n"
    "                          wait MS        MS milliseconds pass\n"
    "                          until MS TEXT  time passes until the screen draws TEXT,\n"
    "                                         at most MS milliseconds\n"
    "                          shot FILE.png  the screen saved as PNG\n"
    "                          texts FILE     the screen's texts, a line each: X Y W H TEXT\n"
    "  --virtual-clock       the platform's clock stands still but for the input script:\n"
    "                        its waits, holds and a finger's pace move it, and what falls\n"
    "                        due on the way runs, so a run does the same on a busy machine\n"
    "                        (needs --input)\n"
    "  --help                show this help\n"
    "\n"
    "Exit status: 0 when KwdMain returned 0, 1 when it returned a failure or a step of the\n"
    "input script or a screen was not done (printed), 2 for a wrong command line or input\n"
    "script, 3 when the app cannot be loaded or the device folder not opened.\n"
    "SIGTERM and SIGINT end the app as a forced termination.\n"
    "A file DIR/write-faults/ID holding \"fail N\" or \"cut N\" fails the app's Nth file write\n"
    "step, or ends the app right before it (read once, then removed); with that folder present\n"
    "the app's number of steps goes to DIR/write-faults/ID.steps when it ends.\n"
    "More in tools/README.md, section \"kwd-apphost\".\n";

namespace {

std::string DefaultAppId(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.rfind("lib", 0) == 0) {
        name = name.substr(3);
    }
    std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    int i = 1;
    auto value = [&](const std::string& name, std::string& out) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            options.help = true;
            return true;
        }
        std::string text;
        if (arg == "--device") {
            if (!value(arg, options.device)) {
                return false;
            }
        } else if (arg == "--app-id") {
            if (!value(arg, options.appId)) {
                return false;
            }
        } else if (arg == "--appcontrol") {
            if (!value(arg, options.launch.appControlId)) {
                return false;
            }
            options.hasLaunchRequest = true;
        } else if (arg == "--operation") {
            if (!value(arg, options.launch.operationId)) {
                return false;
            }
            options.hasOperation = true;
        } else if (arg == "--data") {
            if (!value(arg, text)) {
                return false;
            }
            options.launch.arguments.push_back(text);
        } else if (arg == "--screen") {
            if (!value(arg, options.screenPng)) {
                return false;
            }
        } else if (arg == "--input") {
            if (!value(arg, options.inputScript)) {
                return false;
            }
        } else if (arg == "--virtual-clock") {
            options.virtualClock = true;
        } else if (arg == "--result-fd") {
            if (!value(arg, text)) {
                return false;
            }
            char* end = nullptr;
            long fd = std::strtol(text.c_str(), &end, 10);
            if (*end != '\0' || end == text.c_str() || fd < 0 || fd > 1023) {
                error = "--result-fd needs a descriptor number";
                return false;
            }
            options.resultFd = static_cast<int>(fd);
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return false;
        } else {
            break;
        }
    }
    if (i >= argc) {
        error = "no app given";
        return false;
    }
    if (options.device.empty()) {
        error = "no device folder given (--device DIR)";
        return false;
    }
    if (options.hasLaunchRequest && !options.hasOperation) {
        error = "--appcontrol needs --operation";
        return false;
    }
    if (options.resultFd >= 0 && !options.hasLaunchRequest) {
        error = "--result-fd needs --appcontrol";
        return false;
    }
    if (options.virtualClock && options.inputScript.empty()) {
        error = "--virtual-clock needs --input: only a script moves that clock";
        return false;
    }
    options.app = argv[i];
    options.appArguments.assign(argv + i + 1, argv + argc);
    if (options.appId.empty()) {
        options.appId = DefaultAppId(options.app);
    }
    return true;
}

}  // namespace apphost
