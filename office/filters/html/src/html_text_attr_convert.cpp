// Inline nodes that change the caret's attributes or the paragraph around their content:
// font, size, heading and script elements, centred blocks, block quotes and divisions.
#include <algorithm>
#include <vector>

#include "html/html_element_style.h"
#include "html/html_page.h"
#include "html/html_style_border.h"
#include "html_convert_support.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"

namespace {

constexpr int32_t kHeadingSpace = 270;
constexpr int32_t kQuoteIndent = 600;
constexpr int32_t kQuoteSpace = 200;
// The screen width percentages of heading paddings are taken of (twips).
constexpr int32_t kScreenWidth = 11906;

int32_t BlockTagId(const char* name) { return CHtmlTagTable::Search_Tag(name); }

using html_convert::ParagraphOf;
using html_convert::SetParagraph;

// A padding length in twips: percentages of the screen's width; -1 when not given.
int PaddingTwips(const CHString& text)
{
    if (text.IsEmpty()) {
        return -1;
    }
    CHtmlStyleLength length;
    if (length.Set(text) == kStyleLengthUnset) {
        return -1;
    }
    const int twips = length.GetIntLength(240);
    return twips < 0 ? kScreenWidth * -twips / 100 : twips;
}

// Space before and after a heading: the padding shorthand's first and third lengths, or
// padding-top and padding-bottom.
void HeadingSpaces(const CHtmlObject& heading, int& before, int& after)
{
    before = after = -1;
    if (heading.m_pElementStyle == nullptr) {
        return;
    }
    const CHtmlStyleItem& item = heading.m_pElementStyle->m_item;
    if (!item.m_padding.IsEmpty()) {
        CHtmlStyleLength4 sides;
        if (sides.Set(item.m_padding) != 0) {
            const auto twips = [](const CHtmlStyleLength& l) {
                const int t = l.GetIntLength(240);
                return t < 0 ? kScreenWidth * -t / 100 : t;
            };
            before = twips(sides.m_side[0]);
            after = twips(sides.m_side[2]);
        }
    }
    if (before < 0) {
        before = PaddingTwips(item.m_paddingTop);
    }
    if (after < 0) {
        after = PaddingTwips(item.m_paddingBottom);
    }
}

void ApplyHeadingParagraph(FennikDoc& doc, const CHtmlTextAttr& heading, bool styleAligned)
{
    CLine* line = doc.cmdEngine.caret.line;
    if (line == nullptr) {
        return;
    }
    int before = -1;
    int after = -1;
    HeadingSpaces(heading, before, after);
    CParaAtt att = ParagraphOf(doc, line);
    att.spaceBefore = before >= 0 ? before : kHeadingSpace;
    att.spaceAfter = after >= 0 ? after : kHeadingSpace;
    if (const CHtmlStyleBorder* border =
            heading.m_pElementStyle != nullptr ? heading.m_pElementStyle->m_item.m_pBorder : nullptr;
        border != nullptr && border->_getBorderBottomWidth() > 0) {
        html_convert::SetBorder(att, tagPARABORDER::kBottom, border->_getBorderBottomWidth(),
                                border->_getBorderBottomColor());
    }
    SetParagraph(doc, line, att);
    if (!styleAligned && heading.m_nHorizAlign >= 0 && heading.m_nHorizAlign <= 3) {
        doc.cmdEngine.setAlignmentOfCurLine(heading.m_nHorizAlign);
    }
}

void SetMark(uint16_t& bits, uint16_t bit, uint8_t on)
{
    if (on != 0) {
        bits = static_cast<uint16_t>(bits | bit);
    }
}

}  // namespace

void CHtmlTextAttr::ApplyAttribute(FennikDoc* doc, CHtmlPage*)
{
    CCmdEngine& engine = doc->cmdEngine;
    const int level = headingLevel();
    if (level > 0) {
        engine.doInsertEnter_for_HtmlBlock();
    }
    const CStyleAtt* style = computedStyle();
    if (style != nullptr) {
        engine.SetStyleItemStyle(style);
    }
    CTextAtt& typing = engine.caret.typingAttr;
    if (m_nColor != -1) {
        typing.textColor = static_cast<uint32_t>(m_nColor);
    }
    if (m_nBackColor != -1) {
        typing.backColor = static_cast<uint32_t>(m_nBackColor);
        typing.backColorSet = 1;
    }
    if (level > 0) {
        const bool styleAligned = style != nullptr && (style->para.mask & CDlgSetupPara::kAlignment) != 0;
        ApplyHeadingParagraph(*doc, *this, styleAligned);
        typing.hanSize = typing.engSize = static_cast<uint16_t>(std::max(1, m_nFontSize));
        return;
    }
    const int32_t offset = CHtmlPage::getGlobalFontSize();
    if (m_nSize != 3 || offset != 0 || m_bCssFontSize != 0 ||
        (m_pElementStyle != nullptr && m_pElementStyle->m_item.m_fontSize.IsSet())) {
        const bool css =
            m_bCssFontSize != 0 || (m_pElementStyle != nullptr && m_pElementStyle->m_item.m_fontSize.IsSet());
        const int size = css ? (m_nFontSize == 0 ? 200 : m_nFontSize)
                             : getFontSize(m_nSize == 3 ? std::clamp(3 + offset, 1, 7) : m_nSize);
        typing.hanSize = typing.engSize = static_cast<uint16_t>(size);
    }
}

void CHtmlTextAttr::changeFontAttr(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    if (doc == nullptr || page == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const CTextAtt saved = engine.caret.typingAttr;
    const int32_t offset = CHtmlPage::getGlobalFontSize();
    CHtmlPage::incGlobalFontSize(m_nRelativeSize);
    CTextAtt& typing = engine.caret.typingAttr;
    SetMark(typing.styleBits, CTextAtt::kBold, m_bBold);
    SetMark(typing.styleBits, CTextAtt::kUnderline, m_bUnderline);
    SetMark(typing.styleBits, CTextAtt::kItalic, m_bItalic);
    SetMark(typing.styleBits, CTextAtt::kStrikeout, m_bStrike);
    SetMark(typing.styleBits, CTextAtt::kSubscript, m_bSubscript);
    SetMark(typing.styleBits, CTextAtt::kSuperscript, m_bSuperscript);
    const CLine* startLine = engine.caret.line;
    const int32_t startParagraph = startLine != nullptr ? startLine->m_nParaAttrID : 0;
    ApplyAttribute(doc, page);
    // The content's passes may join the heading's line into the one before it and free it:
    // only its place is compared afterwards, and its paragraph kept as it starts.
    const CLine* headingLine = engine.caret.line;
    const int32_t headingParagraph = headingLine != nullptr ? headingLine->m_nParaAttrID : 0;
    // The caret's attribute now holds what the element gives: its content starts from it.
    const CTextAtt own = engine.caret.typingAttr;
    processContents(doc, frame, page);
    engine.caret.typingAttr = own;
    if (headingLevel() > 0) {
        CLine* now = engine.caret.line;
        if (now != nullptr && headingLine != nullptr && now != headingLine) {
            now->m_nParaAttrID = headingParagraph;
        }
        engine.doInsertEnter_for_HtmlBlock();
        if (CLine* after = engine.caret.line; after != nullptr && after != headingLine) {
            after->m_nParaAttrID = startParagraph;
        }
    }
    if (m_bBaseFont == 0) {
        engine.caret.typingAttr = saved;
        CHtmlPage::nAddFontSizeInPage = offset;
    }
}

void CHtmlCenter::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    CCmdEngine& engine = doc->cmdEngine;
    engine.doInsertEnter_for_HtmlBlock();
    engine.setAlignmentOfCurLine(2);
    processContents(doc, frame, page);
    engine.doInsertEnter_for_HtmlBlock();
    engine.setAlignmentOfCurLine(0);
}

void CHtmlGlobalTextAttr::decodeContent(FennikDoc* doc, CFrame*, CHtmlPage* page)
{
    static const int32_t blockquote = BlockTagId("blockquote");
    CCmdEngine& engine = doc->cmdEngine;
    if (m_nTagId != blockquote || engine.caret.status != CCaret::kCaret || page == nullptr) {
        return;
    }
    engine.doInsertEnter_for_HtmlBlock();
    if (m_bStart != 0) {
        page->m_quoteStarts.push_back(engine.caret.line);
        return;
    }
    if (page->m_quoteStarts.empty()) {
        return;
    }
    CLine* start = page->m_quoteStarts.back();
    page->m_quoteStarts.pop_back();
    // The quote's lines from the caret back to its first; a first line no longer in the text
    // (nothing found walking back) leaves them as they are.
    std::vector<CLine*> lines;
    for (CLine* l = engine.caret.line; l != nullptr; l = l->getPrev()) {
        lines.push_back(l);
        if (l == start) {
            break;
        }
    }
    if (lines.empty() || lines.back() != start) {
        return;
    }
    // A quote begun in an earlier step changes lines from before this one's.
    if (CLineWatch* touched = page->m_pTouchedFrom;
        touched != nullptr && std::find(lines.begin(), lines.end(), touched->line()) != lines.end()) {
        touched->watch(start->getPrev() != nullptr ? start->getPrev() : start);
    }
    std::reverse(lines.begin(), lines.end());
    // The caret's own line starts what follows the quote.
    if (lines.size() > 1 && lines.back()->getCharNum() <= 1) {
        lines.pop_back();
    }
    std::vector<CLine*> firsts;
    for (CLine* l : lines) {
        if (firsts.empty() || l->isParaStart() || l == lines.front()) {
            if (firsts.empty() || firsts.back() != l->getStartLineOfPara()) {
                firsts.push_back(l->getStartLineOfPara() != nullptr ? l->getStartLineOfPara() : l);
            }
        }
    }
    for (size_t k = 0; k < firsts.size(); ++k) {
        CParaAtt att = ParagraphOf(*doc, firsts[k]);
        att.leftIndent += kQuoteIndent;
        if (k == 0) {
            att.spaceBefore = std::max(0, att.spaceBefore + kQuoteSpace);
        }
        if (k + 1 == firsts.size()) {
            att.spaceAfter = std::max(0, att.spaceAfter + kQuoteSpace);
        }
        SetParagraph(*doc, firsts[k], att);
    }
}

void CHtmlLayer::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    static const int32_t span = BlockTagId("span");
    CCmdEngine& engine = doc->cmdEngine;
    if (m_nTagId == span) {
        if (const CStyleAtt* style = computedStyle()) {
            CTextAtt& typing = engine.caret.typingAttr;
            CTextAtt::setTextAttWithApply(typing, style->text.att, style->text.mask, 0);
        }
        processContents(doc, frame, page);
        return;
    }
    applyBorderStyle();
    if (isPositioned()) {
        decodePositioned(doc, frame, page);
        return;
    }
    engine.doInsertEnter_for_HtmlBlock();
    if (const CStyleAtt* style = computedStyle(); style != nullptr && style->para.mask != 0) {
        CStyleAtt paragraphOnly = *style;
        paragraphOnly.text.mask = 0;
        engine.SetStyleItemStyle(&paragraphOnly);
    }
    processContents(doc, frame, page);
    engine.doInsertEnter_for_HtmlBlock();
}
