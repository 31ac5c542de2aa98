// Lists: rows that hold only what shows, the scroll bar that comes and goes with the items,
// scrolling by bar, drag and keys over a long list, focus moves and what the owner hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCListCtrl.h"
#include "control_fixture.h"
#include "control_screen.h"
#include "controls/control_text.h"
#include "controls/palCCheckBox.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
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

// A font size given after the list was made reaches its rows: measured, laid out and drawn
// in the new size, the bar kept as the items ask.
TEST_F(List, ANewFontSizeLaysTheRowsOutAgain)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(12);
        const int32_t small = list->RowHeight();
        const int smallRows = list->RowCount();
        ASSERT_GT(smallRows, 3);
        long size = 0;
        list->GetFontInfo(kFontInfoSize, &size);
        list->SetFontInfo(kFontInfoSize, 40);
        int height = 0;
        ASSERT_EQ(list->GetItemHeight(&height), palctl::kOk);
        EXPECT_GT(height, small + 10);
        EXPECT_EQ(height, list->GetTextSize(1).cy + 2) << "the rows are of the font now drawn";
        EXPECT_EQ(list->RowCount(), 120 / height);
        EXPECT_LT(list->RowCount(), smallRows);
        EXPECT_EQ(list->Row(1)->rect.top, 3 + height);
        EXPECT_EQ(list->Row(0)->rect.bottom - list->Row(0)->rect.top + 1, height);
        ExpectRowsFrom(list, 0, 12);
        ASSERT_NE(list->Bar(), nullptr);
        list->SetFontInfo(kFontInfoSize, size);
        EXPECT_EQ(list->RowHeight(), small) << "and back";
        EXPECT_EQ(list->RowCount(), smallRows);
        ExpectRowsFrom(list, 0, 12);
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
        const std::vector<Heard> focusOnly = {{palCListCtrl::kFocusCode, 1, 1001}};
        EXPECT_EQ(heard, focusOnly) << "the release lands on the row the press focused: no OK yet";
        EXPECT_EQ(list->OnLButtonClick(second.x, second.y, 7), palctl::kPointerNotUsed);
        const std::vector<Heard> expected = {
            {palCListCtrl::kFocusCode, 1, 1001},
            {palCListCtrl::kSelectedCode, 1, 1001},
            {palCListCtrl::kOkCode, 1, 1001},
        };
        EXPECT_EQ(heard, expected) << "the click on the focused row gives it OK, once";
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
// the drop-down arrow's room; the 8-bit sample letters measure as the drawn ones do.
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
        // Columns and rows are measured in the letters the rows draw in UTF-16.
        tq_tagSIZE letter{};
        ASSERT_EQ(list->GetUnicodeControlSize(W(u"A"), 4, 0, &letter), palctl::kOk);
        EXPECT_GT(letter.cx, 6);
        EXPECT_GT(list->RowHeight(), 2);
        EXPECT_EQ(plain.cx, 10 * (letter.cx - 6) + 6);
        EXPECT_EQ(plain.cy, letter.cy);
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

// Every row of a check-box list holds a box that shows its item's selection; a heading row
// holds none. The box hands its pen to the list: a press focuses the row, the click toggles
// the item through the list, and the box never flips by itself.
TEST_F(List, CheckBoxesFollowTheSelectionAndHandTheirPenToTheList)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(4, kListCheckBox);
        list->SetOptgroupItem(3, 1);
        palCCheckBox* box = nullptr;
        ASSERT_EQ(list->IGetItemCheckBox(0, &box), palctl::kOk);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->CheckState(), palctl::kUnchecked);
        EXPECT_GT(list->Row(0)->textOffset, 2) << "the text starts after the box";
        box->Release();
        palCCheckBox* none = nullptr;
        EXPECT_EQ(list->IGetItemCheckBox(3, &none), palctl::kNothingToDo) << "a heading has no box";
        EXPECT_EQ(none, nullptr);
        const struct {
            int index;
            bool null;
            tqResult answer;
        } refused[] = {
            {-1, false, palctl::kBadArgument}, {5, false, palctl::kBadArgument}, {0, true, palctl::kBadArgument}};
        for (const auto& c : refused) {
            EXPECT_EQ(list->IGetItemCheckBox(c.index, c.null ? nullptr : &none), c.answer) << c.index;
        }

        list->SetSelectedItem(1, 1);
        ASSERT_EQ(list->IGetItemCheckBox(1, &box), palctl::kOk);
        EXPECT_EQ(box->CheckState(), palctl::kChecked) << "a selected item's box is ticked";
        heard.clear();
        PAL_WINDOW_EVENT down{palwin::kPenDown, 0, 0, palwin::PackPoint(1, 1)};
        PAL_WINDOW_EVENT up{palwin::kPenUp, 0, 0, palwin::PackPoint(1, 1)};
        PAL_WINDOW_EVENT click{palwin::kClick, 0, 0, palwin::PackPoint(1, 1)};
        applet->IPostEvent(box, &down);
        applet->IPostEvent(box, &up);
        int focused = -1;
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, 1) << "the press on the box focuses its row";
        EXPECT_TRUE(list->IsFocusState());
        EXPECT_EQ(box->CheckState(), palctl::kChecked) << "the release leaves the box to the list";
        applet->IPostEvent(box, &click);
        EXPECT_EQ(box->CheckState(), palctl::kUnchecked) << "the click deselected the item";
        const std::vector<Heard> expected = {
            {palCListCtrl::kFocusCode, 1, 1001},
            {palCListCtrl::kDeselectedCode, 1, 1001},
            {palCListCtrl::kOkCode, 1, 1001},
        };
        EXPECT_EQ(heard, expected);
        box->Release();

        // A disabled item's box takes the pen without moving anything.
        list->EnableItem(2, 0);
        ASSERT_EQ(list->IGetItemCheckBox(2, &box), palctl::kOk);
        applet->IPostEvent(box, &down);
        applet->IPostEvent(box, &click);
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, 1);
        EXPECT_EQ(box->CheckState(), palctl::kUnchecked);
        box->Release();

        list->SetStyle(0);
        EXPECT_EQ(list->IGetItemCheckBox(0, &none), palctl::kNothingToDo) << "without the style the boxes go";
        EXPECT_EQ(list->Row(0)->textOffset, 2);
    });
}

// Items go in at a place or, past the end or into an empty list, at the end; the focus keeps
// its item; texts come back as heap copies in the default set.
TEST_F(List, ItemsGoInAtAPlaceAndTheirTextsComeBack)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(0);
        EXPECT_EQ(list->AddItemAt("first", 1, 4), palctl::kOk) << "an empty list appends";
        const struct {
            const char* text;
            int position;
        } inserts[] = {{"end", 9}, {"start", 0}, {"middle", 2}, {"negative", -1}};
        for (const auto& c : inserts) {
            EXPECT_EQ(list->AddItemAt(c.text, 7, c.position), palctl::kOk) << c.text;
        }
        const char* order[] = {"start", "first", "middle", "end", "negative"};
        for (int i = 0; i < 5; ++i) {
            char* text = nullptr;
            ASSERT_EQ(list->GetItemText(i, &text), palctl::kOk) << i;
            EXPECT_STREQ(text, order[i]) << i;
            common_IHeapInl_Free(text);
        }
        char* text = reinterpret_cast<char*>(&heard);
        EXPECT_EQ(list->GetItemText(5, &text), palctl::kNotSupported);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(list->GetItemText(0, nullptr), palctl::kBadArgument);

        list->SetFocusedItemIndex(3);
        list->AddItemAt("before", 0, 1);
        int focused = -1;
        list->GetFocusedItemIndex(&focused);
        EXPECT_EQ(focused, 4) << "the focus stays on its item";
        ExpectRowsFrom(list, First(list), 6);
    });
}

// A right-to-left text is kept in logical order and drawn in its visual order.
TEST_F(List, AnItemKeepsItsTextAndItsVisualOrder)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(0);
        const tqWString logical = W(u"ab \u05D0\u05D1\u05D2");
        list->AddUnicodeItem(logical, 0, 0);
        tqWString back;
        list->GetUnicodeItemText(0, back);
        EXPECT_EQ(back, logical);
        EXPECT_EQ(list->Row(0)->item->Shown(), W(u"ab \u05D2\u05D1\u05D0"));
    });
}

// An item's own colours paint its row in a selectable list, swapped on the focused row, its
// disabled pair when disabled; gone with a null skin, and unused while the shell's profile
// service 7 is on or in a list that selects nothing.
TEST_F(List, ItemSkinsPaintTheirRowsWhileTheyApply)
{
    OnDevice([&] {
        palCListCtrl* list = MakeList(4, kListSelectable);
        PAL_LISTCTRL_SKIN skin{};
        skin.colors[1] = 0x0000F8;
        skin.colors[7] = 0xF80000;
        skin.colors[9] = 0x00F8F8;
        list->SetSkin(&skin);
        const PAL_LISTITEM_SKIN own{{0, 0, 0xF800F8, 0x00F800, 0, 0xF8F800}};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(list->SetItemSkin(i, &own), palctl::kOk);
        }
        EXPECT_EQ(list->SetItemSkin(9, &own), palctl::kNotSupported);
        list->EnableItem(2, 0);
        const tq_tagPOINT at = list->ScreenPosition();
        const auto rowEnd = [&](int index) {
            tq_tagRECT r{};
            EXPECT_EQ(list->IGetItemRect(index, &r), palctl::kOk);
            return tq_tagRECT{at.x + r.right - 20, at.y + r.top, at.x + r.right, at.y + r.bottom};
        };
        const auto filled = [&](uint32_t colour, int index) {
            const tq_tagRECT r = rowEnd(index);
            return CountOnScreen(colour, r) == (r.right - r.left + 1) * (r.bottom - r.top + 1);
        };
        PaintAll();
        EXPECT_TRUE(filled(0x00F800, 1)) << "the item's background";
        EXPECT_TRUE(filled(0xF8F800, 2)) << "the item's disabled background";
        EXPECT_TRUE(filled(0x0000F8, 3)) << "an item without colours";
        list->SetFocus();
        list->SetFocusedItemIndex(1);
        PaintAll();
        EXPECT_TRUE(filled(0xF800F8, 1)) << "the focused row shows the item's text colour as background";

        list->SetFocusedItemIndex(3);
        palCShell::Instance()->SetProfileServiceInfo(7, 1);
        PaintAll();
        EXPECT_TRUE(filled(0x0000F8, 1)) << "profile service 7 turns item colours off";
        EXPECT_TRUE(filled(0x00F8F8, 2));
        palCShell::Instance()->SetProfileServiceInfo(7, 0);
        PaintAll();
        EXPECT_TRUE(filled(0x00F800, 1));
        list->SetItemSkin(1, nullptr);
        PaintAll();
        EXPECT_TRUE(filled(0x0000F8, 1)) << "a null skin removes the item's colours";
        list->SetStyle(0);
        PaintAll();
        EXPECT_TRUE(filled(0x00F8F8, 2)) << "a list that selects nothing keeps its own colours";
    });
}

// The focused item's text slides only under style 0x200 (with 0x400 only when too wide),
// by a step each tick, coming back from the right once gone; a slide time of 0 stops it.
TEST_F(List, TheFocusedTextSlidesOnlyWhenItShould)
{
    palCListCtrl* list = nullptr;
    int32_t start = 0;
    OnDevice([&] {
        list = MakeList(0);
        list->AddUnicodeItem(W(u"a text far too long to be shown whole on one row of this list"), 0, 0);
        list->AddUnicodeItem(W(u"short"), 0, 0);
        const struct {
            int32_t style;
            int index;
            bool slides;
        } cases[] = {
            {0, 0, false},
            {kListSlide, 0, true},
            {kListSlide, 1, true},
            {kListSlideLong, 0, true},
            {kListSlideLong, 1, false},
        };
        for (const auto& c : cases) {
            list->SetStyle(c.style);
            list->SetFocusedItemIndex(c.index);
            EXPECT_EQ(list->IsSliding(), c.slides) << c.style << " " << c.index;
            list->SetSlideTime(0);
            EXPECT_FALSE(list->IsSliding());
        }
        list->SetStyle(kListSlide);
        list->SetSlideTime(100);
        list->SetFocus();
        list->SetFocusedItemIndex(0);
        ASSERT_TRUE(list->IsSliding());
        start = list->SlideOffset();
    });
    Ticks(110);
    int32_t step = 0;
    host.Call([&] { step = start - list->SlideOffset(); });
    EXPECT_GT(step, 0) << "a tick moves the text left";
    Ticks(100);
    host.Call([&] { EXPECT_EQ(list->SlideOffset(), start - 2 * step); });
    bool cameBack = false;
    for (int k = 0; k < 200 && !cameBack; ++k) {
        int32_t before = 0;
        host.Call([&] { before = list->SlideOffset(); });
        Ticks(100);
        host.Call([&] { cameBack = list->SlideOffset() > before; });
    }
    EXPECT_TRUE(cameBack) << "once gone, the text comes back from the right";
    host.Call([&] {
        EXPECT_EQ(list->SlideOffset(), list->Row(0)->rect.right);
        list->SetSlideTime(0);
        EXPECT_FALSE(list->IsSliding());
    });
}

struct Drawn {
    int calls = 0;
    std::vector<std::string> texts;
    std::vector<uint16_t> selected;
    uint16_t focused = 0;
    uint16_t count = 0;
    tqResult answer = 0x80360101u;
};
Drawn drawn;

unsigned int DrawOwn(unsigned long, unsigned long, void* parameter, void* record)
{
    EXPECT_EQ(parameter, &drawn);
    const auto* data = static_cast<PAL_LISTCTRL_OD_DATA*>(record);
    ++drawn.calls;
    drawn.texts.clear();
    for (int k = 0; k < std::min<int>(data->rows, data->count - data->first); ++k) {
        drawn.texts.emplace_back(data->items[k].text);
    }
    drawn.selected.assign(data->selected, data->selected + data->selectedCount);
    drawn.focused = data->focused;
    drawn.count = data->count;
    return drawn.answer;
}

// A handler registered for lists draws them: it sees the shown items' texts, the selection
// and the focus, and its "painted" answer keeps the list's own painting off the screen.
TEST_F(List, AnOwnerDrawHandlerPaintsInsteadOfTheList)
{
    OnDevice([&] {
        UpControls();
        drawn = Drawn{};
        applet->ITurnOnOwnerDrawControl(1);
        ASSERT_EQ(
            applet->IRegOwnerDrawControl(palCListCtrl::kClassId, 0, reinterpret_cast<void*>(&DrawOwn), &drawn, nullptr),
            palwin::kOk);
        palCListCtrl* list = MakeControl<palCListCtrl>("list");
        tq_tagRECT rect{10, 10, 129, 129};
        ASSERT_EQ(list->CreateControl(&rect, root, LastData()), palctl::kOk);
        list->ShowWindow(1, 0);
        list->SetStyle(kListMultiple);
        for (const char* text : {"one", "two", "three"}) {
            list->AddItem(text, 0, 0);
        }
        PAL_LISTCTRL_SKIN skin{};
        skin.colors[1] = 0x0000F8;
        list->SetSkin(&skin);
        list->SetSelectedItem(0, 1);
        list->SetSelectedItem(2, 1);
        list->SetFocusedItemIndex(1);
        PaintAll();
        ASSERT_GT(drawn.calls, 0);
        EXPECT_EQ(drawn.texts, (std::vector<std::string>{"one", "two", "three"}));
        EXPECT_EQ(drawn.selected, (std::vector<uint16_t>{0, 2}));
        EXPECT_EQ(drawn.focused, 1);
        EXPECT_EQ(drawn.count, 3);
        const tq_tagRECT onScreen{10, 10, 129, 129};
        EXPECT_EQ(CountOnScreen(0x0000F8, onScreen), 0) << "the handler painted: the list does not";
        drawn.answer = palctl::kOk;
        PaintAll();
        EXPECT_GT(CountOnScreen(0x0000F8, onScreen), 0) << "any other answer lets the list paint";
        applet->ITurnOnOwnerDrawControl(0);
    });
}

}  // namespace
