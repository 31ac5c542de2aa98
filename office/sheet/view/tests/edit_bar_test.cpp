// The edit bar's name box: the active cell's reference, a dragged range's size, a defined
// name for the selection, the function being typed, a drawing object's name, and nothing sent
// again while the text stays the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet_window_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetview/xls_edit_bar.h"
#include "sheetview/xls_text_area.h"

namespace edit_bar {

using view_testing::kMove;
using view_testing::kPress;
using view_testing::kRelease;

class EditBar : public view_testing::SheetWindow {
protected:
    void SetUp() override
    {
        SheetWindow::SetUp();
        bar = std::make_unique<xlsEditBar>(nullptr, controller.get(), std::make_unique<xlsTextArea>());
        bar->setNameBoxSink([this](const char* utf8) { sent.emplace_back(utf8 != nullptr ? utf8 : "(none)"); });
    }
    void TearDown() override
    {
        bar.reset();
        SheetWindow::TearDown();
    }
    std::unique_ptr<xlsEditBar> bar;
    std::vector<std::string> sent;
};

TEST_F(EditBar, TheActiveCellsReferenceIsSentOnceWhileItStays)
{
    Selection().setSelection(4, 2);
    bar->update();
    bar->update();
    EXPECT_EQ(sent, std::vector<std::string>{"C5"});
}

TEST_F(EditBar, ADraggedRangeShowsItsSizeAndAWholeColumnItsActiveCell)
{
    Pointer(kPress, X(0), Y(0));
    Pointer(kMove, X(1), Y(2));
    bar->update();  // while the button is down
    EXPECT_EQ(bar->getShownText().latin1(), std::string("3Rx2C"));
    Pointer(kRelease, X(1), Y(2));
    bar->update();
    EXPECT_EQ(bar->getShownText().latin1(), std::string("A1"));
    Selection().setSelection(0, 3, xlsTRange::kLastRow, 3, 7, 3);
    bar->update();
    EXPECT_EQ(bar->getShownText().latin1(), std::string("D8"));
}

TEST_F(EditBar, ADefinedNameForTheSelectionIsShownInstead)
{
    ASSERT_EQ(book->setDefinedName(0, 0, BString("Totals"), BString("Sheet1!$B$2:$C$4"), 0), 1);
    Selection().setSelection(1, 1, 3, 2, 1, 1);
    bar->update();
    EXPECT_EQ(bar->getShownText().latin1(), std::string("Totals"));
}

TEST_F(EditBar, TheFunctionBeingTypedIsShown)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"=AVERAGE(A1", "AVERAGE"}, {"=SUMIF(", "SUM"}, {"=ROUND(", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        controller->cancelEdit();
        ASSERT_TRUE(controller->startEdit(true, false, true, BChar('='), BString(c.typed)));
        bar->update();
        EXPECT_EQ(bar->getShownText().latin1(), std::string(c.shown));
    }
}

TEST_F(EditBar, ASelectedRectangleWithoutANameShowsItsKindAndNumber)
{
    xlsGRObject* object = sheet->createObj(xlsGRObject::kRectangle);
    ASSERT_NE(object, nullptr);
    object->setShapeType(1);
    Selection().setSelection(object);
    bar->update();
    EXPECT_EQ(bar->getShownText().latin1(), "Rectangle " + std::to_string(object->getID()));
    object->setName(BString("Logo"));
    bar->update();
    EXPECT_EQ(bar->getShownText().latin1(), std::string("Logo"));
}

}  // namespace edit_bar
