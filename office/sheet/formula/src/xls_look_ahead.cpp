// The calculation chain: a depth-first walk over every formula's references, each cell
// appended after the formula cells it uses; meeting a cell on the current path marks a cycle.
#include "sheetformula/xls_look_ahead.h"

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_sheet.h"

void xlsLookAhead::DeletePrevLink()
{
    xlsLookAhead* parent = m_parent;
    m_parent = nullptr;
    while (parent != nullptr) {
        xlsLookAhead* above = parent->m_parent;
        parent->m_parent = nullptr;
        delete parent;
        parent = above;
    }
}

void xlsLookAhead::CopyFrom(const xlsLookAhead* other)
{
    m_sheet = other->m_sheet;
    m_row = other->m_row;
    m_col = other->m_col;
    m_cell = other->m_cell;
    m_token = other->m_token;
    m_name = other->m_name;
    m_inRange = other->m_inRange;
    m_areaSheet = other->m_areaSheet;
    m_area = other->m_area;
    m_areaRow = other->m_areaRow;
    m_areaCol = other->m_areaCol;
    m_parent = other->m_parent;
}

void xlsLookAhead::set(xlsCalcCell* cell)
{
    m_sheet = cell->getSheet();
    m_row = cell->getRow();
    m_col = cell->getCol();
    m_cell = cell;
    m_token = cell->getCalcFormula()->getFirstToken();
    m_name = nullptr;
    m_inRange = false;
    cell->setCircular();
}

void xlsLookAhead::advance()
{
    if (m_token != nullptr) {
        m_token = m_token->m_next;
    }
}

void xlsLookAhead::push(xlsCalcCell* cell)
{
    xlsLookAhead* saved = m_engine->getLookAhead();
    saved->CopyFrom(this);
    set(cell);
    m_parent = saved;
}

void xlsLookAhead::linkInRef(xlsSheet* sheet, int row, int col)
{
    xlsCell* cell = sheet != nullptr ? sheet->getCell(row, col) : nullptr;
    auto* formula = cell != nullptr && cell->isUnorderedFormula() ? dynamic_cast<xlsCalcCell*>(cell) : nullptr;
    if (formula == nullptr) {
        advance();
    } else if (formula->isCircular()) {
        m_engine->setCircular();
        advance();
    } else {
        push(formula);
    }
}

bool xlsLookAhead::NextInRange()
{
    int lastRow = std::min(m_area.getRow2(), m_areaSheet->getSize() - 1);
    for (int row = m_areaRow; row <= lastRow; ++row) {
        xlsRow* cells = m_areaSheet->getRow(row);
        int lastCol = cells != nullptr ? std::min(m_area.getCol2(), cells->getSize() - 1) : -1;
        for (int col = row == m_areaRow ? m_areaCol : m_area.getCol1(); col <= lastCol; ++col) {
            xlsCell* cell = cells->getCell(col);
            if (cell == nullptr || !cell->isUnorderedFormula()) {
                continue;
            }
            if (cell->isCircular()) {
                m_engine->setCircular();
                continue;
            }
            if (auto* formula = dynamic_cast<xlsCalcCell*>(cell)) {
                m_areaRow = row;
                m_areaCol = col + 1;
                m_inRange = true;
                push(formula);
                return true;
            }
        }
    }
    return false;
}

void xlsLookAhead::linkInArea3d(xlsSheet* sheet, int row1, int col1, int row2, int col2)
{
    if (sheet == nullptr) {
        advance();
        return;
    }
    m_areaSheet = sheet;
    m_area.set(row1, col1, row2, col2);
    m_areaRow = row1;
    m_areaCol = col1;
    if (!NextInRange()) {
        advance();
    }
}

void xlsLookAhead::linkInName(xlsDefinedName* name)
{
    auto* formula = dynamic_cast<const xlsFormula*>(name != nullptr ? name->getFormula() : nullptr);
    // A mark, not a search of the parent frames: a walk is as deep as its chain of cells.
    if (formula == nullptr || formula->getFlags() == 0 || !m_engine->getNamesInProgress().insert(name).second) {
        advance();
        return;
    }
    xlsLookAhead* saved = m_engine->getLookAhead();
    saved->CopyFrom(this);
    m_parent = saved;
    m_name = name;
    m_token = formula->getFirstToken();
    m_inRange = false;
}

void xlsLookAhead::setOrder(xlsCalCalcEngine* engine)
{
    std::vector<xlsCalcCell*> cells = engine->getFormulaCells();
    for (xlsCalcCell* cell : cells) {
        cell->m_nextInChain = nullptr;
        cell->resetOrderedAndCircular();
    }
    engine->getNamesInProgress().clear();
    xlsLookAhead frame(engine);
    for (xlsCalcCell* start : cells) {
        if (start->isOrdered()) {
            continue;
        }
        frame.set(start);
        while (true) {
            if (frame.m_token != nullptr) {
                const_cast<xlsToken*>(frame.m_token)->lookAhead(&frame);
                continue;
            }
            bool finishedName = frame.m_name != nullptr;
            if (finishedName) {
                engine->getNamesInProgress().erase(frame.m_name);
            } else {
                frame.m_cell->resetCircularAndSetOrdered();
                engine->appendToChain(frame.m_cell);
            }
            xlsLookAhead* parent = frame.m_parent;
            if (parent == nullptr) {
                break;
            }
            frame.CopyFrom(parent);
            engine->release(parent);
            if (finishedName) {
                frame.advance();
            } else if (frame.m_inRange) {
                frame.m_inRange = false;
                if (!frame.NextInRange()) {
                    frame.advance();
                }
            }
        }
    }
}
