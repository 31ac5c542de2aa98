// HWP 3.0 drawings: the tree of objects after a picture record of kind 3 (containers,
// lines, rectangles, ellipses, arcs, polygons, curves and text boxes), each a frame with its
// pen, brush, arrows and gradient; a container a group of its children. The drawing's data
// length bounds every read, so that a damaged tree never reads past it.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "hwp30_units.h"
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

using Object = tagHwp30DrawObject;

// Containers nest in one another no deeper than this; deeper ones are read past.
constexpr int kDeepestDrawing = 32;
constexpr size_t kFrameHeader = 28, kRotationBlock = 32, kGradientBlock = 28, kPictureFillBlock = 278;
constexpr uint32_t kInFrontBit = 1u << 31;  // of the drawing's attribute word
constexpr uint32_t kRoundCorner = 0x01, kRounderCorner = 0x04, kClosed = 0x20, kHasGradient = 1u << 16,
                   kHasRotation = 1u << 17, kHasPictureFill = 1u << 18, kHasText = 1u << 19, kThreeMore = 1u << 20;
// The frame's anchor flags: its height and width follow its text.
constexpr uint8_t kFollowsText = 0x30;

// A colour as stored (red, green, blue, flags), -1 when its flags say none.
int32_t ColourOf(uint32_t value)
{
    return (value >> 24 & Object::kNoLineOrFill) != 0 ? -1 : static_cast<int32_t>(value & 0xFFFFFF);
}

BRect RectOf(const Object& o)
{
    return BRect(Twips30(o.x), Twips30(o.y), Twips30(int64_t{o.x} + o.width), Twips30(int64_t{o.y} + o.height));
}

}  // namespace

bool CHwpImport::takeDrawBytes(void* out, size_t n, int64_t& counter)
{
    if (counter + static_cast<int64_t>(n) > drawEnd || readData(out, n) != n) {
        return false;
    }
    counter += static_cast<int64_t>(n);
    return true;
}

bool CHwpImport::skipDrawBytes(uint64_t n, int64_t& counter)
{
    if (n > static_cast<uint64_t>(std::max<int64_t>(drawEnd - counter, 0)) || !skipBytes(n)) {
        return false;
    }
    counter += static_cast<int64_t>(n);
    return true;
}

bool CHwpImport::skipDrawObjInfo(int64_t& counter)
{
    for (int i = 0; i < 2; ++i) {
        uint8_t length[4];
        if (!takeDrawBytes(length, 4, counter) || !skipDrawBytes(CHwpCommon::GetDWORD(length, 0), counter)) {
            return false;
        }
    }
    return true;
}

bool CHwpImport::readDirectionBlock(uint8_t& direction, int64_t& counter)
{
    uint8_t length[4];
    if (!takeDrawBytes(length, 4, counter)) {
        return false;
    }
    const uint32_t n = CHwpCommon::GetDWORD(length, 0);
    direction = 0;
    return n == 0 || (takeDrawBytes(&direction, 1, counter) && skipDrawBytes(n - 1, counter));
}

std::unique_ptr<CFrame> CHwpImport::createDrawObjFrame(const tagHwp30Picture& record, bool skip, int64_t& counter)
{
    const int64_t start = counter;
    const int64_t outerEnd = drawEnd;
    drawEnd = start + record.dataLength;
    std::unique_ptr<CFrame> frame;
    uint32_t attribute = 0;
    if (readDrawFrameHeader(attribute, counter)) {
        frame = readDrawObjInfo(record.position == 0, skip, counter);
    }
    // Whatever the tree left unread of its data is read past: the text goes on after it.
    const int64_t rest = drawEnd - counter;
    drawEnd = outerEnd;
    if (rest > 0) {
        if (!skipBytes(static_cast<uint64_t>(rest))) {
            objectCut = true;
        }
        counter += rest;
    }
    if (frame != nullptr && skip) {
        return nullptr;
    }
    if (frame != nullptr) {
        setInFront(*frame, record, (attribute & kInFrontBit) != 0);
    }
    return frame;
}

bool CHwpImport::readDrawFrameHeader(uint32_t& attribute, int64_t& counter)
{
    uint8_t head[kFrameHeader];
    if (!takeDrawBytes(head, sizeof(head), counter)) {
        return false;
    }
    const uint32_t size = CHwpCommon::GetDWORD(head, 0);
    attribute = CHwpCommon::GetDWORD(head, 4) & ~(1u << 28);
    return size <= 24 || skipDrawBytes(size - 24, counter);
}

bool CHwpImport::readDrawCommonHeader(Object& object, int64_t& counter)
{
    uint8_t word[4];
    uint32_t size = 0;
    // A size too small for a header is followed by that many bytes and the size again.
    for (int tries = 0;; ++tries) {
        if (!takeDrawBytes(word, 4, counter)) {
            return false;
        }
        size = CHwpCommon::GetDWORD(word, 0);
        if (size >= Object::kLength - 4 || tries == 16) {
            break;
        }
        if (!skipDrawBytes(size, counter)) {
            return false;
        }
    }
    if (size < Object::kLength - 4 || size > static_cast<uint64_t>(drawEnd - counter)) {
        drawingCorrupt = true;  // a header claiming more than the drawing holds
        return false;
    }
    uint8_t d[Object::kLength];
    if (!takeDrawBytes(d + 4, Object::kLength - 4, counter)) {
        return false;
    }
    size -= Object::kLength - 4;
    object.type = CHwpCommon::GetWORD(d, 4);
    object.links = CHwpCommon::GetWORD(d, 6);
    object.width = CHwpCommon::GetInt(d, 16);
    object.height = CHwpCommon::GetInt(d, 20);
    object.x = CHwpCommon::GetInt(d, 24);
    object.y = CHwpCommon::GetInt(d, 28);
    object.lineStyle = CHwpCommon::GetInt(d, 48);
    object.arrows[0] = CHwpCommon::GetDWORD(d, 52);
    object.arrows[1] = CHwpCommon::GetDWORD(d, 56);
    object.lineColour = CHwpCommon::GetDWORD(d, 60);
    object.lineWidth = CHwpCommon::GetInt(d, 64);
    object.fillColour = CHwpCommon::GetDWORD(d, 68);
    object.hatch = CHwpCommon::GetDWORD(d, 72);
    object.patternColour = CHwpCommon::GetDWORD(d, 76);
    object.textMargins[0] = CHwpCommon::GetInt(d, 80);
    object.textMargins[1] = CHwpCommon::GetInt(d, 84);
    object.flags = CHwpCommon::GetDWORD(d, 88);
    // The optional blocks, each only while the size has room for it.
    const auto block = [&](uint32_t bit, size_t length, uint8_t* out) {
        if ((object.flags & bit) == 0 || size < length) {
            return true;
        }
        size -= static_cast<uint32_t>(length);
        return out != nullptr ? takeDrawBytes(out, length, counter) : skipDrawBytes(length, counter);
    };
    uint8_t gradient[kGradientBlock];
    uint8_t picture[kPictureFillBlock];
    object.rotated = (object.flags & kHasRotation) != 0 && size >= kRotationBlock;
    if (!block(kHasRotation, kRotationBlock, nullptr)) {
        return false;
    }
    object.gradient = (object.flags & kHasGradient) != 0 && size >= kGradientBlock;
    if (!block(kHasGradient, kGradientBlock, gradient)) {
        return false;
    }
    if (object.gradient) {
        object.gradientColours[0] = CHwpCommon::GetDWORD(gradient, 0);
        object.gradientColours[1] = CHwpCommon::GetDWORD(gradient, 4);
        object.gradientKind = CHwpCommon::GetDWORD(gradient, 8);
    }
    object.pictureFill = (object.flags & kHasPictureFill) != 0 && size >= kPictureFillBlock;
    if (!block(kHasPictureFill, kPictureFillBlock, picture)) {
        return false;
    }
    if (object.pictureFill) {
        object.pictureName = CHwpCommon::GetKchars(picture, 16, 261);
        object.tiled = picture[277] == 2;
    }
    if (!block(kThreeMore, 3, nullptr)) {
        return false;
    }
    return skipDrawBytes(size, counter);  // what the header holds beyond its known fields
}

std::unique_ptr<CFrame> CHwpImport::readDrawObjInfo(bool anchored, bool skip, int64_t& counter)
{
    Object object;
    if (!readDrawCommonHeader(object, counter)) {
        return nullptr;
    }
    return object.type == 0 ? readGroupDrawObjInfo(object, anchored, skip, counter)
                            : readOneDrawObjInfo(object, anchored, skip, counter);
}

std::unique_ptr<CFrame> CHwpImport::readGroupDrawObjInfo(const Object& object, bool anchored, bool skip,
                                                         int64_t& counter)
{
    if (!skipDrawObjInfo(counter) || drawDepth >= kDeepestDrawing) {
        return nullptr;  // deeper containers are read past with the rest of the drawing
    }
    std::unique_ptr<CFrame> group;
    if (!skip) {
        group = NewObjectFrame(*doc, CFrame::kGroup, RectOf(object), anchored, true, false);
        if (group == nullptr) {
            memoryShort = true;
            return nullptr;
        }
    }
    ++drawDepth;
    for (;;) {
        Object child;
        if (!readDrawCommonHeader(child, counter)) {
            break;
        }
        std::unique_ptr<CFrame> frame = child.type == 0 ? readGroupDrawObjInfo(child, anchored, skip, counter)
                                                        : readOneDrawObjInfo(child, anchored, skip, counter);
        if (frame != nullptr && group != nullptr) {
            group->getChildList()->insertAtTail(frame.release());
        }
        if ((child.links & 1) == 0 || memoryShort || drawingCorrupt) {
            break;  // no sibling follows
        }
    }
    --drawDepth;
    return group;
}

std::unique_ptr<CFrame> CHwpImport::readOneDrawObjInfo(const Object& object, bool anchored, bool skip, int64_t& counter)
{
    if (drawingCorrupt) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame;
    switch (object.type) {
        case 1: frame = createDrawLine(object, anchored, counter); break;
        case 2: frame = createDrawRectangle(object, anchored, skip, counter); break;
        case 3: frame = createDrawEllipse(object, anchored, skip, counter); break;
        case 4: frame = createDrawArc(object, anchored, skip, counter); break;
        case 5: frame = createDrawPolygon(object, anchored, counter); break;
        case 6: frame = createDrawTextbox(object, anchored, skip, counter); break;
        case 7: frame = createDrawCurvedPolygon(object, anchored, counter); break;
        case 8: frame = createDrawTransEllipse(object, anchored, skip, counter); break;
        case 9: frame = createDrawTransArc(object, anchored, skip, counter); break;
        case 10: frame = createDrawTransPolygon(object, anchored, counter); break;
        default: skipDrawObjInfo(counter); break;
    }
    if (frame == nullptr || skip) {
        return nullptr;
    }
    if (object.gradient) {
        setHwpGradient(*frame, object.gradientColours[0], object.gradientColours[1], object.gradientKind);
    }
    if (object.pictureFill) {
        frame = setHwpFillImage(std::move(frame), object.pictureName, object.tiled);
        if (frame != nullptr) {
            setDrawAttribute(*frame, object);
        }
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawLine(const Object& object, bool anchored, int64_t& counter)
{
    uint8_t direction = 0;
    uint8_t length[4];
    if (!readDirectionBlock(direction, counter) || !takeDrawBytes(length, 4, counter) ||
        !skipDrawBytes(CHwpCommon::GetDWORD(length, 0), counter)) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame = NewObjectFrame(*doc, CFrame::kLine, RectOf(object), anchored, true, false);
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    setDrawAttribute(*frame, object);
    const int32_t w = Clamped(Wide(frame->m_rcFrame)), h = Clamped(High(frame->m_rcFrame));
    static const BPoint kEnds[4][2] = {{BPoint(0, 0), BPoint(1, 1)},
                                       {BPoint(0, 1), BPoint(1, 0)},
                                       {BPoint(1, 0), BPoint(0, 1)},
                                       {BPoint(1, 1), BPoint(0, 0)}};
    const BPoint* ends = kEnds[direction & 3];
    auto* line = static_cast<CDrawLine*>(frame->getDrawObj());
    line->setCoordinate(BPoint(ends[0].x * w, ends[0].y * h), BPoint(ends[1].x * w, ends[1].y * h));
    if (line->m_Pen.m_pArrow != nullptr) {
        // The heads follow the line's direction: a line drawn backwards swaps them.
        const auto start = static_cast<int32_t>(object.arrows[0]), end = static_cast<int32_t>(object.arrows[1]);
        if ((direction & 3) == 0 || (direction & 3) == 3) {
            line->m_Pen.setArrowType(end, start);
        } else if ((direction & 3) == 2) {
            line->m_Pen.setArrowType(start, end);
        }
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawShape(const Object& object, int preset, bool anchored, bool skip,
                                                    int64_t& counter)
{
    const BRect rect = RectOf(object);
    std::unique_ptr<CFrame> frame;
    if (!skip) {
        frame = NewObjectFrame(*doc, CFrame::kTextBox, rect, anchored, true, false);
        CShape* shape = frame != nullptr ? CShape::createShape(preset, rect, false, false) : nullptr;
        if (shape == nullptr) {
            memoryShort = true;
            return nullptr;
        }
        frame->setShape(shape);
        frame->m_flags[3] |= kHasTextBox;
        frame->lineList()->removeAll();
    }
    if ((object.flags & kHasText) != 0) {
        if (!skipDrawBytes(8, counter)) {
            return nullptr;
        }
        if (frame != nullptr) {
            frame->m_rcInner = BRect(Twips30(object.textMargins[0]), Twips30(object.textMargins[1]),
                                     Twips30(object.textMargins[0]), Twips30(object.textMargins[1]));
        }
        if (!readBoxList(frame != nullptr ? frame->lineList() : nullptr, skip, Clamped(Wide(rect)), counter)) {
            objectCut = objectCut || !memoryShort;
            return nullptr;
        }
    }
    if (frame != nullptr) {
        setDrawAttribute(*frame, object);
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawRectangle(const Object& object, bool anchored, bool skip,
                                                        int64_t& counter)
{
    const bool round = (object.flags & (kRoundCorner | kRounderCorner)) != 0;
    std::unique_ptr<CFrame> frame;
    if ((object.flags & kHasText) != 0) {
        frame = createDrawShape(object, round ? kPresetRoundRectangle : kPresetRectangle, anchored, skip, counter);
    } else if (!skip) {
        frame = NewObjectFrame(*doc, CFrame::kRect, RectOf(object), anchored, true, false);
        if (frame == nullptr) {
            memoryShort = true;
            return nullptr;
        }
        auto* element = static_cast<CDrawRoundRect*>(frame->getDrawObj());
        element->m_nRound = (object.flags & kRoundCorner) != 0 ? 45 : (object.flags & kRounderCorner) != 0 ? 95 : 0;
        setDrawAttribute(*frame, object);
    }
    return skipDrawObjInfo(counter) ? std::move(frame) : nullptr;
}

std::unique_ptr<CFrame> CHwpImport::createDrawEllipse(const Object& object, bool anchored, bool skip, int64_t& counter)
{
    std::unique_ptr<CFrame> frame = createDrawShape(object, kPresetEllipse, anchored, skip, counter);
    return skipDrawObjInfo(counter) ? std::move(frame) : nullptr;
}

std::unique_ptr<CFrame> CHwpImport::createDrawTransEllipse(const Object& object, bool anchored, bool skip,
                                                           int64_t& counter)
{
    return createDrawEllipse(object, anchored, skip, counter);
}

std::unique_ptr<CFrame> CHwpImport::createDrawArc(const Object& object, bool anchored, bool skip, int64_t& counter)
{
    std::unique_ptr<CFrame> frame = createDrawShape(object, kPresetArc, anchored, skip, counter);
    uint8_t direction = 0;
    uint8_t length[4];
    if (!readDirectionBlock(direction, counter) || !takeDrawBytes(length, 4, counter) ||
        !skipDrawBytes(CHwpCommon::GetDWORD(length, 0), counter)) {
        return nullptr;
    }
    auto* shape = frame != nullptr ? dynamic_cast<CShape*>(frame->getTemplate()) : nullptr;
    if (shape != nullptr) {
        // The quarter the arc bends through: 0 flipped, 1 flipped and mirrored, 2 as drawn, 3 mirrored.
        if (direction == 0 || direction == 1) {
            shape->flip();
        }
        if (direction == 1 || direction == 3) {
            shape->mirror();
        }
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawTransArc(const Object& object, bool anchored, bool skip, int64_t& counter)
{
    return createDrawArc(object, anchored, skip, counter);
}

std::unique_ptr<CFrame> CHwpImport::createDrawTextbox(const Object& object, bool anchored, bool skip, int64_t& counter)
{
    uint8_t head[8];
    if (!takeDrawBytes(head, sizeof(head), counter)) {
        return nullptr;
    }
    const bool framed = CHwpCommon::GetDWORD(head, 4) != 0;
    const bool round = (object.flags & (kRoundCorner | kRounderCorner)) != 0;
    const bool build = !skip && framed;
    std::unique_ptr<CFrame> frame;
    const BRect rect = RectOf(object);
    if (build) {
        frame = NewObjectFrame(*doc, CFrame::kTextBox, rect, anchored, true, false);
        CShape* shape = frame != nullptr
                            ? CShape::createShape(round ? kPresetRoundRectangle : kPresetRectangle, rect, false, false)
                            : nullptr;
        if (shape == nullptr) {
            memoryShort = true;
            return nullptr;
        }
        frame->setShape(shape);
        frame->m_flags[3] |= kHasTextBox;
        frame->lineList()->removeAll();
        frame->m_rcInner = BRect(Twips30(object.textMargins[0]), Twips30(object.textMargins[1]),
                                 Twips30(object.textMargins[0]), Twips30(object.textMargins[1]));
        frame->m_flags[1] |= kFollowsText;
    }
    if (!readBoxList(frame != nullptr ? frame->lineList() : nullptr, !build, Clamped(Wide(rect)), counter)) {
        objectCut = objectCut || !memoryShort;
        return nullptr;
    }
    if (frame != nullptr) {
        setDrawAttribute(*frame, object);
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::readDrawPoints(const Object& object, bool anchored, bool curve, int64_t& counter)
{
    uint8_t head[12];
    if (!takeDrawBytes(head, sizeof(head), counter)) {
        return nullptr;
    }
    const uint32_t count = CHwpCommon::GetDWORD(head, 4), size = CHwpCommon::GetDWORD(head, 8);
    if (uint64_t{count} * 8 > static_cast<uint64_t>(std::max<int64_t>(drawEnd - counter, 0))) {
        return nullptr;  // more points than the drawing holds
    }
    std::vector<BPoint> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t point[8];
        if (!takeDrawBytes(point, sizeof(point), counter)) {
            return nullptr;
        }
        points.emplace_back(Twips30(CHwpCommon::GetInt(point, 0)), Twips30(CHwpCommon::GetInt(point, 4)));
    }
    if (object.type == 10 && uint64_t{size} > uint64_t{count} * 8 && !skipDrawBytes(count, counter)) {
        return nullptr;
    }
    BRect rect = RectOf(object);
    if (object.rotated && !points.empty()) {
        // A turned polygon's box is its points' own, at the frame's corner.
        BRect box(points[0].x, points[0].y, points[0].x, points[0].y);
        for (const BPoint& p : points) {
            box = BRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                        std::max(box.bottom, p.y));
        }
        if (box.left != rect.left && box.top != rect.top) {
            rect = BRect(rect.left, rect.top, Clamped(int64_t{rect.left} + Wide(box)),
                         Clamped(int64_t{rect.top} + High(box)));
        }
    }
    std::unique_ptr<CFrame> frame = NewObjectFrame(*doc, CFrame::kPoly, rect, anchored, true, false);
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
    if (!points.empty() && poly->setPoints(points.data(), static_cast<int>(points.size())) == 0) {
        memoryShort = true;
        return nullptr;
    }
    setPolyAttribute(((object.flags & kClosed) != 0 ? 1 : 0) | (curve ? 2 : 0), *poly);
    setDrawAttribute(*frame, object);
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawPolygon(const Object& object, bool anchored, int64_t& counter)
{
    return readDrawPoints(object, anchored, false, counter);
}

std::unique_ptr<CFrame> CHwpImport::createDrawCurvedPolygon(const Object& object, bool anchored, int64_t& counter)
{
    return readDrawPoints(object, anchored, true, counter);
}

std::unique_ptr<CFrame> CHwpImport::createDrawTransPolygon(const Object& object, bool anchored, int64_t& counter)
{
    return readDrawPoints(object, anchored, true, counter);
}

void CHwpImport::setPolyAttribute(int kind, CDrawPoly& polygon)
{
    polygon.m_bClosed = (kind & 1) != 0 ? 1 : 0;
    polygon.m_bCurve = (kind & 2) != 0 ? 1 : 0;
}

void CHwpImport::getLineType(int32_t style, uint8_t& kind, uint8_t& lineStyle)
{
    static constexpr uint8_t kKinds[11] = {1, 1, 4, 3, 7, 8, 6, 2, 1, 1, 1};
    static constexpr uint8_t kStyles[11] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 3};
    const int64_t s = int64_t{style} + 1;
    if (s < 0 || s > 16) {
        kind = lineStyle = 1;
    } else if (s >= 11) {
        kind = 1;
        lineStyle = 5;
    } else {
        kind = kKinds[s];
        lineStyle = kStyles[s];
    }
}

void CHwpImport::setDrawAttribute(CFrame& frame, const Object& object)
{
    const bool image = dynamic_cast<CImageObject*>(&frame) != nullptr;
    CGrapAtt* target = nullptr;
    if (frame.m_nType == CFrame::kGroup) {
        return;
    }
    if (CFrame::isDrawObjType(frame.m_nType)) {
        target = frame.getDrawObj();
    } else {
        target = frame.getTemplate();
    }
    if (target == nullptr) {
        return;
    }
    if (!image) {
        CBrushObj& brush = target->m_Brush;
        const int32_t fill = ColourOf(object.fillColour);
        if (fill == -1 || object.pictureFill) {
            brush.m_nFillType = 0;
        } else {
            static constexpr int32_t kPatterns[6] = {19, 18, 12, 13, 43, 46};
            const uint32_t n = object.hatch - 0x01000000;
            if (object.hatch >= 0x01000000 && n <= 5) {
                brush.m_nFillType = 2;
                brush.m_nPattern = kPatterns[n];
                brush.m_nBackColor = static_cast<uint32_t>(fill);
                brush.m_nForeColor = static_cast<uint32_t>(ColourOf(object.patternColour));
            } else {
                brush.m_nFillType = 1;
                brush.m_nPattern = -1;
                brush.m_nForeColor = static_cast<uint32_t>(fill);
            }
        }
    }
    CPenObj& pen = target->m_Pen;
    const int32_t line = ColourOf(object.lineColour);
    pen.m_nColor = static_cast<uint32_t>(line);
    pen.m_nWidth = line == -1 ? 0 : std::max(Twips30(object.lineWidth), 0);
    if (object.lineStyle != -2) {
        getLineType(object.lineStyle, pen.m_nLineKind, pen.m_nLineStyle);
    }
    if (line == -1) {
        pen.m_nLineStyle = 0;
    }
    const auto* poly = frame.m_nType == CFrame::kPoly ? static_cast<CDrawPoly*>(frame.getDrawObj()) : nullptr;
    auto* shape = dynamic_cast<CShape*>(frame.getTemplate());
    const bool arrows = frame.m_nType == CFrame::kLine || (poly != nullptr && poly->m_bClosed == 0) ||
                        (shape != nullptr && shape->hasArrow() != 0);
    if (arrows && (object.arrows[0] != 0 || object.arrows[1] != 0)) {
        pen.setArrowType(static_cast<int32_t>(object.arrows[0]), static_cast<int32_t>(object.arrows[1]));
    }
}

void CHwpImport::setHwpGradient(CFrame& frame, uint32_t fore, uint32_t back, uint32_t kind)
{
    CGrapAtt* target = CFrame::isDrawObjType(frame.m_nType) ? static_cast<CGrapAtt*>(frame.getDrawObj())
                                                            : static_cast<CGrapAtt*>(frame.getTemplate());
    if (target == nullptr) {
        return;
    }
    target->m_Brush.m_nFillType = 3;
    target->m_Brush.m_nForeColor = fore & 0xFFFFFF;
    target->m_Brush.m_nBackColor = back & 0xFFFFFF;
    target->m_Brush.m_nGradient = kind == 1 ? 6 : 0;
}

}  // namespace hwp
