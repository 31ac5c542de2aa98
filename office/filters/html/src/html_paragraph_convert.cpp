// A p element into a paragraph of the document: its alignment, spacing shared with the
// paragraph before it, indents, background and border, then its content; what follows the
// element starts again with the settings from before it.
#include <algorithm>

#include "html/html_element_style.h"
#include "html/html_page.h"
#include "html_convert_support.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kParagraphSpace = 270;
constexpr double kLineSpacePercent = 120;
constexpr uint8_t kParaStartBit = 1;

// A value of the element's style when its mask bit is set.
bool StyleGives(const CStyleAtt* style, uint32_t bit) { return style != nullptr && (style->para.mask & bit) != 0; }

}  // namespace

void CHtmlParagraph::setStyle(FennikDoc* doc, const char* style)
{
    m_style = style != nullptr ? style : "";
    CHtmlStyleSheet::StyleParse_Inside(doc, this, style);
}

void CHtmlParagraph::SetParaStartInfo(FennikDoc* doc, CFrame* container, CHtmlPage*)
{
    CCmdEngine& engine = doc->cmdEngine;
    CLine* line = engine.caret.line;
    if (line == nullptr) {
        return;
    }
    const CStyleAtt* style = computedStyle();
    const CParaAtt* given = style != nullptr ? &style->para.att : nullptr;
    const int alignment = m_nAlign >= 0                                  ? m_nAlign
                          : StyleGives(style, CDlgSetupPara::kAlignment) ? given->alignment()
                                                                         : -1;
    if (alignment >= 0) {
        engine.setAlignmentOfCurLine(alignment);
        // The content's own alignment slot follows: the attribute wins over the style.
        m_nHorizAlign = alignment;
    }
    CDlgSetupPara dialog;
    dialog.att = html_convert::ParagraphOf(*doc, line);
    dialog.mask = CDlgSetupPara::kSpaceBefore | CDlgSetupPara::kSpaceAfter | CDlgSetupPara::kLineSpaceValue |
                  CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kFirstIndent | CDlgSetupPara::kLeftIndent |
                  CDlgSetupPara::kRightIndent;
    CParaAtt& att = dialog.att;
    if (alignment >= 0) {
        att.paraFlags = static_cast<uint8_t>((att.paraFlags & 0xF0) | (alignment & 0x0F));
        dialog.mask |= CDlgSetupPara::kAlignment;
    }
    att.spaceBefore = m_nSpaceBefore != -1                             ? m_nSpaceBefore
                      : StyleGives(style, CDlgSetupPara::kSpaceBefore) ? given->spaceBefore
                                                                       : kParagraphSpace;
    att.spaceAfter = m_nSpaceAfter != -1                             ? m_nSpaceAfter
                     : StyleGives(style, CDlgSetupPara::kSpaceAfter) ? given->spaceAfter
                                                                     : kParagraphSpace;
    if (container != nullptr && container->m_nType != CFrame::kCell) {
        CLine* previous = line->getPrevInFrame();
        CLine* previousFirst = previous != nullptr ? previous->getStartLineOfPara() : nullptr;
        if (previous != nullptr) {
            CParaAtt before = html_convert::ParagraphOf(*doc, previous);
            const int32_t shared = std::max(before.spaceAfter, att.spaceBefore) / 2;
            before.spaceAfter = shared;
            // Only the previous paragraph's last line holds its space after: a long paragraph
            // is not laid out again for each short one after it.
            html_convert::SetParagraph(*doc, previousFirst != nullptr ? previousFirst : previous, before, true);
            att.spaceBefore = shared;
            att.spaceAfter = std::max(0, att.spaceAfter);
        }
    }
    if (StyleGives(style, CDlgSetupPara::kLineSpaceValue)) {
        att.lineSpaceKind = given->lineSpaceKind;
        att.lineSpace = given->lineSpace;
    } else {
        att.lineSpaceKind = CParaAtt::kPercent;
        att.lineSpace = kLineSpacePercent;
    }
    const auto orStyle = [&](int32_t own, uint32_t bit, int32_t CParaAtt::*field) {
        return own != kHtmlUnset ? own : StyleGives(style, bit) ? given->*field : 0;
    };
    att.firstIndent = orStyle(m_nFirstIndent, CDlgSetupPara::kFirstIndent, &CParaAtt::firstIndent);
    att.leftIndent = orStyle(m_nLeftMargin, CDlgSetupPara::kLeftIndent, &CParaAtt::leftIndent);
    if (att.firstIndent < 0) {
        att.leftIndent += att.firstIndent;
    }
    att.rightIndent = orStyle(m_nRightMargin, CDlgSetupPara::kRightIndent, &CParaAtt::rightIndent);
    if (m_nBackColor != -1) {
        att.border.shadeForeColor = m_nBackColor;
        att.border.shadePattern = 0;
        dialog.mask |= CDlgSetupPara::kExtra;
    }
    if (m_nBorderSides != 0) {
        html_convert::SetBorder(att, m_nBorderSides, m_nBorderWidth, m_nBorderColor);
        dialog.mask |= CDlgSetupPara::kExtra;
    }
    engine.doSimpleParagraphNew(dialog, line);
    if (m_nOutlineLevel != 0) {
        line->setBulletDepth(m_nOutlineLevel);
    }
    if (m_nBulletLink != 0) {
        line->setBulletLink(m_nBulletLink);
    }
}

int CHtmlParagraph::makeEmptyLine(FennikDoc* doc, CCaret* caret)
{
    if (doc == nullptr || caret == nullptr || caret->status != CCaret::kCaret || caret->column != 0 ||
        caret->line == nullptr) {
        return 0;
    }
    CCharSet* first = caret->line->getFirstLink();
    if (first == nullptr || !first->isTextLink() || (first->code != ' ' && first->code != 160)) {
        return 0;
    }
    first->code = 10;
    if (caret->line->isDirty()) {
        CTextProc::arrangeOneLine(doc, caret->line, 0);
    }
    return 1;
}

bool CHtmlParagraph::emptyOwnParagraph(FennikDoc* doc, CLine* now, const CLine* first)
{
    CCmdEngine& engine = doc->cmdEngine;
    const int count = now != nullptr ? now->getCharNum() : 0;
    if (now == nullptr || now != first || count < 2 || now->getCharSet(count - 1)->code != '\n' ||
        engine.caret.column != count - 1) {
        return false;
    }
    // Only the objects the paragraph holds (written before its blank), then the blanks the
    // writer gave it for its height.
    int blanks = count - 1;
    while (blanks > 0 && now->getCharSet(blanks - 1)->isTextLink() && now->getCharSet(blanks - 1)->code == ' ') {
        --blanks;
    }
    for (int i = 0; i < blanks; ++i) {
        if (!now->getCharSet(i)->isAnchorLink()) {
            return false;
        }
    }
    if (blanks == count - 1 || engine.caret.settleAt(doc, now, blanks) == 0) {
        return false;
    }
    // As the rest of the reading, with no undo of its own: the blanks out; an empty line
    // ended here, a line of objects by the usual paragraph end.
    const uint8_t savedUndo = AppStatic().noUndo;
    AppStatic().noUndo = 1;
    engine.processOnEditClear(nullptr, count - 1 - blanks);
    if (blanks == 0) {
        const uint16_t end = '\n';
        engine.doInsertCWSTR(&end, 1, 0, 0, 0);
    }
    AppStatic().noUndo = savedUndo;
    return blanks == 0;
}

void CHtmlParagraph::changeTextParagraph(FennikDoc* doc, CFrame* container, CHtmlPage* page)
{
    if (doc == nullptr || getSize() == 0) {
        return;
    }
    // A body frame stands for the body's end: the caret's frame there (the web page's, in
    // the web layout), else the last body frame.
    CFrame* frame = container;
    if (frame != nullptr && frame->m_nType == CFrame::kBasic) {
        CLine* caretLine = doc->cmdEngine.caret.line;
        frame = caretLine != nullptr && caretLine->getFrame() != nullptr ? caretLine->getFrame()
                                                                         : CTextProc::getLastBasicFrame(doc);
    }
    if (frame == nullptr || frame->getLastLine() == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    CLine* start = engine.caret.line;
    if (start == nullptr) {
        return;
    }
    const int32_t savedParagraph = start->m_nParaAttrID;
    const CTextAtt savedText = engine.caret.typingAttr;
    if (const CStyleAtt* style = computedStyle()) {
        engine.SetStyleItemStyle(style);
    }
    if (frame->m_nType != CFrame::kBasic) {
        CHtmlText::setCaretToFrame(doc, frame);
    }
    SetParaStartInfo(doc, frame, page);
    // Watched: a drawing floated by the contents lays the body out again, which may free it.
    const CLineWatch firstWatch(engine.caret.line);
    processContents(doc, frame, page);
    CLine* first = firstWatch.line();
    CLine* now = engine.caret.line;
    if (getSize() > 1 && first != nullptr && now != nullptr && now != first) {
        now->m_nParaAttrID = first->m_nParaAttrID;
    }
    if (m_bEmptyMark != 0 && emptyOwnParagraph(doc, now, first)) {
        // Kept as the empty paragraph it was: the next one starts after it.
    } else if (engine.caret.column == 0 && makeEmptyLine(doc, &engine.caret) != 0) {
        CTextProc::arrangeMarkingLines(doc, engine.caret.line, engine.caret.line);
    } else {
        engine.doInsertEnter_for_HtmlBlock();
    }
    if (CLine* next = engine.caret.line) {
        next->setStatus(CLine::kParaPosition, next->getStatus(CLine::kParaPosition) | kParaStartBit);
        next->m_nParaAttrID = savedParagraph;
    }
    engine.caret.typingAttr = savedText;
}
