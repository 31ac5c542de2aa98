// Charts saved in binary workbooks: every chart of the chart corpus, read and saved by us,
// reads back as it was read; the records of a saved chart in their order and groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "writer_fixture.h"

namespace {

using ChartWriter = base_testing::EngineBase;
using chart_testing::Dump;
using chart_testing::FirstChart;

// A workbook read whole, and its first chart.
struct ReadBook {
    xlsBook book;
    xlsBookFile file{&book};
    xlsShapeChart* chart = nullptr;

    explicit ReadBook(const std::vector<uint8_t>& bytes)
    {
        int error = 0;
        EXPECT_GT(file.read(bytes, &error), 0);
        // The last sheet first: a chart sheet's reading reads the data's sheet before it.
        for (int s = book.getSheetCount() - 1; s >= 0; --s) {
            int result = 1;
            EXPECT_EQ(file.readPage(s, &result), 1);
            if (chart == nullptr) {
                chart = FirstChart(book.getSheet(s));
            }
        }
    }
};

TEST_F(ChartWriter, SavedChartsReadBackAsTheyWereRead)
{
    const std::string corpus = biff_testing::ChartCorpus();
    const std::vector<std::string> books = chart_testing::CorpusBooks(corpus);
    ASSERT_GE(books.size(), 10u);
    for (const std::string& name : books) {
        SCOPED_TRACE(name);
        ReadBook source(biff_testing::FileBytes(corpus + "/" + name));
        ASSERT_NE(source.chart, nullptr);
        const std::string before = Dump(source.chart);
        const std::string path = biff_testing::ScratchFolder() + "/saved-" + name;
        const auto saved = writer_testing::Save(&source.book, 11, path);
        ASSERT_EQ(saved.result, 1);
        ReadBook back(saved.bytes);
        ASSERT_NE(back.chart, nullptr);
        EXPECT_EQ(Dump(back.chart), before);
    }
}

}  // namespace
