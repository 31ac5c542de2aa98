// Divisions placed by their style: their declarations read, the text box made where they
// stand with the division's content in it, and, on saving, a text box described again.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "html/html_output_stream.h"
#include "html_convert_support.h"
#include "html/html_anchor.h"
#include "html/html_border_shorthand.h"
#include "html/html_declaration_list.h"
#include "html/html_element_style.h"
#include "html/html_object.h"
#include "html/html_picture_frame.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kLayerHeight = 320;

// The border shorthand's parts the value gives; the others stay as they were.
void ReadBorder(const std::string& value, CHtmlLayer& layer)
{
    const html_border::Shorthand read = html_border::Read(value);
    layer.m_nBorderStyle = read.style != html_border::Shorthand::kUnset ? read.style : layer.m_nBorderStyle;
    layer.m_nBorderWidth = read.width != html_border::Shorthand::kUnset ? read.width : layer.m_nBorderWidth;
    layer.m_nBorderColor = read.colour != html_border::Shorthand::kUnset ? read.colour : layer.m_nBorderColor;
}

std::string LayerNumberText(int32_t value) { return std::to_string(value); }

// The one object anchored in the box when its text is that object alone, before its
// paragraph end or without one; null otherwise.
CFrame* OnlyObjectOf(const FennikDoc& doc, const CFrame& box)
{
    constexpr uint16_t kParagraphEnd = 10;
    const CLine* line = box.getFirstLine();
    if (line == nullptr || line->getNextInFrame() != nullptr) {
        return nullptr;
    }
    const int count = line->getCharNum();
    const CCharSet* first = line->getCharSet(0);
    if (first == nullptr || !first->isAnchorLink() || count > 2 ||
        (count == 2 && line->getCharSet(1)->code != kParagraphEnd)) {
        return nullptr;
    }
    CFrame* object = first->getFrame(&doc);
    return object != nullptr && object->m_pAnchorLine == line ? object : nullptr;
}

// The object stands where the box stood, anchored and wrapped as it was, in its anchor
// character; the box leaves the document. False, nothing changed, when the box's anchor is
// not where it says.
bool ObjectTakesBoxPlace(FennikDoc& doc, CFrame& box, CFrame& object)
{
    constexpr uint8_t kAnchorAndSideBits = 0x0F, kWrapBits = 0xF0;
    CLine* line = box.m_pAnchorLine;
    CCharSet* anchor = line != nullptr ? line->getCharSet(box.m_nAnchorPos) : nullptr;
    if (anchor == nullptr || !anchor->isAnchorLink() || anchor->code != box.anchorId()) {
        return false;
    }
    anchor->code = object.anchorId();
    object.m_pAnchorLine = line;
    object.m_nAnchorPos = box.m_nAnchorPos;
    object.m_flags[1] =
        static_cast<uint8_t>((object.m_flags[1] & ~kAnchorAndSideBits) | (box.m_flags[1] & kAnchorAndSideBits));
    object.m_flags[0] = static_cast<uint8_t>((object.m_flags[0] & ~kWrapBits) | (box.m_flags[0] & kWrapBits));
    object.m_nHorzRel = box.m_nHorzRel;
    object.m_nVertRel = box.m_nVertRel;
    object.m_nZOrder = box.m_nZOrder;
    const BRect was = object.m_rcFrame;
    object.m_rcFrame = BRect(box.m_rcFrame.left, box.m_rcFrame.top, box.m_rcFrame.left + (was.right - was.left),
                             box.m_rcFrame.top + (was.bottom - was.top));
    object.setPage(box.m_pPage, 7);
    // Its offsets from its line taken where it now stands, as the box's were taken when
    // the box was placed.
    object.recalcOrgDistOfFrame();
    if (box.m_pPage != nullptr && box.m_pPage->m_pRunAroundArray != nullptr) {
        box.m_pPage->m_pRunAroundArray->remove(box.m_nID);
    }
    doc.cmdEngine.forgetFrame(&box, nullptr);
    box.m_pAnchorLine = nullptr;
    doc.frameList.remove(&box);
    CTextProc::resetAnchorPositionCache(&doc);
    CTextProc::setRunStatusOfPage(line->getPage());
    line->setStatus(CLine::kAnchors, 1);
    line->setStatus(CLine::kDirty, 1);
    CTextProc::arrangeAndExpandFrame(&doc, line, line, 0, 0);
    return true;
}

// The layer's border style of a pen's line style (0 none, 1 solid, 2 dot, 3 dash; the others
// draw as solid lines here).
int32_t BorderStyleOfPen(uint8_t lineStyle)
{
    switch (lineStyle) {
        case 0: return 0;
        case 2: return 3;
        case 3: return 2;
        default: return 1;
    }
}

}  // namespace

int32_t& CHtmlLayer::layerCounter()
{
    static int32_t counter = 0;
    return counter;
}

void CHtmlLayer::set(FennikDoc*, const char* align, const char* third, const char* style)
{
    m_nAlign = getHorizAlign(align, -1);
    if (m_nAlign != -1) {
        m_nHorizAlign = m_nAlign;
    }
    m_third = third != nullptr ? third : "";
    html_declarations::ForEach(style, [&](const std::string& name, const std::string& value) {
        const int32_t length = CHtmlStyleSheet::getLength(value.c_str());
        if (name == "margin-left") {
            m_nMarginLeft = length;
        } else if (name == "left") {
            m_nLeft = length;
        } else if (name == "margin-top") {
            m_nMarginTop = length;
        } else if (name == "top") {
            m_nTop = length;
        } else if (name == "width") {
            m_nWidth = !value.empty() && value.back() == '%'
                           ? -html_declarations::BoundedInteger(value.c_str(), 0, 1000)
                           : length;
        } else if (name == "height") {
            m_nHeight = length;
        } else if (name == "z-index") {
            m_nZIndex = html_declarations::BoundedInteger(value.c_str(), -100000000, 100000000);
        } else if ((name == "display" && strcasecmp(value.c_str(), "none") == 0) ||
                   (name == "visibility" && strcasecmp(value.c_str(), "hidden") == 0)) {
            m_bHidden = 1;
        } else if (name == "underbasic") {
            m_bUnderBasic = 1;
        } else if (name == "valign") {
            m_nVAlign = html_declarations::BoundedInteger(value.c_str(), -1, 3);
        } else if (name == "text-align") {
            m_nAlign = getHorizAlign(value.c_str(), m_nAlign);
        } else if (name == "padding-left" || name == "padding-right" || name == "padding-top" ||
                   name == "padding-bottom") {
            const int side = name == "padding-left" ? 0 : name == "padding-right" ? 1 : name == "padding-top" ? 2 : 3;
            m_nPadding[side] = length;
        } else if (name == "position") {
            const bool absolute = strncasecmp(value.c_str(), "absolute", 8) == 0;
            const bool relative = strcasecmp(value.c_str(), "relative") == 0;
            m_nPositionKind = relative ? 2 : 0;
            m_bStatic = absolute || relative ? 0 : 1;
        } else if (name == "background-color" || name == "layer-background-color") {
            m_nBackColor = getColor(value.c_str());
        } else if (name == "float") {
            m_nFloat = strcasecmp(value.c_str(), "left") == 0 ? 0 : strcasecmp(value.c_str(), "right") == 0 ? 1 : -1;
        } else if (name == "border" || name == "border-left") {
            ReadBorder(value, *this);
        }
    });
    if (m_nMarginLeft != -1) {
        m_nLeft = m_nLeft == -1 ? m_nMarginLeft : m_nLeft + m_nMarginLeft;
    }
    if (m_nMarginTop != -1) {
        m_nTop = m_nTop == -1 ? m_nMarginTop : m_nTop + m_nMarginTop;
    }
}

void CHtmlLayer::modifyFrameRect(FennikDoc* doc, BRect& rect) const
{
    CCaret& caret = doc->cmdEngine.caret;
    CFrame* holder = html_anchor::CaretFrame(*doc);
    if (holder == nullptr) {
        return;
    }
    BRect line;
    CTextProc::getArrangeArea(doc, holder, caret.line, line);
    const int32_t dx = holder->m_rcFrame.left - html_anchor::kWrittenLeftInset;
    rect = BRect(rect.left + dx, rect.top + line.top, rect.right + dx, rect.bottom + line.top);
}

void CHtmlLayer::applyBorderStyle()
{
    if (m_pElementStyle == nullptr || m_pElementStyle->m_item.m_pBorder == nullptr) {
        return;
    }
    m_cssBorder.Update(*m_pElementStyle->m_item.m_pBorder, true);
    // Only a side that draws a line counts: a division of "border: none" stays in the flow.
    m_bCssBorder = 0;
    for (const int side : {kSideTop, kSideRight, kSideBottom, kSideLeft}) {
        m_bCssBorder = m_cssBorder.SideWidth(side) > 0 ? 1 : m_bCssBorder;
    }
}

void CHtmlLayer::setParaAttBorder(FennikDoc* doc) const
{
    CCaret& caret = doc->cmdEngine.caret;
    CLine* line = caret.line;
    if (line == nullptr || m_bCssBorder == 0) {
        return;
    }
    if (caret.column == 0 && line->getPrevInFrame() != nullptr) {
        line = line->getPrevInFrame();
    }
    CLine* first = line->getStartLineOfPara() != nullptr ? line->getStartLineOfPara() : line;
    uint8_t sides = 0;
    int32_t width = 0;
    int32_t colour = -1;
    static constexpr struct {
        BorderSide side;
        uint8_t bit;
    } kSides[] = {{kSideLeft, tagPARABORDER::kLeft},
                  {kSideRight, tagPARABORDER::kRight},
                  {kSideTop, tagPARABORDER::kTop},
                  {kSideBottom, tagPARABORDER::kBottom}};
    for (const auto& s : kSides) {
        if (m_cssBorder.m_style[s.side] == kBorderUnset) {
            continue;
        }
        sides = static_cast<uint8_t>(sides | s.bit);
        width = m_cssBorder.SideWidth(s.side) > 0 ? m_cssBorder.SideWidth(s.side) : width;
        colour = m_cssBorder.SideColor(s.side) != -1 ? m_cssBorder.SideColor(s.side) : colour;
    }
    CParaAtt att = html_convert::ParagraphOf(*doc, first);
    html_convert::SetBorder(att, sides, width, colour);
    html_convert::SetParagraph(*doc, first, att);
}

void CHtmlLayer::decodePositioned(FennikDoc* doc, CFrame* container, CHtmlPage* page)
{
    CCaret& caret = doc->cmdEngine.caret;
    CHtmlText::setCaretToFrame(doc, container);
    CLine* line = caret.line;
    CPage* onPage = html_anchor::CaretPage(*doc);
    if (line == nullptr || onPage == nullptr || container == nullptr) {
        decodeInFlow(doc, container, page);
        return;
    }
    const bool body = container->m_nType == CFrame::kBasic;
    const int32_t room = body ? onPage->m_paper.m_nWidth : container->width();
    int32_t width = m_nWidth == kHtmlUnset ? room
                    : m_nWidth < 0         ? static_cast<int32_t>(int64_t{room} * -m_nWidth / 100)
                                           : m_nWidth;
    width = std::clamp(width, 1, 2 * onPage->m_paper.m_nWidth);
    const int32_t height = m_nHeight == kHtmlUnset || m_nHeight <= 0 ? kLayerHeight : m_nHeight;
    BRect line_area;
    CTextProc::getArrangeArea(doc, container, line, line_area);
    const int32_t left = m_nLeft != -1 ? m_nLeft : 0;
    const int32_t top = m_nTop != -1 ? m_nTop : 0;
    BRect rect(left, top, left + width, top + height);
    if (m_nMarginLeft != -1 && m_nMarginTop != -1) {
        modifyFrameRect(doc, rect);
    } else if (!body) {
        rect = BRect(rect.left + container->m_rcFrame.left, rect.top + container->m_rcFrame.top,
                     rect.right + container->m_rcFrame.left, rect.bottom + container->m_rcFrame.top);
    }
    if (m_nTop == -1) {
        rect.bottom = line_area.top + (rect.bottom - rect.top);
        rect.top = line_area.top;
    }
    // A box is anchored to its line without a top; one its style places keeps its place,
    // bordered or not.
    const bool toLine = m_nTop == -1;
    // A declared width is the page's: only a division without one is sized by its text.
    const bool fitWidth = AppStatic().htmlPasting == 0 && m_nWidth == kHtmlUnset;
    CFrame* box =
        doc->cmdEngine.eventCreateSTEXT_ToLine(onPage, rect, 1, fitWidth ? 1 : 0, line, toLine ? 1 : 0, -99999);
    if (box == nullptr) {
        decodeInFlow(doc, container, page);
        return;
    }
    box->m_nZOrder = m_nZIndex;
    if (m_nVAlign >= 0) {
        box->setVerticalAlign(m_nVAlign);
    }
    for (int side = 0; side < 4; ++side) {
        if (m_nPadding[side] >= 0) {
            (side == 0   ? box->m_rcInner.left
             : side == 1 ? box->m_rcInner.right
             : side == 2 ? box->m_rcInner.top
                         : box->m_rcInner.bottom) = m_nPadding[side];
        }
    }
    if (m_bCssBorder != 0) {
        // The line of the CSS top border; a style that gives no colour draws black, as
        // browsers draw it.
        const int32_t colour = m_cssBorder._getBorderTopColor();
        html_anchor::SetBackgroundShape(*box, colour != -1 ? colour : 0, m_cssBorder._getBorderTopWidth(),
                                        m_nBackColor);
    } else if (m_nBorderStyle != -1) {
        html_anchor::SetBackgroundShape(*box, m_nBorderStyle != 0 ? m_nBorderColor : -1,
                                        m_nBorderStyle != 0 ? m_nBorderWidth : 0, m_nBackColor);
    }
    CHtmlText::setCaretToFrame(doc, box);
    processContents(doc, box, page);
    html_convert::DropTrailingEmptyLine(*doc, *box);
    CHtmlText::setCaretToFrame(doc, container);
    // A division round one picture is that picture where the division stands.
    if (CFrame* only = OnlyObjectOf(*doc, *box); only != nullptr && ObjectTakesBoxPlace(*doc, *box, *only)) {
        box = only;
    }
    if (m_nFloat != -1 && html_picture::FloatsBesideText(container) && toLine) {
        html_picture::FloatBeside(*doc, *box, m_nFloat == 1);
        return;
    }
    if (toLine) {
        const uint16_t lineBreak = 11;
        doc->cmdEngine.doInsertCWSTR(&lineBreak, 1, 0, 0, 0);
    }
}

// A division that could not become a box keeps its content, and its CSS border, in the
// flow.
void CHtmlLayer::decodeInFlow(FennikDoc* doc, CFrame* container, CHtmlPage* page)
{
    processContents(doc, container, page);
    setParaAttBorder(doc);
}

void CHtmlLayer::setLayerInfo(FennikDoc*, const CFrame* frame, const BPoint* origin, bool noBox, int32_t zIndex)
{
    if (frame == nullptr) {
        return;
    }
    m_nLayerNumber = ++layerCounter();
    m_nZIndex = zIndex;
    m_nVAlign = frame->verticalAlign();
    m_bStatic = frame->isInline() ? 1 : 0;
    if (origin != nullptr) {
        m_nLeft = docToPixel(frame->m_rcFrame.left - origin->x) + 7;
        m_nTop = docToPixel(frame->m_rcFrame.top - origin->y);
    } else {
        m_nLeft = docToPixel(frame->m_nOffsetX) + 7;
        m_nTop = docToPixel(frame->m_nOffsetY);
    }
    m_nWidth = docToPixel(frame->m_rcFrame.right - frame->m_rcFrame.left);
    m_nHeight = docToPixel(frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    const auto* shape = noBox ? nullptr : dynamic_cast<const CShape*>(frame->m_pShape);
    m_bHasBox = shape != nullptr ? 1 : 0;
    if (shape != nullptr) {
        const bool line = shape->m_Pen.m_nLineStyle != 0 && shape->m_Pen.m_nColor != CBrushObj::kNoColor;
        m_nBorderStyle = line ? BorderStyleOfPen(shape->m_Pen.m_nLineStyle) : 0;
        m_nBorderWidth = line ? std::max(1, docToPixel(shape->m_Pen.m_nWidth)) : 0;
        m_nBorderColor = line ? static_cast<int32_t>(shape->m_Pen.m_nColor & 0xFFFFFF) : -1;
        m_nBackColor = shape->m_Brush.m_nFillType == CBrushObj::kFillSolid
                           ? static_cast<int32_t>(shape->m_Brush.m_nForeColor & 0xFFFFFF)
                           : -1;
    }
}

CHString CHtmlLayer::getAttrString() const
{
    std::string out = "id=\"Layer" + LayerNumberText(m_nLayerNumber) + "\" style=\"";
    if (m_nPositionKind != 2 && m_bStatic != 0) {
        // A box in the text flows with it: a place or a height would read back as a box
        // standing over the text after it, and its height would stop it growing.
        out += "position:static; width:" + LayerNumberText(m_nWidth) + "px; z-index:" + LayerNumberText(m_nZIndex);
    } else {
        out += m_nPositionKind == 2 ? "position:relative;left:0;margin-left:" : "position:absolute;left:0;margin-left:";
        out += LayerNumberText(m_nLeft) + "px; margin-top:" + LayerNumberText(m_nTop) +
               "px; width:" + LayerNumberText(m_nWidth) + "px; height:" + LayerNumberText(m_nHeight) +
               "px; z-index:" + LayerNumberText(m_nZIndex);
    }
    if (m_bUnderBasic != 0) {
        out += "; underbasic:on";
    }
    if (m_nVAlign > 0) {
        out += "; valign:" + LayerNumberText(m_nVAlign);
    }
    if (m_bHasBox != 0) {
        static const char* const kStyles[] = {"none ", "solid ", "dashed ", "dotted "};
        const char* word = m_nBorderStyle >= 0 && m_nBorderStyle <= 3 ? kStyles[m_nBorderStyle] : "solid ";
        // No fill is no background colour, which reads back as none.
        if (m_nBackColor != -1) {
            out += "; background-color: " + html_declarations::ColourText(m_nBackColor) +
                   "; layer-background-color: " + html_declarations::ColourText(m_nBackColor);
        }
        out += "; border: " + LayerNumberText(m_nBorderWidth) + "px " + word +
               html_declarations::ColourText(m_nBorderColor);
    }
    out += "\"";
    return CHString(out.c_str());
}

void CHtmlLayer::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    stream->writeHtml("<div ");
    stream->writeHtml(getAttrString());
    stream->writeHtml(">");
    saveChildren(stream, doc, page, table);
    stream->writeHtml("</div>");
}
