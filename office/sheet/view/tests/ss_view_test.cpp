// The sheet view's tabs (the book's sheets: names, selection, the current one kept in the
// book), its listeners, and the kept frame that their news makes stale.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "plain_grid_fixture.h"
#include "recording_controller.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_tab_view.h"
#include "sheetview/xls_view_listener.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_adapter.h"

namespace ss_view {

// A listener that writes what it heard, under its name, into a shared log.
class LoggingListener : public xlsViewListener {
public:
    LoggingListener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void modified() override { m_log.push_back(m_name + " modified"); }
    void objectGotFocus() override {}
    void objectLostFocus() override {}
    void selectionChanged() override {}
    void viewChanged() override {}
    void viewUpdate() override { m_log.push_back(m_name + " update"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A window whose edit answers a set text and keeps what it was asked.
class AnsweringAdapter : public xlsAdapter {
public:
    BString answer;
    std::string asked;
    BString editText(const BString& caption, const BString& text, int kind, int maxLength, int x, int y) override
    {
        asked = Utf8(caption) + "|" + Utf8(text) + "|" + std::to_string(kind) + "|" + std::to_string(maxLength) + "|" +
                std::to_string(x) + "|" + std::to_string(y);
        return answer;
    }
};

// A tab view that counts its layouts.
class CountingTabView : public xlsTabView {
public:
    int layouts = 0;
    bool vertical = true;
    int getCurrentTab() const override { return 0; }
    int getTabCount() const override { return 0; }
    BString getTabText(int) const override { return BString(); }
    bool isTabSelected(int) override { return false; }
    void renameTab() override {}
    void layoutView() override { ++layouts; }
    bool isShowVScrollbar() override { return vertical; }
};

class SSView : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = book_testing::NewBook(4);
        view = std::make_unique<xlsSSView>(book.get());
    }
    void TearDown() override
    {
        view.reset();
        book.reset();
        EngineBase::TearDown();
    }
    std::vector<int> Selected()
    {
        std::vector<int> out;
        for (int i = 0; i < view->getTabCount(); ++i) {
            if (view->isTabSelected(i)) {
                out.push_back(i);
            }
        }
        return out;
    }
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<xlsSSView> view;
};

TEST_F(SSView, TabsAreTheBooksSheetsByName)
{
    book->getSheet(1)->setName(BString("Costs"));
    EXPECT_EQ(view->getTabCount(), 4);
    EXPECT_EQ(Utf8(view->getTabText(1)), "Costs");
    view->setTabText(2, BString("Sales"));
    EXPECT_EQ(Utf8(book->getSheet(2)->getName()), "Sales");
    // An index without a sheet names nothing and renames nothing.
    EXPECT_EQ(view->getTabText(4).length(), 0U);
    EXPECT_EQ(view->getTabText(-1).length(), 0U);
    view->setTabText(7, BString("x"));
    xlsSSView bookless(nullptr);
    EXPECT_EQ(bookless.getTabCount(), 0);
    EXPECT_EQ(bookless.getCurrentTab(), 0);
    EXPECT_EQ(bookless.getTabText(0).length(), 0U);
    EXPECT_EQ(bookless.getNrSheetsSelected(), 0);
    EXPECT_EQ(bookless.getShowTabs(), 0);
}

TEST_F(SSView, OneSheetSelectedLeavesTheOthersUnselected)
{
    view->setTabSelected(0, true);
    view->setTabSelected(1, true);
    view->setTabSelected(3, true);
    EXPECT_EQ(view->getNrSheetsSelected(), 3);
    view->setTabSelected(1, false);
    view->setTabSelected(9, true);  // no such sheet
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    view->selectOneSheet(2);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_EQ(view->getNrSheetsSelected(), 1);
    view->selectOneSheet(4);  // no such sheet: the selection stays
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(SSView, FixingTheCurrentSheetSelectsItAlone)
{
    view->setCurrentTab(3);
    view->setTabSelected(0, true);
    view->setTabSelected(1, true);
    view->fixupCurrentSheet();
    EXPECT_EQ(view->getCurrentTab(), 3);
    EXPECT_EQ(view->getBookViewInfo()->getCurrentSheet(), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
}

TEST_F(SSView, TabOrderFollowsSheetMoves)
{
    const char* names[] = {"North", "East", "South", "West"};
    for (int i = 0; i < 4; ++i) {
        book->getSheet(i)->setName(BString(names[i]));
    }
    auto tabs = [this] {
        std::string out;
        for (int i = 0; i < view->getTabCount(); ++i) {
            out += (i > 0 ? "," : "") + Utf8(view->getTabText(i));
        }
        return out;
    };
    EXPECT_EQ(tabs(), "North,East,South,West");
    ASSERT_EQ(book->moveSheets(0, 1, 3, nullptr), 1);  // the first sheet becomes the fourth
    EXPECT_EQ(tabs(), "East,South,West,North");
    ASSERT_EQ(book->moveSheets(2, 2, 0, nullptr), 1);
    EXPECT_EQ(tabs(), "West,North,East,South");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Utf8(book->getSheet(i)->getName()), Utf8(view->getTabText(i))) << i;
    }
}

TEST_F(SSView, AShowSettingOtherThanTheFirstLaysTheViewOutAtEveryCheck)
{
    CountingTabView tabs;
    EXPECT_FALSE(tabs.checkLayout());
    tabs.SetNeedLayout();
    EXPECT_TRUE(tabs.checkLayout());
    EXPECT_FALSE(tabs.checkLayout()) << "a layout made is no longer pending";
    tabs.vertical = false;
    EXPECT_TRUE(tabs.checkLayout());
    EXPECT_TRUE(tabs.checkLayout()) << "the cached setting stays as it started";
    EXPECT_EQ(tabs.layouts, 3);
    EXPECT_TRUE(tabs.isShowEditBar());
    EXPECT_EQ(xlsTabView::scrollbarChanged(xlsTabView::kVertical, 17), 17);
    EXPECT_EQ(tabs.getScrollbar(xlsTabView::kTabs), nullptr);

    // The sheet view hiding its vertical scroll bar does the same.
    view->setBook(book.get(), 0);
    view->getSheetViewInfo()->setShowVScrollbar(0);
    view->getSheetViewInfo()->setShowHScrollbar(1);
    EXPECT_FALSE(view->isShowVScrollbar());
    EXPECT_TRUE(view->checkLayout());
    EXPECT_TRUE(view->checkLayout());
}

TEST_F(SSView, TheTabStripsHandlerKeepsTheControllersView)
{
    xlsSSController controller(view.get());
    xlsTabMouser mouser(&controller);
    EXPECT_EQ(mouser.getView(), view.get());
    EXPECT_TRUE(mouser.down(1, 1));
    EXPECT_FALSE(mouser.hit());
    xlsTabMouser alone(nullptr);
    EXPECT_EQ(alone.getView(), nullptr);
}

TEST_F(SSView, RenamingTakesOnlyANameTheWindowGives)
{
    AnsweringAdapter window;
    window.init(view.get(), nullptr);
    view->setCurrentTab(1);
    book->getSheet(1)->setName(BString("Old"));
    view->renameTab();  // the window answers nothing
    EXPECT_EQ(window.asked, "xlsSheet name|Old|1|40|-1|-1");
    EXPECT_EQ(Utf8(book->getSheet(1)->getName()), "Old");
    window.answer = BString("New");
    view->renameTab();
    EXPECT_EQ(Utf8(book->getSheet(1)->getName()), "New");
    EXPECT_EQ(Utf8(book->getSheet(0)->getName()), Utf8(view->getTabText(0)));
}

TEST_F(SSView, ListenersHearOfANewSheetAndOfChangesOnce)
{
    std::vector<std::string> log;
    LoggingListener first("first", log);
    LoggingListener second("second", log);
    view->addViewListener(&first);
    view->addViewListener(nullptr);
    view->addViewListener(&second);
    view->setCurrentTab(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first update", "second update"}));
    log.clear();
    view->setCurrentTab(7);       // no such sheet: nothing to tell
    view->flushModifiedEvents();  // the book did not change
    EXPECT_TRUE(log.empty());
    book->modified(false);
    book->modified(false);
    view->flushModifiedEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"first modified", "second modified"}));
    log.clear();
    view->flushModifiedEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(SSView, NewsForTheListenersMakesTheKeptFramePaintWhole)
{
    view_testing::StartFonts();
    {
        book->getFont(0)->setFont(200, BString("DejaVu Sans"), false, false);
        view_testing::DeviceTarget target(200, 100);
        xlsWindowDC dc(book.get(), target.dc(), 96, 96);
        view->getBookViewInfo()->setBorder(false);
        view->setBounds({0, 0, 200, 100});
        struct Case {
            const char* what;
            bool news;
            bool moved;
        };
        const Case cases[] = {{"nothing heard", false, true}, {"a new current sheet", true, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            view->paint(&dc, 0, 0, 200, 100);
            if (c.news) {
                view->setCurrentTab(view->getCurrentTab());
            }
            ASSERT_TRUE(view->panningScroll(0, -10));
            EXPECT_EQ(view->changeBufferImage(), 2);
            view->paint(&dc, 0, 0, 200, 100);
            EXPECT_EQ(view->isFrameMoved(), c.moved);
        }
    }
    view_testing::EndFonts();
}

// A book of four plain grids in a 200 x 100 window of no frame.
class SSViewPainted : public view_testing::PlainGrid {
protected:
    SSViewPainted() : PlainGrid(200, 100, 4) {}
    void SetUp() override
    {
        PlainGrid::SetUp();
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        view->setBounds({0, 0, 200, 100});
    }
    xlsGRObject* Object(xlsSheet* on, int row, int col)
    {
        xlsGRObject* object = on->createObj(xlsGRObject::kPicture);
        object->getAnchor().set(row, col, row + 1, col + 1);
        return object;
    }
};

TEST_F(SSViewPainted, RangesInTwipsOfTheWindowGiveTheirPlaceAndSize)
{
    // The cells' pixels as rangeToPixels gives them, 15 twips each at 96 dots an inch.
    xlsPixelRect pixels;
    ASSERT_EQ(view->rangeToPixels(dc.get(), 1, 1, 2, 3, pixels), 1);
    EXPECT_GT(pixels.right - pixels.left, 2 * 64);
    EXPECT_GT(pixels.bottom - pixels.top, 20);
    xlsPixelRect twips;
    ASSERT_EQ(view->objectPosToTwips(dc.get(), 1, 1, 2, 3, twips), 1);
    EXPECT_EQ(twips.left, pixels.left * 15);
    EXPECT_EQ(twips.top, pixels.top * 15);
    EXPECT_EQ(twips.right, (pixels.right - pixels.left) * 15);  // the width
    EXPECT_EQ(twips.bottom, (pixels.bottom - pixels.top) * 15);
    xlsPixelRect fractions;
    EXPECT_EQ(view->objectPosToTwips(dc.get(), 1.7, 1.2, 2.9, 3.5, fractions), 1);  // whole cells
    EXPECT_EQ(fractions.left, twips.left);
    EXPECT_EQ(fractions.right, twips.right);
    EXPECT_EQ(view->objectPosToTwips(dc.get(), 40, 1, 41, 1, twips), 0);  // below the window
    EXPECT_EQ(view->objectPosToTwips(nullptr, 1, 1, 2, 3, twips), -1);    // nothing to paint with
}

TEST_F(SSViewPainted, SavingTheViewMarksTheObjectsTheSelectionHolds)
{
    xlsGRObject* before = Object(sheet, 1, 1);
    xlsGRObject* kept = Object(sheet, 3, 1);
    xlsGRObject* chosen = Object(sheet, 5, 1);
    before->setSelected(true);
    kept->setSelected(true);
    xlsSelection* selection = view->getSheetViewInfo()->getSelection();
    selection->addSelection(kept);
    selection->addSelection(chosen);
    view->saveViewInfo();
    EXPECT_FALSE(before->isSelected());
    EXPECT_TRUE(kept->isSelected());
    EXPECT_TRUE(chosen->isSelected());
}

TEST_F(SSViewPainted, ClearingTheBookCancelsTheEditAndLetsGoOfObjects)
{
    view_testing::RecordingController controller;
    AnsweringAdapter window;
    window.init(view.get(), &controller);
    xlsGRObject* object = Object(book->getSheet(0), 1, 1);
    view->getSheetViewInfo()->getSelection()->addSelection(object);
    view->paint(dc.get(), 0, 0, 200, 100);
    ASSERT_NE(view->getPainter()->getFirstObjView(), nullptr);
    EXPECT_EQ(view->getMouser(), &controller);
    view->prepareToClearBook();
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"cancelEdit"}));
    EXPECT_EQ(view->getPainter()->getFirstObjView(), nullptr);
    EXPECT_EQ(view->getSheetViewInfo()->getSelection()->getObjectCount(), 0);
    window.init(view.get(), nullptr);
    EXPECT_EQ(view->getMouser(), nullptr);
}

TEST_F(SSViewPainted, ACopiedBookShowsTheSheetItNamesCurrent)
{
    std::unique_ptr<xlsBook> other = book_testing::NewBook(3);
    other->getViewInfo()->setCurrentSheet(1);
    other->getViewInfo()->setBorder(true);  // this view's own copy has none
    other->getSheet(1)->setText(0, 0, BString("copied"));
    other->getSheet(1)->setName(BString("Second"));
    xlsSSView source(other.get());
    view->setCurrentTab(2);
    Object(book->getSheet(2), 1, 1);
    view->paint(dc.get(), 0, 0, 200, 100);  // the painter holds the old sheet and its objects
    const xlsSheet* old = view->getSheet();
    view->copyAll(&source);
    ASSERT_EQ(book->getSheetCount(), 3);
    EXPECT_EQ(view->getSheet(), book->getSheet(1));
    EXPECT_NE(view->getSheet(), old);
    EXPECT_EQ(Utf8(view->getTabText(1)), "Second");
    EXPECT_EQ(view->getBookViewInfo()->getCurrentSheet(), 1);
    EXPECT_TRUE(view->isBorder());          // the copy's window settings, not the ones held before
    view->paint(dc.get(), 0, 0, 200, 100);  // nothing of the old sheets is reached
    EXPECT_EQ(view->getPainter()->getFirstObjView(), nullptr);
    // A view of the same book copies nothing.
    xlsSSView same(book.get());
    view->copyAll(&same);
    view->copyAll(nullptr);
    EXPECT_EQ(book->getSheetCount(), 3);
}

}  // namespace ss_view
