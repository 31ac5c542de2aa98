// The word editor's find and replace over the document: a replace-all of 40 matches in one
// request, a find that starts a run and ends it, and the refusals.
#include "painter/word_editor_find.h"

#include <memory>
#include <string>

#include "graphics/tq_dc.h"
#include "painter/editor_find.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"
#include "editor_document.h"

namespace wordproc_testing {
namespace {

class WordEditorFind : public EditorDocument {
protected:
    void SetUp() override
    {
        EditorDocument::SetUp();
        if (g_pAppStatic == nullptr) {
            statics = std::make_unique<CAppStatic>();
            g_pAppStatic = statics.get();
        }
        for (int paragraph = 0; paragraph < 8; ++paragraph) {
            AddParagraph(u"a cat, the cat; cats and a catalogue, cat", serif);
        }
        ArrangeMarkedLines();
        CCaret& caret = doc->cmdEngine.caret;
        caret.status = CCaret::kCaret;
        caret.line = doc->getFirstLine();
        caret.frame = caret.line->getFrame();
        caret.column = 0;
        painter.dc = &dc;
        painter.editorMode = kWordEditorMode;
    }
    void TearDown() override
    {
        uint8_t code = 0;
        DezizEvavido_FindAndReplace_ZAD(&painter, "", 0, 0, 2, "", kWordFindEnd, &code);
        painter.dc = nullptr;
        if (statics != nullptr) {
            g_pAppStatic = nullptr;
        }
        EditorDocument::TearDown();
    }
    static int Count(const std::u16string& text, const std::u16string& word)
    {
        int n = 0;
        for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) {
            ++n;
        }
        return n;
    }

    std::unique_ptr<CAppStatic> statics;
    TqDC dc;
    Painter painter;
};

// Every one of the 40 matches goes in the one request: the code says all were replaced, the
// count is 40, the text holds none of the old word and the document is marked modified.
TEST_F(WordEditorFind, ReplaceAllReplacesEachOfFortyMatches)
{
    ASSERT_EQ(Count(BodyText(), u"cat"), 40);
    doc->setModifiedFlag(0);
    uint8_t code = 0;
    ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 0, 2, "dog", kWordReplaceAll, &code), 1);
    EXPECT_EQ(code, kWordFindAllReplaced);
    EXPECT_EQ(WordEditorReplaceCount(), 40);
    EXPECT_EQ(Count(BodyText(), u"cat"), 0);
    EXPECT_EQ(Count(BodyText(), u"dog"), 40);
    EXPECT_NE(doc->drawFlags & FennikDoc::kModified, 0);
    // The end of the search clears the count and ends the search state.
    ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "", 0, 0, 2, "", kWordFindEnd, &code), 1);
    EXPECT_EQ(WordEditorReplaceCount(), 0);
    EXPECT_EQ(g_FennikThreadAtom.searchState, 8196);
}

// Replacements that hold the word, that are empty, or far longer: each match is replaced
// once (the search goes on after what it put in), and one undo gives the text back.
TEST_F(WordEditorFind, ReplaceAllOfAnyReplacementIsOnePassAndOneUndo)
{
    const std::u16string before = BodyText();
    const struct {
        const char* replacement;
        const char16_t* word;
        int count;
    } rows[] = {{"catcat", u"cat", 80}, {"", u"cat", 0}, {"a cat", u"cat", 40}, {"c", u"c", Count(before, u"c")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.replacement);
        uint8_t code = 0;
        ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 0, 2, row.replacement, kWordReplaceAll, &code),
                  1);
        EXPECT_EQ(WordEditorReplaceCount(), 40);
        EXPECT_EQ(Count(BodyText(), row.word), row.count);
        DezizEvavido_FindAndReplace_ZAD(&painter, "", 0, 0, 2, "", kWordFindEnd, &code);
        doc->cmdEngine.OnUndo(nullptr);
        EXPECT_EQ(BodyText() == before, true) << "one undo takes the whole replace back";
    }
}

// Whole words: the find engine's words end at spaces and the paragraph's end, so only each
// paragraph's last "cat" is one ("cat," is not). Nothing to replace answers nothing found.
TEST_F(WordEditorFind, ReplaceAllOfWholeWordsAndOfNothing)
{
    uint8_t code = 0;
    ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 1, 2, "dog", kWordReplaceAll, &code), 1);
    EXPECT_EQ(WordEditorReplaceCount(), 8);
    EXPECT_EQ(Count(BodyText(), u"cat"), 32);
    DezizEvavido_FindAndReplace_ZAD(&painter, "", 0, 0, 2, "", kWordFindEnd, &code);
    ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "zebra", 0, 0, 2, "dog", kWordReplaceAll, &code), 1);
    EXPECT_EQ(code, kWordFindNothing);
}

// A find selects the first match and starts the run; the caret's page is the current one.
TEST_F(WordEditorFind, AFindSelectsTheMatchAndStartsTheRun)
{
    uint8_t code = 0;
    ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "catalogue", 0, 0, 2, "", kWordFind, &code), 1);
    EXPECT_EQ(code, kWordFindFound);
    EXPECT_EQ(doc->cmdEngine.caret.status, CCaret::kSelection);
    EXPECT_EQ(g_pAppStatic->getFindReplace()->runStarted, 1);
    EXPECT_EQ(painter.curPage, 1u);
}

// Without a drawing context, a document or a code to answer in, the find refuses; through
// the painter's find entry the code comes back as the search result.
TEST_F(WordEditorFind, RefusalsAndThePaintersEntry)
{
    uint8_t code = 0;
    painter.dc = nullptr;
    EXPECT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 0, 2, "dog", kWordReplaceAll, &code), 0);
    EXPECT_EQ(Count(BodyText(), u"cat"), 40);
    painter.dc = &dc;
    EXPECT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 0, 2, "dog", kWordReplaceAll, nullptr), 0);
    RegisterWordEditorFind();
    EXPECT_EQ(FindAndReplace_Painter(&painter, "cat", 0, 0, 2, "dog", kWordReplaceAll),
              static_cast<int8_t>(kWordFindAllReplaced));
    RegisterEditorFind(nullptr);
}

}  // namespace
}  // namespace wordproc_testing
