// The lines "appcommon.appointment" logs while a piece of a test runs.
#pragma once

#include <string>
#include <vector>

#include "log_lines.h"

namespace yx::test {

template <typename Run>
std::vector<std::string> appointmentLog(Run run)
{
    auto* log = new LogLines("appcommon.appointment");
    run();
    std::vector<std::string> lines = log->lines;
    log->detach();
    return lines;
}

}  // namespace yx::test
