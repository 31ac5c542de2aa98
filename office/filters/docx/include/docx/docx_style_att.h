// A style of word/styles.xml (or the document defaults): its ids and name, and the
// paragraph, run and table properties it gives, read over those of its based-on style; and
// one font of the font table.
#pragma once

#include <cstdint>

#include "docx/docx_util.h"
#include "opc/xml_glue.h"

class CDocxLoader;
class CDocxParaAtt;
class CDocxTextAtt;
class CDocxTblPr;
class CDocxTrPr;
class CDocxTcPr;
class CDocxTblStylePr;

class CDocxStyleAtt : public TqCallbackBase {
public:
    explicit CDocxStyleAtt(CDocxLoader* loader);
    ~CDocxStyleAtt() override;
    CDocxStyleAtt(const CDocxStyleAtt&) = delete;
    CDocxStyleAtt& operator=(const CDocxStyleAtt&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readStyleInfo(TQ_XML_Parser_Callback_Info* info);
    // Copy of a based-on style's properties.
    void setData(const CDocxStyleAtt* source);

    CDocxLoader* loader;
    char type[16] = {};
    char styleId[64] = {};
    char name[128] = {};
    char basedOn[64] = {};
    uint8_t isDefault = 0;
    CDocxParaAtt* paraAtt = nullptr;
    CDocxTextAtt* textAtt = nullptr;
    CDocxTblPr* tblPr = nullptr;
    CDocxTrPr* trPr = nullptr;
    CDocxTcPr* tcPr = nullptr;

    // A table style's conditional formats, in the order of kFormatTypes (owned; null: none).
    static constexpr int kFormats = 12;
    static const char* const kFormatTypes[kFormats];
    enum Format {
        kFirstRow,
        kLastRow,
        kFirstColumn,
        kLastColumn,
        kOddColumnBand,
        kEvenColumnBand,
        kOddRowBand,
        kEvenRowBand,
        kTopRightCell,
        kTopLeftCell,
        kBottomRightCell,
        kBottomLeftCell
    };
    uint8_t hasConditionalFormats = 0;
    CDocxTblStylePr* formats[kFormats] = {};

    // Where a cell stands in its table and which formats the table asks for (w:tblLook).
    struct CellPlace {
        int32_t row = -1, column = -1;
        bool lastRow = false, lastColumn = false;
        uint16_t look = 0;
    };
    // The formats the cell takes, the weakest first, as LibreOffice lays them over each
    // other: row bands, column bands, first and last column, first and last row, corners.
    // Each only where the table's look asks for it; a band count skips the first row or
    // column when that takes its own format. The count written to `out`.
    int formatsOf(const CellPlace& place, const CDocxTblStylePr* (&out)[kFormats]) const;
    // The cell's formats merged into a run's properties.
    void setDocxTextAtt(CDocxTextAtt* att, const CellPlace& place) const;
    // The cell's formats' shading and borders given to its properties, except what the
    // cell's own w:tcPr set; of the first column's borders the left and right ones, and the
    // top one in the first row.
    void setDocxTcPr(CDocxTcPr* tcPr, const CellPlace& place) const;

private:
    void readConditionalFormat(TQ_XML_Parser_Callback_Info* info);
};

class CDocxFont : public TqCallbackBase {
public:
    static constexpr int kNameUnits = 32;
    CDocxFont();
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readFontInfo(const TQ_XML_Parser_Callback_Info* info);

    char16_t name[kNameUnits + 1];
    char panose[21];
    uint8_t charset = 0;
    uint8_t pitchFamily = 0;
};

// UTF-8 into at most `units` UTF-16 units (a surrogate pair never split), terminated.
void DocxUtf16Name(char16_t* out, int units, const char* text);
