// Note marks measured as their strings at the Latin size, half size when raised, and placed
// in viewer pages at the widths the layout measured: the caret after a reference stands
// where the next glyph is drawn.
#include <numeric>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "text_draw_fixture.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class NoteMarkWidths : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        att = Att(u"Liberation Serif", 240);
    }

    int32_t Width(int n, int kind, uint16_t attribute)
    {
        const CCharSet entry(static_cast<uint16_t>(n), attribute, CCharSet::kTypeset, static_cast<uint8_t>(kind));
        return CTextProc::getCharSetWidth(doc, nullptr, &entry, 0, nullptr, 0);
    }

    uint16_t att = 0;
};

// Whole points of the font manager's own face (a mark names none): at the raised half size of
// twelve points a digit is 3, ")" 2, ">" 3; upright a digit 7, ")" 4, ">" 6. A space is half
// the Latin size as given (120 twips). Numbers in the notes are raised only by their option.
TEST_F(NoteMarkWidths, AMarkIsItsStringsWidthAtTheLatinSizeHalvedWhenRaised)
{
    const uint16_t bold = Att(u"Liberation Serif", 240, true);
    const uint16_t small = Att(u"Liberation Serif", 160);
    CTextAtt wideAsian = *doc->textAttArray.getAttr(att);
    wideAsian.hanSize = 480;
    const uint16_t largerAsian = doc->textAttArray.getAttrID(wideAsian);
    struct Row {
        const char* what;
        int n;
        int kind;
        const char* before;
        const char* after;
        bool numberRaised;
        uint16_t attribute;
        int32_t width;
    };
    const Row rows[] = {
        {"one digit", 1, CTextProc::kFootnoteRef, "", "", false, att, 60},
        {"two digits", 12, CTextProc::kFootnoteRef, "", "", false, att, 120},
        {"the footnote's own mark", 1, CTextProc::kFootnoteRef, "", ")", false, att, 100},
        {"the endnote's own mark", 1, CTextProc::kEndnoteRef, "", ">", false, att, 120},
        {"a custom mark with a space", 3, CTextProc::kFootnoteRef, "n ", "]", false, att, 60 + 120 + 60 + 40},
        {"a smaller text", 1, CTextProc::kFootnoteRef, "", "", false, small, 40},
        {"the Latin size, not the Asian", 1, CTextProc::kFootnoteRef, "", "", false, largerAsian, 60},
        {"letters, upright", 1, CTextProc::kFootnoteNumber, "Wm", "", false, att, 580},
        {"letters in bold", 1, CTextProc::kFootnoteNumber, "Wm", "", false, bold, 600},
        {"the number in the note, upright", 1, CTextProc::kFootnoteNumber, "", ")", false, att, 220},
        {"the number in the note, raised", 1, CTextProc::kFootnoteNumber, "", ")", true, att, 100},
        {"the endnote's number, upright", 2, CTextProc::kEndnoteNumber, "", ">", false, att, 260},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (CNote* option : {&doc->typesetInfo.m_footnote, &doc->typesetInfo.m_endnote}) {
            option->m_strBefore = BString::fromLatin1(row.before);
            option->setAfterStr(BString::fromLatin1(row.after));
            option->m_bNote12 = row.numberRaised ? 1 : 0;
        }
        EXPECT_EQ(Width(row.n, row.kind, row.attribute), row.width);
    }
}

// Every measure of a reference is the one sum: the line's positions (hit testing and the
// caret), the character width asked at an index, and the glyphs the page export places.
TEST_F(NoteMarkWidths, TheCaretAfterAReferenceStandsWhereTheNextGlyphIsDrawn)
{
    doc->typesetInfo.m_footnote.setAfterStr(BString::fromLatin1(")"));
    CLine* line = AddParagraph(u"ab", att);
    AddReference(line, 12, att);
    CCharSetArray* chars = line->charSets();
    chars->InsertAt(chars->count() - 1, CCharSet(u'c', att, 0, 0));
    AddFootnote(12, u"note", att);
    Arrange();
    const int reference = 2;
    ASSERT_EQ(line->getCharSet(reference)->isTypesetLink(), CTextProc::kFootnoteRef);
    const int32_t width = Width(12, CTextProc::kFootnoteRef, att);
    ASSERT_EQ(width, 160) << "\"12)\" raised: 3 + 3 + 2 points";
    EXPECT_EQ(CTextProc::getCharWid(doc, line, reference), width);
    const int32_t caret = CTextProc::getCharPos(doc, line, reference + 1);
    EXPECT_EQ(caret - CTextProc::getCharPos(doc, line, reference), width);

    ViewerPageRequest request;
    ASSERT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, 1, &request, 0), 1);
    ASSERT_NE(request.page, nullptr);
    const int32_t left = line->getFrame()->m_rcFrame.left;
    struct Glyph {
        char16_t code;
        int32_t x;
        int32_t width;
        int16_t size;
    };
    std::vector<Glyph> glyphs;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* text = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
        const KDWText* run = text->GetText(0);
        if (run == nullptr || run->chars.count() == 0 || text->y > line->getFrame()->m_rcFrame.bottom / 2) {
            continue;
        }
        const KDWFont* font = request.document->GetKDWFont(static_cast<uint32_t>(run->fontId));
        glyphs.push_back(
            {static_cast<char16_t>(run->chars[0]), text->x, text->width, font != nullptr ? font->size : int16_t{0}});
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
    ASSERT_EQ(glyphs.size(), 5u) << "\"ab\", the three glyphs of \"12)\", then \"c\"";
    int32_t x = left + CTextProc::getCharPos(doc, line, reference);
    const std::u16string mark = u"12)";
    for (size_t k = 0; k < mark.size(); ++k) {
        SCOPED_TRACE(k);
        const Glyph& glyph = glyphs[k + 1];
        EXPECT_EQ(glyph.code, mark[k]);
        EXPECT_EQ(glyph.x, x);
        EXPECT_EQ(glyph.size, 120) << "drawn at the half size it is measured at";
        x += glyph.width;
    }
    EXPECT_EQ(x, left + caret) << "the mark's glyphs end at the caret after it";
    EXPECT_EQ(glyphs[4].code, u'c');
    EXPECT_EQ(glyphs[4].x, left + caret) << "the next glyph is drawn at the caret";
    EXPECT_EQ(glyphs[0].size, 240);
}

// The screen draws a reference's mark in the room the line measured for it, raised: ink
// between the letters before and after it, its lowest row well above the letters' base.
class NoteMarkDrawing : public TextDrawing {};

TEST_F(NoteMarkDrawing, AReferencesMarkIsDrawnRaisedInItsRoom)
{
    const uint16_t att = Att(u"Liberation Serif", 240);
    doc->typesetInfo.m_footnote.setAfterStr(BString::fromLatin1(")"));
    CLine* line = AddParagraph(u"x", att);
    AddReference(line, 12, att);
    CCharSetArray* chars = line->charSets();
    for (char16_t c : std::u16string(u"   x")) {
        chars->InsertAt(chars->count() - 1, CCharSet(static_cast<uint16_t>(c), att, 0, 0));
    }
    AddFootnote(12, u"note", att);
    Arrange();
    const int reference = 1;
    ASSERT_EQ(line->getCharSet(reference)->isTypesetLink(), CTextProc::kFootnoteRef);
    const int zoom = 100;
    Bitmap page = Page(1, zoom);
    ASSERT_NE(page.dib, nullptr);
    const CDrawUnit unit = Unit(zoom);
    const CFrame* frame = line->getFrame();
    const auto column = [&](int i) {
        return unit.doc2LogicalX(frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]),
                                 1);
    };
    const int32_t space = CTextProc::getLineSpace(doc, line, true, true);
    const int32_t base = unit.doc2LogicalY(frame->m_rcFrame.top + line->m_nBase + space / 2, 1);
    const int32_t top = base - unit.doc2LogicalDY(line->m_nAscent, 0) - 2;
    const int32_t bottom = base + unit.doc2LogicalDY(line->m_nDescent, 0);
    // The lowest inked row of the columns, -1 without ink.
    const auto lowest = [&](int32_t left, int32_t right) {
        for (int32_t y = bottom; y >= top; --y) {
            if (CountInk(page, left, y, right, y) > 0) {
                return y;
            }
        }
        return -1;
    };
    const int32_t roomLeft = column(reference);
    const int32_t roomRight = column(reference + 1);
    ASSERT_GT(roomRight - roomLeft, 4) << "the mark's measured room";
    EXPECT_GT(CountInk(page, roomLeft, top, roomRight, bottom), 0) << "the mark is drawn in its room";
    EXPECT_EQ(CountInk(page, roomRight + 1, top, column(reference + 4) - 2, bottom), 0)
        << "nothing spills into the spaces after it";
    const int32_t letterFoot = lowest(column(0), roomLeft - 1);
    const int32_t markFoot = lowest(roomLeft, roomRight);
    ASSERT_GT(letterFoot, 0);
    ASSERT_GT(markFoot, 0);
    EXPECT_LT(markFoot, letterFoot - unit.doc2LogicalDY(240, 0) / 4) << "raised above the letters' base";
}

}  // namespace
}  // namespace wordproc_testing
