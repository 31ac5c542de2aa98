// The shared strings part ("sst"): one xls2007sst a `si` item, its text and, for rich text,
// its runs (a font of the book and the position the run starts at).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"
#include "sheetmodel/xls_cell.h"
#include "xlsx/xlsx_styles.h"

class xlsxBook;

// The room to reserve ahead for a shared strings part announcing `announced` items in
// `partBytes` bytes: the count is a hint only, never more items than the part could hold
// (the shortest item, "<si/>", takes five bytes); 0 when either is unknown.
size_t SharedStringRoom(int64_t announced, int64_t partBytes);

class xls2007sst : public TqCallbackBase {
public:
    // The most fonts the book may hold for runs to get fonts of their own.
    static constexpr int kMostRunFonts = 32766;

    explicit xls2007sst(xlsxBook* book) : m_book(book) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    const BString& text() const { return m_text; }
    const std::vector<KDWxlsFormatInfo>& runs() const { return m_runs; }

private:
    void EndRunProperties();

    xlsxBook* m_book;
    BString m_text;
    std::vector<KDWxlsFormatInfo> m_runs;
    bool m_inRun = false;  // between an `rPr` and its end
    xlsxFontFields m_font;
};
