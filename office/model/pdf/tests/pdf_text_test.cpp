// The text pass against pdftotext -raw -bbox: words, edges, lines and tags, font records,
// overprints; and the hidden-text rule on hand-made lines.
#include <algorithm>
#include <vector>

#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_fixture.h"

namespace pdf_testing {
namespace {

std::string RunText(const KDWText* run)
{
    std::string out;
    for (uint32_t i = 0; i + 1 < run->chars.count(); ++i) {
        out.push_back(static_cast<char>(run->chars[i]));
    }
    return out;
}

std::string Face(const KDWFont& font)
{
    std::string out;
    for (uint16_t u : font.faceName) {
        if (u == 0) {
            break;
        }
        out.push_back(static_cast<char>(u));
    }
    return out;
}

// The runs of a page's text lines in order.
std::vector<const KDWText*> Runs(KDWPage* page)
{
    std::vector<const KDWText*> runs;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object->GetType() == kKDWTextLine) {
            auto* line = static_cast<KDWTextLine*>(object);
            for (int r = 0; r < line->GetTextSize(); ++r) {
                runs.push_back(line->GetText(r));
            }
        }
    }
    return runs;
}

// The page's runs are the judged words, in order, each from its left edge to its right.
void ExpectTheWords(const std::vector<JudgedWord>& judged, KDWPage* page)
{
    const std::vector<const KDWText*> runs = Runs(page);
    ASSERT_EQ(runs.size(), judged.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(judged[i].text);
        EXPECT_EQ(RunText(runs[i]), judged[i].text);
        EXPECT_NEAR(runs[i]->positions[0], judged[i].xMin * 15, 1);
        EXPECT_NEAR(runs[i]->positions[runs[i]->positions.count() - 1], judged[i].xMax * 15, 1);
    }
}

class PdfTextTest : public PdfTest {};

TEST_F(PdfTextTest, WordsLinesTagsAndFontsAgreeWithPdftotext)
{
    const std::string path = MakePdf("text");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    KDWPage* page = request.page;
    KDWDoc* doc = request.document;
    ASSERT_NE(page, nullptr);
    std::vector<JudgedWord> judged = JudgedWords(path, 1, true);
    // pdftotext keeps both draws of the overprinted word; the pass keeps one.
    judged.erase(judged.begin() + 7);
    std::vector<const KDWText*> runs;
    std::vector<const KDWTextLine*> lineOf;
    std::vector<int> kinds;
    std::vector<uint32_t> tags;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        kinds.push_back(object->GetType());
        if (object->GetType() == kKDWTextLine) {
            auto* line = static_cast<KDWTextLine*>(object);
            for (int r = 0; r < line->GetTextSize(); ++r) {
                runs.push_back(line->GetText(r));
                lineOf.push_back(line);
            }
        } else if (object->GetType() == kKDWTag) {
            tags.push_back(static_cast<KDWTag*>(object)->tagKind);
        }
    }
    ASSERT_EQ(runs.size(), judged.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(judged[i].text);
        EXPECT_EQ(RunText(runs[i]), judged[i].text);
        EXPECT_EQ(runs[i]->chars[runs[i]->chars.count() - 1], ' ');
        EXPECT_EQ(runs[i]->runMode, 1);
        ASSERT_EQ(runs[i]->positions.count(), runs[i]->chars.count() + 1);
        EXPECT_NEAR(runs[i]->positions[0], judged[i].xMin * 15, 1);
        EXPECT_NEAR(runs[i]->positions[runs[i]->positions.count() - 1], judged[i].xMax * 15, 1);
        // A text line's y is its bottom edge and it rises by its height: the line's band is
        // its words' box, which is what a hit on them reports.
        const KDWTextLine& line = *lineOf[i];
        EXPECT_NEAR(line.y - line.height, judged[i].yMin * 15, 1) << "the line's top is the word's";
        EXPECT_NEAR(line.y, judged[i].yMax * 15, 1) << "and so is its bottom";
        EXPECT_EQ(line.vertical, 0);
    }
    // Three words on the first line: tags 4, 5, 4; the second line's words: 5, 4, 5, 4; closed.
    ASSERT_FALSE(tags.empty());
    for (size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(tags[i], i % 2 == 0 ? 4u : 5u) << i;
    }
    EXPECT_EQ(tags.back(), 5u);
    EXPECT_EQ(kinds[0], kKDWDirectDraw);
    // Fonts: cairo gives each font a /FontFamily, which names the face; its flags (32) say
    // neither bold nor italic. The overprinted word is bold.
    const KDWFont& red = doc->fonts[static_cast<uint32_t>(runs[0]->fontId)];
    EXPECT_EQ(Face(red), "DejaVu Sans");
    EXPECT_EQ(red.color, 0x0000FF);
    EXPECT_EQ(red.bold, 0);
    EXPECT_EQ(red.size, 14 * 15);
    EXPECT_EQ(red.backColor, -1);
    const KDWFont& blue = doc->fonts[static_cast<uint32_t>(runs[3]->fontId)];
    EXPECT_EQ(Face(blue), "DejaVu Serif");
    EXPECT_EQ(blue.color, 0xFF0000);
    EXPECT_EQ(blue.size, 11 * 15);
    EXPECT_EQ(runs[4]->fontId, runs[3]->fontId) << "one record serves every word of a font";
    const KDWFont& overprint = doc->fonts[static_cast<uint32_t>(runs[6]->fontId)];
    EXPECT_EQ(RunText(runs[6]), "Overprinted");
    EXPECT_EQ(overprint.bold, 1) << "a word drawn twice is bold";
    EXPECT_EQ(overprint.color, 0);
    const KDWFont& covered = doc->fonts[static_cast<uint32_t>(runs[7]->fontId)];
    EXPECT_EQ(covered.bold, 0);
    EXPECT_EQ(P2B_Page::s_pPdf3Page, nullptr) << "the statics forget the page when the pass ends";
    EXPECT_EQ(P2B_Page::s_pPdf3Doc, nullptr);
    KDWDelete(page);
    KDWDelete(doc);
}

// LibreOffice's PDF of an ODT file written by the test: three A5 landscape pages, a bold
// sans heading, blue serif and italic sans text in subset fonts.
TEST_F(PdfTextTest, WriterPdfAgreesWithPdfinfoAndPdftotext)
{
    const std::string path = MakePdf("writer");
    const std::string info = CheckedShell("pdfinfo '" + path + "'");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    KDWDoc* doc = request.document;
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(info.find("Pages:           " + std::to_string(doc->property.pageCount)), std::string::npos) << info;
    EXPECT_EQ(doc->property.pageCount, 3);
    std::vector<std::string> faces;
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        if (number > 1) {
            ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), number, &request), 1);
        }
        KDWPage* page = request.page;
        ASSERT_NE(page, nullptr);
        // 595.304 x 419.556 points as pdfinfo gives them.
        EXPECT_EQ(page->property.width, static_cast<int32_t>(595.304 * 15));
        EXPECT_EQ(page->property.height, static_cast<int32_t>(419.556 * 15));
        ExpectTheWords(JudgedWords(path, number, true), page);
        const std::vector<const KDWText*> runs = Runs(page);
        ASSERT_FALSE(runs.empty());
        const KDWFont& font = doc->fonts[static_cast<uint32_t>(runs[0]->fontId)];
        faces.push_back(Face(font) + (font.bold != 0 ? " bold" : "") + (font.italic != 0 ? " italic" : ""));
        if (number == 1) {
            EXPECT_EQ(font.size, 20 * 15);
            EXPECT_EQ(doc->fonts[static_cast<uint32_t>(runs.back()->fontId)].color, 0xC03010) << "#1030c0, red low";
        }
        KDWDelete(page);
    }
    // Named by their subset fonts: the subset tag goes, the style is cut off.
    EXPECT_EQ(faces, (std::vector<std::string>{"DejaVuSans bold", "DejaVuSans italic", "DejaVuSans italic"}));
    KDWDelete(doc);
}

TEST_F(PdfTextTest, FaceNames)
{
    const struct {
        const char* name;
        int flags;
        bool forceBold;
        const char* face;
        bool bold, italic;
    } rows[] = {
        {"Arial-BoldItalic", 0, false, "Arial", true, false},
        {"Arial,Italic", 0, false, "Arial", false, true},
        {"Helvetica-Oblique", 0, false, "Helvetica", false, true},
        {"Times-Roman", 0x40000, false, "Times", true, false},
        {"Times-Roman", 0x40, false, "Times", false, true},
        {"Courier", 0, false, "Courier", false, false},
        {"Courier", 0, true, "Courier", true, false},
        {nullptr, 0x40040, true, "FennikFont", false, false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 0, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", false, false},
        // Names alike in their face's units, or but for case, each read as itself.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn-Bold", 0, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", true, false},
        {"Times-Bold", 0, false, "Times", true, false},
        {"times-bold", 0, false, "times", false, false},
        // A subset's tag is no part of the face; only six capitals and "+" make one.
        {"BAAAAA+DejaVuSans-Bold", 0, false, "DejaVuSans", true, false},
        {"ABCDE+Face", 0, false, "ABCDE+Face", false, false},
        {"ABcDEF+Face", 0, false, "ABcDEF+Face", false, false},
        {"ABCDEF+", 0, false, "ABCDEF+", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name != nullptr ? row.name : "(none)");
        P2B_FaceName got = P2B_ReadFaceName(row.name, row.flags, row.forceBold);
        std::string face;
        for (uint32_t i = 0; i < got.face.length(); ++i) {
            face.push_back(static_cast<char>(got.face.at(i).unicode));
        }
        EXPECT_EQ(face, row.face);
        EXPECT_EQ(got.bold, row.bold);
        EXPECT_EQ(got.italic, row.italic);
    }
    // The font records of words in these fonts one after the other (and back): each the
    // record of its own name, flags and forced bold, whatever name came before.
    KDWDoc* doc = KDWNew<KDWDoc>(BString());
    ASSERT_NE(doc, nullptr);
    P2B_Page::s_pPdf3Doc = doc;
    P2B_Word word;
    word.fontSize = 10;
    const size_t count = sizeof rows / sizeof rows[0];
    for (size_t step = 0; step < 2 * count; ++step) {
        const auto& row = rows[step < count ? step : 2 * count - 1 - step];
        SCOPED_TRACE(row.name != nullptr ? row.name : "(none)");
        const P2B_FontFacts facts{row.name, row.flags};
        if (row.forceBold) {
            P2B_Page::makeScrivelFontObj(&facts, word);
        } else {
            P2B_Page::makeKDWFontObj(&facts, word);
        }
        const KDWFont& font = doc->fonts[P2B_Page::s_Pdf3fontIndex];
        std::string face;
        for (int i = 0; i < 32 && font.faceName[i] != 0; ++i) {
            face.push_back(static_cast<char>(font.faceName[i]));
        }
        // A forced bold applies to a named font only, as the record is asked for.
        const bool bold = row.bold || (row.forceBold && row.name != nullptr);
        EXPECT_EQ(face, row.face);
        EXPECT_EQ(font.bold, bold ? 1 : 0);
        EXPECT_EQ(font.italic, row.italic ? 1 : 0);
    }
    P2B_Page::s_pPdf3Doc = nullptr;
    KDWDelete(doc);
}

// A page with one line per row of (x, bottom y, w, h, run mode).
struct LineRow {
    int32_t x, y, w, h;
    int16_t mode;
};

TEST_F(PdfTextTest, FilledRectanglesHideOnlyLinesStrictlyInside)
{
    KDWPage* page = KDWNew<KDWPage>();
    KDWComposer composer;
    // The rectangle spans 15 to 1500 both ways; a line spans y - h to y.
    const LineRow rows[] = {
        {150, 300, 300, 150, 0},   // strictly inside: hidden
        {150, 300, 300, 150, 1},   // already hidden: unchanged
        {150, 300, 1350, 150, 0},  // right edge touches: unchanged
        {150, 1500, 300, 150, 0},  // bottom edge touches: unchanged
        {150, 165, 300, 150, 0},   // top edge touches: unchanged
        {0, 300, 300, 150, 0},     // left edge outside: unchanged
        {150, 30, 300, 150, 0},    // rising out above the top: unchanged
        {150, 1490, 300, 150, 0},  // low in it, its height above y: hidden
    };
    for (const LineRow& row : rows) {
        auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
        line->x = row.x;
        line->y = row.y;
        line->width = row.w;
        line->height = row.h;
        composer.AddText(line)->runMode = row.mode;
    }
    composer.AddData(page, kKDWTextLine);   // a line without runs is passed over
    P2B_Page::hideTextObj(1, 1, 100, 100);  // nothing while no page is being built
    EXPECT_EQ(static_cast<KDWTextLine*>(page->GetKDWData(0))->GetText(0)->runMode, 0);
    P2B_Page::s_pPdf3Page = page;
    P2B_Page::hideTextObj(1, 1, 100, 100);
    P2B_Page::endPass();
    const int16_t expected[] = {1, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<KDWTextLine*>(page->GetKDWData(static_cast<uint32_t>(i)))->GetText(0)->runMode,
                  expected[i])
            << i;
    }
    KDWDelete(page);
}

TEST_F(PdfTextTest, PositionsSaturateAndCharactersBeyondTheBmpArePairs)
{
    KDWPage* page = KDWNew<KDWPage>();
    BRect last;
    P2B_Page::s_pLastRect = &last;
    P2B_Page::s_pPdf3Page = page;
    const uint32_t chars[] = {'A', 0x1F600};
    const double edges[] = {5000, 5001, 5010};
    P2B_Word word;
    word.chars = chars;
    word.length = 2;
    word.edges = edges;
    word.xMin = 5000;
    word.xMax = 5010;
    word.yMin = 0;
    word.yMax = 10;
    word.base = 8;
    P2B_Page::makeKDWTextObj(word, 1);
    P2B_Page::endPass();
    P2B_Page::s_pLastRect = nullptr;
    auto* line = static_cast<KDWTextLine*>(page->GetKDWData(0));
    const KDWText* run = line->GetText(0);
    ASSERT_EQ(run->chars.count(), 4u);
    EXPECT_EQ(run->chars[1], 0xD83D);
    EXPECT_EQ(run->chars[2], 0xDE00);
    EXPECT_EQ(run->chars[3], ' ');
    ASSERT_EQ(run->positions.count(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(run->positions[i], 0xFFFF) << "past 4,369 points a position saturates";
    }
    KDWDelete(page);
}

// A right-to-left word drawn from its left end is read from its right: its letters in
// reading order, each at its right edge, so that the first stands at the word's right end and
// the run closes at its left; a number inside keeps its digits left to right, each at its
// left edge.
TEST_F(PdfTextTest, RightToLeftWordsRunFromTheirRightEdge)
{
    const std::string path = MakePdf("right_to_left");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    const std::vector<JudgedWord> judged = JudgedWords(path, 1, true);
    const std::vector<const KDWText*> runs = Runs(request.page);
    struct Row {
        std::u16string reading;  // the run's characters before its closing space
        int letters;             // the right-to-left letters leading them
    };
    const Row rows[] = {{u"\u05e9\u05dc\u05d5\u05dd", 4}, {u"\u05e1\u05e4\u05e812", 3}};
    ASSERT_EQ(runs.size(), std::size(rows));
    ASSERT_EQ(judged.size(), std::size(rows));
    for (size_t w = 0; w < runs.size(); ++w) {
        const KDWText& run = *runs[w];
        const Row& row = rows[w];
        const uint32_t n = static_cast<uint32_t>(row.reading.size());
        SCOPED_TRACE(w);
        ASSERT_EQ(run.chars.count(), n + 1);
        ASSERT_EQ(run.positions.count(), n + 2);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(run.chars.at(0)), n), row.reading);
        EXPECT_NEAR(run.positions[0], judged[w].xMax * 15, 1) << "the first letter at the word's right end";
        for (uint32_t i = 1; i < static_cast<uint32_t>(row.letters); ++i) {
            EXPECT_LT(run.positions[i], run.positions[i - 1]) << "letter " << i << " left of the one before";
        }
        if (static_cast<uint32_t>(row.letters) < n) {
            EXPECT_NEAR(run.positions[row.letters], judged[w].xMin * 15, 1) << "the number from the word's left end";
            for (uint32_t i = row.letters + 1; i < n; ++i) {
                EXPECT_GT(run.positions[i], run.positions[i - 1]) << "digit " << i << " right of the one before";
            }
        } else {
            EXPECT_NEAR(run.positions[n], judged[w].xMin * 15, 1) << "the run closes at the word's left end";
        }
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// Boxes beyond the int range in KDW units (a word drawn huge, or far off the page): the
// line's extent saturates instead of overflowing, for a new line and for a word that
// continues one.
TEST_F(PdfTextTest, LineExtentsSaturate)
{
    // The band is the word's box, top to bottom.
    const struct {
        double xMin, xMax, yMin, yMax, base;
        int32_t width, height;
    } rows[] = {
        {-1e9, 1e9, 0, 10, 0, INT32_MAX, 150},
        {-1e300, 1e300, 0, 10, 0, INT32_MAX, 150},
        {10, 20, -1e10, 3e9, 0, 150, INT32_MAX},  // top below INT_MIN, bottom above INT_MAX
        {10, 20, 0, 10, 0, 150, 150},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xMin);
        KDWPage* page = KDWNew<KDWPage>();
        BRect last;
        P2B_Page::s_pLastRect = &last;
        P2B_Page::s_pPdf3Page = page;
        const uint32_t chars[] = {'A'};
        const double edges[] = {row.xMin, row.xMax};
        P2B_Word word;
        word.chars = chars;
        word.length = 1;
        word.edges = edges;
        word.xMin = row.xMin;
        word.xMax = row.xMax;
        word.yMin = row.yMin;
        word.yMax = row.yMax;
        word.base = row.base;
        P2B_Page::makeKDWTextObj(word, 1);  // a new line
        auto* line = static_cast<KDWTextLine*>(page->GetKDWData(0));
        EXPECT_EQ(line->width, row.width);
        EXPECT_EQ(line->height, row.height);
        P2B_Page::makeKDWTextObj(word, 1);  // the same line continued
        EXPECT_EQ(line->width, row.width);
        EXPECT_EQ(line->height, row.height);
        P2B_Page::endPass();
        P2B_Page::s_pLastRect = nullptr;
        KDWDelete(page);
    }
}

// Words on a turned page run along y: each stands on its own vertical line whose band is
// its box, its positions the y edges; only upright words of one bottom share a line.
TEST_F(PdfTextTest, WordsRunningAlongYStandOnTheirOwnVerticalLines)
{
    const struct {
        const char* name;
        int rotation;
        double edge0, edge1;
        bool joinsThePrevious;
    } rows[] = {
        {"upright", 0, 10, 20, false},
        {"upright on the same bottom", 0, 30, 40, true},
        {"top down on the same bottom", 1, 100, 110, false},
        {"bottom up on the same bottom", 3, 110, 100, false},
        {"upside down on the same bottom", 2, 40, 30, false},
    };
    KDWPage* page = KDWNew<KDWPage>();
    BRect last;
    P2B_Page::s_pLastRect = &last;
    P2B_Page::s_pPdf3Page = page;
    int lines = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t chars[] = {'A'};
        const double edges[] = {row.edge0, row.edge1};
        P2B_Word word;
        word.chars = chars;
        word.length = 1;
        word.edges = edges;
        const bool alongY = row.rotation % 2 != 0;
        word.xMin = alongY ? 50 : std::min(row.edge0, row.edge1);
        word.xMax = alongY ? 60 : std::max(row.edge0, row.edge1);
        word.yMin = alongY ? std::min(row.edge0, row.edge1) : 100;
        word.yMax = alongY ? std::max(row.edge0, row.edge1) : 110;
        word.base = alongY ? 58 : 108;
        word.rotation = row.rotation;
        P2B_Page::makeKDWTextObj(word, 1);
        lines += row.joinsThePrevious ? 0 : 1;
        KDWTextLine* line = nullptr;
        int seen = 0;
        for (int i = 0; i < page->GetDataSize(); ++i) {
            KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
            if (object->GetType() == kKDWTextLine) {
                line = static_cast<KDWTextLine*>(object);
                ++seen;
            }
        }
        ASSERT_EQ(seen, lines);
        const KDWText* run = line->GetText(line->GetTextSize() - 1);
        EXPECT_EQ(run->positions[0], static_cast<uint16_t>(row.edge0 * 15));
        EXPECT_EQ(run->positions[1], static_cast<uint16_t>(row.edge1 * 15));
        EXPECT_EQ(line->vertical, alongY ? 1 : 0);
        EXPECT_EQ(line->y, static_cast<int32_t>(word.yMax * 15));
        EXPECT_EQ(line->y - line->height, static_cast<int32_t>(word.yMin * 15));
        if (!row.joinsThePrevious) {
            EXPECT_EQ(line->x, static_cast<int32_t>(word.xMin * 15));
        }
        EXPECT_EQ(line->x + line->width, static_cast<int32_t>(word.xMax * 15));
    }
    P2B_Page::endPass();
    P2B_Page::s_pLastRect = nullptr;
    KDWDelete(page);
}

// A word longer than a 16-bit count keeps all its characters, and counts that stay at the
// largest instead of turning negative.
TEST_F(PdfTextTest, LongWordsKeepTheirCountsAtTheLargest)
{
    for (const int length : {32766, 40000}) {
        SCOPED_TRACE(length);
        KDWPage* page = KDWNew<KDWPage>();
        BRect last;
        P2B_Page::s_pLastRect = &last;
        P2B_Page::s_pPdf3Page = page;
        const std::vector<uint32_t> chars(static_cast<size_t>(length), 'A');
        const std::vector<double> edges(static_cast<size_t>(length) + 1, 1.0);
        P2B_Word word;
        word.chars = chars.data();
        word.length = length;
        word.edges = edges.data();
        word.xMax = 10;
        word.yMax = 10;
        P2B_Page::makeKDWTextObj(word, 1);
        P2B_Page::endPass();
        P2B_Page::s_pLastRect = nullptr;
        const KDWText* run = static_cast<KDWTextLine*>(page->GetKDWData(0))->GetText(0);
        EXPECT_EQ(run->chars.count(), static_cast<uint32_t>(length) + 1) << "the word and a space";
        EXPECT_EQ(run->charCount, std::min(length + 1, 32767));
        EXPECT_EQ(run->positionCount, std::min(length + 2, 32767));
        KDWDelete(page);
    }
}

// The text pass keeps its page arrays from one page to the next: the page of fewest words,
// read after the fullest and after the fullest one's conversion was cut by a refused heap
// request at every step (its arrays left part filled), holds its own words only.
TEST_F(PdfTextTest, APageAfterAFullerOrACutPassHoldsOnlyItsOwnWords)
{
    const std::string path = MakePdf("words");
    std::vector<std::vector<JudgedWord>> judged;
    for (int number = 1; number <= 3; ++number) {
        judged.push_back(JudgedWords(path, number, true));
    }
    const auto byCount = [](const auto& a, const auto& b) { return a.size() < b.size(); };
    const int fewest = static_cast<int>(std::min_element(judged.begin(), judged.end(), byCount) - judged.begin()) + 1;
    const int fullest = static_cast<int>(std::max_element(judged.begin(), judged.end(), byCount) - judged.begin()) + 1;
    ASSERT_LT(judged[fewest - 1].size(), judged[fullest - 1].size());
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), fullest, &request), 1);
    KDWDoc* doc = request.document;
    KDWDelete(request.page);
    const auto expectTheFewest = [&] {
        FilterPageRequest page;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), fewest, &page), 1);
        ExpectTheWords(judged[fewest - 1], page.page);
        KDWDelete(page.page);
        KDWDelete(page.document);
    };
    expectTheFewest();
    int cut = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        FilterPageRequest page;
        bool refused = false;
        const int result = RunWithHeapRefusedFrom(
            step, refused, [&] { return DezizEvavido_GetPagePtr_Pdf(path.c_str(), fullest, &page); });
        if (!refused) {
            EXPECT_EQ(result, 1);
            KDWDelete(page.page);
            KDWDelete(page.document);
            break;
        }
        ASSERT_EQ(result, -1);
        ++cut;
        expectTheFewest();
        ASSERT_LT(step, 10000);
    }
    EXPECT_GT(cut, 10);
    KDWDelete(doc);
    DezizEvavido_Close_Pdf();
}

TEST_F(PdfTextTest, TextOfARectangle)
{
    const std::string path = MakePdf("text");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    std::unique_ptr<P2B_Page> view(gpPDFDoc->getPage(0));
    // The first line only: y upward from the bottom of the 405.25-point page.
    BString text = view->getText(P2B_Rectangle{10, 405.25 - 50, 200, 405.25 - 20});
    std::string got;
    for (uint32_t i = 0; i < text.length(); ++i) {
        got.push_back(static_cast<char>(text.at(i).unicode));
    }
    EXPECT_NE(got.find("Hello red world"), std::string::npos) << got;
    EXPECT_EQ(got.find("second"), std::string::npos) << got;
    KDWDelete(request.page);
    KDWDelete(request.document);
}

}  // namespace
}  // namespace pdf_testing
