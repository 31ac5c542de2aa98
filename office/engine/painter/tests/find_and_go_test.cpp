// The search state between requests: a reset clears the document's find state (and with
// `full` the Painter's counts and last hit); leaving the search mode clears the marks.
#include <gtest/gtest.h>

#include <cstring>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/find_and_go.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

class FindAndGo : public painter_testing::PainterTest {
protected:
    // A find state as a hit leaves it.
    void Found()
    {
        KDWDoc* doc = painter.doc;
        doc->lastDirection = 1;
        doc->searchPos = 7;
        doc->hitLength = doc->lineIndex = doc->runIndex = doc->hitPos = doc->cellRow = doc->cellColumn = 3;
        doc->hitLine = doc->hitRun = 2;
        doc->selection[2] = doc->selectionExtra[1] = 9;
        painter.findHitCount = 4;
        painter.findPassCount = 2;
        painter.findState = 1;
        painter.findCursor = 3;
        std::strcpy(painter.findText, "hit");
        painter.findHitPos[0] = 5;
    }
    void ExpectDocumentReset() const
    {
        const KDWDoc* doc = painter.doc;
        EXPECT_EQ(doc->lastDirection, -1);
        EXPECT_EQ(doc->searchPos, -1);
        for (int32_t w : {doc->hitLength, doc->lineIndex, doc->runIndex, doc->hitPos, doc->cellRow, doc->cellColumn}) {
            EXPECT_EQ(w, 0);
        }
        EXPECT_EQ(doc->hitLine, -1);
        EXPECT_EQ(doc->hitRun, -1);
        EXPECT_EQ(doc->selection[2], 0);
        EXPECT_EQ(doc->selectionExtra[1], 0);
    }
};

TEST_F(FindAndGo, ResetClearsTheDocumentAndWhenFullThePainter)
{
    Found();
    resetFindEvent(&painter, 0);
    ExpectDocumentReset();
    EXPECT_EQ(painter.findHitCount, 4) << "the painter's counts are kept";
    EXPECT_STREQ(painter.findText, "hit");

    Found();
    resetFindEvent(&painter, 1);
    ExpectDocumentReset();
    EXPECT_EQ(painter.findHitCount, 0);
    EXPECT_EQ(painter.findPassCount, 0xFFFF);
    EXPECT_EQ(painter.findHitPos[0], -1);
    EXPECT_EQ(painter.findHitPos[1], -1);
    EXPECT_STREQ(painter.findText, "");
    EXPECT_EQ(painter.findCursor, 3U) << "the running search's start is the caller's";
}

TEST_F(FindAndGo, EndingTheSearchModeInTheViewerAndTheEditors)
{
    struct Case {
        const char* why;
        uint8_t editor;
        bool page;
        int result;
    };
    const Case cases[] = {
        {"viewer with a page", kViewerMode, true, 1},
        {"viewer without a page", kViewerMode, false, 0},
        {"word editor", kWordEditorMode, false, 1},
    };
    for (const Case& c : cases) {
        if (c.page) {
            SetPage(1000, 1000);
        } else if (painter.page != nullptr) {
            KDWDelete(painter.page);
            painter.page = nullptr;
        }
        painter.editorMode = c.editor;
        Found();
        g_FennikThreadAtom.searchState = 8194;
        EXPECT_EQ(endSearchMode_Painter(&painter), c.result) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.searchResult, 16) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.searchState, 8192) << c.why;
        EXPECT_EQ(painter.findCursor, c.result == 1 ? 0U : 3U) << c.why;
        EXPECT_EQ(painter.findState, c.result == 1 ? 0 : 1) << c.why;
        EXPECT_STREQ(painter.findText, c.result == 1 ? "" : "hit") << c.why;
    }
    painter.editorMode = kViewerMode;
}

}  // namespace
