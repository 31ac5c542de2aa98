#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kwd/graphics/canvas.h"
#include "kwd/host/screen.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/icon_list_view.h"
#include "kwd/ui/controls/list_view.h"
#include "kwdhost/golden.h"
#include "ui_fixture.h"

using namespace Kwd::Ui;
using namespace Kwd::Ui::Controls;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;

namespace {

// A provider of numbered rows that keeps count of the rows it has out.
struct Rows : IListViewItemProvider, IListViewItemEventListener {
    int GetItemCount() override { return count; }
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        asked.push_back(index);
        if (index == emptyRow) {
            return nullptr;
        }
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, 100));
        item->AddElement(Rectangle(20, 0, itemWidth - 40, 100), 1,
                         Kwd::Base::String(("Row " + std::to_string(index) + suffix).c_str()), 36, Color(255, 255, 255),
                         Color(255, 255, 255), Color(255, 255, 255));
        if (withContext) {
            ListContextItem context;
            context.Construct();
            context.AddElement(501, L"Call");
            context.AddElement(502, L"Delete");
            item->SetContextItem(&context);
        }
        out.insert(item);
        return item;
    }
    bool DeleteItem(int, ListItemBase* item, int) override
    {
        out.erase(item);
        delete item;
        return true;
    }
    void OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus status) override
    {
        events.push_back("context " + std::to_string(index) + " " + std::to_string(elementId) + " " +
                         std::to_string(status));
    }
    void OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status) override
    {
        events.push_back("item " + std::to_string(index) + " " + std::to_string(elementId) + " " +
                         std::to_string(status));
    }
    void OnListViewItemSwept(ListView&, int, SweepDirection) override {}

    int count = 50;
    int emptyRow = -1;
    bool withContext = false;
    std::string suffix;
    std::vector<int> asked;
    std::set<ListItemBase*> out;
    std::vector<std::string> events;
};

class ListTest : public UiTest {
protected:
    // A form with a header title, three footer buttons and a list over its client area.
    void Build()
    {
        host.Call([&] {
            form = new Form();
            form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
            frame->AddControl(*form);
            form->GetHeader()->SetTitleText(L"Buddies");
            const wchar_t* labels[] = {L"Add", L"Edit", L"More"};
            for (int i = 0; i < 3; ++i) {
                FooterItem item;
                item.Construct(100 + i);
                item.SetText(labels[i]);
                form->GetFooter()->AddItem(item);
            }
            list = new ListView();
            Rectangle client = form->GetClientAreaBounds();
            list->Construct(Rectangle(0, 0, client.width, client.height));
            list->AddListViewItemEventListener(rows);
            form->AddControl(*list);
            list->SetItemProvider(rows);
        });
    }
    // A bare form whose whole screen is a list of `provider`'s rows, `provider` told the list.
    template <typename Provider>
    void BuildBare(Provider& provider)
    {
        host.Call([&] {
            form = new Form();
            form->Construct(FORM_STYLE_NORMAL);
            frame->AddControl(*form);
            list = new ListView();
            list->Construct(Rectangle(0, 0, 480, 800));
            form->AddControl(*list);
            provider.list = list;
            list->SetItemProvider(provider);
        });
    }
    std::vector<int> Asked()
    {
        std::vector<int> asked;
        host.Call([&] { asked.swap(rows.asked); });
        return asked;
    }
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        host.Call([&] { events.swap(rows.events); });
        return events;
    }

    Rows rows;
    Form* form = nullptr;
    ListView* list = nullptr;
};

TEST_F(ListTest, AsksOnlyForRowsOnScreenAndHandsBackThoseScrolledAway)
{
    Build();
    // 614 pixels of 100-pixel rows: rows 0 to 6.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), Asked());
    host.Call([&] { EXPECT_EQ(7u, rows.out.size()); });
    ASSERT_TRUE(host.Drag(240, 600, 240, 300));  // content moved up by 300
    EXPECT_EQ((std::vector<int>{7, 8, 9}), Asked());
    host.Call([&] {
        EXPECT_EQ(300, list->GetScrollPosition());
        EXPECT_EQ(7u, rows.out.size());  // rows 3 to 9; 0 to 2 went back
        EXPECT_EQ(7, list->MadeRowCount());
    });
}

struct Ends : IScrollEventListener {
    void OnScrollEndReached(Control&, ScrollEndEvent type) override
    {
        told.push_back(type == SCROLL_END_EVENT_END_BOTTOM ? "bottom" : "top");
    }
    std::vector<std::string> told;
};

TEST_F(ListTest, AnEndIsToldForEachScrollThatReachesItButNotForRowsAddedOrTaken)
{
    rows.count = 10;
    Build();
    Ends ends;
    host.Call([&] { list->AddScrollEventListener(ends); });
    auto told = [&] {
        std::vector<std::string> seen;
        host.Call([&] { seen.swap(ends.told); });
        return seen;
    };
    // 1000 pixels of rows in 614: a drag past the end tells it once, however many moves.
    ASSERT_TRUE(host.Drag(240, 700, 240, 100, 8));
    EXPECT_EQ((std::vector<std::string>{"bottom"}), told());
    // Pulled again where it stands, it is told again (a list paged at its end asks once more).
    ASSERT_TRUE(host.Drag(240, 700, 240, 100, 8));
    EXPECT_EQ((std::vector<std::string>{"bottom"}), told());
    // The last row taken away moves the end under the list: no finger reached it.
    host.Call([&] {
        rows.count = 9;
        list->RefreshList(9, LIST_REFRESH_TYPE_ITEM_REMOVE);
        rows.count = 10;
        list->RefreshList(9, LIST_REFRESH_TYPE_ITEM_ADD);
        EXPECT_EQ(286, list->GetScrollPosition());
    });
    EXPECT_EQ((std::vector<std::string>{}), told());
    host.Call([&] {
        list->ScrollToItem(0);
        EXPECT_EQ(0, list->GetTopDrawnItemIndex());
    });
    EXPECT_EQ((std::vector<std::string>{}), told());
    // Asked to scroll past the end, it stops there and tells it.
    host.Call([&] { list->ScrollToItem(5); });
    host.Call([&] { EXPECT_EQ(3, list->GetTopDrawnItemIndex()); });
    EXPECT_EQ((std::vector<std::string>{"bottom"}), told());
    ASSERT_TRUE(host.Drag(240, 200, 240, 690, 8));
    EXPECT_EQ((std::vector<std::string>{"top"}), told());
    host.Call([&] { list->RemoveScrollEventListener(ends); });
}

TEST_F(ListTest, ATapReportsTheRowAndALongPressShowsItsContextItem)
{
    rows.withContext = true;
    Build();
    // Row 3 spans screen y 410 to 510.
    ASSERT_TRUE(host.Tap(240, 450));
    EXPECT_EQ((std::vector<std::string>{"item 3 1 0"}), Events());
    // Beside the text element: no element.
    ASSERT_TRUE(host.Tap(5, 450));
    EXPECT_EQ((std::vector<std::string>{"item 3 -1 0"}), Events());
    ASSERT_TRUE(host.LongPress(240, 450));
    EXPECT_EQ((std::vector<std::string>{}), Events());
    // The context item's second element, "Delete", is the right half of the row.
    ASSERT_TRUE(host.Tap(400, 450));
    EXPECT_EQ((std::vector<std::string>{"context 3 502 0"}), Events());
}

TEST_F(ListTest, ADisabledRowReportsNoTapAndItsStateMovesWithTheRows)
{
    Build();
    host.Call([&] {
        EXPECT_EQ(E_SUCCESS, list->SetItemEnabled(3, false));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, list->SetItemEnabled(50, false));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, list->SetItemEnabled(-1, true));
        EXPECT_FALSE(list->IsItemEnabled(50));
    });
    // Row 3 spans screen y 410 to 510, row 2 310 to 410.
    ASSERT_TRUE(host.Tap(240, 450));
    ASSERT_TRUE(host.Tap(240, 350));
    EXPECT_EQ((std::vector<std::string>{"item 2 1 0"}), Events());
    host.Call([&] {
        rows.count = 51;
        EXPECT_EQ(E_SUCCESS, list->RefreshList(0, LIST_REFRESH_TYPE_ITEM_ADD));
        EXPECT_FALSE(list->IsItemEnabled(4));
        EXPECT_TRUE(list->IsItemEnabled(3));
        // A new count from the provider enables every row again.
        EXPECT_EQ(E_SUCCESS, list->UpdateList());
        EXPECT_TRUE(list->IsItemEnabled(4));
    });
}

TEST_F(ListTest, RefreshAddsRemovesAndRemakesRows)
{
    Build();
    Asked();
    host.Call([&] {
        rows.count = 51;
        rows.suffix = " new";
        EXPECT_EQ(E_SUCCESS, list->RefreshList(0, LIST_REFRESH_TYPE_ITEM_ADD));
        EXPECT_EQ(51, list->GetItemCount());
    });
    // The new row 0 is made; rows 1 to 6 are the old 0 to 5, kept; old row 6 scrolled away.
    EXPECT_EQ((std::vector<int>{0}), Asked());
    host.Call([&] {
        EXPECT_EQ(7u, rows.out.size());
        rows.count = 50;
        EXPECT_EQ(E_SUCCESS, list->RefreshList(2, LIST_REFRESH_TYPE_ITEM_REMOVE));
        EXPECT_EQ(50, list->GetItemCount());
    });
    EXPECT_EQ((std::vector<int>{6}), Asked());
    host.Call([&] {
        EXPECT_EQ(E_SUCCESS, list->RefreshList(4, LIST_REFRESH_TYPE_ITEM_MODIFY));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, list->RefreshList(50, LIST_REFRESH_TYPE_ITEM_MODIFY));
        EXPECT_EQ(7u, rows.out.size());
    });
    EXPECT_EQ((std::vector<int>{4}), Asked());
}

TEST_F(ListTest, AProviderGivingNoItemLeavesAnEmptyRow)
{
    rows.emptyRow = 1;
    Build();
    ASSERT_TRUE(host.Tap(240, 250));  // row 1
    EXPECT_EQ((std::vector<std::string>{"item 1 -1 0"}), Events());
    ASSERT_TRUE(host.Snapshot(Scratch("empty-row.png")));
}

TEST_F(ListTest, ARowRemadeWithoutItsContextItemTakesATapAsARow)
{
    rows.withContext = true;
    Build();
    ASSERT_TRUE(host.LongPress(240, 450));
    // Remade while its context item shows: the new row has none, or no item at all.
    host.Call([&] {
        rows.withContext = false;
        EXPECT_EQ(E_SUCCESS, list->RefreshList(3, LIST_REFRESH_TYPE_ITEM_MODIFY));
    });
    ASSERT_TRUE(host.Tap(400, 450));
    host.Call([&] {
        rows.emptyRow = 3;
        rows.withContext = true;
        EXPECT_EQ(E_SUCCESS, list->RefreshList(3, LIST_REFRESH_TYPE_ITEM_MODIFY));
    });
    ASSERT_TRUE(host.Tap(400, 450));
    EXPECT_EQ((std::vector<std::string>{"item 3 1 0", "item 3 -1 0"}), Events());
}

// A provider that changes the list while the list asks it for a row.
struct Meddler : Rows {
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        if (index == 2 && list && !meddled) {
            meddled = true;
            count = 3;
            list->UpdateList();
        }
        return Rows::CreateItem(index, itemWidth);
    }
    ListView* list = nullptr;
    bool meddled = false;
};

// Rows whose drawing asks the list for an update, once.
struct Updater : Rows, ICustomElement {
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        auto* item = static_cast<CustomItem*>(Rows::CreateItem(index, itemWidth));
        item->AddElement(Rectangle(0, 0, 10, 10), 2, *this);
        return item;
    }
    bool OnDraw(Kwd::Graphics::Canvas&, const Rectangle&, ListItemDrawingStatus) override
    {
        if (list && !updated) {
            updated = true;
            list->UpdateList();
        }
        return true;
    }
    ListView* list = nullptr;
    bool updated = false;
};

TEST_F(ListTest, ARowsDrawingMayUpdateTheList)
{
    Updater updater;
    BuildBare(updater);
    ASSERT_TRUE(host.Snapshot(Scratch("updated.png")));
    host.Call([&] {
        EXPECT_TRUE(updater.updated);
        EXPECT_EQ(8u, updater.out.size());
    });
}

TEST_F(ListTest, AProviderUpdatingTheListWhileAskedForARowLosesNoRow)
{
    Meddler meddler;
    BuildBare(meddler);
    ASSERT_TRUE(host.Snapshot(Scratch("meddled.png")));
    host.Call([&] {
        EXPECT_EQ(3, list->GetItemCount());
        EXPECT_EQ(3, list->MadeRowCount());
        EXPECT_EQ(3u, meddler.out.size());
    });
}

TEST_F(ListTest, RendersAsTheGoldenImage)
{
    Build();
    std::string actual = Scratch("list.png");
    ASSERT_TRUE(host.Snapshot(actual));
    EXPECT_TRUE(kwdhost::MatchesGolden(actual, std::string(KWD_GOLDEN_DIR) + "/form_list.png"));
    EXPECT_EQ("480x800 RGBA\n", AskPil(actual));
}

TEST_F(ListTest, AScreenOffTheGoldenFailsWithADiffImage)
{
    Build();
    // A row held down shows pressed: a 480 x 100 band off the golden.
    ASSERT_TRUE(host.Press(240, 450));
    std::string actual = Scratch("pressed.png");
    ASSERT_TRUE(host.Snapshot(actual));
    ASSERT_TRUE(host.Release(240, 450));
    unsetenv("KWD_UPDATE_GOLDENS");
    testing::AssertionResult match = kwdhost::MatchesGolden(actual, std::string(KWD_GOLDEN_DIR) + "/form_list.png");
    EXPECT_FALSE(match);
    EXPECT_NE(std::string::npos, std::string(match.message()).find(actual + ".diff.png"));
    EXPECT_EQ("480x800 RGBA\n", AskPil(actual + ".diff.png"));
}

// Two groups of three buddies under their header rows.
struct Groups : IGroupedListViewItemProvider, IGroupedListViewItemEventListener {
    int GetGroupCount() override { return 2; }
    int GetItemCount(int) override { return 3; }
    ListItemBase* CreateItem(int group, int index, int width) override
    {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 100), marked ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(20, 0, width - 40, 100), 7,
                         Kwd::Base::String(("Buddy " + std::to_string(group) + "." + std::to_string(index)).c_str()));
        return item;
    }
    bool DeleteItem(int, int, ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    GroupItem* CreateGroupItem(int group, int width) override
    {
        auto* item = new GroupItem();
        item->Construct(Dimension(width, headerHeight));
        item->SetElement(group == 0 ? L"Online" : L"Offline");
        return item;
    }
    bool DeleteGroupItem(int, GroupItem*, int) override { return false; }  // the list deletes it
    void OnGroupedListViewContextItemStateChanged(GroupedListView&, int, int, int, ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int element,
                                           ListItemStatus status) override
    {
        taps.push_back(std::to_string(group) + "." + std::to_string(index) + " " + std::to_string(element));
        statuses.push_back(status);
    }
    void OnGroupedListViewItemSwept(GroupedListView&, int, int, SweepDirection) override {}
    bool marked = false;
    int headerHeight = 40;
    std::vector<std::string> taps;
    std::vector<ListItemStatus> statuses;
};

TEST_F(ListTest, GroupedRowsFollowTheirHeaders)
{
    Groups groups;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        auto* grouped = new GroupedListView();
        grouped->Construct(Rectangle(0, 0, 480, 800), GROUPED_LIST_VIEW_STYLE_SECTION);
        grouped->AddGroupedListViewItemEventListener(groups);
        form->AddControl(*grouped);
        grouped->SetItemProvider(groups);
    });
    // Header 0-40, items 40-340, header 340-380, items 380-680.
    ASSERT_TRUE(host.Tap(240, 20));   // a header: nothing
    ASSERT_TRUE(host.Tap(240, 100));  // 0.0
    ASSERT_TRUE(host.Tap(240, 400));  // 1.0
    ASSERT_TRUE(host.Tap(240, 650));  // 1.2
    host.Call([&] { EXPECT_EQ((std::vector<std::string>{"0.0 7", "1.0 7", "1.2 7"}), groups.taps); });
    ASSERT_TRUE(host.Snapshot(Scratch("grouped.png")));
}

TEST_F(ListTest, GroupedMarkRowsCheckByTapAndKeepTheirMarksAsRowsMove)
{
    Groups groups;
    groups.marked = true;
    // Headers of no height: group 0's items 0-300, group 1's 300-600.
    groups.headerHeight = 0;
    GroupedListView* grouped = nullptr;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        grouped = new GroupedListView();
        grouped->Construct(Rectangle(0, 0, 480, 800), GROUPED_LIST_VIEW_STYLE_SECTION);
        grouped->AddGroupedListViewItemEventListener(groups);
        form->AddControl(*grouped);
        grouped->SetItemProvider(groups);
    });
    ASSERT_TRUE(host.Tap(240, 50));   // 0.0 checked
    ASSERT_TRUE(host.Tap(240, 350));  // 1.0 checked
    ASSERT_TRUE(host.Tap(240, 50));   // 0.0 unchecked
    host.Call([&] {
        EXPECT_EQ((std::vector<ListItemStatus>{LIST_ITEM_STATUS_CHECKED, LIST_ITEM_STATUS_CHECKED,
                                               LIST_ITEM_STATUS_UNCHECKED}),
                  groups.statuses);
        EXPECT_FALSE(grouped->IsItemChecked(0, 0));
        EXPECT_TRUE(grouped->IsItemChecked(1, 0));
        // Out of range: refused, and never read past the rows.
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, grouped->SetItemChecked(1, 3, true));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, grouped->SetItemChecked(2, 0, true));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, grouped->SetItemChecked(0, -1, true));
        EXPECT_FALSE(grouped->IsItemChecked(1, 3));
        EXPECT_FALSE(grouped->IsItemChecked(-1, 0));
        EXPECT_EQ(Kwd::E_SUCCESS, grouped->SetItemChecked(0, 2, true));
        // A row taken out of group 0 moves group 1's mark with its row.
        EXPECT_EQ(Kwd::E_SUCCESS, grouped->RefreshList(0, 0, LIST_REFRESH_TYPE_ITEM_REMOVE));
        EXPECT_TRUE(grouped->IsItemChecked(0, 1));
        EXPECT_TRUE(grouped->IsItemChecked(1, 0));
        EXPECT_FALSE(grouped->IsItemChecked(1, 1));
        // A new list forgets every mark.
        grouped->UpdateList();
        EXPECT_FALSE(grouped->IsItemChecked(1, 0));
    });
}

}  // namespace

namespace {

// Twenty pictures of 100 x 100 in cells of 116: four a line on a 480-wide form.
struct Icons : IIconListViewItemProvider, IIconListViewItemEventListener {
    int GetItemCount() override { return 20; }
    IconListViewItem* CreateItem(int index) override
    {
        asked.push_back(index);
        Kwd::Graphics::Bitmap picture;
        picture.Construct(Dimension(100, 100), Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565);
        const Kwd::Base::String text = Kwd::Base::String(L"icon ") + Kwd::Base::String(std::to_wstring(index).c_str());
        return IconListViewItem::CreateIconListItemN(picture, captions ? &text : nullptr);
    }
    bool DeleteItem(int, IconListViewItem* item) override
    {
        delete item;
        ++deleted;
        return true;
    }
    void OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus status) override
    {
        picked.push_back(std::to_string(index) + " " + std::to_string(status));
    }
    bool captions = false;
    std::vector<int> asked;
    std::vector<std::string> picked;
    int deleted = 0;
};

TEST_F(ListTest, IconListsMakeTheLinesOnScreenAndReportTheCellTapped)
{
    Icons icons;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        auto* grid = new IconListView();
        ASSERT_EQ(E_SUCCESS, grid->Construct(Rectangle(0, 0, 480, 300), Dimension(100, 100)));
        grid->AddIconListViewItemEventListener(icons);
        form->AddControl(*grid);
        grid->SetItemProvider(icons);
    });
    // 300 pixels of 116-pixel lines: three lines, twelve cells.
    host.Call([&] { EXPECT_EQ(12u, icons.asked.size()); });
    ASSERT_TRUE(host.Tap(120 + 60, 116 + 50));  // line 1, column 1
    host.Call([&] { EXPECT_EQ((std::vector<std::string>{"5 2"}), icons.picked); });
    ASSERT_TRUE(host.Drag(240, 290, 240, 10));
    host.Call([&] { EXPECT_EQ(8, icons.deleted); });
}

TEST_F(ListTest, IconListsKeepTheirMarginsAndSpacingFreeOfCellsAndSizeTheirCaptions)
{
    // Cells of 116 with 10 free at each side and 30 between them: three a line (pitch 163,
    // cells 133 wide at x 10, 173, 336), lines of 116 + 20.
    Icons icons;
    icons.captions = true;
    IconListView* grid = nullptr;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        grid = new IconListView();
        ASSERT_EQ(E_SUCCESS, grid->Construct(Rectangle(0, 0, 480, 300), Dimension(100, 100)));
        EXPECT_EQ(E_INVALID_ARG, grid->SetMargin(ICON_LIST_VIEW_MARGIN_SIDES, 240));
        EXPECT_EQ(E_INVALID_ARG, grid->SetItemSpacing(-1, 0));
        EXPECT_EQ(E_INVALID_ARG, grid->SetItemTextSize(0));
        grid->SetMargin(ICON_LIST_VIEW_MARGIN_SIDES, 10);
        grid->SetItemSpacing(30, 20);
        grid->SetItemTextSize(26);
        grid->AddIconListViewItemEventListener(icons);
        form->AddControl(*grid);
        grid->SetItemProvider(icons);
    });
    const struct {
        int x, y;
        const char* picked;  // empty: no cell there
    } taps[] = {
        {5, 50, ""},            // the left margin
        {12, 50, "0 2"},        // just inside the first cell
        {150, 50, ""},          // between the first and the second cell
        {180, 50, "1 2"},       // the second cell
        {475, 50, ""},          // the right margin
        {400, 126, ""},         // between the lines
        {180, 136 + 50, "4 2"}  // line 1, column 1
    };
    for (const auto& tap : taps) {
        host.Call([&] { icons.picked.clear(); });
        ASSERT_TRUE(host.Tap(tap.x, tap.y));
        host.Call([&] {
            const std::vector<std::string> none;
            EXPECT_EQ(*tap.picked ? std::vector<std::string>{tap.picked} : none, icons.picked) << tap.x << "," << tap.y;
        });
    }
    host.Call([&] {
        int captions = 0;
        for (const auto& text : Kwd::Host::Screen::TextTrace()) {
            if (text.text.rfind("icon ", 0) == 0) {
                EXPECT_EQ(26, text.size) << text.text;
                ++captions;
            }
        }
        EXPECT_GT(captions, 0);
    });
}

struct Picks : ICustomItemEventListener {
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus) override
    {
        picks.push_back(std::to_string(index) + " " + std::to_string(itemId));
    }
    void OnItemStateChanged(const Control&, int index, int itemId, int elementId, ItemStatus) override
    {
        picks.push_back(std::to_string(index) + " " + std::to_string(itemId) + " " + std::to_string(elementId));
    }
    std::vector<std::string> picks;
};

TEST_F(ListTest, CustomListsKeepTheItemsTheyAreGiven)
{
    Picks picks;
    CustomList* customList = nullptr;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        customList = new CustomList();
        customList->Construct(Rectangle(0, 0, 480, 800), CUSTOM_LIST_STYLE_NORMAL);
        customList->AddCustomItemEventListener(picks);
        form->AddControl(*customList);
        CustomListItemFormat format;
        format.Construct();
        format.AddElement(10001, Rectangle(10, 10, 300, 60), 30);
        for (int i = 0; i < 3; ++i) {
            auto* item = new CustomListItem();
            item->Construct(80);
            item->SetItemFormat(format);
            item->SetElement(10001, Kwd::Base::String(("Product " + std::to_string(i)).c_str()));
            EXPECT_EQ(Kwd::E_INVALID_ARG, item->SetElement(99, L"no slot"));
            customList->AddItem(*item, 700 + i);
        }
        EXPECT_EQ(E_SUCCESS, customList->RemoveItemAt(0));
    });
    ASSERT_TRUE(host.Tap(100, 40));   // row 0 (was 1), on its element
    ASSERT_TRUE(host.Tap(400, 120));  // row 1, beside the element
    host.Call([&] {
        EXPECT_EQ((std::vector<std::string>{"0 701 10001", "1 702"}), picks.picks);
        EXPECT_EQ(2, customList->GetItemCount());
        // A disabled row takes no tap, also once another item is set over it.
        EXPECT_EQ(E_SUCCESS, customList->SetItemEnabled(1, false));
        EXPECT_EQ(Kwd::E_OUT_OF_RANGE, customList->SetItemEnabled(2, false));
        auto* other = new CustomListItem();
        other->Construct(80);
        EXPECT_EQ(E_SUCCESS, customList->SetItemAt(1, *other, 703));
        EXPECT_FALSE(customList->IsItemEnabled(1));
        EXPECT_TRUE(customList->IsItemEnabled(0));
        EXPECT_FALSE(customList->IsItemEnabled(5));
    });
    ASSERT_TRUE(host.Tap(400, 120));
    host.Call([&] { EXPECT_EQ(2u, picks.picks.size()); });
    ASSERT_TRUE(host.Snapshot(Scratch("custom.png")));
}

// A radio list keeps one row checked, the one tapped last; a mark list turns each row over.
TEST_F(ListTest, RadioAndMarkListsCheckWhatIsTapped)
{
    struct Case {
        CustomListStyle style;
        std::vector<bool> afterTwoTaps;  // rows 0 then 2 tapped, row 1 checked first
    };
    const Case cases[] = {{CUSTOM_LIST_STYLE_RADIO, {false, false, true}},
                          {CUSTOM_LIST_STYLE_MARK, {true, true, true}},
                          {CUSTOM_LIST_STYLE_NORMAL, {false, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CustomList* customList = nullptr;
        host.Call([&] {
            if (form != nullptr) {
                frame->RemoveControl(*form);
            }
            form = new Form();
            form->Construct(FORM_STYLE_NORMAL);
            frame->AddControl(*form);
            customList = new CustomList();
            customList->Construct(Rectangle(0, 0, 480, 800), c.style);
            form->AddControl(*customList);
            for (int i = 0; i < 3; ++i) {
                auto* item = new CustomListItem();
                item->Construct(80);
                customList->AddItem(*item, i);
            }
            customList->SetItemChecked(1, true);
        });
        ASSERT_TRUE(host.Tap(240, 40));
        ASSERT_TRUE(host.Tap(240, 200));
        host.Call([&] {
            EXPECT_EQ(c.afterTwoTaps, (std::vector<bool>{customList->IsItemChecked(0), customList->IsItemChecked(1),
                                                         customList->IsItemChecked(2)}));
        });
    }
}

}  // namespace

// An empty list shows its picture above the middle and its text below; without a picture
// the text keeps the whole list.
TEST_F(ListTest, AnEmptyListShowsItsPictureOverItsText)
{
    rows.count = 0;
    Build();
    int middle = 0;
    host.Call([&] {
        Kwd::Graphics::Canvas paint;
        paint.Construct(Rectangle(0, 0, 100, 100));
        paint.FillRectangle(Color(255, 0, 0), Rectangle(0, 0, 100, 100));
        Kwd::Graphics::Bitmap picture;
        picture.Construct(paint, Rectangle(0, 0, 100, 100));
        list->SetTextOfEmptyList(L"Nothing here");
        list->SetBitmapOfEmptyList(&picture);  // copied: the list's own from now
        const Rectangle client = form->GetClientAreaBounds();
        middle = client.y + client.height / 2;
    });
    const auto textTop = [&] {
        host.Call([] {});
        for (const auto& drawn : Kwd::Host::Screen::TextTrace()) {
            if (drawn.text == "Nothing here") {
                return drawn.y;
            }
        }
        return -1;
    };
    const std::string shot = Scratch("empty.png");
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_GE(textTop(), middle) << "the text below the middle";
    EXPECT_EQ("480x800 RGBA\n(255, 0, 0, 255)\n",
              AskPil(shot, "print(im.getpixel((240, " + std::to_string(middle - 10) + ")))"))
        << "the picture ends at the middle";
    host.Call([&] { list->SetBitmapOfEmptyList(nullptr); });
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_LT(textTop(), middle) << "without a picture the text takes the list's middle";
}

// A text drawn into a picture the app paints itself shows in the trace where the picture is
// drawn; a crop keeps the texts inside it, and clearing the canvas forgets them.
TEST_F(ListTest, APicturesOwnTextsReachTheTraceWhereItIsDrawn)
{
    rows.count = 0;
    Build();
    int middle = 0;
    host.Call([&] {
        Kwd::Graphics::Canvas paint;
        paint.Construct(Rectangle(0, 0, 200, 100));
        paint.DrawText(Kwd::Graphics::Point(10, 20), L"painted");
        paint.DrawText(Kwd::Graphics::Point(150, 60), L"corner");
        Kwd::Graphics::Bitmap picture;
        picture.Construct(paint, Rectangle(0, 0, 200, 100));
        Kwd::Graphics::Bitmap crop;
        crop.Construct(picture, Rectangle(100, 50, 100, 50));
        ASSERT_TRUE(crop.GetDrawnTexts());
        ASSERT_EQ(crop.GetDrawnTexts()->size(), 1u);
        EXPECT_EQ((*crop.GetDrawnTexts())[0].text, "corner");
        EXPECT_EQ((*crop.GetDrawnTexts())[0].x, 50);
        EXPECT_EQ((*crop.GetDrawnTexts())[0].y, 10);
        paint.Clear(Rectangle(0, 0, 100, 50));
        Kwd::Graphics::Bitmap cleared;
        cleared.Construct(paint, Rectangle(0, 0, 200, 100));
        ASSERT_TRUE(cleared.GetDrawnTexts());
        EXPECT_EQ(cleared.GetDrawnTexts()->size(), 1u) << "the cleared part's text is gone";
        list->SetTextOfEmptyList(L"Nothing here");
        list->SetBitmapOfEmptyList(&picture);
        const Rectangle client = form->GetClientAreaBounds();
        middle = client.y + client.height / 2;
    });
    host.Call([] {});
    const Kwd::Host::Screen::DrawnText* painted = nullptr;
    const Kwd::Host::Screen::DrawnText* corner = nullptr;
    const auto trace = Kwd::Host::Screen::TextTrace();
    for (const auto& drawn : trace) {
        painted = drawn.text == "painted" ? &drawn : painted;
        corner = drawn.text == "corner" ? &drawn : corner;
    }
    ASSERT_NE(painted, nullptr);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->x - painted->x, 140);
    EXPECT_EQ(corner->y - painted->y, 40);
    EXPECT_LT(painted->y, middle) << "inside the picture, above the list's middle";
}

// The texts a picture carries are those of its pixels now: a canvas painted over and drawn
// again lists only what shows (and stays bounded), and a bitmap built anew or scaled keeps
// no text of what it was.
TEST_F(ListTest, APicturesTextsFollowItsPixelsWhenItIsRedrawn)
{
    using Kwd::Graphics::Bitmap;
    using Kwd::Graphics::Canvas;
    using Kwd::Graphics::Color;
    using Kwd::Graphics::Dimension;
    using Kwd::Graphics::Point;
    const auto texts = [](const Bitmap& bitmap) {
        std::vector<std::string> all;
        if (bitmap.GetDrawnTexts()) {
            for (const auto& text : *bitmap.GetDrawnTexts()) {
                all.push_back(text.text);
            }
        }
        return all;
    };
    host.Call([&] {
        Canvas paint;
        ASSERT_EQ(paint.Construct(Rectangle(0, 0, 200, 100)), E_SUCCESS);
        for (int round = 0; round < 20; ++round) {
            paint.FillRectangle(Color(10, 20, 30), Rectangle(0, 0, 200, 100));
            paint.DrawText(Point(10, 20), Kwd::Base::String(("round " + std::to_string(round)).c_str()));
        }
        Bitmap picture;
        ASSERT_EQ(picture.Construct(paint, Rectangle(0, 0, 200, 100)), E_SUCCESS);
        EXPECT_EQ(texts(picture), std::vector<std::string>{"round 19"}) << "painted over, a text is gone";
        paint.FillRectangle(Color(0, 0, 0, 128), Rectangle(0, 0, 200, 100));
        Bitmap veiled;
        ASSERT_EQ(veiled.Construct(paint, Rectangle(0, 0, 200, 100)), E_SUCCESS);
        EXPECT_EQ(texts(veiled), std::vector<std::string>{"round 19"}) << "a see-through paint leaves it";

        Bitmap scaled;
        ASSERT_EQ(scaled.Construct(picture, Rectangle(0, 0, 200, 100)), E_SUCCESS);
        ASSERT_EQ(scaled.Scale(Dimension(400, 200)), E_SUCCESS);
        ASSERT_EQ(texts(scaled).size(), 1u);
        EXPECT_EQ((*scaled.GetDrawnTexts())[0].x, 20);
        EXPECT_EQ((*scaled.GetDrawnTexts())[0].y, 40);

        Bitmap blank;
        ASSERT_EQ(blank.Construct(picture, Rectangle(0, 0, 200, 100)), E_SUCCESS);
        ASSERT_EQ(blank.Construct(Dimension(200, 100), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
        EXPECT_TRUE(texts(blank).empty()) << "new pixels carry no old text";
        Bitmap read;
        ASSERT_EQ(read.Construct(picture, Rectangle(0, 0, 200, 100)), E_SUCCESS);
        Kwd::Base::ByteBuffer pixels;
        pixels.Construct(4 * 20 * 10);
        ASSERT_EQ(read.Construct(pixels, Dimension(20, 10), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
        EXPECT_TRUE(texts(read).empty()) << "pixels read from a buffer carry no old text";
    });
}
