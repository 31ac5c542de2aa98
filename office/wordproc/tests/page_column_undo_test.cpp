// The paper-column record: a page's column count given back and forth through the history,
// the saved page stream byte for byte each time.
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "typing_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/undo_frame_records.h"

namespace wordproc_testing {
namespace {

class PageColumnUndo : public Typing {
protected:
    void Fill()
    {
        std::vector<std::u16string> text;
        for (int i = 0; i < 30; ++i) {
            text.emplace_back(u"a paragraph long enough to fill part of a line in two columns");
        }
        Start(text);
    }
    CPage* Page(int n) { return doc->getEditingPage(n); }
};

struct ColumnCase {
    const char* what;
    int from;
    int to;
    uint8_t mode;
};

TEST_F(PageColumnUndo, TheColumnCountGoesBackAndForth)
{
    const ColumnCase cases[] = {
        {"one to two", 1, 2, 0}, {"one to three on every page", 1, 3, 1}, {"two to one", 2, 1, 0}};
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        engine().setPaperColumnEx(Page(1), 0, c.from);
        undo().resetUndoData();
        const std::string before = Stream();
        ASSERT_EQ(undo().makeUndoPaperColumn(Page(1), c.mode, 0), 1);
        engine().setPaperColumnEx(Page(1), c.mode, c.to);
        ASSERT_EQ(Page(1)->m_column.m_cols[0], c.to);
        const std::string after = Stream();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(Page(1)->m_column.m_cols[0], c.from);
            EXPECT_EQ(Stream(), before);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(Stream(), after);
        }
    }
}

TEST_F(PageColumnUndo, WithoutAPageNothingIsRecordedAndAGonePageFailsTheRun)
{
    Fill();
    EXPECT_EQ(undo().makeUndoPaperColumn(nullptr, 0, 0), 0);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
    CUndoPaperColumn record;
    record.pageNum = doc->getEditingTotalPage() + 1;
    record.columnCount = 2;
    const std::string before = Stream();
    EXPECT_EQ(CUndoEngine::undoPaperColumn(&engine(), &record), 0);
    EXPECT_EQ(record.columnCount, 2);
    EXPECT_EQ(Stream(), before);
}

TEST_F(PageColumnUndo, ARefusedRequestOfTheBuilderRecordsNothing)
{
    Fill();
    const std::string before = Stream();
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { undo().makeUndoPaperColumn(Page(1), 0, 0); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(undo().isUndoAvailable(), 0) << "no half-made entry";
        EXPECT_EQ(Stream(), before);
    };
    sweep.release = [&] { undo().resetUndoData(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
