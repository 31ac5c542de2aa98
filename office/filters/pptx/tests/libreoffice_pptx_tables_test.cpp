// Tables of the template presentations (tests/make_pptx_presentations.py: the template's own
// style, "Medium Style 2" on two accents, merged cells, cells of their own fills and
// borders, a cell whose text wraps) through the viewer, judged by LibreOffice's PDF of the
// same file with tests/table_judge.py: each cell's fill and height, a cell's own borders,
// where each cell's text starts, each slide's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libreoffice_pptx_fixture.h"
#include "python_judge.h"
#include "scratch_folder.h"

namespace {

vorn::tools::CommandOutcome Judged(const char* check, const std::vector<std::string>& known)
{
    const base_testing::ScratchFolder scratch;
    return base_testing::RunPythonJudge(pptx_testing::JudgeLine(
        PPTX_TESTS_DIR, "table_judge.py",
        {check, pptx_testing::LibreOfficePresentations(), VANTOR_RENDER, scratch.path()}, known));
}

// Each cell's colour within 8 a channel of LibreOffice's.
TEST(LibreOfficePptxTables, EachCellIsFilledAsLibreOfficeFillsIt)
{
    // The built-in styles' band and table fills are tints of an accent: the viewer mixes the
    // colour with white by its bytes, LibreOffice in linear light (accent 1 at 40 percent:
    // #bdcfe7 against #d0d8e7).
    const auto outcome = Judged("fills", {"builtintables:1", "builtintables:2"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// Each cell as high as LibreOffice draws it: a row grown by its wrapped cell's two lines,
// with every cell of it, merged cells over their rows.
TEST(LibreOfficePptxTables, EachCellIsAsHighAsLibreOfficeDrawsIt)
{
    const auto outcome = Judged("rows", {});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// A cell's own borders drawn on each side as wide as LibreOffice draws them.
TEST(LibreOfficePptxTables, ACellsOwnBordersAreDrawnAsLibreOfficeDrawsThem)
{
    const auto outcome = Judged("borders", {});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// Each cell's text as high in its cell as LibreOffice sets it: the cells' properties give no
// anchor, which sets the text at the top.
TEST(LibreOfficePptxTables, EachCellsTextStartsAsHighAsLibreOfficeSetsIt)
{
    const auto outcome = Judged("anchors", {});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

TEST(LibreOfficePptxTables, EachTableSlideReadsAsLibreOfficePrintsIt)
{
    const auto outcome = Judged("text", {});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
