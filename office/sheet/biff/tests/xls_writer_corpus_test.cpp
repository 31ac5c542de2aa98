// The user's road: every workbook of the reading corpus, opened and saved as Excel 97 and
// Excel 5, reads in xlrd, Gnumeric and LibreOffice as its source does, and saves again to
// the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "sheetmodel/xls_sheet.h"
#include "writer_fixture.h"

namespace {

using biff_testing::Corpus;
using biff_testing::FileBytes;
using biff_testing::ScratchFolder;
using writer_testing::Opened;
using writer_testing::Save;
using WriterCorpus = base_testing::EngineBase;

const char* const kCorpus[] = {"lo8.xls", "gn8.xls", "gn5.xls", "xw_rk.xls", "xw_sst.xls", "xw_rows.xls"};

std::string SavedName(const std::string& source, int type)
{
    return ScratchFolder() + "/" + source.substr(0, source.size() - 4) + (type == 11 ? "-saved8.xls" : "-saved5.xls");
}

TEST_F(WriterCorpus, EveryWorkbookSavedReadsAsItsSourceInEachJudge)
{
    std::string pairs;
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
            // left out, and said to be.
            bool merged = false;
            for (int s = 0; s < opened.book->getSheetCount(); ++s) {
                merged = merged || opened.sheet(s)->getMergeCellSize() > 0 || opened.sheet(s)->getHyperLinkCount() > 0;
            }
            const bool cut = type == 4 && std::string(name) == "xw_rows.xls";
            EXPECT_EQ(first.unsupported, type == 4 && (cut || merged));
            if (!cut) {
                pairs += " " + source + "=" + saved;
            }
        }
    }
    EXPECT_EQ(biff_testing::RunJudge("saved_judge.py" + pairs), "");
}

}  // namespace
