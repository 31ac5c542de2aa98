#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "libreoffice_presentations.h"
#include "python_judge.h"
#include "scratch_folder.h"

namespace {

using ppt_test::JudgeLine;

// Slides a judge is known to fail on, as "NAME:N", each with what is wrong: the judge shows
// their faults without failing, and fails once such a slide passes, so that it leaves the list.
const std::vector<std::string> kKnownTextSlides = {
    // The viewer's text leaves the numbers of numbered paragraphs out (its bullet lines, which
    // find and copy pass over too); LibreOffice's PDF text holds them.
    "lists:1",
};
const std::vector<std::string> kKnownRenderSlides = {};

// Each slide's text as the viewer gives it (vantor-render, through the engine's interface
// object) against pdftotext of LibreOffice's PDF of the same .ppt.
TEST(LibreOfficePresentations, EachSlideReadsAsLibreOfficePrintsIt)
{
    const auto outcome = base_testing::RunPythonJudge(
        JudgeLine("text_judge.py", {ppt_test::LibreOfficePresentations(), VANTOR_RENDER}, kKnownTextSlides));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// Each slide as the viewer draws it against pdftoppm of LibreOffice's PDF page at the same
// scale: the slide count and size, each flat-coloured shape's and the master background's
// mask, and each picture's box.
TEST(LibreOfficePresentations, EachSlideDrawsAsLibreOfficeDrawsIt)
{
    const base_testing::ScratchFolder scratch;
    const auto outcome = base_testing::RunPythonJudge(JudgeLine(
        "render_judge.py", {ppt_test::LibreOfficePresentations(), VANTOR_RENDER, scratch.path()}, kKnownRenderSlides));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
