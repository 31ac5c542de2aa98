// The readers of a paragraph (w:p) and of its runs (w:r): each run's properties are built
// from the defaults, the paragraph's style and the run's own, and its text, tabs and breaks
// go to the converter's current line.
#pragma once

#include <cstdint>
#include <memory>

#include "opc/xml_glue.h"

class CDocxConv;
class CDocxParaAtt;
class CDocxStyleAtt;
class CDocxTextAtt;
class CDocxPara;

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

    CDocxConv* conv;
    const CDocxStyleAtt* tableStyle;
    CDocxParaAtt* paraAtt;
    std::unique_ptr<CDocxTextRun> run;
    // w:hyperlink elements open (the outermost makes the link).
    int32_t hyperlinkDepth = 0;
    uint8_t hasText = 0;
    uint8_t deletionSeen = 0;
    uint8_t pageBreak = 0;
    int32_t lastTextAttId = -1;
};
