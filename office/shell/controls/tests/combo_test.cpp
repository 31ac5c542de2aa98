// Combo boxes: the drop-down opened by OK and by a tap, an item chosen by keys and by a tap,
// a cancel that keeps the choice made before, the drop-down placed inside its limit, and what
// the owner hears in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "control_fixture.h"
#include "control_screen.h"
#include "controls/palCCombo.h"
#include "pal/palCSkinManager.h"

namespace combo_test {

struct Heard {
    uint32_t code;
    uint32_t first;
    uint32_t second;
    bool operator==(const Heard& o) const { return code == o.code && first == o.first && second == o.second; }
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << std::hex << "{0x" << h.code << ", " << h.first << ", " << h.second << "}" << std::dec;
}

// Pixels of `rect` darker than mid grey: the ink of black text, whatever its smoothing.
int CountDark(tq_tagRECT rect)
{
    int n = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        for (int x = rect.left; x <= rect.right; ++x) {
            const uint16_t p = ScreenPixel(x, y);
            n += ((p >> 11) & 0x1F) < 16 && ((p >> 5) & 0x3F) < 32 && (p & 0x1F) < 16;
        }
    }
    return n;
}

class Combo : public ControlTest {
protected:
    // A combo box over `rect` (root coordinates) with `count` items "item N" (user data 100 + N).
    palCCombo* MakeCombo(tq_tagRECT rect, int count, palCWindow* parent = nullptr)
    {
        palCCombo* combo = MakeControl<palCCombo>("combo");
        EXPECT_EQ(combo->CreateControl(&rect, parent != nullptr ? parent : root, LastData()), palctl::kOk);
        combo->ShowWindow(1, 0);
        for (int i = 0; i < count; ++i) {
            const std::string text = "item " + std::to_string(i);
            EXPECT_EQ(combo->AddItem(text.c_str(), i, 100 + i), palctl::kOk);
        }
        combo->RegisterNotify(&Listen);
        heard.clear();
        return combo;
    }

    static inline std::vector<Heard> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long)
    {
        heard.push_back({event->type, event->param1, event->param2});
        return palctl::kOk;
    }

    // OK pressed and let go on whatever has the focus.
    void Ok()
    {
        palCWindow* focus = applet->FocusWindow();
        Key(focus, kVKeyOk);
        PAL_WINDOW_EVENT up{palwin::kKeyUp, 0, kVKeyOk, 0};
        applet->IPostEvent(focus, &up);
    }
    void KeyOnFocus(uint32_t key) { Key(applet->FocusWindow(), key); }
    // A tap at a screen point: down and up, which the window that took it turns into a click.
    void Tap(int x, int y)
    {
        Pointer(palwin::kPenDown, x, y);
        Pointer(palwin::kPenUp, x, y);
    }
    static std::u16string Shown(palCCombo* combo)
    {
        const tqWString& t = combo->Text();
        return std::u16string(reinterpret_cast<const char16_t*>(t.GetWStr()), t.SizeOf());
    }
    static int Selected(palCCombo* combo)
    {
        int at = -2;
        combo->GetSelectedItem(&at);
        return at;
    }
    static int ListSelected(palCCombo* combo)
    {
        int32_t* list = nullptr;
        int count = 0;
        if (combo->List()->GetSelectedItemList(&list, &count) != palctl::kOk || count != 1) {
            common_IHeapInl_Free(list);
            return -1;
        }
        const int at = list[0];
        common_IHeapInl_Free(list);
        return at;
    }
};

TEST_F(Combo, OkOpensKeysMoveAndOkChoosesInTheOrderTheOwnerHears)
{
    OnDevice([&] {
        UpControls();
        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 3);
        const uint32_t me = combo->Handle();
        combo->SetFocus();
        Ok();
        ASSERT_TRUE(combo->IsDropped());
        unsigned char shown = 0;
        combo->List()->IsWindowShow(&shown);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(applet->FocusWindow(), combo->List()) << "the open list takes the keys";
        EXPECT_EQ(heard, (std::vector<Heard>{{palCCombo::kFocusCode, 0, 100}, {palCCombo::kOpenedCode, me, 0}}));

        heard.clear();
        KeyOnFocus(kVKeyDown);
        KeyOnFocus(kVKeyDown);
        EXPECT_EQ(Shown(combo), u"item 2") << "the box follows the focus";
        Ok();
        EXPECT_FALSE(combo->IsDropped());
        combo->List()->IsWindowShow(&shown);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(applet->FocusWindow(), combo) << "the focus comes back to the box";
        EXPECT_EQ(heard, (std::vector<Heard>{{palCCombo::kFocusCode, 1, 101},
                                             {palCCombo::kFocusCode, 2, 102},
                                             {palCCombo::kClosedCode, me, 0},
                                             {palCCombo::kDoneCode, me, 0},
                                             {palCCombo::kSelectedCode, me, 1}}));
        EXPECT_EQ(Selected(combo), 2);
        EXPECT_EQ(ListSelected(combo), 2);

        // Closed, the direction keys only tell the owner; clear does nothing.
        heard.clear();
        for (const uint32_t key : {kVKeyUp, kVKeyDown, kVKeyLeft, kVKeyRight, kVKeyClear}) {
            EXPECT_EQ(Key(combo, key), palctl::kKeyUsed) << key;
        }
        EXPECT_EQ(heard, std::vector<Heard>(4, Heard{palCCombo::kDoneCode, me, 0}));
        EXPECT_FALSE(combo->IsDropped());
    });
}

TEST_F(Combo, ATapOpensAndATapOnAnItemChoosesIt)
{
    OnDevice([&] {
        UpControls();
        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 4);
        PaintAll();
        Tap(20, 20);
        ASSERT_TRUE(combo->IsDropped());
        palCListCtrl* list = combo->List();
        tq_tagRECT row{};
        ASSERT_EQ(list->IGetItemRect(3, &row), palctl::kOk);
        tq_tagRECT at{};
        list->GetWindowRect(kRectVisible, &at);
        heard.clear();
        Tap(at.left + row.left + 5, at.top + (row.top + row.bottom) / 2);
        EXPECT_FALSE(combo->IsDropped());
        EXPECT_EQ(Selected(combo), 3);
        EXPECT_EQ(Shown(combo), u"item 3");
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard[heard.size() - 2], (Heard{palCCombo::kDoneCode, combo->Handle(), 0}));
        EXPECT_EQ(heard.back(), (Heard{palCCombo::kSelectedCode, combo->Handle(), 1}));

        // A tap on the box while open cancels.
        Tap(20, 20);
        ASSERT_TRUE(combo->IsDropped());
        KeyOnFocus(kVKeyUp);
        Tap(20, 20);
        EXPECT_FALSE(combo->IsDropped());
        EXPECT_EQ(Selected(combo), 3);
        EXPECT_EQ(Shown(combo), u"item 3");
    });
}

// However the drop-down closes without a choice, the box and the list keep the choice made
// before: one set by the owner, or one chosen in an earlier opening.
TEST_F(Combo, CancellingKeepsTheOldChoice)
{
    OnDevice([&] {
        UpControls();
        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 5);
        palCWindow* other = Make("other", {10, 200, 50, 230});
        ASSERT_EQ(combo->SetSelectedItem(1), palctl::kOk);
        EXPECT_EQ(heard.back(), (Heard{palCCombo::kSelectedCode, combo->Handle(), 0}));
        const auto browseAndCancel = [&](const std::function<void()>& cancel) {
            combo->SetFocus();
            Ok();
            ASSERT_TRUE(combo->IsDropped());
            KeyOnFocus(kVKeyDown);
            KeyOnFocus(kVKeyDown);
            ASSERT_NE(Shown(combo), u"item 1");
            heard.clear();
            cancel();
            EXPECT_FALSE(combo->IsDropped());
        };
        browseAndCancel([&] { KeyOnFocus(kVKeyClear); });
        EXPECT_EQ(heard.back(), (Heard{palCCombo::kCancelledCode, 0, kVKeyClear})) << "with the translated clear key";
        EXPECT_EQ(Selected(combo), 1);
        EXPECT_EQ(ListSelected(combo), 1);
        EXPECT_EQ(Shown(combo), u"item 1");

        browseAndCancel([&] { other->SetFocus(); });
        EXPECT_EQ(Selected(combo), 1) << "the list losing the focus";
        EXPECT_EQ(applet->FocusWindow(), other) << "the focus stays where it went";
        EXPECT_EQ(Shown(combo), u"item 1");

        // A choice made in the list is the one the next cancel keeps.
        combo->SetFocus();
        Ok();
        KeyOnFocus(kVKeyDown);
        Ok();
        ASSERT_EQ(Selected(combo), 2);
        browseAndCancel([&] { combo->MoveWindow(12, 10, 120, 24, 1); });
        EXPECT_EQ(Selected(combo), 2) << "the box moved";
        EXPECT_EQ(Shown(combo), u"item 2");
        EXPECT_EQ(ListSelected(combo), 2);
    });
}

// The drop-down below the box when it fits there, else above, else on the larger side with
// the rows that fit after five pixels; never outside the limit window.
TEST_F(Combo, TheDropDownIsPlacedInsideItsLimit)
{
    struct Case {
        const char* name;
        tq_tagRECT box;  // in the limit's coordinates
        int items;
        bool below;
        int rows;  // 0: as many as fit
    };
    const Case cases[] = {
        {"three items, room below", {10, 10, 129, 33}, 3, true, 3},
        {"ten items show six rows", {10, 10, 129, 33}, 10, true, 6},
        {"at the bottom: upwards", {10, 120, 129, 143}, 4, false, 4},
        {"no room either side: the larger below", {10, 60, 129, 83}, 12, true, 0},
        {"no room either side: the larger above", {10, 76, 129, 99}, 12, false, 0},
    };
    for (const Case& c : cases) {
        OnDevice([&] {
            UpControls();
            // A limit window at (20, 40), 200 by 160; the box inside it.
            palCWindow* limit = Make("limit", {20, 40, 219, 199});
            palCCombo* combo = MakeCombo(c.box, c.items, limit);
            ASSERT_EQ(combo->SetLimitWindow(limit), palctl::kOk);
            ASSERT_EQ(combo->ShowDropDown(1), palctl::kOk);
            palCListCtrl* list = combo->List();
            tq_tagRECT box{}, at{}, bounds{};
            combo->GetWindowRect(kRectVisible, &box);
            list->GetWindowRect(kRectVisible, &at);
            limit->GetWindowRect(kRectVisible, &bounds);
            EXPECT_GE(at.top, bounds.top) << c.name;
            EXPECT_LE(at.bottom, bounds.bottom) << c.name;
            EXPECT_GE(at.left, bounds.left) << c.name;
            EXPECT_LE(at.right, bounds.right) << c.name;
            EXPECT_EQ(at.left, box.left) << c.name;
            EXPECT_EQ(at.right, box.right) << c.name;
            if (c.below) {
                EXPECT_EQ(at.top, box.bottom + 1) << c.name;
            } else {
                EXPECT_EQ(at.bottom, box.top - 1) << c.name;
            }
            const int space = c.below ? bounds.bottom - box.bottom : box.top - bounds.top;
            const int rows = c.rows != 0 ? c.rows : (space - 5) / list->RowHeight();
            EXPECT_EQ(list->RowCount(), rows) << c.name;
            Down();
        });
    }
}

TEST_F(Combo, TheSkinManagersMostRectangleAndTheScreenBoundTheDropDown)
{
    OnDevice([&] {
        UpControls();
        tq_tagRECT most{0, 0, 239, 150};
        palCSkinManager::Instance()->ISetMaxRect(kSkinCombo, &most);
        palCCombo* combo = MakeCombo({10, 60, 129, 83}, 12);
        combo->ShowDropDown(1);
        tq_tagRECT at{};
        combo->List()->GetWindowRect(kRectVisible, &at);
        EXPECT_LE(at.bottom, 150);
        EXPECT_EQ(combo->List()->RowCount(), (150 - 83 - 5) / combo->List()->RowHeight());
    });
}

TEST_F(Combo, OperationsWithoutAListOrWithBadArgumentsAnswerSo)
{
    OnDevice([&] {
        UpControls();
        palCCombo* bare = MakeControl<palCCombo>("bare");
        void* found = nullptr;
        EXPECT_EQ(bare->QueryInterface(palCListCtrl::kClassId, &found), palctl::kNotSupported);
        EXPECT_EQ(bare->AddItem("x", 0, 0), palctl::kNotSupported);
        EXPECT_EQ(bare->RemoveItem(), palctl::kNotSupported);
        EXPECT_EQ(bare->ShowDropDown(1), palctl::kNotSupported);
        EXPECT_EQ(bare->SetSelectedItem(0), palctl::kNotSupported);
        tq_tagRECT r{};
        EXPECT_EQ(bare->GetSubMenuRect(&r), palctl::kNotSupported);
        tqWString text;
        EXPECT_EQ(bare->GetUnicodeItemText(0, text), palctl::kNotSupported);

        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 0);
        EXPECT_EQ(combo->QueryInterface(palCListCtrl::kClassId, &found), palctl::kOk);
        EXPECT_EQ(found, static_cast<void*>(combo->List()->Own()));
        EXPECT_EQ(combo->RemoveItem(), palctl::kNotSupported) << "nothing to take out";
        int count = -1;
        combo->GetItemCount(&count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(combo->GetItemCount(nullptr), palctl::kBadArgument);
        EXPECT_EQ(combo->GetSelectedItem(nullptr), palctl::kBadArgument);
        EXPECT_EQ(combo->GetStyle(nullptr), palctl::kBadArgument);
        EXPECT_EQ(combo->GetControlSize(3, nullptr), palctl::kBadArgument);
        tq_tagSIZE size{};
        EXPECT_EQ(combo->GetUnicodeControlSizeEx(tqWString(), &size), palctl::kBadArgument);
        EXPECT_EQ(combo->SetLimitWindow(nullptr), palctl::kBadArgument);
        EXPECT_EQ(combo->GetSubMenuRect(nullptr), palctl::kBadArgument);

        combo->AddItem("abc", 0, 7);
        char* bytes = nullptr;
        ASSERT_EQ(combo->GetItemText(0, &bytes), palctl::kOk);
        EXPECT_STREQ(bytes, "abc");
        common_IHeapInl_Free(bytes);
        EXPECT_EQ(combo->GetItemText(1, &bytes), palctl::kNotSupported);
        tq_tagSIZE three{}, ex{};
        combo->GetControlSize(3, &three);
        combo->GetControlSizeEx("AAA", &ex);
        EXPECT_EQ(three.cx, ex.cx) << "three letters A either way, with the box's margins";
        EXPECT_EQ(three.cx, combo->GetTextSize(3).cx + 27);
        EXPECT_EQ(three.cy, combo->GetTextSize(3).cy + 6);
        long data = 0;
        combo->GetItemUserData(0, &data);
        EXPECT_EQ(data, 7);
        EXPECT_EQ(combo->GetItemUserData(5, &data), palctl::kNotSupported);
        combo->ShowDropDown(1);
        tq_tagRECT list{}, menu{};
        combo->List()->GetWindowRect(kRectWindow, &list);
        ASSERT_EQ(combo->GetSubMenuRect(&menu), palctl::kOk);
        EXPECT_EQ(menu.right, list.right + 1);
        EXPECT_EQ(menu.bottom, list.bottom + 1);

        // The box's colours go to its list: text and fill, the activated fill for the focused
        // row's text and the activated background, the activated text for the focused fill.
        PAL_COMBO_SKIN skin{};
        for (uint32_t k = 0; k < 15; ++k) {
            skin.colors[k] = 0x100 + k;
        }
        ASSERT_EQ(combo->SetSkin(&skin), palctl::kOk);
        PAL_LISTCTRL_SKIN given{};
        combo->List()->IGetSkin(&given);
        EXPECT_EQ(given.colors[0], 0x100u);
        EXPECT_EQ(given.colors[1], 0x101u);
        EXPECT_EQ(given.colors[6], 0x107u);
        EXPECT_EQ(given.colors[13], 0x107u);
        EXPECT_EQ(given.colors[14], 0x106u);
        EXPECT_EQ(given.colors[7], 0x106u);
        PAL_COMBO_SKIN back{};
        ASSERT_EQ(combo->IGetSkin(&back), palctl::kOk);
        EXPECT_EQ(back.colors[12], 0x10cu);
        EXPECT_EQ(combo->SetSkin(nullptr), palctl::kBadArgument);
    });
}

// What the box paints: its text, grey when every item is disabled; a text too wide ends
// with the marker before the arrow.
TEST_F(Combo, TheBoxDrawsItsTextGreyWhenNothingCanBeChosenAndMarksACutText)
{
    OnDevice([&] {
        UpControls();
        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 2);
        combo->SetSelectedItem(0);
        PaintAll();
        const tq_tagRECT text{14, 12, 80, 31};
        EXPECT_GT(CountDark(text), 0);
        combo->EnableItem(0, 0);
        combo->EnableItem(1, 0);
        combo->UpdateControl(true);
        PaintAll();
        EXPECT_EQ(CountDark(text), 0) << "grey";
        EXPECT_LT(CountOnScreen(0xffffff, text), (text.right - text.left + 1) * (text.bottom - text.top + 1))
            << "but drawn";

        palCCombo* cut = MakeCombo({10, 50, 129, 73}, 0);
        cut->AddUnicodeItem(W(u"a very long item text that cannot fit the box"), 0, 0);
        cut->SetStyle(kComboCutWithMarker);
        cut->SetSelectedItem(0);
        PaintAll();
        const tq_tagRECT& arrow = cut->ArrowRect();
        tq_tagRECT marker{10 + arrow.left - 30, 52, 10 + arrow.left - 1, 71};
        EXPECT_GT(CountDark(marker), 0) << "the marker's dots before the arrow";
        tq_tagRECT past{10 + arrow.left - 5, 52, 10 + arrow.left - 2, 71};
        EXPECT_EQ(CountDark(past), 0) << "nothing runs up to the arrow's box";
    });
}

// A component that draws its combo boxes itself is handed the box's state and text.
TEST_F(Combo, AnOwnerDrawingCallbackPaintsInsteadOfTheBox)
{
    static std::vector<std::string> painted;
    struct Draw {
        static unsigned Paint(unsigned long, unsigned long, void*, void* record)
        {
            const auto* r = static_cast<const palComboOwnerDraw*>(record);
            painted.push_back(std::string(r->text != nullptr ? r->text : "") + "/" + std::to_string(r->activated));
            return 0;
        }
    };
    OnDevice([&] {
        UpControls();
        painted.clear();
        static int32_t metrics[13] = {4, 4, 2, 2};
        applet->ITurnOnOwnerDrawControl(1);
        ASSERT_EQ(applet->IRegOwnerDrawControl(palCCombo::kClassId, 0, reinterpret_cast<void*>(&Draw::Paint), nullptr,
                                               metrics),
                  palwin::kOk);
        palCCombo* combo = MakeCombo({10, 10, 129, 33}, 2);
        combo->SetSelectedItem(1);
        combo->Activate(1);
        PaintAll();
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(painted.back(), "item 1/1");
        EXPECT_EQ(CountOnScreen(0xc2b4b4, {10, 10, 129, 33}), 0) << "the box's own frame is not drawn";
        tq_tagSIZE size{};
        combo->GetControlSize(2, &size);
        EXPECT_EQ(size.cx, combo->GetTextSize(2).cx + 8) << "the owner's margins";
    });
}

}  // namespace combo_test
