// The fixture of the table undo tests: grids fitted as the engine leaves them, the
// document's history, and dumps of every cell's sizes, looks and texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "table_cells.h"
#include "testing/case_sample.h"
#include "wordproc/caret.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc_fixture.h"

namespace table_undo_testing {

using table_testing::At;
using table_testing::Cell;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kAllLines = 0x800 | 0x400 | 0x200 | 0x100 | 0x3F;  // lines, styles, colours, fill
constexpr uint32_t kCodes = 0x222222;                                 // a code-2 line everywhere
enum Keys { kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

// The seeds of 1 to `all` a seeded sweep of table edits named `sweep` runs: seed n alone for
// VANTOR_TABLE_UNDO_SEED=n, every one for VANTOR_TABLE_UNDO_EVERY_SEED or VORN_EVERY_CASE,
// otherwise the `kept` seeds (those that once caught a fault) and every `stride`th of the rest
// from an offset that moves on with each commit (testing/case_sample.h).
inline std::vector<unsigned> SweepSeeds(std::string_view sweep, unsigned all, size_t stride,
                                        const std::vector<unsigned>& kept)
{
    if (const char* one = std::getenv("VANTOR_TABLE_UNDO_SEED"); one != nullptr) {
        return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    }
    std::vector<unsigned> seeds;
    if (std::getenv("VANTOR_TABLE_UNDO_EVERY_SEED") != nullptr) {
        for (unsigned seed = 1; seed <= all; ++seed) {
            seeds.push_back(seed);
        }
        case_sample::Record(sweep, all, all);
        return seeds;
    }
    std::vector<size_t> keptCases;
    for (unsigned seed : kept) {
        keptCases.push_back(seed - 1);
    }
    for (size_t index : case_sample::Sample(sweep, all, stride, keptCases).cases()) {
        seeds.push_back(static_cast<unsigned>(index + 1));
    }
    return seeds;
}

class UndoFixture : public wordproc_testing::WordDoc {
public:  // the table of cases below drives the fixture's helpers
    CTableEngine& Engine() { return doc->tableEngine; }
    CUndoEngine& History() { return doc->undoEngine; }
    FennikDoc* Document() { return doc; }
    int Undo() { return History().doUndo(nullptr, &doc->cmdEngine); }
    int Redo() { return History().doRedo(nullptr, &doc->cmdEngine); }

    CBTable* Grid(int rows, int columns)
    {
        CBTable* table = table_testing::MakeGrid(doc, rows, columns);
        frameIds.push_back(static_cast<uint16_t>(table->m_pFrame->m_nID));
        // Fitted as the engine leaves every table it touched, so that a re-fit keeps it.
        Engine().addAllToArrangeCells(table);
        Engine().adjustVerticalRedrawTable(0, 1);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                cell->m_nHeight = table_testing::H(*cell->getCellRect());
            }
        }
        return table;
    }
    void Mark(CBTable* table, const std::vector<Cell>& cells) { table_testing::MarkCells(Engine(), table, cells); }
    void MarkOnly(CBTable* table, int row, int col)
    {
        Mark(table, {{row, col}});
        Engine().markStartCell = Engine().markEndCell = At(table, row, col);
    }
    int SetBorders()
    {
        return Engine().SetCellBorderProperty(kAllLines, kCodes, kRed, kRed, kRed, kRed, kRed, kRed, kBlue);
    }

    // Every size the table keeps: its rectangle, each cell's rectangle and set height.
    static std::string Sizes(const CBTable* table)
    {
        std::ostringstream out;
        const BRect t = table->getTableRect();
        out << "table " << t.left << ',' << t.top << ',' << t.right << ',' << t.bottom << '\n';
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                const BRect& r = *cell->getCellRect();
                out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '/' << cell->m_nHeight << ' ';
            }
            out << '\n';
        }
        return out.str();
    }
    // Every cell's borders, diagonals and fill.
    static std::string Looks(const CBTable* table)
    {
        std::ostringstream out;
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                for (const CCellLine& line : cell->m_pen.lines) {
                    out << line.color << ':' << line.style << ':' << line.width << ' ';
                }
                if (const CCrossLine* cross = cell->m_pCrossLine) {
                    out << "x" << cross->mask;
                    for (const CCellLine* line : {&cross->upLine, &cross->downLine}) {
                        out << ':' << line->color << ':' << line->style << ':' << line->width;
                    }
                    out << ' ';
                }
                if (const CCellFillShape* fill = cell->m_pFillShape) {
                    out << "f" << fill->brushType << ':' << fill->foreColor;
                }
                out << '|';
            }
            out << '\n';
        }
        return out.str();
    }

    // The rows by their cells' frame ids, and the heading rows: the same cells in the same
    // places.
    static std::string Arrangement(const CBTable* table)
    {
        std::ostringstream out;
        out << "headings " << table->m_nHeadingRows << '\n';
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                out << cell->m_pFrame->m_nID << ' ';
            }
            out << '\n';
        }
        return out.str();
    }
    // Each cell's lines by their paragraph attribute and their characters' attributes: a
    // line given back is the one taken, not a fresh empty one.
    static std::string Attributes(const CBTable* table)
    {
        std::ostringstream out;
        table_testing::ForEachLine(table, [&](const CLine* line) {
            out << line->m_nParaAttrID << ':';
            for (int i = 0; i < line->getCharNum(); ++i) {
                out << line->getCharSet(i)->attrId << ',';
            }
            out << ' ';
        });
        return out.str();
    }
    // Everything the dumps show.
    static std::string Whole(const CBTable* table)
    {
        return Arrangement(table) + Sizes(table) + Looks(table) + Texts(table) + Attributes(table);
    }

    // Every cell's characters, paragraph marks as '|'.
    static std::string Texts(const CBTable* table)
    {
        std::string out;
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                for (char16_t c : table_testing::CellText(cell, u'|')) {
                    out += static_cast<char>(c);
                }
                out += ' ';
            }
            out += '\n';
        }
        return out;
    }
    // Each cell of the grid written "<row><column>".
    static void Label(CBTable* table)
    {
        int r = 0;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext(), ++r) {
            int c = 0;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++c) {
                table_testing::WriteText(cell, std::u16string{char16_t(u'0' + r), char16_t(u'0' + c)});
            }
        }
    }
    // A 1 x 2 table "x", "y" to paste from, under another id than the grids'.
    CBTable* Source()
    {
        CBTable* target = Engine().curTable;
        CBTable* source = Grid(1, 2);
        source->m_nTableID = 9;
        table_testing::WriteText(At(source, 0, 0), u"x");
        table_testing::WriteText(At(source, 0, 1), u"y");
        Engine().curTable = target;
        Engine().curTableId = target != nullptr ? target->m_nTableID : -1;
        return source;
    }

    void TearDown() override
    {
        History().resetUndoData();
        ReleaseEngine();
        for (uint16_t id : frameIds) {
            if (CFrame* frame = doc->frameList.getFrame(id)) {
                doc->frameList.remove(frame);
            }
        }
        WordDoc::TearDown();
    }
    // The engine's records dropped and the caret taken out of the tables about to go.
    void ReleaseEngine()
    {
        table_testing::ReleaseEngineRecords(Engine());
        doc->cmdEngine.caret.update(nullptr, 0, CCaret::kNone, 0, 0);
    }

    std::vector<uint16_t> frameIds;
    CBTable* pasteSource = nullptr;
};

}  // namespace table_undo_testing
