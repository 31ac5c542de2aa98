// Runs a Python judge script of tests/judges over lines of input and returns its answers:
// in the test program's one judge interpreter (yx/testing/judge_host.h), or through the shell
// when the command line needs one.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools_common/run_command.h"
#include "yx/testing/judge_host.h"

namespace yx::test {

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> askPython(const std::string& script, const std::vector<std::string>& lines)
{
    std::string input;
    for (const std::string& line : lines)
        input += line + '\n';
    const JudgeRun run = runJudge(std::string(YX_JUDGES_DIR) + "/" + script, {}, input);
    EXPECT_EQ(run.exitStatus, 0) << script;
    std::vector<std::string> answers = linesOf(run.out);
    EXPECT_EQ(answers.size(), lines.size()) << script;
    return answers;
}

// What a judge given `scriptAndArguments` (a command line under tests/judges, quoted for the
// shell) printed, and its exit status.
inline vorn::tools::CommandOutcome judgeCommand(const std::string& scriptAndArguments)
{
    JudgeRun run = judge_host::runJudgeLine(std::string(YX_JUDGES_DIR) + "/" + scriptAndArguments);
    return {run.exitStatus, std::move(run.out), {}};
}

// The answer lines of a judge that takes no input, only arguments.
inline std::vector<std::string> runPython(const std::string& scriptAndArguments)
{
    const auto outcome = judgeCommand(scriptAndArguments);
    EXPECT_EQ(outcome.exit_code, 0) << scriptAndArguments;
    return linesOf(outcome.out);
}

}  // namespace yx::test
