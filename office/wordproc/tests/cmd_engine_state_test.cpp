// The command engine's state: its reset and zoom, the edit-mode switches, the view flags,
// the work-origin table and what is dropped when it leaves the screen.
#include "typing_fixture.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class EngineState : public Typing {
protected:
    void SetUp() override
    {
        Typing::SetUp();
        CCmdEngine::nOldMode = 0;
    }
    void TearDown() override
    {
        g_pAppConfig->userZoom = 100;
        Typing::TearDown();
    }
    void PlaceCaret()
    {
        Start({u"some text", u"more"});
        caret().update(At(3), CCaret::kCaret, 1, 0);
        caret().show();
    }
};

TEST_F(EngineState, AConfiguredZoomOutsideTenToFourHundredStartsAtOneHundred)
{
    const struct {
        int configured;
        int zoom;
    } rows[] = {{9, 100}, {10, 10}, {250, 250}, {400, 400}, {401, 100}};
    for (const auto& r : rows) {
        g_pAppConfig->userZoom = r.configured;
        engine().init(0);
        EXPECT_EQ(engine().zoom, r.zoom) << r.configured;
        EXPECT_EQ(engine().savedZoom, engine().zoom);
    }
}

TEST_F(EngineState, AResetKeepsTheViewOnRequestAndClearsTheRest)
{
    engine().zoom = 250;
    engine().editMode = CCmdEngine::kTextEditMode;
    engine().docEndX = 30000;
    engine().penOp = 9;
    engine().scrOrgDy = 5000;
    engine().workOrgs.Add(BPoint(120, 17000));
    engine().init(1);
    EXPECT_EQ(engine().zoom, 250);
    EXPECT_EQ(engine().editMode, CCmdEngine::kTextEditMode);
    EXPECT_EQ(engine().docEndX, 30000);
    EXPECT_EQ(engine().penOp, 0);
    EXPECT_EQ(engine().scrOrgDy, 0);
    EXPECT_EQ(engine().workOrgs.count(), 1);
    EXPECT_EQ(engine().document, nullptr) << "bound again by setDocument";
    engine().init(0);
    EXPECT_EQ(engine().zoom, 100);
    EXPECT_EQ(engine().editMode, CCmdEngine::kArrowMode);
    EXPECT_EQ(engine().docEndX, CCmdEngine::kDocEndX);
    EXPECT_EQ(engine().setDocument(doc), &engine());
    EXPECT_EQ(engine().selFrames, &doc->frameSet);
    EXPECT_EQ(engine().textAtts, &doc->textAttArray);
    EXPECT_EQ(engine().caret.engine, &engine());
}

TEST_F(EngineState, TheLastDrawingModeIsChosenAgainAndABoxBeforeAny)
{
    engine().shapeParam = 4;
    engine().setDrawMode(0, -1);
    EXPECT_EQ(engine().editMode, CCmdEngine::kBoxMode);
    EXPECT_EQ(engine().shapeParam, 4) << "-1 keeps the shape parameter";
    engine().setDrawMode(0, -1);
    EXPECT_EQ(engine().editMode, CCmdEngine::kBoxMode);
    engine().setDrawMode(7, 2);
    engine().setArrowMode();
    engine().setDrawMode(0, -1);
    EXPECT_EQ(engine().editMode, 7);
    EXPECT_EQ(engine().shapeParam, 2);
}

TEST_F(EngineState, ModeSwitchesEndThePenOperationAndLeaveTextModeOnScreen)
{
    PlaceCaret();
    engine().setTextMode(0);
    caret().update(At(3), CCaret::kCaret, 1, 0);
    caret().show();
    engine().penOp = 9;
    engine().setArrowMode();
    EXPECT_EQ(engine().editMode, CCmdEngine::kArrowMode);
    EXPECT_EQ(engine().prevPenOp, 9);
    EXPECT_EQ(engine().penOp, 0);
    EXPECT_EQ(engine().redraw, 18) << "text mode left on screen";
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_EQ(caret().frame, nullptr);
}

TEST_F(EngineState, TextBoxModeTwiceReturnsToTextModeWithTheCaretBack)
{
    PlaceCaret();
    engine().setTextMode(0);
    caret().update(At(3), CCaret::kCaret, 1, 0);
    engine().setSTextMode();
    EXPECT_EQ(engine().editMode, CCmdEngine::kTextBoxMode);
    EXPECT_EQ(caret().status, CCaret::kNone);
    engine().setSTextMode();
    EXPECT_EQ(engine().editMode, CCmdEngine::kTextEditMode);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(Offset(caret().line, caret().column), 3) << "at its old place";
}

TEST_F(EngineState, ViewFlagStatusesLiveInTheirBitsAndNibbles)
{
    CViewFlag flags;
    const struct {
        int status;
        int byDefault;
        int stored;  // after setStatus(status, 0x1F)
    } rows[] = {{1, 0, 1},   {4, 1, 1},  {5, 1, 1},   {6, 1, 1},   {9, 0, 1},  {10, 0, 1},
                {11, 2, 15}, {12, 0, 1}, {13, 0, 15}, {14, 0, 15}, {18, 0, 1}, {2, 0, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(flags.getStatus(r.status), r.byDefault) << r.status;
    }
    for (const auto& r : rows) {
        CViewFlag one;
        one.bytes[0] = one.bytes[1] = one.bytes[2] = one.bytes[3] = 0;
        one.setStatus(r.status, 0x1F);
        EXPECT_EQ(one.getStatus(r.status), r.stored) << r.status;
        for (const auto& other : rows) {
            if (other.status != r.status) {
                EXPECT_EQ(one.getStatus(other.status), 0) << r.status << " spills into " << other.status;
            }
        }
    }
    flags.setOutputOption();
    EXPECT_EQ(flags.bytes[0], 0x18);
    EXPECT_EQ(flags.getStatus(6), 0);
    EXPECT_EQ(flags.getStatus(11), 0);
    CDrawUnit unit;
    unit.offsetX = 7;
    engine().zoom = 150;
    engine().setDrawUnit(unit);
    EXPECT_EQ(unit.zoom, 150);
    EXPECT_EQ(unit.offsetX, 0);
    EXPECT_EQ(unit.viewFlag.getStatus(5), 1);
}

TEST_F(EngineState, WorkOriginsAreAddressedFromOne)
{
    CVectorArray table;
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.GetVector(1).y, 120);
    ASSERT_EQ(table.Add(BPoint(120, 17000)), 1);
    ASSERT_EQ(table.Add(BPoint(120, 34000)), 1);
    EXPECT_EQ(table.GetVector(3).y, 34000);
    EXPECT_EQ(table.GetVector(0).y, 120) << "index 0 gives the first";
    EXPECT_EQ(table.GetVector(4).y, 120) << "beyond the count gives the first";
    table.SetVector(4, BPoint(1, 1));
    EXPECT_EQ(table.count(), 3) << "no slot made";
    CVectorArray same;
    same.Add(BPoint(0, 0));
    same.Add(BPoint(0, 0));
    same.Copy(table);
    EXPECT_EQ(same.GetVector(2).y, 17000);
    CVectorArray shorter;
    shorter.Copy(table);
    EXPECT_EQ(shorter.count(), 3);
    EXPECT_EQ(shorter.GetVector(3).y, 34000);
    table.Delete(2, 5);
    EXPECT_EQ(table.count(), 1) << "a count past the end stops there";
    table.Delete(0, 1);
    EXPECT_EQ(table.count(), 1) << "index 0 deletes nothing";
}

TEST_F(EngineState, WhatLeavesTheScreenIsDroppedAndNotBroughtBack)
{
    PlaceCaret();
    CFrame* frame = caret().frame;
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_nPageNum, 1);
    engine().startPage = 1;
    engine().endPage = 1;
    engine().clearStatusNoScreenPage();
    EXPECT_EQ(caret().status, CCaret::kCaret) << "on screen, kept";
    engine().startPage = engine().endPage = 2;
    engine().clearStatusNoScreenPage();
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_EQ(caret().frame, nullptr);

    ASSERT_EQ(doc->frameSet.insertAtTail(frame), 1);
    engine().clearStatusNoScreenPage();
    EXPECT_EQ(doc->frameSet.count(), 0) << "the selected frame's page is off screen";
    engine().startPage = engine().endPage = 1;
    engine().clearStatusNoScreenPage();
    EXPECT_EQ(doc->frameSet.count(), 0) << "scrolling back restores nothing";
}

}  // namespace
}  // namespace wordproc_testing
