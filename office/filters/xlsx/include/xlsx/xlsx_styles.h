// The styles part ("styleSheet"): fonts, fills, borders, number formats, the custom palette
// and the cell formats (XFs), appended behind the model book's defaults; duplicates are
// removed afterwards and remapped (xlsxBook::GetNewFontIndex and the like).
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class xlsFont;
class xlsIndexArray;
class xlsxBook;

// The properties of a font as its child elements give them, shared by the styles part's
// fonts and the runs of rich shared strings.
struct xlsxFontFields {
    int32_t colour = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool underline = false;
    bool named = false;
    BString name;
    int32_t height = 0;  // twips; 0 while no `sz` was read
    int32_t script = 0;  // 0 none, 1 superscript, 2 subscript
};

// One child of a `font` or `rPr` element into the fields (false for an element that is not a
// font property). `readName` is off for runs, whose `rFont` is not read.
bool ReadXlsxFontChild(xlsxBook* book, const TQ_XML_Parser_Callback_Info* info, xlsxFontFields& font, bool readName);
// The fields onto a model font, whose other properties (name without one) stay.
void ApplyXlsxFont(const xlsxFontFields& fields, xlsFont* font);

class xlsxStyleImporter : public TqCallbackBase {
public:
    // The states the elements below a collection inherit (the context's first word).
    enum State : int32_t {
        kTop = 0,
        kFonts = 4,
        kBorders = 5,
        kFills = 6,
        kNumberFormats = 7,
        kColours = 8,
        kStyleXfs = 9,
        kCellXfs = 10,
        kFont = 20,
        kBorder = 21,
        kBorderSide = 22,
        kFill = 23,
        kGradient = 24,
        kCellXf = 25,
    };

    explicit xlsxStyleImporter(xlsxBook* book) : m_book(book) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

private:
    void StartCollection(TQ_XML_Parser_Callback_Info* info);
    void ReadXlsxFont(TQ_XML_Parser_Callback_Info* info);
    void ReadXlsxFill(TQ_XML_Parser_Callback_Info* info);
    void ReadXlsxBorder(TQ_XML_Parser_Callback_Info* info);
    void ReadXlsxSSFormat(TQ_XML_Parser_Callback_Info* info);
    void ReadNumberFormat(const TQ_XML_Parser_Callback_Info* info);
    void ReadFillChild(const TQ_XML_Parser_Callback_Info* info);
    void ReadBorderChild(const TQ_XML_Parser_Callback_Info* info);
    void ReadAlignment(const TQ_XML_Parser_Callback_Info* info);
    void EndFont();
    void EndFill();
    void EndBorder();
    void EndFormat();
    // The slot of the collection's next object: base + counter, the list grown by one when
    // it is shorter; -1 when it cannot grow.
    int NextSlot(xlsIndexArray* list, int base);

    xlsxBook* m_book;
    int32_t m_counter = 0;
    int m_slot = -1;
    int m_numberFormats = 0;
    bool m_formatsChecked = false;
    xlsxFontFields m_font;
    struct {
        int pattern = 0;
        int32_t back = 1;
        int32_t fore = 0;
        int stops = 0;
    } m_fill;
    struct {
        int styles[5] = {};   // left, top, right, bottom, diagonal
        int colours[5] = {};  // palette indexes
        int flags = 0;
        int pending = -1;  // the side whose colour comes next
    } m_border;
    struct {
        int font = 0, numberFormat = 0, fill = 0, border = 0;
        bool prefix = false, number = false, alignment = false, borderUsed = false, fillUsed = false;
        int horizontal = 0, vertical = 2, rotation = 0, readingOrder = 0;
        bool wrap = false;
    } m_xf;
};
