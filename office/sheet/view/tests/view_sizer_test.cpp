// The painter's column sizes follow the view: a view showing formulas lays every column out
// twice as wide, in books keeping widths in twips or in characters.
#include <gtest/gtest.h>

#include "plain_grid_fixture.h"

namespace view_sizer {

class ShownFormulas : public view_testing::PlainGrid {
protected:
    ShownFormulas() : PlainGrid(400, 100) {}
    // The pixel width of column B as a fresh view lays it out.
    int32_t ColumnWidth()
    {
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        view->setBounds({0, 0, 400, 100});
        view->paint(dc.get(), 0, 0, 400, 100);
        xlsRCList& cols = view->getPainter()->getColList();
        for (int n = 0; n < cols.getEntryCount(); ++n) {
            if (cols.getCell(n)->index == 1) {
                return cols.getCell(n)->end - cols.getCell(n)->start + 1;
            }
        }
        ADD_FAILURE() << "column B is not laid out";
        return 0;
    }
};

TEST_F(ShownFormulas, DoubleEveryColumnInEitherUnit)
{
    for (bool twips : {true, false}) {
        SCOPED_TRACE(twips ? "twips" : "characters");
        book->setColWidthInTwips(twips);
        sheet->getViewInfo()->setShowFormulas(false);
        const int32_t plain = ColumnWidth();
        ASSERT_GT(plain, 10);
        sheet->getViewInfo()->setShowFormulas(true);
        EXPECT_EQ(ColumnWidth(), 2 * plain);
    }
}

}  // namespace view_sizer
