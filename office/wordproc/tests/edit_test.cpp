// Arranging again after an edit gives the lines a layout from scratch gives: text typed or
// removed in a line is re-broken, pulling the next line's text up or pushing it down.
#include <algorithm>
#include <string>
#include <vector>

#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

std::u16string Words(int n, int seed)
{
    const char16_t* const words[] = {u"alpha", u"be", u"gamma", u"delta", u"epsilon", u"z", u"eta", u"theta"};
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        text += words[(i * 7 + seed) % 8];
        text += u" ";
    }
    return text + u"end";
}

struct Edit {
    int line;  // line of paragraph 1 edited
    int at;    // character index in it
    std::u16string inserted;
    int removed;  // characters removed at `at` before inserting
};

class Editing : public WordDoc {
protected:
    std::vector<std::u16string> LineTexts()
    {
        std::vector<std::u16string> out;
        for (const LaidLine& l : Lines()) {
            out.push_back(l.text);
            EXPECT_FALSE(l.dirty);
        }
        return out;
    }
    // The lines of the paragraphs laid out from scratch in a fresh document.
    std::vector<std::u16string> FromScratch(const std::vector<std::u16string>& paragraphs)
    {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (const std::u16string& p : paragraphs) {
            AddParagraph(p, att);
        }
        Arrange();
        return LineTexts();
    }
    // The paragraphs laid out, the edit made in paragraph 1 and the edited line arranged again:
    // every line is the line of a layout from scratch of the edited text.
    void EditingMatchesScratch(std::vector<std::u16string> paragraphs, const Edit& r)
    {
        SCOPED_TRACE("line " + std::to_string(r.line) + " at " + std::to_string(r.at));
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (const std::u16string& p : paragraphs) {
            AddParagraph(p, att);
        }
        Arrange();
        // The edit, as the editing commands make it: characters changed, the line and the one
        // before it in its paragraph (which may take text now) dirty.
        CLine* first = doc->getFirstLine()->getLastLineOfPara()->getNext();
        CLine* line = first;
        for (int i = 0; i < r.line; ++i) {
            line = line->getNext();
        }
        int lineStart = 0;
        for (CLine* l = first; l != line; l = l->getNext()) {
            lineStart += l->getCharNum();
        }
        CCharSetArray* chars = line->m_pCharSets;
        // Within the line, the paragraph's mark kept: a line end may go.
        const int most = chars->n() - r.at - (line->isParaEnd() ? 1 : 0);
        const int removed = r.removed < most ? r.removed : most;
        chars->removeCharSets(r.at, removed);
        for (size_t i = 0; i < r.inserted.size(); ++i) {
            chars->InsertAt(static_cast<uint32_t>(r.at + static_cast<int>(i)),
                            CCharSet(static_cast<uint16_t>(r.inserted[i]), att, 0, 0));
        }
        line->setStatus(CLine::kDirty, 1);
        if (line != first) {
            line->getPrev()->setStatus(CLine::kDirty, 1);
        }
        paragraphs[1].erase(static_cast<size_t>(lineStart + r.at), static_cast<size_t>(removed));
        paragraphs[1].insert(static_cast<size_t>(lineStart + r.at), r.inserted);
        CTextProc::arrangeDirtyLine(doc, line);
        std::vector<std::u16string> edited = LineTexts();
        std::vector<std::u16string> scratch = FromScratch(paragraphs);
        EXPECT_EQ(edited.size(), scratch.size());
        for (size_t i = 0; i < edited.size() && i < scratch.size(); ++i) {
            EXPECT_EQ(Utf8(edited[i]), Utf8(scratch[i])) << "line " << i;
        }
    }
};

TEST_F(Editing, ArrangingAnEditedLineMatchesALayoutFromScratch)
{
    for (const Edit& r : {Edit{0, 3, u"inserted words here ", 0}, Edit{1, 0, u"", 30}, Edit{2, 5, u"x", 0},
                          Edit{0, 0, u"", 60}, Edit{3, 2, u"a very long insertion of many words indeed ", 0}}) {
        EditingMatchesScratch({Words(70, 1), Words(90, 2), Words(40, 3)}, r);
    }
}

// A paragraph of a line end every few letters, held in lines cut at its line ends: an edit
// that removes line ends joins the lines, one that types them breaks a line again, and text
// typed or replaced in a short line pushes only that line's words on.
TEST_F(Editing, EditingAcrossLinesCutAtLineEndsMatchesALayoutFromScratch)
{
    std::u16string ends;
    for (int i = 0; i < 1200; ++i) {
        ends += i % 5 == 0 ? u"alpha be gamma\v" : u"ab\v";
    }
    ends += Words(200, 4);
    for (const Edit& r : {Edit{3, 1, u"", 8}, Edit{2, 0, u"", 1}, Edit{4, 1, u"\v\vx\v", 0}, Edit{10, 2, u"y", 1},
                          Edit{6, 0, Words(30, 5), 2}, Edit{0, 5, u"", 600}}) {
        EditingMatchesScratch({Words(70, 1), ends, Words(40, 3)}, r);
    }
}

// Text removed from a paragraph three pages long pulls the later text back: no page before
// the last one with text is left without a line, and the lines are those of a layout from
// scratch. (Empty pages after the text are deleted with the page-deleting procedures.)
TEST_F(Editing, RemovingTextLeavesNoPageBlank)
{
    for (int emptied : {30, 45, 80}) {
        std::vector<std::u16string> paragraphs = {Words(1600, 1), Words(30, 2)};
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (const std::u16string& p : paragraphs) {
            AddParagraph(p, att);
        }
        Arrange();
        ASSERT_GE(doc->bodyPages.count(), 3u);
        // Lines 1 to `emptied` of the paragraph keep one character each.
        std::u16string kept;
        CLine* first = doc->getFirstLine();
        int n = 0;
        for (CLine* l = first; l != nullptr; l = l->isParaEnd() ? nullptr : l->getNext(), ++n) {
            if (n >= 1 && n <= emptied && l->getCharNum() > 1) {
                l->m_pCharSets->removeCharSets(1, l->getCharNum() - 1 - (l->endsWithParagraphMark() ? 1 : 0));
                l->setStatus(CLine::kDirty, 1);
            }
            for (int i = 0; i < l->getCharNum(); ++i) {
                if (l->getCharSet(i)->code != 10) {
                    kept.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
                }
            }
        }
        paragraphs[0] = kept;
        CTextProc::arrangeDirtyLine(doc, first->getNext());
        std::vector<int> pages;
        for (const LaidLine& l : Lines()) {
            pages.push_back(l.page);
            EXPECT_FALSE(l.dirty) << emptied;
        }
        int count = pages.back();
        for (int page = 1; page <= count; ++page) {
            EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end())
                << "page " << page << " of " << count << " blank, " << emptied << " lines emptied";
        }
        std::vector<std::u16string> edited = LineTexts();
        std::vector<std::u16string> scratch = FromScratch(paragraphs);
        EXPECT_EQ(count, Lines().back().page) << emptied;
        EXPECT_EQ(edited, scratch) << emptied;
    }
}

}  // namespace
}  // namespace wordproc_testing
