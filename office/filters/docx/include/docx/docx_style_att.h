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
class CDocxWriter;
class CParaAtt;
class CTextAtt;
class CTqXmlElement;
class CTqXmlWriter;
class FennikDoc;
struct tagPARABORDER;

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

    // Writing word/styles.xml into `xmlWriter`: the default styles, then a paragraph style for
    // every paragraph attribute and a character style for every text attribute of the
    // writer's document. 0 when an element was refused, else the part's written result.
    int createXmlData(CDocxWriter* writer, char numbering);
    int createRootAttribute(CTqXmlElement* root);
    int createDocDefault(CTqXmlElement* root);
    int createDefaultStyle(CTqXmlElement* root, char numbering);
    int createParaAttribute(CTqXmlElement* root);
    int createCharAttribute(CTqXmlElement* root);
    int createTableProperty(CTqXmlElement* style);
    int convertParaAtt(CTqXmlElement* root, const CParaAtt* att, int index);
    int convertTextAtt(CTqXmlElement* root, const CTextAtt* att, int index);
    int convertParaBorder(CTqXmlElement* borders, const tagPARABORDER* border);
    CTqXmlWriter* xmlWriter = nullptr;
    CDocxWriter* docxWriter = nullptr;

    // The formats of the cell at row `row` and column `column` (its index in the row) applied:
    // to a run's properties, and to the cell's properties. The first row's, else the odd or
    // even row band's by the style's row band size; then the first column's (for cells, its
    // borders only). The last row's and column's, the column bands' and the corners' are
    // read and never applied.
    void setDocxTextAtt(CDocxTextAtt* att, int32_t row, int32_t column) const;
    void setDocxTcPr(CDocxTcPr* tcPr, int32_t row, int32_t column) const;

private:
    void readConditionalFormat(TQ_XML_Parser_Callback_Info* info);
    // The row format the cell's row takes (the first row's when `has` says it holds what is
    // wanted), and whether the first column's applies.
    const CDocxTblStylePr* rowFormat(int32_t row, bool (*has)(const CDocxTblStylePr*)) const;
    bool inFirstColumn(int32_t column) const;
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

    // Writing word/fontTable.xml into `xmlWriter` from the document's font table; the
    // part's written result, 0 when an element was refused.
    int createXmlData();
    int createRootAttribute(CTqXmlElement* root);
    CTqXmlWriter* xmlWriter = nullptr;
    const FennikDoc* document = nullptr;
};

// UTF-8 into at most `units` UTF-16 units (a surrogate pair never split), terminated.
void DocxUtf16Name(char16_t* out, int units, const char* text);
