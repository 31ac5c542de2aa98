// Selection rectangles of a line: between its characters' positions, across its height and
// its paragraph's spacing, the mark at a paragraph's end, and the stretches a line of mixed
// directions breaks into.
#include <vector>

#include "wordproc/frame.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class MarkingAreas : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Arial", 200);
    }

    int Spaced(int32_t before, int32_t after)
    {
        CParaAtt para;
        para.spaceBefore = before;
        para.spaceAfter = after;
        return doc->paraAttArray.getAttrID(para);
    }

    std::vector<BRect> Bidi(CLine* line, int first, int end, int anchorFirst = -1, int anchorEnd = -1,
                            int* result = nullptr)
    {
        BArray<BRect> rects;
        const int r = CTextProc::getBidiMarkingArea(doc, BodyFrame(), line, first, end, anchorFirst, anchorEnd, rects);
        if (result != nullptr) {
            *result = r;
        }
        std::vector<BRect> out;
        for (uint32_t i = 0; i < rects.count(); ++i) {
            out.push_back(rects[i]);
        }
        return out;
    }

    uint16_t att = 0;
};

TEST_F(MarkingAreas, ASelectionRunsBetweenItsCharactersAndShowsTheMarkWhereItCanBeSeen)
{
    CLine* line = AddParagraph(u"select some of this", att);
    Arrange();
    const CFrame* frame = BodyFrame();
    BRect r;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, 7, 11, r), 1);
    EXPECT_EQ(r.left, frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[7]));
    EXPECT_EQ(r.right, frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[11]));
    EXPECT_EQ(r.top, frame->m_rcFrame.top + line->m_nBase - line->m_nAscent);
    EXPECT_GT(r.bottom, frame->m_rcFrame.top + line->m_nBase) << "down past the baseline";

    const int32_t end = frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[line->getCharNum()]);
    struct Row {
        int zoom;
        int32_t right;
    };
    for (const Row& row : {Row{100, end + 180}, Row{70, end + 180}, Row{50, end}}) {
        doc->drawUnit.zoom = row.zoom;
        ASSERT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, -1, -1, r), 1);
        EXPECT_EQ(r.left, frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[0])) << "-1: from the start";
        EXPECT_EQ(r.right, row.right) << "to the paragraph's end at zoom " << row.zoom;
    }
    EXPECT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, line->getCharNum(), -1, r), 0) << "past the end";
    line->m_nBase = CLine::kOverFrame;
    EXPECT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, 0, 1, r), 0) << "not placed";
}

// The mark shows after a soft line break too, but not where a line merely wraps.
TEST_F(MarkingAreas, TheMarkFollowsALineBreakButNotAWrap)
{
    CLine* soft = AddParagraph(std::u16string(u"broken here") + u'\v', att, 0, false);
    CLine* wrapped = AddParagraph(
        u"then a paragraph long enough to wrap over the width of the body once "
        u"or twice before it comes to its end with its mark",
        att);
    Arrange();
    ASSERT_TRUE(soft->haveSoftEnter());
    ASSERT_FALSE(soft->isParaEnd());
    ASSERT_FALSE(wrapped->isParaEnd());
    ASSERT_FALSE(wrapped->haveSoftEnter());
    const int32_t left = BodyFrame()->m_rcFrame.left;
    for (CLine* line : {soft, wrapped}) {
        BRect r;
        ASSERT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, -1, -1, r), 1);
        const int32_t end = left + static_cast<int32_t>(line->m_arPos[line->getCharNum()]);
        EXPECT_EQ(r.right, line == soft ? end + 180 : end) << (line == soft ? "after a break" : "at a wrap");
    }
}

TEST_F(MarkingAreas, BetweenParagraphsOnlyTheLargerSpacingIsSelectedInWordLayout)
{
    AddParagraph(u"first", att, Spaced(0, 240));
    CLine* second = AddParagraph(u"second", att, Spaced(360, 0));
    AddParagraph(u"third", att);
    Arrange();
    const int32_t textTop = BodyFrame()->m_rcFrame.top + second->m_nBase - second->m_nAscent;
    for (int type : {3, 4}) {
        doc->docType = type;
        BRect r;
        ASSERT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), second, 0, 2, r), 1);
        EXPECT_EQ(textTop - r.top, type == 3 ? 120 : 360) << "document type " << type;
    }
}

TEST_F(MarkingAreas, AMixedLineSelectedAcrossTheDirectionChangeGivesTwoRectangles)
{
    CLine* line = AddParagraph(u"abXY", att, 0, false);
    Arrange();
    // "ab" left to right, then "XY" right to left: X shown right of Y.
    const uint32_t positions[] = {0, 100, 300, 200, 400};
    for (uint32_t i = 0; i < 5; ++i) {
        line->m_arPos[i] = positions[i];
    }
    const int32_t left = BodyFrame()->m_rcFrame.left;
    std::vector<BRect> rects = Bidi(line, 1, 3);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, left + 100);
    EXPECT_EQ(rects[0].right, left + 200);
    EXPECT_EQ(rects[1].left, left + 300);
    EXPECT_EQ(rects[1].right, left + 400);

    rects = Bidi(line, 2, 4);
    ASSERT_EQ(rects.size(), 1u) << "X and Y touch: one stretch";
    EXPECT_EQ(rects[0].left, left + 200);
    EXPECT_EQ(rects[0].right, left + 400);

    rects = Bidi(line, -1, -1);
    ASSERT_EQ(rects.size(), 1u) << "the whole line";
    EXPECT_EQ(rects[0].left, left + 0);
    EXPECT_EQ(rects[0].right, left + 400);

    rects = Bidi(line, 0, 3, 2, 4);
    ASSERT_EQ(rects.size(), 1u) << "the anchor ends replace the ends";
    EXPECT_EQ(rects[0].left, left + 200);

    int result = -1;
    EXPECT_TRUE(Bidi(line, 2, 2, -1, -1, &result).empty());
    EXPECT_EQ(result, 0) << "an empty selection";
    EXPECT_TRUE(Bidi(line, 4, -1, -1, -1, &result).empty());
    EXPECT_EQ(result, 0) << "a start at the end";
    EXPECT_TRUE(Bidi(line, 4, 2, -1, -1, &result).empty());
    EXPECT_EQ(result, 0) << "a start at the end, whatever the end";
}

// In vertical text the line's band runs across the frame from its right edge, the selection
// down from the frame's top.
TEST_F(MarkingAreas, AVerticalFramesSelectionRunsDownFromItsTop)
{
    AddParagraph(u"a line before", att);
    CLine* line = AddParagraph(u"select some of this", att);
    Arrange();
    BRect across;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, BodyFrame(), line, 7, 11, across), 1);
    CFrame* frame = BodyFrame();
    frame->m_nTextDir = 1;
    BRect down;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, frame, line, 7, 11, down), 1);
    EXPECT_EQ(down.top, frame->m_rcFrame.top + static_cast<int32_t>(line->m_arPos[7]));
    EXPECT_EQ(down.bottom, frame->m_rcFrame.top + static_cast<int32_t>(line->m_arPos[11]));
    ASSERT_GT(line->m_nBase - line->m_nAscent, 0);
    EXPECT_EQ(down.right, frame->m_rcFrame.right - (line->m_nBase - line->m_nAscent));
    EXPECT_EQ(down.right - down.left, across.bottom - across.top) << "the same band, turned";
    std::vector<BRect> rects = Bidi(line, 7, 11);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0] == down);
    frame->m_nTextDir = 0;
}

// A paragraph's spacing counts inside the frame only: none above the first line of a frame
// that is not top-aligned, none below the frame's last line.
TEST_F(MarkingAreas, TheSpacingOfAParagraphCountsOnlyWithinTheFrame)
{
    CLine* only = AddParagraph(u"one line", att, Spaced(300, 500));
    Arrange();
    CFrame* frame = BodyFrame();
    ASSERT_EQ(only->getNextInFrame(), nullptr);
    const int32_t textTop = frame->m_rcFrame.top + only->m_nBase - only->m_nAscent;
    BRect top;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, frame, only, 0, 2, top), 1);
    EXPECT_EQ(textTop - top.top, 300) << "top-aligned: the space before";
    frame->m_flags[0] |= 1 << 2;  // centred
    BRect centred;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, frame, only, 0, 2, centred), 1);
    EXPECT_EQ(centred.top, textTop);
    const int32_t below = doc->paraAttArray.getAttr(only->m_nParaAttrID)->getLineSpace(only, true, true);
    EXPECT_EQ(centred.bottom, textTop + only->m_nAscent + below) << "no space after the frame's last line";
    frame->m_flags[0] &= static_cast<uint8_t>(~(1 << 2));
}

}  // namespace
}  // namespace wordproc_testing
