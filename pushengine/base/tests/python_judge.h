// Runs a Python judge script of tests/judges over lines of input and returns its answers.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools_common/run_command.h"

namespace yx::test {

inline std::vector<std::string> askPython(const std::string& script, const std::vector<std::string>& lines)
{
    const std::string path = ::testing::TempDir() + "yx_judge_" + std::to_string(getpid());
    {
        std::ofstream file(path);
        for (const std::string& line : lines)
            file << line << '\n';
    }
    const auto outcome =
        vorn::tools::run_command("python3 '" + std::string(YX_JUDGES_DIR) + "/" + script + "' < '" + path + "'");
    std::remove(path.c_str());
    EXPECT_EQ(outcome.exit_code, 0) << script;
    std::vector<std::string> answers;
    std::istringstream text(outcome.out);
    for (std::string line; std::getline(text, line);)
        answers.push_back(line);
    EXPECT_EQ(answers.size(), lines.size()) << script;
    return answers;
}

// The answer lines of a judge that takes no input, only arguments.
inline std::vector<std::string> runPython(const std::string& scriptAndArguments)
{
    const auto outcome = vorn::tools::run_command("python3 " + std::string(YX_JUDGES_DIR) + "/" + scriptAndArguments);
    EXPECT_EQ(outcome.exit_code, 0) << scriptAndArguments;
    std::vector<std::string> answers;
    std::istringstream text(outcome.out);
    for (std::string line; std::getline(text, line);)
        answers.push_back(line);
    return answers;
}

}  // namespace yx::test
