// The view-group kinds built from a pack that the pack tool made from layout XML: a combo box
// opening, choosing and closing its drop-down list; a grid placing its items in their cells;
// a scroll page whose canvas follows its children and whose viewport stays inside it; tab
// views with and without a separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "pack_fixture.h"
#include "pack_sources.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvComboBox.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvGridView.h"
#include "ui/dvLayout.h"
#include "ui/dvListView.h"
#include "ui/dvScrollView.h"
#include "ui/dvTabView.h"
#include "ui/dvTextWidget.h"
#include "ui/dvTouchEventProcessor.h"
#include "ui/dvViewGroupBuilders.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/mfGestureRecognizer.h"

namespace {

// Layouts of every view-group kind, packed with the UI's own drawables and strings.
constexpr const char* kKindsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<layouts>
  <fixed id="kinds_screen" background="#FFFFFF">
    <combo id="kinds.combo" margin-left="10" margin-top="20" width="200" height="40" background="#F0F0F0"
           button-drawable="toggle_off" button-margin-right="4" button-margin-top="8" button-width="24"
           button-height="24" content-margin-left="4" content-margin-top="4" content-width="160"
           content-height="32" list-separator-height="0">
      <text id="row.red" height="20" text="OK" background="#FF0000"/>
      <text id="row.none" height="20" text="CANCEL"/>
    </combo>
    <combo id="kinds.included" margin-left="10" margin-top="100" width="200" height="40" include="ok_cancel_view">
      <text id="row.only" height="20" text="OK" background="#00FF00"/>
    </combo>
  </fixed>
  <grid id="kinds_grid" margin-left="0" margin-top="0" width="301" height="200" columns="3" rows="2">
    <griditem id="cell.0" position="0"/>
    <griditem id="cell.4" position="4"/>
    <griditem id="cell.6" position="6"/>
    <griditem id="cell.padded" position="2" item-padding-left="5" item-padding-top="3"/>
    <text id="not.an.item" height="20" text="OK"/>
  </grid>
  <grid id="kinds_grid_empty_counts" margin-left="0" margin-top="0" width="120" height="90" columns="0" rows="0">
    <griditem id="only" position="0"/>
  </grid>
  <scroll id="kinds_scroll" margin-left="0" margin-top="0" width="240" height="200">
    <text id="top" margin-left="0" margin-top="0" height="20" text="OK"/>
    <button id="far" margin-left="0" margin-top="500" width="100" height="40" text="CANCEL"/>
  </scroll>
  <tabs id="kinds_tabs" strip-height="30" separator="title_bar" background="#E0E0E0">
    <tabitem id="tab.buttons" margin-left="0" margin-top="0" width="120" height="30" text="OK" content="ok_cancel_view"/>
    <tabitem id="tab.grid" margin-left="120" margin-top="0" width="120" height="30" text="CANCEL"
             content="kinds_grid"/>
  </tabs>
  <tabs id="kinds_tabs_plain" strip-height="30">
    <tabitem id="tab.only" margin-left="0" margin-top="0" width="120" height="30" text="OK" content="ok_cancel_view"/>
  </tabs>
</layouts>
)";

std::vector<uint8_t> g_kindsPack;

class ViewKinds : public PackTest {
protected:
    static void SetUpTestSuite() { g_kindsPack = PackWithLayouts("kinds", kKindsXml); }

    void SetUp() override
    {
        PackTest::SetUp();
        ASSERT_FALSE(g_kindsPack.empty());
        PutBytes("office.dat", g_kindsPack);
        host.Call([] { ASSERT_EQ(dvResManager::instance()->Create(), 1); });
    }

    // The group built from the layout `id` as a top window of the screen.
    template <class Group>
    static Group* BuildTop(const char* id)
    {
        auto* group = new Group;
        EXPECT_EQ(dvUIBuilder::BuildByID(nullptr, group, id), 1) << id;
        return group;
    }

    static dvRect RectOf(const dvWidget* widget)
    {
        dvRect r;
        widget->GetRect(r);
        return r;
    }

    static dvRect RectOf(dvViewGroup* group)
    {
        dvRect r;
        group->GetRect(r);
        return r;
    }

    static bool Shown(const dvViewGroup* group) { return group->GetWindowState() == kMfWindowShown; }

    static void Tap(dvLayout* layout, int x, int y)
    {
        dvTouchEventProcessor touch(layout);
        touch.OnTouchDown(x, y);
        touch.OnTouchUp(x, y);
        touch.OnSingleTouch(x, y);
    }
};

TEST_F(ViewKinds, AComboOpensItsListBelowItselfAndAChosenRowColoursTheValue)
{
    host.Call([] {
        dvViewGroup* screen = BuildTop<dvViewGroup>("kinds_screen");
        auto* combo = dynamic_cast<dvComboBox*>(screen->FindViewGroupById("kinds.combo"));
        ASSERT_NE(combo, nullptr) << "a combo record becomes a combo window";
        dvTextWidget* value = combo->GetContentWidget();
        ASSERT_NE(value, nullptr);
        const dvRect shown = RectOf(value);
        EXPECT_EQ(shown.left, 4) << "on the combo's own canvas";
        EXPECT_EQ(shown.top, 4);
        EXPECT_EQ(shown.Width(), 160);
        const dvWidget* arrow = combo->FindWidgetById(dvComboBox::kButtonId)->FindWidgetById(dvComboBox::kDropdownId);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(RectOf(arrow).right, 200 - 1 - 4) << "placed from its right margin";
        EXPECT_EQ(RectOf(arrow).Height(), 24);

        dvListView* list = combo->GetDropdownList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetParentWindow(), screen) << "a window beside the combo box, not inside it";
        EXPECT_EQ(list->GetParentViewGroup(), combo);
        EXPECT_EQ(list->GetItemNum(), 2u) << "the rows without separators";
        const dvRect drop = RectOf(list);
        EXPECT_EQ(drop.left, 10);
        EXPECT_EQ(drop.top, 20 + 40 - 1) << "from the combo box's bottom edge";
        EXPECT_EQ(drop.Width(), 200);
        EXPECT_EQ(drop.Height(), 80) << "twice the combo box";

        screen->ShowWindow(1, 0);
        EXPECT_TRUE(Shown(combo));
        EXPECT_FALSE(Shown(list)) << "closed after building";
        Tap(combo->GetLayout(), shown.left + 2, shown.top + 2);
        EXPECT_TRUE(Shown(list)) << "a click on the combo opens it";

        // Choosing each row closes the list and copies the row's normal colour, "none" too
        // (colours are words of the drawing context: #FF0000 is 0x0000FF).
        struct Row {
            unsigned long index;
            uint32_t colour;
        } rows[] = {{0, 0x000000FFu}, {1, 0xFF000000u}};
        for (const Row& row : rows) {
            combo->SetStatus(dvComboBox::kOpen);
            ASSERT_TRUE(Shown(list));
            dvWidget* chosen = list->GetItem(row.index);
            ASSERT_NE(chosen, nullptr);
            Tap(list->GetLayout(), RectOf(chosen).left + 2, RectOf(chosen).top + 2);
            EXPECT_FALSE(Shown(list)) << row.index;
            EXPECT_EQ(value->GetBGColor(kDvStateNormal), row.colour) << row.index;
        }
        delete screen;
    });
}

TEST_F(ViewKinds, AComboThatIncludesALayoutBuildsNoButtonButStillItsList)
{
    host.Call([] {
        dvViewGroup* screen = BuildTop<dvViewGroup>("kinds_screen");
        auto* combo = dynamic_cast<dvComboBox*>(screen->FindViewGroupById("kinds.included"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->FindWidgetById(dvComboBox::kButtonId), nullptr);
        EXPECT_NE(combo->FindWidgetById("ok"), nullptr) << "the included layout's buttons";
        EXPECT_NE(combo->FindWidgetById("cancel"), nullptr);
        EXPECT_EQ(combo->GetContentWidget(), nullptr);
        ASSERT_NE(combo->GetDropdownList(), nullptr);
        EXPECT_EQ(combo->GetDropdownList()->GetItemNum(), 1u);
        // A click on an included button opens the list as well.
        const dvRect ok = RectOf(combo->FindWidgetById("ok"));
        Tap(combo->GetLayout(), ok.left + 2, ok.top + 2);
        EXPECT_TRUE(Shown(combo->GetDropdownList()));
        delete screen;

        dvComboBox bare;
        bare.SetStatus(dvComboBox::kOpen);  // no list: ignored
        EXPECT_EQ(bare.GetContentWidget(), nullptr);
    });
}

TEST_F(ViewKinds, AGridPlacesEachItemInTheCellOfItsPosition)
{
    host.Call([] {
        auto* grid = BuildTop<dvGridView>("kinds_grid");
        uint32_t rows = 0, columns = 0;
        grid->GetGridInfo(rows, columns);
        EXPECT_EQ(rows, 2u);
        EXPECT_EQ(columns, 3u);
        struct Cell {
            const char* id;
            uint32_t position;
            int left, top, width, height;
        } cells[] = {
            {"cell.0", 0, 0, 0, 100, 100},
            {"cell.4", 4, 100, 100, 100, 100},
            {"cell.6", 6, 0, 200, 100, 100},     // below the visible rows
            {"cell.padded", 2, 205, 3, 95, 97},  // inset by its paddings
        };
        for (const Cell& cell : cells) {
            dvGridItemWidget* item = grid->FindWidgetByItemPosition(cell.position);
            ASSERT_NE(item, nullptr) << cell.id;
            EXPECT_STREQ(item->GetID(), cell.id);
            const dvRect r = RectOf(item);
            EXPECT_EQ(r.left, cell.left) << cell.id;
            EXPECT_EQ(r.top, cell.top) << cell.id;
            EXPECT_EQ(r.Width(), cell.width) << cell.id;
            EXPECT_EQ(r.Height(), cell.height) << cell.id;
        }
        EXPECT_EQ(grid->FindWidgetByItemPosition(5), nullptr);
        EXPECT_EQ(grid->FindWidgetById("not.an.item"), nullptr) << "only grid items are built";
        // The item below the rows takes a tap once the viewport is scrolled down to it.
        struct Clicks final : dvIClickEventListener {
            int OnWidgetClicked(const dvWidget& widget) override
            {
                seen.push_back(widget.GetID());
                return 1;
            }
            std::vector<std::string> seen;
        } clicks;
        for (uint32_t position : {0u, 6u}) {
            grid->FindWidgetByItemPosition(position)->SetOnClickListener(&clicks);
        }
        grid->SetCanvasSize(301, 400);
        grid->SetViewPort(0, 200);
        // Press and release, a click: the platform hands the window's (50, 50) over on the
        // scrolled canvas, at (50, 250).
        grid->SendMessage(0x200A, 0, 50 | 250 << 16);
        grid->SendMessage(0x200B, 0, 50 | 250 << 16);
        EXPECT_EQ(clicks.seen, (std::vector<std::string>{"cell.6"}));

        // Placed again on a re-layout, even after something moved an item.
        dvGridItemWidget* moved = grid->FindWidgetByItemPosition(4);
        moved->SetMargin(7, 7, dvUnit::kUnset, dvUnit::kUnset);
        moved->SetWidth(10);
        moved->RequestLayout();
        grid->RequestLayout(1);
        EXPECT_EQ(RectOf(moved).left, 100);
        EXPECT_EQ(RectOf(moved).Width(), 100);
        delete grid;

        auto* single = BuildTop<dvGridView>("kinds_grid_empty_counts");
        single->GetGridInfo(rows, columns);
        EXPECT_EQ(rows, 1u) << "a count of 0 is one row";
        EXPECT_EQ(columns, 1u);
        const dvRect whole = RectOf(single->FindWidgetByItemPosition(0));
        EXPECT_EQ(whole.Width(), 120);
        EXPECT_EQ(whole.Height(), 90);
        delete single;
    });
}

TEST_F(ViewKinds, AScrollPageGrowsToItsChildrenAndKeepsItsViewportInside)
{
    host.Call([] {
        auto* page = BuildTop<dvScrollView>("kinds_scroll");
        int width = 0, height = 0;
        page->GetCanvasSize(&width, &height);
        EXPECT_EQ(width, 240);
        EXPECT_EQ(height, 540) << "down to the far button's bottom";
        EXPECT_TRUE(page->IsScrollable());
        EXPECT_TRUE(page->HasVerticalScrollBar());
        int x = 0, y = 0;
        const auto drag = [&](int dy) {
            page->SendMessage(0x200A, 0, 10 | 100 << 16);  // a press
            page->SendMessage(kMfDragMessage, 0, mfGestureRecognizer::Pack(0, dy));
            page->GetViewPort(&x, &y);
            return y;
        };
        EXPECT_EQ(drag(-3000), 540 - 200) << "pinned at the canvas end";
        EXPECT_EQ(drag(5000), 0) << "pinned at the top";

        // Without the far child the canvas shrinks back to the client area.
        page->GetLayout()->RemoveWidget(page->FindWidgetById("far"), 1);
        page->RequestLayout(1);
        page->GetCanvasSize(&width, &height);
        EXPECT_EQ(height, 200);
        EXPECT_FALSE(page->IsScrollable());
        delete page;

        // Children that fit (here included from another layout) leave it unscrollable.
        auto* fits = BuildTop<dvScrollView>("demo_scroll");
        EXPECT_NE(fits->FindWidgetById("ok"), nullptr);
        tq_tagRECT client{};
        fits->GetClientRect(&client);
        fits->GetCanvasSize(&width, &height);
        EXPECT_EQ(height, client.bottom - client.top + 1);
        EXPECT_FALSE(fits->IsScrollable());
        delete fits;
    });
}

TEST_F(ViewKinds, ATabViewStacksItsStripSeparatorAndContents)
{
    struct Case {
        const char* id;
        int separator;  // the separator picture's height, 0 for none
        std::vector<const char*> contents;
    } cases[] = {
        {"kinds_tabs", 20, {"ok_cancel_view", "kinds_grid"}},
        {"kinds_tabs_plain", 0, {"ok_cancel_view"}},
    };
    for (const Case& c : cases) {
        host.Call([&] {
            auto* tabs = BuildTop<dvTabView>(c.id);
            dvViewGroup* strip = tabs->GetTabIndex();
            dvViewGroup* content = tabs->GetTabContent();
            ASSERT_NE(strip, nullptr) << c.id;
            ASSERT_NE(content, nullptr) << c.id;
            EXPECT_EQ(RectOf(strip).top, 0);
            EXPECT_EQ(RectOf(strip).Height(), 30);
            dvViewGroup* separator = tabs->FindViewGroupById("tabview.separator");
            if (c.separator == 0) {
                EXPECT_EQ(separator, nullptr) << c.id;
            } else {
                ASSERT_NE(separator, nullptr) << c.id;
                EXPECT_EQ(RectOf(separator).top, 30);
                EXPECT_EQ(RectOf(separator).Height(), c.separator);
                EXPECT_NE(separator->FindWidgetById("separator"), nullptr);
            }
            EXPECT_EQ(RectOf(content).top, 30 + c.separator) << c.id;
            EXPECT_EQ(RectOf(content).bottom, 319) << c.id;
            for (size_t i = 0; i < c.contents.size(); ++i) {
                dvViewGroup* tab = content->GetViewGroupByIndex(static_cast<int>(i));
                ASSERT_NE(tab, nullptr) << c.id << " " << i;
                EXPECT_STREQ(tab->GetLayout()->GetID(), c.contents[i]);
                EXPECT_EQ(tab->GetParentViewGroup(), content);
                EXPECT_FALSE(Shown(tab)) << "hidden until its tab is chosen";
                EXPECT_STREQ(tabs->GetTabItemWidgetByIndex(static_cast<unsigned>(i))->GetTabContentID(), c.contents[i]);
            }
            tabs->ShowWindow(1, 0);
            EXPECT_TRUE(Shown(content->GetViewGroupByIndex(0))) << "showing selects the first tab";
            if (c.contents.size() > 1) {
                const dvRect second = RectOf(tabs->GetTabItemWidgetByIndex(1));
                Tap(strip->GetLayout(), second.left + 2, second.top + 2);
                EXPECT_FALSE(Shown(content->GetViewGroupByIndex(0)));
                auto* grid = dynamic_cast<dvGridView*>(content->GetViewGroupByIndex(1));
                ASSERT_NE(grid, nullptr) << "a grid record becomes a grid window";
                EXPECT_TRUE(Shown(grid));
                EXPECT_NE(grid->FindWidgetByItemPosition(4), nullptr);
            }
            delete tabs;
        });
    }
}

TEST_F(ViewKinds, KindsWithoutTheirWindowsOrThePackBuildNothing)
{
    host.Call([] {
        dvResManager* resources = dvResManager::instance();
        auto* tabs = static_cast<dvTabViewData*>(resources->GetLayoutDataByID("kinds_tabs"));
        EXPECT_EQ(dvTabViewBuilder::Build(dvRect(0, 0, 239, 319), tabs, nullptr), nullptr);
        dvLayout layout;
        layout.UpdateLayout(dvRect(0, 0, 239, 319));
        EXPECT_EQ(dvTabViewBuilder::BuildChild(&layout, dvRect(0, 0, 239, 319), tabs, nullptr), 0);
        // A tab view already laid out does not take another layout's groups (its own layout
        // would be replaced under the other's owner).
        auto* built = BuildTop<dvTabView>("kinds_tabs");
        EXPECT_EQ(dvUIBuilder::Build(built, &layout, tabs), 0);
        EXPECT_EQ(layout.GetFirstViewGroup(), nullptr);
        EXPECT_NE(built->GetTabContent(), nullptr);
        delete built;
        EXPECT_EQ(dvUIBuilder::BuildLayout(&layout, dvRect(0, 0, 239, 319),
                                           resources->GetLayoutDataByID("dvScrollBarView"), nullptr),
                  1);
        EXPECT_NE(layout.FindWidgetById("vscroll"), nullptr) << "added to the layout there";
        dvViewGroupData plain(kDvViewGroup);
        EXPECT_EQ(dvUIBuilder::BuildLayout(&layout, dvRect(0, 0, 239, 319), &plain, nullptr), 0)
            << "kind 1 is data only";
        EXPECT_EQ(dvUIBuilder::MakeLayout(dvRect(0, 0, 239, 319), &plain), nullptr);
        EXPECT_EQ(dvUIBuilder::CreateViewGroup(kDvViewGroup), nullptr);
        // A combo made without its window has its button but no list.
        auto* combo = static_cast<dvComboBoxData*>(
            resources->GetLayoutDataByID("kinds_screen")->FindWidgetDataById("kinds.combo"));
        ASSERT_NE(combo, nullptr);
        dvLayout* alone = dvComboBoxBuilder::Build(dvRect(0, 0, 239, 319), combo, nullptr);
        ASSERT_NE(alone, nullptr);
        EXPECT_NE(alone->FindWidgetById(dvComboBox::kButtonId), nullptr);
        EXPECT_EQ(dvComboBoxBuilder::BuildList(alone, combo, nullptr), 0);
        delete alone;
    });
}

// Every kind built, opened and used with one heap request refused in turn: each step either
// works or fails cleanly, and nothing it made is left behind.
TEST_F(ViewKinds, ARefusedRequestAtAnyStepOfABuildLeavesNothingBehind)
{
    const auto scenario = [] {
        dvViewGroup* screen = new (std::nothrow) dvViewGroup;
        if (screen != nullptr && dvUIBuilder::BuildByID(nullptr, screen, "kinds_screen") == 1) {
            if (auto* combo = dynamic_cast<dvComboBox*>(screen->FindViewGroupById("kinds.combo"))) {
                combo->SetStatus(dvComboBox::kOpen);
                if (dvListView* list = combo->GetDropdownList(); list != nullptr && list->GetItem(0) != nullptr) {
                    const dvRect row = RectOf(list->GetItem(0));
                    Tap(list->GetLayout(), row.left + 1, row.top + 1);
                }
            }
        }
        delete screen;
        for (const char* id : {"kinds_tabs", "kinds_grid", "kinds_scroll"}) {
            dvViewGroup* group = dvUIBuilder::CreateViewGroup(dvResManager::instance()->GetLayoutDataByID(id)->type);
            if (group != nullptr) {
                dvUIBuilder::BuildByID(nullptr, group, id);
                group->RequestLayout(1);
            }
            delete group;
        }
        dvEditTextWidget edit;
        edit.SetEditMode(dvEditTextWidget::kNumericMode);
        edit.SetMaxValue(100);
        for (char16_t ch : std::u16string(u"1234")) {
            edit.InsertChar(ch);
        }
    };
    host.Call(scenario);  // the pack's records, pictures and texts are read once
    long runs = 0;
    bool ended = false;
    for (long n = 1; !ended && n < 20000; ++n) {
        host.Call([&] {
            const long before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
            scenario();
            ended = common_IHeapInl_MemTest(1) == 0;  // the refusal is still to come
            common::RefuseComponentHeapRequest(0);
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused";
        });
        ++runs;
    }
    EXPECT_TRUE(ended) << "the sweep reached the end of the requests";
    EXPECT_GT(runs, 100);
}

}  // namespace
