// The edit object-point record: a text selection's two ends, a lone selected frame's
// rectangle and size, nothing for anything else; kept in step by the commands and sent to
// the UI ahead of the editor's page image as the 84 bytes the UI reads.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/results.h"
#include "floating_frame_maker.h"
#include "painter/document_globals.h"
#include "painter/edit_object_points.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_object_points.h"
#include "painter/word_editor_rendering.h"
#include "wordproc/app_static.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

using Words = std::array<int32_t, EditObjectPoints::kBytes / 4>;

Words WordsOf(const uint8_t* bytes)
{
    Words words{};
    for (size_t k = 0; k < words.size(); ++k) {
        uint32_t value = 0;
        for (size_t b = 0; b < 4; ++b) {
            value |= static_cast<uint32_t>(bytes[4 * k + b]) << (8 * b);
        }
        words[k] = static_cast<int32_t>(value);
    }
    return words;
}

Words Encoded()
{
    uint8_t bytes[EditObjectPoints::kBytes];
    TheEditObjectPoints().encode(bytes);
    return WordsOf(bytes);
}

// The results the engine delivered: their types, and the object points' words.
std::vector<uint32_t> g_resultTypes;
Words g_sent{};

void CaptureResult(void* delivered)
{
    const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(delivered);
    g_resultTypes.push_back(result->type);
    if (result->type == kResultObjectPoints) {
        EXPECT_EQ(result->request, 0u);
        g_sent = WordsOf(static_cast<const uint8_t*>(result->payload));
    }
}

class WordEditorObjectPoints : public WordEditorTest {
protected:
    void SetUp() override
    {
        WordEditorTest::SetUp();
        shownPainter = gpPaint;
        gpPaint = &painter;
        ClearEditObjectPoints();
        AppStatic().objectHandle = CGuiObjectHandle();
    }
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        ClearEditObjectPoints();
        gpPaint = shownPainter;
        WordEditorTest::TearDown();
    }
    // A place of the text on screen: x at the column, y at the line's top or foot.
    BPoint Screen(int offset, bool foot)
    {
        const CLocation at = At(offset);
        const CFrame* frame = at.line->getFrame();
        // Where the letters are drawn (the road's ink test judges that by the pixels).
        int32_t top = 0, bottom = 0;
        CTextProc::getDrawnLineSpan(doc, at.line, top, bottom);
        return BPoint(engine().frame2LogicalX(frame, CTextProc::getCharPos(doc, at.line, at.index)),
                      engine().frame2LogicalY(frame, foot ? bottom : top));
    }
    CFrame* SelectedLine(const BRect& rect)
    {
        CFrame* line = wordproc_testing::NewFloatingFrame(doc, CFrame::kLine, doc->getEditingPage(1), rect, nullptr,
                                                          [](CFrame*) {});
        EXPECT_EQ(doc->frameSet.insertAtTail(line), 1);
        engine().selFrames = &doc->frameSet;
        return line;
    }

    Painter* shownPainter = nullptr;
};

// A selection's start handle stands 35 pixels above the top of its first character, its end
// handle 35 below the foot of the place after its last (clear of the text under the finger);
// the record reads back the same as the UI reads it.
TEST_F(WordEditorObjectPoints, ATextSelectionPublishesItsTwoEnds)
{
    Open(Pangrams());
    Select(50, 4);
    ASSERT_EQ(GetObjectPoint_ZAD(), 1);
    const EditObjectPoints& points = TheEditObjectPoints();
    const BPoint start(Screen(4, false).x, Screen(4, false).y - 35);
    const BPoint end(Screen(50, true).x, Screen(50, true).y + 35);
    EXPECT_EQ(points.startX, start.x);
    EXPECT_EQ(points.startY, start.y);
    EXPECT_EQ(points.endX, end.x);
    EXPECT_EQ(points.endY, end.y);
    EXPECT_GT(end.y, start.y) << "the end is on the second paragraph";
    EXPECT_EQ(points.type, CGuiObjectHandle::kTextSelection);
    EXPECT_EQ(points.shown, 1);
    const Words words = Encoded();
    EXPECT_EQ(words[0], start.x);
    EXPECT_EQ(words[1], start.y);
    EXPECT_EQ(words[2], end.x);
    EXPECT_EQ(words[3], end.y);
    EXPECT_EQ(words[13], CGuiObjectHandle::kTextSelection);
    EXPECT_EQ(words[14], 1);
    for (int k = 4; k <= 10; ++k) {
        EXPECT_EQ(words[k], 0) << "word " << k;
    }
}

// One selected frame: its rectangle on the screen, its size in millimetres (an inch wide,
// half an inch high) and its kind; two selected frames have no handles.
TEST_F(WordEditorObjectPoints, ALoneSelectedFrameIsPublishedWithItsSizeInMillimetres)
{
    Open(Pangrams());
    caret().setCaretStatus(CCaret::kNone);
    const BRect rect(2000, 3000, 2000 + 1440, 3000 + 720);
    SelectedLine(rect);
    ASSERT_EQ(GetObjectPoint_ZAD(), 1);
    BRect shown = rect;
    engine().page2Logical(doc->getEditingPage(1), shown);
    const Words words = Encoded();
    EXPECT_EQ((std::array<int32_t, 4>{words[0], words[1], words[2], words[3]}),
              (std::array<int32_t, 4>{shown.left, shown.top, shown.right, shown.bottom}));
    EXPECT_EQ(words[11], 25) << "1440 twips";
    EXPECT_EQ(words[12], 13) << "720 twips, 12.7 mm";
    EXPECT_EQ(words[13], CGuiObjectHandle::kLineObject);

    SelectedLine(BRect(5000, 5000, 6000, 6000));
    EXPECT_EQ(GetObjectPoint_ZAD(), 0) << "two frames";
    EXPECT_EQ(Encoded(), Words{}) << "the whole record cleared";
}

// A plain caret, no caret, a frame on no page and no document all leave the record zero.
TEST_F(WordEditorObjectPoints, NothingToHandleClearsTheWholeRecord)
{
    Open(Pangrams());
    const auto dirty = [] {
        EditObjectPoints& points = TheEditObjectPoints();
        points.startX = points.endY = points.type = points.shown = 77;
        points.points[1] = {1, 2, 3};
    };
    dirty();
    CaretAt(10);
    EXPECT_EQ(GetObjectPoint_ZAD(), 0);
    EXPECT_EQ(Encoded(), Words{});

    dirty();
    caret().setCaretStatus(CCaret::kNone);
    CFrame* line = SelectedLine(BRect(0, 0, 100, 100));
    line->m_pPage = nullptr;
    EXPECT_EQ(GetObjectPoint_ZAD(), 0) << "a frame on no page";
    EXPECT_EQ(Encoded(), Words{});
    line->m_pPage = doc->getEditingPage(1);

    dirty();
    FennikDoc* open = theDOvizDoc;
    theDOvizDoc = nullptr;
    EXPECT_EQ(GetObjectPoint_ZAD(), 0);
    EXPECT_EQ(Encoded(), Words{});
    theDOvizDoc = open;
}

// The commands keep the record in step: typing and cutting leave no handles, a drawn page
// and a pointer gesture publish the selection's, the end of a gesture drops the kept bit.
TEST_F(WordEditorObjectPoints, TheCommandsKeepTheRecordInStep)
{
    Open(Pangrams());
    Select(4, 9);
    ::makePagePixmap_Painter_ZAD(&painter, 1, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(TheEditObjectPoints().type, CGuiObjectHandle::kTextSelection) << "refreshed by the draw";
    DezizEvavido_InputCharMode_ZAD(&painter, kEditInsertChar, u'x', 1, 0, 0);
    EXPECT_EQ(Encoded(), Words{}) << "typing";

    Select(4, 9);
    GetObjectPoint_ZAD();
    FennikEditEvent cut{};
    cut.command = kEditCut;
    ASSERT_NE(DezizEvavido_EditPagePtr_ZAD(&painter, &cut), 0);
    EXPECT_EQ(Encoded(), Words{}) << "the cut";

    Select(4, 9);
    TheEditObjectPoints().type = 0x1000 | CGuiObjectHandle::kTextSelection;
    AppStatic().objectHandle.kindCode = 0x1000;
    const BPoint at = Screen(20, false);
    const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y + 2);
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerDown, x, y, 0, 0);
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerUp, x, y, 0, 0);
    EXPECT_EQ(TheEditObjectPoints().type & 0x1000, 0);
    EXPECT_EQ(AppStatic().objectHandle.kindCode & 0x1000, 0);
    EXPECT_EQ(caret().status, CCaret::kCaret) << "a tap leaves a caret";
    EXPECT_EQ(Encoded(), Words{}) << "refreshed after the gesture: a caret has no handles";
}

// The editors send the record (type 292, request 0) ahead of the page image; the viewer
// sends none.
TEST_F(WordEditorObjectPoints, TheRecordGoesAheadOfTheEditorsPageImage)
{
    Open(Pangrams());
    Select(4, 9);
    GetObjectPoint_ZAD();
    _tagBASEEVENTTYPE event{};
    event.callback = CaptureResult;
    event.requestCode = 7;
    g_resultTypes.clear();
    g_sent = Words{};
    Send_Fennik_DrawBitmap(&event);
    ASSERT_GE(g_resultTypes.size(), 2u);
    EXPECT_EQ(g_resultTypes[0], kResultObjectPoints);
    EXPECT_EQ(g_resultTypes[1], kResultBitmap);
    EXPECT_EQ(g_sent, Encoded());
    EXPECT_EQ(g_sent[13], CGuiObjectHandle::kTextSelection);

    g_resultTypes.clear();
    painter.editorMode = kViewerMode;
    Send_Fennik_ObjectPointResult(&event);
    EXPECT_TRUE(g_resultTypes.empty());
    painter.editorMode = kWordEditorMode;
    Send_Fennik_ObjectPointResult(nullptr);
    EXPECT_TRUE(g_resultTypes.empty());
}

}  // namespace
}  // namespace word_editor_testing
