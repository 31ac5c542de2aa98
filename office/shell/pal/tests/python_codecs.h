// Texts as Python's codecs encode them: the judge of the conversions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Little-endian UTF-16 bytes as their units.
inline std::vector<uint16_t> Utf16LeUnits(const std::string& bytes)
{
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(
            static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return units;
}
