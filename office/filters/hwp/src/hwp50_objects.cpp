// The reader's objects: a control header's common properties, the table, drawing or
// equation it announces, and the frame that results placed in the text as a character or
// floating by its references, alignment and wrap; frames scaled to their declared size.
#include <algorithm>
#include <cmath>
#include <new>

#include "hwp/hwp50_import.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace hwp {

namespace {

constexpr uint32_t kTableControl = 0x74626C20;     // 'tbl '
constexpr uint32_t kDrawingControl = 0x67736F20;   // 'gso '
constexpr uint32_t kEquationControl = 0x65716564;  // 'eqed'
constexpr uint32_t kFormControl = 0x666F726D;      // 'form'
// The frame follows its anchor's frame (the object's "flow with text").
constexpr uint32_t kKeepsInAnchorFrame = 0x40;

int32_t Scaled(int32_t value, double factor)
{
    return static_cast<int32_t>(
        std::clamp(value * factor, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

bool CHwp50Import::isObjectControl(uint32_t id)
{
    return id == kTableControl || id == kDrawingControl || id == kEquationControl || id == kFormControl;
}

bool CHwp50Import::peekRecord(tagHwp50RecordHeader& header)
{
    if (!hasPending) {
        if (!source.readRecordHeader(pending)) {
            return false;
        }
        hasPending = true;
    }
    header = pending;
    return true;
}

bool CHwp50Import::takeRecord(tagHwp50RecordHeader& header, std::vector<uint8_t>& body)
{
    if (!peekRecord(header)) {
        return false;
    }
    hasPending = false;
    if (!source.readBody(header, body, kLongestRecord)) {
        body.clear();  // one too long was read past; one cut off ends the data
    }
    return true;
}

bool CHwp50Import::takeChild(uint16_t level, tagHwp50RecordHeader& header, std::vector<uint8_t>& body, uint16_t tag)
{
    if (!peekRecord(header) || header.level != level + 1 || (tag != 0 && header.tag != tag)) {
        return false;
    }
    return takeRecord(header, body);
}

void CHwp50Import::skipChildren(uint16_t level)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    while (peekRecord(header) && header.level > level) {
        takeRecord(header, body);
    }
}

void CHwp50Import::readParaList(uint32_t count, uint16_t level, std::vector<NestedPara>& out)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    while (peekRecord(header) && header.level >= level && !memoryShort) {
        if (header.level == level && (header.tag != kParaHeader || out.size() >= count)) {
            return;  // the list's end: the next cell, the shape record after a text box
        }
        takeRecord(header, body);
        Hwp50Fields f(body);
        if (header.level == level) {
            f.skip(8);
            out.emplace_back();
            out.back().shape = f.readWORD();
            out.back().style = f.readBYTE();
            continue;
        }
        if (out.empty() || header.level != level + 1) {
            continue;
        }
        NestedPara& p = out.back();
        if (header.tag == kParaText) {
            p.text.clear();
            while (f.remaining() >= 2) {
                p.text.push_back(static_cast<char16_t>(f.readWORD()));
            }
        } else if (header.tag == kParaCharShape) {
            p.runs.clear();
            while (f.remaining() >= 8) {
                const uint32_t start = f.readDWORD();
                p.runs.emplace_back(start, f.readDWORD());
            }
        } else if (header.tag == kCtrlHeader && body.size() >= 4) {
            const uint32_t control = Hwp50Fields(body).readDWORD();
            if (isObjectControl(control)) {
                p.objects.push_back(readExtendedCtrl(header, body));
            } else {
                skipChildren(header.level);
            }
        }
    }
}

bool CHwp50Import::anchorObject(std::unique_ptr<CFrame> frame)
{
    if (last == nullptr || last->getCharNum() >= 128) {
        createLine();
    }
    if (target == nullptr && frame->isInline()) {
        runningHeight += High(frame->m_rcFrame);  // the page estimate counts the lines it takes
    }
    if (!AnchorObjectFrame(*doc, std::move(frame), last)) {
        memoryShort = true;
        return false;
    }
    return true;
}

tagHwp50ExtendedCtrl CHwp50Import::readObjectCommonProperty(Hwp50Fields& f)
{
    tagHwp50ExtendedCtrl object;
    object.ctrlId = f.readDWORD();
    object.property = f.readDWORD();
    object.vertOffset = Twips(f.readINT());
    object.horzOffset = Twips(f.readINT());
    object.width = Twips(f.readINT());
    object.height = Twips(f.readINT());
    object.zOrder = f.readINT();
    for (int32_t& margin : object.margins) {
        margin = Twips(static_cast<int16_t>(f.readWORD()));
    }
    return object;  // the instance id and what follows are not used
}

std::unique_ptr<CFrame> CHwp50Import::createFrame(uint8_t kind, const BRect& rect, bool anchored, bool withElement,
                                                  bool image)
{
    std::unique_ptr<CFrame> frame = NewObjectFrame(*doc, kind, rect, anchored, withElement, image);
    memoryShort = memoryShort || frame == nullptr;
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readExtendedCtrl(const tagHwp50RecordHeader& header,
                                                       const std::vector<uint8_t>& body)
{
    Hwp50Fields f(body);
    const tagHwp50ExtendedCtrl object = readObjectCommonProperty(f);
    const BRect rect(0, 0, object.width, object.height);
    std::unique_ptr<CFrame> frame;
    // An object within an object within ... goes no deeper than the bound.
    if (objectDepth < kDeepestObject && FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); })) {
        ++objectDepth;
        floatingFlag = (object.property & 1) == 0;
        frame = readObject(object.ctrlId, rect, header.level);
        --objectDepth;
    } else if (objectDepth < kDeepestObject) {
        memoryShort = true;
    }
    skipChildren(header.level);  // a form's object, and what an object left unread
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nZOrder = object.zOrder;
    const bool table = frame->m_nType == CFrame::kTable;
    if ((object.property & 1) != 0) {
        frame->m_rcDist = BRect(object.margins[0], object.margins[2], object.margins[1], object.margins[3]);
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorMask) | (table ? kTableInLine : kInLine));
        return frame;
    }
    if ((frame->m_flags[1] & kAnchorMask) != 0) {
        return frame;
    }
    // A floating table anchors in the text when it cannot stand beside it: taller than the
    // page's text, nested, affecting the line spacing, or without a height.
    const int64_t textHeight = int64_t{page.height} - page.top - page.bottom - page.header - page.footer;
    if (table && (High(frame->m_rcFrame) > textHeight || tableDepth > 0 || (object.property & 4) != 0 ||
                  High(frame->m_rcFrame) == 0)) {
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorMask) | kInLine);
        return frame;
    }
    const BRect drawn = frame->m_rcFrame;
    setFloatingInfo(object, *frame);
    if (frame->m_nType == CFrame::kGroup) {
        // The children go where the group went, whatever its references.
        convertGroupFramePos(*frame, Clamped(int64_t{frame->m_rcFrame.left} - drawn.left),
                             Clamped(int64_t{frame->m_rcFrame.top} - drawn.top));
    }
    if ((object.property & (1u << 13)) != 0) {
        frame->m_flags2 |= kKeepsInAnchorFrame;
    }
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readObject(uint32_t ctrlId, const BRect& rect, uint16_t level)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    switch (ctrlId) {
        case kTableControl: {
            ++tableDepth;
            std::unique_ptr<CFrame> frame = readTableInfo(rect, level);
            --tableDepth;
            return frame;
        }
        case kDrawingControl: {
            std::unique_ptr<CFrame> frame = readShapeInfo(level, false);
            if (frame != nullptr && frame->m_rcFrame != rect) {
                reSizeObject(*frame, rect);
            }
            return frame;
        }
        case kEquationControl: {
            if (!takeChild(level, header, body, kEquationRecord)) {
                return nullptr;
            }
            Hwp50Fields f(body);
            return readEqEdit(f, rect);
        }
        default: return nullptr;  // a form gives no frame
    }
}

void CHwp50Import::setFloatingInfo(const tagHwp50ExtendedCtrl& object, CFrame& frame) const
{
    const int64_t w = page.width, ph = page.height, left = page.left, right = page.right;
    const int64_t fw = Wide(frame.m_rcFrame), fh = High(frame.m_rcFrame);
    const uint32_t property = object.property;
    frame.m_rcDist = BRect(object.margins[0], object.margins[2], object.margins[1], object.margins[3]);
    frame.m_flags[1] = static_cast<uint8_t>((frame.m_flags[1] & ~kAnchorMask) | (property & 1));
    const uint32_t horzRef = (property >> 8) & 3, horzAlign = (property >> 10) & 7;
    const uint32_t vertRef = (property >> 3) & 3, vertAlign = (property >> 5) & 7;
    static constexpr uint8_t kHorzTypes[4] = {0, 1, 4, 2};
    int64_t x = 0;
    if (horzAlign == 0) {
        x = object.horzOffset;
    } else if (horzAlign == 1) {
        x = horzRef == 0 ? w / 2 - fw / 2 : w / 2 - left - fw / 2;
    } else if (horzAlign == 2) {
        x = horzRef == 0 ? w - fw : w - (right + left + fw);
    }
    int64_t y = 0;
    if (vertRef == 0) {
        y = vertAlign == 0   ? object.vertOffset
            : vertAlign == 1 ? ph / 2 + object.vertOffset - fh / 2
            : vertAlign == 2 ? ph + object.vertOffset - fh
                             : 0;
    } else if (vertRef == 1) {
        y = vertAlign == 0   ? object.vertOffset
            : vertAlign == 1 ? ph / 2 - fh / 2
            : vertAlign == 2 ? ph - page.bottom - page.header - page.footer - page.top - fh
                             : 0;
    } else if (vertRef == 2) {
        y = object.vertOffset;
    }
    // The wrap: 0 square, 1 tight, 2 through, 3 top and bottom, 4 behind, 5 in front.
    const uint32_t wrap = (property >> 21) & 7;
    frame.m_flags[0] = static_cast<uint8_t>(frame.m_flags[0] & ~0x30);
    if (wrap == 0) {
        frame.m_flags[0] |= 1 << 4;
    } else if (wrap == 1 || (wrap == 3 && (property & 4) != 0)) {
        frame.m_flags[0] |= 2 << 4;
    } else if (wrap == 2 || wrap == 4) {
        frame.m_flags[0] |= 0x02;  // no master pages are read: behind text is always set
    }
    if (wrap == 0) {
        y += horzRef != 3 ? page.top : 0;
        x += vertRef != 2 ? left : 0;
    }
    if (frame.wrapType() == 2) {
        x += x != 0 ? left : 0;
        y += y != 0 ? page.top : 0;
    }
    frame.m_nOffsetX = Clamped(x);
    frame.m_nOffsetY = Clamped(y);
    frame.m_nHorzRel = kHorzTypes[horzRef];
    frame.m_nVertRel = static_cast<uint8_t>(vertRef);
    frame.m_rcFrame =
        BRect(frame.m_nOffsetX, frame.m_nOffsetY, Clamped(frame.m_nOffsetX + fw), Clamped(frame.m_nOffsetY + fh));
}

CHwp50Import::Caption CHwp50Import::readCaption(const std::vector<uint8_t>& body, uint16_t level)
{
    Hwp50Fields f(body);
    Caption caption;
    const uint32_t count = f.readDWORD();
    f.skip(4);  // the list's property
    caption.side = f.readDWORD() & 3;
    caption.width = Twips(f.readINT());
    caption.gap = Twips(static_cast<int16_t>(f.readWORD()));
    std::vector<NestedPara> paragraphs;
    readParaList(count, level, paragraphs);
    caption.frame = createFrame(CFrame::kTextBox, BRect(0, 0, caption.width, 0), false, true, false);
    if (caption.frame != nullptr) {
        buildParagraphs(paragraphs, caption.frame->lineList());
    }
    return caption;
}

void CHwp50Import::reSizeObject(CFrame& frame, const BRect& declared)
{
    if (Wide(declared) == 0 || High(declared) == 0 || Wide(frame.m_rcFrame) == 0 || High(frame.m_rcFrame) == 0) {
        return;
    }
    const double sx = static_cast<double>(Wide(declared)) / Wide(frame.m_rcFrame);
    const double sy = static_cast<double>(High(declared)) / High(frame.m_rcFrame);
    if (static_cast<int64_t>(sx) == 1 && static_cast<int64_t>(sy) == 1) {
        return;  // between 1 and 2 the drawing keeps its size
    }
    BRect& r = frame.m_rcFrame;
    r = BRect(Scaled(r.left, sx), Scaled(r.top, sy), Scaled(r.right, sx), Scaled(r.bottom, sy));
    resetFrameData(frame, sx, sy);
    if (frame.m_nType == CFrame::kGroup) {
        resizeObjs(frame);
    }
}

void CHwp50Import::resizeObjs(CFrame& group)
{
    CFrameList* children = group.getChildList();
    if (children == nullptr || children->getFirst() == nullptr) {
        return;
    }
    BRect box = children->getFirst()->m_rcFrame;
    for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
        box.left = std::min(box.left, child->m_rcFrame.left);
        box.top = std::min(box.top, child->m_rcFrame.top);
        box.right = std::max(box.right, child->m_rcFrame.right);
        box.bottom = std::max(box.bottom, child->m_rcFrame.bottom);
    }
    if (Wide(box) == 0 || High(box) == 0) {
        return;
    }
    const double sx = static_cast<double>(Wide(group.m_rcFrame)) / Wide(box);
    const double sy = static_cast<double>(High(group.m_rcFrame)) / High(box);
    if (static_cast<int64_t>(sx) == 1 && static_cast<int64_t>(sy) == 1) {
        return;
    }
    for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
        BRect& r = child->m_rcFrame;
        const auto x = [&](int32_t v) {
            return Clamped(int64_t{Scaled(v, sx)} + group.m_rcFrame.left - Scaled(box.left, sx));
        };
        const auto y = [&](int32_t v) {
            return Clamped(int64_t{Scaled(v, sy)} + group.m_rcFrame.top - Scaled(box.top, sy));
        };
        r = BRect(x(r.left), y(r.top), x(r.right), y(r.bottom));
        resetFrameData(*child, sx, sy);
        if (child->m_nType == CFrame::kGroup) {
            resizeObjs(*child);
        }
    }
}

void CHwp50Import::resetFrameData(CFrame& frame, double sx, double sy)
{
    if (frame.m_nType == CFrame::kLine) {
        if (auto* line = static_cast<CDrawLine*>(frame.getDrawObj()); line != nullptr) {
            line->setCoordinate(BPoint(Scaled(line->m_ptStart.x, sx), Scaled(line->m_ptStart.y, sy)),
                                BPoint(Scaled(line->m_ptEnd.x, sx), Scaled(line->m_ptEnd.y, sy)));
        }
    } else if (frame.m_nType == CFrame::kPoly) {
        if (auto* poly = static_cast<CDrawPoly*>(frame.getDrawObj()); poly != nullptr) {
            for (int32_t i = 0; i < poly->m_nCount; ++i) {
                poly->m_pPoints[i] = BPoint(Scaled(poly->m_pPoints[i].x, sx), Scaled(poly->m_pPoints[i].y, sy));
            }
        }
    }
    if (auto* shape = dynamic_cast<CShape*>(frame.getTemplate()); shape != nullptr) {
        shape->reCreateShape(frame.m_rcFrame);
    }
}

void CHwp50Import::convertGroupFramePos(CFrame& group, int32_t dx, int32_t dy)
{
    CFrameList* children = group.getChildList();
    if (children == nullptr) {
        return;
    }
    for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
        BRect& r = child->m_rcFrame;
        r = BRect(Clamped(int64_t{r.left} + dx), Clamped(int64_t{r.top} + dy), Clamped(int64_t{r.right} + dx),
                  Clamped(int64_t{r.bottom} + dy));
        if (child->m_nType == CFrame::kGroup) {
            child->m_nOffsetX = child->m_rcFrame.left;
            child->m_nOffsetY = child->m_rcFrame.top;
            convertGroupFramePos(*child, dx, dy);
        }
    }
}

}  // namespace hwp
