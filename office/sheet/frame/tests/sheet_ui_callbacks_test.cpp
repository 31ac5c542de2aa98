// The name box and formula field calls: what a registered interface gets and gives, what
// they do before one is registered, and what of a cell edit's text the field is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetframe/wnd_text_area.h"

namespace ui_callbacks {

// A stand-in interface: the last name box text, and a formula field.
struct Sink {
    static std::string nameBox;
    static std::string field;
    static int start, end;
    static int reportedLength;  // -1: the field's own
};
std::string Sink::nameBox;
std::string Sink::field;
int Sink::start = 0;
int Sink::end = 0;
int Sink::reportedLength = -1;

SheetUICallbacks SinkCalls()
{
    SheetUICallbacks calls;
    calls.setNameBoxText = [](const char* text) { Sink::nameBox = text != nullptr ? text : "(null)"; };
    calls.getFormulaFieldText = [](char* buffer) {
        size_t n = std::min(Sink::field.size(), static_cast<size_t>(kFormulaFieldBytes));
        std::memcpy(buffer, Sink::field.data(), n);  // an interface that forgets the terminator
        if (n < static_cast<size_t>(kFormulaFieldBytes)) {
            buffer[n] = '\0';
        }
        return Sink::reportedLength >= 0 ? Sink::reportedLength : static_cast<int>(Sink::field.size());
    };
    calls.setFormulaFieldText = [](const char* text) { Sink::field = text; };
    calls.getFormulaFieldSelection = [](int* s, int* e) {
        *s = Sink::start;
        *e = Sink::end;
    };
    calls.setFormulaFieldSelection = [](int s, int e) {
        Sink::start = s;
        Sink::end = e;
    };
    return calls;
}

class UICallbacks : public ::testing::Test {
protected:
    void TearDown() override { SetSheetUICallbacks(nullptr); }
};

TEST_F(UICallbacks, ARegisteredInterfaceGetsAndGivesTheTexts)
{
    SheetUICallbacks calls = SinkCalls();
    SetSheetUICallbacks(&calls);
    BOnSetNameBoxText("B2");
    EXPECT_EQ(Sink::nameBox, "B2");
    BOnSetNameBoxText(nullptr);  // the name box emptied
    EXPECT_EQ(Sink::nameBox, "(null)");
    BOnSetFormulaFieldText("=SUM(A1:A3)");
    char buffer[kFormulaFieldBytes];
    EXPECT_EQ(BOnGetFormulaFieldText(buffer), 11);
    EXPECT_STREQ(buffer, "=SUM(A1:A3)");
    BOnSetFormulaFieldSelection(5, 10);
    int s = -1, e = -1;
    BOnGetFormulaFieldSelection(&s, &e);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 10);
}

TEST_F(UICallbacks, AFormulaFieldTextEndsInsideTheBuffer)
{
    SheetUICallbacks calls = SinkCalls();
    SetSheetUICallbacks(&calls);
    struct Case {
        size_t length;
        int reported;
        int expected;
    };
    const Case cases[] = {
        {3072, -1, 3072},  // fills the buffer to its terminator
        {5000, -1, 3072},  // longer than the buffer: cut, no terminator from the interface
        {10, 50, 10},      // an interface that overstates the length
        {10, -1, 10},
    };
    for (const Case& c : cases) {
        Sink::field.assign(c.length, 'x');
        Sink::reportedLength = c.reported;
        char buffer[kFormulaFieldBytes];
        std::memset(buffer, 'y', sizeof buffer);
        EXPECT_EQ(BOnGetFormulaFieldText(buffer), c.expected) << c.length;
        EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(c.expected)) << c.length;
    }
    Sink::reportedLength = -1;
}

TEST_F(UICallbacks, BeforeAnInterfaceRegistersNothingShowsAndAllReadsEmpty)
{
    BOnSetNameBoxText("B2");
    BOnSetFormulaFieldText("text");
    BOnSetFormulaFieldSelection(1, 2);
    char buffer[kFormulaFieldBytes];
    buffer[0] = 'z';
    EXPECT_EQ(BOnGetFormulaFieldText(buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(BOnGetFormulaFieldText(nullptr), 0);
    int s = 7, e = 7;
    BOnGetFormulaFieldSelection(&s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    BOnGetFormulaFieldSelection(nullptr, nullptr);
}

}  // namespace ui_callbacks

namespace ui_callbacks {

class FormulaFieldText : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        calls = SinkCalls();
        SetSheetUICallbacks(&calls);
    }
    void TearDown() override
    {
        SetSheetUICallbacks(nullptr);
        EngineBase::TearDown();
    }
    SheetUICallbacks calls;
};

// The field shows at most 1,024 units of the text: a surrogate pair the limit would split is
// left out whole, not sent as half a pair (which reaches the field as U+FFFD).
TEST_F(FormulaFieldText, TheFieldsLimitCutsBeforeASurrogatePair)
{
    const std::string face = "\xF0\x9F\x98\x80";  // U+1F600, two units
    const struct {
        int before;  // units of "a" before the pair
        int after;   // units of "b" after it
        std::string shown;
    } cases[] = {
        {1022, 5, std::string(1022, 'a') + face},  // the pair ends at the limit
        {1023, 5, std::string(1023, 'a')},         // the limit falls between its halves
        {1024, 0, std::string(1024, 'a')},
        {10, 0, std::string(10, 'a') + face},
    };
    for (const auto& c : cases) {
        std::vector<BChar> units(static_cast<size_t>(c.before), BChar('a'));
        units.push_back(BChar(0xD83D));
        units.push_back(BChar(0xDE00));
        units.insert(units.end(), static_cast<size_t>(c.after), BChar('b'));
        xlsWndTextArea area;
        area.setCheckedText(BString(units.data(), static_cast<uint32_t>(units.size())));
        EXPECT_EQ(Sink::field, c.shown) << c.before;
        EXPECT_EQ(area.getLength(), static_cast<int>(units.size())) << "the engine keeps the whole text";
        const int shown = static_cast<int>(xlsWndTextArea::fieldUnits(area.getText()).size());
        EXPECT_EQ(Sink::start, shown) << "the caret at the end clamped to what the field shows";
        EXPECT_EQ(Sink::end, shown);
    }
}

TEST_F(FormulaFieldText, ZeroUnitsAreLeftOutOfTheField)
{
    const BChar units[] = {BChar('='), BChar(0), BChar('1')};
    xlsWndTextArea area;
    area.setCheckedText(BString(units, 3));
    EXPECT_EQ(Sink::field, "=1");
}

// The field wants pointer input from its creation until told otherwise; the engine's own text
// area takes none. Enter in the field leaves its text and caret to the controller.
TEST_F(FormulaFieldText, TheFieldWantsPointerInputUntilToldOtherwise)
{
    xlsWndTextArea area;
    EXPECT_TRUE(area.wantsMouseEvents());
    area.setWantsMouseEvents(false);
    EXPECT_FALSE(area.wantsMouseEvents());
    area.setCheckedText(BString("=A1"));
    area.returnPress();
    EXPECT_EQ(Sink::field, "=A1");
    EXPECT_EQ(xlsWndTextArea::GetFieldPtr(), nullptr);
    xlsTextArea engineArea;
    engineArea.setWantsMouseEvents(true);
    EXPECT_FALSE(engineArea.wantsMouseEvents());
}

}  // namespace ui_callbacks
