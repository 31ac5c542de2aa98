// Text lines and bitmap-font lines drawn on a page: character rectangles against
// freetype-py's advances, justification, scripts, underlines, hostile runs and glyph
// indexes; search marks behind runs; the word at a point and the view moved to a hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/bidi_arrange.h"
#include "model/kdw_text.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/find_word.h"
#include "painter/screen_buffers.h"
#include "painter/sheet_scrolling.h"
#include "model/kdw_link.h"
#include "painter/fixed_mode.h"
#include "painter/reflow_paragraph.h"
#include "painter/text_lines.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

namespace {

using painter_testing::PageFrameTest;

const std::string kFonts = "/usr/share/fonts/truetype/";

struct Face {
    const char16_t* name;
    std::string file;
};
const Face kLiberation{u"Liberation Sans", kFonts + "liberation2/LiberationSans-Regular.ttf"};
const Face kNanum{u"NanumGothic", kFonts + "nanum/NanumGothic.ttf"};
const Face kGaruda{u"Garuda", kFonts + "tlwg/Garuda.ttf"};
const Face kDejaVu{u"DejaVu Sans", kFonts + "dejavu/DejaVuSans.ttf"};

class TextLines : public PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        fonts_testing::SetPlatformFontFiles({kLiberation.file, kNanum.file, kGaruda.file, kDejaVu.file});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
        setDocType(3);
    }
    void TearDown() override
    {
        TqFree(last_);
        if (manager != nullptr) {
            EndFontManager(manager);
        }
        fonts_testing::SetPlatformFontFiles({});
        PageFrameTest::TearDown();
    }

    int16_t AddFont(const char16_t* face, int16_t sizeTwips, int8_t position = 0, int8_t underline = 0,
                    int32_t back = -1)
    {
        KDWDoc* doc = painter.doc;
        const auto n = static_cast<int16_t>(doc->GetFontSize());
        doc->FontReSize(static_cast<int16_t>(n + 1));
        KDWFont& font = doc->fonts[static_cast<uint32_t>(n)];
        font = KDWFont{};
        for (int i = 0; face[i] != 0 && i < 31; ++i) {
            font.faceName[i] = face[i];
        }
        font.size = sizeTwips;
        font.position = position;
        font.underline = underline;
        font.backColor = back;
        return n;
    }

    struct Run {
        int16_t font;
        std::u16string text;
    };
    // A line with its bottom at `bottom`; width 0 keeps justification out of it.
    KDWTextLine* AddLine(int32_t x, int32_t bottom, int32_t width, int32_t height, const std::vector<Run>& runs)
    {
        auto* line = KDWNew<KDWTextLine>();
        line->x = x;
        line->y = bottom;
        line->width = width;
        line->height = height;
        line->TextReSize(static_cast<int16_t>(runs.size()));
        for (size_t r = 0; r < runs.size(); ++r) {
            auto* run = KDWNew<KDWText>();
            line->runs[static_cast<uint32_t>(r)] = run;
            run->fontId = runs[r].font;
            for (char16_t c : runs[r].text) {
                run->chars.Add(static_cast<uint16_t>(c));
            }
            run->charCount = static_cast<int16_t>(run->chars.count());
            run->ResizeMark();
        }
        AddObject(line);
        return line;
    }

    // A paragraph tag (4 opens, 5 closes) with its record, or none.
    void AddParagraphTag(uint32_t kind, KDWParagraph* record = nullptr)
    {
        auto* tag = KDWNew<KDWTag>();
        tag->tagKind = kind;
        tag->paragraph = record;
        tag->hasParagraph = record != nullptr ? 1 : 0;
        AddObject(tag);
    }
    // The reflow view at 100 percent and 96 dots an inch, on the fixture's 480-pixel screen.
    void ReflowAt96()
    {
        painter.dpiX = painter.dpiY = 96;
        painter.zoom = 100;
        painter.viewFlags |= kViewReflow;
    }

    // The page drawn at zoom 100 into a new bitmap; the last one is freed first.
    _tBITMAPINFOHEADER* Draw(int32_t width = 800, int32_t height = 400)
    {
        painter.arabicLineStart = painter.arabicRunOffset = 0;
        TqFree(last_);
        last_ = DrawAt(100, BPoint(0, 0), width, height);
        made.pop_back();  // owned here
        return last_;
    }
    _tBITMAPINFOHEADER* last_ = nullptr;

    // Columns holding ink (any pixel not white) between rows top and bottom.
    static std::vector<bool> InkColumns(const _tBITMAPINFOHEADER* dib, int32_t top, int32_t bottom)
    {
        const int32_t width = DibWidth(dib);
        const std::vector<uint16_t> pixels = dib_testing::Pixels16(dib);
        std::vector<bool> ink(static_cast<size_t>(width), false);
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0xFFFF) {
                    ink[static_cast<size_t>(x)] = true;
                }
            }
        }
        return ink;
    }

    // The row near the line's bottom with the most ink from left to right: the underline's.
    static int32_t UnderlineRow(const _tBITMAPINFOHEADER* dib, int32_t bottom, int32_t left, int32_t right)
    {
        int32_t best = bottom;
        int bestInk = -1;
        for (int32_t y = bottom - 3; y <= bottom + 1; ++y) {
            int ink = 0;
            for (int32_t x = left; x <= right; ++x) {
                ink += At(dib, x, y) != 0xFFFF ? 1 : 0;
            }
            if (ink > bestInk) {
                best = y;
                bestInk = ink;
            }
        }
        return best;
    }

    _TqFontManager* manager = nullptr;
};

std::string Codes(const std::u16string& text)
{
    std::string s;
    char hex[8];
    for (char16_t c : text) {
        std::snprintf(hex, sizeof hex, "%s%x", s.empty() ? "" : ",", static_cast<unsigned>(c));
        s += hex;
    }
    return s;
}

// advance_judge.py's answer to a JSON list of cases.
std::string JudgedAdvances(const std::string& json)
{
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/cases.json";
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) {
        return "";
    }
    std::fputs(json.c_str(), f);
    std::fclose(f);
    return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                      "/advance_judge.py' '" + path + "'");
}

// A line in each face's own script, drawn at two sizes (all four with
// VORN_TEXT_LINE_SIZES_FULL).
struct FaceLine {
    const Face* face;
    std::u16string text;
};

const std::vector<FaceLine>& FaceLines()
{
    static const std::vector<FaceLine> lines = {
        {&kLiberation, u"Quick fox, WAVY ig!"},
        {&kNanum, u"\uD55C\uAE00 \uAE00\uC790 Ab"},
        {&kGaruda, u"\u0E01\u0E02\u0E04 \u0E07\u0E08"},
        {&kDejaVu, u"Sans 0123 xyz"},
    };
    return lines;
}

std::vector<int16_t> LineSizes()
{
    if (std::getenv("VORN_TEXT_LINE_SIZES_FULL"))
        return {160, 240, 480, 1440};
    return {160, 480};
}

// The rectangles follow one another without gaps from the line's left, and together
// they hold all of the line's ink, in four faces from 8 to 72 points.
TEST_F(TextLines, CharacterRectanglesHoldTheInkWithoutGaps)
{
    const std::vector<FaceLine>& rows = FaceLines();
    const std::vector<int16_t> sizes = LineSizes();
    for (const FaceLine& row : rows) {
        for (int16_t size : sizes) {
            SCOPED_TRACE(testing::Message() << Codes(row.text) << " at " << size << " twips");
            painter.page->DataReSize(0);
            painter.doc->FontReSize(0);
            const int16_t font = AddFont(row.face->name, size);
            KDWTextLine* line = AddLine(144, 2400, 0, size + size / 4, {{font, row.text}});
            const _tBITMAPINFOHEADER* dib = Draw(size >= 1440 ? 2400 : 1000, 400);
            ASSERT_NE(dib, nullptr);
            const KDWText* run = line->runs[0];
            ASSERT_EQ(run->charRects.count(), row.text.size());
            int32_t expectLeft = 20;  // the line's left, 144 twips
            for (uint32_t i = 0; i < run->charRects.count(); ++i) {
                const _TqRect& box = run->charRects[i];
                EXPECT_EQ(box.left, expectLeft) << "no gap before character " << i;
                EXPECT_GE(box.right, box.left);
                expectLeft = box.right;
            }
            const std::vector<bool> ink = InkColumns(dib, 0, DibHeight(dib));
            int inked = 0;
            for (int32_t x = 0; x < DibWidth(dib); ++x) {
                if (!ink[static_cast<size_t>(x)]) {
                    continue;
                }
                ++inked;
                EXPECT_TRUE(x >= run->charRects[0].left - 1 && x <= expectLeft + 1)
                    << "ink outside the rectangles at " << x;
            }
            EXPECT_GT(inked, 3) << "drawn";
        }
    }
}

// Each character's rectangle is as wide as freetype-py's advance for it, within a pixel,
// in four faces from 8 to 72 points, spaces included. Hangul syllables and CJK ideographs
// are the exception the engine's font description makes on purpose: they take a full-em
// cell whatever the face (the layout breaks lines by the same cells), so the NanumGothic
// line's syllables are judged against the em.
TEST_F(TextLines, CharacterRectanglesAreFreetypeAdvancesWide)
{
    const std::vector<FaceLine>& rows = FaceLines();
    const std::vector<int16_t> sizes = LineSizes();
    struct Drawn {
        std::u16string text;
        int16_t size;
        int32_t em;
        std::vector<int32_t> widths;
    };
    auto fullEmCell = [](char16_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x4E00 && c <= 0x9FAF); };
    std::vector<Drawn> drawn;
    std::string json = "[";
    for (const FaceLine& row : rows) {
        for (int16_t size : sizes) {
            painter.page->DataReSize(0);
            painter.doc->FontReSize(0);
            KDWTextLine* line = AddLine(144, 2400, 0, size + size / 4, {{AddFont(row.face->name, size), row.text}});
            ASSERT_NE(Draw(size >= 1440 ? 2400 : 1000, 400), nullptr);
            Drawn d{row.text, size, twips2DeviceY(size, 100, 0, 200), {}};
            std::string codes;
            for (uint32_t i = 0; i < line->runs[0]->charRects.count(); ++i) {
                const _TqRect& box = line->runs[0]->charRects[i];
                d.widths.push_back(box.right - box.left);
                codes += (i ? "," : "") + std::to_string(static_cast<unsigned>(row.text[i]));
            }
            json += (json.size() > 1 ? "," : "") + std::string("{\"font\":\"") + row.face->file +
                    "\",\"pixels\":" + std::to_string(d.em) + ",\"codes\":[" + codes + "]}";
            drawn.push_back(d);
        }
    }
    json += "]";
    std::istringstream out(JudgedAdvances(json));
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(testing::Message() << Codes(d.text) << " at " << d.size << " twips");
        for (size_t i = 0; i < d.widths.size(); ++i) {
            int advance = 0;
            ASSERT_TRUE(out >> advance);
            EXPECT_NEAR(d.widths[i], fullEmCell(d.text[i]) ? d.em : advance, 1) << "character " << i;
        }
    }
}

// Justification: inner spaces take the missing pixels (the first ones one more while a
// remainder is left), leading spaces nothing; a line too wide is pressed evenly.
TEST_F(TextLines, JustifiedSpacesAndPressedLines)
{
    const int16_t font = AddFont(kLiberation.name, 240);
    const auto widthsOf = [](const KDWTextLine* line) {
        std::vector<int32_t> w;
        for (uint32_t i = 0; i < line->runs[0]->charRects.count(); ++i) {
            w.push_back(line->runs[0]->charRects[i].right - line->runs[0]->charRects[i].left);
        }
        return w;
    };
    const auto sum = [](const std::vector<int32_t>& w) {
        int32_t total = 0;
        for (int32_t v : w) {
            total += v;
        }
        return total;
    };
    struct Row {
        std::u16string text;
        int32_t extra;  // pixels the line is wider (negative: narrower) than its text
        std::vector<int32_t> gain;
        int tolerance;  // pixels lost to twips rounding
    } rows[] = {
        {u"ab cd ef", 7, {0, 0, 4, 0, 0, 3, 0, 0}, 0},            // two spaces share 7: the first gets the remainder
        {u"  ab cd", 4, {0, 0, 0, 0, 1, 0, 0}, 1},                // 4 spaces counted, 1 each: leading ones get none
        {u"abcdefgh", -16, {-2, -2, -2, -2, -2, -2, -2, -2}, 1},  // no room: pressed evenly
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << Codes(row.text) << " by " << row.extra);
        painter.page->DataReSize(0);
        KDWTextLine* line = AddLine(144, 1000, 0, 300, {{font, row.text}});
        Draw();
        const std::vector<int32_t> natural = widthsOf(line);
        line->width = Device2twips(sum(natural) + row.extra, 100, 200);
        line->align = 3;
        Draw();
        const std::vector<int32_t> spread = widthsOf(line);
        ASSERT_EQ(spread.size(), row.gain.size());
        for (size_t i = 0; i < spread.size(); ++i) {
            EXPECT_NEAR(spread[i] - natural[i], row.gain[i], row.tolerance) << "character " << i;
        }
    }
}

// Superscript sits 2·(ascent + descent) above the line bottom, subscript a fifth of that
// lower than normal text; a trailing no-break space is neither drawn nor measured.
TEST_F(TextLines, ScriptsAndTrailingNoBreakSpace)
{
    const int16_t normal = AddFont(kLiberation.name, 480);
    const int16_t super = AddFont(kLiberation.name, 480, 1);
    const int16_t sub = AddFont(kLiberation.name, 480, 2);
    struct Case {
        int16_t font;
        const char* why;
    } cases[] = {{normal, "normal"}, {super, "superscript"}, {sub, "subscript"}};
    std::vector<int32_t> inkTop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        painter.page->DataReSize(0);
        AddLine(144, 2160, 0, 600, {{c.font, u"H"}});
        const _tBITMAPINFOHEADER* dib = Draw(400, 400);
        int32_t top = -1;
        for (int32_t y = 0; y < 400 && top < 0; ++y) {
            for (int32_t x = 0; x < 100 && top < 0; ++x) {
                top = At(dib, x, y) != 0xFFFF ? y : -1;
            }
        }
        ASSERT_GE(top, 0) << "drawn";
        inkTop.push_back(top);
    }
    EXPECT_LT(inkTop[1], inkTop[0] - 40) << "superscript well above normal";
    EXPECT_GT(inkTop[2], inkTop[0]) << "subscript below normal";
    EXPECT_LT(inkTop[2], inkTop[0] + 30) << "by a fifth of the line's box";

    painter.page->DataReSize(0);
    KDWTextLine* line = AddLine(144, 1000, 0, 300, {{normal, u"ab"}, {normal, u"c\u00A0"}});
    Draw();
    EXPECT_EQ(line->runs[1]->charRects.count(), 2U);
    EXPECT_EQ(line->runs[1]->charRects[1].left, 0) << "the trailing no-break space got no rectangle";
    EXPECT_EQ(line->runs[1]->charRects[1].right, 0);
    KDWTextLine* inner = AddLine(144, 2000, 0, 300, {{normal, u"a\u00A0b"}});
    Draw();
    EXPECT_EQ(inner->runs[0]->charRects[2].left, inner->runs[0]->charRects[1].right)
        << "an inner no-break space is placed";
}

// An underline runs on under a run ending in a tab into the next run, and skips the
// line's leading blanks.
TEST_F(TextLines, UnderlineAcrossATab)
{
    const int16_t underlined = AddFont(kLiberation.name, 240, 0, 1);
    KDWTextLine* line = AddLine(144, 1000, 0, 300, {{underlined, u"ab"}, {underlined, u"\t"}, {underlined, u"cd"}});
    const _tBITMAPINFOHEADER* dib = Draw();
    const int32_t bottom = twips2DeviceY(1000, 100, 0, 200);
    const int32_t a = line->runs[0]->charRects[0].left;
    const int32_t d = line->runs[2]->charRects[1].right;
    const int32_t y = UnderlineRow(dib, bottom, a, d);
    for (int32_t x = a; x <= d; ++x) {
        EXPECT_NE(At(dib, x, y), 0xFFFF) << "the underline runs on at x " << x;
    }
    EXPECT_EQ(painter.prevUnderline.end.x, d + 1) << "remembered for the next line to join";

    painter.page->DataReSize(0);
    KDWTextLine* blanks = AddLine(144, 1000, 0, 300, {{underlined, u"  ab"}});
    dib = Draw();
    const int32_t firstBlank = blanks->runs[0]->charRects[0].left;
    const int32_t letter = blanks->runs[0]->charRects[2].left;
    const int32_t row = UnderlineRow(dib, bottom, letter, blanks->runs[0]->charRects[3].right);
    for (int32_t x = firstBlank; x < letter - 1; ++x) {
        EXPECT_EQ(At(dib, x, row), 0xFFFF) << "no underline under a leading blank at x " << x;
    }
    EXPECT_NE(At(dib, letter + 1, row), 0xFFFF);
}

// Runs naming no font, empty runs, explicit x positions one short of the characters and
// a line far off the page draw nothing wrong.
TEST_F(TextLines, HostileRunsDrawNothingWrong)
{
    const int16_t font = AddFont(kLiberation.name, 240);
    KDWTextLine* line = AddLine(144, 1000, 0, 300, {{99, u"xx"}, {font, u""}, {-5, u"y"}, {font, u"ok"}});
    Draw();
    for (uint32_t i = 0; i < line->runs[0]->charRects.count(); ++i) {
        EXPECT_EQ(line->runs[0]->charRects[i].right, 0) << "a run without a font is skipped";
    }
    EXPECT_EQ(line->runs[3]->charRects.count(), 2U);

    setDocType(12);  // PDF pages place characters by their stored x
    painter.page->DataReSize(0);
    KDWTextLine* pdf = AddLine(144, 1000, 0, 300, {{font, u"abc"}});
    for (uint16_t x : {144, 444, 744, 1044}) {
        pdf->runs[0]->positions.Add(x);  // page positions, the line's x the first
    }
    Draw();
    EXPECT_EQ(pdf->runs[0]->charRects[1].left, twips2DeviceX(444, 100, 200));
    painter.page->DataReSize(0);
    KDWTextLine* shortPositions = AddLine(144, 1000, 0, 300, {{font, u"abc"}});
    for (uint16_t x : {0, 30000, 60000}) {
        shortPositions->runs[0]->positions.Add(x);  // one short: not used
    }
    Draw();
    EXPECT_LT(shortPositions->runs[0]->charRects[2].right, 200) << "measured, not the stored far-off x";
}

// A glyph naming a bitmap font outside the document's table is skipped; the others are
// drawn at their place in the run's colour, a marked one on grey.
TEST_F(TextLines, BitmapFontGlyphsByCheckedIndex)
{
    KDWDoc* doc = painter.doc;
    doc->BitmapFontReSize(1);
    auto* glyph = KDWNew<KDWBitmapFont>();
    glyph->width = 8;
    glyph->height = 2;
    glyph->dataLength = 4;
    glyph->data = static_cast<char*>(TqMalloc(4));
    glyph->data[0] = static_cast<char>(0xFF);
    glyph->data[1] = 0;
    glyph->data[2] = static_cast<char>(0xFF);
    glyph->data[3] = 0;
    doc->bitmapFonts[0] = glyph;
    auto* line = KDWNew<KDWBitmapFontTextLine>();
    line->x = 1440;  // 200 px
    line->y = 720;   // 100 px
    line->width = 1440;
    line->height = 144;
    line->TextReSize(1);
    auto* run = KDWNew<KDWBitmapFontText>();
    line->runs[0] = run;
    run->color = 0x0000FF;
    for (uint16_t id : {0, 7, 0}) {
        run->glyphIds.Add(id);
        run->chars.Add('a');
    }
    for (int16_t x : {0, 144, 288}) {
        run->origins.Add(tagKDWPoint16{x, 0});
        run->extents.Add(tagKDWPoint16{72, 144});
    }
    run->ResizeMark();
    run->marks.SetAt(2, 1);
    AddObject(line);
    const _tBITMAPINFOHEADER* dib = Draw();
    EXPECT_EQ(At(dib, 203, 100), 0xF800) << "glyph 0 in red";
    EXPECT_EQ(At(dib, 223, 100), 0xFFFF) << "the glyph of index 7 is skipped";
    EXPECT_EQ(At(dib, 243, 100), 0xF800) << "the third glyph";
    const uint16_t grey = At(dib, 243, 103);
    EXPECT_NE(grey, 0xFFFF) << "the marked glyph's background";
    EXPECT_EQ(At(dib, 203, 103), 0xFFFF);
}

// Hit ranges from the mark bytes: runs of equal marks, a change of kind opens a new range,
// a short mark array gets its marks and no ranges, the trailing no-break space is left out.
TEST_F(TextLines, HitRangesFromTheMarks)
{
    struct Row {
        std::vector<int8_t> marks;
        std::u16string text;
        int runIndex;
        std::vector<std::pair<int, int>> hits;
        std::vector<std::pair<int, int>> current;
    } rows[] = {
        {{0, 1, 1, 0, 2, 2}, u"abcdef", 0, {{1, 2}}, {{4, 5}}},
        {{1, 2, 1}, u"abc", 0, {{0, 0}, {2, 2}}, {{1, 1}}},
        {{1, 1}, u"abc", 0, {}, {}},
        {{1, 1, 1}, u"ab\u00A0", 1, {{0, 1}}, {}},
    };
    for (const Row& row : rows) {
        KDWText run;
        for (char16_t c : row.text) {
            run.chars.Add(static_cast<uint16_t>(c));
        }
        for (int8_t m : row.marks) {
            run.marks.Add(m);
        }
        BString text;
        BArray<_SearchIndex> hits;
        BArray<_SearchIndex> current;
        setSearchIndexArray(&run, text, hits, current, 2, 0, row.runIndex);
        const auto list = [](const BArray<_SearchIndex>& l) {
            std::vector<std::pair<int, int>> v;
            for (uint32_t i = 0; i < l.count(); ++i) {
                v.emplace_back(l[i].start, l[i].end);
            }
            return v;
        };
        EXPECT_EQ(list(hits), row.hits);
        EXPECT_EQ(list(current), row.current);
        EXPECT_EQ(run.marks.count(), run.chars.count()) << "marks as long as the characters";
    }
}

// Marks paint behind the run: a hit in grey with black letters, the current hit in the
// current-hit colour with white letters; with the mark style off only the current hit.
TEST_F(TextLines, SearchMarksBehindTheCharacters)
{
    const int16_t font = AddFont(kLiberation.name, 480);
    KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, u"HHHH"}});
    line->runs[0]->marks.SetAt(0, 1);
    line->runs[0]->marks.SetAt(3, 2);
    Tqcontext.viewer.currentHitColor = 0x00FF00;
    const _tBITMAPINFOHEADER* dib = Draw();
    const KDWText* run = line->runs[0];
    const int32_t row = (run->charRects[0].top + run->charRects[0].bottom) / 2;
    const auto count = [&](uint32_t i, uint16_t colour) {
        int n = 0;
        for (int32_t x = run->charRects[i].left; x < run->charRects[i].right; ++x) {
            for (int32_t y = run->charRects[i].top + 2; y < run->charRects[i].bottom - 2; ++y) {
                n += At(dib, x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(count(3, 0x07E0), 20) << "the current hit's box in green";
    EXPECT_GT(count(3, 0xFFFF), 20) << "white letters on it";
    EXPECT_EQ(count(1, 0x07E0), 0);
    EXPECT_NE(At(dib, run->charRects[0].left + 1, row), 0xFFFF) << "the hit's grey box";
    EXPECT_EQ(count(1, 0xFFFF) > 0, true) << "no box behind unmarked letters";
    EXPECT_EQ(painter.doc->selection[0], Device2twips(run->charRects[3].left, 100, 200))
        << "the current hit's rectangle recorded in page twips, as the touched-word overlay reads it";
    EXPECT_EQ(painter.doc->selectionExtra[2], 0) << "a hit on one row has no second rectangle";
    Tqcontext.viewer.searchMarkAll = 0;
    dib = Draw();
    int greyLeft = 0;
    for (int32_t y = run->charRects[0].top + 2; y < run->charRects[0].bottom - 2; ++y) {
        const uint16_t p = At(dib, run->charRects[0].left, y);
        greyLeft += p != 0xFFFF && p != 0 ? 1 : 0;
    }
    EXPECT_EQ(greyLeft, 0) << "with the style off the ordinary hit has no box";
    EXPECT_GT(count(3, 0x07E0), 20);
    Tqcontext.viewer.searchMarkAll = 1;
}

// The word at a point is the fixture's; a point on blank page space finds nothing and
// leaves no marks; the saved hit is marked again on a page read anew, but never past its
// run.
TEST_F(TextLines, WordAtAPoint)
{
    SetScreen(800, 1200);
    painter.paintRect = BRect(0, 0, 800, 1200);
    const int16_t font = AddFont(kLiberation.name, 240);
    KDWTextLine* line = AddLine(144, 1440, 4000, 300, {{font, u"hello world again"}});
    Draw();
    painter.dc = paintContext_Painter(&painter);
    const KDWText* run = line->runs[0];
    const _TqRect& w = run->charRects[8];  // the 'r' of world
    int32_t x = (w.left + w.right) / 2;
    int32_t y = (w.top + w.bottom) / 2;
    // The page is centred on a wider screen: move the point by the page's screen place.
    uint32_t number = 0;
    int flag = 0;
    int32_t px = 0;
    int32_t py = 0;
    getPagePosition(&painter, &number, &px, &py, 1, &flag);
    ASSERT_EQ(B_FindWord(&painter, kFindWordAtPoint, 3, x - px, y - py), 1);
    EXPECT_TRUE(painter.doc->selectedWord == BString("world"));
    EXPECT_EQ(painter.findWordPage, 1U);
    EXPECT_EQ(painter.findWordInfo[4], 6) << "the hit's first character saved";
    EXPECT_EQ(painter.findWordInfo[1], 5);
    for (uint32_t i = 0; i < run->marks.count(); ++i) {
        EXPECT_EQ(run->marks[i], i >= 6 && i <= 10 ? 2 : 0) << "only the word stays marked, at " << i;
    }
    painter.doc->ResetFindMark(painter.page, 1);  // as a page read anew
    EXPECT_EQ(run->marks[6], 0);
    updateFindwordInfo(&painter, 2);
    EXPECT_EQ(run->marks[6], 2) << "marked again for the page read anew";
    EXPECT_EQ(run->marks[10], 2);
    EXPECT_EQ(run->marks[11], 0);
    painter.findWordInfo[4] = 14;  // past the run's end for its length
    updateFindwordInfo(&painter, 2);
    EXPECT_EQ(run->marks[14], 0) << "a saved range beyond the run is not marked";
    painter.findWordInfo[2] = 99;
    updateFindwordInfo(&painter, 2);

    painter.doc->ResetFindMark(painter.page, 1);
    painter.findWordPage = 0;
    EXPECT_EQ(B_FindWord(&painter, kFindWordAtPoint, 3, 700 - px, 1100 - py), 0) << "blank page space";
    EXPECT_EQ(painter.findWordPage, 0U);
    for (uint32_t i = 0; i < run->marks.count(); ++i) {
        EXPECT_EQ(run->marks[i], 0);
    }
    painter.viewFlags |= kViewTextPlayer;
    EXPECT_EQ(B_FindWord(&painter, kFindWordAtPoint, 3, x - px, y - py), 0) << "refused while the player runs";
    painter.viewFlags &= static_cast<uint16_t>(~kViewTextPlayer);
    EXPECT_EQ(B_FindWord(&painter, 2, 0, 0, 0), 1) << "kind 2 answers at once";
}

// The word at a point is the touched line's even when a taller line sits right above it
// (or a shorter one right below), whichever the page's order of the lines. Each line ends
// in a space, so that no word runs on from one line into the other.
TEST_F(TextLines, WordAtAPointUnderATallerLine)
{
    SetScreen(800, 1200);
    painter.paintRect = BRect(0, 0, 800, 1200);
    const int16_t big = AddFont(kLiberation.name, 720);
    const int16_t small = AddFont(kLiberation.name, 160);
    struct Case {
        bool smallFirst;
        bool touchSmall;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "small line first " << c.smallFirst << ", touched small " << c.touchSmall);
        painter.page->DataReSize(0);
        KDWTextLine* lines[2] = {};
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == c.smallFirst) {
                lines[0] = AddLine(144, 1640, 4000, 200, {{small, u"small print words "}});
            } else {
                lines[1] = AddLine(144, 1440, 4000, 900, {{big, u"tall words "}});
            }
        }
        Draw();
        painter.dc = paintContext_Painter(&painter);
        const KDWText* run = c.touchSmall ? lines[0]->runs[0] : lines[1]->runs[0];
        const _TqRect& w = run->charRects[c.touchSmall ? 7 : 1];  // 'r' of print, 'a' of tall
        uint32_t number = 0;
        int flag = 0;
        int32_t px = 0;
        int32_t py = 0;
        getPagePosition(&painter, &number, &px, &py, 1, &flag);
        painter.doc->ResetFindMark(painter.page, 1);
        ASSERT_EQ(B_FindWord(&painter, kFindWordAtPoint, 3, (w.left + w.right) / 2 - px, (w.top + w.bottom) / 2 - py),
                  1);
        EXPECT_TRUE(painter.doc->selectedWord == BString(c.touchSmall ? "print" : "tall"))
            << "found " << painter.doc->selectedWord.latin1();
    }
}

// A refusal at each request of a point search: the engine's stop ends the call (or it
// answers 0), it keeps no memory it took, and it leaves a mark only on a word it found.
TEST_F(TextLines, EveryRefusedRequestOfAPointSearchLeavesNoMarkBehind)
{
    SetScreen(800, 1200);
    painter.paintRect = BRect(0, 0, 800, 1200);
    KDWTextLine* line = AddLine(144, 1440, 4000, 300, {{AddFont(kLiberation.name, 240), u"hello world again"}});
    Draw();
    painter.dc = paintContext_Painter(&painter);
    const _TqRect w = line->runs[0]->charRects[8];  // the 'r' of world, before the search rewrites it
    uint32_t number = 0;
    int flag = 0;
    int32_t px = 0;
    int32_t py = 0;
    getPagePosition(&painter, &number, &px, &py, 1, &flag);
    // Every fifth request in CI; VORN_FIND_FAULT_STRIDE=1 refuses each one.
    const char* stride = std::getenv("VORN_FIND_FAULT_STRIDE");
    const long step = stride != nullptr && std::atol(stride) > 0 ? std::atol(stride) : 5;
    int refused = 0;
    for (long n = 1; n < 400; n += step) {
        SCOPED_TRACE(testing::Message() << "request " << n << " refused");
        painter.doc->ResetFindMark(painter.page, 1);
        const long before = rt::HeapPoolBlocksInUse();
        int found = -1;
        const bool came = dib_testing::WithRefusal(n, [&] {
            found = B_FindWord(&painter, kFindWordAtPoint, 3, (w.left + w.right) / 2 - px, (w.top + w.bottom) / 2 - py);
        });
        const KDWText* run = line->runs[0];
        for (uint32_t i = 0; i < run->marks.count(); ++i) {
            EXPECT_EQ(run->marks[i], found == 1 && i >= 6 && i <= 10 ? 2 : 0) << "at " << i;
        }
        if (!came) {
            EXPECT_EQ(found, 1);
            break;
        }
        EXPECT_NE(found, 1) << "a refused search finds nothing (or the engine's stop ends it)";
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "nothing kept";
        ++refused;
    }
    EXPECT_GT(refused, 0) << "the search asks for memory";
}

// A hit's place counts in its line's text, its runs one after another: a hit in a later
// run is centred at that run's character, further right than one in the first run.
TEST_F(TextLines, AHitInALaterRunIsCentredWhereItIs)
{
    SetScreen(200, 800);
    const int16_t font = AddFont(kLiberation.name, 240);
    AddLine(144, 2000, 8000, 300,
            {{font, u"a first run of words "}, {font, u"and a second one "}, {font, u"and a third"}});
    painter.zoom = 200;
    KDWDoc* doc = painter.doc;
    doc->lineIndex = 0;
    doc->runIndex = 0;
    std::vector<int32_t> centred;
    for (int32_t at : {2, 25, 45}) {
        SCOPED_TRACE(at);
        painter.ptView = BPoint(0, 0);
        doc->hitPos = at;
        scrollToFindText(&painter);
        centred.push_back(painter.ptView.x);
    }
    EXPECT_LT(centred[0], centred[1]);
    EXPECT_LT(centred[1], centred[2]);
}

// An invisible run (a PDF page's words) stands on its line's band: its character boxes are
// the band, and drawing it again and again, at any zoom, leaves the line as it was (a band
// grown by each draw at a small zoom would report a hit's box ever taller).
TEST_F(TextLines, AnInvisibleRunsBoxesAreItsBandAtEveryZoom)
{
    const int16_t font = AddFont(kLiberation.name, 240);
    KDWTextLine* line = AddLine(300, 1500, 2000, 180, {{font, u"hidden words"}});
    line->runs[0]->runMode = 1;
    for (int16_t zoom : {5, 10, 25, 100, 200}) {
        SCOPED_TRACE(zoom);
        for (int draw = 0; draw < 3; ++draw) {
            ASSERT_NE(DrawAt(zoom, BPoint(0, 0), 400, 400), nullptr);
        }
        EXPECT_EQ(line->y, 1500);
        EXPECT_EQ(line->height, 180);
        const KDWText* run = line->runs[0];
        ASSERT_EQ(run->charRects.count(), run->chars.count());
        const int32_t top = twips2DeviceY(1500 - 180, zoom, 0, painter.dpiY);
        const int32_t bottom = twips2DeviceY(1500, zoom, 0, painter.dpiY);
        for (uint32_t i = 0; i < run->charRects.count(); ++i) {
            EXPECT_NEAR(run->charRects[i].top, top, 1) << i;
            EXPECT_NEAR(run->charRects[i].bottom, bottom, 1) << i;
        }
    }
}

// Centring on a hit trusts no saved index of a page read anew: another kind of object or
// an index past the page leaves the view alone; a hit near the end stops at the end.
TEST_F(TextLines, ScrollToTheHitChecksTheSavedObject)
{
    SetScreen(480, 800);
    const int16_t font = AddFont(kLiberation.name, 240);
    AddGraph(1, 0, 0, 100, 100, AddFormat(0, 0));
    AddLine(144, painter_testing::kA4Height - 100, 4000, 300, {{font, u"hello world"}});
    painter.zoom = 200;
    KDWDoc* doc = painter.doc;
    for (int32_t index : {0, 7, -3}) {
        painter.ptView = BPoint(11, 12);
        doc->lineIndex = index;
        doc->runIndex = 0;
        doc->hitPos = 0;
        scrollToFindText(&painter);
        EXPECT_EQ(painter.ptView, BPoint(11, 12)) << "index " << index;
    }
    doc->lineIndex = 1;
    doc->runIndex = 5;
    scrollToFindText(&painter);
    EXPECT_EQ(painter.ptView, BPoint(11, 12)) << "a run the line lacks";
    doc->runIndex = 0;
    doc->hitPos = 6;
    scrollToFindText(&painter);
    const int32_t zoomedHeight = getDocZoomHeight(&painter, 200, 0);
    EXPECT_EQ(painter.ptView.y, zoomedHeight - 800) << "the document's end meets the screen's";
    painter.zoom = 25;
    scrollToFindText(&painter);
    EXPECT_EQ(painter.ptView.y, 0) << "a document smaller than the screen";
}

}  // namespace

namespace {

// Line geometry comes from the page stream: a line at either edge of the 32-bit range, or
// of such a height, is drawn and searched without wrapping round, and centring on a hit in
// it leaves the view inside the document.
TEST_F(TextLines, CentringOnAHitOfHostileGeometryStaysInTheDocument)
{
    SetScreen(480, 800);
    const int16_t font = AddFont(kLiberation.name, 240);
    const struct {
        int32_t x, y, height;
    } lines[] = {
        {INT32_MAX, INT32_MAX, 300}, {INT32_MIN, INT32_MIN, 300}, {144, INT32_MIN, INT32_MAX},
        {144, INT32_MAX, INT32_MIN}, {144, 2000, INT32_MAX},      {144, 2000, INT32_MIN},
    };
    painter.zoom = 200;
    const int32_t zoomedHeight = getDocZoomHeight(&painter, 200, 0);
    const int32_t zoomedWidth = getDocZoomWidth(&painter, 200, 0);
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << "line at " << l.x << "," << l.y << " of height " << l.height);
        painter.page->DataReSize(0);
        KDWTextLine* line = AddLine(l.x, l.y, 4000, l.height, {{font, u"hello world"}});
        line->runs[0]->marks[6] = 2;
        ASSERT_NE(Draw(), nullptr) << "drawn, marks and all";
        painter.dc = paintContext_Painter(&painter);
        for (const BPoint& p : {BPoint(0, 0), BPoint(40, 250), BPoint(479, 799)}) {
            const int found = B_FindWord(&painter, kFindWordAtPoint, 3, p.x, p.y);
            EXPECT_TRUE(found == 0 || found == 1) << "at " << p.x << "," << p.y;
        }
        line->runs[0]->marks[6] = 2;
        KDWDoc* doc = painter.doc;
        doc->lineIndex = 0;
        doc->runIndex = 0;
        doc->hitPos = 6;
        for (void (*centre)(Painter*) : {scrollToFindText, scrollToFindFixedText}) {
            painter.ptView = BPoint(0, 0);
            centre(&painter);
            EXPECT_GE(painter.ptView.y, 0);
            EXPECT_LE(painter.ptView.y, zoomedHeight - 800);
            EXPECT_GE(painter.ptView.x, 0);
            EXPECT_LE(painter.ptView.x, std::max(zoomedWidth - 480, 0));
        }
    }
}

// A refused request at every step of drawing text lines (positions, runs, arranged
// right-to-left runs, glyphs) ends the drawing without leaking and without leaving the
// context holding a font of the drawing that no longer lives.
TEST_F(TextLines, EveryRefusedRequestLeavesTheContextsFontAlone)
{
    const int16_t font = AddFont(kLiberation.name, 240, 0, 1, 0x00FFFF);
    const int16_t arabic = AddFont(kDejaVu.name, 240);
    AddLine(144, 1000, 4000, 300, {{font, u"under lined"}, {font, u"\tnext"}});
    KDWTextLine* rtl = AddLine(144, 1600, 0, 300, {{arabic, u"\u0645\u0631\u062D\u0628\u0627 ab"}});
    MakeBidiInfoFromString(rtl);
    _tBITMAPINFOHEADER* target = MakeDeviceDIB(400, 240, 16);
    made.push_back(target);
    TqDC* dc = paintContext_Painter(&painter);
    ASSERT_EQ(bindContext(dc, target), 1);
    BFont* before = dc->curFont;
    int refused = 0;
    for (long n = 1; n < 400; ++n) {
        const bool came = dib_testing::WithRefusal(n, [&] {
            painter.paintRect = BRect(0, 0, 400, 240);
            makePagePixmap_Painter2(&painter, target);
        });
        EXPECT_EQ(dc->curFont, before) << "after a refusal at request " << n;
        if (!came) {
            break;
        }
        ++refused;
    }
    EXPECT_GT(refused, 3) << "the drawing asks for memory at several steps";
}

}  // namespace

namespace {

// Lines on one y (right-to-left runs split over lines) share the count of characters
// drawn at it; a line on another y starts it again. In the reflow view a line flagged
// with bits 0 and 2 is not drawn, one with bit 0 alone is.
TEST_F(TextLines, LinesOnOneRowShareTheirCountAndHiddenReflowLines)
{
    const int16_t font = AddFont(kLiberation.name, 240);
    AddLine(144, 1000, 0, 300, {{font, u"abc"}});
    AddLine(1440, 1000, 0, 300, {{font, u"defg"}});
    Draw();
    EXPECT_EQ(painter.arabicRunOffset, 7) << "two lines at one y";
    EXPECT_EQ(painter.arabicLineStart, twips2DeviceY(1000, 100, 0, 200));
    AddLine(144, 2000, 0, 300, {{font, u"hi"}});
    Draw();
    EXPECT_EQ(painter.arabicRunOffset, 2) << "the last line, on another y, counted alone";

    painter.page->DataReSize(0);
    KDWTextLine* line = AddLine(144, 1000, 0, 300, {{font, u"HHH"}});
    painter.viewFlags |= kViewReflow;
    const auto inked = [&](const _tBITMAPINFOHEADER* dib) {
        const std::vector<bool> ink = InkColumns(dib, 0, DibHeight(dib));
        return std::count(ink.begin(), ink.end(), true);
    };
    struct Row {
        int8_t flags;
        bool drawn;
    } rows[] = {{0x05, false}, {0x07, false}, {0x01, true}, {0x04, true}};
    for (const Row& row : rows) {
        line->workFlag = row.flags;
        EXPECT_EQ(inked(Draw()) > 0, row.drawn) << "flags " << int{row.flags};
    }
    painter.viewFlags &= static_cast<uint16_t>(~kViewReflow);
    line->workFlag = 0x05;
    EXPECT_GT(inked(Draw()), 0) << "the page view draws it";
}

}  // namespace

namespace {

// Find next raises a zoom below 100 to 100 and moves the view to the hit; clearing
// forgets the last find kind; image documents and a missing page refuse both.
TEST_F(TextLines, FindNextAndClear)
{
    SetScreen(480, 800);
    const int16_t font = AddFont(kLiberation.name, 240);
    AddLine(144, 1440, 4000, 300, {{font, u"first words"}});
    AddLine(144, 2880, 4000, 300, {{font, u"second line"}});
    painter.zoom = 50;
    g_FennikThreadAtom.lastFindKind = 1;
    ASSERT_EQ(findWord(&painter, 1, 0, 0, 0), 1) << "the word below the current one";
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_EQ(painter.findState, 1);
    EXPECT_EQ(g_FennikThreadAtom.lastFindKind, 1);
    EXPECT_EQ(findWord(&painter, kFindClear, 0, 0, 0), 1);
    EXPECT_EQ(g_FennikThreadAtom.lastFindKind, 0);
    painter.filterMode = kPictureMode;
    EXPECT_EQ(findWord(&painter, 1, 0, 0, 0), 0) << "an image document";
    EXPECT_EQ(findWord(&painter, kFindClear, 0, 0, 0), 0);
    painter.filterMode = 0;
    KDWPage* page = painter.page;
    painter.page = nullptr;
    EXPECT_EQ(findWord(&painter, 1, 0, 0, 0), 0) << "no current page";
    painter.page = page;
}

}  // namespace

namespace {

// The glyphs drawn for a line are freetype's: their ink against freetype-py's bitmaps at
// each character's place, IoU at least 0.95, in four faces.
TEST_F(TextLines, GlyphInkMatchesFreetypeBitmaps)
{
    struct Row {
        const Face* face;
        std::u16string text;
    } rows[] = {
        {&kLiberation, u"Quick fox"},
        {&kNanum, u"\uD55C\uAE00 Ab"},
        {&kGaruda, u"\u0E01\u0E02\u0E04\u0E07"},
        {&kDejaVu, u"Sans 0123"},
    };
    base_testing::ScratchFolder folder;
    std::string json = "[";
    for (const Row& row : rows) {
        painter.page->DataReSize(0);
        painter.doc->FontReSize(0);
        const int16_t font = AddFont(row.face->name, 480);
        KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, row.text}});
        const _tBITMAPINFOHEADER* dib = Draw(500, 180);
        std::string chars;
        for (uint32_t i = 0; i < row.text.size(); ++i) {
            chars += (i ? "," : "") + std::string("[") + std::to_string(static_cast<unsigned>(row.text[i])) + "," +
                     std::to_string(line->runs[0]->charRects[i].left) + "]";
        }
        json += (json.size() > 1 ? "," : "") + std::string("{\"font\":\"") + row.face->file +
                "\",\"pixels\":" + std::to_string(twips2DeviceY(480, 100, 0, 200)) + ",\"width\":500,\"height\":180" +
                ",\"ours\":\"" + painter_testing::HexWords(dib) + "\",\"chars\":[" + chars + "]}";
    }
    json += "]";
    const std::string path = folder.path() + "/cases.json";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(json.c_str(), f);
    std::fclose(f);
    std::istringstream out(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                                      "/glyph_ink_judge.py' '" + path + "'"));
    for (const Row& row : rows) {
        int iou = 0;
        ASSERT_TRUE(out >> iou);
        EXPECT_GE(iou, 950) << Codes(row.text);
    }
}

}  // namespace

namespace {

// A right-to-left line is drawn from its arranged runs (shaped, in display order): the
// stored line is flagged, its run gets rectangles back, and its ink differs from the same
// characters drawn without arrangement.
TEST_F(TextLines, RightToLeftLineIsDrawnArranged)
{
    const int16_t font = AddFont(kDejaVu.name, 480);
    const std::u16string text = u"\u0645\u0631\u062D\u0628\u0627 ab";
    KDWTextLine* plain = AddLine(144, 1000, 0, 600, {{font, text}});
    const std::vector<bool> logical = InkColumns(Draw(800, 200), 0, 200);
    EXPECT_EQ(plain->rightToLeft, 0);
    painter.page->DataReSize(0);
    KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, text}});
    MakeBidiInfoFromString(line);
    const std::vector<bool> arranged = InkColumns(Draw(800, 200), 0, 200);
    EXPECT_EQ(line->rightToLeft, 0) << "the line keeps the direction it came with";
    ASSERT_GT(line->runs[0]->charRects.count(), 0U);
    EXPECT_GT(line->runs[0]->charRects[0].right, 0) << "rectangles copied back";
    EXPECT_GT(std::count(arranged.begin(), arranged.end(), true), 40) << "drawn";
    EXPECT_NE(arranged, logical) << "arranged and shaped, not drawn in logical order";
    // Drawn again (a scroll, a new tile), a line of both scripts looks the same: drawing
    // must not turn the line's own direction into right-to-left for the next arrangement.
    for (const std::vector<Run>& runs :
         {std::vector<Run>{{font, text}}, std::vector<Run>{{font, u"\u0645\u0631\u062D\u0628\u0627"}, {font, u"xy"}}}) {
        painter.page->DataReSize(0);
        KDWTextLine* again = AddLine(144, 1000, 0, 600, runs);
        MakeBidiInfoFromString(again);
        const std::vector<bool> first = InkColumns(Draw(800, 200), 0, 200);
        EXPECT_EQ(InkColumns(Draw(800, 200), 0, 200), first) << "the second frame as the first";
        EXPECT_EQ(InkColumns(Draw(800, 200), 0, 200), first) << "and the third";
    }
}

}  // namespace

namespace {

// Right-to-left lines are drawn arranged (segments reordered, letters reversed and shaped),
// and each character's rectangle goes back to the character it shows, whichever run and
// place the arrangement moved it to: every stored character has one; together they tile
// the line; Arabic letters run leftwards, Latin ones rightwards; each is as wide as
// freetype-py's advance of the form drawn, and that form (by Python's unicodedata) shows
// the character; a lam-alef ligature's rectangle serves both its letters.
TEST_F(TextLines, RightToLeftRectanglesBelongToTheirCharacters)
{
    const int16_t font = AddFont(kDejaVu.name, 480);
    const int32_t pixels = twips2DeviceY(480, 100, 0, 200);
    const struct Case {
        const char* why;
        std::vector<std::u16string> runs;
    } cases[] = {
        {"an Arabic run and a Latin one", {u"\u0645\u0631\u062D\u0628\u0627", u"xy"}},
        {"one run of both scripts", {u"\u0645\u0631\u062D\u0628\u0627 ab", u"xy"}},
        {"a lam-alef ligature", {u"\u0644\u0627 \u0645\u0631", u"xy"}},
    };
    struct Shown {
        uint32_t run, index;
        char16_t drawn;
        int32_t width;  // of the rectangle its character got
    };
    std::vector<std::vector<Shown>> shownOf;
    std::string json = "[";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        painter.page->DataReSize(0);
        std::vector<Run> runs;
        for (const std::u16string& text : c.runs) {
            runs.push_back({font, text});
        }
        KDWTextLine* line = AddLine(144, 1000, 0, 600, runs);
        MakeBidiInfoFromString(line);
        ASSERT_NE(Draw(800, 200), nullptr);
        // What was drawn, from an unrecorded twin: its arrangement and the sources of it.
        KDWTextLine* twin = AddLine(144, 1000, 0, 600, runs);
        MakeBidiInfoFromString(twin);
        KDWTextLine arranged;
        BArray<int32_t> sources;
        ASSERT_GT(GetArrangedTextlineForArab(twin, &arranged, 3, 0, &sources), 0);
        std::vector<uint32_t> starts{0};
        for (const std::u16string& text : c.runs) {
            starts.push_back(starts.back() + static_cast<uint32_t>(text.size()));
        }
        std::vector<Shown> shown;
        std::string codes;
        std::string characters;
        for (uint32_t r = 0, k = 0; r < arranged.runs.count(); ++r) {
            for (uint32_t i = 0; i < arranged.runs[r]->chars.count(); ++i, ++k) {
                ASSERT_LT(k, sources.count());
                const auto place = static_cast<uint32_t>(sources[k]);
                const auto owner =
                    static_cast<uint32_t>(std::upper_bound(starts.begin(), starts.end(), place) - starts.begin() - 1);
                const uint32_t index = place - starts[owner];
                ASSERT_LT(index, line->runs[owner]->charRects.count());
                const _TqRect& box = line->runs[owner]->charRects[index];
                shown.push_back(
                    {owner, index, static_cast<char16_t>(arranged.runs[r]->chars[i]), box.right - box.left});
                codes += (codes.empty() ? "" : ",") + std::to_string(shown.back().drawn);
                characters += (characters.empty() ? "" : ",") +
                              std::to_string(static_cast<unsigned>(c.runs[owner][shown.back().index]));
            }
        }
        json += (json.size() > 1 ? "," : "") + std::string("{\"font\":\"") + kDejaVu.file +
                "\",\"pixels\":" + std::to_string(pixels) + ",\"codes\":[" + codes + "],\"shows\":[" + characters +
                "]}";
        // Every stored character has a rectangle; the distinct ones tile the line.
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (uint32_t r = 0; r < c.runs.size(); ++r) {
            const KDWText* run = line->runs[r];
            ASSERT_EQ(run->charRects.count(), c.runs[r].size()) << "run " << r;
            for (uint32_t i = 0; i < run->charRects.count(); ++i) {
                spans.emplace_back(run->charRects[i].left, run->charRects[i].right);
            }
        }
        std::sort(spans.begin(), spans.end());
        spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
        EXPECT_EQ(spans.front().first, 20) << "from the line's left";
        for (size_t k = 1; k < spans.size(); ++k) {
            EXPECT_EQ(spans[k].first, spans[k - 1].second) << "no gap or overlap at " << k;
        }
        // Letters of one script next to each other: Arabic leftwards, Latin rightwards.
        for (uint32_t r = 0; r < c.runs.size(); ++r) {
            const std::u16string& text = c.runs[r];
            for (uint32_t i = 1; i < text.size(); ++i) {
                const bool arabic = text[i] >= 0x0600 && text[i - 1] >= 0x0600 && text[i] <= 0x06FF;
                const bool latin = text[i] < 0x80 && text[i - 1] < 0x80 && text[i] != ' ' && text[i - 1] != ' ';
                const _TqRect& before = line->runs[r]->charRects[i - 1];
                const _TqRect& at = line->runs[r]->charRects[i];
                if (arabic && !(text[i - 1] == 0x0644 && text[i] == 0x0627)) {
                    EXPECT_LE(at.right, before.left) << "Arabic letter " << i << " of run " << r;
                } else if (latin) {
                    EXPECT_GE(at.left, before.right) << "Latin letter " << i << " of run " << r;
                } else if (text[i - 1] == 0x0644 && text[i] == 0x0627) {
                    EXPECT_EQ(at.left, before.left) << "the ligature's alef shares its lam's rectangle";
                    EXPECT_EQ(at.right, before.right);
                }
            }
        }
        shownOf.push_back(shown);
        // The point search's rectangles (page twips, without drawing) lie where the drawn ones do.
        std::vector<_TqRect> drawnRects;
        for (uint32_t r = 0; r < c.runs.size(); ++r) {
            for (uint32_t i = 0; i < line->runs[r]->charRects.count(); ++i) {
                drawnRects.push_back(line->runs[r]->charRects[i]);
            }
        }
        findword(&painter, painter.dc, line, painter.page, BPoint(0, 0), 0);
        for (uint32_t r = 0, k = 0; r < c.runs.size(); ++r) {
            ASSERT_EQ(line->runs[r]->charRects.count(), c.runs[r].size());
            for (uint32_t i = 0; i < c.runs[r].size(); ++i, ++k) {
                const _TqRect& twips = line->runs[r]->charRects[i];
                EXPECT_NEAR(twips2DeviceX(twips.left, 100, 200), drawnRects[k].left, 1)
                    << "findword, run " << r << " " << i;
                EXPECT_NEAR(twips2DeviceX(twips.right, 100, 200), drawnRects[k].right, 1)
                    << "findword, run " << r << " " << i;
            }
        }
    }
    json += "]";
    std::istringstream out(JudgedAdvances(json));
    for (size_t n = 0; n < shownOf.size(); ++n) {
        SCOPED_TRACE(cases[n].why);
        std::vector<int> advances(shownOf[n].size());
        for (int& a : advances) {
            ASSERT_TRUE(out >> a);
        }
        for (size_t k = 0; k < shownOf[n].size(); ++k) {
            const Shown& s = shownOf[n][k];
            int shows = 0;
            ASSERT_TRUE(out >> shows);
            EXPECT_EQ(shows, 1) << "drawn " << std::hex << static_cast<unsigned>(s.drawn)
                                << " shows the character its rectangle went to";
            EXPECT_NEAR(s.width, advances[k], 1) << "drawn " << std::hex << static_cast<unsigned>(s.drawn);
        }
    }
}

// A combining mark folded into its letter after the arrangement leaves one rectangle for
// two characters: the rectangles after it still go to their own characters (drawn and
// searched alike), and the letter and its mark share the folded glyph's.
TEST_F(TextLines, RightToLeftRectanglesAfterAFoldedMark)
{
    const int16_t font = AddFont(kDejaVu.name, 480);
    const std::u16string latin = u"a\u0301b";
    const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627";
    KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, latin}, {font, arabic}});
    MakeBidiInfoFromString(line);
    ASSERT_NE(Draw(800, 200), nullptr);
    auto check = [&](const char* how, auto x) {
        SCOPED_TRACE(how);
        ASSERT_EQ(line->runs[0]->charRects.count(), latin.size());
        ASSERT_EQ(line->runs[1]->charRects.count(), arabic.size());
        const _TqRect* a = line->runs[0]->charRects.at(0);
        EXPECT_EQ(x(a[0].left), x(a[1].left)) << "the letter and its mark share the folded glyph's rectangle";
        EXPECT_EQ(x(a[0].right), x(a[1].right));
        EXPECT_LT(x(a[0].left), x(a[0].right));
        EXPECT_EQ(x(a[2].left), x(a[0].right)) << "b right after it";
        const _TqRect* r = line->runs[1]->charRects.at(0);
        EXPECT_EQ(x(r[arabic.size() - 1].left), x(a[2].right))
            << "the Arabic run after the Latin one, its last letter first";
        for (uint32_t i = 1; i < arabic.size(); ++i) {
            EXPECT_EQ(x(r[i].right), x(r[i - 1].left)) << "Arabic letter " << i << " leftwards, touching";
            EXPECT_LT(x(r[i].left), x(r[i].right)) << "Arabic letter " << i;
        }
    };
    check("drawn", [](int32_t v) { return v; });
    findword(&painter, painter.dc, line, painter.page, BPoint(0, 0), 0);
    check("searched", [](int32_t twips) { return twips2DeviceX(twips, 100, 200); });
}

// A run that shows nothing (a lone direction mark) still gets a rectangle of this frame:
// its neighbour's in the line, not what it held before (nothing, or an earlier frame's).
TEST_F(TextLines, RightToLeftRunThatShowsNothingTakesItsNeighbours)
{
    const int16_t font = AddFont(kDejaVu.name, 480);
    KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, u"\u0645\u0631"}, {font, u"\u200F"}, {font, u"xy"}});
    MakeBidiInfoFromString(line);
    ASSERT_NE(Draw(800, 200), nullptr);
    ASSERT_EQ(line->runs[1]->charRects.count(), 1U);
    const _TqRect& mark = line->runs[1]->charRects[0u];
    const _TqRect& next = line->runs[2]->charRects[0u];
    EXPECT_EQ(mark.left, next.left) << "the mark takes the next character's rectangle";
    EXPECT_EQ(mark.right, next.right);
    EXPECT_EQ(mark.top, next.top);
    EXPECT_EQ(mark.bottom, next.bottom);
    EXPECT_GT(mark.right, mark.left);
}

// A strike-out crosses the blanks between words halfway up the line's ascent and descent;
// without it they stay blank.
TEST_F(TextLines, StrikeOutCrossesTheBlanks)
{
    const int16_t plain = AddFont(kLiberation.name, 480);
    const int16_t struck = AddFont(kLiberation.name, 480);
    painter.doc->fonts[static_cast<uint32_t>(struck)].strikeOut = 1;
    for (const auto& [font, want] : {std::pair<int16_t, bool>{plain, false}, {struck, true}}) {
        SCOPED_TRACE(want ? "struck" : "plain");
        painter.page->DataReSize(0);
        KDWTextLine* line = AddLine(144, 1000, 0, 600, {{font, u"H   H"}});
        line->descent = 100;  // the line's own descent and ascent place the strike-out
        line->descent2 = 400;
        const _tBITMAPINFOHEADER* dib = Draw(400, 200);
        const _TqRect& gap = line->runs[0]->charRects[2];
        int32_t crossedAt = -1;
        for (int32_t y = 0; y < 200 && crossedAt < 0; ++y) {
            bool row = gap.right > gap.left;
            for (int32_t x = gap.left; x < gap.right && row; ++x) {
                row = At(dib, x, y) != 0xFFFF;
            }
            crossedAt = row ? y : -1;
        }
        EXPECT_EQ(crossedAt >= 0, want);
        if (want) {
            const int32_t bottom = twips2DeviceY(1000, 100, 0, 200);
            EXPECT_LT(crossedAt, bottom - 10) << "above the baseline, not an underline";
            EXPECT_GT(crossedAt, bottom - twips2DeviceY(600, 100, 0, 200)) << "inside the line";
        }
    }
}

// The reflow view of free text lines and pictures: a page of one short line gets the
// screen's size; a long line wraps into pieces no wider than the screen less 6 pixels at
// white space; a picture wider than the screen is shrunk to it; a second reflow gives what
// the first gave.
TEST_F(TextLines, ReflowWrapsFreeLinesAndPicturesIntoTheScreenWidth)
{
    ReflowAt96();
    painter.minZoom = 75;
    const int16_t font = AddFont(kLiberation.name, 240);
    KDWTextLine* shortLine = AddLine(144, 400, 0, 300, {{font, u"Short line"}});
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    EXPECT_EQ(painter.page->property.width, 7200) << "480 pixels at 100 percent and 96 per inch";
    EXPECT_EQ(painter.page->property.height, 12000);
    EXPECT_EQ(shortLine->reflowCount, 1);
    EXPECT_EQ(shortLine->GetX(1), 45) << "the 3-pixel margin";

    KDWTextLine* longLine = AddLine(144, 900, 0, 300,
                                    {{font, u"A line long enough to need several rows on a narrow screen, "},
                                     {font, u"in two runs, with words of every length: extraordinarily so"}});
    KDWImageInfo* picture = AddPicture(0, 1000, 14220, 4000, 0);
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    ASSERT_GT(longLine->reflowCount, 1);
    const int32_t limit = 45 + Device2twips(480 - 6, 100, 96);
    std::vector<int32_t> pieces;
    for (int j = 0; j < longLine->reflowCount; ++j) {
        EXPECT_LE(longLine->GetReflowPos(j, 0), limit) << j;
        pieces.push_back(longLine->GetReflowPos(j, 0));
        pieces.push_back(longLine->GetReflowKDWTextIndex(j));
        pieces.push_back(longLine->GetReflowTextarrayIndex(j));
    }
    EXPECT_EQ(picture->GetWidth(1), 7110) << "the screen less 6 pixels";
    EXPECT_EQ(picture->GetHeight(1), 2000);
    EXPECT_GE(picture->GetY(1), longLine->GetY(1)) << "stacked below the text";
    const int32_t height = painter.page->property.height;

    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    std::vector<int32_t> again;
    for (int j = 0; j < longLine->reflowCount; ++j) {
        again.push_back(longLine->GetReflowPos(j, 0));
        again.push_back(longLine->GetReflowKDWTextIndex(j));
        again.push_back(longLine->GetReflowTextarrayIndex(j));
    }
    EXPECT_EQ(again, pieces);
    EXPECT_EQ(painter.page->property.height, height);
    painter.viewFlags &= ~kViewReflow;
}

// The reflow view draws each piece of a wrapped line in its own row: the pieces stand one on
// another up from the line's bottom, the last on it, and each piece's glyphs start inside
// it, their descent hanging below. The page's top row stays blank, and a page taller than
// the screen keeps the last line's descent.
TEST_F(TextLines, ReflowPiecesDrawTheirGlyphsInTheirOwnRows)
{
    ReflowAt96();
    for (const int16_t size : {240, 480}) {
        SCOPED_TRACE("font of " + std::to_string(size) + " twips");
        painter.page->Clear();
        const int16_t font = AddFont(kLiberation.name, size);
        std::vector<KDWTextLine*> lines = {AddLine(144, 400, 0, 300, {{font, u"Hg first"}}),
                                           AddLine(144, 900, 0, 300,
                                                   {{font,
                                                     u"Hg a line long enough to wrap into several rows on the "
                                                     u"narrow screen"}})};
        // Enough lines of the larger font to pass the screen's height.
        for (int n = 0; size > 240 && n < 20; ++n) {
            lines.push_back(AddLine(144, 1400 + 500 * n, 0, 300, {{font, u"Hg jpqy"}}));
        }
        changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
        ASSERT_GT(lines[1]->reflowCount, 1);
        struct Row {
            int32_t top;
            int32_t bottom;
        };
        std::vector<Row> rows;
        for (KDWTextLine* line : lines) {
            const size_t at = rows.size();
            int32_t below = 0;
            for (int j = line->reflowCount - 1; j >= 0; --j) {
                const int32_t bottom = line->GetY(1) - below;
                const int32_t top = bottom - line->GetReflowLineHeight(j);
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at),
                            {DeviceY(&painter, top), DeviceY(&painter, bottom)});
                below += line->GetReflowLineHeight(j);
            }
        }
        const int32_t height = DeviceY(&painter, painter.page->property.height);
        if (size > 240) {
            ASSERT_GT(height, 800) << "taller than the screen";
        }
        const _tBITMAPINFOHEADER* dib = Draw(480, height);
        // The bands of rows holding ink, top to bottom.
        std::vector<Row> bands;
        bool inBand = false;
        for (int32_t y = 0; y < height; ++y) {
            bool inked = false;
            for (int32_t x = 0; x < 480 && !inked; ++x) {
                inked = At(dib, x, y) != 0xFFFF;
            }
            if (inked && !inBand) {
                bands.push_back({y, y});
            }
            if (inked) {
                bands.back().bottom = y;
            }
            inBand = inked;
        }
        ASSERT_EQ(bands.size(), rows.size()) << "a band of ink a piece";
        EXPECT_GT(bands.front().top, 0) << "the page's top row is blank";
        EXPECT_LT(bands.back().bottom, height - 1) << "the page's bottom row is blank";
        for (size_t k = 0; k < rows.size(); ++k) {
            SCOPED_TRACE("piece " + std::to_string(k));
            EXPECT_GE(bands[k].top, rows[k].top) << "its glyphs start inside it";
            EXPECT_LT(bands[k].top, rows[k].bottom);
            EXPECT_GT(bands[k].bottom, rows[k].top);
        }
        // The point search's rectangles of the wrapped line: each character's is its piece's
        // row (in page twips, within a pixel), every piece holding some.
        KDWTextLine* wrapped = lines[1];
        findword(&painter, painter.dc, wrapped, painter.page, BPoint(0, 0), 0);
        const _TqRect* boxes = wrapped->runs[0]->charRects.at(0);
        const int32_t pixel = Device2twips(1, 100, 96);
        std::vector<int> held(static_cast<size_t>(wrapped->reflowCount), 0);
        for (uint32_t i = 0; i < wrapped->runs[0]->charRects.count(); ++i) {
            int32_t bottom = wrapped->GetY(1);
            int piece = wrapped->reflowCount - 1;
            for (; piece > 0 && std::abs(boxes[i].bottom - bottom) > pixel; --piece) {
                bottom -= wrapped->GetReflowLineHeight(piece);
            }
            EXPECT_NEAR(boxes[i].bottom, bottom, pixel) << "character " << i << " on a piece's bottom";
            EXPECT_NEAR(boxes[i].top, bottom - wrapped->GetReflowLineHeight(piece), pixel) << "character " << i;
            ++held[static_cast<size_t>(piece)];
        }
        EXPECT_EQ(std::count(held.begin(), held.end(), 0), 0) << "each piece holds characters";
    }
    // A run's background fills each piece's row behind its characters.
    painter.page->Clear();
    const int16_t shaded = AddFont(kLiberation.name, 240, 0, 0, 0xFF0000);
    KDWTextLine* line =
        AddLine(144, 400, 0, 300,
                {{shaded, u"A shaded line long enough to wrap into several rows on the narrow screen of the phone"}});
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    ASSERT_GT(line->reflowCount, 1);
    const _tBITMAPINFOHEADER* dib = Draw(480, DeviceY(&painter, painter.page->property.height));
    const uint16_t blue = 0x001F;
    int32_t bottom = line->GetY(1);
    for (int j = line->reflowCount - 1; j >= 0; --j) {
        SCOPED_TRACE("piece " + std::to_string(j));
        const int32_t top = bottom - line->GetReflowLineHeight(j);
        int shadedRows = 0;
        for (int32_t y = DeviceY(&painter, top); y < DeviceY(&painter, bottom); ++y) {
            bool any = false;
            for (int32_t x = 0; x < 480 && !any; ++x) {
                any = At(dib, x, y) == blue;
            }
            shadedRows += any ? 1 : 0;
        }
        EXPECT_GE(shadedRows, DeviceY(&painter, bottom) - DeviceY(&painter, top) - 1);
        bottom = top;
    }
    painter.viewFlags &= ~kViewReflow;
}

// A paragraph's lines take its indents, alignment and line spacing in the reflow view; one
// without a record has indents of 144 twips and 120 percent spacing.
TEST_F(TextLines, ReflowParagraphsIndentAlignAndSpaceTheirRows)
{
    ReflowAt96();
    const int16_t font = AddFont(kLiberation.name, 240);
    const auto tag = [&](uint32_t kind, KDWParagraph* record) { AddParagraphTag(kind, record); };
    auto* record = KDWNew<KDWParagraph>();
    record->rect.left = 300;  // left indent
    record->align = kReflowAlignRight;
    record->values[0] = 400;  // exactly 400 twips a row
    record->values[1] = 100;  // space before
    record->last = kLineSpacingExactly;
    tag(4, record);
    KDWTextLine* aligned =
        AddLine(144, 400, 0, 300, {{font, u"Right aligned rows of a paragraph long enough to wrap twice or more"}});
    tag(5, nullptr);
    tag(4, nullptr);
    KDWTextLine* plain = AddLine(144, 800, 0, 300, {{font, u"Default"}});
    tag(5, nullptr);
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);

    const int32_t m3 = Device2twips(3, 100, 96);
    const int32_t width = Device2twips(480 - 6, 100, 96) - 300;  // no right indent in the record
    ASSERT_GT(aligned->reflowCount, 1);
    for (int j = 0; j < aligned->reflowCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(aligned->GetReflowLineHeight(j), 400);
        EXPECT_GE(aligned->GetReflowPos(j, 1), 300);
        EXPECT_EQ(aligned->GetReflowPos(j, 0), 300 + width) << "rows end at the right of the paragraph";
    }
    EXPECT_EQ(aligned->GetY(1) - aligned->GetHeight(1), m3 + 100) << "the space before";
    EXPECT_EQ(plain->reflowCount, 1);
    EXPECT_EQ(plain->GetReflowPos(0, 1), 144);
    EXPECT_GT(plain->GetReflowLineHeight(0), 0);
    painter.viewFlags &= ~kViewReflow;
}

// A justified paragraph's rows but the last fill its width: the spare width goes to the
// inner spaces' advances (which the drawing reads), the break space at a row's end takes
// none, and the last row keeps its measured width. Each piece holds where its row starts.
TEST_F(TextLines, ReflowJustifiedRowsFillTheParagraphWidth)
{
    ReflowAt96();
    const int16_t font = AddFont(kLiberation.name, 240);
    auto* record = KDWNew<KDWParagraph>();
    record->align = kReflowAlignJustify;
    AddParagraphTag(4, record);
    const std::u16string text =
        u"Justified rows of a paragraph spread their spare width over the spaces between "
        u"their words, so that every row but the last ends at the right indent";
    KDWTextLine* line = AddLine(144, 400, 0, 300, {{font, text}});
    AddParagraphTag(5);
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);

    const int32_t width = Device2twips(480 - 6, 100, 96);  // no indents in the record
    ASSERT_GT(line->reflowCount, 2);
    const KDWText* run = line->GetText(0);
    ASSERT_EQ(run->advances.count(), run->chars.count());
    for (int j = 0; j < line->reflowCount; ++j) {
        SCOPED_TRACE(j);
        const int32_t used = line->GetReflowPos(j, 0) - line->GetReflowPos(j, 1);
        const auto start = static_cast<uint32_t>(line->GetReflowTextarrayIndex(j));
        const uint32_t end = j + 1 < line->reflowCount ? static_cast<uint32_t>(line->GetReflowTextarrayIndex(j + 1))
                                                       : run->chars.count();
        ASSERT_LT(start, end);
        int inner = 0;
        for (uint32_t i = start + 1; i + 1 < end; ++i) {
            inner += run->chars[i] == u' ' ? 1 : 0;
        }
        if (j + 1 < line->reflowCount) {
            EXPECT_LE(used, width);
            EXPECT_GT(used, width - std::max(inner, 2)) << "the row fills the width but what truncation keeps";
            EXPECT_EQ(run->chars[end - 1], u' ');
            EXPECT_EQ(run->advances[end - 1], 0U) << "the break space hangs";
        } else {
            EXPECT_LT(used, width - 2 * inner) << "the last row is not spread";
        }
    }
    painter.viewFlags &= ~kViewReflow;
}

// The filter's lines of one flow become one: their texts follow each other on the rows,
// with no break at the old line ends, shown through one piece line a row. A second reflow
// gives the same piece lines.
TEST_F(TextLines, ReflowParagraphFlowsMergeIntoRowsAcrossTheirLines)
{
    ReflowAt96();
    const int16_t font = AddFont(kLiberation.name, 240);
    AddParagraphTag(4);
    std::vector<KDWTextLine*> sources;
    for (const char16_t* text : {u"Alpha beta ", u"gamma ", u"delta epsilon "}) {
        sources.push_back(AddLine(144, 400 + 300 * static_cast<int32_t>(sources.size()), 0, 300, {{font, text}}));
        sources.back()->joinsNext = 1;
    }
    KDWTextLine* alone = AddLine(144, 1400, 0, 300, {{font, u"Alone"}});
    AddParagraphTag(5);
    const int objects = painter.page->GetDataSize();

    const auto pieces = [&] {
        std::vector<std::string> texts;
        for (int i = objects; i < painter.page->GetDataSize(); ++i) {
            auto* line = static_cast<KDWTextLine*>(painter.page->dataObjects[static_cast<uint32_t>(i)]);
            if (line->mergeState != 3) {
                continue;
            }
            std::string text;
            for (int r = 0; r < line->GetTextSize(); ++r) {
                for (uint32_t c = 0; c < line->GetText(r)->chars.count(); ++c) {
                    text += static_cast<char>(line->GetText(r)->chars[c]);
                }
            }
            texts.push_back(text + "@" + std::to_string(line->GetY(1)));
        }
        return texts;
    };
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    const std::vector<std::string> first = pieces();
    ASSERT_EQ(first.size(), 1U) << "one row holds the whole flow";
    EXPECT_EQ(first[0].substr(0, first[0].find('@')), "Alpha beta gamma delta epsilon ");
    for (KDWTextLine* line : sources) {
        EXPECT_EQ(int{line->mergeState}, 1);
        EXPECT_EQ(line->reflowCount, 0) << "shown through the pieces";
    }
    EXPECT_EQ(int{alone->mergeState}, 0) << "a line outside the flow is laid out as it is";
    EXPECT_EQ(alone->reflowCount, 1);

    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    EXPECT_EQ(pieces(), first);
    EXPECT_EQ(painter.page->GetDataSize(), objects + 2) << "the merged line and its piece, once";
    painter.viewFlags &= ~kViewReflow;
}

// The separate lines of a paragraph run on: a line goes on where the one before it ended
// on the row, a closing no-break space starts the next line on a new row, and justified
// and right-aligned rows are spread and aligned as a whole, across their lines.
TEST_F(TextLines, ReflowRowsRunOnFromOneParagraphLineIntoTheNext)
{
    ReflowAt96();
    const int16_t font = AddFont(kLiberation.name, 240);
    struct Piece {
        int32_t bottom;
        int32_t x;
        int32_t right;
    };
    // Each line's pieces, stacked up from the line's bottom as the drawing stacks them.
    const auto piecesOf = [](KDWTextLine* line) {
        std::vector<Piece> out;
        int32_t below = 0;
        for (int j = line->reflowCount - 1; j >= 0; --j) {
            out.insert(out.begin(), {line->GetY(1) - below, line->GetReflowPos(j, 1), line->GetReflowPos(j, 0)});
            below += line->GetReflowLineHeight(j);
        }
        return out;
    };
    const auto paragraph = [&](int8_t align, const std::vector<std::u16string>& texts) {
        auto* record = KDWNew<KDWParagraph>();
        record->align = align;
        record->values[0] = 120;
        record->last = kLineSpacingMultiple;
        AddParagraphTag(4, record);
        std::vector<KDWTextLine*> lines;
        for (const std::u16string& text : texts) {
            lines.push_back(AddLine(144, 400, 0, 300, {{font, text}}));
        }
        AddParagraphTag(5);
        return lines;
    };
    const std::vector<KDWTextLine*> plain = paragraph(kReflowAlignLeft, {u"Alpha ", u"beta gamma"});
    const std::vector<KDWTextLine*> closed = paragraph(kReflowAlignLeft, {u"Closed\u00A0", u"Next"});
    std::vector<std::u16string> words;
    for (int i = 0; i < 24; ++i) {
        words.push_back(u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" ");
    }
    const std::vector<KDWTextLine*> justified = paragraph(kReflowAlignJustify, words);
    const std::vector<KDWTextLine*> right = paragraph(kReflowAlignRight, {u"Left part ", u"right part"});
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    const int32_t width = Device2twips(480 - 6, 100, 96);  // no indents in the records

    {
        SCOPED_TRACE("run on");
        ASSERT_EQ(plain[0]->reflowCount, 1);
        ASSERT_EQ(plain[1]->reflowCount, 1);
        EXPECT_EQ(piecesOf(plain[1])[0].bottom, piecesOf(plain[0])[0].bottom) << "one row";
        EXPECT_EQ(plain[1]->GetReflowPos(0, 1), plain[0]->GetReflowPos(0, 0)) << "after the line before";
        EXPECT_EQ(plain[0]->GetReflowPos(0, 1), 0);
    }
    {
        SCOPED_TRACE("closed by a no-break space");
        ASSERT_EQ(closed[1]->reflowCount, 1);
        EXPECT_EQ(closed[1]->GetY(1) - closed[1]->GetHeight(1), closed[0]->GetY(1)) << "the row below";
        EXPECT_EQ(closed[1]->GetReflowPos(0, 1), 0);
    }
    {
        SCOPED_TRACE("justified");
        std::map<int32_t, std::vector<Piece>> rows;
        for (KDWTextLine* line : justified) {
            ASSERT_GE(line->reflowCount, 1);
            ASSERT_LE(line->reflowCount, 2) << "a word a line";
            for (const Piece& p : piecesOf(line)) {
                rows[p.bottom].push_back(p);
            }
        }
        ASSERT_GE(rows.size(), 3U);
        size_t n = 0;
        for (const auto& [bottom, pieces] : rows) {
            SCOPED_TRACE(bottom);
            ASSERT_GE(pieces.size(), 2U) << "several lines share the row";
            for (size_t k = 1; k < pieces.size(); ++k) {
                EXPECT_EQ(pieces[k].x, pieces[k - 1].right) << "each line goes on where the one before ended";
            }
            const int32_t filled = pieces.back().right - pieces.front().x;
            if (++n < rows.size()) {
                EXPECT_LE(filled, width);
                EXPECT_GT(filled, width - static_cast<int32_t>(pieces.size()) - 2) << "spread across its lines";
            } else {
                EXPECT_LT(filled, width * 9 / 10) << "the last row is not spread";
            }
        }
    }
    {
        SCOPED_TRACE("right aligned");
        ASSERT_EQ(right[1]->reflowCount, 1);
        EXPECT_EQ(right[1]->GetReflowPos(0, 0), width) << "the row ends at the right";
        EXPECT_EQ(right[1]->GetReflowPos(0, 1), right[0]->GetReflowPos(0, 0)) << "aligned as one row";
        EXPECT_GT(right[0]->GetReflowPos(0, 1), 0);
    }
    painter.viewFlags &= ~kViewReflow;
}

// The HTML view brought to a find hit: the current hit (mark 2) from the given object and
// run on, its column half a screen of columns in; a hit in a run before the first run given
// is passed over for the next line's; without one the object and the run become the first
// row and column; a grid narrower than the screen keeps the view at its left edge.
TEST_F(TextLines, TheHtmlViewShowsTheCurrentHitHalfAScreenIn)
{
    const int16_t font = AddFont(kLiberation.name, 240);
    KDWTextLine* first = AddLine(20000, 1000, 4000, 300, {{font, u"hit here"}, {font, u"none"}});
    KDWTextLine* second = AddLine(20000, 2000, 4000, 300, {{font, u"another hit"}});
    first->runs[0]->marks.SetAt(0, 2);
    second->runs[0]->marks.SetAt(8, 2);
    Draw(4000, 400);
    SetScreen(800, 400);
    const _TqRect firstHit = first->runs[0]->charRects[0];
    const _TqRect secondHit = second->runs[0]->charRects[8];
    setDocType(1);
    painter.sheetColCount = painter.sheetRowCount = 200;
    painter.sheetLastCol = painter.sheetLastRow = 199;
    const int32_t column = twips2DeviceX(255, 100, 200);  // no sheet: 255 twips a cell, square
    const auto expectShown = [&](const _TqRect& hit, const char* what) {
        EXPECT_EQ(painter.ptView.x, hit.left) << what;
        EXPECT_NEAR(painter.ptView.y, hit.top, 2) << what << ": the top of the hit's text";
        const int32_t hitColumn = painter.ptView.x / column;
        EXPECT_GT((hitColumn - painter.sheetLeftCol + 1) * column, 400) << what << ": half the screen's 800";
        EXPECT_LE((hitColumn - painter.sheetLeftCol) * column, 400) << what;
        const int32_t hitRow = painter.ptView.y / column;
        EXPECT_TRUE(painter.sheetTopRow == 0 || (hitRow - painter.sheetTopRow + 1) * column > 200) << what;
        EXPECT_LE((hitRow - painter.sheetTopRow) * column, 200) << what << ": half the screen's 400";
        EXPECT_EQ(painter.sheetOffsetX, 0) << what;
    };
    painter.sheetOffsetX = 7;
    scrollToFindTextAtHtml_Painter(&painter, 0, 0);
    expectShown(firstHit, "from the first line");
    scrollToFindTextAtHtml_Painter(&painter, 0, 1);
    expectShown(secondHit, "the first line's hit lies before the run");
    second->runs[0]->marks.SetAt(8, 1);
    painter.ptView = BPoint(5, 6);
    scrollToFindTextAtHtml_Painter(&painter, 1, 0);
    EXPECT_EQ(painter.sheetTopRow, 1) << "no current hit: the object";
    EXPECT_EQ(painter.sheetLeftCol, 0) << "and the run";
    EXPECT_EQ(painter.ptView, BPoint(5, 6));
    scrollToFindTextAtHtml_Painter(&painter, 2, 4);
    EXPECT_EQ(painter.sheetTopRow, 1) << "past the page's objects nothing changes";
    painter.sheetColCount = 2;
    scrollToFindTextAtHtml_Painter(&painter, 0, 0);
    EXPECT_EQ(painter.ptView.x, 0) << "the screen holds the grid's width";
    EXPECT_EQ(painter.sheetLeftCol, 0);
    setDocType(3);
}

}  // namespace
