// Frames given a new rectangle: a group's children in proportion, nested groups along,
// and the frames that keep their size.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class FrameResizing : public FaceDocument {
protected:
    CFrame* Frame(int type, const BRect& rect, CFrameList* into)
    {
        auto* frame = new CFrame();
        frame->m_nType = static_cast<uint8_t>(type);
        frame->m_rcFrame = rect;
        if (type == CFrame::kGroup) {
            frame->m_pContent = frame->newElementByType(CFrame::kGroup);
        }
        into->insertAtTail(frame);
        return frame;
    }
};

TEST_F(FrameResizing, AGroupCarriesItsChildrenInProportion)
{
    CFrameList owner;
    CFrame* group = Frame(CFrame::kGroup, BRect(0, 0, 1000, 1000), &owner);
    CFrame* child = Frame(CFrame::kRect, BRect(500, 0, 1000, 500), group->getChildList());
    CFrame* inner = Frame(CFrame::kGroup, BRect(0, 500, 500, 1000), group->getChildList());
    CFrame* grandchild = Frame(CFrame::kEllipse, BRect(250, 500, 500, 750), inner->getChildList());
    CFrame* table = Frame(CFrame::kTable, BRect(0, 0, 100, 100), group->getChildList());
    BRect wider(0, 0, 1500, 1000);
    CTextProc::resizeFrame(doc, nullptr, group, wider);
    EXPECT_EQ(group->m_rcFrame.right, 1500);
    EXPECT_EQ(child->m_rcFrame.left, 750) << "500 of 1000 becomes 750 of 1500";
    EXPECT_EQ(child->m_rcFrame.right, 1500);
    EXPECT_EQ(child->m_rcFrame.bottom, 500) << "the height is unchanged";
    EXPECT_EQ(inner->m_rcFrame.right, 750);
    EXPECT_EQ(grandchild->m_rcFrame.left, 375) << "nested groups follow";
    EXPECT_EQ(table->m_rcFrame.right, 100) << "a table keeps its size until its layout fits it";
}

TEST_F(FrameResizing, ARectangleWithoutExtentChangesNothing)
{
    CFrameList owner;
    CFrame* box = Frame(CFrame::kRect, BRect(10, 10, 90, 90), &owner);
    BRect none(40, 40, 40, 40);
    CTextProc::resizeFrame(doc, nullptr, box, none);
    EXPECT_EQ(box->m_rcFrame.left, 10);
    BRect line(0, 50, 200, 50);  // a horizontal line has no height but has width
    CTextProc::resizeFrame(doc, nullptr, box, line);
    EXPECT_EQ(box->m_rcFrame.right, 200);
}

}  // namespace
}  // namespace wordproc_testing
