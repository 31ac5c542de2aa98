// Edit boxes: the maximum length kept whatever way text comes in, the caret moved by keys,
// text typed through the keypad adapter's events, and multi-line fields broken by the line
// breaker by character and by word, scrolled so that the caret stays shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "control_screen.h"
#include "common/component_heap.h"
#include "common/pl_results.h"
#include "controls/control_text.h"
#include "controls/palCAutoFillData.h"
#include "controls/palCEditBox.h"
#include "controls/palCListCtrl.h"
#include "controls/palCLineBreaker.h"
#include "pal/palCImage.h"
#include "pal/palCScrollBar.h"
#include "pal/palCSkinManager.h"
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

// An event's length is the poster's word; the held text ends where its zero is.
TEST_F(EditBox, AKeypadEventTakesNoMoreThanItsHeldText)
{
    const std::vector<std::pair<uint32_t, std::u16string>> cases = {
        {2, u"ab"}, {1, u"a"}, {0, u""}, {3, u"ab"}, {100000, u"ab"}, {0xffffffffu, u"ab"},
    };
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        for (const auto& [claimed, taken] : cases) {
            field->ClearData();
            // On the heap and exactly as long as the text, so that a read past its end is caught.
            auto held = std::make_unique<uint16_t[]>(3);
            held[0] = u'a';
            held[1] = u'b';
            held[2] = 0;
            const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, held.get());
            EXPECT_EQ(field->OnKeypadEvent(kCommit, handle, claimed), palctl::kOk) << claimed;
            porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
            EXPECT_EQ(FieldText(field), taken) << claimed;
        }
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

// An 8 x 4 green image (its colour the same in either byte order) named by its handle in words 6 to 9: at (x, y) in the
// field, repeated as the skin says and cut at the field's edge; a removed image's handle draws nothing.
TEST_F(EditBox, TheSkinsBackgroundImageIsDrawnFromItsPlaceAsItRepeats)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle, 120, 24);  // 10, 10 to 129, 33
        auto* image = new palCImage;
        image->AddRef();
        const tq_tagRECT sized{0, 0, 7, 3};
        ASSERT_TRUE(common::Succeeded(image->SetDIBits(palCImage::kEmptyKind, nullptr, 0, &sized)));
        ASSERT_TRUE(common::Succeeded(image->FillDIBits(8, 4, 0x00FC00)));
        palCSkinManager* skins = palCSkinManager::Instance();
        ASSERT_NE(skins, nullptr);
        const uint32_t handle = skins->AddImage(image);
        ASSERT_NE(handle, 0u);
        PAL_EDITBOX_SKIN skin{};
        ASSERT_EQ(field->IGetSkin(&skin), palctl::kOk);
        const tq_tagRECT inside{11, 11, 128, 32};
        const struct {
            uint32_t repeat;
            int green;
        } rows[] = {
            {1, 8 * 4},                 // once, whole
            {2, (118 - 5) * 4},         // across, cut at the right edge: x 16 to 128
            {3, 8 * (22 - 3)},          // down, cut at the bottom: y 14 to 32
            {0, (118 - 5) * (22 - 3)},  // both ways
        };
        for (const auto& row : rows) {
            skin.colors[6] = handle;
            skin.colors[7] = 6;
            skin.colors[8] = 4;
            skin.colors[9] = row.repeat;
            field->SetSkin(&skin);
            PaintAll();
            EXPECT_EQ(CountOnScreen(0x00FC00, inside), row.green) << "repeat " << row.repeat;
            EXPECT_EQ(ScreenPixel(16, 14), As565(0x00FC00)) << "its top-left at (6, 4) in the field";
            EXPECT_NE(ScreenPixel(15, 14), As565(0x00FC00)) << "repeat " << row.repeat;
            EXPECT_NE(ScreenPixel(16, 13), As565(0x00FC00)) << "repeat " << row.repeat;
        }
        // A place outside the area inside the border (2 from the left and top, 1 from the
        // right and bottom) is moved into it: never drawn over the border or beyond it.
        const struct {
            uint32_t x;
            uint32_t repeat;
            int green;
            int firstX;
        } outside[] = {
            {0xFFFFFFF0u, 1, 8 * 4, 12},    // left of the field: at the area's left
            {0x7FFFFFFFu, 1, 1 * 4, 128},   // far right: its last column, cut
            {0x80000000u, 2, 117 * 4, 12},  // the farthest left, repeated across
        };
        for (const auto& row : outside) {
            skin.colors[7] = row.x;
            skin.colors[9] = row.repeat;
            field->SetSkin(&skin);
            PaintAll();
            EXPECT_EQ(CountOnScreen(0x00FC00, inside), row.green) << "x " << row.x;
            EXPECT_EQ(ScreenPixel(row.firstX, 14), As565(0x00FC00)) << "x " << row.x;
            EXPECT_NE(ScreenPixel(row.firstX - 1, 14), As565(0x00FC00)) << "x " << row.x;
        }
        skins->RemoveImage(handle);
        const uint32_t next = skins->AddImage(image);
        EXPECT_NE(next, handle) << "a reused slot takes a new handle";
        PaintAll();
        EXPECT_EQ(CountOnScreen(0x00FC00, inside), 0) << "the removed handle names no image";
        skins->RemoveImage(next);
        image->Release();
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

// Each change of the text is told once: committing the character being composed, as the next
// key does, changes nothing and tells nothing.
TEST_F(EditBox, CommittingTheComposedCharacterTellsNoChange)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        EXPECT_EQ(Keypad(field, kCompose, u"H"), palctl::kOk);
        EXPECT_EQ(Keypad(field, kCommit, u"H"), palctl::kOk);
        EXPECT_EQ(Keypad(field, kCompose, u"i"), palctl::kOk);
        EXPECT_EQ(FieldText(field), u"Hi");
        EXPECT_EQ(heard, (std::vector<uint32_t>{palCEditBox::kChangedCode, palCEditBox::kChangedCode}));
    });
}

// A full field refuses a vowel that would move the last syllable's final consonant on, whole:
// the consonant stays, and what the keypad composes on from the refused syllable replaces
// nothing. With room, the syllable left and the one opened both go in.
TEST_F(EditBox, AFullFieldKeepsTheFinalConsonantAVowelWouldMoveOn)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        field->SetMaxDataLen(3);
        EXPECT_EQ(Keypad(field, kCommit, u"ab"), palctl::kOk);
        for (const char16_t* composed : {u"글", u"그라", u"란"}) {
            EXPECT_EQ(Keypad(field, kCompose, composed), palctl::kOk);
        }
        EXPECT_EQ(FieldText(field), u"ab글");
        field->SetMaxDataLen(5);
        for (const char16_t* composed : {u"글", u"그라", u"란"}) {
            EXPECT_EQ(Keypad(field, kCompose, composed), palctl::kOk);
        }
        EXPECT_EQ(FieldText(field), u"ab글그란");
    });
}

// A bar pressed elsewhere ends the editing first: what the keypad composes stays typed and the
// document takes the focus. The field's own bar and its autofill list's bar scroll for it and
// leave it editing.
TEST_F(EditBox, PressingAnotherBarEndsTheEditingAndFocusesTheDocument)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        palCWindow* document = Make("document", {10, 60, 209, 209});
        document->SetWindowText(const_cast<char*>("QuorlinDocument"));
        document->SetWindowStyle(0xA0);
        document->SetCanvasSize(600, 600);
        document->SetViewPort(100, 100);
        palCScrollBar* bar = document->VScrollBar();
        ASSERT_NE(bar, nullptr);
        static std::vector<uint32_t> commands;
        commands.clear();
        bar->RegisterNotify([](palCScrollBar*, uint32_t, uint32_t command, uint32_t, long) -> uint32_t {
            commands.push_back(command);
            return palwin::kRunDefault;
        });
        palCWindow* list = Make("pop-up", {10, 220, 109, 259});
        list->SetWindowStyle(0xA0);
        list->SetCanvasSize(600, 600);
        list->SetAlternateWindow(field);
        ASSERT_NE(list->VScrollBar(), nullptr);

        field->SetFocus();
        ASSERT_EQ(applet->FocusWindow(), field);
        EXPECT_EQ(Keypad(field, kCompose, u"a"), palctl::kOk);
        list->VScrollBar()->OnLButtonDown(2, 2, 0);
        list->VScrollBar()->OnLButtonUp(2, 2, 0);
        EXPECT_EQ(applet->FocusWindow(), field) << "the autofill list's bar serves the field";
        EXPECT_EQ(Keypad(field, kReplace, u"b"), palctl::kOk);
        EXPECT_EQ(FieldText(field), u"b") << "still composing";

        const int barHeight = bar->WindowRect().Height();
        bar->OnLButtonDown(2, barHeight - 2, 0);
        bar->OnLButtonUp(2, barHeight - 2, 0);
        EXPECT_EQ(applet->FocusWindow(), document);
        EXPECT_EQ(commands, std::vector<uint32_t>{0x4001}) << "the command still goes";
        EXPECT_EQ(Keypad(field, kCompose, u"c"), palctl::kOk);
        EXPECT_EQ(FieldText(field), u"bc") << "the composed character was typed in";

        field->ISetStyle(kEditMultiLine);
        field->SetUnicodeData(W(u"one\ntwo\nthree\nfour\nfive"));
        ASSERT_NE(field->VScrollBar(), nullptr);
        field->SetFocus();
        field->VScrollBar()->OnLButtonDown(2, 2, 0);
        field->VScrollBar()->OnLButtonUp(2, 2, 0);
        EXPECT_EQ(applet->FocusWindow(), field) << "the field's own bar";
    });
}

// A format takes at each place only what its code there allows: a wrong character is refused
// with what follows it in the same commit, and the places bound the length.
TEST_F(EditBox, AFormatRefusesACharacterItsPlaceDoesNotTake)
{
    struct Case {
        const char* format;
        std::vector<std::u16string> commits;
        std::u16string text;
    };
    const Case cases[] = {
        {"NNN", {u"1a2"}, u"1"},
        {"NNN", {u"1", u"a", u"2"}, u"12"},
        {"NNN", {u"12345"}, u"123"},
        {"A*a", {u"Hello"}, u"Hello"},
        {"A*a", {u"hello"}, u""},
        {"A*a", {u"HeLlo"}, u"He"},
        {"\\+*N", {u"+12", u"x", u"3"}, u"+123"},
        {"\\+*N", {u"12"}, u""},
        {"X3x", {u"Q9b!z"}, u"Q9b!"},
        {"MMN", {u"한a7"}, u"한a7"},
        {"*M", {u"any 글자 at all"}, u"any 글자 at all"},
    };
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        for (const Case& c : cases) {
            field->ClearData();
            ASSERT_EQ(field->SetFormatString(c.format), palctl::kOk) << c.format;
            for (const std::u16string& commit : c.commits) {
                Keypad(field, kCommit, commit);
            }
            EXPECT_EQ(FieldText(field), c.text) << c.format;
        }
        field->SetFormatString("NN");
        field->SetUnicodeData(W(u"text the owner sets"));
        EXPECT_EQ(FieldText(field), u"text the owner sets") << "the owner's text is kept whole";

        int32_t length = 0;
        ASSERT_EQ(field->GetFormatStringLen(&length), palctl::kOk);
        EXPECT_EQ(length, 2);
        char format[8] = {};
        ASSERT_EQ(field->GetFormatString(format), palctl::kOk);
        EXPECT_STREQ(format, "NN");
        for (const char* bad : {"3", "Q", "*NN", "N\\", "3N3N"}) {
            EXPECT_EQ(field->SetFormatString(bad), palctl::kBadArgument) << bad;
        }
        EXPECT_EQ(field->GetFormatStringLen(&length), palctl::kNotSupported) << "a refused format leaves none";
        EXPECT_EQ(field->GetFormatString(format), palctl::kNotSupported);
        EXPECT_EQ(field->GetFormatString(nullptr), palctl::kBadArgument);
        EXPECT_EQ(field->SetFormatString(nullptr), palctl::kBadArgument);
        EXPECT_EQ(field->SetUnicodeFormatString(W(u"NN")), palctl::kCounted);
    });
}

TEST_F(EditBox, EditModesComeBackAsSetAndAPasswordHidesItsInput)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        EPAL_EditMode mode{};
        field->GetEditMode(&mode);
        EXPECT_EQ(mode, kEditModeDefault);
        const EPAL_EditMode modes[3] = {static_cast<EPAL_EditMode>(1), static_cast<EPAL_EditMode>(4),
                                        static_cast<EPAL_EditMode>(9)};
        EPAL_EditMode back[3] = {};
        EXPECT_EQ(field->GetEditModeEx(back), palctl::kNotSupported) << "none set yet";
        ASSERT_EQ(field->SetEditModeEx(modes, 3, 1), palctl::kOk);
        ASSERT_EQ(field->GetEditModeEx(back), palctl::kOk);
        EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{1, 4, 9}));
        int32_t size = 0, position = -1;
        field->GetEditModeSize(&size);
        field->GetEditModePos(&position);
        EXPECT_EQ(size, 3);
        EXPECT_EQ(position, 1);
        EXPECT_EQ(field->SetEditModeEx(nullptr, 3, 0), palctl::kBadArgument);
        EXPECT_EQ(field->SetEditModeEx(modes, 0, 0), palctl::kBadArgument);
        EXPECT_EQ(field->GetEditModeEx(nullptr), palctl::kBadArgument);
        EXPECT_EQ(field->GetEditMode(nullptr), palctl::kBadArgument);
        field->ISetStyle(kEditSingle | kEditPassword);
        field->GetEditMode(&mode);
        EXPECT_EQ(mode, kEditModeHidden);
    });
}

// The text as bytes of the default set and their count; an empty field gives nothing and
// leaves the buffer alone; no native control takes posted keys.
TEST_F(EditBox, DataComesOutAsBytesAndPostedKeysAreRefused)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        char buffer[64] = "untouched";
        EXPECT_EQ(field->GetData(buffer), palctl::kNotSupported);
        EXPECT_STREQ(buffer, "untouched");
        int32_t length = -1;
        ASSERT_EQ(field->GetDataLen(&length), palctl::kOk);
        EXPECT_EQ(length, 0);
        field->SetUnicodeData(W(u"한국 ab"));
        ASSERT_EQ(field->GetDataLen(&length), palctl::kOk);
        ASSERT_EQ(field->GetData(buffer), palctl::kOk);
        EXPECT_EQ(static_cast<int32_t>(std::strlen(buffer)), length);
        EXPECT_EQ(palctl::FromDefaultCharset(buffer), W(u"한국 ab")) << "the bytes read back as the text";
        int32_t width = -1;
        EXPECT_EQ(field->GetDataWidth(&width), palctl::kOk);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(field->GetData(nullptr), palctl::kBadArgument);
        EXPECT_EQ(field->GetDataLen(nullptr), palctl::kBadArgument);
        ASSERT_EQ(field->Focus(), palctl::kOk);
        EXPECT_EQ(field->PostKeyCode(5, 0), palctl::kNotSupported);
        EXPECT_EQ(FieldText(field), u"한국 ab");
    });
}

// Whatever the wraps, the caret's line is the row that shows it: every caret place inside a
// row counts as that row, and up and down keep the place across.
TEST_F(EditBox, TheCaretsLineIsTheRowThatShowsItAndUpAndDownMoveBetweenRows)
{
    const std::u16string text = u"the quick brown fox jumps over the lazy dog and keeps running far away";
    for (const bool byWord : {false, true}) {
        OnDevice([&] {
            palCEditBox* field = MakeField(kEditMultiLine, 90, 120);
            field->SetWordWrap(byWord);
            field->SetUnicodeData(W(text));
            const std::vector<std::u16string> rows = BrokenRows(field->Lines());
            ASSERT_GT(rows.size(), 3u);
            size_t from = 0;
            for (size_t r = 0; r < rows.size(); ++r) {
                const size_t at = text.find(rows[r], from);
                ASSERT_NE(at, std::u16string::npos) << r;
                for (size_t pos = at + 1; pos <= at + rows[r].size(); ++pos) {
                    EXPECT_EQ(field->GetLineFromPos(static_cast<int32_t>(pos)), static_cast<int32_t>(r))
                        << (byWord ? "by word" : "by character") << " at " << pos;
                }
                from = at + rows[r].size();
            }
            tqcCString broken;
            char* bytes = palctl::ToDefaultCharset(W(text));
            field->GetCRInsertedString(bytes, broken);
            common_IHeapInl_Free(bytes);
            std::string expected;
            for (const std::u16string& row : rows) {
                char* line = palctl::ToDefaultCharset(W(row));
                expected += std::string(line) + "\r\n";
                common_IHeapInl_Free(line);
            }
            EXPECT_EQ(std::string(broken.GetBuffer()), expected);

            field->SetCursorPos(3);
            Key(field, kVKeyUp);
            EXPECT_EQ(field->CaretLine(), 0) << "no row above the first";
            Key(field, kVKeyDown);
            EXPECT_EQ(field->CaretLine(), 1);
            Key(field, kVKeyDown);
            EXPECT_EQ(field->CaretLine(), 2);
            Key(field, kVKeyUp);
            EXPECT_EQ(field->CaretLine(), 1);
            for (size_t k = 0; k < rows.size() + 2; ++k) {
                Key(field, kVKeyDown);
            }
            EXPECT_EQ(field->CaretLine(), static_cast<int32_t>(rows.size()) - 1) << "the last row stops it";
            Down();
        });
    }
}

// A selection shows as a highlight; what is typed takes its place, clear takes it out, and a
// caret move ends it.
TEST_F(EditBox, ASelectionIsShownAndTypingReplacesIt)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle, 160, 24);
        field->SetUnicodeData(W(u"hello world"));
        PaintAll();
        const tq_tagRECT inside{11, 11, 168, 32};
        EXPECT_EQ(CountOnScreen(palCEditBox::kSelectionBrush, inside), 0);
        field->SetSelect(6, 11);
        PaintAll();
        EXPECT_GT(CountOnScreen(palCEditBox::kSelectionBrush, inside), 0);
        Keypad(field, kCommit, u"there");
        EXPECT_EQ(FieldText(field), u"hello there");
        EXPECT_EQ(field->SelectionStart(), field->SelectionEnd());
        field->SetSelect(5, 0);
        EXPECT_EQ(field->SelectionStart(), 0) << "either way round";
        Key(field, kVKeyClear);
        EXPECT_EQ(FieldText(field), u" there");
        field->SetSelect(0, 99);
        EXPECT_EQ(field->SelectionEnd(), 6) << "kept within the text";
        Key(field, kVKeyLeft);
        PaintAll();
        EXPECT_EQ(CountOnScreen(palCEditBox::kSelectionBrush, inside), 0);
        EXPECT_EQ(FieldText(field), u" there");
    });
}

TEST_F(EditBox, TheSkinsColoursPaintTheFieldAndItsSizeIsOnTheGrid)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle, 120, 24);
        PAL_EDITBOX_SKIN skin{};
        ASSERT_EQ(field->IGetSkin(&skin), palctl::kOk);
        EXPECT_EQ(skin.colors[4], 0xf5917eu) << "the default border";
        skin.colors[1] = 0x00ffff;
        skin.colors[3] = 0xff00ff;
        skin.colors[4] = 0x0000ff;
        skin.colors[5] = 0x00ff00;
        ASSERT_EQ(field->SetSkin(&skin), palctl::kOk);
        PaintAll();
        const tq_tagRECT all{10, 10, 129, 33};
        EXPECT_GT(CountOnScreen(0x00ffff, all), 0);
        EXPECT_GT(CountOnScreen(0x0000ff, all), 0);
        field->Activate(1);
        PaintAll();
        EXPECT_GT(CountOnScreen(0xff00ff, all), 0) << "the activated background";
        EXPECT_GT(CountOnScreen(0x00ff00, all), 0) << "the activated border";
        EXPECT_EQ(field->SetSkin(nullptr), palctl::kBadArgument);
        field->EnableWindow(0);
        EXPECT_EQ(field->Activate(0), palctl::kNotSupported);

        tq_tagSIZE size{};
        ASSERT_EQ(field->GetControlSize(0, 10, 2, &size), pl::kOk);
        EXPECT_EQ(size.cx, 10 * 8 + 1) << "no bar adds one";
        EXPECT_EQ(size.cy, 2 * 16);
        EXPECT_EQ(field->GetControlSize(0, 1, 1, nullptr), palctl::kBadArgument);
        const tq_tagRECT edit = field->GetEditRect();
        tq_tagRECT shown{};
        field->GetWindowRect(kRectVisible, &shown);
        EXPECT_EQ(edit.left, shown.left);
        EXPECT_EQ(edit.top, shown.top);
        EXPECT_LE(edit.right, shown.right);
    });
}

TEST_F(EditBox, TheOwnerHearsTheFocusAndAReadOnlyFieldsEnd)
{
    OnDevice([&] {
        palCEditBox* field = MakeField(kEditSingle);
        ASSERT_EQ(field->Focus(), palctl::kOk);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCEditBox::kReadyCode});
        palCEditBox* fixed = MakeControl<palCEditBox>("fixed");
        tq_tagRECT rect{10, 40, 129, 63};
        fixed->CreateControl(&rect, root, LastData());
        fixed->ShowWindow(1, 0);
        fixed->SetReadOnly(1);
        fixed->RegisterNotify(&Listen);
        heard.clear();
        fixed->SetFocus();
        EXPECT_EQ(heard, std::vector<uint32_t>{palCEditBox::kEndCode});
    });
}

// Values typed in an autofill field come back, those beginning with what is typed, newest
// first; one typed again moves to the front; down and OK take one.
class AutofillField : public EditBox {
protected:
    void TearDown() override
    {
        host.Call([] { delete palCAutoFillData::Instance(); });
        EditBox::TearDown();
    }
    palCEditBox* MakeAutofillField(const char* id, const char* name)
    {
        UpControls();
        palCEditBox* field = MakeControl<palCEditBox>("autofill");
        tq_tagRECT rect{10, 10, 129, 33};
        PAL_AUTOFILL_SETUP setup{77, "./edit-autofill.dat", id, name};
        EXPECT_EQ(field->CreateControlEx(kEditAutofill, &rect, root, &setup), palctl::kOk);
        field->ShowWindow(1, 0);
        return field;
    }
    // A value typed and the field left: the store keeps it.
    void Type(palCEditBox* field, palCWindow* elsewhere, const std::u16string& value)
    {
        field->Focus();
        field->ClearData();
        Keypad(field, kCommit, value);
        elsewhere->SetFocus();
    }
    static std::vector<std::u16string> Offered(palCEditBox* field)
    {
        std::vector<std::u16string> offered;
        uint8_t shown = 0;
        field->GetAutofillState(&shown, nullptr);
        int count = 0;
        if (shown == 0 || field->AutofillList() == nullptr ||
            field->AutofillList()->GetItemCount(&count) != 0x40360100u) {
            return offered;
        }
        for (int i = 0; i < count; ++i) {
            tqWString text;
            field->AutofillList()->GetUnicodeItemText(i, text);
            offered.emplace_back(reinterpret_cast<const char16_t*>(text.GetWStr()), text.SizeOf());
        }
        return offered;
    }
};

TEST_F(AutofillField, TypedValuesAreOfferedBackByPrefixNewestFirst)
{
    OnDevice([&] {
        palCEditBox* field = MakeAutofillField("email", nullptr);
        palCWindow* other = Make("other", {10, 200, 60, 230});
        int32_t style = 0;
        field->IGetStyle(&style);
        EXPECT_EQ(style, kEditSingle | kEditAutofill);
        EXPECT_EQ(field->UserData(), 77) << "the set-up's user data";
        for (const std::u16string value : {u"apple", u"apricot", u"banana"}) {
            Type(field, other, value);
        }
        field->Focus();
        field->ClearData();
        Keypad(field, kCommit, u"ap");
        EXPECT_EQ(Offered(field), (std::vector<std::u16string>{u"apricot", u"apple"}));
        Keypad(field, kCommit, u"z");
        EXPECT_TRUE(Offered(field).empty()) << "nothing begins so";
        Key(field, kVKeyClear);
        EXPECT_EQ(Offered(field), (std::vector<std::u16string>{u"apricot", u"apple"})) << "clear offers again";
        field->ClearData();
        other->SetFocus();

        Type(field, other, u"apple");
        field->Focus();
        field->ClearData();
        Keypad(field, kCommit, u"a");
        EXPECT_EQ(Offered(field), (std::vector<std::u16string>{u"apple", u"apricot"})) << "typed again: newest";
        uint8_t shown = 0;
        int32_t index = 5;
        field->GetAutofillState(&shown, &index);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(index, -1) << "nothing picked yet";
        Key(field, kVKeyDown);
        Key(field, kVKeyDown);
        field->GetAutofillState(&shown, &index);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(Key(field, kVKeyOk), 0x40360107u);
        EXPECT_EQ(FieldText(field), u"apricot");
        field->GetAutofillState(&shown, &index);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(field->GetAutofillState(nullptr, &index), palctl::kBadArgument);
    });
}

TEST_F(AutofillField, ATapOnAnOfferedValueTakesItAndBadSetUpsAreRefused)
{
    OnDevice([&] {
        palCEditBox* field = MakeAutofillField(nullptr, "query");
        palCWindow* other = Make("other", {10, 200, 60, 230});
        Type(field, other, u"seoul");
        Type(field, other, u"seoul station");
        Type(field, other, u"busan");
        field->Focus();
        field->ClearData();
        Keypad(field, kCommit, u"s");
        ASSERT_EQ(Offered(field), (std::vector<std::u16string>{u"seoul station", u"seoul"}));
        palCListCtrl* list = field->AutofillList();
        tq_tagRECT at{}, row{}, box{};
        list->GetWindowRect(kRectVisible, &at);
        field->GetWindowRect(kRectVisible, &box);
        EXPECT_EQ(at.top, box.bottom + 1) << "below the field";
        ASSERT_EQ(list->IGetItemRect(1, &row), palctl::kOk);
        Pointer(palwin::kPenDown, at.left + row.left + 4, at.top + (row.top + row.bottom) / 2);
        Pointer(palwin::kPenUp, at.left + row.left + 4, at.top + (row.top + row.bottom) / 2);
        EXPECT_EQ(FieldText(field), u"seoul");
        EXPECT_EQ(field->AutofillList(), nullptr);
        EXPECT_EQ(applet->FocusWindow(), field) << "the field keeps the focus";

        palCEditBox* plain = MakeControl<palCEditBox>("plain");
        tq_tagRECT rect{10, 40, 129, 63};
        PAL_AUTOFILL_SETUP none{0, "./edit-autofill.dat", "", nullptr};
        EXPECT_EQ(plain->CreateControlEx(kEditAutofill, &rect, root, &none), palctl::kNotSupported);
        EXPECT_FALSE(plain->IsAutofillEnabled());
        PAL_AUTOFILL_SETUP nowhere{0, nullptr, "id", nullptr};
        EXPECT_EQ(plain->CreateControlEx(kEditAutofill, &rect, root, &nowhere), palctl::kNotSupported);
        EXPECT_FALSE(plain->IsAutofillEnabled());
    });
}

// A store that cannot be written says so; the field keeps its text and stays usable.
TEST_F(AutofillField, AStoreThatCannotBeWrittenIsReported)
{
    OnDevice([&] {
        UpControls();
        palCEditBox* field = MakeControl<palCEditBox>("autofill");
        tq_tagRECT rect{10, 10, 129, 33};
        PAL_AUTOFILL_SETUP setup{0, "./no-such-folder/autofill.dat", "id", nullptr};
        ASSERT_EQ(field->CreateControlEx(kEditAutofill, &rect, root, &setup), palctl::kOk);
        field->ShowWindow(1, 0);
        EXPECT_EQ(field->AddAutofillData(), 0) << "nothing typed";
        field->SetUnicodeData(W(u"kept"));
        EXPECT_EQ(field->AddAutofillData(), 0) << "the write failed";
        EXPECT_EQ(FieldText(field), u"kept");
        field->ISetStyle(kEditAutofill | kEditPassword);
        EXPECT_EQ(field->AddAutofillData(), 0) << "a password is never stored";
    });
}

// A component that draws its fields itself gets the field's state and its text, a multi-line
// one with CR LF where its rows break; the field's own drawing is skipped.
TEST_F(EditBox, AnOwnerDrawingCallbackGetsTheTextAsItsRowsBreak)
{
    static std::vector<std::string> painted;
    struct Draw {
        static unsigned Paint(unsigned long, unsigned long, void*, void* record)
        {
            const auto* r = static_cast<const palEditOwnerDraw*>(record);
            painted.push_back(std::string(r->text != nullptr ? r->text : "") + "|" + std::to_string(r->style));
            return 0;
        }
    };
    OnDevice([&] {
        UpControls();
        painted.clear();
        static int32_t metrics[4] = {3, 3, 2, 2};
        applet->ITurnOnOwnerDrawControl(1);
        ASSERT_EQ(applet->IRegOwnerDrawControl(palCEditBox::kClassId, kEditMultiLine,
                                               reinterpret_cast<void*>(&Draw::Paint), nullptr, metrics),
                  palwin::kOk);
        palCEditBox* field = MakeControl<palCEditBox>("drawn");
        tq_tagRECT rect{10, 10, 69, 69};
        field->CreateControl(&rect, root, LastData());
        field->ISetStyle(kEditMultiLine);
        field->ShowWindow(1, 0);
        field->SetWordWrap(true);
        field->SetUnicodeData(W(u"one two three four"));
        PaintAll();
        ASSERT_FALSE(painted.empty());
        std::string rows;
        for (const std::u16string& row : BrokenRows(field->Lines())) {
            rows += std::string(row.begin(), row.end()) + "\r\n";
        }
        EXPECT_GT(rows.size(), std::string("one two three four\r\n").size()) << "the text wraps";
        EXPECT_EQ(painted.back(), rows + "|" + std::to_string(kEditMultiLine));
        EXPECT_EQ(CountOnScreen(0xf5917e, {10, 10, 69, 69}), 0) << "the field's own frame is not drawn";
        tq_tagSIZE size{};
        field->GetControlSize(0, 4, 1, &size);
        EXPECT_EQ(size.cy, 16 + 4) << "the owner's margins";
    });
}
}  // namespace edit_box_test
