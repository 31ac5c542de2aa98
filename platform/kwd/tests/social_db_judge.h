// The device's social.db read with sqlite3, the judge of what the books keep.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kwdhost/host.h"
#include "tools_common/run_command.h"

// sqlite3's answer to `sql` over the device's social.db, columns split by "|".
inline std::string Sqlite(const kwdhost::Host& host, const std::string& sql)
{
    auto outcome = vorn::tools::run_command("sqlite3 -separator '|' " +
                                            vorn::tools::shell_quoted(host.DeviceFolder() + "/social.db") + " " +
                                            vorn::tools::shell_quoted(sql) + " 2>&1");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return outcome.out;
}
