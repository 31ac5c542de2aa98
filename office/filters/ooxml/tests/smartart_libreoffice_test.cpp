// SmartArt diagrams of slides and pages without the drawing part of a laid-out copy (the
// diagrams of tests/smartart_make_diagrams.py: a process, a block list, a cycle, boxes a
// composite places, a process whose direction a choice picks, a hierarchy), through the
// viewer, judged with tests/smartart_libreoffice_judge.py by LibreOffice's slide of the same
// diagram: the node texts, their order, the count of connectors; the hierarchy keeps the
// placeholder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_cache.h"
#include "python_judge.h"
#include "scratch_folder.h"

namespace {

// The files whose diagram the viewer is known to draw apart from LibreOffice (STEM:1): a
// file listed that passes fails the judge, so the list only shrinks.
const std::vector<std::string> kKnownToFail = {};

// The judge's run over the diagrams' files, or with `--libreoffice-pdf` over LibreOffice's
// own PDFs of them, with the files known to fail.
vorn::tools::CommandOutcome Judged(const std::vector<std::string>& options, const std::vector<std::string>& known)
{
    const std::string folder =
        base_testing::MadeFixtureFolder(OOXML_TESTS_DIR "/smartart_make_diagrams.py", OOXML_FIXTURE_CACHE);
    const base_testing::ScratchFolder scratch;
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {folder, VANTOR_RENDER, scratch.path()});
    arguments.insert(arguments.end(), known.begin(), known.end());
    std::string line = vorn::tools::shell_quoted(OOXML_TESTS_DIR "/smartart_libreoffice_judge.py");
    for (const std::string& argument : arguments) {
        line += " " + vorn::tools::shell_quoted(argument);
    }
    return base_testing::RunPythonJudge(line);
}

TEST(SmartArtLibreOffice, EachDiagramShowsLibreOfficesNodesInItsOrderAndItsConnectors)
{
    const auto outcome = Judged({}, kKnownToFail);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// LibreOffice's own drawing of each diagram passes the judge: its counts and orders are ones
// a drawing can meet, read through the viewer as the viewer's own pages are.
TEST(SmartArtLibreOffice, LibreOfficesOwnSlidesPassTheJudge)
{
    const auto outcome = Judged({"--libreoffice-pdf"}, {});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
