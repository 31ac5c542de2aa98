// The table engine's state: its place in the document, its reset, and the table ids it
// hands out.
#include <gtest/gtest.h>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class TableEngineState : public WordDoc {};

TEST_F(TableEngineState, TheDocumentBindsItToItsCommandEngine)
{
    CTableEngine& engine = doc->tableEngine;
    EXPECT_EQ(engine.cmdEngine, &doc->cmdEngine);
    EXPECT_EQ(doc->cmdEngine.getTableEngine(), &engine);
    EXPECT_EQ(engine.getDocument(), doc);
    EXPECT_EQ(engine.getCaret(), &doc->cmdEngine.caret);
    EXPECT_EQ(engine.curTable, nullptr);
    EXPECT_EQ(engine.curTableId, -1);
    EXPECT_EQ(engine.cellMarkState, 0);
    EXPECT_EQ(engine.markFrameSets.size(), 0u);
}

TEST_F(TableEngineState, TableIdsCountUpAndStartAgainWithEachClearedDocument)
{
    CTableEngine& engine = doc->tableEngine;
    for (int expected = 0; expected < 3; ++expected) {
        EXPECT_EQ(engine.createNewTableID(), expected);
        EXPECT_EQ(engine.newTableId, expected);
    }
    doc->ClearAll(0);
    EXPECT_EQ(engine.createNewTableID(), 0);
    EXPECT_EQ(engine.cmdEngine, &doc->cmdEngine);
    engine.init();
    EXPECT_EQ(engine.createNewTableID(), 0);
}

TEST_F(TableEngineState, ClearingTheMarkStateEndsAKeyMarking)
{
    CTableEngine& engine = doc->tableEngine;
    engine.keyMarkActive = 1;
    engine.setCellMark(1);
    EXPECT_EQ(engine.cellMarkState, 1);
    EXPECT_EQ(engine.keyMarkActive, 1);
    engine.setCellMark(0);
    EXPECT_EQ(engine.cellMarkState, 0);
    EXPECT_EQ(engine.keyMarkActive, 0);
}

TEST_F(TableEngineState, MarkingRecordsKeepTheirEntriesInOrderUntilInitData)
{
    CCellMarkingInfo info;
    EXPECT_EQ(info.markState, 1);
    ASSERT_EQ(info.addInfo(0, 1, 2), 1);
    ASSERT_EQ(info.addInfo(3, 0, 4), 1);
    EXPECT_EQ(info.rowCount, 2);
    EXPECT_EQ(info.entry(1)->row, 3);
    EXPECT_EQ(info.entry(1)->cellCount, 4);
    info.markState = 0;
    info.initData();
    EXPECT_EQ(info.rowCount, 0);
    EXPECT_EQ(info.markState, 1);
    EXPECT_EQ(info.rows.size(), 0u);
}

}  // namespace
