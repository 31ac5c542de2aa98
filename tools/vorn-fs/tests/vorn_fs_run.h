// Runs the vorn-fs built beside the tests, as a user would, its output and errors apart.
#pragma once

#include <string>

#include "tools_common/run_command.h"

using ToolRun = vorn::tools::CommandOutcome;

inline ToolRun VornFs(const std::string& args)
{
    return vorn::tools::run_command(std::string(VORN_FS_PATH) + " " + args, vorn::tools::StandardError::kKeptApart);
}

// A path quoted for the shell.
inline std::string Q(const std::string& s) { return vorn::tools::shell_quoted(s); }
