// A Python judge script run as `python3 LINE` would run it, in the test program's one judge
// interpreter (testing/judge_host.h) when the line is plain words, through the shell
// otherwise: a judge's start and its imports (openpyxl, numpy, PIL) are paid once a program.
#pragma once

#include <string>

#include "testing/judge_host.h"
#include "tools_common/run_command.h"

namespace base_testing {

// `line` is the script and its arguments, quoted for the shell; with `kWithOutput` the
// script's standard error is in `out` too, as after `2>&1`.
inline vorn::tools::CommandOutcome RunPythonJudge(const std::string& line,
                                                  judge_host::Errors errors = judge_host::Errors::kOwn)
{
    judge_host::JudgeRun run = judge_host::runJudgeLine(line, errors);
    return {run.exitStatus, std::move(run.out), {}};
}

}  // namespace base_testing
