// The sheet view as a tab view: tabs in book order through sheet moves, the one selected
// sheet, the show settings and the layout they make pending, the tab strip's handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_tab_view.h"

namespace tab_view {

class TabView : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = book_testing::NewBook(4);
        view = std::make_unique<xlsSSView>(book.get());
        view->setBook(book.get(), 0);
    }
    void TearDown() override
    {
        view.reset();
        book.reset();
        EngineBase::TearDown();
    }
    std::string Tabs() const
    {
        std::string out;
        for (int i = 0; i < view->getTabCount(); ++i) {
            out += (i > 0 ? "," : "") + std::string(view->getTabText(i).latin1());
        }
        return out;
    }
    std::vector<int> Selected() const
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

TEST_F(TabView, SelectingOneSheetOfFourLeavesExactlyThatOne)
{
    for (int i = 0; i < 4; ++i) {
        view->setTabSelected(i, true);
    }
    view->selectOneSheet(2);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_EQ(view->getNrSheetsSelected(), 1);
}

TEST_F(TabView, TabOrderFollowsSheetMoves)
{
    const char* names[] = {"North", "East", "South", "West"};
    for (int i = 0; i < 4; ++i) {
        book->getSheet(i)->setName(BString(names[i]));
    }
    EXPECT_EQ(Tabs(), "North,East,South,West");
    ASSERT_EQ(book->moveSheets(0, 1, 3, nullptr), 1);  // the first sheet becomes the fourth
    EXPECT_EQ(Tabs(), "East,South,West,North");
    ASSERT_EQ(book->moveSheets(2, 2, 0, nullptr), 1);
    EXPECT_EQ(Tabs(), "West,North,East,South");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(book->getSheet(i)->getName().latin1(), view->getTabText(i).latin1()) << i;
    }
}

TEST_F(TabView, AViewWithoutASheetIsOnItsFirstTab)
{
    xlsSSView bookless(nullptr);
    EXPECT_EQ(bookless.getCurrentTab(), 0);
    EXPECT_EQ(bookless.getShowTabs(), 0);
}

TEST_F(TabView, AShowSettingOtherThanTheFirstLaysTheViewOutAtEveryCheck)
{
    CountingTabView tabs;
    EXPECT_FALSE(tabs.checkLayout());
    tabs.setLayoutPending();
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
    view->getSheetViewInfo()->setShowVScrollbar(0);
    view->getSheetViewInfo()->setShowHScrollbar(1);
    EXPECT_FALSE(view->isShowVScrollbar());
    EXPECT_TRUE(view->checkLayout());
    EXPECT_TRUE(view->checkLayout());
}

TEST_F(TabView, TheTabStripsHandlerKeepsTheControllersView)
{
    xlsSSController controller(view.get());
    xlsTabMouser mouser(&controller);
    EXPECT_EQ(mouser.getView(), view.get());
    EXPECT_TRUE(mouser.down(1, 1));
    EXPECT_FALSE(mouser.hit());
    xlsTabMouser alone(nullptr);
    EXPECT_EQ(alone.getView(), nullptr);
}

}  // namespace tab_view
