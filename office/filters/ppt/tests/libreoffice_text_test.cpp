#include <gtest/gtest.h>

#include "base_fixture.h"
#include "libreoffice_presentations.h"
#include "python_judge.h"
#include "tools_common/run_command.h"

namespace {

using vorn::tools::shell_quoted;

// Each slide's text as the viewer gives it (vantor-render, through the engine's interface
// object) against pdftotext of LibreOffice's PDF of the same .ppt.
TEST(LibreOfficePresentationText, EachSlideReadsAsLibreOfficePrintsIt)
{
    const std::string& folder = ppt_test::LibreOfficePresentations();
    const auto outcome = base_testing::RunPythonJudge(shell_quoted(PPT_TESTS_DIR "/text_judge.py") + " " +
                                                      shell_quoted(folder) + " " + shell_quoted(VANTOR_RENDER));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
