// What the model asks of the formula engine, and the formula object names and cells hold.
// Until the engine is built, requests do nothing and a formula keeps the text it was given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class xlsBRegion;
class xlsCalcFixupListener;
class xlsCell;
class xlsSheet;
class xlsTRange;
class xlsValue;

class xlsCalcFormula : public xlsBaseObj {
public:
    explicit xlsCalcFormula(const BString& text) : m_text(text) {}
    const char* className() const override { return "xlsCalcFormula"; }
    const BString& getText() const { return m_text; }
    // The engine's formulas copy their tokens; this one its text.
    virtual xlsCalcFormula* duplicate() const { return new xlsCalcFormula(m_text); }

protected:
    xlsCalcFormula() = default;

private:
    BString m_text;
};

// Told by the reference fix-up before it changes a formula holder (a formula cell or a
// defined name) or an object, so that an undo record can keep what was there.
class xlsCalcFixupListener {
public:
    virtual ~xlsCalcFixupListener() = default;
    // Before the holder gets the formula in place of its own.
    virtual void changingFormula(xlsObj* holder, const xlsCalcFormula* formula) = 0;
    // Before the object changes: the copy kept of it.
    virtual xlsObj* saveObject(xlsObj* object) = 0;
};

// What keeps formulas the engine must not let go (an undo record's saved copies).
class xlsFormulaContainer {
public:
    virtual ~xlsFormulaContainer() = default;
    virtual void setFormulasAsUsed() {}
};

// A drawing object's formula (a chart's series part) as the reference fix-up reaches it; the
// object owns the formula, unshared.
class xlsCalcFormulaContainer : public xlsBaseObj {
public:
    static constexpr int kClassNumber = 100;
    const char* className() const override { return "xlsCalcFormulaContainer"; }
    bool instanceof (int classNumber) const override { return classNumber == kClassNumber; }
    virtual const xlsCalcFormula* getFormula() const = 0;
    virtual xlsSheet* getSheet() const = 0;
    // Takes the formula and hands back the one held before, the caller's.
    virtual xlsCalcFormula* swapFormula(xlsCalcFormula* formula) = 0;
};

// A formula writer of one book and binary version: formulas into byte code, and the
// reference records their references need. The file layer makes it; the model names it only.
class xlsCalcWriter {
public:
    virtual ~xlsCalcWriter() = default;
    // The bytes of the last prepared formula: the tokens (getPostfixSize) then the array
    // constants (getTotalSize in all).
    virtual const std::vector<uint8_t>& getPostfix() const = 0;
    virtual int getPostfixSize() const = 0;
    virtual int getTotalSize() const = 0;
    // The last prepared formula was written in a lossy way (a reference as an error token).
    virtual bool hadUnsupportedFeature() const = 0;
    // 0 written, 1 written with a function the version marks, 2 written as #N/A.
    virtual int prepareFormula(const xlsCalcFormula* formula, int row, int col, int options, int versionMask) = 0;
    // The numbering of the references the formulas of the book (wholeBook) or the sheet use.
    virtual void setIndexesForWriting(xlsSheet* sheet, bool wholeBook) = 0;
    // The reference records, appended whole (type and length first).
    virtual void writeSupBooks(std::vector<uint8_t>* records) = 0;
    // A name or saved text of the reference records was written shortened.
    virtual bool hadTextCut() const = 0;
};

class xlsCalcEngine {
public:
    // Versions: 1 Excel 5, 2 Excel 97, 3 the large grid.
    using WriterMaker = std::unique_ptr<xlsCalcWriter> (*)(xlsBook* book, short version);

    virtual ~xlsCalcEngine() = default;
    // The file layer, which the model sits below, gives the maker of its formula writers.
    static void setWriterMaker(WriterMaker maker);
    // The book's formula writer for the version; null while no maker is set.
    static std::unique_ptr<xlsCalcWriter> getWriter(xlsBook* book, short version);

    virtual void checkRecalc(xlsBook*, bool) {}
    virtual void recalc(xlsBook*, bool) {}
    virtual void invalidateRecalc(xlsBook*) {}
    virtual void invalidateOrder(xlsBook*) {}
    virtual bool isNeedsRecalc(xlsBook*) { return false; }
    virtual void invalidateSupBooks() {}
    virtual void checkSupBooks(xlsBook*) {}
    virtual void fixupSheets(xlsBook*, int, int, int, xlsCalcFixupListener*) {}
    virtual void fixupExternSheets(xlsBook*, int, int) {}
    virtual void gc() {}
    virtual xlsCalcFormula* parse(xlsBook*, const BString& text, int, int, int) { return new xlsCalcFormula(text); }
    virtual BString unparse(const xlsCalcFormula* formula, xlsBook*, int, int, int) { return formula->getText(); }

    // Typed formula text at a cell: compiled and, with `store`, given to the cell (which keeps
    // its format); an array formula covers that one cell. False when it does not compile.
    virtual bool compileCellFormula(xlsSheet*, int, int, const BString&, bool, bool) { return false; }
    // Typed array-formula text (without "=") over the range: every cell shares the formula.
    // False, nothing changed, when it does not compile.
    virtual bool enterArrayFormula(xlsSheet*, int, int, int, int, const BString&) { return false; }
    // The text of the cell's formula without "=", empty for a cell without one.
    virtual BString getCellFormulaText(const xlsCell*, int, int) { return BString(); }
    // The function number when the cell's formula is one call of a built-in function, else -1.
    virtual int getCalledFunction(const xlsCell*) { return -1; }
    // The formula's value at a cell; false, the value empty, when it cannot be calculated.
    virtual bool evaluateFormula(const xlsCalcFormula*, xlsSheet*, int, int, xlsValue*) { return false; }
    // The reference the formula gives at a cell as the region's ranges; the region stays
    // empty when the result is no reference.
    virtual void evaluateRegion(const xlsCalcFormula*, xlsSheet*, int, int, xlsBRegion&) {}
    // What depends on the cell, calculated again.
    virtual void recalcFrom(xlsSheet*, int, int) {}
    // After a block of one of the book's sheets moved by the deltas: every formula of the
    // book, a defined name's too, that points into the block points where its cells went,
    // and a moved formula cell keeps pointing at what it pointed at.
    virtual void moveReferences(xlsBook*, xlsSheet*, const xlsTRange&, int, int) {}
    // The block of sheets source1 to source2 (rows r1..r2, columns c1..c2) of the source book
    // moved to the destination block: every reference of every open book follows, those into
    // cells the move overwrote become #REF!, and with flags bit 0 (shrink) a range cut by the
    // destination shrinks. The listener (may be null) hears of every formula replaced.
    struct FixupBlock {
        xlsBook* book;
        int sheet1;
        int row1;
        int col1;
        int sheet2;
        int row2;
        int col2;
    };
    virtual void fixup(const FixupBlock&, const FixupBlock&, int, xlsCalcFixupListener*) {}
    // The formula the cell at (row, col) holds swapped for the given one (a formula the
    // engine made); the one it held before, null when it held none.
    virtual const xlsCalcFormula* swapCellFormula(xlsSheet*, int, int, const xlsCalcFormula*) { return nullptr; }
    // The formula of the cell as a copy pasted from (fromRow, fromCol) to (row, col) holds it:
    // a relative reference moved past the sheet's edge becomes #REF!, as in every
    // spreadsheet's paste. Null when the cell's own formula serves unchanged.
    virtual const xlsCalcFormula* pastedFormula(const xlsCell*, int, int, int, int) { return nullptr; }
};
