// Lists: rows that hold only what shows, the scroll bar that comes and goes with the items,
// scrolling by bar, drag and keys over a long list, focus moves and what the owner hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCListCtrl.h"
#include "control_fixture.h"
#include "control_screen.h"
#include "pal/palCScrollBar.h"

namespace {

class List : public ControlTest {
protected:
    // A 120 by 120 list at (10, 10) of `count` items named by their index.
    palCListCtrl* MakeList(int count, int32_t style = 0)
    {
        UpControls();
        palCListCtrl* list = MakeControl<palCListCtrl>("list");
        tq_tagRECT rect{10, 10, 129, 129};
        EXPECT_EQ(list->CreateControl(&rect, root, LastData()), palctl::kOk);
        list->ShowWindow(1, 0);
        list->SetStyle(style);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(list->AddUnicodeItem(W(std::u16string(u"item ") + Digits(i)), i, 1000 + i), palctl::kOk);
        }
        heard.clear();
        list->RegisterNotify(&Listen);
        return list;
    }
    static std::u16string Digits(int n)
    {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    struct Heard {
        uint32_t code;
        int32_t index;
        uint32_t data;
        bool operator==(const Heard& o) const { return code == o.code && index == o.index && data == o.data; }
    };
    static inline std::vector<Heard> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long)
    {
        heard.push_back({event->type, static_cast<int32_t>(event->param1), event->param2});
        return palctl::kOk;
    }
    // OK pressed and let go: the list acts on its release.
    void Ok(palCWindow* w)
    {
        Key(w, kVKeyOk);
        PAL_WINDOW_EVENT up{palwin::kKeyUp, 0, kVKeyOk, 0};
        applet->IPostEvent(w, &up);
    }
    static int First(palCListCtrl* list)
    {
        int first = -1;
        list->IGetViewFirstItemIndex(&first);
        return first;
    }
    // Every row shows the item of its place in the view, and only those.
    static void ExpectRowsFrom(palCListCtrl* list, int first, int count)
    {
        int slots = 0;
        list->IGetDrawItemListCount(&slots);
        ASSERT_EQ(slots, list->RowCount());
        for (int row = 0; row < slots; ++row) {
            const palCListItem* item = list->Row(row)->item;
            if (first + row < count) {
                ASSERT_NE(item, nullptr) << row;
                EXPECT_EQ(item->index, first + row) << row;
            } else {
                EXPECT_EQ(item, nullptr) << row;
            }
        }
    }
};

// Ten thousand items hold as many drawing slots as rows show; the bar's buttons, track and
// thumb drag and the keys all move the view, and the rows follow.
TEST_F(List, ALongListScrollsByBarDragAndKeys)
{
    OnDevice([&] {
        constexpr int kCount = 10000;
        palCListCtrl* list = MakeList(kCount);
        const int rows = list->RowCount();
        ASSERT_GT(rows, 2);
        ExpectRowsFrom(list, 0, kCount);
        palCScrollBar* bar = list->Bar();
        ASSERT_NE(bar, nullptr);
        uint32_t range = 0;
        bar->GetScrollRange(&range);
        EXPECT_EQ(range, static_cast<uint32_t>(kCount * list->RowHeight()));

        const int b = static_cast<int>(bar->GetButtonSize());
        const int barHeight = bar->WindowRect().Height();
        bar->OnLButtonDown(2, barHeight - 2, 0);  // down button
        bar->OnLButtonUp(2, barHeight - 2, 0);
        EXPECT_EQ(First(list), 1);
        bar->OnLButtonDown(2, barHeight - b - 3, 0);  // the track below the thumb
        bar->OnLButtonUp(2, barHeight - b - 3, 0);
        EXPECT_EQ(First(list), 1 + rows);
        bar->OnLButtonDown(2, 2, 0);  // up button
        bar->OnLButtonUp(2, 2, 0);
        EXPECT_EQ(First(list), rows);
        ExpectRowsFrom(list, rows, kCount);

        // The thumb taken and drawn down: the list answers so that the drag starts, and steps.
        uint32_t thumb = 0;
        bar->GetHandlePosition(&thumb);
        const int at = b + static_cast<int>(thumb) + 1;
        bar->OnLButtonDown(2, at, 0);
        ASSERT_TRUE(bar->IsDragging());
        bar->OnMouseMove(2, at + 10);
        bar->OnLButtonUp(2, at + 10, 0);
        EXPECT_GT(First(list), rows) << "a drag moves the view down";
        ExpectRowsFrom(list, First(list), kCount);

        // Keys: the focus walks down to the last row, then the view follows it.
        list->SetFocus();
        list->UpdateView(0, false);
        for (int k = 0; k < rows + 2; ++k) {
            Key(list, kVKeyDown);
        }
        int focused = -1;
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, rows + 2);
        EXPECT_EQ(First(list), 3);
        ExpectRowsFrom(list, 3, kCount);
        ASSERT_EQ(list->SetFocusedItemIndex(kCount - 1), palctl::kOk);
        EXPECT_EQ(First(list), kCount - rows);
        ExpectRowsFrom(list, kCount - rows, kCount);
        uint32_t position = 0;
        bar->GetHandlePosition(&position);
        EXPECT_EQ(position + b + bar->ThumbLength(), static_cast<uint32_t>(barHeight - b))
            << "the thumb follows the view to the end";
        EXPECT_EQ(list->SetFocusedItemIndex(kCount), palctl::kBadArgument);
    });
}

// As many items as rows keep the bar the list had; one more makes it, one fewer than rows
// drops it, and the rows are laid out again for the room the bar takes.
TEST_F(List, OneItemMoreThanRowsMakesTheBarAndOneFewerDropsIt)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(0);
        const int rows = list->RowCount();
        ASSERT_GT(rows, 1);
        const int32_t wide = list->Row(0)->rect.right;
        for (int i = 0; i < rows; ++i) {
            list->AddUnicodeItem(W(u"x"), i, 0);
        }
        EXPECT_EQ(list->Bar(), nullptr) << "as many items as rows";
        list->AddUnicodeItem(W(u"one more"), rows, 0);
        ASSERT_NE(list->Bar(), nullptr);
        EXPECT_LT(list->Row(0)->rect.right, wide) << "rows make room for the bar";
        list->RemoveItem();
        EXPECT_NE(list->Bar(), nullptr) << "as many as rows again: the bar stays";
        list->RemoveItemAt(0);
        EXPECT_EQ(list->Bar(), nullptr) << "one fewer than rows";
        EXPECT_EQ(list->Row(0)->rect.right, wide);
        list->AddUnicodeItem(W(u"a"), 0, 0);
        list->AddUnicodeItem(W(u"b"), 0, 0);
        ASSERT_NE(list->Bar(), nullptr);
        EXPECT_EQ(list->RemoveAll(), palctl::kOk);
        EXPECT_EQ(list->Bar(), nullptr);
        EXPECT_EQ(list->RemoveItem(), palctl::kNotSupported) << "nothing to take out";
    });
}

// At the last item the focus wraps to the first focusable one under style 0x80 (and back up
// from the top); without it the owner hears the end (0x4407 with 1) and that the list is done.
// Disabled items and headings are skipped both ways.
TEST_F(List, TheFocusWrapsOnlyUnderItsStyle)
{
    struct Case {
        int32_t style;
        int afterDown;
        std::vector<Heard> heardAtEnd;
    };
    const Case cases[] = {
        {0, 3, {{palCListCtrl::kEndCode, 1, 0}, {palCListCtrl::kDoneCode, -1, 0}}},
        {kListWrap, 1, {{palCListCtrl::kFocusCode, 1, 1001}}},
    };
    for (const Case& c : cases) {
        OnDevice([&] {
            palCListCtrl* list = MakeList(4, c.style);
            list->SetOptgroupItem(0, 1);
            list->EnableItem(2, 0);
            list->SetFocus();
            int focused = -1;
            list->GetFocusedItemIndex(&focused);
            EXPECT_EQ(focused, 1) << "the heading is passed";
            Key(list, kVKeyDown);
            list->GetFocusedItemIndex(&focused);
            EXPECT_EQ(focused, 3) << "the disabled item is passed";
            heard.clear();
            Key(list, kVKeyDown);
            list->GetFocusedItemIndex(&focused);
            EXPECT_EQ(focused, c.afterDown) << c.style;
            EXPECT_EQ(heard, c.heardAtEnd) << c.style;
            if (c.style == kListWrap) {
                heard.clear();
                Key(list, kVKeyUp);
                list->GetFocusedItemIndex(&focused);
                EXPECT_EQ(focused, 3) << "up from the top wraps to the bottom";
            }
            Down();
        });
    }
}

// What the owner hears from a check-box list and from a plain one, in order.
TEST_F(List, TheOwnerHearsSelectionOkFocusAndTheEnd)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(3, kListCheckBox);
        list->SetFocus();
        heard.clear();
        Key(list, kVKeyDown);
        Ok(list);
        Ok(list);
        Key(list, kVKeyRight);
        const std::vector<Heard> expected = {
            {palCListCtrl::kFocusCode, 1, 1001}, {palCListCtrl::kSelectedCode, 1, 1001},
            {palCListCtrl::kOkCode, 1, 1001},    {palCListCtrl::kDeselectedCode, 1, 1001},
            {palCListCtrl::kOkCode, 1, 1001},    {palCListCtrl::kDoneCode, -1, 0},
        };
        EXPECT_EQ(heard, expected);
        int32_t* selected = nullptr;
        int count = -1;
        EXPECT_EQ(list->GetSelectedItemList(&selected, &count), palctl::kNotSupported);
        EXPECT_EQ(count, 0);
        Down();
    });
    OnDevice([&] {
        palCListCtrl* list = MakeList(3);
        list->EnableItem(1, 0);
        list->SetFocus();
        heard.clear();
        Ok(list);
        list->FocusItemOK(true, 1);
        const std::vector<Heard> expected = {
            {palCListCtrl::kOkCode, 0, 1000},
            {palCListCtrl::kDoneCode, 0, 1000},
            {palCListCtrl::kOkCode, 1, 1001},  // a disabled item: only OK is told
        };
        EXPECT_EQ(heard, expected);
        Down();
    });
}

// A single-selection list keeps one item selected; the selected list comes in list order.
TEST_F(List, ASingleSelectionListKeepsOneSelected)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(5, kListSelectable);
        EXPECT_EQ(list->SetSelectedItem(1, 1), palctl::kOk);
        EXPECT_EQ(list->SetSelectedItem(3, 1), palctl::kOk);
        EXPECT_EQ(list->SetSelectedItem(9, 1), palctl::kNotSupported);
        int32_t* selected = nullptr;
        int count = 0;
        ASSERT_EQ(list->GetSelectedItemList(&selected, &count), palctl::kOk);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(selected[0], 3);
        common_IHeapInl_Free(selected);
        EXPECT_TRUE(heard.empty()) << "single selection tells no 0x4401";
        list->RemoveItemAt(0);
        tqWString text;
        ASSERT_EQ(list->GetUnicodeItemText(0, text), palctl::kOk);
        EXPECT_EQ(text, W(u"item 1")) << "taking out item 0 renumbers the rest from 0";
        long data = 0;
        EXPECT_EQ(list->GetItemUserData(0, &data), palctl::kOk);
        EXPECT_EQ(data, 1001);
        EXPECT_EQ(list->GetItemUserData(7, &data), palctl::kNotSupported);
        EXPECT_EQ(list->GetItemCount(nullptr), palctl::kBadArgument);
        int32_t style = 0;
        EXPECT_EQ(list->GetStyle(nullptr), palctl::kNothingToDo);
        list->SetStyle(kListCheckBox);
        list->GetStyle(&style);
        EXPECT_EQ(style, kListCheckBox | kListSelectable | kListMultiple);
    });
}

}  // namespace

namespace {

// A press focuses the row under the pen and its release gives it OK; a disabled row or an
// empty one takes nothing.
TEST_F(List, APressFocusesTheRowUnderThePen)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(3, kListSelectable | kListMultiple);
        list->EnableItem(2, 0);
        const auto middleOf = [&](int row) {
            const tq_tagRECT& r = list->Row(row)->rect;
            return tq_tagPOINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
        const tq_tagPOINT second = middleOf(1);
        EXPECT_EQ(list->OnLButtonDown(second.x, second.y, 7), palctl::kPointerNotUsed);
        EXPECT_EQ(list->OnLButtonUp(second.x, second.y, 0), palctl::kPointerNotUsed);
        const std::vector<Heard> expected = {
            {palCListCtrl::kFocusCode, 1, 1001},
            {palCListCtrl::kSelectedCode, 1, 1001},
            {palCListCtrl::kOkCode, 1, 1001},
        };
        EXPECT_EQ(heard, expected);
        heard.clear();
        const tq_tagPOINT third = middleOf(2);
        list->OnLButtonDown(third.x, third.y, 7);
        int focused = -1;
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, 1) << "a disabled row takes no focus";
        const tq_tagPOINT empty = middleOf(list->RowCount() - 1);
        list->OnLButtonDown(empty.x, empty.y, 7);
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, 1) << "an empty row neither";
    });
}

// The size for characters and rows: six pixels of frame, a row per font height and two, and
// the drop-down arrow's room.
TEST_F(List, TheControlSizeCountsRowsAndTheArrow)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(0);
        PAL_LISTCTRL_SKIN skin{};
        list->SetSkin(&skin);
        tq_tagSIZE plain{}, arrow{};
        ASSERT_EQ(list->GetControlSize(10, 4, 0, &plain), palctl::kOk);
        ASSERT_EQ(list->GetControlSize(10, 4, 1, &arrow), palctl::kOk);
        EXPECT_EQ(plain.cy, 4 * list->RowHeight() + 6);
        EXPECT_EQ(arrow.cx, plain.cx + 18);
        skin.colors[17] = 2;  // the two-triangle focus mark
        list->SetSkin(&skin);
        tq_tagSIZE marked{};
        list->GetControlSize(10, 4, 0, &marked);
        EXPECT_EQ(marked.cy, plain.cy + 9);
        EXPECT_EQ(list->GetControlSize(10, 4, 0, nullptr), palctl::kBadArgument);
    });
}

}  // namespace

namespace {

// The selected row is painted in the selected colours exactly where its rectangle says, the
// focused row of a focused list in the focus colours, the others in the normal background.
TEST_F(List, RowsArePaintedWhereTheirRectanglesSay)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(4, kListSelectable);
        PAL_LISTCTRL_SKIN skin{};
        skin.colors[1] = 0x0000F8;  // background
        skin.colors[3] = 0x00F800;  // selected background
        skin.colors[7] = 0xF80000;  // focused background
        list->SetSkin(&skin);
        list->SetSelectedItem(2, 1);
        PaintAll();
        const tq_tagPOINT at = list->ScreenPosition();
        // The right part of a row, clear of its text.
        const auto rowEnd = [&](int index) {
            tq_tagRECT r{};
            EXPECT_EQ(list->IGetItemRect(index, &r), palctl::kOk);
            return tq_tagRECT{at.x + r.right - 20, at.y + r.top, at.x + r.right, at.y + r.bottom};
        };
        const auto area = [](const tq_tagRECT& r) { return (r.right - r.left + 1) * (r.bottom - r.top + 1); };
        EXPECT_EQ(CountOnScreen(0x00F800, rowEnd(2)), area(rowEnd(2)));
        EXPECT_EQ(CountOnScreen(0x0000F8, rowEnd(1)), area(rowEnd(1)));
        EXPECT_EQ(CountOnScreen(0x00F800, rowEnd(1)), 0);
        list->SetFocus();
        PaintAll();
        EXPECT_EQ(CountOnScreen(0xF80000, rowEnd(2)), area(rowEnd(2))) << "the focus went to the selected item";
        tq_tagRECT none{};
        EXPECT_EQ(list->IGetItemRect(9, &none), palctl::kBadArgument);
    });
}

}  // namespace

namespace {

// An item's own colours paint its row in a selectable list, and swap on the focus.
TEST_F(List, AnItemsOwnColoursPaintItsRow)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(3, kListSelectable);
        const PAL_LISTITEM_SKIN own{{0, 0, 0x0000ff, 0x00ff00, 0x808080, 0xff0000}};
        ASSERT_EQ(list->SetItemSkin(1, &own), palctl::kOk);
        EXPECT_EQ(list->SetItemSkin(9, &own), palctl::kNotSupported);
        PaintAll();
        tq_tagRECT row{};
        ASSERT_EQ(list->IGetItemRect(1, &row), palctl::kOk);
        const tq_tagRECT onScreen{10 + row.left, 10 + row.top, 10 + row.right, 10 + row.bottom};
        EXPECT_GT(CountOnScreen(0x00ff00, onScreen), 0) << "its background";
        list->SetFocus();
        list->SetFocusedItemIndex(1);
        PaintAll();
        EXPECT_EQ(CountOnScreen(0x00ff00, onScreen), 0);
        EXPECT_GT(CountOnScreen(0x0000ff, onScreen), 0) << "the text colour fills a focused row";
        list->SetFocusedItemIndex(0);
        list->EnableItem(1, 0);
        PaintAll();
        EXPECT_GT(CountOnScreen(0xff0000, onScreen), 0) << "its disabled background";
        ASSERT_EQ(list->SetItemSkin(1, nullptr), palctl::kOk);
        PaintAll();
        EXPECT_EQ(CountOnScreen(0xff0000, onScreen), 0) << "the list's own colours again";
    });
}

}  // namespace
