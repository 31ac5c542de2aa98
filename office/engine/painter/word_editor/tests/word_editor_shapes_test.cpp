// Lines and shapes through the engine's dispatch: each shape code gives the command engine's
// object of its kind, the line's dash and arrows reach its pen, the arrow lines leave the
// default pen as it was, a placed shape takes the line colour, and the codes beyond the
// table, or no editor, make nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "painter/document_globals.h"
#include "painter/word_editor.h"
#include "painter/word_editor_shapes.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

struct ShapeEvent {
    _tagBASEEVENTTYPE header;
    uint8_t words[16];
};

class WordEditorShapes : public RegisteredWordEditorTest {
protected:
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        RegisteredWordEditorTest::TearDown();
    }
    int Send(uint16_t code, uint32_t a, uint32_t b, uint32_t c = 0, uint32_t d = 0)
    {
        auto event = EventOf<ShapeEvent>(code);
        const uint32_t values[4] = {a, b, c, d};
        std::memcpy(event.words, values, sizeof values);
        return RunEditor(gpPaint, &event.header);
    }
    int Count()
    {
        int n = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++n;
        }
        return n;
    }
    // The newest floating frame, or null when none was made since `count` frames.
    CFrame* Made(int count) { return Count() > count ? doc->frameList.getLast() : nullptr; }
    CPenObj& DefaultPen() { return doc->grapAttDefault.m_Pen; }
};

TEST_F(WordEditorShapes, EachShapeCodeMakesItsKindOfObject)
{
    Open(Pangrams());
    struct Row {
        uint32_t code;
        uint8_t frameKind;
        int16_t presetType;
    } rows[] = {
        {1, CFrame::kLine, -1},     {2, CFrame::kRect, -1},      {3, CFrame::kRect, -1},     {4, CFrame::kEllipse, -1},
        {5, CFrame::kPoly, -1},     {6, CFrame::kPoly, -1},      {7, CFrame::kArc, -1},      {8, CFrame::kPoly, -1},
        {9, CFrame::kPie, -1},      {10, CFrame::kPoly, -1},     {11, CFrame::kLine, -1},    {14, CFrame::kTextBox, 1},
        {19, CFrame::kTextBox, 56}, {36, CFrame::kTextBox, 324}, {38, CFrame::kTextBox, 54},
    };
    for (const Row& row : rows) {
        const int before = Count();
        EXPECT_GE(Send(296, row.code, 0), 0) << row.code;
        CFrame* frame = Made(before);
        ASSERT_NE(frame, nullptr) << "code " << row.code;
        EXPECT_EQ(frame->m_nType, row.frameKind) << "code " << row.code;
        if (row.presetType >= 0) {
            ASSERT_NE(frame->getShape(), nullptr) << "code " << row.code;
            EXPECT_EQ(frame->getShape()->shapeType, row.presetType) << "code " << row.code;
        }
    }
}

TEST_F(WordEditorShapes, CodesBeyondTheTableAndNoEditorMakeNothing)
{
    Open(Pangrams());
    const int before = Count();
    for (const uint32_t code : {39u, 100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(DezizEvavido_ShapeInsert_ZAD(&painter, code, 0), 0) << code;
        EXPECT_EQ(DezizEvavido_ShapeInsertEx_ZAD(&painter, code, 10, 10, 0), 0) << code;
    }
    EXPECT_EQ(Count(), before);
    CloseWordEditor();
    EXPECT_EQ(DezizEvavido_ShapeInsert_ZAD(&painter, 4, 0), 0);
    EXPECT_EQ(DezizEvavido_LineInsert_ZAD(&painter, 3, 0, 0, 3), 0);
}

// The dash code and arrow kind of a line reach its pen; every other dash code is solid.
TEST_F(WordEditorShapes, ALinesDashAndArrowsReachItsPen)
{
    Open(Pangrams());
    struct Row {
        uint32_t dash, arrow;
        uint8_t kind;
        int32_t start, end;
    } rows[] = {
        {3, 1, 4, 1, 0},
        // An end head alone, of type 1: kept, not taken for the pen's default.
        {4, 2, 3, 0, 1},
        {9, 3, 5, 1, 1},
        {11, 0, 9, 0, 0},
        {2, 7, 1, 0, 0},
    };
    for (const Row& row : rows) {
        const int before = Count();
        EXPECT_GE(Send(295, row.dash, 0, 0x123456, row.arrow), 0);
        CFrame* frame = Made(before);
        ASSERT_NE(frame, nullptr) << "dash " << row.dash;
        ASSERT_EQ(frame->m_nType, CFrame::kLine);
        const CPenObj& pen = frame->getDrawObj()->m_Pen;
        EXPECT_EQ(pen.m_nLineKind, row.kind) << "dash " << row.dash;
        EXPECT_EQ(pen.m_nLineStyle, 1);
        EXPECT_EQ(pen.getStartArrowType(), row.start) << "arrow " << row.arrow;
        EXPECT_EQ(pen.getEndArrowType(), row.end) << "arrow " << row.arrow;
        if (row.start != 0 || row.end != 0) {
            EXPECT_EQ(pen.getStartArrowSizeIndex(), 5);
            EXPECT_EQ(pen.getEndArrowSizeIndex(), 5);
        }
    }
}

// Codes 12 and 13 draw their arrows at size 9 on this line only: the default pen is as it
// was before, without an arrow record when it had none.
TEST_F(WordEditorShapes, TheArrowLinesLeaveTheDefaultPenAsItWas)
{
    Open(Pangrams());
    DefaultPen().m_nLineKind = 4;
    ASSERT_EQ(DefaultPen().m_pArrow, nullptr);
    struct Row {
        uint32_t code;
        int32_t start, end;
    } rows[] = {{12, 0, 2}, {13, 2, 2}};
    for (const Row& row : rows) {
        const int before = Count();
        EXPECT_EQ(DezizEvavido_ShapeInsert_ZAD(&painter, row.code, 0), 1);
        CFrame* frame = Made(before);
        ASSERT_NE(frame, nullptr);
        const CPenObj& pen = frame->getDrawObj()->m_Pen;
        EXPECT_EQ(pen.getStartArrowType(), row.start);
        EXPECT_EQ(pen.getEndArrowType(), row.end);
        EXPECT_EQ(pen.getEndArrowSizeIndex(), 9);
        EXPECT_EQ(pen.m_nLineKind, 1) << "solid";
        EXPECT_EQ(DefaultPen().m_nLineKind, 4) << "code " << row.code;
        EXPECT_EQ(DefaultPen().m_pArrow, nullptr) << "code " << row.code;
    }
}

// A placed shape stands on the page at the point and takes the line colour.
TEST_F(WordEditorShapes, APlacedShapeTakesTheLineColour)
{
    Open(Pangrams());
    const int before = Count();
    EXPECT_GE(Send(305, 4, 100, 120, 0x00336699), 0);
    CFrame* frame = Made(before);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, CFrame::kEllipse);
    EXPECT_EQ(frame->getDrawObj()->m_Pen.m_nColor, 0x00336699u);
    EXPECT_EQ(DefaultPen().m_nColor, 0x00336699u);
}

}  // namespace
}  // namespace word_editor_testing
