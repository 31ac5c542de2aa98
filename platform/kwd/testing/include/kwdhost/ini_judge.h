#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kwdhost {

// What Python's configparser makes of a settings file an app wrote (judges/ini_judge.py):
// `code` runs with `c`, the parser that read `path` (option names as written; interpolation
// as the parser's default, or none), `path` and `args`; `out` is what it printed. One judge process
// serves every check of a test program, lent in turn (LentServer), where a python3 start per
// check cost more than most checks. `ok` is false, with `error`, when the code raised or no
// judge answered; a judge that ended or gave no answer within `wait` also fails the test.
struct IniJudgement {
    bool ok = false;
    std::string out;
    std::string error;
};
IniJudgement JudgeIni(const std::string& path, const std::string& code, bool interpolation = true,
                      const std::vector<std::string>& args = {},
                      std::chrono::milliseconds wait = std::chrono::seconds(60));

}  // namespace kwdhost
