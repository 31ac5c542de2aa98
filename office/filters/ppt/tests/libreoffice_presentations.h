// LibreOffice's PowerPoint 97 presentations (tests/make_presentations.py), with the texts
// and pictures of LibreOffice's PDF of each: made once for every test program of a build.
#pragma once

#include <string>
#include <vector>

#include "fixture_cache.h"
#include "tools_common/run_command.h"

namespace ppt_test {

inline const std::string& LibreOfficePresentations()
{
    static const std::string folder =
        base_testing::MadeFixtureFolder(PPT_TESTS_DIR "/make_presentations.py", PPT_FIXTURE_CACHE);
    return folder;
}

// The command line of a judge of the tests folder: the script, its arguments and the
// slides it is known to fail on ("NAME:N").
inline std::string JudgeLine(const char* script, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& known)
{
    std::string line = vorn::tools::shell_quoted(std::string(PPT_TESTS_DIR) + "/" + script);
    for (const std::string& argument : arguments)
        line += " " + vorn::tools::shell_quoted(argument);
    for (const std::string& slide : known)
        line += " " + vorn::tools::shell_quoted(slide);
    return line;
}

}  // namespace ppt_test
