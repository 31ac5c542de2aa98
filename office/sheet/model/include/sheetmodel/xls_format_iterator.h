// Changing a format attribute over a range: every cell, the row and column formats of whole
// rows and columns and the sheet's default formats, each distinct old format converted once
// a run by the subclass's changeFormat.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetmodel/xls_trange.h"

class xlsBook;
class xlsRCInfoList;
class xlsSSFormat;
class xlsSheet;

class xlsFormatIterator : public xlsObj {
public:
    xlsFormatIterator(xlsSheet* sheet, const xlsTRange& range);
    const char* className() const override { return "xlsFormatIterator"; }
    // Turns the copy of an old format into the new one.
    virtual void changeFormat(xlsSSFormat*) {}

    int iterate(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol, bool rowHeights);
    // Single-format mode: the new index of that one format.
    int iterate(xlsSheet* sheet, int format, bool rowHeights);
    int newFormat(int old);
    void checkNewValueCells(int first, int last, xlsRCInfoList* runs, xlsRCInfoList* otherRuns, bool byColumns);

    void setForce(bool on) { m_force = on; }
    void setFixedResult(int index)
    {
        m_fixed = true;
        m_fixedIndex = index;
    }
    void setFill(bool on) { m_fill = on; }
    int getCurrentRow() const { return m_row; }
    int getCurrentCol() const { return m_col; }
    bool isBusy() const { return m_busy; }

private:
    void Bind(xlsSheet* sheet);
    int Combine(int first, int second);
    void ConvertRuns(xlsRCInfoList* list, int first, int last, bool rows);
    void ConvertCells();

    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;
    bool m_force = false;
    bool m_fixed = false;
    int32_t m_fixedIndex = 0;
    bool m_busy = false;
    xlsTRange m_range;
    std::vector<int16_t> m_single;
    int32_t m_row = 0;
    int32_t m_col = 0;
    bool m_fill = true;
    bool m_keepDefault = false;
    // The new index of each old format met in this run, -1 while not converted.
    std::vector<int32_t> m_newIndex;
};

// Gives every format the number format.
class xlsValFormatIterator : public xlsFormatIterator {
public:
    xlsValFormatIterator(xlsSheet* sheet, const xlsTRange& range, int valueFormat)
        : xlsFormatIterator(sheet, range), m_valueFormat(valueFormat)
    {}
    const char* className() const override { return "xlsValFormatIterator"; }
    void changeFormat(xlsSSFormat* format) override;

private:
    int32_t m_valueFormat;
};
