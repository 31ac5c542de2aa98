// Page numbering: the item of a page, the number it prints and its text ("- 7 -", Roman),
// the number's place in the exported and the drawn page (top or bottom, left or right by the
// page's face), and the face name read within its 32-unit field.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "painter/screen_buffers.h"
#include "base_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "text_draw_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_char_info.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"
#include "wordproc/viewer_request.h"

namespace wordproc_testing {
namespace {

class Pagination : public base_testing::EngineBase {};

TEST_F(Pagination, TheItemOfAPageFallsBackToTheFirstButPrintsNoNumberBeforeIt)
{
    CPagination p;
    ASSERT_EQ(p.m_nCount, 1);
    CPageNumItem* first = p.getItem(0);
    first->m_nFirstPage = 3;
    first->m_nStartNum = 7;
    EXPECT_EQ(p.getItemOfCurPage(1), first) << "no item holds page 1: the first is its item";
    EXPECT_EQ(p.getDrawPageNum(1, 10), 0);
    EXPECT_EQ(p.getDrawPageNum(2, 10), 0);
    EXPECT_EQ(p.getDrawPageNum(3, 10), 7);
    EXPECT_EQ(p.getDrawPageNum(5, 10), 9);
    EXPECT_EQ(p.getDrawPageNum(0, 10), 0);
    EXPECT_EQ(p.getDrawPageNum(3, 0), 0);
    first->m_nStartNum = 0;
    EXPECT_EQ(p.getDrawPageNum(3, 10), 0) << "a start number below 1 prints none";
    EXPECT_EQ(p.getItem(1), nullptr);
    EXPECT_EQ(p.getItem(-1), nullptr);
}

// Numbering started again at pages given in any order: each page takes the number of the
// last start at or before it; a start given twice for one page takes the later; the look of
// the item before is kept.
TEST_F(Pagination, RestartsNumberEachPageFromTheLastStartBeforeIt)
{
    CPagination p;
    p.getItem(0)->m_nFlags = 1;
    ASSERT_EQ(p.restartAt(7, 1, 0), 1);
    ASSERT_EQ(p.restartAt(4, 20, 2), 1);
    ASSERT_EQ(p.restartAt(7, 3, 1), 1) << "again at page 7";
    ASSERT_EQ(p.restartAt(1, 5, 0), 1) << "the first page's item itself";
    EXPECT_EQ(p.restartAt(0, 1, 0), 0);
    ASSERT_EQ(p.m_nCount, 3);
    const int expected[] = {5, 6, 7, 20, 21, 22, 3, 4, 5};
    for (int page = 1; page <= 9; ++page) {
        EXPECT_EQ(p.getDrawPageNum(page, 9), expected[page - 1]) << "page " << page;
    }
    EXPECT_EQ(p.getItemOfCurPage(5)->m_nNumFormat, 2);
    EXPECT_EQ(p.getItemOfCurPage(8)->m_nNumFormat, 1);
    EXPECT_EQ(p.getItemOfCurPage(9)->m_nFlags, 1) << "a new item looks as the one before";
}

// A start near the largest number (a file's w:start of 2^31 - 1) counts up to it and stays.
TEST_F(Pagination, NumbersFromAHugeStartStopAtTheLargest)
{
    CPagination p;
    ASSERT_EQ(p.restartAt(2, INT32_MAX - 1, 0), 1);
    const int expected[] = {1, INT32_MAX - 1, INT32_MAX, INT32_MAX};
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(p.getDrawPageNum(page, 4), expected[page - 1]) << "page " << page;
    }
    p.getItem(0)->m_nStartNum = INT32_MAX;
    EXPECT_EQ(p.getDrawPageNum(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST_F(Pagination, ARefusedRestartLeavesTheNumbersAsTheyWere)
{
    CPagination p;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        p.init();
        ASSERT_EQ(p.restartAt(3, 10, 0), 1);
    };
    int answer = 1;
    sweep.operation = [&] { answer = p.restartAt(6, 1, 0); };
    sweep.check = [&] {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(p.m_nCount, 2);
        EXPECT_EQ(p.getDrawPageNum(6, 9), 13);
    };
    sweep.release = [&] { p.init(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

TEST_F(Pagination, FacesAndPlacementByFace)
{
    CPagination p;
    struct Row {
        uint8_t faces;
        uint8_t firstFace;
        int page;
        int face;
        bool leftFor3;
    };
    const Row rows[] = {
        {0, 0, 1, 0, false}, {0, 0, 2, 0, true},  // faces off: even pages left for placement 3
        {1, 1, 1, 1, false}, {1, 1, 2, 0, true},  // odd pages are face 1
        {1, 0, 1, 0, true},  {1, 0, 2, 1, false}, {1, 0, -3, 0, true},
    };
    for (const Row& r : rows) {
        p.m_bFaces = r.faces;
        p.m_nFirstFace = r.firstFace;
        EXPECT_EQ(p.getCurrentFace(r.page), r.face) << "page " << r.page;
        EXPECT_EQ(p.numberOnLeft(r.page, 3), r.leftFor3) << "page " << r.page;
        EXPECT_EQ(p.numberOnLeft(r.page, 4), !r.leftFor3) << "placement 4 is the other way round";
    }
}

TEST_F(Pagination, ItemStringsAreBoundedToTheirBuffer)
{
    CPageNumItem item;
    struct Row {
        uint8_t format;
        uint16_t dash;
        int number;
        int leading;
        int trailing;
        const char* text;
    };
    const Row rows[] = {
        {0, '-', 7, 1, 1, "- 7 -"}, {0, 0, 7, 1, 1, "7"}, {0, '-', 7, 0, 1, "7 -"}, {1, 0, 7, 0, 0, "VII"},
        {2, 0, 14, 0, 0, "xiv"},    {0, 0, 0, 1, 1, ""},  {0, '-', -3, 1, 1, ""},   {3, 0, 2, 0, 0, "B"},
    };
    for (const Row& r : rows) {
        item.m_nNumFormat = r.format;
        item.m_chDash = r.dash;
        char text[24] = {};
        const int n = item.makeItemString(text, sizeof(text), r.number, r.leading, r.trailing);
        EXPECT_STREQ(text, r.text) << "format " << int(r.format) << " number " << r.number;
        EXPECT_EQ(n, static_cast<int>(std::string(r.text).size()));
    }
    char appended[24] = "p";
    item.m_nNumFormat = 0;
    item.m_chDash = '-';
    EXPECT_EQ(item.makeItemString(appended, sizeof(appended), 12, 1, 1), 6);
    EXPECT_STREQ(appended, "p- 12 -") << "appended to the text already there";
    char small[4] = {};
    EXPECT_EQ(item.makeItemString(small, sizeof(small), 12345, 1, 1), 3);
    EXPECT_STREQ(small, "- 1") << "cut at the buffer";
    EXPECT_EQ(item.makeItemString(nullptr, 10, 5, 0, 0), 0);
}

TEST_F(Pagination, AFullFaceFieldIsReadWithinItsUnits)
{
    // Items lie one after the other: a full face field is followed by the next item's bytes.
    CPageNumItem items[2];
    for (int i = 0; i < CPageNumItem::kFaceUnits; ++i) {
        items[0].m_szFont[i] = static_cast<uint16_t>('A' + i % 26);
    }
    items[1].m_nFirstPage = 0x00420042;  // units "BB" if read on
    EXPECT_EQ(items[0].faceLength(), CPageNumItem::kFaceUnits);
    EXPECT_EQ(items[0].faceName().length(), static_cast<uint32_t>(CPageNumItem::kFaceUnits));
    items[0].m_szFont[5] = 0;
    EXPECT_EQ(items[0].faceLength(), 5);
}

// A document of several pages made through the face, its pages exported one by one.
class PageNumberExport : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        const uint16_t att = Att(u"Times New Roman", 240);
        for (int k = 0; k < 150; ++k) {
            AddParagraph(u"a line of body text " + std::u16string(1, static_cast<char16_t>('a' + k % 26)), att);
        }
        Arrange();
        ASSERT_GE(doc->getEditingTotalPage(), 3);
        item = doc->pagination.getItem(0);
        item->m_nFlags = 1;
    }
    struct Exported {
        std::u16string text;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        bool found = false;
    };
    // The page number's text line: the first text line of the page, before its body.
    Exported Number(int page)
    {
        ViewerPageRequest request;
        Exported out;
        EXPECT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, page, &request, 0), 1);
        if (request.page == nullptr) {
            return out;
        }
        for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
                continue;
            }
            auto* line = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
            if (line->y < doc->getEditingPage(page)->m_column.m_nTop ||
                line->y > doc->getEditingPage(page)->m_paper.m_nHeight - 850) {
                KDWText* run = line->GetText(0);
                for (uint32_t k = 0; run != nullptr && k < run->chars.count(); ++k) {
                    out.text.push_back(static_cast<char16_t>(run->chars[k]));
                }
                out.x = line->x;
                out.y = line->y;
                out.width = line->width;
                out.found = true;
                break;
            }
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return out;
    }
    CPageNumItem* item = nullptr;
};

TEST_F(PageNumberExport, DashedRomanAndHiddenNumbersAsTheItemSays)
{
    item->m_nStartNum = 7;
    item->m_chDash = '-';
    EXPECT_EQ(Number(1).text, u"- 7 -");
    EXPECT_EQ(Number(2).text, u"- 8 -");
    item->m_chDash = 0;
    item->m_nNumFormat = 1;
    EXPECT_EQ(Number(3).text, u"IX");
    item->m_nNumFormat = 2;
    EXPECT_EQ(Number(1).text, u"vii");
    item->m_nFlags = 0;
    EXPECT_FALSE(Number(1).found) << "the show bit clear: no number";
    item->m_nFlags = 1;
    item->m_nFirstPage = 2;
    EXPECT_FALSE(Number(1).found) << "before the item's first page: no number";
}

TEST_F(PageNumberExport, BottomOrTopMarginAndLeftOrRightByFace)
{
    const CPage* page = doc->getEditingPage(1);
    const CColumn& c = page->m_column;
    struct Row {
        uint8_t vpos;
        uint8_t align;
        uint8_t faces;
        int page;
        char where;  // l left margin, r right margin, c centred
    };
    const Row rows[] = {
        {2, 1, 0, 1, 'c'}, {6, 2, 0, 1, 'r'}, {5, 0, 0, 1, 'l'}, {1, 3, 0, 1, 'r'}, {2, 3, 0, 2, 'l'},
        {2, 4, 0, 1, 'l'}, {2, 4, 0, 2, 'r'}, {2, 3, 1, 1, 'r'}, {2, 3, 1, 2, 'l'},
    };
    for (const Row& r : rows) {
        item->m_nVPos = r.vpos;
        item->m_nAlign = r.align;
        doc->pagination.m_bFaces = r.faces;
        doc->pagination.m_nFirstFace = 1;
        const Exported n = Number(r.page);
        ASSERT_TRUE(n.found) << "placement " << int(r.align) << " page " << r.page;
        const bool bottom = r.vpos == 2 || r.vpos == 6;
        EXPECT_EQ(n.y, bottom ? page->m_paper.m_nHeight + 200 + 113 - c.m_nBottom : c.m_nTop - 200 - 113)
            << "position " << int(r.vpos);
        const int32_t x = r.where == 'l'   ? c.m_nLeft
                          : r.where == 'r' ? page->m_paper.m_nWidth - c.m_nRight - n.width
                                           : (page->m_paper.m_nWidth - n.width) / 2;
        EXPECT_EQ(n.x, x) << "placement " << int(r.align) << " page " << r.page << " faces " << int(r.faces);
        EXPECT_GT(n.width, 0);
    }
}

// A number's style bits and the string measure's bits they are measured in.
struct StyleRow {
    const char* what;
    uint16_t style;
    uint16_t measure;
};
const StyleRow kStyleRows[] = {
    {"plain", 0, 0},
    {"bold", CTextAtt::kBold, 0x20},
    {"italic", CTextAtt::kItalic, 0x40},
    {"reversed colours", CTextAtt::kDecorationBack, 0},
    {"bold italic", CTextAtt::kBold | CTextAtt::kItalic, 0x60},
    {"underlined bold", CTextAtt::kUnderline | CTextAtt::kBold, 0x20},
};

// The string measure reads bold and italic in its own bits: the number's style is mapped to
// them (a reversed-colour number is not measured italic, a bold one is measured bold).
// Upper-case Roman: the italic X is narrower than the upright one.
TEST_F(PageNumberExport, TheNumbersWidthIsMeasuredInItsStyle)
{
    item->m_nStartNum = 14;
    item->m_nNumFormat = 1;
    item->m_nSize = 240;
    const std::u16string face = u"Liberation Serif";
    std::copy(face.begin(), face.end(), item->m_szFont);
    const int font = doc->fontArray.getFontID(u"Liberation Serif");
    const auto measured = [&](uint16_t style) {
        return CTextProc::getStringWidth(doc, "XIV", font, 240, style, 100, 0);
    };
    ASSERT_NE(measured(0x40), measured(0)) << "italic is told apart";
    ASSERT_NE(measured(0x20), measured(0)) << "bold is told apart";
    for (const StyleRow& row : kStyleRows) {
        SCOPED_TRACE(row.what);
        item->m_nAttr = row.style;
        const Exported n = Number(1);
        ASSERT_EQ(n.text, u"XIV");
        EXPECT_EQ(n.width, measured(row.measure));
    }
}

// Page-number and date entries in the text: as wide as the text they show on their page,
// measured in the attribute's Asian font and size (the Latin font here is another, smaller one).
class PageNumberEntries : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        CTextAtt record;
        record.hanFontId = static_cast<uint16_t>(doc->fontArray.getFontID(u"Liberation Serif"));
        record.engFontId = static_cast<uint16_t>(doc->fontArray.getFontID(u"Liberation Mono"));
        record.hanSize = 240;
        record.engSize = 160;
        att = doc->textAttArray.getAttrID(record);
    }
    // The width the string measure gives the text in the Asian font and size.
    int32_t Shown(const std::string& text)
    {
        const CTextAtt* a = doc->textAttArray.getAttr(att);
        return CTextProc::getStringWidth(doc, text.c_str(), a->hanFontId, a->hanSize, 0, 100, 0);
    }
    CCharSet Entry(uint16_t code, uint8_t kind) const { return CCharSet(code, att, CCharSet::kText, kind); }
    // Body lines over two pages and more.
    void FillTwoPages()
    {
        const uint16_t body = Att(u"Liberation Serif", 240);
        for (int k = 0; k < 90; ++k) {
            AddParagraph(u"body line", body);
        }
        Arrange();
    }

    static constexpr uint8_t kPageNumber = 0x10;
    static constexpr uint8_t kDate = 0x20;
    uint16_t att = 0;
};

TEST_F(PageNumberEntries, AnEntryIsAsWideAsItsTextOnItsPage)
{
    FillTwoPages();
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    const BString today = CUtil::getSimpleDateFormat(0, 0);
    std::string date;
    for (uint32_t i = 0; i < today.length(); ++i) {
        date.push_back(static_cast<char>(today.at(i).unicode));
    }
    const std::string pages = std::to_string(doc->getEditingTotalPage());
    struct Row {
        const char* what;
        uint16_t code;
        uint8_t kind;
        int page;
        std::string text;
    };
    const Row rows[] = {
        {"the number", '0', kPageNumber, 1, "9"},       {"the next page's number", '0', kPageNumber, 2, "10"},
        {"upper-case Roman", 134, kPageNumber, 2, "X"}, {"lower-case Roman", 133, kPageNumber, 1, "ix"},
        {"the page count", 136, kPageNumber, 1, pages}, {"the date", 'd', kDate, 1, date},
    };
    doc->pagination.getItem(0)->m_nStartNum = 9;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CCharSet entry = Entry(row.code, row.kind);
        CPage* page = doc->getEditingPage(row.page);
        EXPECT_EQ(CTextProc::getCharSetWidth(doc, page, &entry, 0, nullptr, 0), Shown(row.text));
        AppStatic().layoutPage = row.page;
        EXPECT_EQ(CTextProc::getCharSetWidth(doc, nullptr, &entry, 0, nullptr, 0), Shown(row.text))
            << "without a page: the page the statics lay out";
    }
    AppStatic().layoutPage = 0;
    EXPECT_NE(Shown("10"), Shown("9"));
    EXPECT_EQ(Shown("2026-12-30"), 10 * 120 - 2 * 120 + 2 * 80) << "eight digits of 6 points, two hyphens of 4";
}

// The drawn record shows the number of the page being drawn (the statics' page), in the
// Asian font and size: the text the entry was measured as on that page.
TEST_F(PageNumberEntries, TheDrawnRecordShowsThePageBeingDrawnInTheAsianFont)
{
    FillTwoPages();
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    doc->pagination.getItem(0)->m_nStartNum = 9;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 200;
    doc->cmdEngine.zoom = 100;
    CDrawUnit unit;
    doc->cmdEngine.setDrawUnit(unit);
    CTextAtt a = *doc->textAttArray.getAttr(att);
    CCharSet entry = Entry('0', kPageNumber);
    for (const auto& [page, text] : {std::pair{1, u"9"}, std::pair{2, u"10"}}) {
        SCOPED_TRACE(page);
        AppStatic().layoutPage = page;
        DRAWCHARINFO record;
        ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &entry, &a, record, nullptr, 0), 1);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record.text), static_cast<size_t>(record.length)),
                  text);
        EXPECT_EQ(record.fontId, a.hanFontId);
        EXPECT_EQ(record.size, unit.doc2LogicalDY(a.hanSize, 0));
    }
    AppStatic().layoutPage = 0;
}

// The line keeps the number's room: the caret and the next character stand after the whole
// number, and the number is drawn there.
TEST_F(PageNumberEntries, TheLineMakesRoomForTheWholeNumber)
{
    doc->pagination.getItem(0)->m_nStartNum = 123;
    CLine* line = AddParagraph(u"ab", att);
    line->charSets()->InsertAt(1, Entry('0', kPageNumber));
    Arrange();
    ASSERT_TRUE(line->getCharSet(1)->isPageNumLink());
    EXPECT_EQ(CTextProc::getCharWid(doc, line, 1), Shown("123"));
    EXPECT_EQ(CTextProc::getCharPos(doc, line, 2) - CTextProc::getCharPos(doc, line, 1), Shown("123"));
}

// The exported page shows what the screen draws and the line made room for: the page's
// number and the day's date, not the codes the entries hold.
TEST_F(PageNumberEntries, TheExportedLineShowsTheEntrysText)
{
    std::u16string date;
    {
        // The engine's strings go with the document each row renews.
        const BString today = CUtil::getSimpleDateFormat(0, 0);
        for (uint32_t i = 0; i < today.length(); ++i) {
            date.push_back(static_cast<char16_t>(today.at(i).unicode));
        }
    }
    struct Row {
        const char* what;
        uint16_t code;
        uint8_t kind;
        std::u16string text;
    };
    const Row rows[] = {{"a page number", '0', kPageNumber, u"123"}, {"a date", 'd', kDate, date}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Renew();
        doc->pagination.getItem(0)->m_nStartNum = 123;
        CLine* line = AddParagraph(u"ab", att);
        line->charSets()->InsertAt(1, Entry(row.code, row.kind));
        Arrange();
        ViewerPageRequest request;
        ASSERT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, 1, &request, 0), 1);
        ASSERT_NE(request.page, nullptr);
        std::u16string shown;
        for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
                continue;
            }
            const auto* text = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
            for (int r = 0; const KDWText* run = text->GetText(r); ++r) {
                for (uint32_t k = 0; k < run->chars.count(); ++k) {
                    shown.push_back(static_cast<char16_t>(run->chars[k]));
                }
            }
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        const std::u16string expected = u"a" + row.text + u"b";
        EXPECT_EQ(shown.substr(0, expected.size()), expected) << "then the paragraph's end";
    }
}

class PageNumberDrawing : public TextDrawing {};

TEST_F(PageNumberDrawing, TheDrawnNumberStandsOnThePagesFaceSide)
{
    const uint16_t att = Att(u"Times New Roman", 240);
    for (int k = 0; k < 100; ++k) {
        AddParagraph(u"body " + std::u16string(1, static_cast<char16_t>('a' + k % 26)), att);
    }
    Arrange();
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    CPageNumItem* item = doc->pagination.getItem(0);
    item->m_nFlags = 1;
    item->m_nAlign = 3;
    item->m_nSize = 400;
    // A face name that fills its field, read no further than its 32 units.
    for (int i = 0; i < CPageNumItem::kFaceUnits; ++i) {
        item->m_szFont[i] = u"Liberation Serif Bold Condensed Wide"[i];
    }
    const int zoom = 50;
    const CDrawUnit unit = Unit(zoom);
    const CPage* page = doc->getEditingPage(1);
    const int32_t top = unit.doc2LogicalY(page->m_paper.m_nHeight - page->m_column.m_nBottom, 1);
    const int32_t bottom = unit.doc2LogicalY(page->m_paper.m_nHeight, 1) - 1;
    const int32_t middle = unit.doc2LogicalX(page->m_paper.m_nWidth / 2, 1);
    const int32_t right = unit.doc2LogicalX(page->m_paper.m_nWidth, 1) - 1;
    for (int n : {1, 2}) {
        Bitmap b = Page(n, zoom);
        ASSERT_NE(b.dib, nullptr);
        const int left = CountInk(b, 0, top, middle, bottom);
        const int rightInk = CountInk(b, middle, top, right, bottom);
        if (n % 2 == 0) {
            EXPECT_GT(left, 0) << "even page: on the left";
            EXPECT_EQ(rightInk, 0);
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_GT(rightInk, 0) << "odd page: on the right";
        }
    }
    item->m_nFlags = 0;
    Bitmap none = Page(1, zoom);
    EXPECT_EQ(CountInk(none, 0, top, right, bottom), 0) << "no number without the show bit";
}

// The width a drawn page-number entry returns is its text measured in the drawn style: bold
// and italic in the string measure's bits, reversed colours not read as italic. (The face
// manager slants the one serif face, its advances in whole points unchanged: bold tells.)
class PageNumberEntryDrawing : public FaceDocument {
protected:
    void TearDown() override
    {
        freeScreenBuffer_Painter(&painter);
        FaceDocument::TearDown();
    }
    Painter painter;
};

TEST_F(PageNumberEntryDrawing, TheDrawnWidthIsMeasuredInTheEntrysStyle)
{
    doc->pagination.getItem(0)->m_nStartNum = 14;
    AppStatic().layoutPage = 1;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 200;
    doc->cmdEngine.zoom = 100;
    CDrawUnit unit;
    doc->cmdEngine.setDrawUnit(unit);
    const int size = unit.doc2LogicalDY(240, 0);
    const int font = doc->fontArray.getFontID(u"Liberation Serif");
    const auto measured = [&](uint16_t style) {
        return CTextProc::getStringWidth(doc, "XIV", font, size, style, 0, 1);
    };
    ASSERT_NE(measured(0x20), measured(0)) << "bold is told apart";
    for (const StyleRow& row : kStyleRows) {
        SCOPED_TRACE(row.what);
        CTextAtt att;
        att.hanFontId = att.engFontId = static_cast<uint16_t>(font);
        att.hanSize = att.engSize = 240;
        att.styleBits = row.style;
        CCharSet entry(134, doc->textAttArray.getAttrID(att), CCharSet::kText, 0x10);
        CDrawUnit drawing = unit;
        CTextProc::resetDrawCharInfo();
        EXPECT_EQ(CTextProc::drawGaroCharSetPgNumTimeDate(paintContext_Painter(&painter), drawing, 100, 200, size, 0,
                                                          &entry, &att, 0, 0, nullptr, 0),
                  measured(row.measure));
    }
    AppStatic().layoutPage = 0;
}

}  // namespace
}  // namespace wordproc_testing
