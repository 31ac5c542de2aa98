// The folder of presentations make_pptx_presentations.py makes (LibreOffice's PPTX files,
// the template ones and LibreOffice's PDF of each), made once for every run of the test
// program, and the command lines of the judges run over it.
#pragma once

#include <string>
#include <vector>

#include "fixture_cache.h"
#include "tools_common/run_command.h"

namespace pptx_testing {

inline const std::string& LibreOfficePresentations()
{
    static const std::string folder =
        base_testing::MadeFixtureFolder(PPTX_TESTS_DIR "/make_pptx_presentations.py", PPTX_FIXTURE_CACHE);
    return folder;
}

// `script` of `folder` with its arguments, then the slides known to fail ("NAME:N").
inline std::string JudgeLine(const std::string& folder, const char* script, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& known)
{
    std::string line = vorn::tools::shell_quoted(folder + "/" + script);
    for (const std::string& argument : arguments) {
        line += " " + vorn::tools::shell_quoted(argument);
    }
    for (const std::string& slide : known) {
        line += " " + vorn::tools::shell_quoted(slide);
    }
    return line;
}

}  // namespace pptx_testing
