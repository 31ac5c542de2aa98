// The reader's drawings: a drawing control's shape component (its geometry, line and fill)
// and the record that says what it is: a line, rectangle, ellipse, arc, polygon, curve,
// picture, OLE object, text box or equation, or a container grouping further drawings.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "hwp/hwp50_import.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace hwp {

namespace {

constexpr uint32_t kContainerId = 0x24636F6E;  // '$con'
// A line's end of exactly this many twips each way is a placeholder for a straight line.
constexpr int32_t kPlaceholderEnd = 20;
// The frame's flag bit of the image fill.
constexpr uint8_t kImageFill = 0x80;

BPoint ReadPoint(Hwp50Fields& f)
{
    const int32_t x = Twips(f.readINT());
    return BPoint(x, Twips(f.readINT()));
}

// An equation's script keeps its letters, digits, syllables and line ends.
bool KeptInEquation(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xAC00 || c == 13;
}

}  // namespace

size_t CHwp50Import::readShapeComponent(Hwp50Fields& f, tagHwp50ShapeComponent& component, bool inContainer)
{
    const size_t start = f.position();
    if (!inContainer) {
        f.skip(4);  // the shape id again
    }
    component.x = Twips(f.readINT());
    component.y = Twips(f.readINT());
    f.skip(4);  // group level, local version
    component.initialWidth = Twips(f.readINT());
    component.initialHeight = Twips(f.readINT());
    component.width = Twips(f.readINT());
    component.height = Twips(f.readINT());
    if (component.height == 0) {
        component.height = component.initialHeight;
    }
    component.property = f.readDWORD();
    f.skip(2 + 8);  // the rotation and its centre, not applied
    const uint16_t matrices = f.readWORD();
    f.skip(48 + size_t{matrices} * 96);
    return f.position() - start;
}

size_t CHwp50Import::readDrawAttrInfo(Hwp50Fields& f, tagHwp50ShapeComponent& component)
{
    const size_t start = f.position();
    component.lineColour = f.readDWORD();
    const int32_t width = f.readINT();
    component.lineWidth = width >= 0 && width <= 13 ? getLineWidth(static_cast<uint8_t>(width)) : Twips(width);
    component.lineProperty = f.readDWORD();
    f.skip(1);  // the outline style
    component.fillKind = f.readDWORD();
    if ((component.fillKind & 1) != 0) {
        component.background = f.readDWORD();
        component.patternColour = f.readDWORD();
        component.patternType = static_cast<int16_t>(f.readWORD());
        f.skip(2);
    }
    if ((component.fillKind & 2) != 0) {
        f.skip(4);  // fill type, brightness, contrast, effect
        component.imageBinId = f.readWORD();
    }
    if ((component.fillKind & 4) != 0) {
        component.gradientType = f.readBYTE();
        f.skip(5 * 4);  // angle, centre, blur, the colour count
        component.gradientColours[0] = f.readDWORD();
        component.gradientColours[1] = f.readDWORD();
    }
    return f.position() - start;
}

std::unique_ptr<CFrame> CHwp50Import::readShapeInfo(uint16_t level, bool inContainer)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    Caption caption;
    if (takeChild(level, header, body, kListHeader)) {
        caption = readCaption(body, header.level);
    }
    takeChild(level, header, body, kControlData);  // read past
    if (!takeChild(level, header, body, kShapeComponent)) {
        return nullptr;
    }
    const uint16_t own = header.level;
    Hwp50Fields f(body);
    tagHwp50ShapeComponent component;
    component.shapeId = f.readDWORD();
    readShapeComponent(f, component, inContainer);
    if (component.shapeId == kContainerId) {
        return readContainer(f, component, own);  // a container's caption is dropped
    }
    if (f.remaining() > 0) {
        readDrawAttrInfo(f, component);
    }
    std::unique_ptr<CFrame> frame = createDrawObject(component.rect(), component, own);
    if (frame == nullptr) {
        return nullptr;
    }
    convertGrapAtt(*frame, component);
    if (caption.frame == nullptr) {
        return frame;
    }
    // The caption beside the object by its side, both in a group.
    const BRect object = frame->m_rcFrame;
    const int64_t g = caption.gap, cw = caption.width, ch = High(caption.frame->m_rcFrame);
    static constexpr int kLeft = 0, kRight = 1, kTop = 2;
    BRect place;
    if (caption.side == kLeft) {
        place = BRect(Clamped(object.left - cw - g), object.top, Clamped(object.left - g), object.bottom);
    } else if (caption.side == kRight) {
        place = BRect(Clamped(object.right + g), object.top, Clamped(object.right + g + cw), object.bottom);
    } else if (caption.side == kTop) {
        place = BRect(object.left, Clamped(object.top - ch - g), object.right, Clamped(object.top - g));
    } else {
        place = BRect(object.left, Clamped(object.bottom + g), object.right, Clamped(object.bottom + g + ch));
    }
    caption.frame->m_rcFrame = place;
    std::unique_ptr<CFrame> group = createFrame(CFrame::kGroup, object.GetUnion(place), false, true, false);
    if (group == nullptr) {
        return nullptr;
    }
    group->getChildList()->insertAtTail(frame.release());
    group->getChildList()->insertAtTail(caption.frame.release());
    return group;
}

std::unique_ptr<CFrame> CHwp50Import::createDrawObject(const BRect& rect, tagHwp50ShapeComponent& component,
                                                       uint16_t level)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    if (!takeChild(level, header, body)) {
        return nullptr;
    }
    Hwp50Fields f(body);
    switch (header.tag) {
        case kListHeader: return createTextBox(f, rect, component, level);
        case kLineRecord: return readLine(f, rect, component);
        case kRectangleRecord: return readRectangle(f, rect, component);
        case kEllipseRecord: return readEllipse(f, rect, component);
        case kArcRecord: return readArc(f, rect, component);
        case kPolygonRecord: return readPolygon(f, rect, component);
        case kCurveRecord: return readCurve(f, rect, component);
        case kOleRecord: return readOle(f, rect, component);
        case kPictureRecord: return readPicture(f, rect, component);
        case kControlData: return readCtrlData(rect, component, level);
        case kEquationRecord: return readEqEdit(f, rect);
        default: return nullptr;
    }
}

std::unique_ptr<CFrame> CHwp50Import::readLine(Hwp50Fields& f, const BRect& rect,
                                               const tagHwp50ShapeComponent& component)
{
    BPoint start = ReadPoint(f), end = ReadPoint(f);
    const uint16_t flip = component.flip();
    if ((flip & 1) != 0) {
        std::swap(start.x, end.x);
    }
    if ((flip & 2) != 0) {
        std::swap(start.y, end.y);
    }
    const int32_t w = Clamped(Wide(rect)), h = Clamped(High(rect));
    if (start.x == 0 && start.y == 0 && end.x == 0 && end.y == 0) {
        // No coordinates: the line crosses its box, straight along a thin one.
        end = BPoint(w, h);
        if (w < h && w <= kPlaceholderEnd) {
            end.x = 0;
        } else if (h <= w && h <= kPlaceholderEnd) {
            end.y = 0;
        }
    } else if (end.x == kPlaceholderEnd && end.y == kPlaceholderEnd) {
        end = component.width != 0 ? BPoint(component.width, 0) : BPoint(0, component.height);
    }
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kLine, rect, false, true, false);
    if (frame != nullptr) {
        static_cast<CDrawLine*>(frame->getDrawObj())->setCoordinate(start, end);
    }
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readRectangle(Hwp50Fields& f, BRect rect, const tagHwp50ShapeComponent& component)
{
    const uint8_t curvature = f.readBYTE();
    BPoint corners[4];
    for (BPoint& corner : corners) {
        corner = ReadPoint(f);
    }
    if (Wide(rect) != int64_t{corners[2].x} - corners[0].x) {
        rect.left = Clamped(int64_t{corners[0].x} + component.x);
        rect.right = Clamped(int64_t{corners[2].x} + component.x);
    }
    if (High(rect) != int64_t{corners[2].y} - corners[0].y) {
        rect.top = Clamped(int64_t{corners[0].y} + component.y);
        rect.bottom = Clamped(int64_t{corners[2].y} + component.y);
    }
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kRect, rect, false, true, false);
    if (frame != nullptr) {
        static_cast<CDrawRoundRect*>(frame->getDrawObj())->m_nRound = curvature;
    }
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readEllipse(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent&)
{
    // The centre and axes are not applied: the ellipse fills its box.
    const uint32_t property = f.readDWORD();
    if (property > 1) {
        return nullptr;
    }
    return createFrame(property == 0 ? CFrame::kEllipse : CFrame::kArc, rect, false, true, false);
}

std::unique_ptr<CFrame> CHwp50Import::readArc(Hwp50Fields&, const BRect& rect, const tagHwp50ShapeComponent&)
{
    return createFrame(CFrame::kArc, rect, false, true, false);
}

std::unique_ptr<CFrame> CHwp50Import::readPolygon(Hwp50Fields& f, const BRect& rect,
                                                  const tagHwp50ShapeComponent& component)
{
    const uint32_t count = f.readDWORD();
    std::vector<BPoint> points;
    for (uint32_t i = 0; i < count && f.remaining() >= 8; ++i) {
        points.push_back(ReadPoint(f));
    }
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kPoly, rect, false, true, false);
    if (frame == nullptr) {
        return nullptr;
    }
    auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
    if (!points.empty() && poly->setPoints(points.data(), static_cast<int>(points.size())) == 0) {
        memoryShort = true;
        return nullptr;
    }
    poly->m_bClosed = points.size() > 1 && points.front() == points.back() ? 1 : 0;
    (void)component;
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readCurve(Hwp50Fields& f, const BRect& rect,
                                                const tagHwp50ShapeComponent& component)
{
    std::unique_ptr<CFrame> frame = readPolygon(f, rect, component);  // the segment types follow, unread
    if (frame != nullptr) {
        auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
        poly->m_bCurve = 1;
        poly->m_bClosed = 0;
    }
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readContainer(Hwp50Fields& f, const tagHwp50ShapeComponent& component,
                                                    uint16_t level)
{
    const uint16_t count = f.readWORD();
    std::vector<uint32_t> ids;
    for (uint16_t i = 0; i < count && f.remaining() >= 4; ++i) {
        ids.push_back(f.readDWORD());
    }
    std::unique_ptr<CFrame> group = createFrame(CFrame::kGroup, component.rect(), false, true, false);
    if (group == nullptr || objectDepth >= kDeepestObject) {
        return group;  // a container deeper than the bound stays empty; its records are read past
    }
    ++objectDepth;
    tagHwp50RecordHeader header;
    for (size_t i = 0; i < ids.size() && peekRecord(header) && header.level > level && !memoryShort; ++i) {
        std::unique_ptr<CFrame> child = readShapeInfo(level, true);
        skipChildren(static_cast<uint16_t>(level + 1));
        if (child != nullptr) {
            child->m_nZOrder = static_cast<int32_t>(ids[i]);
            group->getChildList()->insertAtTail(child.release());
        }
    }
    --objectDepth;
    resizeObjs(*group);
    return group;
}

std::unique_ptr<CFrame> CHwp50Import::readCtrlData(const BRect& rect, tagHwp50ShapeComponent& component, uint16_t level)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    if (!takeChild(level, header, body)) {
        return nullptr;
    }
    Hwp50Fields f(body);
    return header.tag == kListHeader ? createTextBox(f, rect, component, level) : nullptr;
}

std::unique_ptr<CFrame> CHwp50Import::createTextBox(Hwp50Fields& f, const BRect& rect,
                                                    tagHwp50ShapeComponent& component, uint16_t level)
{
    const uint32_t count = f.readDWORD();
    const uint32_t property = f.readDWORD();
    int32_t margins[4];  // left, right, top, bottom
    for (int32_t& margin : margins) {
        margin = Twips(static_cast<int16_t>(f.readWORD()));
    }
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kTextBox, rect, false, true, (component.fillKind & 2) != 0);
    if (frame == nullptr) {
        return nullptr;
    }
    std::vector<NestedPara> paragraphs;
    readParaList(count, static_cast<uint16_t>(level + 1), paragraphs);
    if (!paragraphs.empty()) {
        buildParagraphs(paragraphs, frame->lineList());
    }
    // The shape it is drawn on gives its preset.
    int preset = kPresetRectangle;
    if (std::unique_ptr<CFrame> shape = createDrawObject(rect, component, level); shape != nullptr) {
        if (shape->m_nType == CFrame::kRect) {
            preset = static_cast<CDrawRoundRect*>(shape->getDrawObj())->m_nRound >= 1 ? kPresetRoundRectangle
                                                                                      : kPresetRectangle;
        } else if (shape->m_nType == CFrame::kArc) {
            preset = kPresetArc;
        } else if (shape->m_nType == CFrame::kEllipse) {
            preset = kPresetEllipse;
        }
    }
    CShape* made = CShape::createShape(preset, rect, false, false);
    if (made == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(made);
    frame->m_rcInner = BRect(margins[0], margins[2], margins[1], margins[3]);
    frame->setVerticalAlign((property & (1u << 5)) != 0 ? 1 : (property & (1u << 6)) != 0 ? 2 : 0);
    frame->m_flags[3] |= kHasTextBox;
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readEqEdit(Hwp50Fields& f, const BRect& rect)
{
    f.skip(4);  // the property
    const uint16_t length = f.readWORD();
    NestedPara line;
    for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
        const char16_t c = static_cast<char16_t>(f.readWORD());
        if (KeptInEquation(c)) {
            line.text.push_back(c == 13 ? u'\n' : c);  // a line end within stays in the one paragraph
        }
    }
    line.text.push_back(13);
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kTextBox, rect, false, true, false);
    if (frame != nullptr) {
        std::vector<NestedPara> paragraphs;
        paragraphs.push_back(std::move(line));
        buildParagraphs(paragraphs, frame->lineList());
    }
    return frame;
}

void CHwp50Import::convertGrapAtt(CFrame& frame, const tagHwp50ShapeComponent& component)
{
    // A text box's shape, else the drawing's own element; a picture keeps its shape's border
    // and picture fill.
    CGrapAtt* attributes = frame.m_nType == CFrame::kTextBox ? frame.getTemplate() : frame.getDrawObj();
    if (attributes == nullptr) {
        return;
    }
    CPenObj& pen = attributes->m_Pen;
    const uint8_t lineType = component.lineProperty & 0x3F;
    if (lineType != 0) {
        pen.m_nColor = component.lineColour;
        pen.m_nWidth = component.lineWidth;
        pen.m_nLineStyle = static_cast<uint8_t>(getLineType(lineType));
        pen.m_nLineKind = getDashType(lineType);
    } else {
        pen.m_nColor = CDrawObj::kNoColour;
        pen.m_nLineStyle = 0;
    }
    const uint32_t startArrow = (component.lineProperty >> 10) & 0x3F, endArrow = (component.lineProperty >> 16) & 0x3F;
    if (frame.m_nType == CFrame::kLine && (startArrow != 0 || endArrow != 0)) {
        pen.setArrowType(getArrowType(startArrow), getArrowType(endArrow));
        if (startArrow != 0) {
            pen.setStartArrowSizeIndex(static_cast<int32_t>((component.lineProperty >> 22) & 0xF) + 1);
        }
        if (endArrow != 0) {
            pen.setEndArrowSizeIndex(static_cast<int32_t>((component.lineProperty >> 26) & 0xF) + 1);
        }
    }
    CBrushObj& brush = attributes->m_Brush;
    const uint32_t kind = component.fillKind;
    if ((kind & 1) != 0) {
        if (component.patternColour != 0) {
            brush.m_nFillType = 2;
            brush.m_nForeColor = component.patternColour;
            if (getColor(component.background) != -1) {
                brush.m_nBackColor = component.background;
            }
            brush.m_nPattern = getPatternType(component.patternType);
        } else {
            brush.m_nFillType = 1;
            brush.m_nForeColor = component.background;
        }
    } else if ((kind & 2) != 0) {
        auto* image = dynamic_cast<CImageObject*>(&frame);
        const std::u16string name = readImageName(binDataEntry(component.imageBinId));
        std::u16string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
        if (image != nullptr && lower.find(u".pcx") == std::u16string::npos) {
            frame.m_flags[1] |= kImageFill;
            brush.m_nFillType = 4;
            const double none[4] = {0, 0, 0, 0};
            getImageStorage(name, *image, frame.m_rcFrame, false, none);
        }
    } else if ((kind & 4) != 0) {
        brush.m_nFillType = 3;
        brush.m_nForeColor = component.gradientColours[0];
        brush.m_nBackColor = component.gradientColours[1];
        static constexpr int32_t kStyles[3] = {0, 2, 8};
        if (component.gradientType <= 2) {
            brush.m_nGradient = kStyles[component.gradientType];
        }
    } else {
        brush.m_nFillType = 0;
    }
}

}  // namespace hwp
