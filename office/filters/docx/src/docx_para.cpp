#include "docx_kinds.h"
#include "docx/docx_para.h"

#include <cstring>

#include "docx/docx_conv.h"
#include "docx/docx_drawing.h"
#include "docx/docx_loader.h"
#include "docx/docx_para_att.h"
#include "docx/docx_style_att.h"
#include "docx/docx_table.h"
#include "docx/docx_text_att.h"
#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "wordproc/text_proc.h"

namespace {

// Whether the reader takes an alternate-content choice that requires `needed`: the
// DrawingML shapes, groups and canvases of a run.
bool DrawingChoice(const char* needed)
{
    for (const char* known : {"wps", "wpg", "wpc"}) {
        if (DocxEquals(needed, known)) {
            return true;
        }
    }
    return false;
}

using namespace docx_kind;
using namespace docx_char;

}  // namespace

CDocxTextRun::CDocxTextRun(CDocxConv* converter, CDocxPara* paragraph)
    : conv(converter), para(paragraph), textAtt(new CDocxTextAtt(converter->loader, true))
{
    const CDocxStyleAtt* style = para->tableStyle;
    if (style != nullptr && (style->textAtt != nullptr || style->hasConditionalFormats != 0)) {
        delete textAtt;
        textAtt = new CDocxTextAtt(converter->loader, false);
        textAtt->setData(style->textAtt);
        // Then what the cell's row and column take from the style's conditional formats.
        if (const CDocxCell* cell = converter->currentCell) {
            style->setDocxTextAtt(textAtt, cell->row->index, cell->index);
        }
    }
    textAtt->setData(para->paraAtt->styleTextAtt);
}

CDocxTextRun::~CDocxTextRun() { delete textAtt; }

int CDocxTextRun::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kRun) {
        readTextRun(info);
    } else if (info->word1 == kPict) {
        readPictDrawing(info);
    }
    return 1;
}

void CDocxTextRun::readTextRun(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    para->hasText = 1;
    if (DocxIs(e, "w:rPr")) {
        info->handler = textAtt;
        info->word1 = kRunProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:t") || DocxIs(e, "w:instrText")) {
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:tab") || DocxIs(e, "w:ptab")) {
        conv->appendChar(kTab, conv->getTextID(textAtt));
    } else if (DocxIs(e, "w:br") || DocxIs(e, "w:cr")) {
        breakCharacter(info);
    } else if (DocxIs(e, "w:footnoteReference") || DocxIs(e, "w:endnoteReference")) {
        // Without an id the element names nothing and makes no mark, as LibreOffice reads it.
        if (const char* id = TqXmlAttribute(info, "w:id")) {
            conv->createNotenode(DocxNoteId(id), e[2] == 'f' ? CTextProc::kFootnoteRef : CTextProc::kEndnoteRef,
                                 conv->getTextID(textAtt));
        }
    } else if (DocxIs(e, "w:footnoteRef") || DocxIs(e, "w:endnoteRef")) {
        conv->createNotenode(std::nullopt, e[2] == 'f' ? CTextProc::kFootnoteNumber : CTextProc::kEndnoteNumber,
                             conv->getTextID(textAtt));
    } else if (DocxIs(e, "w:noBreakHyphen")) {
        conv->appendChar(0x2011, conv->getTextID(textAtt));
    } else if (DocxIs(e, "w:fldChar")) {
        const char* type = TqXmlAttribute(info, "w:fldCharType");
        conv->fieldResult = !DocxEquals(type, "begin");
        if (!conv->fieldResult) {
            para->fieldInstruction.clear();
        }
        if (DocxEquals(type, "end") && para->pageNumberField != 0) {
            para->lastTextAttId = conv->getTextID(textAtt);
            para->createPageNumChar();
            para->pageNumberField = 0;
        }
    } else if (DocxIs(e, "mc:Choice")) {
        // An alternate-content block is read through the DrawingML drawing its choice holds
        // when the reader knows it, else through its fallback.
        choiceTaken = DrawingChoice(TqXmlAttribute(info, "Requires"));
        if (!choiceTaken) {
            info->flags |= kTqXmlSkip;
        }
    } else if (DocxIs(e, "mc:Fallback") && choiceTaken) {
        choiceTaken = false;
        info->flags |= kTqXmlSkip;
    } else if (DocxIs(e, "w:drawing")) {
        drawingRecord = std::make_unique<CDocxDrawing>(conv);
        info->handler = drawingRecord.get();
        info->word1 = kDrawing;
        info->word2 = 0;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:delText") || DocxIs(e, "w:object")) {
        // Deleted text is not shown; embedded objects are not converted.
        info->flags |= kTqXmlSkip;
    } else if (DocxIs(e, "w:pict")) {
        info->word1 = kPict;
    }
}

void CDocxTextRun::breakCharacter(const TQ_XML_Parser_Callback_Info* info)
{
    const char* type = TqXmlAttribute(info, "w:type");
    const uint16_t id = conv->getTextID(textAtt);
    if (conv->inCell || !DocxEquals(type, "page")) {
        const bool column = !conv->inCell && DocxEquals(type, "column");
        conv->appendChar(column ? kParagraphEnd : kLineBreak, id, 0,
                         column                             ? 1
                         : DocxEquals(type, "textWrapping") ? 64
                                                            : 0);
        // A column break ends its line; the paragraph goes on after it in the next column,
        // its mark there when nothing follows.
        if (column) {
            conv->createLine();
        }
        return;
    }
    para->pageBreak = 1;
    conv->appendChar(kParagraphEnd, id, 0, kPageBreakMark);
    conv->createLine();
}

void CDocxTextRun::readPictDrawing(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    int kind = kVmlDrawing;
    std::unique_ptr<CDocxDrawAttr> made = DocxVmlRecordOf(info, conv, 1, 0, drawingKind);
    if (made == nullptr && DocxIs(e, "v:group")) {
        auto group = std::make_unique<CDocxGroup>(conv, 0);
        group->readDrawGroupInfo(info);
        group->groupFrame = conv->convertDrawGroup(group.get(), 0).release();
        drawingKind = DocxVmlKind::kGroup;
        kind = kVmlGroup;
        made = std::move(group);
    }
    if (made == nullptr) {
        info->flags |= kTqXmlSkip;  // shape types, OLE objects and controls
        return;
    }
    made->partName = info->partName != nullptr ? info->partName : "";
    drawing = std::move(made);
    info->handler = drawing.get();
    info->word1 = kind;
    info->flags |= kTqXmlWantEnd;
}

int CDocxTextRun::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (drawingRecord != nullptr && DocxIs(e, "w:drawing")) {
        std::unique_ptr<CDocxDrawing> done = std::move(drawingRecord);
        conv->setDrawingInfo(done.get());
        return 1;
    }
    if (drawing != nullptr &&
        (DocxIs(e, "v:shape") || DocxIs(e, "v:rect") || DocxIs(e, "v:roundrect") || DocxIs(e, "v:oval") ||
         DocxIs(e, "v:line") || DocxIs(e, "v:polyline") || DocxIs(e, "v:group"))) {
        std::unique_ptr<CDocxDrawAttr> done = std::move(drawing);
        conv->setDrawObjInfo(done.get(), drawingKind);
        return 1;
    }
    if (DocxIs(e, "w:rPr")) {
        para->lastTextAttId = conv->getTextID(textAtt);
    } else if (DocxIs(e, "w:instrText")) {
        // An instruction may come in pieces, a run each.
        para->fieldInstruction += info->element->text != nullptr ? info->element->text : "";
        para->GetFieldResultFormat(para->fieldInstruction.c_str());
    } else if (DocxIs(e, "w:t") && para->pageNumberField == 0) {
        if (textAtt->vanish == 0) {
            conv->setRealText(textAtt, info->element->text, textAtt->caps != 0 || textAtt->smallCaps != 0);
        }
    }
    return 1;
}

CDocxPara::CDocxPara(CDocxConv* converter, const CDocxStyleAtt* style) : conv(converter), tableStyle(style)
{
    if (tableStyle != nullptr && tableStyle->paraAtt != nullptr) {
        paraAtt = new CDocxParaAtt(conv->loader, 0, 0);
        paraAtt->setData(tableStyle->paraAtt);
        paraAtt->tableStyled = 1;
    } else {
        paraAtt = new CDocxParaAtt(conv->loader, 1, 1);
    }
}

CDocxPara::~CDocxPara() { delete paraAtt; }

int CDocxPara::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    if (info->word1 == kParagraph) {
        readParagraph(info);
    }
    return 1;
}

void CDocxPara::readParagraph(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (DocxIs(e, "w:pPr")) {
        info->handler = paraAtt;
        info->word1 = kParagraphProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:r")) {
        run = std::make_unique<CDocxTextRun>(conv, this);
        info->handler = run.get();
        info->word1 = kRun;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:hyperlink")) {
        // A hyperlink inside another is text of the outer one.
        if (hyperlinkDepth++ == 0) {
            conv->startHyperlink(TqXmlAttribute(info, "r:id"));
        }
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:bookmarkStart")) {
        const char* id = TqXmlAttribute(info, "w:id");
        conv->startBookmark(id != nullptr ? DocxDecimal(id) : -1, TqXmlAttribute(info, "w:name"));
    } else if (DocxIs(e, "w:bookmarkEnd")) {
        const char* id = TqXmlAttribute(info, "w:id");
        conv->endBookmark(id != nullptr ? DocxDecimal(id) : -1);
    } else if (DocxIs(e, "w:fldSimple")) {
        GetFieldResultFormat(TqXmlAttribute(info, "w:instr"));
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:del") || DocxIs(e, "w:moveFrom") || DocxIs(e, "mc:Choice") || DocxIs(e, "w:sdtPr") ||
               DocxIs(e, "w:customXmlPr")) {
        deletionSeen = DocxIs(e, "w:del") ? 1 : deletionSeen;
        info->flags |= kTqXmlSkip;
    }
    // Everything else (w:ins, w:smartTag, w:sdt) is transparent; so is a w:fldSimple's result.
}

int CDocxPara::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (DocxIs(e, "w:r")) {
        if (pageNumberField != 0) {
            // The number takes the look of the field's runs.
            lastTextAttId = conv->getTextID(run->textAtt);
        }
        run.reset();
    } else if (DocxIs(e, "w:hyperlink") && hyperlinkDepth > 0 && --hyperlinkDepth == 0) {
        conv->endHyperlink();
    } else if (DocxIs(e, "w:fldSimple")) {
        createPageNumChar();
        pageNumberField = 0;
    }
    return 1;
}

void CDocxPara::GetFieldResultFormat(const char* instruction)
{
    // The field's name is its instruction's first word; the words after it are switches and
    // their arguments ("PAGE \* Arabic \* MERGEFORMAT" is a PAGE field too).
    const char* p = instruction != nullptr ? instruction : "";
    while (*p == ' ' || *p == '*') {
        ++p;
    }
    const char* end = p;
    while (*end != 0 && *end != ' ' && *end != '*') {
        ++end;
    }
    const bool letter = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    const bool page = letter && end - p == 4 && std::strncmp(p, "PAGE", 4) == 0;
    pageNumberField = page && conv->headerSection != nullptr ? 1 : 0;
}

void CDocxPara::createPageNumChar()
{
    if (pageNumberField == 0 || !conv->fieldResult || conv->headerSection == nullptr) {
        return;
    }
    const char* format = conv->headerSection->pageNumberFormat;
    const int type = CDocxConv::getNumType(format);
    const uint16_t code = type == 1 ? kPageNumberUpperRoman : type == 2 ? kPageNumberLowerRoman : kPageNumber;
    const bool dashes = DocxEquals(format, "numberInDash");
    const auto att = static_cast<uint16_t>(lastTextAttId >= 0 ? lastTextAttId : 0);
    if (dashes) {
        conv->appendChar('-', att);
    }
    conv->appendChar(code, att, 0, kPageNumberSubType);
    if (dashes) {
        conv->appendChar('-', att);
    }
}
