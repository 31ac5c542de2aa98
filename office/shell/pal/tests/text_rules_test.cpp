// The shared text rules on the drawing context: lines cut in each wrapping type and
// whitespace mode equal a Python model of the rules on freetype-py's advances of the same
// faces; the rules' corners one by one; drawn text stays inside its rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "framework/common_ISingleton.h"
#include "framework/palCShell.h"
#include "framework/palConfiguration.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/pal_text_rules.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveTextRenderer.h"
#include "tools_common/run_command.h"

namespace {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kForced = 0x40360A02u;
constexpr tqResult kFailed = 0x80300000u;
constexpr int kFontSize = 16;

// Cuts each case's text into lines from its start, as a text control does, and prints per
// case "count:width:result" of every line. Widths: freetype-py's light-hinted advances,
// rounded, from the first face holding the character (the default face first); tab four spaces, soft hyphen nothing.
constexpr const char* kLinesModel = R"PY(
import sys
import freetype

faces = []
for path in sys.argv[1:3]:
    face = freetype.Face(path)
    face.set_char_size(int(sys.argv[3]) * 64, int(sys.argv[3]) * 64, 72, 72)
    faces.append(face)
widths = {}

def glyph(c):
    if c == 173:
        return 0
    if c == 9:
        return 4 * glyph(32)
    if c in (10, 13):
        return 0
    if c == 160:
        c = 32
    if c not in widths:
        widths[c] = 0
        for face in faces:
            if face.get_char_index(c):
                face.load_char(c, freetype.FT_LOAD_TARGET_LIGHT)
                widths[c] = (face.glyph.advance.x + 32) >> 6
                break
    return widths[c]

def white(c):
    return c == 32 or c == 9 or 10 <= c <= 13

def hangul(c):
    return 0xAC00 <= c <= 0xD7AF or 0x1100 <= c <= 0x11FF or 0x3130 <= c <= 0x318F

def cjk(c):
    spans = ((0x2E80, 0x2EFF), (0x3000, 0x303F), (0x31C0, 0x31EE), (0x3200, 0x4DBF), (0x4E00, 0x9FFF),
             (0xF900, 0xFAFF), (0xFE30, 0xFE4F))
    return any(a <= c <= b for a, b in spans)

def alnum(c):
    return c < 128 and chr(c).isalnum()

def may_break_before(t, i, start):
    if i <= start:
        return False
    p, c = t[i - 1], t[i]
    return ((hangul(c) and alnum(p)) or (hangul(p) and alnum(c)) or cjk(c) or (cjk(p) and alnum(c))
            or c == 173)

def bound(t, i, b, e):
    j = i - 1
    while j > b and white(t[j]):
        j -= 1
    if i > b and chr(t[max(j, b)]) in "([{":
        return True
    j = i
    while j < e and white(t[j]):
        j += 1
    return j < e and chr(t[j]) in ")]}"

def wrap(kind, mode, t, b, e, width, space):
    collapse = mode < 3
    wraps = mode not in (3, 4)
    left, total, brk, since, seen, run, ws = width, 0, -1, 0, False, False, []
    k = b
    while k < e:
        c = t[k]
        if not collapse and c in (10, 13):
            pair = k + 1 < e and t[k + 1] in (10, 13) and t[k + 1] != c
            return k - b + (2 if pair else 1), total, "ok"
        sp = white(c)
        if sp and collapse:
            w = 0 if run or (mode == 2 and not seen) else space
        elif sp:
            w = glyph(c) if c == 9 and mode != 3 else space
        else:
            w = glyph(c)
        if seen and ((sp and not run) or (not sp and may_break_before(t, k, b))):
            brk, since = k, 0
        left -= w if wraps else 0
        if left < 0 and seen:
            break
        run, seen = sp, seen or not sp
        total += w
        since += w
        ws.append(w)
        k += 1
    if k == e:
        return e - b, total, "ok"
    stop = k - 1
    if kind == 0 and (t[stop] > 255 or (stop > b and t[stop - 1] > 255)):
        n = stop - b
        if collapse:
            while n > 0 and bound(t, b + n, b, e):
                n -= 1
        if n > 0:
            return n, sum(ws[:n]), "ok"
        n = 1
        while collapse and b + n < e and bound(t, b + n, b, e):
            n += 1
        return n, sum(space if white(c) else glyph(c) for c in t[b:b + n]), "forced"
    if brk > b:
        return brk - b, total - since, "ok"
    if not collapse:
        return k - b, total, "forced"
    gap = False
    while k < e:
        c = t[k]
        if not bound(t, k, b, e) and (white(c) or (kind == 0 and c > 255)):
            break
        total += (0 if gap else space) if white(c) else glyph(c)
        gap = white(c)
        k += 1
    return k - b, total, "forced"

def clip_characters(mode, t, b, e, width, space):
    total, seen, run = 0, False, False
    k, w = b, 0
    while k < e:
        c = t[k]
        sp = white(c)
        if sp and mode != 3:
            w = 0 if run or (mode == 2 and not seen) else space
        else:
            w = (space if sp and c not in (10, 13) else glyph(c)) if mode == 3 else glyph(c)
        if total + w > width:
            break
        run, seen = sp, seen or not sp
        total += w
        k += 1
    if k < e and not seen:
        return k - b + 1, w, "forced"
    return k - b, total, "ok"

for line in sys.stdin.read().splitlines():
    kind, mode, width, *chars = line.split()
    kind, mode, width = int(kind), int(mode), int(width)
    t = [int(c, 16) for c in chars]
    out, start = [], 0
    while start < len(t):
        cut = clip_characters if kind == 1 else lambda *a: wrap(kind, *a)
        n, w, result = cut(mode, t, start, len(t), width, glyph(32))
        out.append("%d:%d:%s" % (n, w, result))
        if n <= 0:
            break
        start += n
    print(" ".join(out))
)PY";

std::u16string U16(const char16_t* text) { return text; }

class TextRules : public FontDeviceTest {
protected:
    void SetUp() override { InstallDebianFaces(); }
    // Runs `work` with the renderer up, a measuring context and a Unicode font.
    void WithFont(const std::function<void(palCDC&, palCFont&)>& work)
    {
        OnDevice([&] {
            std::vector<uint16_t> pixels(64 * 64, 0xFFFF);
            auto* gc = new eveGraphicContext(new eveFrameBuffer(pixels.data(), 64, 64));
            ASSERT_NE(eveTextRenderer::Instance(), nullptr);
            {
                palCDC dc(gc);
                PAL_FONT_STYLE style{};
                style.size = kFontSize;
                auto* font = new palCFont;
                font->AddRef();
                ASSERT_EQ(palfont::kCreated, font->CreateFont(&style));
                work(dc, *font);
                font->Release();
            }
            delete gc;
            palCFontManager::StaticFreeInstance();
            palConfiguration::FreeInstance();
            framework::FreeAllSingletons();
        });
    }
    static const uint16_t* Units(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.data()); }
    // Every line of `text` as "count:width:result".
    static std::string Lines(palCDC& dc, palCFont& font, int type, int mode, int width, const std::u16string& text)
    {
        std::ostringstream out;
        int start = 0;
        const int length = static_cast<int>(text.size());
        while (start < length) {
            int count = length - start;
            tq_tagSIZE size{width, 1};
            const tqResult result =
                dc.ClipUnicodeText(static_cast<EPAL_STRING_CLIPTYPE>(type), &font, Units(text), &start, &count, &size,
                                   static_cast<EPAL_WHITESPACE_COLLAPSING>(mode), nullptr, nullptr);
            out << (start > 0 ? " " : "") << count << ":" << size.cx << ":"
                << (result == kOk       ? "ok"
                    : result == kForced ? "forced"
                                        : "failed");
            if (count <= 0) {
                break;
            }
            start += count;
        }
        return out.str();
    }
    static int Width(palCDC& dc, palCFont& font, const std::u16string& text)
    {
        tq_tagSIZE size{};
        EXPECT_EQ(kOk, dc.MeasureUnicodeText(&font, Units(text), 0, static_cast<int>(text.size()), &size, kPreserve));
        return size.cx;
    }
};

TEST_F(TextRules, LinesInEveryTypeAndModeEqualTheModelOnFreetypeAdvances)
{
    const std::u16string paragraphs[] = {
        u"The quick brown fox jumps over the lazy dog (again), while  tabs\tand   runs of spaces collapse.",
        u"다람쥐 헌 쳇바퀴에 타고파. 키스의 고유조건은 입술끼리 만나야 하고 특별한 기술은 필요치 않다.",
        u"Vorn 전화기는 2027년에 UTF-8 텍스트와 한국어를 함께 그립니다 (정말로), 괜찮죠?\r\n다음 줄.",
    };
    WithFont([&](palCDC& dc, palCFont& font) {
        std::ostringstream cases;
        std::vector<std::string> ours;
        for (const std::u16string& text : paragraphs) {
            for (int type : {kWrapWide, kClipCharacters, kWrapWords}) {
                for (int mode : {kCollapse, kCollapseLeading, kPreserveWrap}) {
                    for (int width = 100; width <= 460; width += 60) {
                        cases << type << " " << mode << " " << width << std::hex;
                        for (char16_t c : text) {
                            cases << " " << static_cast<int>(c);
                        }
                        cases << std::dec << "\n";
                        ours.push_back(Lines(dc, font, type, mode, width, text));
                    }
                }
            }
        }
        const auto judged = run_command("printf %s " + shell_quoted(cases.str()) + " | " +
                                        std::string(VORN_SYSTEM_PYTHON) + " -c " + shell_quoted(kLinesModel) + " " +
                                        kNanumFace + " " + kDejaVuFace + " " + std::to_string(kFontSize));
        ASSERT_EQ(judged.exit_code, 0) << judged.err;
        std::istringstream model(judged.out);
        std::istringstream asked(cases.str());
        for (const std::string& line : ours) {
            std::string expected;
            std::string input;
            std::getline(model, expected);
            std::getline(asked, input);
            EXPECT_EQ(expected, line) << input.substr(0, 12);
        }
    });
}

struct Cut {
    int count, width;
    tqResult result;
};

class TextCorners : public TextRules {
protected:
    static Cut Clip(palCDC& dc, palCFont& font, int type, int mode, int width, const std::u16string& text,
                    int start = 0, const uint16_t* noLineStart = nullptr)
    {
        int count = static_cast<int>(text.size()) - start;
        tq_tagSIZE size{width, 1};
        const tqResult result =
            dc.ClipUnicodeText(static_cast<EPAL_STRING_CLIPTYPE>(type), &font, Units(text), &start, &count, &size,
                               static_cast<EPAL_WHITESPACE_COLLAPSING>(mode), nullptr, noLineStart);
        return {count, size.cx, result};
    }
};

TEST_F(TextCorners, LinesBreakWhereTheRulesSay)
{
    WithFont([&](palCDC& dc, palCFont& font) {
        const int letters = Width(dc, font, u"abc");
        const int five = Width(dc, font, u"abcde");
        const int ideograph = Width(dc, font, u"中");
        const int word = Width(dc, font, u"abcdefghij");
        const uint16_t noLineStart[] = {0x3001, 0};
        struct Row {
            const char* what;
            int type, mode, width;
            std::u16string text;
            int start;
            Cut expected;
        };
        const Row rows[] = {
            {"a word and its space stay apart", kWrapWords, kCollapse, five, u"abc def", 0, {3, letters, kOk}},
            {"the next line starts at the space",
             kWrapWords,
             kCollapse,
             five,
             u"abc def",
             3,
             {4, Width(dc, font, u" def"), kOk}},
            {"ideographs: the last that fitted starts the next line",
             kWrapWide,
             kCollapse,
             5 * ideograph,
             u"中文中文中文中",
             0,
             {4, 4 * ideograph, kOk}},
            {"a word wider than the line runs to its end",
             kWrapWords,
             kCollapse,
             letters,
             u"abcdefghij klm",
             0,
             {10, word, kForced}},
            {"leading spaces count nothing in mode 2",
             kWrapWords,
             kCollapseLeading,
             1000,
             u"   abc",
             0,
             {6, letters, kOk}},
            {"mode 3 never wraps and ends at the line feed",
             kWrapWords,
             kPreserve,
             1,
             u"abc def\nx",
             0,
             {8, Width(dc, font, u"abc def"), kOk}},
            {"a carriage return and line feed end the line together",
             kWrapWords,
             kPreserveWrap,
             1000,
             u"ab\r\ncd",
             0,
             {4, Width(dc, font, u"ab"), kOk}},
            {"character clipping takes what fits", kClipCharacters, kPreserve, five, u"abcdefgh", 0, {5, five, kOk}},
            {"a first character too wide alone stays",
             kClipCharacters,
             kCollapse,
             1,
             u"abc",
             0,
             {1, Width(dc, font, u"a"), kForced}},
        };
        for (const Row& row : rows) {
            const Cut cut = Clip(dc, font, row.type, row.mode, row.width, row.text, row.start);
            EXPECT_EQ(row.expected.count, cut.count) << row.what;
            EXPECT_EQ(row.expected.width, cut.width) << row.what;
            EXPECT_EQ(row.expected.result, cut.result) << row.what;
        }
        // Bound characters never start a line: ")" and the no-line-start list stay behind.
        for (const std::u16string& text : {std::u16string(u"中文中文中)中文"), std::u16string(u"中文中文中、中文")}) {
            int start = 0;
            while (start < static_cast<int>(text.size())) {
                const Cut cut = Clip(dc, font, kWrapWide, kCollapse, 5 * ideograph, text, start, noLineStart);
                ASSERT_GT(cut.count, 0);
                start += cut.count;
                if (start < static_cast<int>(text.size())) {
                    EXPECT_NE(u')', text[start]);
                    EXPECT_NE(u'、', text[start]);
                }
            }
        }
    });
}

TEST_F(TextCorners, BadCallsFailAndTheLetterSpacingComesBack)
{
    WithFont([&](palCDC& dc, palCFont& font) {
        const std::u16string text = u"abc def";
        dc.SetLetterSpace(3);
        tq_tagSIZE size{50, 1};
        int start = 0;
        int count = 7;
        EXPECT_EQ(kFailed, dc.ClipUnicodeText(kWrapWords, &font, Units(text), &start, nullptr, &size, kCollapse,
                                              nullptr, nullptr));
        struct Row {
            const char* what;
            palCFont* font;
            int count;
            tq_tagSIZE size;
            int* start;
        };
        for (const Row& row :
             {Row{"no font", nullptr, 7, {50, 1}, &start}, Row{"nothing to cut", &font, 0, {50, 1}, &start},
              Row{"no width", &font, 7, {0, 1}, &start}, Row{"no height", &font, 7, {50, 0}, &start},
              Row{"no start", &font, 7, {50, 1}, nullptr}}) {
            count = row.count == 0 ? 0 : 7;
            size = row.size;
            EXPECT_EQ(kFailed, dc.ClipUnicodeText(kWrapWords, row.font, Units(text), row.start, &count, &size,
                                                  kCollapse, nullptr, nullptr))
                << row.what;
            EXPECT_EQ(0, count) << row.what;
        }
        count = 7;
        size = {1000, 1};
        EXPECT_EQ(kOk, dc.ClipUnicodeText(kWrapWords, &font, Units(text), &start, &count, &size, kCollapse, nullptr,
                                          nullptr));
        tq_tagSIZE widest{};
        EXPECT_EQ(kOk,
                  dc.MeasureMaxUnicodeWord(kWrapWords, &font, Units(text), 0, 7, &widest, kCollapse, nullptr, nullptr));
        // Measured with the spacing the caller had: three more per letter than without.
        dc.SetLetterSpace(0);
        tq_tagSIZE plain{};
        EXPECT_EQ(kOk,
                  dc.MeasureMaxUnicodeWord(kWrapWords, &font, Units(text), 0, 7, &plain, kCollapse, nullptr, nullptr));
        EXPECT_EQ(plain.cx + 9, widest.cx);
        dc.SetLetterSpace(3);
        EXPECT_EQ(kOk, dc.MeasureUnicodeText(&font, Units(text), 0, 7, &size, kCollapse));
        tq_tagSIZE again{};
        dc.MeasureUnicodeText(&font, Units(text), 0, 7, &again, kCollapse);
        EXPECT_EQ(size.cx, again.cx) << "the spacing was back for the second measure";
        palCDC unprepared;
        EXPECT_EQ(kFailed, unprepared.MeasureUnicodeText(&font, Units(text), 0, 7, &size, kCollapse));
        EXPECT_EQ(kFailed, unprepared.MeasureMaxUnicodeWord(kWrapWords, &font, Units(text), 0, 7, &size, kCollapse,
                                                            nullptr, nullptr));
        tq_tagRECT rect{0, 0, 50, 20};
        EXPECT_EQ(kOk, unprepared.DrawUnicodeText(&font, Units(text), 0, 0, &rect, kCollapse, 0))
            << "nothing to draw succeeds unprepared";
        EXPECT_EQ(kFailed, unprepared.DrawUnicodeText(&font, Units(text), 0, 7, &rect, kCollapse, 0));
        EXPECT_EQ(0x80320101u, unprepared.DrawUnicodeText(nullptr, Units(text), 0, 7, &rect, kCollapse, 0));
        palCShell::StaticFreeInstance();
    });
}

TEST_F(TextCorners, MeasuresCountWhitespaceByMode)
{
    WithFont([&](palCDC& dc, palCFont& font) {
        const int space = Width(dc, font, u" ");
        const int ab = Width(dc, font, u"ab");
        dc.SetWordSpace(2);
        struct Row {
            int mode;
            std::u16string text;
            int width;
        };
        for (const Row& row :
             {Row{kCollapse, u"a \t b", ab + space + 2}, Row{kCollapseLeading, u"  a b", ab + space + 2},
              Row{kCollapse, u"  a b", ab + 2 * (space + 2)}, Row{kPreserve, u"a\tb", ab + 4 * space},
              Row{kPreserve, u"a\r\nb\u00AD", ab}}) {
            tq_tagSIZE size{};
            ASSERT_EQ(kOk, dc.MeasureUnicodeText(&font, Units(row.text), 0, static_cast<int>(row.text.size()), &size,
                                                 static_cast<EPAL_WHITESPACE_COLLAPSING>(row.mode)));
            EXPECT_EQ(row.width, size.cx) << row.mode;
        }
        dc.SetWordSpace(0);
        tq_tagSIZE widest{};
        const std::u16string mixed = u"ab (abc)中文 a";
        ASSERT_EQ(kOk, dc.MeasureMaxUnicodeWord(kWrapWide, &font, Units(mixed), 0, static_cast<int>(mixed.size()),
                                                &widest, kCollapse, nullptr, nullptr));
        EXPECT_EQ(Width(dc, font, u"(abc)"), widest.cx) << "ideographs stand alone, a bracket starts a run";
    });
}

TEST(TextConversion, ShownTextAndTokens)
{
    struct Row {
        int mode;
        std::u16string text, shown;
    };
    for (const Row& row : {Row{kCollapse, u"  a \t b\u00AD", u" a b"}, Row{kCollapseLeading, u"  a  b ", u"a b "},
                           Row{kPreserve, u"a\tb\r\nc\u00A0", u"a    b c "}}) {
        std::vector<uint16_t> shown;
        palCDC::ConvertDisplayText(reinterpret_cast<const uint16_t*>(row.text.data()),
                                   static_cast<int>(row.text.size()), row.mode, &shown);
        EXPECT_EQ(row.shown, std::u16string(shown.begin(), shown.end())) << row.mode;
        EXPECT_EQ(row.shown.size(),
                  static_cast<size_t>(palCDC::CalcTextLength(reinterpret_cast<const uint16_t*>(row.text.data()),
                                                             static_cast<int>(row.text.size()), row.mode)));
    }
    struct Tokens {
        int type;
        std::u16string text;
        std::vector<int> lengths;
    };
    const uint16_t join[] = {'-', 0};
    for (const Tokens& row : {Tokens{kWrapWords, u"ab가나cd!", {2, 2, 2, 1}}, Tokens{kWrapWide, u"ab가나", {2, 1, 1}},
                              Tokens{kClipCharacters, u"abc", {1, 1, 1}}, Tokens{kClipCharacters, u"a-b", {2, 1}}}) {
        std::vector<int> lengths;
        int index = 0;
        const auto* units = reinterpret_cast<const uint16_t*>(row.text.data());
        while (index < static_cast<int>(row.text.size())) {
            int length = 0;
            paltext::TokenizeString(units, static_cast<int>(row.text.size()), row.type, nullptr, join, &length, &index);
            lengths.push_back(length);
        }
        EXPECT_EQ(row.lengths, lengths) << row.type;
    }
}

}  // namespace
