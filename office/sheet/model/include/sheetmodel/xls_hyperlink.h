// A link target with an optional location and tooltip attached to a rectangle of cells.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_trange.h"

class xlsHyperLink : public xlsBaseObj {
public:
    xlsHyperLink() : m_range(-1, -1) {}
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    const char* className() const override { return "xlsHyperLink"; }

    void setHyperLinkStr(const BString& text, int kind);
    void setTextMarkStr(const BString& text) { m_textMark = text; }
    void setToolTipStr(const BString& text) { m_tooltip = text; }
    // An internal target "sheet!cell": the link takes the cell and goes to that sheet, which
    // takes it; nothing when the book has no sheet of that name.
    void parsing(xlsBook* book);

    xlsTRange& getRange() { return m_range; }
    const xlsTRange& getRange() const { return m_range; }
    int getKind() const { return m_kind; }
    const BString& getTarget() const { return m_target; }
    const BString& getTextMark() const { return m_textMark; }
    const BString& getToolTip() const { return m_tooltip; }

private:
    xlsTRange m_range;
    int32_t m_kind = 0;
    BString m_target;
    BString m_textMark;
    BString m_tooltip;
};
