// Cells and rows: a cell is a value with a 16-bit word of format index and formula
// bookkeeping bits, its sheet and its rich-text runs; a row is an array of cells by column.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_value.h"

class xlsSSFormat;
class xlsValidationRule;

// One character run of a rich-text cell as the reader found it.
struct KDWxlsFormatInfo {
    int32_t start = 0;
    int32_t font = 0;
};

class xlsCell : public xlsValue {
public:
    static constexpr int kClassNumber = 101;
    static constexpr int kDefaultFormat = 15;
    static constexpr uint16_t kFormatMask = 0x0FFF;
    static constexpr uint16_t kFormula = 0x1000;
    static constexpr uint16_t kOrdered = 0x2000;
    static constexpr uint16_t kCircular = 0x4000;

    explicit xlsCell(xlsSheet* sheet, int format = kDefaultFormat)
        : m_flags(static_cast<uint16_t>(format)), m_sheet(sheet)
    {}
    ~xlsCell() override;

    bool instanceof (int classNumber) const override { return classNumber == kClassNumber; }
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    const char* className() const override { return "xlsCell"; }

    virtual int getCol() const { return -1; }
    virtual int getRow() const { return -1; }
    virtual int getFormat() const { return m_flags & kFormatMask; }
    virtual const xlsObj* getFormula() const { return nullptr; }
    const xlsValueFormat* getValueFormat() const override;
    virtual bool hasSubtotal() const { return false; }
    virtual void setFormula(xlsObj*) {}
    virtual void setRC(int, int) {}
    virtual void copyFormat(const xlsCell* other, xlsCopyInfo* info);
    bool isLogicalShownAsNumeric() const override;

    bool isFormula() const { return (m_flags & kFormula) != 0; }
    bool isOrdered() const { return (m_flags & kOrdered) != 0; }
    bool isCircular() const { return (m_flags & kCircular) != 0; }
    bool isUnorderedFormula() const { return (m_flags & (kFormula | kOrdered)) == kFormula; }
    void setOrdered() { m_flags |= kOrdered; }
    void resetOrdered() { m_flags &= ~kOrdered; }
    void setCircular() { m_flags |= kCircular; }
    void resetCircular() { m_flags &= ~kCircular; }
    void resetCircularAndSetOrdered()
    {
        resetCircular();
        setOrdered();
    }
    void resetOrderedAndCircular() { m_flags &= ~(kOrdered | kCircular); }
    bool isValue() const { return getType() != kEmpty; }
    void clearValue() { xlsValue::clear(); }
    // Callers pass indexes below 4,096; the bits above the index are kept.
    void setFormat(int index) { m_flags = static_cast<uint16_t>((m_flags & ~kFormatMask) | index); }
    uint16_t getFlagWord() const { return m_flags; }
    // Only a formula cell (the formula engine's subclass) sets the formula bit.
    void setFlagWord(uint16_t flags) { m_flags = flags; }

    void copyValue(const xlsValue* value) { TqCopy(value); }
    // Only a formula cell can hold an array formula.
    virtual bool isArrayFormula() const { return false; }
    // The range of the array formula the cell belongs to: false, and nothing written, for
    // any other cell.
    virtual bool getArrayRange(int* /*row1*/, int* /*col1*/, int* /*row2*/, int* /*col2*/) const { return false; }
    const xlsValidationRule* getValidationRule(const xlsSheet* sheet) const;
    bool hasValidationRule(const xlsSheet* sheet) const;
    void getExcelValue(uint8_t* bytes, int offset) const;
    void setExcelValue(const uint8_t* bytes);

    xlsSheet* getSheet() const override { return m_sheet; }
    void setSheet(xlsSheet* sheet) { m_sheet = sheet; }
    // Takes the runs (null for none).
    void setFormatInfo(BArray<KDWxlsFormatInfo>* runs);
    const BArray<KDWxlsFormatInfo>* getFormatInfo() const { return m_runs; }
    BArray<KDWxlsFormatInfo>* getFormatInfo() { return m_runs; }
    int32_t getSharedStringNumber() const { return m_sharedString; }
    void setSharedStringNumber(int32_t n) { m_sharedString = n; }

private:
    uint16_t m_flags;
    xlsSheet* m_sheet;
    BArray<KDWxlsFormatInfo>* m_runs = nullptr;
    int32_t m_sharedString = 0;
};

class xlsRow : public xlsBaseArray {
public:
    xlsRow() = default;
    ~xlsRow() override;

    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    const char* className() const override { return "xlsRow"; }

    xlsCell* getCell(int col) const { return static_cast<xlsCell*>(getObject(col)); }
    // The first column with a cell, 0 when the row has none.
    int getCell1() const { return getFirst() < 0 ? 0 : getFirst(); }
    // The cell a value is about to be written into: a formula cell gives way to a plain one
    // of the same format, a missing one is made with the default format.
    xlsCell* initCell(xlsSheet* sheet, int col);
    void growCells(int col, bool exact);
    void checkCell(int col) { growCells(col, false); }
    void setCell(int col, xlsCell* cell) { setObject(col, cell); }
    int32_t getAttributes() const { return m_attributes; }
    void setAttributes(int32_t word) { m_attributes = word; }

private:
    int32_t m_attributes = 0;
};
