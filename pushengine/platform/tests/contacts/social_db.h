// The platform book's social.db in the device folder, read with sqlite3.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools_common/run_command.h"

namespace yx::test {

// sqlite3's answer to `sql` over social.db, columns split by "|".
inline std::string socialDb(const std::string& deviceFolder, const std::string& sql)
{
    const auto outcome =
        vorn::tools::run_command("sqlite3 -separator '|' " + vorn::tools::shell_quoted(deviceFolder + "/social.db") +
                                 " " + vorn::tools::shell_quoted(sql) + " 2>&1");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return outcome.out;
}

}  // namespace yx::test
