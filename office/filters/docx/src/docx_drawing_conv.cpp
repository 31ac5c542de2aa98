// DrawingML drawings of a run into frames of the editable document: pictures, shapes,
// groups, canvases and laid-out diagrams with their members, charts as placeholders, inline in the
// text or floating with their wrapping.
#include "docx/docx_conv.h"
#include "docx_frame_bits.h"
#include "docx_kinds.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <memory>

#include "docx/docx_drawing.h"
#include "docx/docx_para.h"
#include "docx/docx_para_att.h"
#include "docx/docx_text_att.h"
#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "ebase/tq_units.h"
#include "model/kdw_template.h"
#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/smartart_data_model.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/drawingml_text_run.h"
#include "ooxml/theme.h"
#include "wordproc/bullet.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

using namespace docx_frame;

constexpr int kFreeForm = 206;
constexpr int kLine = 20;
// Frame wraps: 0 none (in front or behind), 1 around, 2 above and below.
constexpr int kFrameWrapNone = 0;
constexpr int kFrameWrapAround = 1;
constexpr int kFrameWrapTopAndBottom = 2;

BRect Box(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return BRect(x, y, x + std::max(width, 1) - 1, y + std::max(height, 1) - 1);
}

std::unique_ptr<CFrame> NewShapeFrame(uint8_t type, const BRect& rect, int shapeNumber)
{
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = type;
    frame->m_rcFrame = rect;
    CShape* shape = CShape::createShape(shapeNumber, rect, false, false);
    if (shape == nullptr) {
        shape = CShape::createShape(kRectangle, rect, false, false);
    }
    if (shape == nullptr) {
        return nullptr;
    }
    frame->setShape(shape);
    return frame;
}

// The engine draws presets up to 202 and the free form; anything else is a rectangle.
int EngineShapeNumber(int number) { return number <= 0 || number >= 202 ? kRectangle : number; }

// Whole degrees into 0 to 359, turned the other way when exactly one flip mirrors them.
int32_t TurnOf(int32_t degrees, bool flipH, bool flipV)
{
    const int32_t turn = flipH != flipV ? -degrees : degrees;
    return ((turn % 360) + 360) % 360;
}

bool Flag(uint8_t flip) { return flip == 1; }

// A frame's box as the engine wants it for its shape's turn, from its own box or, when
// `givenAcross`, that box held across. Turned by a quarter, the engine swaps the box of an
// unmarked shape back before it turns it, and turns a shape marked as DrawingML's from the box
// it is given. A line or a picture is not turned here.
void HoldBoxForTurn(CFrame& frame, bool givenAcross)
{
    const CShape* shape = frame.getShape();
    if (shape == nullptr || frame.m_nType == CFrame::kRect || shape->m_nRotation == 0) {
        return;
    }
    const bool unmarked = shape->groupMode1 == 0 && shape->groupMode2 == 0;
    if (givenAcross != (unmarked && CDocxConv::turnedAcross(shape->m_nRotation))) {
        CDocxConv::swapBoxSides(&frame);
    }
}

// The turn and the flips of a shape or a group: the engine turns first, then mirrors.
void setDrawingTurn(const BCOfficeXShapeProperty& p, CShape* shape)
{
    shape->m_nRotation = TurnOf(p.rotation, Flag(p.flipH), Flag(p.flipV));
    shape->m_bFlip1 = shape->flipVertical = Flag(p.flipV) ? 1 : 0;
    shape->m_bFlip2 = shape->flipHorizontal = Flag(p.flipH) ? 1 : 0;
}

BCOfficeXShapeStyleRef* StyleReference(BCOfficeXShape* shape, uint8_t kind)
{
    BCOfficeXShapeStyle* style = shape != nullptr ? shape->GetShapeStyle() : nullptr;
    if (style == nullptr) {
        return nullptr;
    }
    for (const auto& r : style->references) {
        if (r->kind == kind) {
            return r.get();
        }
    }
    return nullptr;
}

uint32_t Bgr(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{b} << 16 | uint32_t{g} << 8 | r; }

// The box of a member in the group frame's space: the group's own origin at (0, 0).
BRect MemberRect(BCOfficeXShape* shape, const BPoint& origin)
{
    BPoint at{0, 0};
    BSize size{0, 0};
    shape->GetPosInfo(at, size);
    return Box(at.x - origin.x, at.y - origin.y, size.width, size.height);
}

// A group member's diagram, when its layout made shapes; null for any other member.
BCOfficeXGraphicDiagram* LaidOutDiagram(BCOfficeXShape& shape)
{
    if (shape.shapeKind != BCOfficeXShape::kGraphicFrame) {
        return nullptr;
    }
    BCOfficeXGraphicData* data = static_cast<BCOfficeXShapeGraphicFrame&>(shape).graphicData.get();
    if (data == nullptr || data->kind != BCOfficeXGraphicData::kDiagram) {
        return nullptr;
    }
    auto* diagram = static_cast<BCOfficeXGraphicDiagram*>(data);
    return diagram->shapes.empty() ? nullptr : diagram;
}

int32_t Moved(int32_t v, int64_t by) { return static_cast<int32_t>(std::clamp<int64_t>(v + by, INT32_MIN, INT32_MAX)); }

// The members of a group, and theirs, moved by (dx, dy); the shape model bounds the nesting.
void ShiftMembers(CFrame* group, int64_t dx, int64_t dy)
{
    CFrameList* members = group->getChildList();
    for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
        BRect& r = m->m_rcFrame;
        r = BRect(Moved(r.left, dx), Moved(r.top, dy), Moved(r.right, dx), Moved(r.bottom, dy));
        ShiftMembers(m, dx, dy);
    }
}

}  // namespace

// ---- colours, fills and lines ----

uint32_t CDocxConv::drawingColour(BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference, bool background,
                                  uint32_t fallback)
{
    const auto* theme = loader != nullptr ? loader->theme.get() : nullptr;
    BCOfficeXColorSchemeAtom* scheme = theme != nullptr ? theme->colorScheme.get() : nullptr;
    const FennikOfficexColorMap* map = scheme != nullptr ? &scheme->colorMap : nullptr;
    uint8_t r = 255, g = 255, b = 255;
    if (reference != nullptr && (fill == nullptr || fill->UseStyleColor())) {
        // A colour that defers takes the reference's, which the fill's transforms then change.
        reference->color.GetColor(r, g, b, scheme, map);
    }
    if (fill == nullptr) {
        return reference != nullptr ? Bgr(r, g, b) : fallback;
    }
    const int resolved = background ? fill->GetBgColor(r, g, b, scheme, map) : fill->GetColor(r, g, b, scheme, map);
    return resolved != 0 || reference != nullptr ? Bgr(r, g, b) : fallback;
}

int CDocxConv::gradientKind(const BCOfficeXGradientFillStyle& gradient)
{
    struct Focus {
        FennikOfficeXRect rect;
        int circle, square;
    };
    static constexpr Focus kFoci[] = {{{50, 50, 50, 50}, 25, 25},
                                      {{0, 0, 100, 100}, 8, 16},
                                      {{100, 0, 0, 100}, 11, 17},
                                      {{0, 100, 100, 0}, 10, 18},
                                      {{100, 100, 0, 0}, 9, 19}};
    if (gradient.path == 3) {
        return 25;
    }
    if (gradient.path == 1 || gradient.path == 2) {
        const FennikOfficeXRect& f = gradient.fillToRect;
        for (const Focus& focus : kFoci) {
            const FennikOfficeXRect& r = focus.rect;
            if (f.left == r.left && f.top == r.top && f.right == r.right && f.bottom == r.bottom) {
                return gradient.path == 1 ? focus.circle : focus.square;
            }
        }
        return 2;
    }
    static constexpr int kByAngle[] = {0, 8, 2, 11, 1, 9, 3, 10};
    const int32_t angle = std::max(gradient.angle, 0) % 360;
    return angle < 25 || angle >= 340 ? 0 : kByAngle[(angle - 25) / 45 + 1];
}

void CDocxConv::SetShapeFillStyle(BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference, CGrapAtt* att)
{
    const auto* theme = loader != nullptr ? loader->theme.get() : nullptr;
    BCOfficeXFillStyle* used = fill;
    if (used == nullptr && reference != nullptr && reference->idx != 0 && reference->idx != 1000 && theme != nullptr &&
        theme->fillStyleList != nullptr) {
        const int index = reference->idx > 1000 ? reference->idx % 1000 - 1 : reference->idx - 1;
        if (theme->fillStyleList->IsNoFill(index)) {
            return;
        }
        used = theme->fillStyleList->GetFillStyle(index);
    }
    if (used == nullptr && reference == nullptr) {
        return;
    }
    CBrushObj& brush = att->m_Brush;
    const uint8_t kind = used != nullptr ? used->kind : BCOfficeXFillStyle::kSolid;
    switch (kind) {
        case BCOfficeXFillStyle::kSolid:
            brush.m_nFillType = CBrushObj::kFillSolid;
            brush.setForeColor(drawingColour(used, reference, false, 0x00FFFFFF));
            brush.m_nOpacity = used != nullptr ? used->GetSemiTransparent() : 255;
            break;
        case BCOfficeXFillStyle::kBlip: brush.m_nFillType = CBrushObj::kFillByContext; break;
        case BCOfficeXFillStyle::kGradient: {
            auto* gradient = static_cast<BCOfficeXGradientFillStyle*>(used);
            brush.m_nFillType = CBrushObj::kFillGradient;
            brush.m_nOpacity = gradient->GetSemiTransparent();
            const auto stop = [&](size_t i) {
                return i < gradient->stops.size() ? drawingColour(&gradient->stops[i]->holder, reference, false, 0)
                                                  : drawingColour(gradient, reference, false, 0x00FFFFFF);
            };
            brush.setForeColor(stop(0));
            brush.setBackColor(stop(1));
            brush.m_nGradient = gradientKind(*gradient);
            break;
        }
        case BCOfficeXFillStyle::kPattern:
            // The pattern's own hatch is the engine's affair: only its two colours are taken.
            brush.setForeColor(drawingColour(used, reference, false, 0));
            brush.setBackColor(drawingColour(used, reference, true, 0x00FFFFFF));
            break;
        default: break;  // a group fill: nothing
    }
}

int CDocxConv::drawingDash(uint8_t presetDash)
{
    // The shape model's codes: 1 dash, 2 dashDot, 3 dot, 4 lgDash, 5 lgDashDot,
    // 6 lgDashDotDot, 7 solid, 8 sysDash, 9 sysDashDot, 10 sysDashDotDot, 11 sysDot.
    static constexpr uint8_t kDashes[] = {1, 4, 5, 3, 6, 7, 8, 1, 4, 5, 9, 2};
    return presetDash < sizeof(kDashes) ? kDashes[presetDash] : 4;
}

BCOfficeXLineStyle* CDocxConv::themeLine(BCOfficeXShapeStyleRef* reference)
{
    const auto* theme = loader != nullptr ? loader->theme.get() : nullptr;
    if (reference == nullptr || reference->idx <= 0 || theme == nullptr || theme->lineStyleList == nullptr) {
        return nullptr;
    }
    return theme->lineStyleList->GetLineStyle(reference->idx - 1);
}

void CDocxConv::SetShapeLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, CGrapAtt* att)
{
    static constexpr uint8_t kCompounds[] = {1, 2, 1, 3, 4, 5};
    BCOfficeXLineStyle* themed = themeLine(reference);
    BCOfficeXLineStyle* own = line != nullptr ? line : themed;
    CPenObj& pen = att->m_Pen;
    if (own == nullptr || own->noFill != 0) {
        pen.m_nLineStyle = 0;
        pen.m_nColor = 0xFFFFFFFF;
        return;
    }
    pen.m_nColor = drawingColour(own->fill.get(), reference, false, 0);
    // The dash stands where a line's on-off byte does (never 0 for a drawn line), the
    // compound kind beside it, as the page records and every painter read them.
    const uint8_t dash = own->presetDash != 0 || themed == nullptr ? own->presetDash : themed->presetDash;
    pen.m_nLineStyle = static_cast<uint8_t>(drawingDash(dash));
    pen.m_nLineKind = own->compound < sizeof(kCompounds) ? kCompounds[own->compound] : 1;
    const int32_t width = own->width >= 0 ? own->width : themed != nullptr ? themed->width : 9525;
    pen.m_nWidth = static_cast<int32_t>(TqMulDivDouble(std::max(width, 0), 1440, 914400));
}

void CDocxConv::SetShapeConnectionLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, CGrapAtt* att)
{
    SetShapeLineStyle(line, reference, att);
    CPenObj& pen = att->m_Pen;
    pen.m_nLineKind = 1;  // connectors draw no compound lines
    BCOfficeXLineStyle* own = line != nullptr ? line : themeLine(reference);
    if (own == nullptr || pen.m_nLineStyle == 0) {
        return;
    }
    const int start = own->headEnd != nullptr ? getArrowType(own->headEnd->type) : 0;
    const int end = own->tailEnd != nullptr ? getArrowType(own->tailEnd->type) : 0;
    if (start == 0 && end == 0) {
        return;
    }
    if (pen.setArrowType(start, end) == 0 || pen.setStartArrowSizeIndex(arrowSize(own->headEnd)) == 0 ||
        pen.setEndArrowSizeIndex(arrowSize(own->tailEnd)) == 0) {
        memoryShort = true;
    }
}

int CDocxConv::arrowSize(const FennikOfficeXLineEnd* end)
{
    // The model's sizes run large to small (0 lg, 1 med, 2 sm); the engine's index is
    // 1 + 3 x width + length, each small to large; medium when the end is not given.
    const auto rank = [](uint8_t size) { return size <= 2 ? 2 - size : 1; };
    return end == nullptr ? 5 : 1 + 3 * rank(end->width) + rank(end->length);
}

int CDocxConv::getArrowType(int type)
{
    // The shape model's ends (1 arrow, 2 diamond, 3 oval, 4 stealth, 5 triangle) as the
    // engine's heads: 1 block, 2 open, 3 classic, 4 diamond, 5 oval.
    static constexpr int kHeads[] = {0, 2, 4, 5, 3, 1};
    return type >= 0 && type < 6 ? kHeads[type] : 0;
}

// ---- members ----

void CDocxConv::convertShapeAttFromLockedCanvas(BCOfficeXShape* shape, CFrame* frame)
{
    CShape* drawn = frame->getShape();
    CGrapAtt* target = drawn != nullptr ? static_cast<CGrapAtt*>(drawn) : frame->getDrawObj();
    BCOfficeXShapeProperty* p = shape->GetShapeProperty();
    if (target == nullptr) {
        return;
    }
    if (drawn != nullptr && p != nullptr && p->customGeometry == nullptr) {
        // The values stay in DrawingML's own units: the shape engine maps them, and the
        // defaults of those it is not given, for a shape marked as DrawingML's.
        drawn->groupMode1 = 1;
        for (size_t i = 0; i < p->adjustValues.size() && i < 10; ++i) {
            drawn->adjust.value[i] = p->adjustValues[i];
            drawn->adjust.set[i] = 1;
        }
    } else if (drawn != nullptr && p != nullptr && !setDrawingGeometry(*p->customGeometry, drawn)) {
        memoryShort = true;
    }
    const int number = p != nullptr ? p->GetPresetType() : -1;
    const bool connector = number == 19 || number == 20 || (number >= 32 && number <= 40) || number == 176 ||
                           shape->shapeKind == BCOfficeXShape::kConnection;
    BCOfficeXShapeStyleRef* lineRef = StyleReference(shape, kSpStyleRefLine);
    BCOfficeXLineStyle* line = p != nullptr ? p->line : nullptr;
    if (connector) {
        SetShapeConnectionLineStyle(line, lineRef, target);
    } else {
        SetShapeLineStyle(line, lineRef, target);
    }
    BCOfficeXFillStyle* fill = p != nullptr ? p->fill : nullptr;
    if (p != nullptr && p->noFill != 0) {
        target->m_Brush.m_nFillType = CBrushObj::kFillNone;
    } else if (shape->GetShapeBlipFillStyle() == nullptr) {
        target->m_Brush.m_nFillType = CBrushObj::kFillNone;
        SetShapeFillStyle(fill, StyleReference(shape, kSpStyleRefFill), target);
    }
    if (p != nullptr && drawn != nullptr) {
        setDrawingTurn(*p, drawn);
    } else if (p != nullptr) {
        target->m_nRotation = TurnOf(p->rotation, Flag(p->flipH), Flag(p->flipV));
    }
    if (target->m_Brush.m_nFillType == CBrushObj::kFillNone && connector && target->m_Pen.m_nLineStyle == 0) {
        target->m_Pen.m_nLineKind = 0;  // an unfilled connector without a line draws nothing
    }
}

bool CDocxConv::setDrawingGeometry(const BCCustomGeometry& geometry, CShape* shape)
{
    std::unique_ptr<KDWGeometryAtts> atts = geometry.MakeGeometryAtts();
    if (atts == nullptr) {
        return false;
    }
    if (atts->rect != nullptr && atts->rect->GetWidth() > 0 && atts->rect->GetHeight() > 0) {
        std::vector<int32_t> box = {atts->rect->left, atts->rect->top, atts->rect->right, atts->rect->bottom};
        if (!setShapeGeoBox(shape, box)) {
            return false;
        }
    }
    // The shape model's records as the page model keeps them, field by field.
    std::vector<shape_geometry::_tagCSCalculation> guides;
    for (const _tagCSCalculation& c : geometry.calculations) {
        guides.push_back({c.flags,
                          {static_cast<uint16_t>(c.params[0]), static_cast<uint16_t>(c.params[1]),
                           static_cast<uint16_t>(c.params[2])}});
    }
    std::vector<shape_geometry::_tagShapeVertices> vertices;
    for (const _tagShapeVertices& v : geometry.points) {
        vertices.push_back({{v.xKind, v.x}, {v.yKind, v.y}});
    }
    std::vector<shape_geometry::_tagShapeSegment> segments;
    for (const _tagShapeSegment& g : geometry.segments) {
        segments.push_back({static_cast<uint16_t>(g.kind), g.count});
    }
    return setShapeGeoGuides(shape, guides) && setShapeGeoVertex(shape, vertices) &&
           setShapeGeoSegment(shape, segments);
}

std::unique_ptr<CFrame> CDocxConv::drawingLine(BCOfficeXShape* shape, const BRect& rect)
{
    // The line runs corner to corner of its box; a flip swaps the ends' coordinates.
    const BCOfficeXShapeProperty* p = shape->GetShapeProperty();
    const bool leftward = p != nullptr && Flag(p->flipH), upward = p != nullptr && Flag(p->flipV);
    std::unique_ptr<CFrame> frame = NewCornerLineFrame(rect, leftward, upward);
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    auto* line = static_cast<CDrawLine*>(frame->getDrawObj());
    convertShapeAttFromLockedCanvas(shape, frame.get());
    line->m_bFlip1 = line->m_bFlip2 = 0;
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::ConvertShapeFromLockedCanvas(BCOfficeXShape* shape, const BRect& rect)
{
    BCOfficeXShapeProperty* p = shape->GetShapeProperty();
    if (p != nullptr && p->customGeometry == nullptr && (p->GetPresetType() == kLine || p->GetPresetType() == 32)) {
        return drawingLine(shape, rect);
    }
    if (shape->GetShapeBlipFillStyle() == nullptr && p != nullptr && p->fill != nullptr &&
        p->fill->kind == BCOfficeXFillStyle::kBlip) {
        // A shape filled with a picture shows the picture in its box.
        auto* blip = static_cast<BCOfficeXBlipFillStyle*>(p->fill);
        return drawingPicture(blip, rect);
    }
    const int number = p == nullptr                   ? kRectangle
                       : p->customGeometry != nullptr ? kFreeForm
                                                      : EngineShapeNumber(p->GetPresetType());
    std::unique_ptr<CFrame> frame = NewShapeFrame(CFrame::kTextBox, rect, number);
    if (frame == nullptr || CTextProc::setDefaultTextFrame(doc, frame.get(), 0, doc->docType) == 0) {
        memoryShort = true;
        return nullptr;
    }
    convertShapeAttFromLockedCanvas(shape, frame.get());
    SetTextBoxFromLockedCanvas(shape, frame.get());
    if (shape->shapeKind == BCOfficeXShape::kNormal) {
        // A word-processing shape of a group or canvas holds its text in a text box.
        auto* normal = static_cast<BCOfficeXShapeNormal*>(shape);
        takeTextBoxLines(frame.get(), dynamic_cast<CDocxDrawStyle*>(normal->textBox.get()));
        if (normal->textBoxBody != nullptr) {
            setDrawingBody(*normal->textBoxBody, frame.get());
        }
    }
    return frame;
}

void CDocxConv::takeTextBoxLines(CFrame* frame, CDocxDrawStyle* text)
{
    CLineList* lines = frame->lineList();
    if (lines == nullptr || text == nullptr || text->textLines == nullptr || text->textLines->getFirst() == nullptr) {
        return;
    }
    while (CLine* line = lines->getFirst()) {
        lines->unLink(line);
        delete line;
    }
    while (CLine* line = text->textLines->getFirst()) {
        text->textLines->unLink(line);
        lines->insertAtTail(line);
    }
}

std::unique_ptr<CFrame> CDocxConv::ConvertShapeConnectionFromLockedCanvas(BCOfficeXShape* shape, const BRect& rect)
{
    BCOfficeXShapeProperty* p = shape->GetShapeProperty();
    const int number = p != nullptr ? p->GetPresetType() : -1;
    if (!((number >= 32 && number <= 40) || number == 20)) {
        return nullptr;
    }
    if (number == kLine || number == 32) {
        return drawingLine(shape, rect);
    }
    std::unique_ptr<CFrame> frame = NewShapeFrame(CFrame::kTextBox, rect, EngineShapeNumber(number));
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    convertShapeAttFromLockedCanvas(shape, frame.get());
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::drawingPicture(BCOfficeXBlipFillStyle* blip, const BRect& rect)
{
    if (blip == nullptr || blip->relationshipId.empty()) {
        return nullptr;
    }
    DocxCrop crop;
    crop.left = blip->srcLeft;
    crop.top = blip->srcTop;
    crop.right = blip->srcRight;
    crop.bottom = blip->srcBottom;
    return createImage(rect, blip->relationshipId.c_str(), blip->partName.c_str(), crop);
}

std::unique_ptr<CFrame> CDocxConv::ConvertImageFromLockedCanvas(BCOfficeXShapePic* picture, const BRect& rect)
{
    auto* blip = static_cast<BCOfficeXBlipFillStyle*>(picture->GetShapeBlipFillStyle());
    std::unique_ptr<CFrame> frame = drawingPicture(blip, rect);
    if (frame == nullptr) {
        return nullptr;
    }
    // The picture's own line is drawn round it; its fill lies under the picture.
    if (BCOfficeXShapeProperty* p = picture->GetShapeProperty(); p != nullptr && p->line != nullptr) {
        SetShapeLineStyle(p->line, StyleReference(picture, kSpStyleRefLine), frame->getShape());
    }
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::ConvertImageFromChart(BCOfficeXGraphicChart* chart, const BRect& rect, char inGroup)
{
    // The chart reader has not landed: a chart of a relationship shows as its placeholder.
    if (chart == nullptr || chart->relationshipId.empty()) {
        return nullptr;
    }
    return MakeInvalidShape(rect, inGroup);
}

// ---- shape text ----

void CDocxConv::SetTextBoxFromLockedCanvas(BCOfficeXShape* shape, CFrame* frame)
{
    BCOfficeXShapeText* text = shape->GetShapeText();
    CLineList* lines = frame->lineList();
    if (text == nullptr || text->paragraphs.empty() || lines == nullptr) {
        return;
    }
    if (text->bodyPr != nullptr) {
        setDrawingBody(*text->bodyPr, frame);
    }
    while (CLine* line = lines->getFirst()) {
        lines->unLink(line);
        delete line;
    }
    BCOfficeXShapeStyleRef* font = StyleReference(shape, kSpStyleRefFont);
    for (const auto& paragraph : text->paragraphs) {
        // Each paragraph is read into the frame's lines as a text box's paragraph is.
        beginTextBoxParagraph(lines);
        if (currentPara != nullptr && currentPara->paraAtt != nullptr) {
            convertParaAttForLockedCanvas(currentPara->paraAtt, paragraph.get());
        }
        bool first = true;
        for (const auto& run : paragraph->runs) {
            if (first && paraFirstLine != nullptr) {
                SearchBulletForLockedCanvas(paraFirstLine, paragraph.get(), run->rPr.get(), font);
            }
            first = false;
            CDocxTextAtt att;
            convertTextAttForLockedCanvas(&att, run->rPr.get(), font);
            const uint16_t id = SearchTextAttAndAddForLockedCanvas(&att);
            const bool capitals = run->rPr != nullptr && (run->rPr->caps == 2 || run->rPr->caps == 3);
            for (uint32_t i = 0; i < run->text.length(); ++i) {
                uint16_t code = run->text.at(i).unicode;
                code = capitals && code >= 'a' && code <= 'z' ? static_cast<uint16_t>(code - 'a' + 'A') : code;
                appendChar(code, id);
            }
        }
        endTextBoxParagraph();
    }
}

uint16_t CDocxConv::SearchTextAttAndAddForLockedCanvas(CDocxTextAtt* att)
{
    const uint16_t id = getTextID(att);
    // The largest run of the shape's text counts for the body paragraph its drawing stands in.
    if (!textBoxReadings.empty()) {
        TextBoxReading& body = textBoxReadings.back();
        const int32_t size = att->size > 0 ? att->size : 20;
        if (size > body.largestSize) {
            body.largestSize = size;
            body.largestAtt = id;
        }
    }
    return id;
}

void CDocxConv::SearchBulletForLockedCanvas(CLine* line, BCOfficeXTextParagraph* paragraph, BCOfficeXTextRunProp* run,
                                            BCOfficeXShapeStyleRef* font)
{
    const BCOfficeXParagraphStyle* style = paragraph->pPr.get();
    const OfficeXBullet* given = style != nullptr ? style->bullet : nullptr;
    if (given == nullptr || given->none != 0) {
        return;
    }
    CDocxTextAtt att;
    convertTextAttForLockedCanvas(&att, run, font);
    const uint16_t id = SearchTextAttAndAddForLockedCanvas(&att);
    CBullet bullet;
    bullet.typeCode = 11;
    bullet.applyFlags = 19;
    if (const CTextAtt* shown = doc->textAttArray.getAttr(id); shown != nullptr) {
        bullet.att = *shown;
    }
    bullet.setHanFaceName(given->fontName);
    bullet.setEngFaceName(given->fontName);
    const bool character = given->type == OfficeXBullet::kCharacter;
    const uint16_t format = given->type == OfficeXBullet::kPicture ? CBulletItem::kNoNumber : CBulletItem::kBulletChar;
    const auto twips16 = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, 0, INT16_MAX)); };
    for (int level = 0; level < (character ? 1 : CBullet::kLevels); ++level) {
        std::unique_ptr<CBulletItem> item(new CBulletItem());
        item->indent = twips16(style->indent);
        item->leftMargin = twips16(style->marL);
        item->numberType = format;
        item->character = character ? given->character : 0;
        if (bullet.addBulletItem(item.get()) != 0) {
            item.release();
        }
    }
    const int number = getBulletID(bullet);
    if (number == 0) {
        memoryShort = true;
        return;
    }
    if (character) {
        appendChar(given->character, id, 0, docx_char::kListCharacter);
    }
    line->setBulletDepth(0);
    line->m_nBulletID = number;
}

int CDocxConv::getBulletID(const CBullet& bullet)
{
    const int index = doc->bulletArray.getAttrID(bullet);
    return index >= 0 ? index + 1 : 0;
}

void CDocxConv::convertParaAttForLockedCanvas(CDocxParaAtt* att, BCOfficeXTextParagraph* paragraph)
{
    // The shape model's alignments (1 ctr, 2 dist, 3 just, 4 justLow, 5 l, 6 r) as the
    // paragraph's (0 left, 1 right, 2 centre, 3 both, 6 distributed).
    static constexpr uint8_t kAlignments[] = {0, 2, 6, 3, 2, 0, 1};
    const uint8_t given = paragraph->pPr != nullptr ? paragraph->pPr->algn : 0;
    att->alignment = given < sizeof(kAlignments) ? kAlignments[given] : 2;
    att->alignmentSet = 1;
}

namespace {

// A DrawingML run's face of one slot: its own face, its theme reference ("+mj-lt",
// "+mn-ea"), else the theme font of its shape's font reference ("major" or "minor"); with
// none of them the slot keeps the document's default face.
void SetDrawingFace(CDocxrFonts& fonts, int slot, const BString& own, const std::string& reference, const char* script)
{
    const bool themed = own.length() > 4 && own.at(0).unicode == '+' && own.at(1).unicode == 'm' &&
                        own.at(3).unicode == '-' && (own.at(2).unicode == 'j' || own.at(2).unicode == 'n');
    if (themed || own.isEmpty()) {
        const std::string group = themed ? (own.at(2).unicode == 'j' ? "major" : "minor") : reference;
        if (group == "major" || group == "minor") {
            DocxCopyText(fonts.themes[slot], (group + script).c_str());
        }
        return;
    }
    const uint32_t n = std::min<uint32_t>(own.length(), CDocxrFonts::kNameUnits);
    for (uint32_t i = 0; i < n; ++i) {
        fonts.names[slot][i] = static_cast<char16_t>(own.at(i).unicode);
    }
    fonts.names[slot][n] = 0;
}

}  // namespace

void CDocxConv::convertTextAttForLockedCanvas(CDocxTextAtt* att, BCOfficeXTextRunProp* run,
                                              BCOfficeXShapeStyleRef* font)
{
    const BCOfficeXFontEntityAtom* faces = run != nullptr ? run->fonts.get() : nullptr;
    const BString latin = faces != nullptr ? faces->GetFontName() : BString();
    const BString eastAsian = faces != nullptr ? faces->GetEAFontName() : BString();
    const std::string reference = font != nullptr ? font->fontIndex : "";
    SetDrawingFace(att->fonts, CDocxrFonts::kAscii, latin, reference, "Ascii");
    SetDrawingFace(att->fonts, CDocxrFonts::kHAnsi, latin, reference, "HAnsi");
    SetDrawingFace(att->fonts, CDocxrFonts::kEastAsia, eastAsian, reference, "EastAsia");
    // Sizes in half points, 18 points when unset.
    const int32_t given = run != nullptr ? convertRatioFontSizeLockedCanvas(run->size, canvasRatio.height) : -1;
    const int32_t points = given > 0 ? given : 18;
    att->size = std::min(points * 2, CDocxTextAtt::kLargestSize);
    att->sizeSet = 1;
    att->bold = run != nullptr && run->bold == 1 ? 1 : 0;
    att->italic = run != nullptr && run->italic == 1 ? 1 : 0;
    att->vertAlign = run == nullptr || run->baseline == -1 || run->baseline == 0 ? 0 : run->baseline > 0 ? 1 : 2;
    BCOfficeXFillStyle* fill = run != nullptr ? run->fill : nullptr;
    if (fill != nullptr || font != nullptr) {
        const uint32_t bgr = drawingColour(fill, font, false, 0);
        std::snprintf(att->color, sizeof(att->color), "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                      (bgr >> 16) & 0xFF);
        att->colorSet = 1;
    }
}

int32_t CDocxConv::convertRatioInMarginLockedCanvas(int32_t value, double ratio)
{
    // A value of a canvas drawn smaller or larger than its own size shrinks, never grows.
    if (!(ratio > 0) || ratio == 1) {
        return value;
    }
    const double scaled = ratio < 1 ? value * ratio : value / ratio;
    return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int32_t CDocxConv::convertRatioFontSizeLockedCanvas(int32_t size, double ratio)
{
    const int32_t scaled = convertRatioInMarginLockedCanvas(size, ratio);
    return scaled != 0 ? scaled : size;  // an unset size (-1) stays unset
}

void CDocxConv::setDrawingBody(const BCOfficeXTextBodyProp& body, CFrame* frame)
{
    frame->m_rcInner = BRect(convertRatioInMarginLockedCanvas(body.lIns, canvasRatio.width),
                             convertRatioInMarginLockedCanvas(body.tIns, canvasRatio.height),
                             convertRatioInMarginLockedCanvas(body.rIns, canvasRatio.width),
                             convertRatioInMarginLockedCanvas(body.bIns, canvasRatio.height));
    const bool centred = body.anchorCtr == 1 || body.anchor == 3;
    frame->setVerticalAlign(centred ? 1 : body.anchor == 2 ? 2 : 0);
    frame->m_nTextDir = body.vert == 2 ? 1 : 0;
}

// ---- groups ----

bool CDocxConv::ConvertLockedData(BCOfficeXShapeGroup* group, CDocxDrawing* drawing, CFrame* groupFrame,
                                  const BPoint& origin)
{
    if (CShape* shape = groupFrame->getShape(); shape != nullptr && group->GetShapeProperty() != nullptr) {
        setDrawingTurn(*group->GetShapeProperty(), shape);
    }
    return ConvertMembers(group->children, origin, drawing, groupFrame);
}

bool CDocxConv::ConvertMembers(const std::vector<std::unique_ptr<BCOfficeXShape>>& children, const BPoint& origin,
                               CDocxDrawing* drawing, CFrame* groupFrame)
{
    CFrameList* members = groupFrame->getChildList();
    for (const auto& child : children) {
        const BRect rect = MemberRect(child.get(), origin);
        BCOfficeXGraphicDiagram* diagram = LaidOutDiagram(*child);
        std::unique_ptr<CFrame> frame;
        switch (child->shapeKind) {
            case BCOfficeXShape::kNormal: frame = ConvertShapeFromLockedCanvas(child.get(), rect); break;
            case BCOfficeXShape::kPicture:
                frame = ConvertImageFromLockedCanvas(static_cast<BCOfficeXShapePic*>(child.get()), rect);
                break;
            case BCOfficeXShape::kConnection: frame = ConvertShapeConnectionFromLockedCanvas(child.get(), rect); break;
            case BCOfficeXShape::kGroup: frame = makeDrawingGroup(rect); break;
            default: frame = diagram != nullptr ? makeDrawingGroup(rect) : MakeInvalidShape(rect, 1); break;
        }
        if (frame == nullptr) {
            continue;  // a member without a frame is skipped
        }
        // The model bounds the nesting it reads, so this recursion is bounded too. A nested
        // group's members, and a diagram's shapes, stand in the same space as this group's.
        if (child->shapeKind == BCOfficeXShape::kGroup &&
            !ConvertLockedData(static_cast<BCOfficeXShapeGroup*>(child.get()), drawing, frame.get(), origin)) {
            return false;
        }
        if (diagram != nullptr && !ConvertMembers(diagram->shapes, origin, drawing, frame.get())) {
            return false;
        }
        if (members == nullptr) {
            return false;
        }
        // A group holds a member turned by a quarter across; a diagram's shapes, their own boxes.
        const BCOfficeXShapeProperty* p = child->GetShapeProperty();
        HoldBoxForTurn(*frame, p != nullptr && p->sidesSwapped != 0);
        const int32_t order = frame->m_nZOrder;
        members->insertAtTail(frame.release(), order);
    }
    return true;
}

std::unique_ptr<CFrame> CDocxConv::makeDrawingGroup(const BRect& rect)
{
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_nType = CFrame::kGroup;
    frame->m_rcFrame = rect;
    frame->m_pContent = frame->newElementByType(CFrame::kGroup);
    CShape* shape = frame->m_pContent != nullptr ? CShape::createShape(kRectangle, rect, false, false) : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(shape);
    // A group draws nothing of its own.
    shape->m_Brush.m_nFillType = CBrushObj::kFillNone;
    shape->m_Pen.m_nLineStyle = 0;
    shape->m_Pen.m_nColor = 0xFFFFFFFF;
    return frame;
}

// ---- the drawing ----

void CDocxConv::setDrawingFrameOnlyFloating(CFrame* frame, const CDocxDrawing* drawing)
{
    uint8_t hBase = 0, vBase = 0;
    int32_t x = 0, y = 0;
    const DocxPageBox page = pageBox();
    RealCalOrgXY(drawing->xOffset, drawing->yOffset, drawing->horizontalAlign, drawing->verticalAlign,
                 drawing->horizontalRelative, drawing->verticalRelative, frame->m_rcFrame, page, hBase, vBase, x, y);
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~kAnchorBits);
    frame->m_nHorzRel = kReferenceOfHorizontalBase[hBase & 3];
    frame->m_nVertRel = kReferenceOfVerticalBase[vBase & 3];
    frame->m_nOffsetX = x;
    frame->m_nOffsetY = y;
    if (drawing->allowOverlap == 0) {
        frame->m_flags2 &= ~kOverlapBit;
    }
    const int32_t left = frame->m_nHorzRel == 0 ? x : page.left + x;
    const int32_t top = frame->m_nVertRel == 0 ? y : page.top + y;
    // A group's members move with it.
    ShiftMembers(frame, int64_t{left} - frame->m_rcFrame.left, int64_t{top} - frame->m_rcFrame.top);
    frame->m_rcFrame = Box(left, top, frame->width(), frame->height());
    int frameWrap = kFrameWrapAround;
    if (drawing->wrap == docx_wrap::kTopAndBottom) {
        frameWrap = kFrameWrapTopAndBottom;
    } else if (drawing->wrap == docx_wrap::kNone) {
        frameWrap = kFrameWrapNone;
        if (drawing->behindDoc != 0 || !headerFooterPart.empty()) {
            frame->m_flags[0] |= kBehindTextBit;
        }
    }
    frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | ((frameWrap & 0x3) << 4));
    frame->m_rcDist = wrapDistances(*drawing, left, frame->width(), page);
    if (drawing->zOrder != 0) {
        frame->m_nZOrder = drawing->zOrder;
    }
}

BRect CDocxConv::wrapDistances(const CDocxDrawing& drawing, int32_t left, int32_t width, const DocxPageBox& page)
{
    BRect d = drawing.distance;
    const bool square = drawing.wrap == docx_wrap::kSquare, tight = drawing.wrap == docx_wrap::kTight;
    if (!square && !tight) {
        return d;
    }
    // A drawing close to the page's edge keeps its text off that edge's narrow strip.
    const int64_t right = int64_t{left} + width, gap = page.width - right;
    if (square && right < page.width && gap < 370 && d.left < gap) {
        d.right = TqMulDiv(static_cast<int32_t>(gap), 14400, 2540);
    } else if (tight && gap >= 1 && gap <= 199) {
        d.right = TqMulDiv(static_cast<int32_t>(gap), 14400, 2540);
    }
    int32_t g = left;
    if (drawing.horizontalRelative == 1 && g > page.left) {
        g -= page.left;
    }
    if (d.left < g && g < (square ? 370 : 200)) {
        d.left = TqMulDiv(g, 14400, 2540);
    }
    return d;
}

void CDocxConv::setDrawingInfo(CDocxDrawing* drawing)
{
    const int32_t w = drawing->diagram != nullptr ? drawing->extentCx : CDocxUtil::MSEMUtoTWIP(drawing->extentCx);
    const int32_t h = drawing->diagram != nullptr ? drawing->extentCy : CDocxUtil::MSEMUtoTWIP(drawing->extentCy);
    const BRect rect = Box(0, 0, w, h);
    std::unique_ptr<CFrame> frame;
    if (drawing->picture != nullptr) {
        frame = ConvertImageFromLockedCanvas(drawing->picture.get(), rect);
    } else if (drawing->shape != nullptr) {
        frame = drawingShape(drawing, rect);
    } else if (drawing->canvas != nullptr) {
        frame = drawingCanvas(drawing, rect);
    } else if (drawing->diagram != nullptr && !drawing->diagram->shapes.empty()) {
        frame = drawingDiagram(drawing, rect);
    } else if (drawing->chart != nullptr) {
        frame = ConvertImageFromChart(drawing->chart.get(), rect, 0);
    } else {
        frame = MakeInvalidShape(rect, 0);
    }
    if (frame == nullptr && !memoryShort && drawing->picture == nullptr && drawing->chart == nullptr) {
        frame = MakeInvalidShape(rect, 0);  // a failed conversion shows its placeholder
    }
    if (frame == nullptr) {
        return;
    }
    if (drawing->anchored != 0) {
        setDrawingFrameOnlyFloating(frame.get(), drawing);
    } else {
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorBits) | kInline);
        frame->m_rcDist = drawing->distance;
        runningHeight += frame->height();
    }
    // Placed by its own box, drawn by the box the engine turns.
    HoldBoxForTurn(*frame, false);
    if (!AddShapeFrame(std::move(frame), 0)) {
        memoryShort = true;
    }
}

std::unique_ptr<CFrame> CDocxConv::drawingShape(CDocxDrawing* drawing, const BRect& rect)
{
    std::unique_ptr<CFrame> frame = ConvertShapeFromLockedCanvas(drawing->shape.get(), rect);
    if (frame == nullptr || frame->m_nType != CFrame::kTextBox) {
        return frame;
    }
    takeTextBoxLines(frame.get(), drawing->shapeText.get());
    if (drawing->shapeBody != nullptr) {
        setDrawingBody(*drawing->shapeBody, frame.get());
    }
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::drawingDiagram(CDocxDrawing* drawing, const BRect& rect)
{
    // The shapes stand in twips of the page about the diagram's box, whose corner is the
    // group frame's.
    const BCOfficeXDMDataProperty& box = *drawing->diagram->dataModel;
    std::unique_ptr<CFrame> frame = makeDrawingGroup(rect);
    if (frame == nullptr) {
        return nullptr;
    }
    if (!ConvertMembers(drawing->diagram->shapes, BPoint(box.x, box.y), drawing, frame.get())) {
        memoryShort = true;
        return nullptr;
    }
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::drawingCanvas(CDocxDrawing* drawing, const BRect& rect)
{
    BCOfficeXShapeGroup* group = drawing->canvas.get();
    if (group->properties != nullptr) {
        // The ratio of the group's own size to the drawing's, which shape text is scaled by.
        const BCOfficeXShapeProperty& p = *group->properties;
        const double w = std::max(drawing->extentCx, 0), h = std::max(drawing->extentCy, 0);
        canvasRatio = {p.cx > 0 && w > 0 ? p.cx / w : 1.0, p.cy > 0 && h > 0 ? p.cy / h : 1.0};
        group->SetTransform2D(nullptr);
    } else {
        // A drawing canvas names no transform: its space is the drawing's own, where each
        // member stands at its own offset (the group's fit to its members would stretch them).
        for (const auto& child : group->children) {
            child->SetTransform2D(nullptr);
        }
    }
    std::unique_ptr<CFrame> frame = makeDrawingGroup(rect);
    if (frame == nullptr) {
        return nullptr;
    }
    // Members at every depth stand in the drawing's space, the group's origin at its corner.
    const BCOfficeXShapeProperty* p = group->GetShapeProperty();
    const BPoint origin{p != nullptr ? std::max(p->x, 0) : 0, p != nullptr ? std::max(p->y, 0) : 0};
    const bool converted = ConvertLockedData(group, drawing, frame.get(), origin);
    canvasRatio = {1.0, 1.0};
    if (!converted) {
        memoryShort = true;
        return nullptr;
    }
    return frame;
}
