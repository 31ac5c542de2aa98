// The text field: typed characters refused past the maximum length, at a line feed of a
// single-line field and in numeric mode, a numeric value held within its range with the
// range-out callback, the change callbacks while editable, backspace and selections; the field
// built from the pack with its help text shown only while empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack_fixture.h"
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
        {"over the maximum", 0, 1, 8, 0, 100, u"150", u"100", {1}},
        {"the replaced value is selected", 0, 1, 8, 0, 100, u"1507", u"7", {1}},
        {"under the minimum stays", 0, 1, 8, 10, 100, u"5", u"5", {2}},
        {"under a minimum of 0", 0, 1, 8, 0, 100, u"-3", u"0", {2}},
        {"a leading zero", 0, 1, 8, 0, 100, u"05", u"5", {}},
        {"no maximum, no range", 0, 1, 8, 10, kNone, u"5", u"5", {}},
        {"the limit before the range", 2, 1, 8, 0, 100, u"999", u"99", {}},
    };
    host.Call([&] {
        for (const Row& row : rows) {
            dvEditTextWidget edit;
            EditRecorder heard;
            edit.SetOnEditEventListener(&heard);
            edit.SetMaxLength(row.maxLength);
            edit.SetEditWidgetStyle(row.style);
            edit.SetEditMode(row.mode);
            edit.SetMinValue(row.min);
            edit.SetMaxValue(row.max);
            for (char16_t ch : row.typed) {
                edit.InsertChar(ch);
            }
            EXPECT_EQ(TextOf(edit), row.shown) << row.what;
            EXPECT_EQ(heard.rangeOuts, row.rangeOuts) << row.what;
            EXPECT_EQ(edit.GetCursorPos(), static_cast<int>(row.shown.size())) << row.what;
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

}  // namespace
