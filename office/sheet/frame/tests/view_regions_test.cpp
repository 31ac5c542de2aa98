// Reference texts and print areas taken as the view's selection, read by the book's own
// calculation engine.
#include <gtest/gtest.h>

#include <vector>

#include "input_frame_fixture.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

class ViewRegions : public frame_testing::InputFrame {
protected:
    void SetUp() override
    {
        InputFrame::SetUp();
        book = frame->book();
        book->insertSheets(1, 2);
        book->getSheet(1)->setName(BString("Costs"));
        view = frame->getPanel()->getView();
    }
    // The selection's ranges as (row1, col1, row2, col2) each.
    std::vector<std::vector<int>> Ranges()
    {
        std::vector<std::vector<int>> out;
        const xlsSelection* selection = view->getSheetViewInfo()->getSelection();
        for (int i = 0; i < selection->getRangeCount(); ++i) {
            const xlsTRange& r = selection->getRange(i);
            out.push_back({r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2()});
        }
        return out;
    }
    xlsBook* book = nullptr;
    xlsSSView* view = nullptr;
};

TEST_F(ViewRegions, AReferenceTextBecomesTheSelectionOnItsSheet)
{
    ASSERT_TRUE(view->setSelection(BString("B2:C4,E5"), 0));
    EXPECT_EQ(view->getSheet(), book->getSheet(0));
    EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{1, 1, 3, 2}, {4, 4, 4, 4}}));
    // Another sheet named in the text becomes the current one.
    ASSERT_TRUE(view->setSelection(BString("Costs!D7"), 0));
    EXPECT_EQ(view->getSheet(), book->getSheet(1));
    EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{6, 3, 6, 3}}));
    // A text naming no sheet stays on the current one.
    ASSERT_TRUE(view->setSelection(BString("A2"), 0));
    EXPECT_EQ(view->getSheet(), book->getSheet(1));
    EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{1, 0, 1, 0}}));
}

TEST_F(ViewRegions, ATextDesignatingNoCellsLeavesTheSelection)
{
    ASSERT_TRUE(view->setSelection(BString("A1"), 0));
    for (const char* text : {"1+2", "", "NoSuchName", "Nowhere!A1", "A1:"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(view->getRegion(BString(text), 0), nullptr);
        EXPECT_FALSE(view->setSelection(BString(text), 0));
        EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{0, 0, 0, 0}}));
    }
}

TEST_F(ViewRegions, ThePrintAreaOfTheCurrentSheetBecomesTheSelection)
{
    const BString printArea("Print_Area");
    EXPECT_FALSE(view->setSelectionPrintArea(printArea));  // none yet
    book->setPrintArea(1, BString("Costs!$B$3:$D$9"));
    EXPECT_FALSE(view->setSelectionPrintArea(printArea));  // not this sheet's
    view->setCurrentTab(1);
    ASSERT_TRUE(view->setSelectionPrintArea(printArea));
    EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{2, 1, 8, 3}}));
}

}  // namespace
