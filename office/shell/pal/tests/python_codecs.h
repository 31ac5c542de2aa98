// Texts as Python's codecs encode them: the judge of the conversions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools_common/run_command.h"

// `text` (UTF-8) in Python's `codec`, as bytes.
inline std::string PythonEncoded(const std::string& text, const char* codec)
{
    using vorn::tools::shell_quoted;
    const auto run =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                 shell_quoted("import sys\nsys.stdout.buffer.write(sys.argv[1].encode(sys.argv[2]))") +
                                 " " + shell_quoted(text) + " " + codec);
    EXPECT_EQ(run.exit_code, 0) << codec;
    return run.out;
}
