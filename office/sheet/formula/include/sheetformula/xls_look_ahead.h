// One frame of the depth-first walk that orders formula cells after the cells they use.
#pragma once

#include "sheetmodel/xls_trange.h"

class xlsCalCalcEngine;
class xlsCalcCell;
class xlsDefinedName;
class xlsSheet;
class xlsToken;

class xlsLookAhead {
public:
    explicit xlsLookAhead(xlsCalCalcEngine* engine) : m_engine(engine) {}
    // The parent frames deleted in a loop: a long chain of dependants is deep.
    ~xlsLookAhead() { DeletePrevLink(); }
    void DeletePrevLink();

    void set(xlsCalcCell* cell);
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }
    xlsSheet* getSheet() const { return m_sheet; }
    void advance();
    void linkInRef(int row, int col) { linkInRef(m_sheet, row, col); }
    void linkInRef(xlsSheet* sheet, int row, int col);
    void linkInArea(int row1, int col1, int row2, int col2) { linkInArea3d(m_sheet, row1, col1, row2, col2); }
    void linkInArea3d(xlsSheet* sheet, int row1, int col1, int row2, int col2);
    void linkInName(xlsDefinedName* name);
    // Builds the chain of the engine's books.
    static void setOrder(xlsCalCalcEngine* engine);

    xlsLookAhead* m_parent = nullptr;
    xlsLookAhead* m_link = nullptr;

private:
    void CopyFrom(const xlsLookAhead* other);
    void push(xlsCalcCell* cell);
    bool NextInRange();

    xlsCalCalcEngine* m_engine;
    xlsSheet* m_sheet = nullptr;
    int m_row = 0;
    int m_col = 0;
    xlsCalcCell* m_cell = nullptr;
    const xlsToken* m_token = nullptr;
    xlsDefinedName* m_name = nullptr;
    bool m_inRange = false;
    xlsSheet* m_areaSheet = nullptr;
    xlsTRange m_area;
    int m_areaRow = 0;
    int m_areaCol = 0;
};
