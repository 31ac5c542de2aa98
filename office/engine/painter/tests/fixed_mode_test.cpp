// The reflow view's page conversion: the reflowed page's size, free lines wrapped where an
// independent wrapper over the font's own advances wraps them, pictures fitted to the
// screen, groups kept together, sheets turned into text lines, and a second reflow equal
// to the first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "model/bidi_arrange.h"
#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/fixed_mode.h"
#include "painter/fixed_mode_merge.h"
#include "painter/fixed_mode_sheet.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

namespace {

const std::string kLiberationFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int16_t kFontTwips = 240;
constexpr int kSheetDocument = 10;
constexpr int kWordDocument = 1;

// 100 percent at 96 pixels per inch: 15 twips a pixel.
constexpr int32_t Twips(int32_t pixels) { return pixels * 15; }

class FixedMode : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        fonts_testing::SetPlatformFontFiles({kLiberationFile});
        manager_ = createFontManager();
        ASSERT_NE(manager_, nullptr);
        setDocType(kWordDocument);
        painter.dpiX = painter.dpiY = 96;
        painter.zoom = 100;
        painter.minZoom = 75;
        painter.viewFlags |= kViewReflow;
        SetScreen(480, 800);
        font_ = AddFont(kFontTwips);
    }
    void TearDown() override
    {
        if (manager_ != nullptr) {
            EndFontManager(manager_);
        }
        fonts_testing::SetPlatformFontFiles({});
        PageFrameTest::TearDown();
    }

    int16_t AddFont(int16_t twips) { return AddLiberationFont(twips); }

    static KDWTextLine* NewLine(int16_t font, const std::vector<std::u16string>& runs)
    {
        auto* line = KDWNew<KDWTextLine>();
        for (const std::u16string& text : runs) {
            auto* run = KDWNew<KDWText>();
            line->runs.Add(run);
            run->fontId = font;
            for (char16_t c : text) {
                run->chars.Add(static_cast<uint16_t>(c));
            }
            run->ResizeMark();
        }
        line->x = 1000;
        line->y = 2000;
        line->width = 5000;
        line->height = 300;
        return line;
    }
    KDWTextLine* AddLine(const std::u16string& text) { return AddLineOf({text}); }
    KDWTextLine* AddLineOf(const std::vector<std::u16string>& runs)
    {
        return static_cast<KDWTextLine*>(AddObject(NewLine(font_, runs)));
    }
    KDWTag* AddTag(uint32_t kind, int32_t x = 0, int32_t y = 0)
    {
        auto* tag = KDWNew<KDWTag>();
        tag->tagKind = kind;
        tag->x = x;
        tag->y = y;
        return static_cast<KDWTag*>(AddObject(tag));
    }

    // A line's pieces as character ranges "first:count" over its runs in a row.
    static std::string Pieces(const KDWTextLine& line)
    {
        std::vector<int> starts;
        for (int j = 0; j < line.reflowCount; ++j) {
            int offset = 0;
            for (int r = 0; r < line.GetReflowKDWTextIndex(j); ++r) {
                offset += static_cast<int>(line.runs[static_cast<uint32_t>(r)]->chars.count());
            }
            starts.push_back(offset + line.GetReflowTextarrayIndex(j));
        }
        std::string out;
        for (size_t j = 0; j < starts.size(); ++j) {
            const int end = j + 1 < starts.size() ? starts[j + 1] : line.GetTotalTextLength();
            out += (j > 0 ? " " : "") + std::to_string(starts[j]) + ":" + std::to_string(end - starts[j]);
        }
        return out;
    }

    void Reflow() { changeObjectsToFixedmode_Painter(&painter, nullptr, 0); }

    _TqFontManager* manager_ = nullptr;
    int16_t font_ = 0;
};

std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c);  // the cases are ASCII
    }
    return out;
}

TEST_F(FixedMode, PageTakesTheScreenOrTheContentAndItsMarks)
{
    AddLine(u"Short line");
    painter.zoom = 50;  // raised to the reflow's lowest zoom first
    painter.minZoom = 100;
    Reflow();
    KDWPage* page = painter.page;
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_EQ(page->property.width, 7200) << "480 pixels at 100 % and 96 dpi";
    EXPECT_EQ(page->property.height, Twips(800));
    EXPECT_EQ(page->reflowed, 1);
    EXPECT_EQ(page->reflowZoom, 100);
    EXPECT_EQ(page->reflowScreenWidth, 480);
    EXPECT_EQ(page->reflowScreenHeight, 800);

    // Rotated a quarter the screen's sides swap; content taller than the screen sets the
    // height: its bottom plus room for the last line's descent (half its piece, more than
    // the 5-pixel gap after it) and the 3-pixel margin.
    painter.rotation = 90;
    for (int i = 0; i < 60; ++i) {
        AddLine(u"More lines");
    }
    Reflow();
    EXPECT_EQ(page->reflowScreenWidth, 800);
    EXPECT_EQ(page->property.width, Twips(800));
    auto* last = static_cast<KDWTextLine*>(page->dataObjects[page->dataObjects.count() - 1]);
    EXPECT_GT(page->property.height, Twips(480));
    const int32_t descent = last->GetReflowLineHeight(last->reflowCount - 1) / 2;
    ASSERT_GT(descent, Twips(5));
    EXPECT_EQ(page->property.height, last->GetY(1) + descent + Twips(3));
}

// Our wrap of each text, measured by the engine's fonts, must break where a wrapper over
// fontTools' advances with the same rule breaks it.
TEST_F(FixedMode, LinesBreakWhereAnIndependentWrapperBreaksThem)
{
    struct Case {
        const char* why;
        int32_t screen;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"words", 480,
         u"The quick brown fox jumps over the lazy dog while the patient reader follows every line of the "
         u"reflowed page down the narrow screen."},
        {"a word without spaces breaks before the first character that does not fit", 120,
         u"Supercalifragilisticexpialidocious"},
        {"runs of spaces and a space that overflows hang at the piece end", 160,
         u"aaaa  bbbb      cccc dddd eeee ffff"},
        {"every character wider than the piece still moves on by one", 8, u" W W"},
    };
    std::string json = "[";
    std::vector<std::string> ours;
    for (const Case& c : cases) {
        SetScreen(c.screen, 800);
        KDWTextLine* line = AddLine(c.text);
        Reflow();
        ours.push_back(Pieces(*line));
        const int32_t width = Device2twips(c.screen - 6, 100, 96);
        json += std::string(json.size() > 1 ? "," : "") + "{\"font\":\"" + kLiberationFile +
                "\",\"pixels\":" + std::to_string(kFontTwips / 15) + ",\"twipsPerPixel\":15,\"text\":\"" +
                Utf8(c.text) + "\",\"width\":" + std::to_string(width) + "}";
        painter.page->Clear();
    }
    json += "]";
    base_testing::ScratchFolder folder;
    folder.Write("cases.json", json);
    std::istringstream judged(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                                         "/reflow_wrap_judge.py' cases.json"));
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string expected;
        std::getline(judged, expected);
        EXPECT_EQ(ours[i], expected) << cases[i].why;
    }
}

TEST_F(FixedMode, WrappedLinesStackBelowEachOtherAtTheMargin)
{
    KDWTextLine* first = AddLine(u"one two three four five six seven eight nine ten eleven twelve thirteen");
    KDWTextLine* second = AddLineOf({u"run one ", u"run two"});
    SetScreen(200, 800);
    Reflow();
    ASSERT_GT(first->reflowCount, 1);
    const int32_t m3 = Twips(3);
    int32_t heights = 0;
    for (int j = 0; j < first->reflowCount; ++j) {
        EXPECT_EQ(first->GetReflowPos(j, 1), m3) << "every piece starts at the margin";
        EXPECT_LE(first->GetReflowPos(j, 0) - m3, Twips(194)) << "and fits the screen less 6 pixels";
        EXPECT_EQ(first->GetReflowLineHeight(j), kFontTwips + kFontTwips / 3);
        heights += first->GetReflowLineHeight(j);
    }
    EXPECT_EQ(first->GetX(1), m3);
    EXPECT_EQ(first->GetWidth(1), Twips(194));
    EXPECT_EQ(first->GetHeight(1), heights);
    EXPECT_EQ(first->GetY(1), m3 + heights) << "a line's reflow y is its bottom";
    EXPECT_EQ(second->GetY(1), first->GetY(1) + Twips(5) + second->GetHeight(1)) << "5 pixels apart";
    EXPECT_EQ(Pieces(*second), "0:15") << "two runs make one flow";
}

TEST_F(FixedMode, PicturesFitTheScreenAndStackBelowTheText)
{
    KDWTextLine* line = AddLine(u"Caption");
    KDWImageInfo* wide = AddPicture(0, 0, 20000, 10000, 0);
    KDWImageInfo* tall = AddPicture(0, 0, 1000, 30000, 0);
    KDWImageInfo* none = AddPicture(0, 0, 100, 100, -1);
    Reflow();
    const int32_t m3 = Twips(3);
    const int32_t wideTop = line->GetY(1) + Twips(5);
    EXPECT_EQ(wide->GetX(1), m3);
    EXPECT_EQ(wide->GetY(1), wideTop);
    EXPECT_EQ(wide->GetWidth(1), 7200 - Twips(6)) << "the screen less 6 pixels";
    EXPECT_EQ(wide->GetHeight(1), 10000 * (7200 - Twips(6)) / 20000);
    // Higher than the screen: the height bound scales the width by the same ratio.
    EXPECT_EQ(tall->GetY(1), wideTop + wide->GetHeight(1) + Twips(5));
    EXPECT_EQ(tall->GetHeight(1), Twips(800) - Twips(6));
    EXPECT_EQ(tall->GetWidth(1), 1000 * (Twips(800) - Twips(6)) / 30000);
    EXPECT_EQ(none->reflowRect, nullptr) << "a placement without an image is not placed";
}

TEST_F(FixedMode, TemplatesGraphsAndBookmarks)
{
    auto* frame = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    frame->shapeType = 75;
    frame->width = 20000;
    frame->height = 60000;
    auto* styled = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    styled->shapeType = 1;
    styled->width = 100;
    styled->height = 200;
    styled->AddTmplProp(11);
    styled->AddTmplProp(12);
    auto* hidden = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    hidden->shapeType = 202;
    hidden->width = 100;
    hidden->height = 200;
    KDWGraph* graph = AddGraph(1, 100, 100, 500, 500, 0);
    auto* mark = static_cast<KDWBookMark*>(AddObject(KDWNew<KDWBookMark>()));
    Reflow();
    const int32_t m3 = Twips(3);
    EXPECT_EQ(frame->GetWidth(1), 7200 - 2 * m3);
    EXPECT_EQ(frame->GetHeight(1), 60000 * (7200 - 2 * m3) / 20000) << "templates are bound by the width only";
    EXPECT_EQ(styled->GetY(1), m3 + frame->GetHeight(1) + Twips(5)) << "both style records on: a picture";
    EXPECT_EQ(styled->GetWidth(1), 100);
    EXPECT_EQ(hidden->GetWidth(1), 0);
    EXPECT_EQ(hidden->GetHeight(1), 0);
    EXPECT_EQ(graph->GetWidth(1), 0) << "a graph outside a group is not shown";
    EXPECT_EQ(mark->GetX(1), m3);
    EXPECT_EQ(mark->GetY(1), styled->GetY(1) + styled->GetHeight(1) + Twips(5));
}

// A group keeps its members' arrangement, moved to the margin and the column's y, and the
// page becomes as wide as the group reaches plus 6 pixels.
TEST_F(FixedMode, GroupsKeepTheirArrangement)
{
    KDWTextLine* before = AddLine(u"Above");
    AddTag(0, 1000, 4000);
    KDWImageInfo* picture = AddPicture(1500, 4500, 9000, 2000, 0);
    KDWGraph* line = AddGraph(20, 1000, 4000, 11000, 7000, 0);
    KDWTextLine* caption = AddLine(u"in the group");
    caption->x = 2000;
    caption->y = 7500;
    AddTag(1);
    KDWTextLine* after = AddLine(u"Below");
    Reflow();
    const int32_t m3 = Twips(3);
    const int32_t dx = m3 - 1000;
    const int32_t dy = before->GetY(1) + Twips(5) - 4000;
    EXPECT_EQ(picture->GetX(1), 1500 + dx);
    EXPECT_EQ(picture->GetY(1), 4500 + dy);
    EXPECT_EQ(picture->GetWidth(1), 9000) << "members keep their size";
    EXPECT_EQ(line->GetX(1), 1000 + dx);
    EXPECT_EQ(line->GetWidth(1), 11000 + dx) << "a line graph's end point moves too";
    EXPECT_EQ(line->GetHeight(1), 7000 + dy);
    EXPECT_EQ(caption->GetX(1), 2000 + dx);
    EXPECT_EQ(caption->GetY(1), 7500 + dy);
    EXPECT_EQ(caption->reflowCount, 1);
    EXPECT_EQ(after->GetY(1), 7500 + dy + after->GetHeight(1)) << "the column goes on right below the group";
    EXPECT_EQ(painter.page->property.width, std::max(picture->GetX(1) + 9000, 11000 + dx) + 2 * m3);
}

// Superscript and subscript runs stand 1.5 times as high; lines the filter keeps in their
// page place (both line flags) are left as they are; lines inside a paragraph are placed
// by the paragraph's layout, and the column goes on below the paragraph.
TEST_F(FixedMode, ScriptsKeptLinesAndParagraphs)
{
    const int16_t super = AddFont(kFontTwips);
    painter.doc->fonts[static_cast<uint32_t>(super)].position = 1;
    auto* script = static_cast<KDWTextLine*>(AddObject(NewLine(super, {u"x"})));
    KDWTextLine* kept = AddLine(u"kept");
    kept->workFlag = 0x05;
    AddTag(4);
    KDWTextLine* inside = AddLine(u"in the paragraph");
    AddTag(5);
    KDWTextLine* after = AddLine(u"after");
    Reflow();
    const int32_t h = kFontTwips * 3 / 2;
    EXPECT_EQ(script->GetReflowLineHeight(0), h + h / 3);
    EXPECT_EQ(kept->reflowRect, nullptr);
    EXPECT_EQ(kept->reflowCount, 0);
    ASSERT_NE(inside->reflowRect, nullptr);
    EXPECT_GT(inside->GetY(1), script->GetY(1));
    EXPECT_GE(after->GetY(1) - after->GetHeight(1), inside->GetY(1)) << "below the paragraph";
}

// Right-to-left text is measured in the order it is shown: the pieces index the arranged
// copy's runs (which the drawing arranges again the same way), in order, each within the
// screen.
TEST_F(FixedMode, RightToLeftLinesWrapInShownOrder)
{
    SetScreen(120, 800);
    KDWTextLine* line = AddLine(
        u"one \u05e9\u05dc\u05d5\u05dd two \u05e2\u05d5\u05dc\u05dd three "
        u"\u05d2\u05d3\u05d5\u05dc four \u05de\u05d0\u05d5\u05d3 five");
    line->rightToLeft = 1;
    line->AddBidiInfo(1, 0, static_cast<int16_t>(line->GetTotalTextLength() - 1));
    KDWTextLine arranged;
    ASSERT_GT(GetArrangedTextlineForArab(line, &arranged, getDocType(), 0), 1);
    Reflow();
    ASSERT_GT(line->reflowCount, 1);
    int lastRun = 0;
    for (int j = 0; j < line->reflowCount; ++j) {
        EXPECT_LE(line->GetReflowPos(j, 0) - line->GetReflowPos(j, 1), Twips(114));
        EXPECT_GE(line->GetReflowKDWTextIndex(j), lastRun);
        lastRun = line->GetReflowKDWTextIndex(j);
    }
    EXPECT_GT(lastRun, 0) << "the pieces start in the arranged copy's later runs";
    EXPECT_LT(lastRun, static_cast<int>(arranged.runs.count()));
}

// Reflowing again, at another screen too, first removes what the last reflow added: the
// result equals a first reflow's.
TEST_F(FixedMode, ASecondReflowEqualsTheFirst)
{
    const auto snapshot = [&] {
        std::ostringstream s;
        KDWPage* page = painter.page;
        s << page->GetDataSize() << " " << page->property.width << "x" << page->property.height << "\n";
        for (int i = 0; i < page->GetDataSize(); ++i) {
            KDWData* o = page->dataObjects[static_cast<uint32_t>(i)];
            s << int{o->GetType()} << " " << o->GetX(1) << "," << o->GetY(1) << "," << o->GetWidth(1) << ","
              << o->GetHeight(1);
            if (o->GetType() == kKDWTextLine) {
                auto* line = static_cast<KDWTextLine*>(o);
                s << " " << Pieces(*line) << " " << int{line->mergeState} << " " << int{line->derivedFirst};
            }
            s << "\n";
        }
        return s.str();
    };
    AddLine(u"The first line of the page, long enough to wrap on the screen more than once or twice.");
    AddPicture(0, 0, 20000, 10000, 0);
    KDWTextLine* merged = AddLine(u"joined");
    AddLine(u"The last line.");
    Reflow();
    const std::string first = snapshot();
    SetScreen(300, 600);
    Reflow();
    SetScreen(480, 800);
    Reflow();
    EXPECT_EQ(snapshot(), first);

    // Lines an earlier pass merged or split are undone: merged and piece lines at the end go,
    // a line merged into one is itself again.
    merged->mergeState = 1;
    merged->derivedFirst = 4;
    KDWTextLine* mergedLine = AddLine(u"joined");
    mergedLine->mergeState = 2;
    KDWTextLine* piece = AddLine(u"joined");
    piece->mergeState = 3;
    Reflow();
    EXPECT_EQ(snapshot(), first);
}

// A row whose break point lies before its start must not send the walk back: with every
// character wider than the row and spaces in between, the wrap ends (under a bound) with a
// piece per character at most.
TEST_F(FixedMode, RowEndsNeverLoop)
{
    const std::vector<std::u16string> texts = {u" W W W", u"W W", u"  ", u"WWWW", u" "};
    for (const std::u16string& text : texts) {
        EXPECT_EXIT(
            {
                alarm(10);
                SetScreen(7, 800);
                KDWTextLine* line = AddLine(text);
                Reflow();
                const bool bounded = line->reflowCount >= 1 && line->reflowCount <= static_cast<int>(text.size());
                std::_Exit(bounded ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << Utf8(text);
    }
}

std::string TextOf(const KDWTextLine& line)
{
    std::string s;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        for (uint32_t k = 0; k < line.runs[r]->chars.count(); ++k) {
            const uint16_t c = line.runs[r]->chars[k];
            s += c < 0x80 ? static_cast<char>(c) : '*';
        }
    }
    return s;
}

std::string BidiOf(const KDWTextLine& line)
{
    std::string s;
    for (uint32_t b = 0; b < line.bidiRuns.count(); ++b) {
        s += (b > 0 ? " " : "") + std::to_string(line.bidiRuns[b]->start) + "-" + std::to_string(line.bidiRuns[b]->end);
    }
    return s;
}

// Lines of one flow merged: runs in order with their fonts and attribute bytes,
// right-to-left runs shifted into place and joined where they touch, the last line's
// attributes; the sources marked and the last one linked to the merged line.
TEST_F(FixedMode, MergedLinesJoinRunsAndRightToLeftRuns)
{
    KDWTextLine* a = AddLineOf({u"ab", u"c"});
    a->AddBidiInfo(1, 0, 2);
    KDWTextLine* b = AddLine(u"de");
    b->AddBidiInfo(1, 0, 1);
    KDWTextLine* c = AddLine(u"xyz");
    c->AddBidiInfo(1, 1, 1);
    c->align = 2;
    c->runs[0]->marks[0] = 5;
    EXPECT_EQ(MergeKDWTextline(&painter, painter.page, 1, 1), nullptr) << "one line is not merged";
    KDWTextLine* merged = MergeKDWTextline(&painter, painter.page, 0, 2);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(painter.page->dataObjects[3], merged) << "appended to the page";
    EXPECT_EQ(TextOf(*merged), "abcdexyz");
    EXPECT_EQ(merged->runs.count(), 4u);
    EXPECT_EQ(merged->runs[3]->marks[0], 5);
    EXPECT_EQ(BidiOf(*merged), "0-4 6-7") << "b's run touches a's; c's starts apart and ends the line";
    EXPECT_EQ(int{merged->mergeState}, 2);
    EXPECT_EQ(int{merged->joinsNext}, 1);
    EXPECT_EQ(merged->align, 2);
    EXPECT_EQ(int{a->mergeState}, 1);
    EXPECT_EQ(int{c->mergeState}, 1);
    EXPECT_EQ(int{c->derivedFirst}, 3);
    EXPECT_EQ(int{a->derivedFirst}, 255);
}

// Right-to-left positions are 16-bit: a merge stops before a line would carry them past
// their field, and the lines left out stay as they were.
TEST_F(FixedMode, MergesStopBeforeSixteenBitPositionsWrap)
{
    const std::u16string tenThousand(10000, u'a');
    KDWTextLine* a = AddLine(tenThousand);
    KDWTextLine* b = AddLine(tenThousand);
    b->AddBidiInfo(1, 9990, 9999);
    KDWTextLine* c = AddLine(std::u16string(20000, u'b'));
    c->AddBidiInfo(1, 19990, 19999);  // at 39,990 once merged: past a 16-bit position
    KDWTextLine* merged = MergeKDWTextline(&painter, painter.page, 0, 2);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetTotalTextLength(), 20000);
    EXPECT_EQ(BidiOf(*merged), "19990-19999");
    EXPECT_EQ(int{a->mergeState}, 1);
    EXPECT_EQ(int{b->mergeState}, 1);
    EXPECT_EQ(int{c->mergeState}, 0) << "40,000 positions do not fit";
    EXPECT_EQ(int{b->derivedFirst}, 3);

    // Lines that cannot join even two stay unmerged.
    painter.page->Clear();
    AddLine(std::u16string(30000, u'a'));
    AddLine(std::u16string(3000, u'b'));
    EXPECT_EQ(MergeKDWTextline(&painter, painter.page, 0, 1), nullptr);
    EXPECT_EQ(painter.page->GetDataSize(), 2);
}

// A laid-out line cut into one line per piece: each holds its piece's characters with
// their runs, right-to-left runs found again, its piece, and its place in the line's
// reflow rectangle; undoing the reflow removes them.
TEST_F(FixedMode, PiecesBecomeLinesOfTheirOwn)
{
    KDWTextLine* line = AddLineOf({u"ab", u"c\u05d0d\u05d1", u"\u05d2\u05d3x\u05d5yzw\u05d4"});
    line->AddBidiInfo(7, 0, 0);
    line->bidiRuns[0]->langId = 13;
    line->SetReflowPos(0, 45, 500, 100, 0, 0);
    line->SetReflowPos(1, 45, 600, 200, 1, 1);
    line->SetReflowPos(2, 45, 700, 300, 2, 2);
    line->reflowCount = 3;
    line->AddReflowData(45, 1000, 7000, 600);
    EXPECT_EQ(SeperateKDWTextline(painter.page, line), 0);
    ASSERT_EQ(painter.page->GetDataSize(), 4);
    struct Expected {
        const char* text;
        const char* bidi;
        int32_t top;
        int32_t height;
        int32_t right;
    };
    // S, the heights of all pieces but the last, is 300: the pieces stand from 1000 - 300.
    const Expected expected[] = {
        {"abc", "", 700, 100, 500},
        {"*d***", "0-4", 800, 200, 600},
        {"x*yzw*", "1-1 5-5", 1000, 300, 700},  // more than 2 apart: two runs
    };
    for (int j = 0; j < 3; ++j) {
        auto* piece = static_cast<KDWTextLine*>(painter.page->dataObjects[static_cast<uint32_t>(1 + j)]);
        EXPECT_EQ(TextOf(*piece), expected[j].text) << j;
        EXPECT_EQ(BidiOf(*piece), expected[j].bidi) << j;
        EXPECT_EQ(piece->GetY(1), expected[j].top) << j;
        EXPECT_EQ(piece->GetHeight(1), expected[j].height) << j;
        EXPECT_EQ(piece->reflowCount, 1);
        EXPECT_EQ(piece->GetReflowPos(0, 0), expected[j].right) << j;
        EXPECT_EQ(int{piece->mergeState}, 3);
        if (piece->bidiRuns.count() > 0) {
            EXPECT_EQ(piece->bidiRuns[0]->langId, 13) << "levels from the line's first run";
        }
    }
    EXPECT_EQ(int{line->derivedFirst}, 1);
    EXPECT_EQ(int{line->derivedLast}, 3);
    InitMergedTextline(&painter, painter.page);
    EXPECT_EQ(painter.page->GetDataSize(), 1);
}

class SheetPage : public FixedMode {
protected:
    void SetUp() override
    {
        FixedMode::SetUp();
        setDocType(kSheetDocument);
        sheet = static_cast<KDWSheet*>(AddObject(KDWNew<KDWSheet>()));
    }
    void SetCells(uint32_t row, const std::vector<const char16_t*>& cells)
    {
        if (sheet->rows.count() <= row) {
            sheet->RowReSize(row + 1);
        }
        if (sheet->rows[row] == nullptr) {
            sheet->rows[row] = KDWNew<KDWRow>();
        }
        KDWRow* r = sheet->rows[row];
        r->CellReSize(static_cast<int16_t>(cells.size()));
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c] == nullptr) {
                continue;
            }
            r->cells[static_cast<uint32_t>(c)] = KDWNew<KDWCell>();
            const std::u16string text = cells[c];
            r->cells[static_cast<uint32_t>(c)]->text =
                BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
        }
    }
    void Hide(uint32_t index, bool isRow)
    {
        auto* info = KDWNew<KDWRCInfo>();
        info->isRow = isRow ? 1 : 0;
        info->first = info->last = index;
        info->hidden = 1;
        sheet->rcInfos.Add(info);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < painter.page->GetDataSize(); ++i) {
            KDWData* o = painter.page->dataObjects[static_cast<uint32_t>(i)];
            if (o->GetType() == kKDWTextLine) {
                std::string s;
                const auto* line = static_cast<KDWTextLine*>(o);
                for (uint32_t r = 0; r < line->runs.count(); ++r) {
                    const KDWText* run = line->runs[r];
                    for (uint32_t k = 0; k < run->chars.count(); ++k) {
                        s += static_cast<char>(run->chars[k]);
                    }
                }
                out.push_back(s);
            }
        }
        return out;
    }
    KDWSheet* sheet = nullptr;
};

TEST_F(SheetPage, RowsBecomeLinesOfTheirShownCells)
{
    SetCells(0, {u"Total", u"12"});
    SetCells(1, {u"hidden row"});
    SetCells(2, {u"A", u"B", u"hidden column", nullptr, u"C"});
    SetCells(3, {nullptr, u""});
    Hide(1, true);
    Hide(2, false);
    EXPECT_EQ(makeObjectsSize(&painter, painter.page), 1 + 2);
    Reflow();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Total 12 ", "A B C "}));
    EXPECT_EQ(painter.page->sheetConverted, 1);
    // Converted once: a second reflow keeps the lines.
    Reflow();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Total 12 ", "A B C "}));
}

TEST_F(SheetPage, ShortLinesJoinLongOnesNever)
{
    painter.page->Clear();
    AddLineOf({u"Name", u":"});
    AddLine(u"Value");
    AddLine(u"exactly twenty chars");  // 20: never extended
    AddLine(u"tail");
    AddLine(u"ends\u00a0");  // a no-break space ends a line
    AddLine(u"next");
    AddObject(KDWNew<KDWTextLine>());  // no runs: dropped
    Reflow();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name: Value exactly twenty chars", "tail ends\xa0", "next"}));
}

// Bitmap-font lines join alike, glyphs and all; a line of 20 characters takes no more.
TEST_F(SheetPage, ShortBitmapFontLinesJoin)
{
    painter.page->Clear();
    const auto add = [&](const std::vector<std::u16string>& runs) {
        auto* line = KDWNew<KDWBitmapFontTextLine>();
        for (const std::u16string& text : runs) {
            auto* run = KDWNew<KDWBitmapFontText>();
            line->runs.Add(run);
            for (char16_t c : text) {
                run->chars.Add(static_cast<uint16_t>(c));
                run->glyphIds.Add(static_cast<uint16_t>(c + 1000));
                run->origins.Add({1, 2});
                run->extents.Add({3, 4});
            }
            run->count = static_cast<int16_t>(text.size());
            run->ResizeMark();
        }
        return static_cast<KDWBitmapFontTextLine*>(AddObject(line));
    };
    KDWBitmapFontTextLine* first = add({u"ab", u"c"});
    add({u"de"});
    add({u"exactly twenty chars"});
    add({u"x"});
    Reflow();
    std::vector<std::string> texts;
    for (int i = 0; i < painter.page->GetDataSize(); ++i) {
        auto* line = static_cast<KDWBitmapFontTextLine*>(painter.page->dataObjects[static_cast<uint32_t>(i)]);
        if (line->GetType() != kKDWBitmapFontTextLine) {
            continue;
        }
        ASSERT_EQ(line->runs.count(), 1u);
        const KDWBitmapFontText& run = *line->runs[0];
        std::string text;
        for (uint32_t k = 0; k < run.chars.count(); ++k) {
            text += static_cast<char>(run.chars[k]);
            if (run.chars[k] != ' ') {
                EXPECT_EQ(run.glyphIds[k], run.chars[k] + 1000) << "glyphs follow their characters";
            }
        }
        EXPECT_EQ(run.count, static_cast<int16_t>(run.chars.count()));
        EXPECT_EQ(run.origins.count(), run.chars.count());
        EXPECT_EQ(run.marks.count(), run.chars.count());
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"abc de exactly twenty chars", "x"}));
    EXPECT_EQ(painter.page->dataObjects[0], first);
}

// The converted list is as long as its count: each object is taken once, even a picture
// that both its rows and the walk would take.
TEST_F(SheetPage, EveryObjectIsTakenOnceWithinTheList)
{
    SetCells(0, {u"a"});
    SetCells(3, {u"b"});
    auto* picture = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    picture->shapeType = 211;
    picture->x = 10;
    picture->y = 10;
    auto* second = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    second->shapeType = 75;
    second->x = 10;
    second->y = 20;
    Reflow();
    std::vector<KDWData*> seen;
    for (int i = 0; i < painter.page->GetDataSize(); ++i) {
        KDWData* o = painter.page->dataObjects[static_cast<uint32_t>(i)];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), o), 0);
        seen.push_back(o);
    }
    ASSERT_EQ(seen.size(), 5u) << "the sheet, two row lines and the two pictures";
    // The pictures are anchored in row 0, so they follow the line of row 3, the first after
    // their rows.
    EXPECT_EQ(seen[1]->GetType(), kKDWTextLine);
    EXPECT_EQ(seen[2]->GetType(), kKDWTextLine);
    EXPECT_EQ(seen[3], picture);
    EXPECT_EQ(seen[4], second);
}

TEST_F(SheetPage, TheTextOnlyViewDropsPictures)
{
    SetCells(0, {u"a"});
    auto* picture = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
    picture->shapeType = 75;
    AddPicture(0, 0, 10, 10, 0);
    AddObject(KDWNew<KDWBookMark>());
    painter.viewFlags |= kViewTextOnly;
    Reflow();
    std::vector<int> kinds;
    for (int i = 0; i < painter.page->GetDataSize(); ++i) {
        kinds.push_back(painter.page->dataObjects[static_cast<uint32_t>(i)]->GetType());
    }
    EXPECT_EQ(kinds, (std::vector<int>{kKDWSheet, kKDWTextLine, kKDWBookMark}));
}

// Without memory for the converted list the page stays as it was and is not reflowed.
TEST_F(SheetPage, NoMemoryForTheListLeavesThePage)
{
    for (uint32_t row = 0; row < 1400; ++row) {
        SetCells(row, {u"x"});
    }
    rt::RefuseHeapPoolRequest(1);
    Reflow();
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(painter.page->sheetConverted, 0);
    EXPECT_EQ(painter.page->reflowed, 0);
    EXPECT_EQ(painter.page->GetDataSize(), 1);
}

// Each heap request of a sheet page's reflow refused in turn: the reflow ends, the page
// keeps every object it had (none twice, none lost, nothing the conversion made), and
// reflowing again gives what an undisturbed reflow gives.
TEST_F(SheetPage, EachRefusedRequestLeavesAPageThatReflowsAgain)
{
    const auto build = [&] {
        KDWDelete(painter.page);
        painter.page = nullptr;
        SetPage(painter_testing::kA4Width, painter_testing::kA4Height);
        sheet = static_cast<KDWSheet*>(AddObject(KDWNew<KDWSheet>()));
        SetCells(0, {u"Total", u"12"});
        SetCells(2, {u"b"});
        AddLine(u"short");
        AddLine(u"joins");
        auto* picture = static_cast<KDWTemplate*>(AddObject(KDWNew<KDWTemplate>()));
        picture->shapeType = 75;
        picture->width = 20000;
        picture->height = 100;
    };
    const auto summary = [&] {
        std::ostringstream out;
        for (const std::string& text : Texts()) {
            out << text << "|";
        }
        for (int i = 0; i < painter.page->GetDataSize(); ++i) {
            KDWData* o = painter.page->dataObjects[static_cast<uint32_t>(i)];
            out << int{o->GetType()} << ":" << o->GetX(1) << "," << o->GetY(1) << "," << o->GetWidth(1) << " ";
        }
        return out.str();
    };
    build();
    Reflow();
    const std::string expected = summary();
    bool refused = true;
    long n = 1;
    for (; refused && n < 400; ++n) {
        build();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            Reflow();
            return 0;
        });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        std::vector<KDWData*> seen;
        for (int i = 0; i < painter.page->GetDataSize(); ++i) {
            KDWData* o = painter.page->dataObjects[static_cast<uint32_t>(i)];
            ASSERT_NE(o, nullptr) << "request " << n;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), o), 0) << "request " << n;
            seen.push_back(o);
        }
        Reflow();
        EXPECT_EQ(summary(), expected) << "request " << n << " refused, then reflowed again";
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 5);
}

}  // namespace
