// The app-host road of the layer's tests: kwd-apphost runs the Vantor module on `device` with
// `app` beside it as its start-up application and plays `script` (kwd-apphost's input steps);
// the outcome holds all the host and the app printed.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "kwdhost/test_folder.h"
#include "tools_common/run_command.h"

inline vorn::tools::CommandOutcome RunVantorRoad(const kwdhost::TestFolder& device, const std::string& app,
                                                 const std::string& script)
{
    namespace fs = std::filesystem;
    using vorn::tools::shell_quoted;
    kwdhost::TestFolder modules;
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    fs::create_symlink(built / "libvantor.so", fs::path(modules.Path()) / "libvantor.so");
    fs::create_symlink(app, fs::path(modules.Path()) / "libRazUruzedApp.so");
    std::ofstream(modules.File("script.txt")) << script;
    return vorn::tools::run_command(std::string(KWD_APPHOST) + " --device " + shell_quoted(device.Path()) +
                                    " --input " + shell_quoted(modules.File("script.txt")) + " " +
                                    shell_quoted(modules.File("libvantor.so")) + " 2>&1");
}
