// Note marks: the text before, the number in its format and the text after, with no gap;
// marks of texts from a document cut at the mark's buffer; numbering per page.
#include <string>
#include <vector>

#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class NoteStrings : public WordDoc {
protected:
    std::u16string Mark(int n, int kind)
    {
        uint16_t out[CTextProc::kNoteStringUnits + 4];
        std::fill(std::begin(out), std::end(out), 0xAAAA);
        const int length = CTextProc::getNoteString(doc, n, out, kind);
        EXPECT_EQ(out[CTextProc::kNoteStringUnits], 0xAAAA) << "nothing written past the buffer";
        EXPECT_EQ(out[length], 0) << "the mark ends in a 0 unit";
        return std::u16string(out, out + length);
    }
};

TEST_F(NoteStrings, MarksJoinTheirTextsAndNumberWithNoGap)
{
    CNote& foot = doc->typesetInfo.m_footnote;
    CNote& end = doc->typesetInfo.m_endnote;
    struct Row {
        const char* what;
        int n;
        int kind;
        const char* before;
        int start;
        uint8_t format;
        std::u16string mark;
    };
    const Row rows[] = {
        {"a new document's footnote reference", 1, CTextProc::kFootnoteRef, "", 1, 0, u"1)"},
        {"the number in the note", 2, CTextProc::kFootnoteNumber, "", 1, 0, u"2)"},
        {"an endnote", 1, CTextProc::kEndnoteRef, "", 1, 0, u"1>"},
        {"the endnote's own number", 4, CTextProc::kEndnoteNumber, "", 1, 0, u"4>"},
        {"texts before and after", 3, CTextProc::kFootnoteRef, "note ", 1, 0, u"note 3)"},
        {"a later start number", 2, CTextProc::kFootnoteRef, "", 5, 0, u"6)"},
        {"Roman numerals", 4, CTextProc::kFootnoteRef, "", 1, 2, u"iv)"},
        {"no note kind", 1, 3, "", 1, 0, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (CNote* option : {&foot, &end}) {
            option->m_strBefore = BString::fromLatin1(row.before);
            option->m_nStartNum = row.start;
            option->m_bNote0 = row.format;
        }
        EXPECT_EQ(Mark(row.n, row.kind), row.mark);
    }
}

TEST_F(NoteStrings, TextsFromADocumentAreCutAtTheMarksBuffer)
{
    CNote& foot = doc->typesetInfo.m_footnote;
    const std::string longBefore(40, 'b');
    struct Row {
        std::string before;
        std::string after;
        std::u16string mark;
    };
    const Row rows[] = {
        {longBefore, ")", std::u16string(29, u'b')},
        {std::string(27, 'b'), "))))", std::u16string(27, u'b').append(u"7)")},
        {std::string(20, 'b'), std::string(40, 'a'), std::u16string(20, u'b').append(u"7").append(8, u'a')},
    };
    for (const Row& row : rows) {
        foot.m_strBefore = BString::fromLatin1(row.before.c_str());
        foot.setAfterStr(BString::fromLatin1(row.after.c_str()));
        EXPECT_EQ(Mark(7, CTextProc::kFootnoteRef), row.mark);
    }
}

TEST_F(NoteStrings, NumberingPerPageStartsEveryPageAtTheStartNumber)
{
    const uint16_t att = Att(u"Liberation Serif", 240);
    // Footnotes 1 and 2 referenced on page 1, 3 and 4 on page 2.
    for (int page = 0; page < 2; ++page) {
        CLine* line = AddParagraph(u"ab", att);
        line->charSets()->resize(4);
        for (int k = 0; k < 2; ++k) {
            (*line->charSets())[static_cast<uint32_t>(1 + k)] =
                CCharSet(static_cast<uint16_t>(page * 2 + k + 1), att, CCharSet::kTypeset, CTextProc::kFootnoteRef);
        }
        (*line->charSets())[3] = CCharSet(10, att, 0, 0);
        if (page == 0) {
            for (int i = 0; i < 60; ++i) {
                AddParagraph(u"filler line", att);
            }
        }
    }
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    CNote& foot = doc->typesetInfo.m_footnote;
    foot.m_bNote1 = 1;
    foot.m_nStartNum = 5;
    EXPECT_EQ(Mark(1, CTextProc::kFootnoteRef), u"5)");
    EXPECT_EQ(Mark(2, CTextProc::kFootnoteRef), u"6)");
    EXPECT_EQ(Mark(3, CTextProc::kFootnoteRef), u"5)") << "the first footnote of page 2";
    EXPECT_EQ(Mark(4, CTextProc::kFootnoteNumber), u"6)");
    foot.m_bNote1 = 0;
    EXPECT_EQ(Mark(3, CTextProc::kFootnoteRef), u"7)") << "numbered through the document";
}

// A footnote's number on its page is 1 plus the references standing before it there, in
// text order, whatever their own numbers: a restarted or custom-marked note counts where it
// stands.
TEST_F(NoteStrings, APagesFootnoteNumberCountsTheReferencesBeforeIt)
{
    const uint16_t att = Att(u"Liberation Serif", 240);
    // Page 1 holds a restarted note (1 after 6); page 2 a custom-marked one (90) between 3 and 4.
    const std::vector<uint16_t> pages[] = {{6, 1}, {3, 90, 4}};
    for (const std::vector<uint16_t>& codes : pages) {
        CLine* line = AddParagraph(u"ab", att);
        line->charSets()->resize(static_cast<uint32_t>(codes.size() + 2));
        for (size_t k = 0; k < codes.size(); ++k) {
            (*line->charSets())[static_cast<uint32_t>(1 + k)] =
                CCharSet(codes[k], att, CCharSet::kTypeset, CTextProc::kFootnoteRef);
        }
        (*line->charSets())[static_cast<uint32_t>(codes.size() + 1)] = CCharSet(10, att, 0, 0);
        if (&codes == &pages[0]) {
            for (int i = 0; i < 60; ++i) {
                AddParagraph(u"filler line", att);
            }
        }
    }
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    struct Row {
        const char* what;
        int n;
        int number;
    };
    const Row rows[] = {
        {"the first on page 1", 6, 1},
        {"a restarted note after it", 1, 2},
        {"the first on page 2", 3, 1},
        {"a custom-marked note", 90, 2},
        {"the note after the custom-marked one", 4, 3},
        {"a note with no reference", 12, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(doc->cmdEngine.getFootnoteNumOfPage(row.n), row.number);
    }
}

}  // namespace
}  // namespace wordproc_testing
