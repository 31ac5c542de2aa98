// Plain copies of frames own what they hold: the source and the copy are deleted apart, and
// a frame whose content cannot be copied is refused rather than copied empty or shared.
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class CopyFrames : public WordDoc {
protected:
    CFrame* Frame(uint8_t type, const std::vector<std::u16string>& lines)
    {
        auto* frame = new CFrame();
        frame->m_nType = type;
        frame->m_pContent = frame->newElementByType(type);
        auto* list = static_cast<CLineList*>(frame->m_pContent);
        for (const std::u16string& text : lines) {
            CLine* line = new CLine();
            for (char16_t c : text) {
                line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), 0, 0, 0));
            }
            list->insertAtTail(line);
        }
        return frame;
    }
    static std::u16string Text(const CFrame* frame)
    {
        std::u16string text;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = frame->getLineList()->getNextInFrame(l)) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                text.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
            }
            text.push_back(u'/');
        }
        return text;
    }
};

TEST_F(CopyFrames, TextAndNotesFramesAreCopiedWithTheirOwnLines)
{
    for (uint8_t type : {CFrame::kTextBox, CFrame::kSlideNotes, CFrame::kHeader}) {
        CFrame* source = Frame(type, {u"first line", u"second"});
        CFrame* copy = CTextProc::copyFrame(source);
        ASSERT_NE(copy, nullptr) << int(type);
        EXPECT_EQ(Text(copy), u"first line/second/");
        EXPECT_NE(copy->getLineList(), source->getLineList());
        EXPECT_EQ(copy->getLineList()->m_pFrame, copy);
        EXPECT_NE(copy->getFirstLine()->m_pCharSets, source->getFirstLine()->m_pCharSets);
        // Each owns its lines: deleting one leaves the other whole.
        delete source;
        EXPECT_EQ(Text(copy), u"first line/second/");
        delete copy;
    }
}

TEST_F(CopyFrames, AGroupIsCopiedWithItsChildren)
{
    auto* group = new CFrame();
    group->m_nType = CFrame::kGroup;
    group->m_pContent = group->newElementByType(CFrame::kGroup);
    group->getChildList()->insertAtTail(Frame(CFrame::kTextBox, {u"inside"}));
    CFrame* copy = CTextProc::copyFrame(group);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getChildList(), nullptr);
    CFrame* child = copy->getChildList()->getFirst();
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, group->getChildList()->getFirst());
    EXPECT_EQ(Text(child), u"inside/");
    delete group;
    delete copy;
}

TEST_F(CopyFrames, FramesWhoseContentCannotBeCopiedAreRefused)
{
    auto* html = new CFrame();
    html->m_nType = CFrame::kHtml;
    EXPECT_EQ(CTextProc::copyFrame(html), nullptr);
    CFrameList list;
    list.insertAtTail(Frame(CFrame::kTextBox, {u"kept"}));
    list.insertAtTail(html);
    EXPECT_EQ(CTextProc::copyFrameList(&list), nullptr) << "no list with the object missing";
    EXPECT_EQ(CTextProc::copyFrame(nullptr), nullptr);
}

}  // namespace
}  // namespace wordproc_testing
