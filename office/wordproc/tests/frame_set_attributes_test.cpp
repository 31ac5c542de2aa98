// One attribute given to a frame: a drawing's fill, line colour and width on its own pen and
// brush, a text box's on the outline shape it gets when it has none; flips and mirrors
// refused for a locked frame; other kinds and frames change nothing.
#include <gtest/gtest.h>

#include "frame_edit_fixture.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame_list.h"

namespace wordproc_testing {
namespace {

class FrameSetAttributes : public FrameEditing {};

TEST_F(FrameSetAttributes, ADrawingTakesItsColoursAndWidth)
{
    Start({u"text"});
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    CDrawObj* drawing = ellipse->getDrawObj();
    drawing->m_Brush.m_nFillType = 0;
    drawing->m_Pen.m_nLineStyle = 0;
    drawing->m_Pen.m_nWidth = 0;
    ASSERT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kFillColour, 0x00FF00), 1);
    EXPECT_EQ(drawing->m_Brush.m_nForeColor, 0x00FF00u);
    EXPECT_EQ(drawing->m_Brush.m_nFillType, 1) << "a fill asked for is seen";
    ASSERT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kLineColour, 0x0000FF), 1);
    EXPECT_EQ(drawing->m_Pen.m_nColor, 0x0000FFu);
    EXPECT_EQ(drawing->m_Pen.m_nLineStyle, 1) << "a line asked for is drawn";
    EXPECT_EQ(drawing->m_Pen.m_nWidth, 5) << "at the thinnest width when it had none";
    ASSERT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kLineWidth, 60), 1);
    EXPECT_EQ(drawing->m_Pen.m_nWidth, 60);
    ASSERT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kLineColour, -1), 1);
    EXPECT_EQ(drawing->m_Pen.m_nLineStyle, 0) << "no colour takes the line away";
}

TEST_F(FrameSetAttributes, ATextBoxGetsAnOutlineShapeForItsColours)
{
    Start({u"text"});
    CFrame* box = Floating(CFrame::kTextBox, 1, BRect(1000, 1000, 3000, 2000));
    ASSERT_EQ(box->getShape(), nullptr);
    ASSERT_EQ(CFrameSet::changeFrameAttr(box, CFrameSet::kLineColour, 0x123456), 1);
    CShape* shape = box->getShape();
    ASSERT_NE(shape, nullptr) << "a plain rectangle made for the outline";
    EXPECT_EQ(shape->m_Pen.m_nColor, 0x123456u);
    ASSERT_EQ(CFrameSet::changeFrameAttr(box, CFrameSet::kFillColour, 0x00FFFF), 1);
    EXPECT_EQ(box->getShape(), shape) << "the shape made once";
    EXPECT_EQ(shape->m_Brush.m_nForeColor, 0x00FFFFu);
}

TEST_F(FrameSetAttributes, OtherKindsLockedFlipsAndFramesWithoutDrawingsAreRefused)
{
    Start({u"text"});
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    CFrame* group = Floating(CFrame::kGroup, 1, BRect(3000, 3000, 4000, 4000));
    for (int kind : {0, 3, 4, 5, 9}) {
        EXPECT_EQ(CFrameSet::changeFrameAttr(ellipse, kind, 1), 0) << "kind " << kind;
    }
    EXPECT_EQ(CFrameSet::changeFrameAttr(group, CFrameSet::kFillColour, 0xFF), 0) << "a group has no drawing";
    EXPECT_EQ(CFrameSet::changeFrameAttr(nullptr, CFrameSet::kFillColour, 0xFF), 0);
    ellipse->m_flags[0] |= 0x01;
    ASSERT_TRUE(ellipse->isLocked());
    EXPECT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kFlip, 0), 0);
    EXPECT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kMirror, 0), 0);
    ellipse->m_flags[0] &= ~0x01;
    EXPECT_EQ(CFrameSet::changeFrameAttr(ellipse, CFrameSet::kFlip, 0), ellipse->flip()) << "flipped as its own flip";
}

}  // namespace
}  // namespace wordproc_testing
