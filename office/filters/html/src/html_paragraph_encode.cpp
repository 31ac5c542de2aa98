// A paragraph of the document encoded into the page's elements: its settings, its runs of
// one text attribute, line breaks, tabs, bookmarks, hyperlink fields and the objects anchored
// in its lines; and its own p element written out.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_form.h"
#include "html/html_image.h"
#include "html/html_vml.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint16_t kLineBreak = 11;
constexpr uint16_t kTab = 9;
constexpr uint16_t kRuleMark = 12;
constexpr uint16_t kBlank = 32;
constexpr uint16_t kParagraphEnd = 10;
// Field marks: a hyperlink's start and end.
constexpr uint8_t kFieldStartBit = 0x1;
constexpr uint8_t kFieldEndBit = 0x2;
// Pixels of the margins a p element gets when its style says none.
constexpr int32_t kDefaultParagraphMargin = 8;

int TwipsToPoints(int32_t twips) { return twips / 20; }

void AddNbsp(CHtmlTextPool& pool) { pool.addString("&nbsp;"); }

// A text pool handed to the page as one text element, then started again.
void FlushText(CHtmlPage* page, FennikDoc* doc, CHtmlTextPool& pool)
{
    if (pool.GetLengthW() > 0) {
        page->openText(doc, pool.getWSTR(), pool.GetLengthW());
        pool.clear();
    }
}

// A field mark that only starts or ends (not the text inside the field).
bool IsFieldMark(const CCharSet* entry, uint8_t bit)
{
    return entry != nullptr && entry->getLinkType() == CCharSet::kField && !entry->isTextLink() &&
           (entry->getSubType() & bit) != 0;
}

// The number of "&nbsp;" a tab stands for: its width over a blank's in the run's font.
int TabBlanks(FennikDoc* doc, const CLine* line, int index, const CTextAtt* att)
{
    if (index + 1 >= line->getCharNum() || static_cast<int>(line->m_arPos.count()) <= index + 1) {
        return 1;
    }
    const int32_t width =
        static_cast<int32_t>(*line->m_arPos.at(index + 1)) - static_cast<int32_t>(*line->m_arPos.at(index));
    static const uint16_t blank[] = {kBlank, 0};
    const int32_t blankWidth = CTextProc::getStringWidthW(doc, blank, att->engFontId, att->engSize,
                                                          CTextProc::getStringWidthStyle(att->styleBits), 100);
    if (blankWidth <= 0 || width <= 0) {
        return 1;
    }
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(width) / blankWidth)));
}

}  // namespace

void CHtmlParagraph::addSpecialString(CHtmlTextPool* pool, uint16_t ch)
{
    const CHString name = CHtmlTagTable::getEntityString(ch);
    if (!name.IsEmpty()) {
        pool->addChar('&');
        pool->addString(name);
        pool->addChar(';');
        return;
    }
    if (ch >= 128 && ch <= 255) {
        pool->addString(("&#" + std::to_string(ch) + ";").c_str());
        return;
    }
    pool->addChar(ch);
}

uint8_t CHtmlParagraph::getBorderLineTypeForHtml(FennikDoc* doc, CLine* first, uint8_t sides)
{
    CLine* previous = first != nullptr ? first->getPrev() : nullptr;
    CLine* last = first != nullptr ? first->getLastLineOfPara() : nullptr;
    CLine* next = last != nullptr ? last->getNext() : nullptr;
    const CParaAtt* own = first != nullptr ? doc->paraAttArray.getAttr(first->m_nParaAttrID) : nullptr;
    // A border that goes on round the paragraph above or below draws no line between them.
    if (previous != nullptr && own != nullptr &&
        own->sharesBorderWith(doc->paraAttArray.getAttr(previous->m_nParaAttrID))) {
        sides = static_cast<uint8_t>(sides & ~tagPARABORDER::kTop);
    }
    if (next != nullptr && own != nullptr && own->sharesBorderWith(doc->paraAttArray.getAttr(next->m_nParaAttrID))) {
        sides = static_cast<uint8_t>(sides & ~tagPARABORDER::kBottom);
    }
    return sides;
}

void CHtmlParagraph::getParaInfo(CHtmlPage*, FennikDoc* doc, CLine* first)
{
    const CParaAtt* att = first != nullptr ? doc->paraAttArray.getAttr(first->m_nParaAttrID) : nullptr;
    if (att == nullptr) {
        return;
    }
    m_nAlign = att->alignment();
    switch (att->lineSpaceKind) {
        case CParaAtt::kPercent: m_nLineHeight = -static_cast<int32_t>(std::lround(att->lineSpace)); break;
        case CParaAtt::kExact: m_nLineHeight = std::max(1, TwipsToPoints(static_cast<int32_t>(att->lineSpace))); break;
        default: {
            int32_t tallest = 0;
            for (CLine* line = first; line != nullptr; line = line->getNext()) {
                tallest = std::max(tallest, line->m_nAscent + line->m_nDescent);
                if (line->isParaEnd() || line->endsWithParagraphMark()) {
                    break;
                }
            }
            m_nLineHeight = std::max(1, TwipsToPoints(tallest + static_cast<int32_t>(att->lineSpace)));
            break;
        }
    }
    m_nFirstIndent = TwipsToPoints(att->firstIndent);
    m_nLeftMargin = std::max(0, TwipsToPoints(att->leftIndent + (att->firstIndent < 0 ? -att->firstIndent : 0)));
    m_nRightMargin = TwipsToPoints(att->rightIndent);
    CLine* previous = first->getPrev();
    const CParaAtt* before = previous != nullptr ? doc->paraAttArray.getAttr(previous->m_nParaAttrID) : nullptr;
    m_nSpaceBefore = docToPixel(att->spaceBefore + (before != nullptr ? before->spaceAfter : 0));
    m_nSpaceAfter = docToPixel(att->spaceAfter);
    m_nOutlineLevel = first->bulletDepth();
    m_nBackColor = att->border.shadePattern != 255 ? att->border.shadeForeColor : -1;
    m_nBorderSides =
        getBorderLineTypeForHtml(doc, first, static_cast<uint8_t>(att->border.sides() & tagPARABORDER::kBox));
    m_nBorderStyle = (att->border.lineStyle & 0xFF) | (att->border.penType & 0xFF) << 8;
    m_nBorderWidth = att->border.lineWidth;
    m_nBorderColor = att->border.lineColor;
}

CLine* CHtmlParagraph::processParagraph(CHtmlPage* page, FennikDoc* doc, CLine* first)
{
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        processLine(page, doc, line);
        if (line->endsWithParagraphMark() || line->isParaEnd()) {
            return line->getNext();
        }
    }
    return nullptr;
}

void CHtmlParagraph::processLine(CHtmlPage* page, FennikDoc* doc, CLine* line)
{
    // Floating objects first, as they stand before the text they float beside.
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->isAnchorLink()) {
            CFrame* frame = entry->getFrame(doc);
            if (frame != nullptr && !frame->isInline()) {
                processFloatFrame(page, doc, frame);
            }
        }
    }
    for (int i = 0; i < line->getCharNum();) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->isTextLink() && !IsFieldMark(entry, kFieldStartBit) && !IsFieldMark(entry, kFieldEndBit)) {
            i = processChar(page, doc, line, i);
            continue;
        }
        switch (entry->getLinkType()) {
            case CCharSet::kBookmark:
                if (entry->isBookmarkStartLink()) {
                    if (const CBookMark* mark = doc->bookmarkArray.getItem(entry->code)) {
                        auto* anchor = new CHtmlHyperLink;
                        anchor->m_name = CHString(mark->name.latin1());
                        anchor->m_target.Empty();
                        if (page->addStack(anchor)) {
                            page->closeHtmlObject(doc, kHtmlHyperLink);
                        }
                    }
                }
                break;
            case CCharSet::kAnchor:
                if (CFrame* frame = entry->getFrame(doc); frame != nullptr && frame->isInline()) {
                    page->closeHtmlObject(doc, kHtmlTextAttr);
                    m_bFontOpen = 0;
                    processAnchorFrame(page, doc, frame);
                    m_bAnchoredObject = 1;
                }
                break;
            case CCharSet::kField: {
                const CCharSet* previous = line->getCharSet(i - 1);
                const CCharSet* next = line->getCharSet(i + 1);
                if (IsFieldMark(entry, kFieldStartBit)) {
                    if (next != nullptr && !IsFieldMark(next, kFieldEndBit) &&
                        next->getLinkType() == CCharSet::kField) {
                        processField(page, doc, doc->fieldArray.getField(entry->code));
                    }
                } else if (IsFieldMark(entry, kFieldEndBit)) {
                    if (previous != nullptr && !IsFieldMark(previous, kFieldStartBit) &&
                        previous->getLinkType() == CCharSet::kField && page->m_hyperLinks.GetSize() > 0) {
                        page->closeHtmlObject(doc, kHtmlTextAttr);
                        m_bFontOpen = 0;
                        if (page->addStack(new CHtmlHyper(false, page->m_hyperLinks.GetSize() - 1))) {
                            page->closeHtmlObject(doc, kHtmlHyperLink);
                        }
                    }
                }
                break;
            }
            default: break;
        }
        ++i;
    }
}

void CHtmlParagraph::processField(CHtmlPage* page, FennikDoc* doc, const CField* field)
{
    if (field == nullptr || field->kind != CField::kHyperlink) {
        return;
    }
    const auto* hyper = static_cast<const CFieldHyper*>(field);
    const CHString reference(hyper->getTarget().latin1());
    CHString href;
    switch (hyper->linkType) {
        case CFieldHyper::kDocumentStart: href = "#_top"; break;
        case CFieldHyper::kBookmark: href = "#" + reference; break;
        case CFieldHyper::kAddress:
            href = reference.Left(4).CompareNoCase("www.") == 0 ? "http://" + reference : reference;
            break;
        case CFieldHyper::kEmail:
            href = reference.Left(7).CompareNoCase("mailto:") == 0 ? reference : "mailto:" + reference;
            break;
        default: href = reference; break;
    }
    page->closeHtmlObject(doc, kHtmlTextAttr);
    m_bFontOpen = 0;
    auto* link = new CHtmlHyperLink;
    link->m_href = href;
    link->m_target.Empty();
    link->m_bBracket = hyper->linkType == CFieldHyper::kScript ? 1 : 0;
    const int index = page->m_hyperLinks.Add(link);
    if (index < 0) {
        delete link;
        return;
    }
    if (page->addStack(new CHtmlHyper(true, index))) {
        page->closeHtmlObject(doc, kHtmlHyperLink);
    }
}

int CHtmlParagraph::processChar(CHtmlPage* page, FennikDoc* doc, CLine* line, int start)
{
    const CCharSet* first = line->getCharSet(start);
    const uint16_t attrId = first->attrId;
    const bool continues = start == 0 && m_bFontOpen != 0 && m_nOpenTextAttrId == attrId;
    if (!continues) {
        if (m_bFontOpen != 0) {
            page->closeHtmlObject(doc, kHtmlTextAttr);
            m_bFontOpen = 0;
        }
        const CTextAtt* att = doc->textAttArray.getAttr(attrId);
        auto* element = new CHtmlTextAttr;
        element->m_nSize = att->engSize;
        element->m_nColor = -1;
        if (const uint16_t* face = doc->fontArray.getFaceName(att->engFontId)) {
            element->m_face = CHString(face);
        }
        if (!line->isEmptyLine(doc)) {
            element->m_bBold = (att->styleBits & CTextAtt::kBold) != 0 ? 1 : 0;
            element->m_bItalic = (att->styleBits & CTextAtt::kItalic) != 0 ? 1 : 0;
            element->m_bUnderline = (att->styleBits & CTextAtt::kUnderline) != 0 ? 1 : 0;
            element->m_bStrike = (att->styleBits & CTextAtt::kStrikeout) != 0 ? 1 : 0;
            element->m_bSubscript = (att->styleBits & CTextAtt::kSubscript) != 0 ? 1 : 0;
            element->m_bSuperscript = (att->styleBits & CTextAtt::kSuperscript) != 0 ? 1 : 0;
            element->m_nLetterSpacing = att->letterSpacing * att->engSize / 100;
            element->m_nColor = static_cast<int32_t>(att->textColor);
            if (att->backColorSet != 0) {
                element->m_nBackColor = static_cast<int32_t>(att->backColor & 0xFFFFFF);
            }
        }
        if (!page->addStack(element)) {
            return start + 1;
        }
        m_pLastTextAttr = element;
    }
    const CTextAtt* att = doc->textAttArray.getAttr(attrId);
    CHtmlTextPool pool;
    int i = start;
    for (; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->attrId != attrId || !entry->isTextLink() || IsFieldMark(entry, kFieldStartBit) ||
            IsFieldMark(entry, kFieldEndBit)) {
            break;
        }
        const uint16_t code = entry->code;
        switch (code) {
            case kLineBreak:
                FlushText(page, doc, pool);
                page->insertBR(doc);
                pool.addString("\r\n");
                break;
            case kTab:
                // Blanks as wide as the tab, marked so that our reader reads the tab back.
                pool.addString("<span q:tab=\"1\">");
                for (int n = TabBlanks(doc, line, i, att); n > 0; --n) {
                    AddNbsp(pool);
                }
                pool.addString("</span>");
                break;
            case kRuleMark:
                // The rule's tag goes into the text as it stands: text is written unchanged.
                pool.addString("\r\n<hr>");
                break;
            case kBlank: {
                const CCharSet* previous = i > start ? line->getCharSet(i - 1) : nullptr;
                if (previous != nullptr && previous->code != kBlank) {
                    pool.addChar(kBlank);
                } else {
                    AddNbsp(pool);
                }
                break;
            }
            case kParagraphEnd:
                if (line->isEmptyLine(doc)) {
                    // The blank keeps the paragraph's height; the mark keeps it empty when
                    // our reader reads it back.
                    AddNbsp(pool);
                    m_bEmptyMark = 1;
                }
                break;
            default: addSpecialString(&pool, code); break;
        }
    }
    FlushText(page, doc, pool);
    const bool goesOn = i >= line->getCharNum() && !line->endsWithParagraphMark() && line->getNext() != nullptr;
    if (goesOn) {
        m_bFontOpen = 1;
        m_nOpenTextAttrId = attrId;
    } else {
        page->closeHtmlObject(doc, kHtmlTextAttr);
        m_bFontOpen = 0;
        m_nOpenTextAttrId = -1;
    }
    return i;
}

namespace {

// One more frame open inside frames for the scope; `entered` false past the bound.
class FrameDepth {
public:
    explicit FrameDepth(CHtmlPage& page) : page_(page), entered_(page.m_nFrameDepth < CHtmlPage::kMaxFrameDepth)
    {
        if (entered_) {
            ++page_.m_nFrameDepth;
        }
    }
    ~FrameDepth()
    {
        if (entered_) {
            --page_.m_nFrameDepth;
        }
    }
    FrameDepth(const FrameDepth&) = delete;
    FrameDepth& operator=(const FrameDepth&) = delete;
    bool entered() const { return entered_; }

private:
    CHtmlPage& page_;
    bool entered_;
};

}  // namespace

namespace {

bool IsBorderedText(const CFrame& frame)
{
    constexpr int kRectangle = 1;
    const CLine* first = frame.getFirstLine();
    const auto* shape = dynamic_cast<const CShape*>(frame.m_pShape);
    return shape != nullptr && shape->shapeType == kRectangle && first != nullptr &&
           (first->getNextInFrame() != nullptr || first->getCharNum() > 1);
}

}  // namespace

void CHtmlParagraph::processAnchorFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    const FrameDepth depth(*page);
    if (!depth.entered()) {
        return;
    }
    if (frame->m_nFormKind != kControlOther) {
        processControl(page, doc, frame);
        return;
    }
    switch (frame->m_nType) {
        case CFrame::kGroup: processGroupFrame(page, doc, frame, nullptr); break;
        case CFrame::kRect:
            if (frame->isPictureFrame()) {
                processImageFrame(page, doc, frame);
            } else {
                processVML(page, doc, frame, nullptr);
            }
            break;
        case CFrame::kLine:
        case CFrame::kEllipse:
        case CFrame::kPoly:
        case CFrame::kArc:
        case CFrame::kPie: processVML(page, doc, frame, nullptr); break;
        case CFrame::kTable: processTableFrame(page, doc, frame); break;
        case CFrame::kTextBox:
            // A shape's text box is the shape, written as VML; a rectangle round paragraphs
            // (a bordered division) is a division with its border, which pages that read no
            // VML show too (the VML alone showed them an empty picture).
            if (frame->m_pShape != nullptr && !IsBorderedText(*frame)) {
                processVML(page, doc, frame, nullptr);
            } else {
                processTextFrame(page, doc, frame);
            }
            break;
        case CFrame::kHtml: processExtHtmlFrame(page, doc, frame); break;
        default: break;
    }
}

void CHtmlParagraph::processExtHtmlFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    const CExtHTMLObj* record = frame->getHtmlObj();
    if (record == nullptr || record->m_pTagName == nullptr) {
        return;
    }
    auto element = std::make_unique<CHtmlExtendObject>();
    element->setTag(CHtmlTagTable::Search_Tag(record->m_pTagName));
    element->m_tagName = record->m_pTagName;
    element->m_nWidth = docToPixel(frame->m_rcFrame.right - frame->m_rcFrame.left);
    element->m_nHeight = docToPixel(frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    if (record->m_pContent != nullptr) {
        element->m_content.addString(record->m_pContent);
    }
    element->m_bMarker = record->m_nFlags == CHtmlExtendObject::kStartMarkerFrame ||
                                 record->m_nFlags == CHtmlExtendObject::kEndMarkerFrame
                             ? 1
                             : 0;
    element->m_bEndMarker = record->m_nFlags == CHtmlExtendObject::kEndMarkerFrame ? 1 : 0;
    for (int i = 0; record->m_pAttributes != nullptr && i < record->m_nAttrCount; ++i) {
        element->m_attNames.emplace_back(record->m_pAttributes[2 * i]);
        element->m_attValues.emplace_back(record->m_pAttributes[2 * i + 1]);
    }
    if (page->addStack(element.release())) {
        page->closeHtmlObject(doc, kHtmlExtendObject);
    }
}

void CHtmlParagraph::processVML(CHtmlPage* page, FennikDoc* doc, CFrame* frame, const BPoint* origin)
{
    auto shape = std::make_unique<CHtmlVML>();
    shape->setVMLInfo(doc, page, frame, origin);
    if (!page->addStack(shape.release())) {
        return;
    }
    // A shape's paragraphs (a bordered division's) go in its text box: the shape alone
    // came back empty.
    CLine* first = frame->isTextFrame() ? frame->getFirstLine() : nullptr;
    if (first != nullptr) {
        auto box = std::make_unique<CHtmlVML>();
        box->m_nKind = CHtmlVML::kTextBoxKind;
        box->m_nFillColor = 0xFFFFFF;
        box->m_nDashStyle = 0;
        if (page->addStack(box.release())) {
            page->processParagraph_in_Frame(doc, first);
            page->closeHtmlObject(doc, kHtmlVML);
        }
    }
    page->closeHtmlObject(doc, kHtmlVML);
}

void CHtmlParagraph::processGroupFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame, const BPoint* origin)
{
    const FrameDepth depth(*page);
    if (!depth.entered()) {
        return;
    }
    auto group = std::make_unique<CHtmlVMLGroup>();
    group->setInfo(doc, page, frame, origin);
    if (!page->addStack(group.release())) {
        return;
    }
    const BPoint topLeft(frame->m_rcFrame.left, frame->m_rcFrame.top);
    const CFrameList* members = frame->getChildList();
    for (CFrame* member = members != nullptr ? members->getFirst() : nullptr; member != nullptr;
         member = members->getNext(member)) {
        switch (member->m_nType) {
            case CFrame::kGroup: processGroupFrame(page, doc, member, &topLeft); break;
            case CFrame::kTable: processTableFrame(page, doc, member); break;
            case CFrame::kTextBox:
                // A shape's box is a shape of the group (a division is no member of a VML
                // group when read back).
                if (member->m_pShape != nullptr) {
                    processVML(page, doc, member, &topLeft);
                } else {
                    processTextFrame(page, doc, member);
                }
                break;
            case CFrame::kRect:
            case CFrame::kLine:
            case CFrame::kEllipse:
            case CFrame::kPoly:
            case CFrame::kArc:
            case CFrame::kPie: processVML(page, doc, member, &topLeft); break;
            default: break;
        }
    }
    page->closeHtmlObject(doc, kHtmlVMLGroup);
}

void CHtmlParagraph::processImageFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    auto* picture = dynamic_cast<CImageObject*>(frame);
    if (picture == nullptr) {
        return;
    }
    auto image = std::make_unique<CHtmlImage>();
    image->processImageFrame(doc, picture);
    if (!image->saveForPage(doc, page)) {
        return;
    }
    if (page->addStack(image.release())) {
        page->closeImage(doc);
    }
}

namespace {

// A control frame's text as engine text.
CHString ControlText(const CFrame& frame)
{
    CHtmlTextPool wide;
    for (uint32_t i = 0; i < frame.m_strText.length(); ++i) {
        wide.addChar(frame.m_strText.at(i).unicode);
    }
    return wide.getString();
}

// The pixel size of a control's frame.
BPoint ControlPixels(const CFrame& frame)
{
    return BPoint(CHtmlObject::docToPixel(frame.m_rcFrame.right - frame.m_rcFrame.left),
                  CHtmlObject::docToPixel(frame.m_rcFrame.bottom - frame.m_rcFrame.top));
}

std::unique_ptr<CHtmlObject> ControlElement(const CFrame& frame)
{
    const CHString text = ControlText(frame);
    const BPoint pixels = ControlPixels(frame);
    switch (frame.m_nFormKind) {
        case kControlTextArea: {
            // The reader's box is cols * 7 + 21 by rows * 15 + 5 pixels.
            auto area = std::make_unique<CHtmlTextArea>();
            area->m_nCols = std::max<int32_t>(1, (pixels.x - 21) / 7);
            area->m_nRows = std::max<int32_t>(1, (pixels.y - 5) / 15);
            area->m_text = text;
            return area;
        }
        case kControlListBox: {
            auto select = std::make_unique<CHtmlSelect>();
            select->m_nSize = std::max<int32_t>(1, pixels.y / kControlHeight);
            const std::string all = static_cast<const char*>(text);
            for (size_t at = 0; at <= all.size();) {
                const size_t end = std::min(all.find('\n', at), all.size());
                select->m_options.emplace_back(all.substr(at, end - at).c_str());
                at = end + 1;
            }
            return select;
        }
        case kControlHidden: return nullptr;
        default: {
            auto input = std::make_unique<CHtmlInput>();
            const bool checked = frame.m_nFormKind == kControlCheckboxOn || frame.m_nFormKind == kControlRadioOn;
            input->set(frame.m_nFormKind, text, checked, 0);
            return input;
        }
    }
}

}  // namespace

void CHtmlParagraph::processControl(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    std::unique_ptr<CHtmlObject> element = ControlElement(*frame);
    if (element == nullptr) {
        return;
    }
    const HtmlObjectType kind = element->getType();
    if (page->addStack(element.release())) {
        page->closeHtmlObject(doc, kind);
    }
}

void CHtmlParagraph::processTextFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    // A positioned division holding the box's paragraphs.
    auto layer = std::make_unique<CHtmlLayer>();
    layer->setLayerInfo(doc, frame, nullptr, false, CHtmlVML::decideZIndex(frame));
    if (!page->addStack(layer.release())) {
        return;
    }
    if (CLine* first = frame->getFirstLine()) {
        page->processParagraph_in_Frame(doc, first);
    }
    page->closeHtmlObject(doc, kHtmlLayer);
}

void CHtmlParagraph::processClipFrame(FennikDoc* doc, CHtmlPage* page, CFrameList* frames)
{
    for (CFrame* frame = frames != nullptr ? frames->getFirst() : nullptr; frame != nullptr;
         frame = frames->getNext(frame)) {
        processAnchoredFrame(page, doc, frame);
    }
}

void CHtmlParagraph::processFloatFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    // An image has no place of its own in a page: a floating picture the text does not run
    // round stands in a positioned division at its place, which the reader gives back to it.
    if (frame->m_nType != CFrame::kRect || !frame->isPictureFrame() || frame->wrapType() == 1) {
        processAnchorFrame(page, doc, frame);
        return;
    }
    auto layer = std::make_unique<CHtmlLayer>();
    layer->setLayerInfo(doc, frame, nullptr, true, CHtmlVML::decideZIndex(frame));
    if (!page->addStack(layer.release())) {
        return;
    }
    processImageFrame(page, doc, frame);
    page->closeHtmlObject(doc, kHtmlLayer);
}

void CHtmlParagraph::processAnchoredFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    processAnchorFrame(page, doc, frame);
}

CHString CHtmlParagraph::getBorderAttrString() const
{
    return getIntString(docToPixel(m_nBorderWidth), 3, false) + " " + getNewLineTypeString(m_nBorderStyle) + " " +
           getColorString(m_nBorderColor);
}

CHString CHtmlParagraph::getAttrString(FennikDoc*, CHtmlPage*) const
{
    CHString text;
    if (m_nAlign >= 1 && m_nAlign <= 3) {
        text = "align=" + getQuote(getHorizAlignString(m_nAlign));
    }
    if (m_bEmptyMark != 0) {
        text += CHString(text.IsEmpty() ? "" : " ") + "q:empty=\"1\"";
    }
    CHString style;
    const auto add = [&style](const CHString& declaration) {
        if (!style.IsEmpty()) {
            style += ';';
        }
        style += declaration;
    };
    if (m_nLineHeight != 0 && m_bAnchoredObject == 0) {
        add("line-height:" +
            (m_nLineHeight < 0 ? getDoubleString(-m_nLineHeight / 100.0, 0) : getIntString(m_nLineHeight, 2, false)));
    }
    // A paragraph holding copied frames never read a paragraph's settings: what is unset
    // stays unwritten.
    const auto given = [](int32_t value) { return value != 0 && value != kHtmlUnset; };
    if (m_nSpaceBefore >= 0 && m_nSpaceBefore != kDefaultParagraphMargin) {
        add("margin-top:" + getIntString(m_nSpaceBefore, 0, false));
    }
    if (m_nSpaceAfter >= 0 && m_nSpaceAfter != kDefaultParagraphMargin) {
        add("margin-bottom:" + getIntString(m_nSpaceAfter, 0, false));
    }
    if (given(m_nFirstIndent)) {
        add("text-indent:" + getIntString(m_nFirstIndent, 2, false));
    }
    if (given(m_nLeftMargin)) {
        add("margin-left:" + getIntString(m_nLeftMargin, 2, false));
    }
    if (given(m_nRightMargin)) {
        add("margin-right:" + getIntString(m_nRightMargin, 2, false));
    }
    if (m_nBackColor != -1) {
        add("background:" + getColorString(m_nBackColor));
    }
    if ((m_nBorderSides & tagPARABORDER::kBox) == tagPARABORDER::kBox) {
        add("border:" + getBorderAttrString());
    } else {
        static const struct {
            uint8_t side;
            const char* name;
        } kSides[] = {{tagPARABORDER::kTop, "border-top:"},
                      {tagPARABORDER::kLeft, "border-left:"},
                      {tagPARABORDER::kBottom, "border-bottom:"},
                      {tagPARABORDER::kRight, "border-right:"}};
        for (const auto& side : kSides) {
            if ((m_nBorderSides & side.side) != 0) {
                add(side.name + getBorderAttrString());
            }
        }
    }
    if (!style.IsEmpty()) {
        if (!text.IsEmpty()) {
            text += ' ';
        }
        text += "style=" + getQuote(style);
    }
    return text;
}

void CHtmlParagraph::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    static const int p = CHtmlTagTable::Search_Tag("p");
    if (getSize() == 0) {
        return;
    }
    writeStartTag(stream, p, getAttrString(doc, page));
    saveChildren(stream, doc, page, table);
    writeEndTag(stream, p);
}
