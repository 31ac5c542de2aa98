// Defined names (a formula given a name, for the whole book or one sheet, fourteen of them
// built in and stored by number as the binary format does) and the custom header texts of
// rows or columns.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_index_array.h"

class xlsBRegion;
class xlsCalcFormula;
class xlsGroup;

class xlsDefinedName : public xlsIndexObj, public xlsParseConstants {
public:
    static constexpr int kBuiltinNames = 14;
    static constexpr int kPrintArea = 6;
    static constexpr int kPrintTitles = 7;

    explicit xlsDefinedName(xlsBook* book) : m_book(book) {}
    xlsDefinedName(const xlsDefinedName&) = delete;
    xlsDefinedName& operator=(const xlsDefinedName&) = delete;
    ~xlsDefinedName() override;

    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    const char* className() const override { return "xlsDefinedName"; }

    static BString getBuiltinName(int code);
    BString getName() const;
    void setName(const BString& text);
    // A built-in name by its number, as the binary format stores it.
    void setBuiltinCode(int code)
    {
        m_text = BString(BChar(static_cast<uint16_t>(code)));
        m_builtin = true;
    }
    bool equals(const BString& text) const { return getName() == text; }
    using xlsObj::equals;
    BString getFormula(xlsBook* book, int row, int col, int options) const;
    void setFormula(xlsBook* book, int row, int col, const BString& text, int options);
    const xlsCalcFormula* getFormula() const { return m_formula; }
    // The old formula, now the caller's.
    xlsCalcFormula* swapFormula(xlsCalcFormula* formula);
    xlsSheet* getSheet() const { return nullptr; }
    void evaluate(xlsSheet* sheet, xlsBRegion& region) const;
    bool showInDlg() const;
    static bool isValidName(xlsGroup* group, const BString& text);

    xlsBook* getBook() const { return m_book; }
    bool isBuiltin() const { return m_builtin; }
    // Whether this is the built-in name of that number; asks the heap for nothing.
    bool isBuiltin(int code) const { return m_builtin && BuiltinCode() == code; }
    int getSheetNumber() const { return m_sheet; }
    void setSheetNumber(int sheet) { m_sheet = sheet; }
    const BString& getText() const { return m_text; }

    bool m_hidden = false;
    bool m_function = false;
    bool m_command = false;
    bool m_macro = false;
    bool m_complex = false;
    int32_t m_functionGroup = 0;
    uint8_t m_shortcut = 0;

private:
    static const char* const m_builtinNames[kBuiltinNames];

    // The built-in number of the text's first character (0 for one above U+00FF).
    int BuiltinCode() const;

    xlsBook* m_book;
    bool m_builtin = false;
    BString m_text;
    int32_t m_sheet = 0;
    xlsCalcFormula* m_formula = nullptr;
};

class xlsHdrName : public xlsBaseObj {
public:
    xlsObj* clone(xlsCopyInfo*) const override
    {
        auto* made = new xlsHdrName;
        made->m_text = m_text;
        return made;
    }
    void copy(const xlsObj* source, xlsCopyInfo*) override
    {
        if (const auto* other = dynamic_cast<const xlsHdrName*>(source)) {
            m_text = other->m_text;
        }
    }
    const char* className() const override { return "xlsHdrName"; }
    BString m_text;
};

// Owns its entries.
class xlsHdrNames : public xlsBaseArray {
public:
    ~xlsHdrNames() override { clear(0, getSize()); }
    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsHdrNames"; }
    void setName(int index, const BString& text);
    BString getName(int index) const;
    void copyNames(int first, int last, const xlsHdrNames* source, int sourceFirst, int count);
};
