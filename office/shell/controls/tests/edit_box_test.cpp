// Edit boxes: the maximum length kept whatever way text comes in, the caret moved by keys,
// text typed through the keypad adapter's events, and multi-line fields broken by the line
// breaker by character and by word, scrolled so that the caret stays shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "control_screen.h"
#include "controls/palCEditBox.h"
#include "controls/palCLineBreaker.h"
#include "pal/palCScrollBar.h"
#include "porting/held_records.h"

namespace edit_box_test {

std::u16string FieldText(palCEditBox* field)
{
    tqWString out;
    if (field->GetUnicodeData(0, &out) != palctl::kOk) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(out.GetWStr()), out.SizeOf());
}

int32_t FieldCaret(palCEditBox* field)
{
    int32_t at = -1;
    field->GetCursorPos(&at);
    return at;
}

std::vector<std::u16string> BrokenRows(palCLineBreaker* lines)
{
    std::vector<std::u16string> rows;
    for (uint32_t k = 0; lines != nullptr && k < lines->LineCount(); ++k) {
        rows.emplace_back(reinterpret_cast<const char16_t*>(lines->LineAt(k)));
    }
    return rows;
}

class EditBox : public ControlTest {
protected:
    // A field of `width` by `height` at (10, 10).
    palCEditBox* MakeField(int32_t style, int width = 120, int height = 24)
    {
        UpControls();
        palCEditBox* field = MakeControl<palCEditBox>("edit");
        tq_tagRECT rect{10, 10, 10 + width - 1, 10 + height - 1};
        EXPECT_EQ(field->CreateControl(&rect, root, LastData()), palctl::kOk);
        field->ISetStyle(style);
        field->ShowWindow(1, 0);
        heard.clear();
        field->RegisterNotify(&Listen);
        return field;
    }

    // One event as the keypad adapter posts it: the text held under a handle.
    static tqResult Keypad(palCEditBox* field, uint32_t type, const std::u16string& text)
    {
        std::u16string copy = text;
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, copy.data());
        const tqResult answer = field->OnKeypadEvent(type, handle, static_cast<uint32_t>(text.size()));
        porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
        return answer;
    }

    static inline std::vector<uint32_t> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long)
    {
        heard.push_back(event->type);
        return palctl::kOk;
    }
};

constexpr uint32_t kCompose = palCEditBox::kKeypadCompose;
constexpr uint32_t kReplace = palCEditBox::kKeypadReplace;
constexpr uint32_t kCommit = palCEditBox::kKeypadCommit;

struct KeypadCase {
    const char* name;
    std::u16string start;
    int32_t caret;
    int32_t maximum;
    std::vector<std::pair<uint32_t, std::u16string>> events;
    std::u16string text;
    int32_t caretAfter;
};

TEST_F(EditBox, KeypadTextComposesCommitsAndKeepsTheMaximum)
{
    const std::vector<KeypadCase> cases = {
        {"a syllable composed, replaced twice, committed",
         u"",
         0,
         0,
         {{kCompose, u"ㅎ"}, {kReplace, u"하"}, {kReplace, u"한"}, {kCommit, u"한"}},
         u"한",
         1},
        {"the next character commits the one before",
         u"",
         0,
         0,
         {{kCompose, u"a"}, {kCommit, u"a"}, {kCompose, u"b"}, {kCommit, u""}},
         u"ab",
         2},
        {"backspace takes back the composed character", u"xy", 2, 0, {{kCompose, u"z"}, {kCompose, u"\b"}}, u"xy", 2},
        {"backspace with nothing composed deletes before the caret", u"xy", 1, 0, {{kCompose, u"\b"}}, u"y", 0},
        {"backspace at the start changes nothing", u"xy", 0, 0, {{kCompose, u"\b"}}, u"xy", 0},
        {"pasted text goes in at the caret", u"ad", 1, 0, {{kCommit, u""}, {kCommit, u"bc"}}, u"abcd", 3},
        {"a long commit is cut at the maximum", u"", 0, 3, {{kCommit, u"abcdef"}}, u"abc", 3},
        {"a full field refuses a new character", u"abc", 3, 3, {{kCompose, u"d"}, {kCommit, u""}}, u"abc", 3},
        {"the composed character may still change at the maximum",
         u"ab",
         2,
         3,
         {{kCompose, u"c"}, {kReplace, u"C"}, {kCommit, u"C"}},
         u"abC",
         3},
        {"a pair of surrogates is never split by the maximum", u"a", 1, 2, {{kCommit, u"\U0001F600"}}, u"a", 1},
        {"a commit in the middle of a full field", u"ab", 1, 2, {{kCommit, u"x"}}, u"ab", 1},
    };
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        for (const KeypadCase& c : cases) {
            field->ClearData();
            field->SetMaxDataLen(0);
            field->SetUnicodeData(W(c.start));
            field->SetMaxDataLen(c.maximum);
            field->SetCursorPos(c.caret);
            for (const auto& [type, text] : c.events) {
                EXPECT_EQ(Keypad(field, type, text), palctl::kOk) << c.name;
            }
            EXPECT_EQ(FieldText(field), c.text) << c.name;
            EXPECT_EQ(FieldCaret(field), c.caretAfter) << c.name;
            int32_t length = -1;
            field->GetUnicodeDataLen(&length);
            EXPECT_TRUE(c.maximum == 0 || length <= c.maximum) << c.name;
        }
    });
}

// The keypad's events, as the shell hands them on, reach the field that has the focus.
TEST_F(EditBox, TheKeypadsEventsReachTheFocusedFieldThroughTheApplet)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        field->SetMaxDataLen(2);
        ASSERT_EQ(field->Focus(), palctl::kOk);
        const auto post = [&](uint32_t code, const std::u16string& text) {
            std::u16string copy = text;
            const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, copy.data());
            PAL_WINDOW_EVENT event{code, 0, handle, static_cast<uint32_t>(text.size())};
            applet->IPostEvent(static_cast<palCWindow*>(nullptr), &event);
            porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
        };
        post(kCompose, u"ㄱ");
        post(kReplace, u"가");
        post(kCommit, u"가");
        post(kCommit, u"nope");
        EXPECT_EQ(FieldText(field), u"가n") << "composed, committed, then cut at the maximum";
    });
}

TEST_F(EditBox, KeypadEventsThatCannotBeTakenChangeNothing)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        field->SetUnicodeData(W(u"keep"));
        EXPECT_EQ(field->OnKeypadEvent(kCompose, 0, 1), palctl::kNotSupported) << "no text held";
        EXPECT_EQ(field->OnKeypadEvent(kCompose, 0xfffff, 1), palctl::kNotSupported) << "a handle never given";
        EXPECT_EQ(Keypad(field, 4120, u"x"), palctl::kNotSupported) << "not a text event";
        EXPECT_EQ(field->OnKeypadText(kCommit, nullptr, 3), palctl::kNotSupported);
        EXPECT_EQ(field->OnKeypadText(kCommit, nullptr, -1), palctl::kNotSupported);
        field->SetReadOnly(1);
        EXPECT_EQ(Keypad(field, kCommit, u"x"), palctl::kNotSupported) << "read-only";
        EXPECT_EQ(FieldText(field), u"keep");
        EXPECT_EQ(FieldCaret(field), 4);
    });
}

TEST_F(EditBox, KeysMoveTheCaretAndClearDeletesBeforeIt)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        field->SetUnicodeData(W(u"a\U0001F600b"));  // units: a, pair, b
        ASSERT_EQ(FieldCaret(field), 4);
        const std::vector<std::pair<uint32_t, int32_t>> moves = {
            {kVKeyLeft, 3},  {kVKeyLeft, 1},  {kVKeyLeft, 0},  {kVKeyLeft, 0},
            {kVKeyRight, 1}, {kVKeyRight, 3}, {kVKeyRight, 4}, {kVKeyRight, 4},
        };
        for (const auto& [key, at] : moves) {
            Key(field, key);
            EXPECT_EQ(FieldCaret(field), at) << "key " << key;
        }
        Key(field, kVKeyLeft);
        Key(field, kVKeyClear);
        EXPECT_EQ(FieldText(field), u"ab") << "clear takes the whole character before the caret";
        EXPECT_EQ(FieldCaret(field), 1);

        field->SetCursorPos(0);
        heard.clear();
        Key(field, kVKeyClear);
        EXPECT_EQ(FieldText(field), u"ab") << "clear at the start deletes nothing";
        EXPECT_EQ(heard, std::vector<uint32_t>{palCEditBox::kClearAtStartCode});

        field->SetCursorPos(99);
        EXPECT_EQ(FieldCaret(field), 2) << "a caret beyond the end stops there";
        field->SetCursorPos(-5);
        EXPECT_EQ(FieldCaret(field), 0);
    });
}

TEST_F(EditBox, ChangesAreHeardAndEmptyFieldsAnswerSo)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        tqWString out(W(u"untouched"));
        EXPECT_EQ(field->GetUnicodeData(0, &out), palctl::kNotSupported);
        EXPECT_EQ(out, W(u"untouched"));
        EXPECT_EQ(field->GetUnicodeData(0, nullptr), palctl::kBadArgument);
        EXPECT_EQ(field->SetData(nullptr), palctl::kBadArgument);
        Keypad(field, kCommit, u"hi");
        field->SetUnicodeData(W(u"HI"));
        EXPECT_EQ(heard, (std::vector<uint32_t>{palCEditBox::kChangedCode, palCEditBox::kChangedCode}));
        field->SetReadOnly(1);
        EXPECT_EQ(field->Focus(), palctl::kNotSupported);
    });
}

// A field's rows are the line breaker's own over its text, at the width the field leaves.
TEST_F(EditBox, MultiLineRowsAreTheLineBreakersByCharacterAndByWord)
{
    const std::u16string text = u"the quick brown fox jumps over the lazy dog 한국어 문장도 줄을 바꾼다";
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditMultiLine, 90, 60);
        field->SetUnicodeData(W(text));
        std::vector<std::u16string> byCharacter;
        for (const bool byWord : {false, true}) {
            field->SetWordWrap(byWord);
            palCDC* dc = field->GetDC(false);
            palCFont* font = field->GetFont();
            ASSERT_NE(font, nullptr);
            // The window's width less its frame, the text's left room and the bar's 8 pixels.
            palCLineBreaker own(dc, font, 90 - 1 - 2 - 8, W(text));
            own.SetInfo(palCLineBreaker::kWordWrap, byWord ? 1 : 0);
            own.Parse2Lines();
            const std::vector<std::u16string> rows = BrokenRows(field->Lines());
            EXPECT_EQ(rows, BrokenRows(&own)) << (byWord ? "by word" : "by character");
            EXPECT_GT(rows.size(), 2u);
            EXPECT_EQ(field->GetTotalLine(), static_cast<int32_t>(rows.size()));
            palCControl::ReleaseFont(font);
            field->ReleaseDC(dc, false);
            if (!byWord) {
                byCharacter = rows;
            } else {
                EXPECT_NE(rows, byCharacter) << "word wrap keeps words whole";
                for (const std::u16string& row : rows) {
                    EXPECT_NE(text.find(row), std::u16string::npos) << "a row is a run of the text";
                }
            }
        }
    });
}

TEST_F(EditBox, ATextSetInOtherLetterCaseShowsInItsNewCase)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditMultiLine, 90, 60);
        field->SetUnicodeData(W(u"abc def"));
        ASSERT_EQ(BrokenRows(field->Lines()), std::vector<std::u16string>{u"abc def"});
        field->SetUnicodeData(W(u"ABC DEF"));
        EXPECT_EQ(BrokenRows(field->Lines()), std::vector<std::u16string>{u"ABC DEF"});
    });
}

TEST_F(EditBox, TypingScrollsSoThatTheCaretStaysShown)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditMultiLine, 90, 24);
        field->SetWordWrap(true);
        const int32_t h = field->LineHeight();
        for (int i = 0; i < 12; ++i) {
            Keypad(field, kCommit, u"word ");
            const int32_t line = field->CaretLine();
            EXPECT_GE(line, field->FirstVisibleLine()) << i;
            EXPECT_LT(line, field->FirstVisibleLine() + field->VisibleLines()) << i;
        }
        EXPECT_EQ(field->VisibleLines(), 24 / h);
        ASSERT_GT(field->GetTotalLine(), field->VisibleLines() + 1);
        EXPECT_EQ(field->FirstVisibleLine(), field->CaretLine() - field->VisibleLines() + 1);

        field->SetCursorPos(0);
        EXPECT_EQ(field->FirstVisibleLine(), 0) << "the caret at the start shows the first line";
        for (int i = 0; i < 40; ++i) {
            Key(field, kVKeyRight);
            const int32_t line = field->CaretLine();
            EXPECT_GE(line, field->FirstVisibleLine()) << i;
            EXPECT_LT(line, field->FirstVisibleLine() + field->VisibleLines()) << i;
        }
        // Deleting back to one line scrolls back to the top.
        field->SetCursorPos(999);
        while (FieldCaret(field) > 0) {
            Key(field, kVKeyClear);
        }
        EXPECT_EQ(field->FirstVisibleLine(), 0);
        EXPECT_EQ(field->GetTotalLine(), 1);
    });
}

// What the field paints by itself: its frame, its text, stars for a password.
TEST_F(EditBox, TheFieldDrawsItsTextStarsOrOnlyItsBackground)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle, 120, 24);
        const tq_tagRECT inside{12, 12, 100, 31};  // left of a multi-line field's bar
        const auto inkFor = [&](int32_t style, const std::u16string& text) {
            field->ISetStyle(style);
            field->SetUnicodeData(W(text));
            PaintAll();
            const int area = (inside.right - inside.left + 1) * (inside.bottom - inside.top + 1);
            return area - CountOnScreen(0xffffff, inside);
        };
        EXPECT_EQ(inkFor(kEditSingle, u""), 0) << "an empty field draws only its background";
        EXPECT_GT(CountOnScreen(0xf5917e, {10, 10, 129, 33}), 0) << "its frame";
        EXPECT_GT(inkFor(kEditSingle, u"abc"), 0);
        const int black = CountOnScreen(0x000000, inside);
        EXPECT_GT(black, 0);
        const int stars = inkFor(kEditSingle, u"***");
        EXPECT_GT(stars, 0);
        EXPECT_EQ(inkFor(kEditSingle | kEditPassword, u"abc"), stars) << "a password shows one star a character";
        EXPECT_EQ(inkFor(kEditMultiLine | kEditPassword, u"xyz"), stars) << "on one line, multi-line or not";
        field->EnableWindow(0);
        inkFor(kEditSingle, u"abc");
        EXPECT_EQ(CountOnScreen(0x000000, inside), 0) << "a disabled field's text is grey";
    });
}

// Five lines in a window three lines high.
TEST_F(EditBox, LinesScrollByLinePageAndDragWithinTheText)
{
    OnDevice([&] {
        UpControls();
        palCEditBox* probe = MakeControl<palCEditBox>("probe");
        tq_tagRECT small{0, 0, 9, 9};
        probe->CreateControl(&small, root, LastData());
        const int32_t h = probe->LineHeight();
        palCEditBox* field = MakeControl<palCEditBox>("edit");
        tq_tagRECT rect{10, 10, 129, 10 + 3 * h - 1};
        field->CreateControl(&rect, root, LastData());
        field->ISetStyle(kEditMultiLine);
        field->ShowWindow(1, 0);
        field->SetWordWrap(true);
        field->SetUnicodeData(W(u"one\ntwo\nthree\nfour\nfive"));
        field->SetCursorPos(0);
        ASSERT_EQ(field->GetTotalLine(), 5);
        ASSERT_EQ(field->VisibleLines(), 3);
        for (const int32_t expected : {1, 2, 2}) {
            field->DoLineDown(0);
            EXPECT_EQ(field->FirstVisibleLine(), expected);
        }
        field->DoLineUp(0);
        field->DoLineUp(0);
        EXPECT_EQ(field->FirstVisibleLine(), 0);
        field->DoPageDown();
        EXPECT_EQ(field->FirstVisibleLine(), 1) << "n - v - 1 when less than a page is left";
        EXPECT_EQ(field->DoThumbTracking(-3 * h), palctl::kCounted);
        EXPECT_EQ(field->FirstVisibleLine(), 0);
        field->DoThumbTracking(10 * h);
        EXPECT_EQ(field->FirstVisibleLine(), 2) << "a long drag stops at the last page";
        field->DoPageUp();
        EXPECT_EQ(field->FirstVisibleLine(), 0);
    });
}

TEST_F(EditBox, AMultiLineFieldsBarFollowsItsLinesAndScrollsThem)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle, 90, 40);
        EXPECT_EQ(field->VScrollBar(), nullptr) << "a single line has no bar";
        field->ISetStyle(kEditMultiLine | kEditNoScrollBar);
        EXPECT_EQ(field->VScrollBar(), nullptr) << "0x200 keeps it off";
        field->ISetStyle(kEditMultiLine);
        palCScrollBar* bar = field->VScrollBar();
        ASSERT_NE(bar, nullptr);
        field->SetWordWrap(true);
        field->SetUnicodeData(W(u"one\ntwo\nthree\nfour\nfive\nsix\nseven"));
        const int32_t h = field->LineHeight();
        uint32_t range = 0;
        bar->GetScrollRange(&range);
        EXPECT_EQ(range, static_cast<uint32_t>(7 * h));
        const int32_t v = field->VisibleLines();
        ASSERT_LT(v, 7);
        // The thumb's place, in the bar's own pixels, follows the first line shown.
        const auto thumbAt = [&] {
            uint32_t thumb = 0;
            bar->GetHandlePosition(&thumb);
            return thumb;
        };
        EXPECT_EQ(field->FirstVisibleLine(), 7 - v) << "the caret at the end";
        const uint32_t atEnd = thumbAt();

        field->SetCursorPos(0);
        ASSERT_EQ(field->FirstVisibleLine(), 0);
        EXPECT_EQ(thumbAt(), 0u);
        const int barHeight = bar->WindowRect().Height();
        bar->OnLButtonDown(2, barHeight - 2, 0);  // down button
        bar->OnLButtonUp(2, barHeight - 2, 0);
        EXPECT_EQ(field->FirstVisibleLine(), 1);
        EXPECT_GT(thumbAt(), 0u);
        EXPECT_LT(thumbAt(), atEnd);
        bar->OnLButtonDown(2, 2, 0);  // up button
        bar->OnLButtonUp(2, 2, 0);
        EXPECT_EQ(field->FirstVisibleLine(), 0);

        field->ISetStyle(kEditSingle);
        EXPECT_EQ(field->VScrollBar(), nullptr) << "dropped with the style";
    });
}

}  // namespace edit_box_test
