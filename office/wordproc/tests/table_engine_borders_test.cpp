// Cell borders through the table engine: the dialog's record read from and applied to marked
// cells and to the lines their neighbours share, the quick line and fill commands, the
// dialog's packed style codes and what a refused heap request leaves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/app_static.h"
#include "wordproc/undo_engine.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_cells.h"
#include "wordproc_fixture.h"

namespace {

using table_testing::At;
using table_testing::Block;
using table_testing::Cell;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// The dialog's flags: lines chosen, styles given, colours given, fill given.
constexpr uint32_t kLinesChosen = 0x800;
constexpr uint32_t kStyles = 0x400;
constexpr uint32_t kColours = 0x200;
constexpr uint32_t kFill = 0x100;

// Six 4-bit codes, left first.
uint32_t Codes(int l, int t, int r, int b, int iv, int ih)
{
    return uint32_t(l) << 20 | uint32_t(t) << 16 | uint32_t(r) << 12 | uint32_t(b) << 8 | uint32_t(iv) << 4 |
           uint32_t(ih);
}

// Commands the refusal sweeps run over a marked block.
struct Command {
    const char* what;
    int (*run)(CTableEngine&);
};
int EveryLineAndTheFillByTheDialog(CTableEngine& e)
{
    return e.SetCellBorderProperty(kLinesChosen | kStyles | kColours | kFill | 0x3F, Codes(2, 2, 2, 2, 2, 2), kRed,
                                   kRed, kRed, kRed, kRed, kRed, kBlue);
}
int QuickFill(CTableEngine& e) { return e.changeTableAttr(CTableEngine::kQuickFillColour, kBlue); }

class TableBorders : public wordproc_testing::WordDoc {
protected:
    CTableEngine& Engine() { return doc->tableEngine; }
    CBTable* Grid(int rows, int columns) { return table_testing::MakeGrid(doc, rows, columns); }
    void Mark(CBTable* table, const std::vector<Cell>& cells) { table_testing::MarkCells(Engine(), table, cells); }
    // Every line of the dialog, one colour, one code.
    int SetAll(uint32_t lineBits, int code, uint32_t colour)
    {
        return Engine().SetCellBorderProperty(kLinesChosen | kStyles | kColours | lineBits,
                                              Codes(code, code, code, code, code, code), colour, colour, colour, colour,
                                              colour, colour, CCellLine::kNoColour);
    }
    static const CCellLine& Line(CBCell* cell, int side) { return cell->m_pen.lines[side]; }
};

TEST_F(TableBorders, InnerVerticalLinesOfTwoByThreeGoBetweenTheColumnsOnly)
{
    CBTable* table = Grid(2, 3);
    Mark(table, Block(2, 3));
    ASSERT_EQ(SetAll(0x10, 2, kRed), 1);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            CBCell* cell = At(table, r, c);
            const bool innerRight = c < 2;
            const bool innerLeft = c > 0;
            EXPECT_EQ(Line(cell, CCellPen::kRight).color, innerRight ? kRed : 0u);
            EXPECT_EQ(Line(cell, CCellPen::kRight).width, innerRight ? 60 : 5);
            EXPECT_EQ(Line(cell, CCellPen::kLeft).color, innerLeft ? kRed : 0u);
            EXPECT_EQ(Line(cell, CCellPen::kBottom).color, 0u);  // no horizontal line chosen
            EXPECT_EQ(Line(cell, CCellPen::kTop).color, 0u);
        }
    }
}

TEST_F(TableBorders, InnerLinesApplyByTheBlocksShape)
{
    struct Case {
        int rows;
        int columns;
        uint32_t availability;
    };
    const Case cases[] = {{1, 3, 0x10}, {3, 1, 0x20}, {2, 2, 0x30}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        Renew();
        CBTable* table = Grid(3, 3);
        Mark(table, Block(c.rows, c.columns));
        _tagGUIBORDERINFO gui;
        ASSERT_EQ(Engine().getBorderProperty(gui), 1);
        EXPECT_EQ(gui.availability & 0x30, c.availability);
        // Both inner lines set: only those that apply change.
        ASSERT_EQ(SetAll(0x30, 1, kBlue), 1);
        const bool vertical = (c.availability & 0x10) != 0;
        const bool horizontal = (c.availability & 0x20) != 0;
        EXPECT_EQ(Line(At(table, 0, 0), CCellPen::kRight).color == kBlue, vertical);
        EXPECT_EQ(Line(At(table, 0, 0), CCellPen::kBottom).color == kBlue, horizontal);
    }
}

TEST_F(TableBorders, ABottomLineReachesTheCellsBelowThatFitUnderTheBlock)
{
    CBTable* table = Grid(4, 3);
    // Row 2: its second and third cells merged into one wider than the block's column.
    At(table, 2, 1)->setRight(At(table, 2, 2)->right());
    CBCell* gone = At(table, 2, 2);
    gone->m_pRow->removeCell(gone);
    delete gone;
    Mark(table, Block(2, 2));
    ASSERT_EQ(SetAll(0x8, 1, kRed), 1);
    EXPECT_EQ(Line(At(table, 1, 0), CCellPen::kBottom).color, kRed);
    EXPECT_EQ(Line(At(table, 1, 1), CCellPen::kBottom).color, kRed);
    EXPECT_EQ(Line(At(table, 0, 0), CCellPen::kBottom).color, 0u);  // inside the block
    EXPECT_EQ(Line(At(table, 2, 0), CCellPen::kTop).color, kRed);
    EXPECT_EQ(Line(At(table, 2, 1), CCellPen::kTop).color, 0u) << "the wider cell below changed";
    EXPECT_EQ(Line(At(table, 3, 0), CCellPen::kTop).color, 0u);
}

TEST_F(TableBorders, OuterLinesReachTheNeighboursOnEverySide)
{
    CBTable* table = Grid(3, 3);
    Mark(table, {{1, 1}});
    ASSERT_EQ(SetAll(0xF, 1, kRed), 1);
    CBCell* middle = At(table, 1, 1);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(Line(middle, side).color, kRed);
    }
    EXPECT_EQ(Line(At(table, 0, 1), CCellPen::kBottom).color, kRed);
    EXPECT_EQ(Line(At(table, 2, 1), CCellPen::kTop).color, kRed);
    EXPECT_EQ(Line(At(table, 1, 0), CCellPen::kRight).color, kRed);
    EXPECT_EQ(Line(At(table, 1, 2), CCellPen::kLeft).color, kRed);
    EXPECT_EQ(Line(At(table, 0, 0), CCellPen::kBottom).color, 0u);
    EXPECT_EQ(Line(At(table, 1, 0), CCellPen::kLeft).color, 0u);
}

TEST_F(TableBorders, DialogCodesArePackedLeftFirstAndReadBack)
{
    CBTable* table = Grid(2, 2);
    Mark(table, Block(2, 2));
    const uint32_t written = Codes(1, 2, 3, 4, 9, 11);
    ASSERT_EQ(Engine().SetCellBorderProperty(kLinesChosen | kStyles | 0x3F, written, 0, 0, 0, 0, 0, 0, 0), 1);
    _tagGUIBORDERINFO gui;
    ASSERT_EQ(Engine().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.style, written);
    // A thick code drawn as a thin line reads back as the thin single one.
    ASSERT_EQ(
        Engine().SetCellBorderProperty(kLinesChosen | kStyles | 0x3F, Codes(8, 10, 12, 0, 1, 1), 0, 0, 0, 0, 0, 0, 0),
        1);
    ASSERT_EQ(Engine().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.style, Codes(1, 1, 1, 0, 1, 1));
    EXPECT_EQ(gui.colors[CTableBorderInfo::kOuterBottom], CCellLine::kNoColour);  // no line
}

TEST_F(TableBorders, LinesThatDifferAreReportedAsNotSet)
{
    CBTable* table = Grid(2, 2);
    At(table, 1, 0)->m_pen.lines[CCellPen::kLeft].color = kBlue;
    Mark(table, Block(2, 2));
    _tagGUIBORDERINFO gui;
    ASSERT_EQ(Engine().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.colors[CTableBorderInfo::kOuterLeft], CCellLine::kNoColour);
    EXPECT_EQ((gui.style >> 20) & 0xF, 0u);
    EXPECT_EQ(gui.colors[CTableBorderInfo::kOuterTop], 0u);
    EXPECT_EQ((gui.style >> 16) & 0xF, 1u);
    uint32_t fill = 0;
    uint32_t colour = 0;
    uint32_t unused = 0;
    uint32_t availability = 0;
    int style = -1;
    ASSERT_EQ(Engine().getCellStyle(fill, colour, unused, availability, style), 1);
    EXPECT_EQ(style, 14);
    EXPECT_EQ(colour, CCellLine::kNoColour);
    // Changing only the colours keeps the differing line's own style.
    const uint32_t before = At(table, 1, 0)->m_pen.lines[CCellPen::kLeft].style;
    ASSERT_EQ(Engine().changeTableAttr(CTableEngine::kQuickLineColour, static_cast<int32_t>(kRed)), 1);
    EXPECT_EQ(At(table, 1, 0)->m_pen.lines[CCellPen::kLeft].color, kRed);
    EXPECT_EQ(At(table, 1, 0)->m_pen.lines[CCellPen::kLeft].style, before);
    ASSERT_EQ(Engine().getCellStyle(fill, colour, unused, availability, style), 1);
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(style, 15);
}

TEST_F(TableBorders, TheColourCommandWithNoColourRemovesEveryLineAndDiagonal)
{
    CBTable* table = Grid(2, 2);
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
    ASSERT_EQ(At(table, 0, 0)->setCrossLine(diagonals), 1);
    Mark(table, Block(2, 2));
    ASSERT_EQ(Engine().changeTableAttr(CTableEngine::kQuickLineColour, -1), 1);
    for (const Cell& c : Block(2, 2)) {
        for (int side = 0; side < 4; ++side) {
            EXPECT_TRUE(Line(At(table, c.row, c.col), side).isNone());
        }
    }
    const CCrossLine* kept = At(table, 0, 0)->m_pCrossLine;
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->upLine.isNone());
    EXPECT_TRUE(kept->downLine.isNone());
    EXPECT_EQ(Engine().changeTableAttr(3, 0), 0);  // not a quick kind
}

TEST_F(TableBorders, FillsAreMadeSolidAndEmptiedButNeverMadeEmpty)
{
    CBTable* table = Grid(1, 3);
    Mark(table, {{0, 0}});
    ASSERT_EQ(Engine().changeTableAttr(CTableEngine::kQuickFillColour, static_cast<int32_t>(kBlue)), 1);
    ASSERT_NE(At(table, 0, 0)->m_pFillShape, nullptr);
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape->brushType, CCellFillShape::kSolidBrush);
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape->foreColor, kBlue);
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape->penColor, CCellLine::kNoColour);
    Mark(table, Block(1, 3));
    ASSERT_EQ(Engine().SetCellBorderProperty(kFill, 0, 0, 0, 0, 0, 0, 0, CCellLine::kNoColour), 1);
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape->brushType, CCellFillShape::kEmptyBrush);
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape->foreColor, CCellLine::kNoColour);
    EXPECT_EQ(At(table, 0, 1)->m_pFillShape, nullptr);
    // A uniform fill reads back; a mixed one does not.
    ASSERT_EQ(Engine().SetCellBorderProperty(kFill, 0, 0, 0, 0, 0, 0, 0, kRed), 1);
    _tagGUIBORDERINFO gui;
    ASSERT_EQ(Engine().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.fillColor, kRed);
    Mark(table, {{0, 0}});
    ASSERT_EQ(Engine().processColorOfCellFill(kBlue), 1);
    Mark(table, Block(1, 3));
    ASSERT_EQ(Engine().getBorderProperty(gui), 1);
    EXPECT_EQ(gui.fillColor, CCellLine::kNoColour);
    std::unique_ptr<CGrapAttrData> attributes(Engine().getGrapAttrData());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->m_nFillForeColor, kBlue);
}

TEST_F(TableBorders, RecordHelpersSetWhatTheyName)
{
    CTableBorderInfo info;
    const int32_t widths[6] = {1, 2, 3, 4, 5, 6};
    info.diagonalFlag = info.diagonalColourFlag = 1;
    CTableEngine::setBorderLineStyle(info, widths, 0x0104, kRed);
    EXPECT_EQ(info.widthFlag + info.styleFlag + info.colourFlag, 3);
    EXPECT_EQ(info.diagonalFlag + info.diagonalColourFlag, 0);
    EXPECT_EQ(info.lines[CTableBorderInfo::kInnerHorizontal].width, 6);
    EXPECT_EQ(info.lines[CTableBorderInfo::kOuterTop].style, 0x0104u);
    CTableBorderInfo typed;
    CTableEngine::setBorderLineType(typed, 0x25 | 0x40);
    EXPECT_EQ(typed.lineMask, 0x25u);
    EXPECT_EQ(typed.styleFlag, 1);
    CTableEngine::setCellColor(typed, kBlue);
    EXPECT_EQ(typed.fillFlag, 1);
    EXPECT_EQ(typed.fillColor, kBlue);
}

// The graphic attributes of marked cells: a fill each, read back from the first; nothing
// without a marking.
TEST_F(TableBorders, GraphicAttributesFillTheMarkedCells)
{
    CBTable* table = Grid(2, 2);
    CGrapAttrData attributes;
    attributes.m_nFillForeColor = kBlue;
    EXPECT_EQ(Engine().setGrapAttr(&attributes, nullptr), 0);
    EXPECT_EQ(Engine().getGrapAttrData(), nullptr);
    Mark(table, {{0, 1}, {1, 1}});
    ASSERT_EQ(Engine().setGrapAttr(&attributes, nullptr), 1);
    for (const Cell& c : std::vector<Cell>{{0, 1}, {1, 1}}) {
        const CCellFillShape* fill = At(table, c.row, c.col)->m_pFillShape;
        ASSERT_NE(fill, nullptr);
        EXPECT_TRUE(fill->isShown());
        EXPECT_EQ(fill->foreColor, kBlue);
    }
    EXPECT_EQ(At(table, 0, 0)->m_pFillShape, nullptr) << "an unmarked cell was filled";
    std::unique_ptr<CGrapAttrData> read(Engine().getGrapAttrData());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_nFillForeColor, kBlue);
}

TEST_F(TableBorders, NothingIsDoneWithoutCells)
{
    _tagGUIBORDERINFO gui;
    EXPECT_EQ(Engine().getBorderProperty(gui), 0);
    EXPECT_EQ(SetAll(0x3F, 1, kRed), 0);
    EXPECT_EQ(Engine().changeTableAttr(CTableEngine::kQuickLineWidth, 20), 0);
    EXPECT_EQ(Engine().clearMarkedCellEquation(), 0);
    EXPECT_EQ(Engine().getGrapAttrData(), nullptr);
    CBTable* table = Grid(1, 2);
    At(table, 0, 1)->m_pEquation = new CCellEquation();
    Mark(table, Block(1, 2));
    EXPECT_EQ(Engine().clearMarkedCellEquation(), 1);
    EXPECT_EQ(At(table, 0, 1)->m_pEquation, nullptr);
}

// Each heap request refused in turn: a command that answers 0 has changed no line, diagonal
// or fill of any cell, and one that answers 1 has changed them all.
TEST_F(TableBorders, ARefusedRequestLeavesNothingHalfMade)
{
    const Command cases[] = {
        {"dialog", EveryLineAndTheFillByTheDialog},
        {"quick fill", QuickFill},
        {"graphic attributes",
         [](CTableEngine& e) {
             CGrapAttrData attributes;
             attributes.m_nFillForeColor = kBlue;
             return e.setGrapAttr(&attributes, nullptr);
         }},
        {"diagonals",
         [](CTableEngine& e) {
             std::unique_ptr<CTableBorderInfo> info(e.setCellBorderDlgParam(&e.markFrameSets));
             if (info == nullptr) {
                 return 0;
             }
             info->diagonalFlag = 1;
             info->diagonals.upLine.setData(kRed, 0x0101, 10);
             return e.setAttCell(&e.markFrameSets, *info);
         }},
    };
    constexpr int kSides = 4;
    struct Look {
        uint32_t style[kSides];
        uint32_t colour[kSides];
        bool solid;
        bool diagonals;
        bool operator==(const Look&) const = default;
    };
    auto lookOf = [](CBCell* cell) {
        Look look{};
        for (int side = 0; side < kSides; ++side) {
            look.style[side] = cell->m_pen.lines[side].style;
            look.colour[side] = cell->m_pen.lines[side].color;
        }
        look.solid = cell->m_pFillShape != nullptr && cell->m_pFillShape->brushType == CCellFillShape::kSolidBrush;
        look.diagonals = cell->m_pCrossLine != nullptr;
        return look;
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        CBTable* table = Grid(2, 2);
        std::vector<Look> before;
        for (const Cell& cell : Block(2, 2)) {
            before.push_back(lookOf(At(table, cell.row, cell.col)));
        }
        int result = -1;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            result = -1;
            Mark(table, Block(2, 2));
        };
        sweep.operation = [&] { result = c.run(Engine()); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            int changed = 0;
            size_t i = 0;
            for (const Cell& cell : Block(2, 2)) {
                changed += lookOf(At(table, cell.row, cell.col)) == before[i++] ? 0 : 1;
            }
            EXPECT_EQ(changed, result == 1 ? 4 : 0) << "answered " << result;
        };
        sweep.release = [&] {
            Engine().removeAllMarkingFrameSets(nullptr);
            Engine().cellMarkState = 0;
            Engine().arrangeCells.clear();
            for (const Cell& cell : Block(2, 2)) {
                CBCell* at = At(table, cell.row, cell.col);
                delete at->m_pFillShape;
                at->m_pFillShape = nullptr;
                delete at->m_pCrossLine;
                at->m_pCrossLine = nullptr;
                for (int side = 0; side < kSides; ++side) {
                    at->m_pen.lines[side].style = before[0].style[side];
                    at->m_pen.lines[side].color = before[0].colour[side];
                }
            }
        };
        // The commands' own requests; their undo records' are swept with the records.
        AppStatic().noUndo = 1;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        AppStatic().noUndo = 0;
    }
}

// A command the heap refuses leaves no record that undoes nothing: the history is as it was,
// or empty; a command done adds its one record (or, its record refused, empties it).
TEST_F(TableBorders, ARefusedCommandLeavesTheHistoryIntactOrEmpty)
{
    const Command cases[] = {
        {"dialog", EveryLineAndTheFillByTheDialog},
        {"quick fill", QuickFill},
        {"quick line colour", [](CTableEngine& e) { return e.changeTableAttr(CTableEngine::kQuickLineColour, kRed); }},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        CBTable* table = Grid(2, 2);
        int result = -1;
        doc->undoEngine.resetUndoData();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            doc->undoEngine.resetUndoData();
            ASSERT_EQ(doc->undoEngine.storeUndoData(kUndoInsertChar, new CUndoAddChar()), 1);
            Mark(table, Block(2, 2));
        };
        sweep.operation = [&] { result = c.run(Engine()); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            const int records = doc->undoEngine.undoStack.count();
            if (result == 1) {
                // Its record, or none when the record itself was refused (the history goes).
                EXPECT_TRUE(records == 2 || records == 0) << records;
            } else {
                EXPECT_LE(records, 1) << "a refused command left a record";
            }
        };
        sweep.release = [&] {
            Engine().removeAllMarkingFrameSets(nullptr);
            Engine().cellMarkState = 0;
            Engine().arrangeCells.clear();
            doc->undoEngine.resetUndoData();
            for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    delete cell->m_pFillShape;
                    cell->m_pFillShape = nullptr;
                }
            }
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

}  // namespace
