// The judge scripts of the tests, run in one Python interpreter that the test program keeps
// for its whole life (judge_host.py), each as `python3 SCRIPT ARGS < INPUT` would run it.
#pragma once

#include <string>
#include <vector>

namespace judge_host {

struct JudgeRun {
    int exitStatus;   // -1 when the interpreter could not be asked or ended before it answered
    std::string out;  // what it printed on its standard output
};

// Where a run's standard error goes: the test program's, or into `out` with what it prints on
// its standard output, as `2>&1` would have it.
enum class Errors { kOwn, kWithOutput };

// `script` run with `arguments` and `input` on its standard input, in the caller's folder and
// environment. A forked child gets an interpreter of its own.
JudgeRun runJudge(const std::string& script, const std::vector<std::string>& arguments, const std::string& input,
                  Errors errors = Errors::kOwn);

// `python3 LINE` (a judge script and its arguments, quoted for the shell) as the shell would
// run it: in the judge interpreter when the line is plain words, through the shell otherwise.
JudgeRun runJudgeLine(const std::string& line, Errors errors = Errors::kOwn);

// The words of a command line as the shell would split them, or nothing when the line holds
// more than words in single quotes and plain characters (a redirection, a variable, a double
// quote, a backslash): those lines are for the shell itself.
bool splitPlainWords(const std::string& line, std::vector<std::string>* words);

}  // namespace judge_host
