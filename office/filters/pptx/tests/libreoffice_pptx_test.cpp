// LibreOffice's PPTX presentations and the template ones (tests/make_pptx_presentations.py)
// through the viewer, judged by LibreOffice's PDF of each with the PowerPoint 97 tests'
// judges: made once for every run of the test program. Charts have a judge of their own
// (tests/chart_judge.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "libreoffice_pptx_fixture.h"
#include "python_judge.h"
#include "scratch_folder.h"

namespace {

using pptx_testing::LibreOfficePresentations;

std::string JudgeLine(const char* script, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& known)
{
    return pptx_testing::JudgeLine(PPT_JUDGES_DIR, script, arguments, known);
}

// Slides a judge is known to fail on, as "NAME:N": the judge shows their faults without
// failing, and fails once such a slide passes, so that it leaves the list.
const std::vector<std::string> kKnownTextSlides = {
    // The numbers of auto-numbered paragraphs ("1.", "1)") are not drawn yet.
    "lists:1",
    // The slide number reads after the slide's text: the viewer draws the slide's number
    // field where the slide has it, last; LibreOffice draws it first, with its master.
    "numbers:1",
    "numbers:2",
    "numbers:3",
};
const std::vector<std::string> kKnownRenderSlides = {};

// Each slide's text as the viewer gives it against pdftotext of LibreOffice's PDF of the
// same file (difflib at least 0.98), and the slide counts.
TEST(LibreOfficePptx, EachSlideReadsAsLibreOfficePrintsIt)
{
    const auto outcome = base_testing::RunPythonJudge(
        JudgeLine("text_judge.py", {LibreOfficePresentations(), VANTOR_RENDER}, kKnownTextSlides));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// Each slide as the viewer draws it against LibreOffice's PDF page at the same scale: the
// slide count and size, each flat-coloured shape's and table cell's mask, the master
// background, gradients and pictures.
TEST(LibreOfficePptx, EachSlideDrawsAsLibreOfficeDrawsIt)
{
    const base_testing::ScratchFolder scratch;
    const auto outcome = base_testing::RunPythonJudge(
        JudgeLine("render_judge.py", {LibreOfficePresentations(), VANTOR_RENDER, scratch.path()}, kKnownRenderSlides));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// A slide's column chart with its embedded workbook drawn where LibreOffice draws it (each
// bar's edges within a few pixels, its height in proportion); a chart without external data
// draws nothing, and one whose part or relationship is missing shows the frame's placeholder.
TEST(LibreOfficePptx, ChartsDrawFromTheirEmbeddedWorkbooks)
{
    const base_testing::ScratchFolder scratch;
    const std::string line = vorn::tools::shell_quoted(std::string(PPTX_TESTS_DIR) + "/chart_judge.py") + " " +
                             vorn::tools::shell_quoted(VANTOR_RENDER) + " " + vorn::tools::shell_quoted(scratch.path());
    const auto outcome = base_testing::RunPythonJudge(line);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("\nok\n"), std::string::npos) << outcome.out;
}

}  // namespace
