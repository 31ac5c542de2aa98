// The stories beside the main text of LibreOffice's Word 97 documents: headers and footers
// of first, odd and even pages, section by section.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_import_fixture.h"
#include "word97_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page_furniture.h"

namespace word97_testing {
namespace {

// A header's or footer's text, its page number as "#".
std::string FrameText(const CFrame* frame)
{
    if (frame == nullptr) {
        return "<none>";
    }
    std::u16string text;
    for (const CLine* line = const_cast<CFrame*>(frame)->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->isPageNumLink()) {
                text.push_back(u'#');
            } else if (c->code != 10) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
    }
    return wordproc_testing::Utf8(text);
}

// The headers and footers of the "headers" document, section by section.
void ExpectTheHeadersDocumentsFurniture(const FennikDoc* doc)
{
    const CPageFurniture& furniture = doc->pageFurniture;
    using P = CPageFurniture;
    struct Row {
        int set;
        bool header;
        P::Place place;
        const char* text;
    };
    // The second section keeps the first's even header and its footers; its own odd header
    // shows on its first page too (no title page).
    const Row rows[] = {
        {0, true, P::kFirstPage, "first page header"},
        {0, true, P::kOddPage, "odd page header"},
        {0, true, P::kEvenPage, "even page header"},
        {0, false, P::kOddPage, "page #"},
        {0, false, P::kEvenPage, "page #"},
        {1, true, P::kOddPage, "second section header"},
        {1, true, P::kEvenPage, "even page header"},
        {1, false, P::kOddPage, "page #"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.set) + (row.header ? " header " : " footer ") + std::to_string(row.place));
        ASSERT_NE(furniture.set(row.set), nullptr);
        EXPECT_EQ(FrameText(furniture.frameAt(row.set, row.header, row.place)), row.text);
    }
    EXPECT_TRUE(furniture.set(0)->titlePage);
    EXPECT_FALSE(furniture.set(1)->titlePage);
}

TEST_F(Word97Open, HeadersAndFootersOfFirstOddAndEvenPagesBySection)
{
    ASSERT_EQ(Open(DocumentPath("headers")), 1) << doc->resultCode;
    ConvertAll();
    ExpectTheHeadersDocumentsFurniture(doc);
}

// Saved and read back, each section keeps its first, odd and even headers and footers.
TEST_F(Word97Save, HeadersAndFootersKeepTheirPagesBySection)
{
    ASSERT_EQ(Open(DocumentPath("headers")), 1) << doc->resultCode;
    ConvertAll();
    const std::string saved = folder.path() + "/headers.doc";
    ASSERT_EQ(Save(saved), 1) << doc->resultCode;
    ASSERT_EQ(Open(saved), 1) << doc->resultCode;
    ConvertAll();
    ExpectTheHeadersDocumentsFurniture(doc);
}

}  // namespace
}  // namespace word97_testing

namespace word97_testing {
namespace {

std::vector<std::string> JudgedNotes(const std::string& kind)
{
    std::vector<std::string> out;
    std::istringstream in(FileText(Documents() + "/notes.judge"));
    for (std::string line; std::getline(in, line);) {
        const std::string head = "note " + kind + " ";
        if (line.rfind(head, 0) == 0) {
            std::string text = line.substr(head.size());
            std::replace(text.begin(), text.end(), '_', ' ');
            out.push_back(text);
        }
    }
    return out;
}

// The words of a note's lines after its number.
std::string NoteWords(const std::string& line)
{
    std::istringstream in(line);
    std::string word, out;
    in >> word;  // the number
    while (in >> word) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Footnotes numbered where their references stand (one in a table's cell), their texts in
// the note frame; endnotes' references numbered apart, their texts after the body.
TEST_F(Word97Open, NotesAreNumberedAndHoldTheirTexts)
{
    ASSERT_EQ(Open(DocumentPath("notes")), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<std::pair<int, int>> marks = wordproc_testing::NoteMarks(doc);
    // The body's references (footnotes 1, endnotes 4; the fourth footnote's stands in the
    // table's cell), then the endnotes' own numbers (8) before their texts.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 4}, {2, 1}, {2, 4}, {3, 1},
                                                       {3, 4}, {1, 8}, {2, 8}, {3, 8}};
    EXPECT_EQ(marks, expected);
    const wordproc_testing::NoteParagraphs footnotes = wordproc_testing::FootnoteParagraphs(doc);
    std::vector<std::string> texts;
    for (const std::string& text : footnotes.texts) {
        texts.push_back(NoteWords(text));
    }
    EXPECT_EQ(texts, JudgedNotes("footnote"));
    EXPECT_EQ(footnotes.numbers, (std::vector<int>{1, 2, 3, 4}));
    // The endnotes' paragraphs follow the body's, marked as endnotes.
    std::vector<std::string> endnotes;
    for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->getStatus(CLine::kTypeset8) != 0) {
            std::string text;
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                text += c->getLinkType() == CCharSet::kTypeset
                            ? std::to_string(c->code)
                            : (c->code == 10 ? std::string() : wordproc_testing::Utf8(std::u16string(1, c->code)));
            }
            endnotes.push_back(NoteWords(text));
        }
    }
    EXPECT_EQ(endnotes, JudgedNotes("endnote"));
}

}  // namespace
}  // namespace word97_testing
