// The sqlite3 command-line shell as an independent reader and writer of the engine's
// database files: SQL goes in on standard input, so no text needs quoting for a shell.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools_common/run_command.h"

namespace yx::test {

// What the shell prints for `input` (SQL and dot commands) run on `file`, rows a line,
// fields split by "|"; errors land in the text too.
inline std::string askSqliteTool(const std::string& file, const std::string& input)
{
    const std::string script = ::testing::TempDir() + "yx_sqlite_" + std::to_string(getpid()) + ".sql";
    {
        std::ofstream out(script);
        out << input << '\n';
    }
    const auto outcome = vorn::tools::run_command("sqlite3 -batch '" + file + "' < '" + script + "' 2>&1");
    std::remove(script.c_str());
    return outcome.out;
}

}  // namespace yx::test
