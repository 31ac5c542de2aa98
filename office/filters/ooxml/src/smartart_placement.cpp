// Node placement: a box handed to a layout node becomes the placement of its next point; a
// text node derives its frame's text defaults, a connector its shape from the boxes it joins,
// and a node with children lays them out with its own algorithm.
#include <algorithm>
#include <cmath>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/smartart_text_fit.h"
#include "smartart_engine.h"

namespace {

constexpr int32_t kBaseFontSize = 1300;  // 65 points, in twentieths
// The face the page draws the diagram's text with.
BString DiagramFace(const BCOfficeXDMDataProperty* model)
{
    return model == nullptr || model->textFace.isEmpty() ? BString("Carlito") : model->textFace;
}

void Place(BCOfficeXDMPresFrame& frame, const BCOfficeXConstBox& box)
{
    frame.SetPresPointOffset(box.x, box.y, std::max(box.w, 0), std::max(box.h, 0));
}

// The lines of the text the frame's points show.
std::vector<BString> FrameLines(const BCOfficeXDMPresFrame& frame)
{
    std::vector<BString> lines;
    for (const BCOfficeXDMPresPoint* point : frame.points) {
        if ((point->flags & BCOfficeXDMPresPoint::kNoOwnText) != 0)
            continue;
        const BCOfficeXDMPoint* data = point->Associated();
        const BCOfficeXShapeText* text = data != nullptr ? data->text : nullptr;
        if (text == nullptr)
            continue;
        for (const auto& paragraph : text->paragraphs) {
            BString line;
            for (const auto& run : paragraph->runs)
                line += run->text;
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

int32_t GetMaxAreaText(const BCOfficeXDMPresFrame& frame, int32_t size)
{
    const std::vector<BString> lines = FrameLines(frame);
    const BString face = DiagramFace(frame.points.empty() ? nullptr : frame.points.front()->dataModel);
    return lines.empty() ? 0 : MeasureDiagramText(face, size, lines[WidestDiagramLine(face, size, lines)]);
}

int32_t OfficeX_GetBaseFontSize(const BCOfficeXDMDataProperty& model, const _tagXCONST* value)
{
    if (value == nullptr)
        return 20;
    double product = 1;
    // A chain of references can close on itself: it is followed no further than there are frames.
    for (size_t step = 0; value != nullptr && step <= model.frames.size(); ++step) {
        product *= value->value;
        if (value->kind != kXConstRelative)
            break;
        BCOfficeXDMPresFrame* source = model.GetPresFrame(value->SourceNameIndex());
        const _tagXCONST* next = source != nullptr ? source->GetConst(0, value->ReferenceType(), false) : nullptr;
        if (next == value)
            break;
        value = next;
    }
    return HeldConstLength(product * 20);
}

uint8_t OfficeX_GetMarginConstValue(const BCOfficeXLayoutNode& node, const _tagXCONST& value, double& out,
                                    bool horizontal)
{
    const BCOfficeXDMDataProperty& model = *node.dataModel;
    const BCOfficeXDMPresFrame* reference = model.GetPresFrame(value.SourceNameIndex());
    if (value.SourceNameIndex() == node.nameIndex && value.ReferenceType() == value.type) {
        out = 0;
        return kXConstRelative;
    }
    if (value.kind == kXConstAbsolute) {
        out = value.value;
        return kXConstAbsolute;
    }
    const uint8_t refType = value.ReferenceType();
    if (reference != nullptr && refType == kXConstH) {
        out = value.value * reference->cy;
        return kXConstAbsolute;
    }
    if (reference != nullptr && refType >= kXConstUserA && refType <= kXConstUserC) {
        out = OfficeX_GetMarginSpecalConstValue(node, value, horizontal);
        return kXConstAbsolute;
    }
    if (reference != nullptr && refType == kXConstW && node.frame != nullptr) {
        const double shift = horizontal ? double(node.frame->x) - reference->x : double(node.frame->y) - reference->y;
        out = value.value * reference->cx - shift;
        return kXConstAbsolute;
    }
    out = value.value;
    return kXConstRelative;
}

double OfficeX_GetMarginSpecalConstValue(const BCOfficeXLayoutNode& node, const _tagXCONST& value, bool horizontal)
{
    const BCOfficeXDMDataProperty& model = *node.dataModel;
    double product = 1;
    const _tagXCONST* v = &value;
    BCOfficeXDMPresFrame* source = nullptr;
    for (size_t step = 0; v != nullptr && step <= model.frames.size(); ++step) {
        product *= v->value;
        source = model.GetPresFrame(v->SourceNameIndex());
        if (v->ReferenceType() == kXConstH || v->ReferenceType() == kXConstW || source == nullptr)
            break;
        const _tagXCONST* next = source->GetConst(0, v->ReferenceType(), false);
        v = next != v ? next : nullptr;
    }
    if (source == nullptr || v == nullptr || node.frame == nullptr)
        return 0;
    const double length = product * (v->ReferenceType() == kXConstH ? source->cy : source->cx);
    return length - (horizontal ? double(node.frame->x) - source->x : double(node.frame->y) - source->y);
}

namespace {

double MarginFactor(const BCOfficeXLayoutNode& node, uint8_t type, bool horizontal, bool& absolute, double& length)
{
    absolute = false;
    const _tagXCONST* v = node.frame->GetConst(0, type, false);
    if (v == nullptr)
        return 0.56;
    double out = 0;
    if (OfficeX_GetMarginConstValue(node, *v, out, horizontal) == kXConstAbsolute) {
        absolute = true;
        length = std::isfinite(out) ? out : 0;
        return 0;
    }
    return std::isfinite(out) ? out : 0.56;
}

void SetTextDefaults(BCOfficeXLayoutNode& node, const BCOfficeXConstBox& box)
{
    BCOfficeXDMPresFrame& frame = *node.frame;
    const int paragraphs = frame.GetShapeTextParagraphSize();
    if (node.groupCounter != 0 || paragraphs == 0)
        return;
    BCOfficeXTextDefaults text = DiagramTextDefaults(ParamsOf(node), node.variables.bulletEnabled);
    const _tagXCONST* font = frame.GetConst(0, kXConstPrimFontSz, false);
    const int32_t base = font != nullptr ? OfficeX_GetBaseFontSize(*node.dataModel, font) : kBaseFontSize;
    int32_t width = box.w, height = box.h;
    const BCOfficeXShapeNode* shape = frame.points.empty() ? nullptr : frame.GetShapeNode(*frame.points.front());
    const int32_t rotation = shape != nullptr && std::isfinite(shape->rot) ? static_cast<int32_t>(shape->rot) : 0;
    if (text.rotationMode == 1 && rotation % 180 == 90)
        std::swap(width, height);
    _tagXTXFONT_INFO info;
    double length = 0;
    bool absolute = false;
    info.margin[kXMarginTop] = MarginFactor(node, kXConstTMarg, false, absolute, length);
    if (absolute) {
        height = HeldConstLength(height - length);
        text.anchor = 0;
    }
    info.margin[kXMarginBottom] = MarginFactor(node, kXConstBMarg, false, absolute, length);
    if (absolute) {
        height = HeldConstLength(height - length);
        text.anchor = 0;
    }
    info.fontSize = DiagramFontSizeForHeight(height, info.margin[kXMarginTop], info.margin[kXMarginBottom], paragraphs,
                                             std::max(base, kXDiagramMinFontSize));
    for (const auto& [side, type] : {std::pair{kXMarginLeft, kXConstLMarg}, std::pair{kXMarginRight, kXConstRMarg}}) {
        info.margin[side] = MarginFactor(node, type, true, absolute, length);
        if (absolute) {
            info.marginKind[side] = kXConstAbsolute;
            info.margin[side] = length;
            if (text.alignment == 1)
                text.alignment = 0;
        }
    }
    info.width = width;
    // The widest line is chosen once; the fitting measures only it (a frame can show 100,000 lines).
    const std::vector<BString> lines = FrameLines(frame);
    const BString face = DiagramFace(node.dataModel);
    const BString widest = lines.empty() ? BString() : lines[WidestDiagramLine(face, info.fontSize, lines)];
    frame.SetDefFontPara(
        FitDiagramFont(info, [&](int32_t size) { return lines.empty() ? 0 : MeasureDiagramText(face, size, widest); }));
    if (rotation != 0 && rotation % 90 == 0 && text.rotationMode == 0)
        frame.SetDefTextRotateAngle(-rotation);
    if (text.alignment != 0)
        frame.SetDefTextAlign(text.alignment);
    frame.SetDefTextAnchor(text.anchor, text.anchorCentre);
    frame.SetDefTextBullet(text.bullet);
}

void PlaceConnector(BCOfficeXLayoutNode& node, BCOfficeXConstBox box, uint8_t direction, _tagXCONNNODE_INFO& info)
{
    BCOfficeXDMPresFrame& frame = *node.frame;
    const _tagXCONNALG_PARAM& p = *info.params;
    if (p.source == nullptr || p.destination == nullptr) {
        Place(frame, box);
        return;
    }
    const int32_t endIndex = info.endPoint > p.destination->cursor ? 0 : info.endPoint;
    const BCOfficeXDMPresPoint* from = p.source->GetPresPointOffset(info.startPoint);
    const BCOfficeXDMPresPoint* to = p.destination->GetPresPointOffset(endIndex);
    if (from == nullptr || to == nullptr) {
        Place(frame, box);
        return;
    }
    BCOfficeXConstBox box1{from->x, from->y, 0, 0}, box2{to->x, to->y, 0, 0};
    p.source->GetPresPointExtent(info.startPoint, box1.w, box1.h);
    p.destination->GetPresPointExtent(endIndex, box2.w, box2.h);
    const uint32_t mask = direction == kXLinFromB                              ? 0x380
                          : direction == kXLinFromL || direction == kXLinFromR ? 0x38
                          : direction == kXLinFromT                            ? 0x07
                                                                               : 0xFFFF;
    const uint32_t startBits = (p.beginPoints & mask) != 0 ? p.beginPoints & mask : p.beginPoints;
    const bool curve = (p.beginPoints == kXConnPtRadial && p.routing == kXConnCurve) || p.routing == kXConnLongCurve;
    BCOfficeXConnPoint p1, p2;
    GetConnectorPoints(p1, p2, box1, box2, startBits, curve ? 1 : 0);
    const bool horizontal = direction == kXLinFromL || direction == kXLinFromR;
    int32_t angle = 0;
    const bool turned = OfficeX_GetAngleByLinDir(direction, angle);
    const size_t next = static_cast<size_t>(frame.cursor + 1);
    BCOfficeXShapeNode* shape = nullptr;
    bool rotatedShape = false;
    if (next < frame.points.size()) {
        if (p.routing != kXConnBend) {
            shape = frame.GetShapeNode(*frame.points[next]);
        } else {
            auto made = std::make_unique<BCOfficeXShapeNode>();
            if (turned) {
                made->rot = angle;
                rotatedShape = true;
            }
            shape = made.get();
            frame.SetShapeNode(static_cast<int>(next), std::move(made));
        }
    }
    if (shape != nullptr)
        TakeConnShapeType(*shape, info.shapeType);
    bool flip = false;
    if (info.shapeType == kXShapeRect) {
        const int32_t m = box.h;
        box.x = std::min(p1.x, p2.x);
        box.y = std::min(p1.y, p2.y);
        if (horizontal) {
            box.y -= m / 2;
            box.w = std::abs(p2.x - p1.x);
            box.h = m;
        } else {
            box.h = std::abs(p2.y - p1.y);
            box.w = m;
            box.x -= m / 2;
        }
    } else if (info.shapeType == kXShapeBentConnector3) {
        if (shape != nullptr)
            shape->adjustments.assign(1, 50000);
        box = {p1.x, p1.y, HeldConstLength(double(p2.x) - p1.x), HeldConstLength(double(p2.y) - p1.y)};
    } else if (info.shapeType == kXShapeCircularArrow && shape != nullptr) {
        flip = AdjustCircularArrow(node, *shape, p1, p2, box, p.beginPoints == kXConnPtRadial);
    }
    if (!curve) {
        const _tagXCONST* begin = frame.GetConstByPresPointIndex(frame.cursor + 1, kXConstBegPad);
        const _tagXCONST* end = frame.GetConstByPresPointIndex(frame.cursor + 1, kXConstEndPad);
        const int32_t m = horizontal ? box.w : box.h;
        const int32_t startPad = begin != nullptr ? GetSpecialConstRefValue(*begin, p1.x, p1.y, p2.x, p2.y, m) : 0;
        const int32_t endPad = end != nullptr ? GetSpecialConstRefValue(*end, p1.x, p1.y, p2.x, p2.y, m) : 0;
        if (horizontal) {
            box.x = HeldConstLength(double(box.x) + startPad);
            box.w = HeldConstLength(double(box.w) - startPad - endPad);
        } else {
            box.y = HeldConstLength(double(box.y) + startPad);
            box.h = HeldConstLength(double(box.h) - startPad - endPad);
        }
    }
    // A curve that is neither arrow nor block arc bends over its parent's box.
    if (p.routing == kXConnCurve && info.shapeType != kXShapeCircularArrow && info.shapeType != kXShapeBlockArc &&
        p.beginPoints != kXConnPtRadial && node.parent != nullptr && node.parent->frame != nullptr)
        box = CurrentBox(*node.parent->frame);
    // The box is the page's (a column's runs down the gap); the shape turns about its centre,
    // so it is given the unturned box that turns into it.
    const bool ownTurn = turned && !rotatedShape && info.shapeType != kXShapeRect;
    if (ownTurn)
        BCOfficeXGraphicDiagram::RotateBox(box.x, box.y, box.w, box.h, angle);
    Place(frame, box);
    if (info.shapeType == kXShapeArc)
        frame.SetPropertyFlag(BCOfficeXDMPresPoint::kNoLabelFill);
    if (ownTurn)
        frame.SetRotateAngle(angle);
    if (flip)
        frame.SetFlipHorz();
}

}  // namespace

void SetConstSet(BCOfficeXLayoutNode& node, BCOfficeXConstBox box, _tagCONST_STDFACT* primary,
                 _tagCONST_SECFACT* secondary, uint8_t direction, _tagXCONNNODE_INFO* connector)
{
    if (node.frame == nullptr)
        return;
    BCOfficeXDMPresFrame& frame = *node.frame;
    const uint8_t algorithm = node.AlgorithmType();
    if (algorithm == smartart_algorithm::kConnector && connector != nullptr && connector->params != nullptr) {
        PlaceConnector(node, box, direction, *connector);
    } else {
        Place(frame, box);
        if (algorithm == smartart_algorithm::kText)
            SetTextDefaults(node, box);
    }
    const bool hasGroup = node.CurrentGroup() != nullptr && !node.CurrentGroup()->empty();
    if (hasGroup) {
        switch (algorithm) {
            case smartart_algorithm::kComposite: MakeLayoutUnit_ComptAlg(node, primary); break;
            case smartart_algorithm::kCycle: MakeLayoutUnit_CycleAlg(node, primary); break;
            case smartart_algorithm::kLinear: MakeLayoutUnit_LinearAlg(node, primary, secondary); break;
            default: break;  // the other algorithms lay out no children below the root
        }
    }
    if (secondary != nullptr) {
        const BCOfficeXConstBox placed = CurrentBox(frame);
        int64_t far = secondary->type == kXConstH ? int64_t{placed.y} + placed.h : int64_t{placed.x} + placed.w;
        if (hasGroup) {
            for (int16_t entry : *node.CurrentGroup()) {
                const BCOfficeXLayoutNode* child = ChildAt(node, entry);
                if (child == nullptr || child->frame == nullptr || child->frame->GetPresPointOffset() == nullptr)
                    continue;
                const BCOfficeXConstBox c = CurrentBox(*child->frame);
                far = std::max(far, secondary->type == kXConstH ? int64_t{c.y} + c.h : int64_t{c.x} + c.w);
            }
        }
        secondary->value = static_cast<int32_t>(std::clamp<int64_t>(far, INT32_MIN, INT32_MAX));
    }
    if (node.groupCounter < INT16_MAX)
        ++node.groupCounter;
}

void PlaceDeferredConnectors(const std::vector<BCOfficeXDeferredConnector>& deferred, _tagCONST_STDFACT* primary)
{
    for (const BCOfficeXDeferredConnector& d : deferred)
        SetConstSet(*d.node, d.box, primary, nullptr, d.direction, d.info);
}

// --- text defaults of a frame ---

void BCOfficeXDMPresFrame::SetDefFontPara(const BCOfficeXDiagramFontInfo& font)
{
    fontSize = font.points;
    std::copy(std::begin(font.insets), std::end(font.insets), insets);
    textFlags |= kDefaultFont;
}

void BCOfficeXDMPresFrame::SetDefTextAnchor(uint8_t anchorValue, uint8_t anchorCentreValue)
{
    anchor = anchorValue;
    anchorCentre = anchorCentreValue;
    textFlags |= kDefaultAnchor;
}

void BCOfficeXDMPresFrame::SetDefTextAlign(uint8_t alignmentValue)
{
    alignment = alignmentValue;
    textFlags |= kDefaultAlignment;
}

void BCOfficeXDMPresFrame::SetDefTextRotateAngle(int32_t degrees)
{
    textRotation = degrees;
    textFlags |= kDefaultTextRotation;
}

void BCOfficeXDMPresFrame::SetDefTextBullet(int32_t kind)
{
    if (kind == 1)
        textFlags |= kDefaultBullet;
}

void BCOfficeXDMPresFrame::MakeDefaultLineArrow(bool head, bool tail)
{
    if (cursor >= 0)
        return;
    if (head && !hasHeadEnd)
        hasHeadEnd = true;
    if (tail && !hasTailEnd)
        hasTailEnd = true;
}
