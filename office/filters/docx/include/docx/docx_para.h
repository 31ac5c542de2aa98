// The readers of a paragraph (w:p) and of its runs (w:r): each run's properties are built
// from the defaults, the paragraph's style and the run's own, and its text, tabs and breaks
// go to the converter's current line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "opc/xml_glue.h"

class CDocxConv;
class CDocxParaAtt;
class CDocxStyleAtt;
class CDocxTextAtt;
class CDocxPara;
class CDocxDrawAttr;
class CDocxDrawing;
enum class DocxVmlKind : uint8_t;

class CDocxTextRun : public TqCallbackBase {
public:
    CDocxTextRun(CDocxConv* conv, CDocxPara* para);
    ~CDocxTextRun() override;
    CDocxTextRun(const CDocxTextRun&) = delete;
    CDocxTextRun& operator=(const CDocxTextRun&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTextRun(TQ_XML_Parser_Callback_Info* info);

    CDocxConv* conv;
    CDocxPara* para;
    CDocxTextAtt* textAtt;

private:
    void breakCharacter(const TQ_XML_Parser_Callback_Info* info);
    // A w:pict's drawing element: its record, read until the element ends.
    void readPictDrawing(TQ_XML_Parser_Callback_Info* info);
    std::unique_ptr<CDocxDrawAttr> drawing;
    DocxVmlKind drawingKind{};
    // A w:drawing's record, read until the element ends.
    std::unique_ptr<CDocxDrawing> drawingRecord;
    // An alternate-content choice was read: its fallback is passed over.
    bool choiceTaken = false;
};

class CDocxPara : public TqCallbackBase {
public:
    CDocxPara(CDocxConv* conv, const CDocxStyleAtt* tableStyle);
    ~CDocxPara() override;
    CDocxPara(const CDocxPara&) = delete;
    CDocxPara& operator=(const CDocxPara&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readParagraph(TQ_XML_Parser_Callback_Info* info);
    // A field's instruction: a PAGE field in a header or footer is a page-number field,
    // whose stored result gives way to the live number.
    void GetFieldResultFormat(const char* instruction);
    // At a page-number field's end (its result read): the page-number character, between
    // dashes for "numberInDash".
    void createPageNumChar();

    CDocxConv* conv;
    const CDocxStyleAtt* tableStyle;
    CDocxParaAtt* paraAtt;
    std::unique_ptr<CDocxTextRun> run;
    // w:hyperlink elements open (the outermost makes the link).
    int32_t hyperlinkDepth = 0;
    uint8_t hasText = 0;
    uint8_t deletionSeen = 0;
    uint8_t pageBreak = 0;
    // Inside a page-number field: the runs' text (its stored result) is dropped.
    uint8_t pageNumberField = 0;
    // The instruction of the open complex field so far.
    std::string fieldInstruction;
    int32_t lastTextAttId = -1;
};
