// The user's road: every workbook of the reading corpus, opened and saved as Excel 97 and
// Excel 5, reads in xlrd, Gnumeric and LibreOffice as its source does, saves again to the
// same bytes, and shows in the viewer (vantor-render) as the same pictures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "fonts/font_api.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"
#include "writer_fixture.h"

namespace {

using biff_testing::Corpus;
using biff_testing::FileBytes;
using biff_testing::ScratchFolder;
using writer_testing::Opened;
using writer_testing::Save;

// Saved as the product saves: with the font manager up, so that column widths go by the
// digit the viewer measures, not by the stand-in for a missing font.
class WriterCorpus : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        fonts_ = createFontManager();
        ASSERT_NE(fonts_, nullptr);
    }
    void TearDown() override
    {
        EndFontManager(fonts_);
        EngineBase::TearDown();
    }

private:
    _TqFontManager* fonts_ = nullptr;
};

const char* const kCorpus[] = {"lo8.xls", "gn8.xls", "gn5.xls", "xw_rk.xls", "xw_sst.xls", "xw_rows.xls"};

std::string SavedName(const std::string& source, int type)
{
    return ScratchFolder() + "/" + source.substr(0, source.size() - 4) + (type == 11 ? "-saved8.xls" : "-saved5.xls");
}

bool HoldsWhatExcel5Cannot(const writer_testing::Opened& opened)
{
    for (int s = 0; s < opened.book->getSheetCount(); ++s) {
        if (opened.sheet(s)->getMergeCellSize() > 0 || opened.sheet(s)->getHyperLinkCount() > 0) {
            return true;
        }
    }
    return false;
}

// What an Excel 5 save of the source should show: the source without its merged ranges and
// links, which Excel 5 has no records for, saved as Excel 97.
std::string WithoutWhatExcel5Cannot(const std::string& source, const std::string& name)
{
    Opened opened(source);
    for (int s = 0; s < opened.book->getSheetCount(); ++s) {
        xlsSheet* sheet = opened.sheet(s);
        while (sheet->getMergeCellSize() > 0) {
            const xlsTRange range = *sheet->getMergedCells(0);
            sheet->removeMergedCells(range);
        }
        sheet->removeHyperLink(xlsTRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol));
    }
    opened.book->recalc();
    const std::string path = ScratchFolder() + "/" + name.substr(0, name.size() - 4) + "-excel5-view.xls";
    EXPECT_EQ(Save(opened.book.get(), 11, path).result, 1);
    return path;
}

// What vantor-render makes of a file: its exit status, its messages with the file's name
// taken out, and the bytes of each page's PNG.
std::vector<std::string> Rendered(const std::string& path)
{
    // Into this program's folder: a source sits in the corpus every program shares.
    static int renders = 0;
    const std::string prefix = ScratchFolder() + "/render" + std::to_string(++renders);
    auto outcome = vorn::tools::run_command(std::string(VANTOR_RENDER) + " render " + vorn::tools::shell_quoted(path) +
                                                " " + vorn::tools::shell_quoted(prefix),
                                            vorn::tools::StandardError::kKeptApart);
    for (size_t at; (at = outcome.err.find(path)) != std::string::npos;) {
        outcome.err.erase(at, path.size());
    }
    std::vector<std::string> seen = {std::to_string(outcome.exit_code), outcome.err};
    for (int page = 1;; ++page) {
        const std::string png = prefix + "-" + std::to_string(page) + ".png";
        std::string bytes = biff_testing::FileText(png);
        if (bytes.empty()) {
            break;
        }
        seen.push_back(std::move(bytes));
        std::remove(png.c_str());
    }
    return seen;
}

TEST_F(WriterCorpus, EveryWorkbookSavedReadsAsItsSourceInEachJudge)
{
    std::string pairs;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        const std::string source = Corpus() + "/" + name;
        for (int type : {11, 4}) {
            SCOPED_TRACE(type);
            Opened opened(source);
            ASSERT_GT(opened.type, 0);
            opened.book->recalc();
            const std::string saved = SavedName(name, type);
            auto first = Save(opened.book.get(), type, saved);
            ASSERT_EQ(first.result, 1);
            // A second save of the same book, and a save of the saved file read back, are
            // the same bytes.
            const std::string again = ScratchFolder() + "/again.xls";
            EXPECT_EQ(Save(opened.book.get(), type, again).bytes, first.bytes);
            Opened reread(saved);
            ASSERT_EQ(reread.type, type);
            reread.book->recalc();
            EXPECT_EQ(Save(reread.book.get(), type, saved + ".again").bytes, first.bytes);
            // Excel 5 holds 16,384 rows and no merged ranges or links: what it cannot hold is
            // left out, and said to be. An Excel 5 save then shows as the source without them;
            // one cut short of the source's rows is judged by its records alone.
            const bool merged = HoldsWhatExcel5Cannot(opened);
            const bool cut = type == 4 && std::string(name) == "xw_rows.xls";
            EXPECT_EQ(first.unsupported, type == 4 && (cut || merged));
            if (!cut) {
                pairs += " " + source + "=" + saved;
                pictures.emplace_back(type == 4 && merged ? WithoutWhatExcel5Cannot(source, name) : source, saved);
            }
        }
    }
    EXPECT_EQ(biff_testing::RunJudge("saved_judge.py" + pairs), "");
    // The two largest sheets are past what the viewer's memory takes as one page: their saves
    // must be refused alike; the four others show pictures.
    int shownWithPages = 0;
    for (const auto& [shown, saved] : pictures) {
        SCOPED_TRACE(saved);
        const std::vector<std::string> theirs = Rendered(shown);
        shownWithPages += theirs.size() > 2 ? 1 : 0;
        const std::vector<std::string> ours = Rendered(saved);
        EXPECT_TRUE(ours == theirs) << "vantor-render shows " << saved << " otherwise than " << shown << ": status "
                                    << ours[0] << " and " << theirs[0] << ", " << ours.size() - 2 << " and "
                                    << theirs.size() - 2 << " pages";
    }
    EXPECT_EQ(shownWithPages, 8);
}

}  // namespace
