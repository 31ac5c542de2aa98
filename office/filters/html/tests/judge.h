// Runs the Python judges of the HTML reader's tests (page_judge.py) on Debian's Python.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "archive_judge.h"
#include "tools_common/run_command.h"

namespace html_judge {

using archive_judge::FromHex;
using archive_judge::Hex;

inline std::string Run(const std::string& arguments)
{
    const std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " + std::string(HTML_TEST_DIR) + "/page_judge.py " + arguments;
    const vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command);
    EXPECT_EQ(outcome.exit_code, 0) << command;
    return outcome.out;
}

// The UTF-8 text in a codec's bytes, as Python writes them.
inline std::string Encoded(const std::string& codec, const std::string& utf8)
{
    return FromHex(Run("encode " + codec + " " + Hex(utf8)));
}

// Bytes as Python's codec reads them, as UTF-16 units.
inline std::u16string Decoded(const std::string& codec, const std::string& bytes)
{
    const std::string le = FromHex(Run("decode " + codec + " " + Hex(bytes)));
    std::u16string units;
    for (size_t i = 0; i + 1 < le.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8);
    }
    return units;
}

}  // namespace html_judge
