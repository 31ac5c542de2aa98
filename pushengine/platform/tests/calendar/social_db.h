// What sqlite3 reads from the device's social.db, the platform's calendars and address books.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kwdhost/host.h"
#include "tools_common/run_command.h"

namespace yx::test {

// Rows separated by lines, columns by '|'.
inline std::string socialDb(const kwdhost::Host& host, const std::string& sql)
{
    const auto outcome = vorn::tools::run_command("sqlite3 -separator '|' " +
                                                  vorn::tools::shell_quoted(host.DeviceFolder() + "/social.db") + " " +
                                                  vorn::tools::shell_quoted(sql) + " 2>&1");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return outcome.out;
}

}  // namespace yx::test
