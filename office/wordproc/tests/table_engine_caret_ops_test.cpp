// The table commands with only a caret in a cell, on a shown document: what may be deleted,
// the caret cell's row taken out, a border set on the caret's cell, the border query leaving
// no marking, and a table put in at the caret.
#include <gtest/gtest.h>

#include "wordproc/app_config.h"
#include "wordproc/caret.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_cells.h"
#include "table_engine_fixture.h"

namespace {

class TableCaretCommands : public wordproc_testing::TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
    }
    void CaretIn(CBCell* cell)
    {
        ASSERT_EQ(te().caretGotoCell(cell), 1);
        ASSERT_EQ(te().getCellOfCaret(), cell);
        ASSERT_EQ(te().cellMarkState, 0);
    }
};

TEST_F(TableCaretCommands, WhatTheCaretsCellAllowsToDelete)
{
    struct Case {
        int rows;
        int columns;
        int answer;
    };
    const Case cases[] = {
        {3, 3, CTableEngine::kDeleteRowsOrColumns},
        {1, 3, CTableEngine::kDeleteColumnsOnly},
        {3, 1, CTableEngine::kDeleteRowsOnly},
        {1, 1, CTableEngine::kDeleteNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        Renew();
        ShowBody();
        CFrame* frame = Table(c.rows, c.columns);
        CaretIn(Cell(frame, 0, 0));
        EXPECT_EQ(te().canDeleteCell(), c.answer);
    }
}

TEST_F(TableCaretCommands, DeletingTheCaretCellsRowPutsTheCaretInTheNextRow)
{
    CFrame* frame = Table(3, 2);
    CaretIn(Cell(frame, 1, 1));
    ASSERT_EQ(te().deleteCell(0), 1);
    EXPECT_EQ(TableOf(frame)->getRowNum(), 2);
    EXPECT_EQ(Text(Cell(frame, 1, 0)), u"r2c0");
    EXPECT_EQ(te().getCellOfCaret(), Cell(frame, 1, 0));
}

TEST_F(TableCaretCommands, TheBorderCommandMarksTheCaretsCellAlone)
{
    CFrame* frame = Table(2, 2);
    CaretIn(Cell(frame, 1, 1));
    const uint32_t red = 0x0000FF;
    ASSERT_EQ(te().SetCellBorderProperty(0x800 | 0x400 | 0x200 | 0xF, 0x111100, red, red, red, red, red, red, 0), 1);
    EXPECT_EQ(te().cellMarkState, 1);
    EXPECT_EQ(te().markFrameSets.size(), 1u);
    EXPECT_EQ(Cell(frame, 1, 1)->m_pen.lines[CCellPen::kLeft].color, red);
    EXPECT_EQ(Cell(frame, 1, 0)->m_pen.lines[CCellPen::kRight].color, red);  // the neighbour's side
    EXPECT_EQ(Cell(frame, 0, 1)->m_pen.lines[CCellPen::kBottom].color, red);
    EXPECT_EQ(Cell(frame, 0, 0)->m_pen.lines[CCellPen::kBottom].color, 0u);
}

TEST_F(TableCaretCommands, TheBorderQueryLeavesNoMarkingBehind)
{
    CFrame* frame = Table(2, 2);
    CaretIn(Cell(frame, 0, 1));
    _tagGUIBORDERINFO gui;
    ASSERT_EQ(te().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.availability & 0x30, 0u);
    EXPECT_EQ((gui.style >> 20) & 0xF, 1u);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markFrameSets.size(), 0u);
}

TEST_F(TableCaretCommands, ATableGoesInAtTheCaretAndTakesIt)
{
    CCaret& caret = doc->cmdEngine.caret;
    CLine* line = AllLines()[0];
    CParaAtt indented;
    doc->paraAttArray.getAttr(indented, line->m_nParaAttrID);
    indented.leftIndent = 400;
    indented.firstIndent = 200;
    indented.spaceBefore = 120;
    line->m_nParaAttrID = doc->paraAttArray.getAttrID(indented);
    ASSERT_EQ(caret.settleAt(doc, line, 0), 1);
    te().newTableRows = 2;
    te().newTableCols = 3;
    const int id = te().createNewTableID();
    EXPECT_EQ(te().createTable(doc, 1, 1), 0);  // a status other than 0: nothing done
    EXPECT_EQ(te().findTableFrame(id), nullptr);
    ASSERT_EQ(te().createTable(doc, 0, 1), 0);
    CFrame* frame = te().findTableFrame(id);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TableOf(frame)->getRowNum(), 2);
    EXPECT_EQ(TableOf(frame)->getFirstCellList()->getTotalCellNum(), 3);
    EXPECT_TRUE(frame->m_pAnchorLine != nullptr && frame->m_pAnchorLine->getCharSet(0)->isAnchorLink());
    EXPECT_EQ(te().getCellOfCaret(), TableOf(frame)->getFirstCell());
    // The cells' text takes the caret's paragraph without its indents.
    const CParaAtt* cellPara =
        doc->paraAttArray.getAttr(TableOf(frame)->getLastCell()->m_pFrame->getFirstLine()->m_nParaAttrID);
    EXPECT_EQ(cellPara->spaceBefore, 120);
    EXPECT_EQ(cellPara->leftIndent, 0);
    EXPECT_EQ(cellPara->firstIndent, 0);
}

// The cells' paragraph marks are typed in the caret's character attributes while the
// setting asks for it, in the document's default otherwise.
TEST_F(TableCaretCommands, ANewTablesCellsTakeTheCaretsCharacterAttributes)
{
    ASSERT_NE(g_pAppConfig, nullptr);
    const uint8_t saved = g_pAppConfig->engine.tablesTakeCaretAttr;
    for (const uint8_t takes : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(takes));
        g_pAppConfig->engine.tablesTakeCaretAttr = takes;
        CCaret& caret = doc->cmdEngine.caret;
        CLine* line = AllLines()[0];
        ASSERT_EQ(caret.settleAt(doc, line, 1), 1);
        const int typed = caret.getTextAttID();
        ASSERT_NE(typed, 0);
        te().newTableRows = 1;
        te().newTableCols = 2;
        const int id = te().createNewTableID();
        ASSERT_EQ(te().createTable(doc, 0, 0), 0);
        CFrame* frame = te().findTableFrame(id);
        ASSERT_NE(frame, nullptr);
        for (CBCell* cell = TableOf(frame)->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            const CLine* first = cell->m_pFrame->getFirstLine();
            ASSERT_GT(first->getCharNum(), 0);
            EXPECT_EQ(first->getCharSet(0)->attrId, takes != 0 ? typed : 0);
        }
    }
    g_pAppConfig->engine.tablesTakeCaretAttr = saved;
}

}  // namespace
