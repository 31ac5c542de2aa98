// The text of a DrawingML shape, table cell or chart element (`txBody`): its body
// properties, an optional list style and its paragraphs with their runs, line breaks and
// text fields, as UTF-16 text and the formatting records as written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_text_run.h"
#include "opc/xml_glue.h"

class BCOfficeXTextBodyProp : public TqCallbackBase {
public:
    // The child state of the children of `prstTxWarp`.
    static constexpr int32_t kTextWarp = 28;

    explicit BCOfficeXTextBodyProp(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessTextBodyChildElement(TQ_XML_Parser_Callback_Info* info);

    FennikPackage* package;
    uint8_t anchor = 0;       // 2 b, 3 ctr, 4 dist, 5 just, 6 t; 0 not given
    uint8_t anchorCtr = 255;  // 255 not given
    int32_t lIns = 144;       // twips
    int32_t tIns = 72;
    int32_t rIns = 144;
    int32_t bIns = 72;
    uint8_t compatLnSpc = 0;
    uint8_t forceAA = 0;
    uint8_t fromWordArt = 0;
    int32_t numCol = 1;
    int32_t rot = 0;  // whole degrees, not reduced to one turn
    uint8_t rtlCol = 0;
    int32_t spcCol = 0;  // EMU
    uint8_t spcFirstLastPara = 0;
    uint8_t upright = 0;
    uint8_t vert = 0;          // 2 eaVert … 8 wordArtVertRtl; 0 not given
    uint8_t horzOverflow = 2;  // 1 clip, 2 overflow
    uint8_t vertOverflow = 0;  // 1 clip, 2 ellipsis, 3 overflow; 0 not given
    uint8_t wrap = 1;          // 1 square, 0 none
    int32_t autofit = -1;      // 1 normAutofit, 2 spAutoFit
    int32_t fontScale = -1;    // thousandths of a percent
    int32_t lnSpcReduction = -1;
    uint8_t prstTxWarp = 0;  // the preset-shape engine's WordArt shape; 0 none
};

class BCOfficeXTextField;

class BCOfficeXTextParagraph : public TqCallbackBase {
public:
    // A run of text, or a line break.
    class ParagraphTextRun : public TqCallbackBase {
    public:
        explicit ParagraphTextRun(BCOfficeXTextParagraph* p) : paragraph(p) {}
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
        int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

        BCOfficeXTextParagraph* paragraph;  // the owner
        std::unique_ptr<BCOfficeXTextRunProp> rPr;
        BString text;
        uint8_t lineBreak = 0;
    };

    explicit BCOfficeXTextParagraph(FennikPackage* p);
    ~BCOfficeXTextParagraph() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXTextRunProp> endParaRPr;
    std::unique_ptr<BCOfficeXParagraphStyle> pPr;
    std::unique_ptr<BCOfficeXTextField> field;  // the paragraph's last `fld`
    std::vector<std::unique_ptr<ParagraphTextRun>> runs;
};

class BCOfficeXTextField : public TqCallbackBase {
public:
    explicit BCOfficeXTextField(FennikPackage* p) : package(p) {}
    ~BCOfficeXTextField() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    int16_t position = 0;  // the index of the last run before the field; 0 when none
    BString id;
    BString type;
    std::unique_ptr<BCOfficeXParagraphStyle> pPr;
    std::unique_ptr<BCOfficeXTextRunProp> rPr;
    BString text;
};

class BCOfficeXShapeText : public TqCallbackBase {
public:
    explicit BCOfficeXShapeText(FennikPackage* p);
    ~BCOfficeXShapeText() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    std::unique_ptr<BCOfficeXTextStyle> lstStyle;
    std::unique_ptr<BCOfficeXTextBodyProp> bodyPr;
    std::vector<std::unique_ptr<BCOfficeXTextParagraph>> paragraphs;
    FennikPackage* package;
};

// A new record with the defaults and the attributes of the `bodyPr` in `info`; the caller
// stores it and makes it the handler.
BCOfficeXTextBodyProp* FennikOfficeXMakeTextBodyProp(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
// The WordArt shape of a `prstTxWarp` name (0 for "textNoShape"), -1 when it has none.
int FennikOfficeXTextWarpShape(const char* name);

// Installs this reader as the shape model's text body reader (`gFennikOfficeXShapeTextReader`),
// so that the `txBody` of shapes read from then on comes in; installing again changes nothing.
void FennikOfficeXInstallTextBodyReader();
