// Indexed tables and fonts: adding without duplicates, compaction before a save, copies
// between books, and the font record's equality.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_index_array.h"

namespace {

using IndexedTable = base_testing::EngineBase;

xlsFont* FontOf(int height, const char* name = "Arial")
{
    auto* font = new xlsFont;
    font->setFont(height, BString(name), false, false);
    return font;
}

// A table of fonts of heights 100, 101, ... with the given slots left empty.
void FillTable(xlsIndexArray& table, int n, std::initializer_list<int> empty = {})
{
    for (int i = 0; i < n; ++i) {
        table.add(FontOf(100 + i));
    }
    for (int i : empty) {
        table.clear(i);
    }
}

TEST_F(IndexedTable, MakeNewIndexFindsTheEqualMemberOrTheLowestEmptySlot)
{
    xlsIndexArray table;
    FillTable(table, 8, {2, 7});
    std::unique_ptr<xlsFont> same(FontOf(105));
    EXPECT_EQ(table.makeNewIndex(same.get(), false), 5);
    EXPECT_EQ(table.makeNewIndex(FontOf(200), false), 2);
    EXPECT_EQ(table.makeNewIndex(FontOf(201), false), 7);
    EXPECT_EQ(table.makeNewIndex(FontOf(202), false), 8);
    EXPECT_EQ(table.getSize(), 9);
    EXPECT_EQ(table.findNewIndex(same.get()), 5);
    std::unique_ptr<xlsFont> stranger(FontOf(999));
    EXPECT_EQ(table.findNewIndex(stranger.get()), 9);
}

TEST_F(IndexedTable, DeleteDuplicateDestroysOnlyAnotherObject)
{
    xlsIndexArray table;
    FillTable(table, 3);
    xlsFont* member = static_cast<xlsFont*>(table.getObject(1));
    EXPECT_EQ(table.makeNewIndex(member, true), 1);  // the member itself stays alive
    EXPECT_EQ(table.getMember(1), member);
    EXPECT_EQ(table.makeNewIndex(FontOf(101), true), 1);  // destroyed: LeakSanitizer would say
}

TEST_F(IndexedTable, CompactionKeepsTheBuiltInsAndWhatIsReferred)
{
    xlsIndexArray table;
    FillTable(table, 30);
    table.prepareNewIndex(21);
    table.getMember(25)->setUsed();
    table.getMember(28)->setUsed();
    ASSERT_TRUE(table.needsCompacting(21));
    EXPECT_EQ(table.getMember(25)->getNewIndex(), 21);
    EXPECT_EQ(table.getMember(28)->getNewIndex(), 22);
    EXPECT_EQ(table.getMember(20)->getNewIndex(), 20);
    table.compact(21);
    ASSERT_EQ(table.getSize(), 23);
    EXPECT_EQ(static_cast<xlsFont*>(table.getObject(21))->m_height, 125);
    EXPECT_EQ(static_cast<xlsFont*>(table.getObject(22))->m_height, 128);

    xlsIndexArray full;
    FillTable(full, 5);
    full.prepareNewIndex(2);
    for (int i = 2; i < 5; ++i) {
        full.getMember(i)->setUsed();
    }
    EXPECT_FALSE(full.needsCompacting(2));
}

TEST_F(IndexedTable, SetUsedChangesOnlyAnUnusedMember)
{
    xlsFont font;
    font.setUsed();
    EXPECT_EQ(font.getNewIndex(), xlsIndexObjEm::kNew);
    font.setNewIndex(4);
    font.setUsed();
    EXPECT_EQ(font.getNewIndex(), 4);
    font.setNewIndexToUnused();
    font.setUsed();
    EXPECT_TRUE(font.isNewIndexUsed());
}

TEST_F(IndexedTable, CopiesBetweenBooksCloneEachRecordOnce)
{
    xlsIndexArray source;
    FillTable(source, 3);
    xlsIndexArray target;
    FillTable(target, 1);  // holds the source's font 0 already
    source.setNewIndexToUnused();
    EXPECT_EQ(target.getCopyIndex(&source, 2, nullptr), 1);
    EXPECT_EQ(target.getCopyIndex(&source, 2, nullptr), 1);
    EXPECT_EQ(target.getCopyIndex(&source, 0, nullptr), 0);
    EXPECT_EQ(target.getSize(), 2);
    EXPECT_EQ(target.getCopyIndex(&source, 7, nullptr), -1);  // an index from a file, outside
    EXPECT_EQ(target.getCopyIndex(&source, -1, nullptr), -1);
}

TEST_F(IndexedTable, TokenBases)
{
    EXPECT_EQ(xlsBaseEm::getTokenBase(0x44), 0x24);
    EXPECT_EQ(xlsBaseEm::getTokenBase(0x64), 0x24);
    EXPECT_EQ(xlsBaseEm::getTokenBase(0x24), 0x24);
    EXPECT_EQ(xlsBaseEm::getTokenBase(0x80), 0x80);
}

TEST_F(IndexedTable, FontsCompareEveryFieldAndTheNameExactly)
{
    std::unique_ptr<xlsFont> arial(FontOf(200, "Arial"));
    std::unique_ptr<xlsFont> upper(FontOf(200, "ARIAL"));
    EXPECT_FALSE(arial->equals(upper.get()));
    xlsIndexArray table;
    table.makeNewIndex(arial.release(), true);
    EXPECT_EQ(table.makeNewIndex(upper.release(), true), 1);
    xlsFont red;
    red.m_colour = 10;
    red.m_underline = true;
    red.setFont(240, BString("Dotum"), true, false);
    EXPECT_EQ(red.m_colour, 0);
    EXPECT_FALSE(red.m_underline);
    EXPECT_TRUE(xlsFont().equals(std::make_unique<xlsFont>().get()));
    xlsFont shadowed;
    shadowed.m_shadow = 0;
    EXPECT_FALSE(shadowed.equals(std::make_unique<xlsFont>().get()));
    std::unique_ptr<xlsObj> copy(red.clone(nullptr));
    EXPECT_TRUE(red.equals(copy.get(), nullptr));
}

}  // namespace
