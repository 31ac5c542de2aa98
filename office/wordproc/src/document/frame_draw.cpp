// A frame of the editable document drawn through the drawing context: what the invalid area
// leaves out is skipped, the guide outline and an empty placeholder's prompt come first,
// then the content by frame type; and the frame rendered alone into a bitmap or PNG bytes.
#include <algorithm>

#include "frame_shape_draw.h"
#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table_draw.h"
#include "wordproc/text_proc.h"

#include "page_draw.h"

namespace {

constexpr int32_t kDrawMargin = 40;
constexpr int kGuidePenStyle = 1;
constexpr uint32_t kSlideGuide = 0xE6E6E6;      // 230, 230, 230
constexpr uint32_t kBodyGuide = 0xD2D2D2;       // 210, 210, 210
constexpr uint32_t kBoxGuide = 0xE6E6E6;        // 230, 230, 230
constexpr uint32_t kFurnitureGuide = 0xFFDFDF;  // 223, 223, 255
constexpr uint32_t kImageBorder = 0xC8C8C8;     // 200, 200, 200
constexpr uint32_t kNoGuide = 0x20;             // m_flags2 bit 5
constexpr int kPromptUnits = 50;

bool IsTextType(int type)
{
    return type == CFrame::kBasic || type == CFrame::kTextBox || type == CFrame::kCell || type == CFrame::kNote ||
           type == CFrame::kHeader || type == CFrame::kFooter;
}

// The guide outline's colour outside the slide editor; 0 for none.
uint32_t GuideColour(const FennikDoc* doc, const CFrame* frame)
{
    switch (frame->m_nType) {
        case CFrame::kBasic: return doc->isWebLayout() ? 0 : kBodyGuide;
        case CFrame::kTextBox: return frame->m_pShape == nullptr ? kBoxGuide : 0;
        case CFrame::kNote:
        case CFrame::kHeader:
        case CFrame::kFooter: return kFurnitureGuide;
        default: return 0;
    }
}

const char16_t* BuiltInPrompt(int placeholder, int& resourceId)
{
    switch (placeholder) {
        case 13:
        case 15: resourceId = 1; return u"Click to add title";
        case 16: resourceId = 2; return u"Click to add subtitle";
        case 14:
        case 19: resourceId = 3; return u"Click to add text";
        default: resourceId = 0; return nullptr;
    }
}

BString PromptText(int placeholder)
{
    int id = 0;
    const char16_t* builtIn = BuiltInPrompt(placeholder, id);
    uint16_t buffer[kPromptUnits + 1] = {};
    if (id != 0 && TqGetResString(id, buffer, kPromptUnits) > 0 && buffer[0] != 0) {
        int n = 0;
        while (n < kPromptUnits && buffer[n] != 0) {
            ++n;
        }
        return BString(reinterpret_cast<const BChar*>(buffer), static_cast<uint32_t>(n));
    }
    BString text;
    for (const char16_t* c = builtIn; c != nullptr && *c != 0; ++c) {
        text += BChar(static_cast<uint16_t>(*c));
    }
    return text;
}

// The least base the context builds a head on: 3 pixels at 96 dpi and 100 percent, which
// is 45 twips at any resolution; 60 leaves room for the rounding of device points.
constexpr int32_t kHeadBaseFloor = 60;

// A boundary with no width or height renders to nothing.
bool HasExtent(const BRect& r) { return !r.IsEmpty() && r.right > r.left && r.bottom > r.top; }

}  // namespace

void CFrame::getBoundary(BRect& rect, int mode, int) const
{
    rect = m_rcFrame;
    if (mode == 0) {
        return;
    }
    if (CFrameList* children = getChildList(); children != nullptr && mode == 2) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            BRect part;
            child->getBoundary(part, 2, 0);
            rect.Union(part);
        }
    }
    rect.right += 1;
    rect.bottom += 1;
    if (mode != 2) {
        rect.InflateRect(m_rcDist.left, m_rcDist.top, m_rcDist.right, m_rcDist.bottom);
        rect.InflateRect(2000, 2000);
    }
}

void CFrame::getPictureBoundary(BRect& rect) const
{
    getBoundary(rect, 2, 0);
    const CDrawObj* object = getDrawObj();
    if (object == nullptr || object->m_Pen.m_nLineStyle == 0) {
        return;
    }
    const CPenObj& pen = object->m_Pen;
    int32_t outside = pen.m_nWidth > 0 ? (pen.m_nWidth + 1) / 2 : 0;
    if (pen.hasArrowHead()) {
        // A head stands across the figure's end, up to 7/3 of its base each side and the
        // open head's round ends beyond; the base is the pen's width, or the floor above.
        outside += 10 * std::max(pen.m_nWidth, kHeadBaseFloor) / 3;
    }
    rect.InflateRect(outside, outside);
}

void CFrame::clearImageCache(int all, int keepRaw)
{
    if (CFrameList* children = getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            child->clearImageCache(all, keepRaw);
        }
    }
}

void CFrame::clearBitmapCacheOfRawImage()
{
    if (CFrameList* children = getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            child->clearBitmapCacheOfRawImage();
        }
    }
}

void CFrame::draw(Painter* painter, TqDC* dc, CDrawUnit& unit)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || dc == nullptr) {
        return;
    }
    if (doc->isWebLayout()) {
        if (m_pAnchorLine != nullptr && m_pAnchorLine->isDirty()) {
            return;
        }
        const int32_t originY = doc->cmdEngine.scrOrgDy;
        const int32_t screenTwips = doc->cmdEngine.distanceLogical2DocY(gnLCDHeight);
        const bool onScreen = (doc->drawFlags & FennikDoc::kRenderingPicture) == 0;
        if (onScreen && (m_rcFrame.bottom < originY || m_rcFrame.top > originY + screenTwips)) {
            return;
        }
    }
    BRect area;
    getBoundary(area, 1, 0);
    area.InflateRect(kDrawMargin, kDrawMargin);
    unit.doc2Logical(area, 1);
    if (doc->isWebLayout() && m_nType == kRect && m_pFrameList == &doc->masterFrameList) {
        // The web page's background object: its fill colour comes with the drawing objects.
        return;
    }
    if (doc->IsInInvalidateRect(area, nullptr) == 0) {
        return;
    }
    BRect device = m_rcFrame;
    unit.doc2Logical(device, 1);
    drawBoundary(painter, dc, unit, device);
    if (doc->editMode == 3 && drawPlaceHolderText(dc, doc) != 0) {
        return;
    }
    switch (m_nType) {
        case kGroup:
            if (CFrameList* children = getChildList(); children != nullptr) {
                for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
                    child->draw(painter, dc, unit);
                }
            }
            break;
        case kBasic:
        case kTextBox:
        case kCell:
        case kNote:
        case kHeader:
        case kFooter:
            // A text box's shape (a drawing holding text, a bordered division) under its text.
            if (m_nType == kTextBox && m_pShape != nullptr) {
                m_pShape->draw(painter, dc, m_rcFrame, unit, 0);
            }
            CTextProc::drawTextFrame(painter, dc, unit, this);
            CTextProc::drawTypesetLine(painter, dc, unit, this, 0, 0);
            break;
        case kTable: CTableDraw::drawTable(painter, dc, unit, this); break;
        case kHtml:
            if (getHtmlObj() != nullptr) {
                getHtmlObj()->draw(dc, m_rcFrame, unit);
            }
            break;
        default:
            if (m_nType == kLine && DrawFrameLine(painter, dc, unit, *this)) {
                break;  // a line with arrow heads, drawn as the viewer draws it
            }
            // An image frame draws its picture and border box itself.
            if (getDrawObj() != nullptr && !isPictureFrame()) {
                getDrawObj()->draw(painter, dc, m_rcFrame, unit, 0);
            }
            break;
    }
}

void CFrame::drawBoundary(Painter* painter, TqDC* dc, CDrawUnit& unit, BRect rect)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || dc == nullptr || rect.right == 0 || rect.bottom == 0) {
        return;
    }
    uint32_t colour = 0;
    if (doc->editMode == 3) {
        const bool plain = (m_flags2 & kNoGuide) == 0 && doc->cmdEngine.drawState != CCmdEngine::kOffscreenDrawing &&
                           doc->cmdEngine.slideShow == 0 && m_pShape == nullptr &&
                           (doc->viewFlags & FennikDoc::kMasterEditing) == 0 && m_pPage != nullptr &&
                           (m_nType == kTextBox || m_nType == kRect);
        const CCaret& caret = doc->cmdEngine.caret;
        const bool current = caret.getLineFrame() == this || doc->frameSet.getFirstFrame() == this;
        const bool empty = m_nPlaceholder >= 0 && isDrawPlaceHolderText(doc, 0) != 0;
        if (plain && (empty || current)) {
            colour = kSlideGuide;
        }
    } else if (IsTextType(m_nType) && AppStatic().slideShow == 0 && (m_flags2 & kNoGuide) == 0) {
        colour = GuideColour(doc, this);
    }
    if (colour != 0) {
        CDrawObj::drawRect(dc, rect.left, rect.top, rect.right, rect.bottom, kGuidePenStyle, 1, colour);
    }
    DrawFrameShape(painter, dc, unit, *this);
}

int CFrame::isDrawPlaceHolderText(FennikDoc* doc, char caretCheck)
{
    if (doc == nullptr) {
        return 0;
    }
    if (m_nPlaceholder != 13 && m_nPlaceholder != 14 && m_nPlaceholder != 15 && m_nPlaceholder != 16 &&
        m_nPlaceholder != 19) {
        return 0;
    }
    if (caretCheck != 0) {
        const CCaret& caret = doc->cmdEngine.caret;
        const CFrame* holder =
            caret.visible != 0 ? caret.getLineFrame() : (doc->cmdEngine.caretHiddenByPan != 0 ? caret.frame : nullptr);
        if (holder == this) {
            return 0;
        }
    }
    CLine* first = getFirstLine();
    return first != nullptr && first->getNextInFrame() == nullptr && first->getCharNum() == 1 ? 1 : 0;
}

int CFrame::drawPlaceHolderText(TqDC* dc, FennikDoc* doc)
{
    if (doc == nullptr || doc->cmdEngine.drawState == CCmdEngine::kOffscreenDrawing || doc->cmdEngine.slideShow != 0 ||
        isDrawPlaceHolderText(doc, 1) == 0) {
        return 0;
    }
    CLine* line = getFirstLine();
    CCharSet* entry = line != nullptr ? line->getCharSet(0) : nullptr;
    if (entry == nullptr) {
        return 0;
    }
    BString text = PromptText(m_nPlaceholder);
    CTextAtt att;
    doc->textAttArray.getAttr(att, entry->attrId);
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    BRect rect(m_rcFrame.left + m_rcInner.left, m_rcFrame.top + m_rcInner.top, m_rcFrame.right - m_rcInner.right,
               m_rcFrame.bottom - m_rcInner.bottom);
    PageRectToScreen(doc, m_pPage, rect);
    rect.InflateRect(-5, -3);
    CTextProc::drawText(dc, doc, &text, &att, static_cast<uint8_t>(para != nullptr ? para->alignment() : 0),
                        static_cast<uint8_t>(verticalAlign()), m_nTextDir, &rect, 1);
    return 1;
}

void CFrame::ImageBorderDraw(TqDC* dc, CDrawUnit& unit)
{
    BRect device = m_rcFrame;
    unit.doc2Logical(device, 1);
    CDrawObj::drawRect(dc, device.left, device.top, device.right, device.bottom, kGuidePenStyle, 2, kImageBorder);
}

void CFrame::shadeOnly(TqDC*, CDrawUnit*)
{
    // Shadows belong to shapes and drawing objects, which are not drawn here yet.
}

_tBITMAPINFOHEADER* CFrame::FrameToDIB(Painter* painter)
{
    FennikDoc* doc = nullptr;
    TqDC* dc = nullptr;
    CDrawUnit unit;
    if (!BeginRendering(painter, doc, dc, unit)) {
        return nullptr;
    }
    BRect b;
    getBoundary(b, 0, 0);
    if (!HasExtent(b)) {
        return nullptr;
    }
    unit.doc2Logical(b, 0);
    RenderTarget target(doc, dc, b.GetWidth(), b.GetHeight(), 0xFFFFFF, true);
    if (target.bitmap() == nullptr) {
        return nullptr;
    }
    const int32_t rotation = m_nRotation;
    m_nRotation = 0;
    m_bRenderOnly = 1;
    unit.offsetX = -b.left;
    unit.offsetY = -b.top;
    draw(painter, dc, unit);
    m_nRotation = rotation;
    m_bRenderOnly = 0;
    return target.take();
}

uint8_t* CFrame::FrameToPNG(Painter* painter, char, unsigned long* size)
{
    FennikDoc* doc = nullptr;
    TqDC* dc = nullptr;
    CDrawUnit unit;
    if (!BeginRendering(painter, doc, dc, unit)) {
        return nullptr;
    }
    unit.zoom = 100;
    BRect b;
    getPictureBoundary(b);
    if (!HasExtent(b)) {
        return nullptr;
    }
    unit.doc2Logical(b, 0);
    // The picture is placed over right less left of the boundary, so it is rendered at that
    // size: the inclusive extent would be one pixel wider and be squeezed back into the
    // placement, pulling the right and bottom of the drawing a pixel inwards.
    const int32_t width = b.right - b.left;
    const int32_t height = b.bottom - b.top;
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = nullptr;
    {
        RenderTarget target(doc, dc, width, height, kPngBackground, false);
        if (target.bitmap() == nullptr) {
            return nullptr;
        }
        unit.offsetX = -b.left;
        unit.offsetY = -b.top;
        draw(painter, dc, unit);
        dib = target.take();
    }
    if (dib == nullptr) {
        return nullptr;
    }
    int32_t length = 0;
    uint8_t* png = SaveImagePtr(dib, kPngBackground, 3, &length);
    TqFree(dib);
    if (size != nullptr) {
        *size = png != nullptr ? static_cast<unsigned long>(length) : 0;
    }
    return png;
}
