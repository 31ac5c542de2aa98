// The text field: typed or committed characters refused past the maximum length, at a line feed of a
// single-line field and in numeric mode, a numeric value held within its range with the
// range-out callback, the change callbacks while editable, backspace and selections; the field
// built from the pack with its help text shown only while empty. A field laid out in a window:
// typing past its box scrolls the caret back inside, a tap puts the caret at the nearest
// character boundary, a drag selects, the caret blinks on the clock, the keypad's composition
// replaces what it composed, and focus asks the main frame to show and hide the keypad.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms_fixture.h"
#include "pack_fixture.h"
#include "porting/held_records.h"
#include "ui/dvLayout.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/mfDC.h"
#include "ui/mf_text_seam.h"

namespace {

class EditRecorder final : public dvIEditEventListener {
public:
    int OnAfterTextChange(dvEditTextWidget*) override { return ++after; }
    int OnBeforeTextChange(dvEditTextWidget*) override { return ++before; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE type) override
    {
        rangeOuts.push_back(type);
        return 1;
    }
    int before = 0, after = 0;
    std::vector<int> rangeOuts;
};

std::u16string TextOf(const dvEditTextWidget& edit)
{
    std::u16string text(static_cast<size_t>(edit.GetEditTextLen()) + 1, u'\0');
    edit.GetEditText(reinterpret_cast<uint16_t*>(text.data()));
    text.pop_back();
    return text;
}

const uint16_t* Wide(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.c_str()); }

class EditText : public UiTest {};

TEST_F(EditText, TypedCharactersAreCheckedAndNumbersHeldInRange)
{
    constexpr int kNone = dvEditTextWidget::kNoValue;
    struct Row {
        const char* what;
        uint32_t maxLength, style;
        int mode, min, max;
        std::u16string typed, shown;
        std::vector<int> rangeOuts;
    } rows[] = {
        {"past the maximum length", 3, 1, 2, kNone, kNone, u"abcd", u"abc", {}},
        {"no limit", 0, 1, 2, kNone, kNone, u"abcdefgh", u"abcdefgh", {}},
        {"a line feed in one line", 0, 1, 2, kNone, kNone, u"a\nb", u"ab", {}},
        {"a line feed in many", 0, 2, 2, kNone, kNone, u"a\nb", u"a\nb", {}},
        {"digits and a leading minus", 0, 1, 8, kNone, kNone, u"-1-2x3", u"-123", {}},
        {"letters in a numeric field", 0, 1, 8, 0, 100, u"ab", u"", {}},
        {"digits in range", 0, 1, 8, 0, 100, u"42", u"42", {}},
        {"over the maximum", 0, 1, 8, 0, 100, u"150", u"100", {1}},
        {"the replaced value is selected", 0, 1, 8, 0, 100, u"1507", u"7", {1}},
        {"under the minimum stays", 0, 1, 8, 10, 100, u"5", u"5", {2}},
        {"under a minimum of 0", 0, 1, 8, 0, 100, u"-3", u"0", {2}},
        {"a leading zero", 0, 1, 8, 0, 100, u"05", u"5", {}},
        {"no maximum, no range", 0, 1, 8, 10, kNone, u"5", u"5", {}},
        {"the limit before the range", 2, 1, 8, 0, 100, u"999", u"99", {}},
    };
    // The keypad sends a key at a time, or commits a whole text at once: either way each
    // character is checked as it goes in.
    const auto keyByKey = [](dvEditTextWidget& edit, const std::u16string& typed) {
        for (char16_t ch : typed) {
            edit.InsertChar(ch);
        }
    };
    const auto committed = [](dvEditTextWidget& edit, const std::u16string& typed) {
        EXPECT_EQ(edit.CompositeEnd(Wide(typed), static_cast<int>(typed.size())), 1);
    };
    host.Call([&] {
        for (const auto& [how, type] :
             {std::pair{"key by key", std::function(keyByKey)}, std::pair{"committed", std::function(committed)}}) {
            for (const Row& row : rows) {
                dvEditTextWidget edit;
                EditRecorder heard;
                edit.SetOnEditEventListener(&heard);
                edit.SetMaxLength(row.maxLength);
                edit.SetEditWidgetStyle(row.style);
                edit.SetEditMode(row.mode);
                edit.SetMinValue(row.min);
                edit.SetMaxValue(row.max);
                type(edit, row.typed);
                EXPECT_EQ(TextOf(edit), row.shown) << row.what << ", " << how;
                EXPECT_EQ(heard.rangeOuts, row.rangeOuts) << row.what << ", " << how;
                EXPECT_EQ(edit.GetCursorPos(), static_cast<int>(row.shown.size())) << row.what << ", " << how;
            }
        }
        dvEditTextWidget edit;
        EXPECT_EQ(edit.InsertChar(0), 0) << "code 0 is no character";
        EXPECT_EQ(edit.GetEditTextLen(), 0);
    });
}

TEST_F(EditText, TheListenerHearsChangesOnlyWhileTheFieldIsEditable)
{
    host.Call([] {
        dvEditTextWidget edit;
        EditRecorder heard;
        edit.SetOnEditEventListener(&heard);
        edit.InsertChar('a');
        EXPECT_EQ(heard.before + heard.after, 0) << "not focused";
        edit.OnClick();
        EXPECT_TRUE(edit.IsFocused());
        EXPECT_TRUE(edit.IsEditable());
        EXPECT_EQ(edit.GetDrawStatus(), kDvWidgetNormal) << "no focused look while editing";
        edit.InsertChar('b');
        edit.InsertChar('c');
        EXPECT_EQ(heard.before, 2);
        EXPECT_EQ(heard.after, 2);
        edit.SetMaxLength(3);
        EXPECT_EQ(edit.InsertChar('d'), 0);
        EXPECT_EQ(heard.before, 2) << "a refused character changes nothing";
        edit.SetSelectRange(0, 2);
        edit.SetFocus(0);
        EXPECT_FALSE(edit.IsEditable());
        int start = 0, end = 0;
        edit.GetSelectRange(&start, &end);
        EXPECT_EQ(start, -1) << "losing the focus drops the selection";
        EXPECT_EQ(end, -1);
    });
}

TEST_F(EditText, SettingTheTextIsAllOrNothing)
{
    host.Call([] {
        dvEditTextWidget edit;
        ASSERT_EQ(edit.SetEditText(Wide(u"keep")), 1);
        EXPECT_EQ(edit.SetEditText(Wide(u"a\nb")), 0) << "a line feed in one line";
        EXPECT_EQ(TextOf(edit), u"keep");
        edit.SetEditWidgetStyle(dvEditTextWidget::kMultiLine);
        ASSERT_EQ(edit.SetEditText(Wide(u"a\r\nb\rc")), 1);
        EXPECT_EQ(TextOf(edit), u"a\nb\rc") << "CR LF is one line feed; a lone CR stays";
        edit.SetMaxLength(2);
        ASSERT_EQ(edit.SetEditText(Wide(u"wxyz")), 1) << "the limit cuts, it does not refuse";
        EXPECT_EQ(TextOf(edit), u"wx");
        EXPECT_EQ(edit.GetCursorPos(), 2);
        // Full, but a selection lets a character in.
        EXPECT_EQ(edit.InsertChar('q'), 0);
        edit.SetSelectRange(2, 0);
        EXPECT_EQ(edit.InsertChar('q'), 1);
        EXPECT_EQ(TextOf(edit), u"q");
        edit.SetEditMode(dvEditTextWidget::kNumericMode);
        EXPECT_EQ(edit.SetEditText(Wide(u"1-")), 0) << "a minus only at the start";
        EXPECT_EQ(edit.SetEditText(Wide(u"-1")), 1);
        ASSERT_EQ(edit.SetEditText(nullptr), 1);
        EXPECT_EQ(edit.GetEditTextLen(), 0);
    });
}

TEST_F(EditText, BackspaceTakesTheSelectionOrTheCharacterBeforeTheCursor)
{
    host.Call([] {
        dvEditTextWidget edit;
        edit.SetEditText(Wide(u"abcdef"));
        edit.SetSelectRange(4, 2);
        EXPECT_EQ(edit.DeleteText(), 1);
        EXPECT_EQ(TextOf(edit), u"abef") << "only the selection";
        EXPECT_EQ(edit.GetCursorPos(), 2);
        EXPECT_EQ(edit.DeleteText(), 1);
        EXPECT_EQ(TextOf(edit), u"aef");
        edit.SetCursorPos(0);
        EXPECT_EQ(edit.DeleteText(), 0) << "nothing before the cursor";
        EXPECT_EQ(TextOf(edit), u"aef");
        EXPECT_EQ(edit.DeleteCharAt(3), 0) << "past the end";
        EXPECT_EQ(edit.DeleteSelectRange(), 0);
    });
}

class EditFromPack : public PackTest {
protected:
    void TearDown() override
    {
        mf_text_seam::SetTrace(nullptr);
        PackTest::TearDown();
    }
};

TEST_F(EditFromPack, TheFieldTakesItsRecordAndShowsItsHelpTextOnlyWhileEmpty)
{
    std::vector<std::u16string> drawn;
    mf_text_seam::SetTrace([&](const uint16_t* t, int n, const tq_tagRECT&) {
        drawn.emplace_back(reinterpret_cast<const char16_t*>(t), static_cast<size_t>(n));
    });
    host.Call([&] {
        palCWindow* window = Make("screen", {0, 0, 239, 319});
        dvViewGroupData* combo = dvResManager::instance()->GetLayoutDataByID("demo_combo");
        ASSERT_NE(combo, nullptr);
        auto* record = static_cast<dvWidgetData*>(combo->FindWidgetDataById("combo.edit"));
        ASSERT_NE(record, nullptr);
        dvWidget* built = dvWidgetBuilder::Build(dvRect(0, 0, 239, 29), record);
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->GetType(), kDvEditTextWidget);
        auto* edit = static_cast<dvEditTextWidget*>(built);
        EXPECT_EQ(edit->GetMaxLength(), 32u);
        EXPECT_EQ(edit->GetMaxLine(), 1u);
        EXPECT_EQ(edit->GetHelpTextColor(), 0x00808080u);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(edit->GetHelpText())), u"Cancel");
        EXPECT_EQ(TextOf(*edit), u"OK") << "the record's text is the content";
        EXPECT_EQ(edit->GetText(), nullptr);

        const auto paint = [&] {
            drawn.clear();
            mfDC dc(window, nullptr);
            edit->Paint(&dc);
            return drawn;
        };
        EXPECT_EQ(paint(), (std::vector<std::u16string>{u"OK"}));
        edit->SetEditText(nullptr);
        EXPECT_EQ(paint(), (std::vector<std::u16string>{u"Cancel"})) << "empty: the help text";
        edit->InsertChar('x');
        EXPECT_EQ(paint(), (std::vector<std::u16string>{u"x"})) << "one character hides it";
        edit->SetEditWidgetStyle(dvEditTextWidget::kSingleLine | dvEditTextWidget::kPassword);
        edit->InsertChar('y');
        EXPECT_EQ(paint(), (std::vector<std::u16string>{u"**"}));
        delete edit;
    });
}

// A field of a 16-point font in a 100 by 24 pixel box at (10, 10) of a window.
class EditInWindow : public forms_fixture::FormsTest {
protected:
    static constexpr int kLeft = 10, kTop = 10, kWidth = 100, kHeight = 24;

    dvEditTextWidget* Open(uint32_t style = dvEditTextWidget::kSingleLine)
    {
        group = new dvViewGroup;
        tq_tagRECT rect{0, 0, 239, 319};
        EXPECT_EQ(group->Create(nullptr, &rect, 0), 1);
        auto* layout = new dvLayout;
        layout->SetID("edit");
        group->SetLayout(layout);
        auto* edit = new dvEditTextWidget;
        edit->SetMargin(kLeft, kTop, dvres::kUnset, dvres::kUnset);
        edit->SetWidth(kWidth);
        edit->SetHeight(kHeight);
        edit->SetTextSize(16);
        edit->SetEditWidgetStyle(style);
        group->AddWidget(edit);
        dvRect area;
        group->GetClientRect(&area);
        layout->UpdateLayout(area);
        edit->UpdateLayout(area);
        return edit;
    }
    void TearDown() override
    {
        host.Call([this] { delete group; });
        FormsTest::TearDown();
    }
    static void Touch(dvEditTextWidget* edit, dvTouchEventInfo::E_TOUCH_TYPE type, int x)
    {
        const dvTouchEventInfo info(type, x, kTop + kHeight / 2);
        if (type == dvTouchEventInfo::kTouchDown) {
            edit->OnTouchDown(info);
        } else if (type == dvTouchEventInfo::kTouchMove) {
            edit->OnTouchMove(info);
        } else {
            edit->OnTouchUp(info);
        }
    }
    // The window's x of the boundary before character `i`.
    static int Boundary(const dvEditTextWidget* edit, int i)
    {
        const int right = i == 0 ? 0 : edit->GetCharRect(i - 1).right;
        return kLeft + right + edit->GetScrollX();
    }

    dvViewGroup* group = nullptr;
};

TEST_F(EditInWindow, TypingPastTheBoxScrollsSoTheCaretStaysInside)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        edit->SetFocus(1);
        for (int typed = 1; typed <= 30; ++typed) {
            ASSERT_EQ(edit->InsertChar('m'), 1);
            const tq_tagRECT last = edit->GetCharRect(typed - 1);
            ASSERT_GT(last.right - last.left, 0) << "measured in the field's font";
            EXPECT_EQ(last.left, typed == 1 ? 0 : edit->GetCharRect(typed - 2).right) << "cells side by side";
            EXPECT_GE(edit->GetCaretX(), 0) << typed;
            EXPECT_LT(edit->GetCaretX(), kWidth) << typed;
            EXPECT_EQ(edit->GetCaretX(), last.right + edit->GetScrollX()) << "the caret after the last cell";
            EXPECT_LE(edit->GetScrollX(), 0);
            if (last.right >= kWidth) {
                EXPECT_EQ(edit->GetCaretX(), kWidth - 1) << "pinned to the box's last column";
            } else {
                EXPECT_EQ(edit->GetScrollX(), 0) << "no scroll while the text fits";
            }
        }
        dvRect caret;
        edit->GetCursorRect(caret);
        EXPECT_EQ(caret.left, kLeft + kWidth - 1);
        EXPECT_EQ(caret.Width(), 1);

        // Back to a character scrolled out on the left: its right edge comes to the box's left.
        edit->SetCursorPos(3);
        EXPECT_EQ(edit->GetScrollX(), -edit->GetCharRect(2).right);
        EXPECT_EQ(edit->GetCaretX(), 0);
        edit->SetCursorPos(0);
        EXPECT_EQ(edit->GetScrollX(), 0);
        EXPECT_EQ(edit->GetCaretX(), 0);
    });
}

TEST_F(EditInWindow, ABackspaceThatTakesTheCaretOutBringsAThirdOfTheBoxBack)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        const std::u16string many(30, u'm');
        edit->SetEditText(Wide(many));
        const int end = edit->GetCharRect(29).right;
        ASSERT_GT(end, kWidth);
        EXPECT_EQ(edit->GetScrollX(), kWidth - 1 - end) << "a field not being edited shows the text's end";

        edit->SetFocus(1);
        edit->SetCursorPos(20);
        ASSERT_EQ(edit->GetCaretX(), 0) << "the caret at the box's left edge";
        const int before = edit->GetScrollX();
        ASSERT_EQ(edit->DeleteText(), 1);
        EXPECT_GT(edit->GetScrollX(), before);
        EXPECT_GE(edit->GetCaretX(), kWidth / 3) << "a third of the box of text before the caret";
        EXPECT_LT(edit->GetCaretX(), kWidth);
        EXPECT_EQ(edit->GetCaretX(), edit->GetCharRect(18).right + edit->GetScrollX());

        edit->SetCursorPos(2);
        ASSERT_EQ(edit->DeleteText(), 1);
        EXPECT_EQ(edit->GetScrollX(), 0) << "back to the start of the text";
    });
}

TEST_F(EditInWindow, AManyLineFieldWrapsAtTheBoxWidthAndAtLineFeeds)
{
    std::vector<std::pair<std::u16string, int>> drawn;
    mf_text_seam::SetTrace([&](const uint16_t* t, int n, const tq_tagRECT& at) {
        drawn.emplace_back(std::u16string(reinterpret_cast<const char16_t*>(t), static_cast<size_t>(n)), at.top);
    });
    host.Call([&] {
        dvEditTextWidget* edit = Open(dvEditTextWidget::kMultiLine);
        edit->SetLineGap(2);
        edit->SetEditText(Wide(u"ab\ncd"));
        const tq_tagRECT b = edit->GetCharRect(1), feed = edit->GetCharRect(2), c = edit->GetCharRect(3);
        EXPECT_EQ(feed.left, 0) << "a line feed starts the next line";
        EXPECT_EQ(feed.top, b.bottom + 2);
        EXPECT_EQ(std::vector<int>({c.left, c.top}), std::vector<int>({0, feed.top}));
        for (int i = 0; i < 12; ++i) {
            edit->InsertChar('m');
        }
        int lines = 1;
        for (int i = 1; i < edit->GetEditTextLen(); ++i) {
            const tq_tagRECT cell = edit->GetCharRect(i);
            EXPECT_LT(cell.right, kWidth) << "no cell reaches the box's width: " << i;
            lines += cell.top != edit->GetCharRect(i - 1).top ? 1 : 0;
        }
        EXPECT_GE(lines, 3) << "the m's wrapped";
        EXPECT_EQ(edit->GetScrollX(), 0);
        EXPECT_LE(edit->GetScrollY(), 0) << "the caret's line kept in the box";
        mfDC dc(group);
        drawn.clear();
        edit->Paint(&dc);
        ASSERT_FALSE(drawn.empty());
        for (const auto& [text, top] : drawn) {
            EXPECT_EQ(text.find(u'\n'), std::u16string::npos) << "line feeds are not drawn";
        }
    });
    mf_text_seam::SetTrace(nullptr);
}

TEST_F(EditInWindow, AnAutoSizingFieldGrowsWithItsTextWithinItsLimits)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open(dvEditTextWidget::kMultiLine | dvEditTextWidget::kAutoSize);
        edit->SetMinHeight(30);
        edit->SetMaxHeight(50);
        edit->SetMaxWidth(150);
        edit->InsertChar('m');
        const int line = edit->GetCharRect(0).bottom;
        ASSERT_LT(line, 30);
        EXPECT_EQ(edit->GetHeight(), 30) << "raised to the least height";
        EXPECT_EQ(edit->GetWidth(), kWidth);
        while (edit->GetCharRect(edit->GetEditTextLen() - 1).right + 20 < kWidth) {
            edit->InsertChar('m');
        }
        edit->InsertChar('m');
        edit->InsertChar('m');
        // The text that ran below the box widened the field, up to its widest, where it fits again.
        EXPECT_EQ(edit->GetWidth(), 150);
        dvRect box;
        edit->GetTextRect(box);
        EXPECT_EQ(box.Width(), 150) << "laid out again";
        const int last = edit->GetEditTextLen() - 1;
        EXPECT_EQ(edit->GetCharRect(last).top, 0) << "one line again";
        for (int i = 0; i < 40; ++i) {
            edit->InsertChar('m');
        }
        EXPECT_EQ(edit->GetWidth(), 150) << "never past the widest";
        EXPECT_EQ(edit->GetHeight(), 50) << "never past the tallest";
        EXPECT_LT(edit->GetScrollY(), 0) << "the caret's line scrolled into the box";
    });
}

TEST_F(EditInWindow, ATapPutsTheCaretAtTheNearestCharacterBoundary)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        edit->SetEditText(Wide(u"abcdef"));
        edit->SetFocus(1);
        const tq_tagRECT c = edit->GetCharRect(2);
        struct Row {
            const char* what;
            int x, cursor;
        } rows[] = {
            {"the left part of a character", kLeft + c.left + 1, 2},
            {"the right part of a character", kLeft + c.right - 1, 3},
            {"left of the text", 0, 0},
            {"right of the text", kLeft + kWidth - 2, 6},
            {"a boundary itself", Boundary(edit, 4), 4},
        };
        for (const Row& row : rows) {
            edit->SetCursorPos(row.cursor == 0 ? 6 : 0);  // somewhere else first
            Touch(edit, dvTouchEventInfo::kTouchDown, row.x);
            Touch(edit, dvTouchEventInfo::kTouchUp, row.x);
            EXPECT_EQ(edit->GetCurrentPosition(), row.cursor) << row.what;
            EXPECT_EQ(kLeft + edit->GetCaretX(), Boundary(edit, row.cursor)) << row.what;
            int start = 0, end = 0;
            edit->GetSelectRange(&start, &end);
            EXPECT_EQ(start, end) << "a tap selects nothing: " << row.what;
            EXPECT_FALSE(edit->IsTouchCaptured()) << row.what;
        }
        EXPECT_EQ(edit->GetCaretPosFrom(kLeft + c.left + 1, -40), 2) << "above the field counts as its top";
        edit->SetEditText(nullptr);
        EXPECT_EQ(edit->GetCaretPosFrom(kLeft, kTop), -1) << "an empty field";
    });
}

TEST_F(EditInWindow, ADragSelectsFromThePressToTheFinger)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        edit->SetEditText(Wide(u"abcdef"));
        edit->SetFocus(1);
        const auto selection = [&] {
            int start = 0, end = 0;
            edit->GetSelectRange(&start, &end);
            return std::vector<int>{start, end, edit->GetCurrentPosition()};
        };
        Touch(edit, dvTouchEventInfo::kTouchDown, Boundary(edit, 1));
        EXPECT_TRUE(edit->IsTouchCaptured());
        Touch(edit, dvTouchEventInfo::kTouchMove, Boundary(edit, 4));
        EXPECT_EQ(selection(), (std::vector<int>{1, 4, 4})) << "the cursor follows the finger";
        Touch(edit, dvTouchEventInfo::kTouchUp, Boundary(edit, 5));
        EXPECT_EQ(selection(), (std::vector<int>{1, 5, 5})) << "the release ends it";
        edit->InsertChar('z');
        EXPECT_EQ(TextOf(*edit), u"azf") << "typing replaces the selection";

        // Backwards, from the press at the cursor itself.
        edit->SetEditText(Wide(u"abcdef"));
        edit->SetCursorPos(5);
        Touch(edit, dvTouchEventInfo::kTouchDown, Boundary(edit, 5));
        Touch(edit, dvTouchEventInfo::kTouchMove, Boundary(edit, 2));
        Touch(edit, dvTouchEventInfo::kTouchUp, Boundary(edit, 2));
        EXPECT_EQ(selection(), (std::vector<int>{5, 2, 2}));
        EXPECT_EQ(edit->DeleteText(), 1);
        EXPECT_EQ(TextOf(*edit), u"abf");

        // A field that is not being edited selects nothing by dragging.
        edit->SetFocus(0);
        edit->SetCursorPos(0);
        Touch(edit, dvTouchEventInfo::kTouchDown, Boundary(edit, 1));
        Touch(edit, dvTouchEventInfo::kTouchMove, Boundary(edit, 3));
        int start = 0, end = 0;
        edit->GetSelectRange(&start, &end);
        EXPECT_EQ(start, end);
        Touch(edit, dvTouchEventInfo::kTouchUp, Boundary(edit, 3));
    });
}

TEST_F(EditInWindow, TheCaretBlinksOnTheClockOnlyWhileEditing)
{
    dvEditTextWidget* edit = nullptr;
    host.Call([&] {
        edit = Open();
        EXPECT_FALSE(edit->IsCaretBlinking());
        edit->SetFocus(1);
        EXPECT_TRUE(edit->IsCaretBlinking());
    });
    std::vector<bool> shown;
    for (int tick = 0; tick < 3; ++tick) {
        // The shell's 10 ms tick runs a timer due at 500 ms on the tick after it.
        host.Advance(tick == 0 ? 515 : 500);
        host.Call([&] { shown.push_back(edit->IsCaretVisible()); });
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
    host.Call([&] {
        edit->SetFocus(0);
        EXPECT_FALSE(edit->IsCaretBlinking());
        EXPECT_FALSE(edit->IsCaretVisible());
    });
    host.Advance(1100);
    host.Call([&] { EXPECT_FALSE(edit->IsCaretVisible()) << "the stopped timer never fires"; });
}

TEST_F(EditInWindow, CompositionReplacesWhatItComposedAndEndsOnTheLastCharacter)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        edit->SetEditText(Wide(u"xy"));
        edit->SetFocus(1);
        const std::u16string k = u"k", ka = u"ka", kan = u"kan", n = u"n";
        EXPECT_EQ(edit->Compositing(Wide(k), 1, 0), 1);
        EXPECT_TRUE(edit->IsComposing());
        EXPECT_EQ(TextOf(*edit), u"xyk");
        EXPECT_EQ(edit->Compositing(Wide(ka), 2, 0), 2) << "the composed part replaced";
        EXPECT_EQ(TextOf(*edit), u"xyka");
        EXPECT_EQ(edit->Compositing(Wide(kan), 3, 0), 3);
        EXPECT_EQ(TextOf(*edit), u"xykan");
        EXPECT_EQ(edit->CompositeEnd(Wide(n), 1), 1) << "the last character replaced by the final one";
        EXPECT_EQ(TextOf(*edit), u"xykan");
        EXPECT_FALSE(edit->IsComposing());
        EXPECT_EQ(edit->GetCurrentPosition(), 5);
        EXPECT_EQ(edit->GetCaretX(), edit->GetCharRect(4).right);

        EditRecorder recorder;
        edit->SetOnEditEventListener(&recorder);
        EXPECT_EQ(edit->OnClearData(), 1) << "the keypad's backspace";
        EXPECT_EQ(TextOf(*edit), u"xyka");
        EXPECT_GE(recorder.before, 1);
        EXPECT_EQ(recorder.before, recorder.after);
        edit->SetFocus(0);
        EXPECT_EQ(edit->OnClearData(), 0) << "not while the field is not edited";
        EXPECT_EQ(TextOf(*edit), u"xyka");
        edit->SetOnEditEventListener(nullptr);

        edit->SetFocus(1);
        edit->SetEditMode(dvEditTextWidget::kNumericMode);
        EXPECT_EQ(edit->Compositing(Wide(k), 1, 0), 0) << "a refused first character composes nothing";
        EXPECT_FALSE(edit->IsComposing());
    });
}

// The keypad commits a whole text at once (pasted, or typed faster than it composes) with no
// composition running: nothing the user typed before is taken for a composed character.
TEST_F(EditInWindow, ACommitWithoutACompositionGoesInAtTheCursorOverTheSelection)
{
    host.Call([&] {
        dvEditTextWidget* edit = Open();
        edit->SetEditText(Wide(u"report"));
        edit->SetFocus(1);
        edit->SetSelectRange(0, 6);
        EXPECT_EQ(edit->CompositeEnd(Wide(u"final"), 5), 1);
        EXPECT_EQ(TextOf(*edit), u"final") << "the selected name replaced";
        EXPECT_EQ(edit->CompositeEnd(Wide(u"ly"), 2), 1);
        EXPECT_EQ(TextOf(*edit), u"finally") << "added at the cursor, no character lost";
        EXPECT_EQ(edit->GetCurrentPosition(), 7);
        EXPECT_FALSE(edit->IsComposing());
    });
}

// A main frame that writes down the messages it is sent.
class MessageFrame final : public dvForm {
public:
    tqResult OnUserMessage(uint32_t code, uint32_t a, uint32_t b) override
    {
        // The keypad request is held while the message is handled: its mode and line kind.
        if (const auto* request =
                static_cast<tagUI_VKInfo*>(porting::HeldRecord(porting::RecordKind::KeypadRequest, a))) {
            EXPECT_NE(request->edit, nullptr);
            a = static_cast<uint32_t>(request->editMode);
            b = static_cast<uint32_t>(request->inputMode);
        }
        sent.push_back({code, a, b});
        return dvForm::OnUserMessage(code, a, b);
    }
    std::vector<std::vector<uint32_t>> sent;
};

TEST_F(EditInWindow, FocusAsksTheMainFrameToShowAndHideTheKeypadAndAPressEndsTheComposition)
{
    MessageFrame* frame = nullptr;
    host.Call([&] {
        frame = new MessageFrame;
        ASSERT_EQ(frame->Create(nullptr, "no_such_layout"), 1);
        app->SetMainFrame(frame);
        dvEditTextWidget* edit = Open(dvEditTextWidget::kMultiLine);
        edit->SetEditMode(dvEditTextWidget::kNumericMode);
        frame->sent.clear();
        edit->SetFocus(1);
        edit->SetFocus(0);
        const std::vector<std::vector<uint32_t>> expected{{dvEditTextWidget::kShowKeypadMessage, 8, 2},
                                                          {dvEditTextWidget::kHideKeypadMessage, 0, 0}};
        EXPECT_EQ(frame->sent, expected) << "the mode and a multi-line field's 2";
        frame->sent.clear();
        Touch(edit, dvTouchEventInfo::kTouchDown, kLeft);
        Touch(edit, dvTouchEventInfo::kTouchUp, kLeft);
        EXPECT_TRUE(frame->sent.empty()) << "posted, not sent";
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(frame->sent, (std::vector<std::vector<uint32_t>>{{dvEditTextWidget::kEndCompositionMessage, 0, 0}}));
    });
}

}  // namespace
