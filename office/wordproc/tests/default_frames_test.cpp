// New text boxes and picture frames and the placeholder frames of a new slide's layout:
// their sizes, first paragraph, and where the layouts put them.
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/app_config.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

struct Expected {
    BRect rect;
    int placeholder;
    int presA;
    uint16_t textSize;  // 0 for a picture placeholder
};

class DefaultFrames : public WordDoc {
protected:
    CPage* Page() { return doc->getEditingPage(1); }

    static std::vector<CFrame*> FramesOf(const CFrameList& list)
    {
        std::vector<CFrame*> out;
        for (CFrame* f = list.getFirst(); f != nullptr; f = list.getNext(f)) {
            out.push_back(f);
        }
        return out;
    }

    void ExpectFrames(const CFrameList& list, const std::vector<Expected>& wanted)
    {
        std::vector<CFrame*> frames = FramesOf(list);
        ASSERT_EQ(frames.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            SCOPED_TRACE(i);
            const CFrame* f = frames[i];
            EXPECT_EQ(f->m_rcFrame, wanted[i].rect);
            EXPECT_EQ(f->m_nPlaceholder, wanted[i].placeholder);
            EXPECT_EQ(f->m_nPresA, wanted[i].presA);
            EXPECT_NE(f->m_flags2 & (1u << 11), 0u) << "a layout placeholder";
            EXPECT_EQ(f->m_nZOrder, -99999);
            if (wanted[i].textSize == 0) {
                EXPECT_EQ(f->m_nType, CFrame::kRect);
                EXPECT_NE(f->m_flags2 & (1u << 20), 0u);
                EXPECT_TRUE(f->isPictureFrame());
                continue;
            }
            ASSERT_EQ(f->m_nType, CFrame::kTextBox);
            const CLine* line = f->getFirstLine();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->getFirstLink()->attr()->hanSize, wanted[i].textSize);
            EXPECT_EQ(doc->paraAttArray.getAttr(line->m_nParaAttrID)->lineSpace, 120.0);
            EXPECT_TRUE(f->growsWithText());
            EXPECT_EQ(f->m_rcInner, BRect(144, 72, 144, 72));
        }
    }

    int Alignment(const CFrame* f) { return doc->paraAttArray.getAttr(f->getFirstLine()->m_nParaAttrID)->alignment(); }
};

TEST_F(DefaultFrames, NewTextBoxIsAtLeastOneCharacterHighAndWide)
{
    ASSERT_EQ(doc->textAttArray.getAttr(0)->hanSize, 200) << "the default text is 10 points";
    struct Case {
        BRect given;
        int edit;
        BRect made;
    };
    const Case cases[] = {
        {BRect(1000, 2000, 1099, 2099), 1, BRect(1000, 2000, 1200, 2200)},  // 100 x 100 becomes 201 x 201
        {BRect(1000, 2000, 1099, 2099), 3, BRect(1000, 2000, 1360, 2360)},  // 361 x 361 in slide editing
        {BRect(1099, 2099, 1000, 2000), 1, BRect(1000, 2000, 1200, 2200)},  // drawn backwards
        {BRect(0, 0, 4999, 99), 1, BRect(0, 0, 4999, 200)},                 // only the short side grows
        {BRect(0, 0, 4999, 2999), 1, BRect(0, 0, 4999, 2999)},
    };
    const int listed = doc->frameList.count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.left * 1000 + c.edit);
        doc->editMode = static_cast<int8_t>(c.edit);
        CFrame* box = CTextProc::createTextFrame(doc, Page(), c.given, 0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_rcFrame, c.made);
        EXPECT_EQ(box->m_nType, CFrame::kTextBox);
        EXPECT_NE(box->m_nID, 0);
        EXPECT_EQ(box->m_nOrgID, box->m_nID);
        EXPECT_EQ(box->m_pPage, Page());
        EXPECT_EQ(box->m_pShape, nullptr);
        const CLine* line = box->getFirstLine();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->getCharNum(), 1);
        EXPECT_TRUE(line->getFirstLink()->isCRLink());
        EXPECT_EQ(line->m_nAscent, 200);
        EXPECT_TRUE(line->isParaStart() && line->isParaEnd());
        EXPECT_TRUE(line->isDirty());
        delete box;
    }
    EXPECT_EQ(doc->frameList.count(), listed) << "a new box is in no list";
    EXPECT_EQ(CTextProc::createTextFrame(doc, nullptr, BRect(0, 0, 10, 10), 0), nullptr);
    EXPECT_EQ(CTextProc::createTextFrame(nullptr, Page(), BRect(0, 0, 10, 10), 0), nullptr);
}

TEST_F(DefaultFrames, NewFramesTakeTheDocumentsDefaults)
{
    doc->frameWrapType = 1;
    doc->frameWrapDist = BRect(100, 50, 100, 50);
    doc->frameTextDir = 1;
    CFrame* box = CTextProc::createTextFrame(doc, Page(), BRect(0, 0, 999, 999), 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->wrapType(), 1);
    EXPECT_EQ(box->m_rcDist, BRect(100, 50, 100, 50));
    EXPECT_TRUE(box->isVertical());
    delete box;

    CFrame* picture = CTextProc::createImageFrame(doc, Page(), BRect(10, 20, 30, 40));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_nType, CFrame::kRect);
    EXPECT_EQ(picture->m_rcFrame, BRect(10, 20, 30, 40));
    EXPECT_EQ(picture->m_nHorzRel + picture->m_nVertRel + picture->m_nOffsetX + picture->m_nOffsetY, 0);
    EXPECT_EQ(picture->m_pPage, Page());
    delete picture;
}

TEST_F(DefaultFrames, SlideTextStartsAtEighteenPointsAndBreakMarksOnlyInBodyText)
{
    Renew();
    doc->doNewDoc(nullptr, 11, 0);
    CFrame* box = CTextProc::createTextFrame(doc, Page(), BRect(0, 0, 2999, 999), 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFirstLine()->getFirstLink()->attr()->hanSize, 360);
    EXPECT_EQ(box->getFirstLine()->getFirstLink()->attr()->engSize, 360);

    // An existing first line with text is kept.
    box->getFirstLine()->m_pCharSets->Add(CCharSet(u'a', 0, 0, 0));
    EXPECT_EQ(CTextProc::setDefaultTextFrame(doc, box, 1, 11), 1);
    EXPECT_EQ(box->getFirstLine()->getCharNum(), 2);
    delete box;

    struct Case {
        int type;
        uint8_t subType;
    };
    for (Case c : {Case{CFrame::kBasic, 2}, Case{CFrame::kTextBox, 0}, Case{CFrame::kCell, 0}}) {
        SCOPED_TRACE(c.type);
        CFrame frame;
        frame.m_nType = static_cast<uint8_t>(c.type);
        g_pAppConfig->tableSetting.paragraphAlign = 2;
        ASSERT_EQ(CTextProc::setDefaultTextFrame(doc, &frame, 1, 3), 1);
        EXPECT_EQ(frame.getFirstLine()->getFirstLink()->getSubType(), c.subType);
        EXPECT_EQ(doc->paraAttArray.getAttr(frame.getFirstLine()->m_nParaAttrID)->alignment(),
                  c.type == CFrame::kCell ? 2 : 0)
            << "a cell takes the configured cell alignment";
    }
    CFrame picture;
    picture.m_nType = CFrame::kRect;
    EXPECT_EQ(CTextProc::setDefaultTextFrame(doc, &picture, 0, 3), 0) << "no text frame";
}

TEST_F(DefaultFrames, TitleSlideLayoutMakesTwoFramesInTheAnchoredList)
{
    const int special = Page()->m_pSpecialList->count();
    CFrame* title = CTextProc::createDefaultPPTLayoutFrames1(doc, Page(), kSlideTitle);
    ASSERT_NE(title, nullptr);
    ExpectFrames(doc->frameList,
                 {{BRect(1082, 3361, 13343, 5680), 15, 4, 880}, {BRect(2164, 6131, 12261, 8895), 16, 14, 640}});
    EXPECT_EQ(doc->frameList.getFirst(), title);
    EXPECT_EQ(Page()->m_pSpecialList->count(), special) << "neither is in a page list";
    EXPECT_EQ(title->verticalAlign(), 1);
    EXPECT_EQ(doc->frameList.getLast()->verticalAlign(), 0);
    EXPECT_EQ(Alignment(title), 2);
    EXPECT_EQ(Alignment(doc->frameList.getLast()), 2) << "the subtitle takes the title's centred paragraph";
}

TEST_F(DefaultFrames, OtherLayoutsMakeTheirPlaceholders)
{
    const Expected title{BRect(721, 433, 13704, 2236), 13, 16, 880};
    struct Case {
        TqSlideTemplateType type;
        std::vector<Expected> frames;
    };
    const Case cases[] = {
        {kSlideTitleOnly, {title}},
        {kSlideTitleAndText, {title, {BRect(721, 2524, 13704, 9664), 14, 1, 640}}},
        {kSlideTitleAndTwoTexts,
         {title, {BRect(721, 2524, 7092, 9664), 14, 1, 560}, {BRect(7333, 2524, 13704, 9664), 14, 1, 560}}},
        {kSlideTextOnly, {{BRect(721, 433, 13704, 9664), 14, 1, 640}}},
        {kSlideTitleTextAndPicture,
         {title, {BRect(721, 2524, 7092, 9664), 14, 1, 560}, {BRect(7333, 2524, 13704, 9664), 25, 11, 0}}},
        {kSlideTitleAndPicture, {title, {BRect(721, 2524, 13704, 9664), 25, 11, 0}}},
        {static_cast<TqSlideTemplateType>(42), {title}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        doc->frameList.removeAll();
        CFrame* made = CTextProc::createDefaultPPTLayoutFrames2(doc, Page(), c.type, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, doc->frameList.getFirst());
        ExpectFrames(doc->frameList, c.frames);
        EXPECT_EQ(made->verticalAlign(), c.type == kSlideTextOnly ? 0 : 1);
        EXPECT_EQ(Alignment(made), c.type == kSlideTextOnly ? 0 : 2);
        if (c.frames.size() > 1 && c.frames[1].textSize != 0) {
            EXPECT_EQ(Alignment(doc->frameList.getNext(made)), 0) << "bodies are left-aligned";
        }
    }
    doc->frameList.removeAll();
    CFrame* master = CTextProc::createDefaultPPTLayoutFrames2(doc, Page(), kSlideTextOnly, 1);
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(doc->frameList.isEmpty());
    ExpectFrames(doc->masterFrameList, {{BRect(721, 433, 13704, 9664), 14, 1, 640}});
    EXPECT_EQ(CTextProc::addDefaultImage4Placeholder(master, kSlideTitleAndPicture), 1);
}

TEST_F(DefaultFrames, NoFrameIsMadeWhenEveryIdIsTaken)
{
    CFrameList holders;
    for (;;) {
        auto* f = new CFrame();
        if (doc->assignFrameId(f) == 0) {
            delete f;
            break;
        }
        holders.insertAtTail(f);
    }
    EXPECT_EQ(CTextProc::createTextFrame(doc, Page(), BRect(0, 0, 999, 999), 0), nullptr);
    EXPECT_EQ(CTextProc::createImageFrame(doc, Page(), BRect(0, 0, 999, 999)), nullptr);
    const int listed = doc->frameList.count();
    EXPECT_EQ(CTextProc::createDefaultPPTLayoutFrames1(doc, Page(), kSlideTitle), nullptr);
    EXPECT_EQ(CTextProc::createDefaultPPTLayoutFrames2(doc, Page(), kSlideTitleAndText, 0), nullptr);
    EXPECT_EQ(doc->frameList.count(), listed) << "nothing half made is left in the list";
}

// A layout refused part of the way must not report a slide that lacks placeholders: each
// heap request refused in turn leaves every frame of the layout or none.
TEST_F(DefaultFrames, ARefusedLayoutMakesAllItsFramesOrNone)
{
    struct Case {
        TqSlideTemplateType type;
        bool first;  // made by the title-slide maker
        int frames;
    };
    for (const Case c : {Case{kSlideTitle, true, 2}, Case{kSlideTitleOnly, true, 3},
                         Case{kSlideTitleAndTwoTexts, false, 3}, Case{kSlideTitleTextAndPicture, false, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CFrame* made = nullptr;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { doc->frameList.removeAll(); };
        sweep.operation = [&] {
            made = c.first ? CTextProc::createDefaultPPTLayoutFrames1(doc, Page(), c.type)
                           : CTextProc::createDefaultPPTLayoutFrames2(doc, Page(), c.type, 0);
        };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(doc->frameList.count(), made != nullptr ? c.frames : 0);
            EXPECT_TRUE(made == nullptr || made == doc->frameList.getFirst());
        };
        sweep.release = [&] { doc->frameList.removeAll(); };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(DefaultFrames, MasterPagesTakeTheColumnCount)
{
    auto* master = new CPage(&doc->masterPages);
    master->init();
    master->m_paper = Page()->m_paper;
    master->m_column = Page()->m_column;
    ASSERT_EQ(doc->masterPages.Add(master), 1);
    ASSERT_TRUE(master->complete());
    master->makeBasicFrameWithCV(doc);
    CTextProc::changeDefaultMstPage(doc, 3);
    EXPECT_EQ(master->m_column.m_cols[0], 3);
    EXPECT_EQ(master->m_pBasicList->count(), 3);
    CTextProc::changeDefaultMstPage(doc, 3);
    EXPECT_EQ(master->m_pBasicList->count(), 3) << "already three columns: nothing rebuilt";
}

}  // namespace
}  // namespace wordproc_testing
