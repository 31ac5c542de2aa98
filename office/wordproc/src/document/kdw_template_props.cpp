// The property records of drawing templates: fills, shadows, adjust values, arrows and the
// pen's line records, and the placing of a template once it is whole.
#include "kdw_template_records.h"

#include "model/kdw_data.h"
#include "model/kdw_page.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace kdw_records {

CShape* ShapeOf(const CFrame* frame) { return dynamic_cast<CShape*>(frame->getTemplate()); }

void TemplateDelete::operator()(KDWTemplate* tmpl) const { KDWDelete(tmpl); }

HeldTemplate NewTemplate(CKDWExport& out, int16_t shapeType, const BRect& rect, int8_t mode1, int8_t mode2)
{
    HeldTemplate tmpl(KDWNew<KDWTemplate>());
    if (tmpl == nullptr) {
        ++out.templateRecordsLost;
        return nullptr;
    }
    tmpl->shapeType = shapeType;
    tmpl->x = rect.left;
    tmpl->y = rect.top;
    tmpl->width = rect.right - rect.left;
    tmpl->height = rect.bottom - rect.top;
    tmpl->fromDrawingML = mode1;
    tmpl->keepBox = mode2;
    return tmpl;
}

void DropFrameTemplate(CFrame* frame)
{
    KDWDelete(static_cast<KDWTemplate*>(frame->m_pKdwTemplate));
    KDWDelete(static_cast<KDWImage*>(frame->m_pKdwImage));
    frame->m_pKdwTemplate = nullptr;
    frame->m_pKdwImage = nullptr;
}

bool Place(CKDWExport& out, KDWPage* viewerPage, CFrame* frame, HeldTemplate tmpl, uint32_t lostBefore)
{
    if (tmpl == nullptr || out.templateRecordsLost != lostBefore) {
        return false;
    }
    if (viewerPage != nullptr) {
        if (viewerPage->dataObjects.Add(tmpl.get()) == nullptr) {
            ++out.templateRecordsLost;
            return false;
        }
        tmpl.release();
        return true;
    }
    if (frame == nullptr) {
        return false;
    }
    if (frame->m_pKdwTemplate == nullptr) {
        frame->m_pKdwTemplate = tmpl.release();
    }
    return true;
}

void CountLost(CKDWExport& out) { ++out.templateRecordsLost; }

void AddFlip(CKDWExport& out, KDWTemplate* tmpl, int flip)
{
    if (flip != 0) {
        AddValue<KDWTmplPropFlip>(out, tmpl, flip);
    }
}

void AddLineRecords(CKDWExport& out, KDWTemplate* tmpl, int8_t penType, int8_t lineStyle, int32_t colour,
                    uint16_t width)
{
    AddValue<KDWTmplPropDashStyle>(out, tmpl, penType);
    AddValue<KDWTmplPropLineStyle>(out, tmpl, lineStyle);
    AddValue<KDWTmplPropLineFColor>(out, tmpl, CKDWExport::GetQColor(colour));
    AddValue<KDWTmplPropLineWidth>(out, tmpl, width);
}

}  // namespace kdw_records

namespace {

// A picture fill's own picture.
bool BrushHasPicture(const CBrushObj&) { return false; }

}  // namespace

int CKDWExport::SetKDWFillInfo(KDWPage* viewerPage, CFrame* frame, const CBrushObj* brush, KDWTemplate* tmpl)
{
    if (brush == nullptr || tmpl == nullptr) {
        return 0;
    }
    const bool picture = frame != nullptr && frame->isPictureFrame();
    const auto fore = GetQColor(static_cast<int32_t>(brush->m_nForeColor));
    const auto back = GetQColor(static_cast<int32_t>(brush->m_nBackColor));
    switch (brush->m_nFillType) {
        case 0: return picture ? 0 : 1;
        case 1:
            kdw_records::AddValue<KDWTmplPropFillType>(*this, tmpl, 1);
            kdw_records::AddValue<KDWTmplPropFillColor>(*this, tmpl, fore);
            kdw_records::AddValue<KDWTmplPropSemiTrans>(*this, tmpl, brush->m_nOpacity);
            return 1;
        case 2:
            kdw_records::AddValue<KDWTmplPropFillType>(*this, tmpl, 2);
            kdw_records::AddValue<KDWTmplPropFillColor>(*this, tmpl, fore);
            kdw_records::AddValue<KDWTmplPropBackColor>(*this, tmpl, back);
            kdw_records::AddValue<KDWTmplPropPattern>(*this, tmpl, brush->m_nPattern);
            return 1;
        case 3: {
            kdw_records::AddValue<KDWTmplPropFillType>(*this, tmpl, 3);
            kdw_records::AddValue<KDWTmplPropFillColor>(*this, tmpl, fore);
            kdw_records::AddValue<KDWTmplPropBackColor>(*this, tmpl, back);
            if (auto* gradient = kdw_records::Add<KDWTmplPropGradientType>(*this, tmpl, 6); gradient != nullptr) {
                // The editor's own gradient brush and the viewer's share the type and variant;
                // a kind below the table is written with variant 1, as files have it.
                CBrushObj::gradientBrushParams(brush->m_nGradient, gradient->gradientType, gradient->gradientVariant);
                if (brush->m_nGradient < 0) {
                    gradient->gradientVariant = 1;
                }
            }
            return 1;
        }
        case 4:
            if (!BrushHasPicture(*brush) && !picture) {
                return 0;
            }
            if (AddKDWImageByMemory(viewerPage, frame, tmpl) != 0) {
                kdw_records::AddValue<KDWTmplPropSemiTrans>(*this, tmpl, brush->m_nOpacity);
            }
            return 1;
        default: return 0;
    }
}

namespace {

int ShadowPresetOffset(int t, int32_t dx, int32_t dy)
{
    if (t == 0) {
        if (dx < 0 && dy < 0) {
            return 1;
        }
        if (dx > 0 && dy < 0) {
            return 2;
        }
        if (dx < 0 && dy > 0) {
            return 5;
        }
        return dx > 0 && dy > 0 ? 6 : 14;
    }
    return dx > 0 && dy > 0 ? 17 : (dx < 0 && dy < 0 ? 18 : 5);
}

// A perspective shadow (type 2 without a horizontal offset) decided on three of its
// transform values; the offsets it implies replace the given ones, 0 where a rule says so.
struct PerspectiveRule {
    int a;  // sign of T4: 1 positive, -1 negative, 0 zero
    int b;  // sign of T6
    int c;  // sign of T8
    int preset;
    bool dxZero;
    bool dyZero;
};
constexpr PerspectiveRule kPerspective[] = {
    {1, 1, 0, 3, false, false},    {-1, 1, 0, 4, false, false},    {1, -1, 0, 7, false, false},
    {-1, -1, 0, 8, false, false},  {1, 0, -1, 11, false, true},    {-1, 0, -1, 12, false, true},
    {1, -1, -1, 15, false, false}, {-1, -1, -1, 16, false, false}, {0, 1, -1, 19, true, false},
    {0, -1, 0, 20, true, false},   {1, 1, -1, 3, false, false},
};

int Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void CKDWExport::AddKDWShadowRecord(const CShadowObj& shadow, KDWTemplate* tmpl)
{
    // The ten transform values in the order the shadow record of the object stores them.
    const int32_t t[10] = {shadow.m_nOffsetX,       shadow.m_nOffsetY,  shadow.m_nSecondOffsetX,
                           shadow.m_nSecondOffsetY, shadow.m_nScale[0], shadow.m_nScale[1],
                           shadow.m_nScale[2],      shadow.m_nScale[3], shadow.m_nPerspective[0],
                           shadow.m_nPerspective[1]};
    int32_t dx = shadow.m_ptOffset.x;
    int32_t dy = shadow.m_ptOffset.y;
    int kind = 0;
    int preset = shadow.m_nShadowType;
    switch (shadow.m_nShadowType) {
        case 0:
            kind = 1;
            preset = ShadowPresetOffset(0, dx, dy);
            break;
        case 1:
            kind = 2;
            preset = 13;
            break;
        case 2:
            kind = 3;
            if (dx != 0) {
                preset = t[8] < 0 && t[9] < 0 ? 9 : (t[8] > 0 && t[9] > 0 ? 10 : 2);
                break;
            }
            preset = 2;
            for (const PerspectiveRule& rule : kPerspective) {
                if (Sign(t[3]) == rule.a && Sign(t[5]) == rule.b && Sign(t[7]) == rule.c) {
                    preset = rule.preset;
                    dx = rule.dxZero ? 0 : t[3] / -575;
                    dy = rule.dyZero ? 0 : t[5] / -575;
                    break;
                }
            }
            break;
        case 3:
            kind = 4;
            preset = 3;
            break;
        case 4:
            kind = 5;
            preset = 4;
            break;
        case 5:
            kind = 6;
            preset = ShadowPresetOffset(5, dx, dy);
            break;
        default: break;
    }
    auto* record = kdw_records::Add<KDWTmplPropShadow>(*this, tmpl, 7);
    if (record == nullptr) {
        return;
    }
    if (t[0] == 0 && t[1] == 0) {
        dx = dx == 0 ? 44 : dx;
        dy = dy == 0 ? 44 : dy;
    }
    record->on = static_cast<int8_t>(kind);
    record->preset = static_cast<int8_t>(preset);
    const int32_t values[14] = {GetQColor(static_cast<int32_t>(shadow.m_nForeColor)),
                                GetQColor(static_cast<int32_t>(shadow.m_nBackColor)),
                                dx,
                                dy,
                                t[0],
                                t[1],
                                t[2],
                                t[4],
                                t[3],
                                t[5],
                                t[6],
                                t[7],
                                t[8],
                                t[9]};
    for (int i = 0; i < 14; ++i) {
        record->values[i] = values[i];
    }
    record->value = static_cast<int16_t>(shadow.m_nFurther[0]);
    record->opacity = static_cast<uint8_t>(shadow.m_nOpacity);
}

void CKDWExport::AddKDWShadow(CShape* shape, KDWTemplate* tmpl)
{
    if (shape != nullptr && shape->m_pShadow != nullptr && shape->m_pShadow->m_nShadowType != kdw_records::kNoShadow) {
        AddKDWShadowRecord(*shape->m_pShadow, tmpl);
    }
}

void CKDWExport::SetKDWAdjust(CShape* shape, KDWTemplate* tmpl)
{
    for (int i = 0; shape != nullptr && i < CShape::kAdjustCount; ++i) {
        if (shape->adjust.set[i] != 0) {
            if (auto* record = kdw_records::Add<KDWTmplPropAdjust>(*this, tmpl, 8); record != nullptr) {
                record->index = static_cast<int8_t>(i);
                record->value = static_cast<uint32_t>(shape->adjust.value[i]);
            }
        }
    }
}

void CKDWExport::SetKDWArrowInfo(CDrawObj* object, KDWTemplate* tmpl)
{
    if (object == nullptr || object->m_Pen.m_pArrow == nullptr || object->m_Pen.m_nLineStyle == 0) {
        return;
    }
    const CPenObj& pen = object->m_Pen;
    const int32_t ends[2][2] = {{pen.getStartArrowType(), pen.getStartArrowSizeIndex()},
                                {pen.getEndArrowType(), pen.getEndArrowSizeIndex()}};
    for (int end = 0; end < 2; ++end) {
        const int32_t type = ends[end][0] >= 1 && ends[end][0] <= 5 ? ends[end][0] : 0;
        const int32_t size = ends[end][1] >= 1 && ends[end][1] <= 9 ? ends[end][1] : 0;
        if (type == 0 || size == 0) {
            continue;
        }
        // Kind 16 is the start's head, 17 the end's.
        if (auto* arrow = kdw_records::Add<KDWTmplPropArrow>(*this, tmpl, static_cast<uint16_t>(16 + end));
            arrow != nullptr) {
            arrow->arrowKind = static_cast<int8_t>(type);
            arrow->arrowSize = static_cast<int8_t>(size);
        }
    }
}

namespace {

// A record of the viewer's geometry list, the heap's; deleted unless the list takes it.
template <class T>
struct Held {
    T* record = KDWNew<T>();
    ~Held() { KDWDelete(record); }
    T* release()
    {
        T* kept = record;
        record = nullptr;
        return kept;
    }
};

// The shape's array of one kind as the viewer's records, converted one by one.
template <class Viewer, class Shape, class Convert>
bool CopyArray(const void* data, BArray<Viewer>& to, Convert&& convert)
{
    const auto* from = static_cast<const BArray<Shape>*>(data);
    const uint32_t n = from != nullptr ? from->count() : 0;
    if (n > 0 && to.resize(n) == 0) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        to[i] = convert((*from)[i]);
    }
    return true;
}

}  // namespace

void CKDWExport::AddGeometryRecord(const CShape& shape, KDWTemplate* tmpl)
{
    using namespace shape_geometry;
    Held<BRect> rect;
    Held<BArray<::_tagCSCalculation>> guides;
    Held<BArray<::_tagShapeVertices>> vertices;
    Held<BArray<::_tagShapeSegment>> segments;
    Held<BArray<int>> shading;
    if (rect.record == nullptr || guides.record == nullptr || vertices.record == nullptr ||
        segments.record == nullptr || shading.record == nullptr) {
        ++templateRecordsLost;
        return;
    }
    bool whole = true;
    bool hasRect = false;
    for (uint32_t i = 0; i < shape.geometryAtts.count(); ++i) {
        const shape_geometry::_tagShapeProperty& p = shape.geometryAtts[i];
        switch (p.kind) {
            case 1:
                if (const auto* bounds = static_cast<const int32_t*>(p.data); bounds != nullptr) {
                    *rect.record = BRect(bounds[0], bounds[1], bounds[2], bounds[3]);
                    hasRect = true;
                }
                break;
            case 2:
                whole &= CopyArray<::_tagCSCalculation, shape_geometry::_tagCSCalculation>(
                    p.data, *guides.record, [](const shape_geometry::_tagCSCalculation& g) {
                        return ::_tagCSCalculation{
                            g.flags,
                            {static_cast<int16_t>(g.operand[0]), static_cast<int16_t>(g.operand[1]),
                             static_cast<int16_t>(g.operand[2])}};
                    });
                break;
            case 3:
                whole &= CopyArray<::_tagShapeVertices, shape_geometry::_tagShapeVertices>(
                    p.data, *vertices.record, [](const shape_geometry::_tagShapeVertices& v) {
                        return ::_tagShapeVertices{v.x.kind, v.x.value, v.y.kind, v.y.value};
                    });
                break;
            case 4:
                whole &= CopyArray<::_tagShapeSegment, shape_geometry::_tagShapeSegment>(
                    p.data, *segments.record, [](const shape_geometry::_tagShapeSegment& g) {
                        return ::_tagShapeSegment{static_cast<int16_t>(g.type), static_cast<uint16_t>(g.count), 0};
                    });
                break;
            case 7:
                whole &=
                    CopyArray<int, int32_t>(p.data, *shading.record, [](int32_t v) { return static_cast<int>(v); });
                break;
            default: break;  // blocks the shape only refers to
        }
    }
    if (!whole) {
        ++templateRecordsLost;
        return;
    }
    auto* record = kdw_records::Add<KDWGeometryAtts>(*this, tmpl, 23);
    if (record == nullptr) {
        return;
    }
    BArray<::_tagShapeProperty> props;
    const ::_tagShapeProperty entries[] = {
        {1, reinterpret_cast<intptr_t>(hasRect ? rect.record : nullptr)},
        {2, reinterpret_cast<intptr_t>(guides.record)},
        {3, reinterpret_cast<intptr_t>(vertices.record)},
        {4, reinterpret_cast<intptr_t>(segments.record)},
        {7, reinterpret_cast<intptr_t>(shading.record)},
    };
    for (const ::_tagShapeProperty& entry : entries) {
        if (props.Add(entry) == nullptr) {
            ++templateRecordsLost;
            return;
        }
    }
    record->SetAtts(&props, 1);
    // The record owns them now; an unused rectangle stays with the holder.
    if (hasRect) {
        rect.release();
    }
    guides.release();
    vertices.release();
    segments.release();
    shading.release();
}

void CKDWExport::AddWordArtRecord(const CShapeWordartInfo& wordArt, KDWTemplate* tmpl)
{
    auto* record = kdw_records::Add<KDWTmplPropWordArt>(*this, tmpl, 19);
    if (record == nullptr) {
        return;
    }
    record->bold = static_cast<int8_t>(wordArt.bold);
    record->italic = static_cast<int8_t>(wordArt.italic);
    record->underline = static_cast<int8_t>(wordArt.underline);
    record->strikeOut = static_cast<int8_t>(wordArt.strikeOut);
    record->alignment = static_cast<uint16_t>(wordArt.alignment);
    record->color = GetQColor(static_cast<int32_t>(wordArt.colour));
    record->size = static_cast<int16_t>(wordArt.size);
    record->styleByte = static_cast<int8_t>(wordArt.vertical);
    for (uint16_t& unit : record->faceName) {
        unit = 0;
    }
    for (uint32_t i = 0; i < wordArt.text.length(); ++i) {
        if (record->text.Add(wordArt.text.at(i).unicode) == nullptr) {
            ++templateRecordsLost;
            return;
        }
    }
}
