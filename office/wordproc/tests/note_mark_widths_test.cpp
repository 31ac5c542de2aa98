// Note marks measured as their strings at the Latin size, half size when raised, and placed
// in viewer pages at the widths the layout measured: the caret after a reference stands
// where the next glyph is drawn.
#include <numeric>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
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

}  // namespace
}  // namespace wordproc_testing
