#include "model/kdw_template.h"

#include <algorithm>

#include "kdw_lists.h"

KDWShapeHooks gKDWShapeHooks = {};

using kdw::CountOf;

namespace {

// Slots the property list grows by, and the group's template list.
constexpr uint32_t kPropStep = 10;
constexpr uint32_t kTemplateStep = 20;

}  // namespace

int KDWTmplProp::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, static_cast<uint8_t>(kind), [&] { WriteBody(stream); });
}

// ---- the records with several fields

int KDWTmplPropImageInfo::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> value1 >> imageId >> imageType >> value2 >> transparentColor;
    for (uint32_t& v : values) {
        body >> v;
    }
    body >> brightness >> contrast >> sharpen >> effectValue >> value3;
    for (uint8_t& f : effectFlags) {
        body >> f;
    }
    body >> isFill >> rotateWithShape;
    body.Finish();
    return 58;
}

void KDWTmplPropImageInfo::WriteBody(KDWStream* stream)
{
    *stream << value1 << imageId << imageType << value2 << transparentColor;
    for (uint32_t v : values) {
        *stream << v;
    }
    *stream << brightness << contrast << sharpen << effectValue << value3;
    for (uint8_t f : effectFlags) {
        *stream << f;
    }
    *stream << isFill << rotateWithShape;
}

int KDWTmplPropGradientType::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> gradientType >> gradientVariant;
    body.Finish();
    return 2;
}

int KDWTmplPropShadow::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> on >> preset;
    for (int32_t& v : values) {
        body >> v;
    }
    body >> value;
    if (length > 60) {
        body >> opacity;
    }
    body.Finish();
    return length > 60 ? 61 : 60;
}

void KDWTmplPropShadow::WriteBody(KDWStream* stream)
{
    *stream << on << preset;
    for (int32_t v : values) {
        *stream << v;
    }
    *stream << value << opacity;
}

int KDWTmplPropAdjust::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> index >> value;
    body.Finish();
    return 5;
}

int KDWTmplPropArrow::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> arrowKind >> arrowSize;
    body.Finish();
    return 2;
}

int KDWTmplLinePoints::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    uint16_t n = 0;
    body >> closed >> n;
    uint32_t count = body.Fits(n, 8) ? n : body.Left() / 8;
    count = KDWResize(points, count);
    for (uint32_t i = 0; i < count; ++i) {
        body >> points[i].x >> points[i].y;
    }
    body >> extra;
    body.Finish();
    return static_cast<int>(7 + 8 * count);
}

void KDWTmplLinePoints::WriteBody(KDWStream* stream)
{
    auto n = static_cast<uint16_t>(std::min<uint32_t>(points.count(), UINT16_MAX));
    *stream << closed << n;
    for (uint32_t i = 0; i < n; ++i) {
        *stream << points[i].x << points[i].y;
    }
    *stream << extra;
}

int KDWTmplLinePointsSegments::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    uint16_t n = 0;
    body >> n;
    uint32_t count = body.Fits(n, 4) ? n : body.Left() / 4;
    count = KDWResize(segments, count);
    for (uint32_t i = 0; i < count; ++i) {
        body >> segments[i];
    }
    body.Finish();
    return static_cast<int>(2 + 4 * count);
}

void KDWTmplLinePointsSegments::WriteBody(KDWStream* stream)
{
    auto n = static_cast<uint16_t>(std::min<uint32_t>(segments.count(), UINT16_MAX));
    *stream << n;
    for (uint32_t i = 0; i < n; ++i) {
        *stream << segments[i];
    }
}

int KDWTmplPropWordArt::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> alignment;
    for (uint16_t& unit : faceName) {
        body >> unit;
    }
    uint16_t n = 0;
    body >> size >> bold >> italic >> underline >> strikeOut >> color >> n;
    uint32_t count = body.Fits(n, 2) ? n : body.Left() / 2;
    count = KDWResize(text, count);
    for (uint32_t i = 0; i < count; ++i) {
        body >> text[i];
    }
    body >> styleByte;
    body.Finish();
    return static_cast<int>(79 + 2 * count);
}

void KDWTmplPropWordArt::WriteBody(KDWStream* stream)
{
    auto n = static_cast<uint16_t>(std::min<uint32_t>(text.count(), UINT16_MAX));
    *stream << alignment;
    for (uint16_t unit : faceName) {
        *stream << unit;
    }
    *stream << size << bold << italic << underline << strikeOut << color << n;
    for (uint32_t i = 0; i < n; ++i) {
        *stream << text[i];
    }
    *stream << styleByte;
}

BString KDWTmplPropWordArt::toString() const
{
    BString s;
    s.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), text.count());
    return s;
}

int KDWTmplPropBullet::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> bulletKind >> color >> bulletValue;
    body.Finish();
    return 7;
}

// ---- custom geometry

namespace {

enum GeometrySub : uint8_t { kRect, kGuides, kVertices, kSegments, kXLock, kYLock, kShading };

// Segments declare 6 bytes each but store 4; the record's declared body ends these 2 bytes
// per segment after its last field.
constexpr uint32_t kSegmentDeclared = 6;
constexpr uint32_t kSegmentStored = 4;

template <class T>
BArray<T>* NewList()
{
    return KDWNew<BArray<T>>();
}

// A fresh list of n elements for a sub-record whose content has room for them; null
// otherwise.
template <class T>
BArray<T>* ListFor(KDWBodyReader& body, uint32_t n, uint32_t each)
{
    if (!body.Fits(n, each)) {
        return nullptr;
    }
    BArray<T>* list = NewList<T>();
    if (list != nullptr && list->resize(n) == 0) {
        KDWDelete(list);
        return nullptr;
    }
    return list;
}

}  // namespace

KDWGeometryAtts::~KDWGeometryAtts()
{
    FreeOwned();
    TqFree(xLock);
    TqFree(yLock);
}

void KDWGeometryAtts::FreeOwned()
{
    if (owns != 0) {
        KDWDelete(rect);
        KDWDelete(guides);
        KDWDelete(vertices);
        KDWDelete(segments);
        KDWDelete(shading);
        owns = 0;
    }
    rect = nullptr;
    guides = nullptr;
    vertices = nullptr;
    segments = nullptr;
    shading = nullptr;
}

void KDWGeometryAtts::SetAtts(BArray<_tagShapeProperty>* props, char ownsArrays)
{
    for (uint32_t i = 0; props != nullptr && i < props->count(); ++i) {
        const _tagShapeProperty& p = (*props)[i];
        switch (p.type) {
            case 1: rect = reinterpret_cast<BRect*>(p.value); break;
            case 2: guides = reinterpret_cast<BArray<_tagCSCalculation>*>(p.value); break;
            case 3: vertices = reinterpret_cast<BArray<_tagShapeVertices>*>(p.value); break;
            case 4: segments = reinterpret_cast<BArray<_tagShapeSegment>*>(p.value); break;
            case 5:
            case 6: {
                int32_t*& lock = p.type == 5 ? xLock : yLock;
                TqFree(lock);
                lock = KDWNew<int32_t>(static_cast<int32_t>(p.value));
                break;
            }
            case 7: shading = reinterpret_cast<BArray<int>*>(p.value); break;
            default: break;
        }
    }
    owns = static_cast<uint8_t>(ownsArrays != 0 ? 1 : 0);
}

int KDWGeometryAtts::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    FreeOwned();
    TqFree(xLock);
    TqFree(yLock);
    xLock = nullptr;
    yLock = nullptr;
    owns = 1;
    uint64_t declared = 0;
    while (declared < length && body.Left() >= kKDWCommonHeaderSize) {
        uint32_t at = stream->Tell();
        uint32_t header = 0;
        body >> header;
        auto sub = static_cast<uint8_t>(header >> 24);
        uint32_t subLength = header & kKDWMaxRecordLength;
        declared += subLength + kKDWCommonHeaderSize;
        uint32_t n = 0;
        if (sub == kGuides || sub == kVertices || sub == kSegments || sub == kShading) {
            body >> n;
        }
        switch (sub) {
            case kRect:
                if (rect == nullptr && body.Left() >= 16) {
                    rect = KDWNew<BRect>();
                    if (rect != nullptr) {
                        body >> rect->left >> rect->top >> rect->right >> rect->bottom;
                    }
                }
                break;
            case kGuides:
                if (guides == nullptr && (guides = ListFor<_tagCSCalculation>(body, n, 8)) != nullptr) {
                    for (uint32_t i = 0; i < n; ++i) {
                        _tagCSCalculation& g = (*guides)[i];
                        body >> g.flags >> g.params[0] >> g.params[1] >> g.params[2];
                    }
                }
                break;
            case kVertices:
                if (vertices == nullptr && (vertices = ListFor<_tagShapeVertices>(body, n, 12)) != nullptr) {
                    for (uint32_t i = 0; i < n; ++i) {
                        _tagShapeVertices& v = (*vertices)[i];
                        body >> v.xKind >> v.x >> v.yKind >> v.y;
                    }
                }
                break;
            case kSegments:
                if (segments == nullptr && (segments = ListFor<_tagShapeSegment>(body, n, kSegmentStored)) != nullptr) {
                    for (uint32_t i = 0; i < n; ++i) {
                        _tagShapeSegment& s = (*segments)[i];
                        body >> s.kind >> s.count;
                        s.extra = 0;
                    }
                }
                break;
            case kXLock:
            case kYLock: {
                int32_t*& lock = sub == kXLock ? xLock : yLock;
                if (lock == nullptr && body.Left() >= 4) {
                    lock = KDWNew<int32_t>(0);
                    if (lock != nullptr) {
                        body >> *lock;
                    }
                }
                break;
            }
            case kShading:
                if (shading == nullptr && (shading = ListFor<int>(body, n, 4)) != nullptr) {
                    for (uint32_t i = 0; i < n; ++i) {
                        body >> (*shading)[i];
                    }
                }
                break;
            default:
                body.Skip(subLength);
                (void)at;
                break;
        }
    }
    return static_cast<int>(body.Finish());
}

// The slack the segment sub-record declares beyond what it stores is written as zeros, so
// that the stream holds no stray bytes.
void KDWGeometryAtts::WriteBody(KDWStream* stream)
{
    auto header = [stream](uint8_t sub, uint32_t len) { stream->WriteCommonHeader(sub, len); };
    if (rect != nullptr) {
        header(kRect, 16);
        *stream << rect->left << rect->top << rect->right << rect->bottom;
    }
    if (guides != nullptr) {
        header(kGuides, 4 + 8 * guides->count());
        *stream << guides->count();
        for (uint32_t i = 0; i < guides->count(); ++i) {
            const _tagCSCalculation& g = (*guides)[i];
            *stream << g.flags << g.params[0] << g.params[1] << g.params[2];
        }
    }
    if (vertices != nullptr) {
        header(kVertices, 4 + 12 * vertices->count());
        *stream << vertices->count();
        for (uint32_t i = 0; i < vertices->count(); ++i) {
            const _tagShapeVertices& v = (*vertices)[i];
            *stream << v.xKind << v.x << v.yKind << v.y;
        }
    }
    uint32_t slack = 0;
    if (segments != nullptr) {
        header(kSegments, 4 + kSegmentDeclared * segments->count());
        *stream << segments->count();
        for (uint32_t i = 0; i < segments->count(); ++i) {
            *stream << (*segments)[i].kind << (*segments)[i].count;
        }
        slack = (kSegmentDeclared - kSegmentStored) * segments->count();
    }
    if (xLock != nullptr) {
        header(kXLock, 4);
        *stream << *xLock;
    }
    if (yLock != nullptr) {
        header(kYLock, 4);
        *stream << *yLock;
    }
    if (shading != nullptr) {
        header(kShading, 4 + 4 * shading->count());
        *stream << shading->count();
        for (uint32_t i = 0; i < shading->count(); ++i) {
            *stream << static_cast<int32_t>((*shading)[i]);
        }
    }
    for (uint32_t i = 0; i < slack; ++i) {
        *stream << uint8_t{0};
    }
}

void KDWGeometryAtts::GetSaveSize(int& total)
{
    total += 4;
    total += rect != nullptr ? 20 : 0;
    total += guides != nullptr ? 8 + 8 * static_cast<int>(guides->count()) : 0;
    total += vertices != nullptr ? 8 + 12 * static_cast<int>(vertices->count()) : 0;
    total += segments != nullptr ? 8 + 6 * static_cast<int>(segments->count()) : 0;
    total += (xLock != nullptr ? 8 : 0) + (yLock != nullptr ? 8 : 0);
    total += shading != nullptr ? 8 + 4 * static_cast<int>(shading->count()) : 0;
}

// ---- templates

KDWTemplate::~KDWTemplate()
{
    for (uint32_t i = 0; i < props.count(); ++i) {
        KDWDelete(props[i]);
    }
    props.resize(0);
    if (shape != nullptr && gKDWShapeHooks.destroy != nullptr) {
        gKDWShapeHooks.destroy(shape);
    }
}

KDWTmplProp* KDWTemplate::CreateTmplProp(uint16_t kind)
{
    switch (kind) {
        case 0: return KDWNew<KDWTmplPropRotate>();
        case 1: return KDWNew<KDWTmplPropFlip>();
        case 2: return KDWNew<KDWTmplPropFillType>();
        case 3: return KDWNew<KDWTmplPropFillColor>();
        case 4: return KDWNew<KDWTmplPropBackColor>();
        case 5: return KDWNew<KDWTmplPropImageInfo>();
        case 6: return KDWNew<KDWTmplPropGradientType>();
        case 7: return KDWNew<KDWTmplPropShadow>();
        case 8: return KDWNew<KDWTmplPropAdjust>();
        case 9: return KDWNew<KDWTmplPropPattern>();
        case 10: return KDWNew<KDWTmplPropSemiTrans>();
        case 11: return KDWNew<KDWTmplPropDashStyle>();
        case 12: return KDWNew<KDWTmplPropLineStyle>();
        case 13: return KDWNew<KDWTmplPropLineFColor>();
        case 14: return KDWNew<KDWTmplPropLineBColor>();
        case 15: return KDWNew<KDWTmplPropLineWidth>();
        case 16: return KDWNew<KDWTmplPropArrow>(char{1});
        case 17: return KDWNew<KDWTmplPropArrow>(char{0});
        case 18: return KDWNew<KDWTmplLinePoints>();
        case 19: return KDWNew<KDWTmplPropWordArt>();
        case 20: return KDWNew<KDWTmplLinePointsSegments>();
        case 21: return KDWNew<KDWTmplLinePattern>();
        case 22: return KDWNew<KDWTmplPropBullet>();
        case 23: return KDWNew<KDWGeometryAtts>();
        default: return nullptr;
    }
}

KDWTmplProp* KDWTemplate::AddTmplProp(uint16_t kind)
{
    // An unknown kind (a null record) still takes its slot, which is never written.
    KDWTmplProp* prop = CreateTmplProp(kind);
    // The list's growth may end in an engine error: the record is not the list's yet.
    try {
        if (props.Add(prop) == nullptr) {
            KDWDelete(prop);
            return nullptr;
        }
    } catch (...) {
        KDWDelete(prop);
        throw;
    }
    return prop;
}

int KDWTemplate::TmplPropReSize(int n)
{
    auto count = CountOf(n);
    for (uint32_t i = count; i < props.count(); ++i) {
        KDWDelete(props[i]);
        props[i] = nullptr;
    }
    return props.resize(count);
}

int KDWTemplate::ReadTmplProps(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    TmplPropReSize(0);
    while (body.Left() >= kKDWCommonHeaderSize) {
        uint32_t at = stream->Tell();
        uint8_t kind = 0;
        uint32_t propLength = 0;
        stream->ReadCommonHeader(kind, propLength);
        propLength = std::min(propLength, body.Left() - kKDWCommonHeaderSize);
        KDWTmplProp* prop = CreateTmplProp(kind);
        if (prop != nullptr) {
            prop->Read(stream, propLength);
            if (props.Add(prop) == nullptr) {
                KDWDelete(prop);
            } else if (shape != nullptr && gKDWShapeHooks.SetTmplProperty != nullptr) {
                gKDWShapeHooks.SetTmplProperty(shape, prop, 0, 0);
            }
        }
        body.Skip(kKDWCommonHeaderSize + propLength);
        stream->Seek(at + kKDWCommonHeaderSize + propLength);
    }
    return static_cast<int>(body.Finish());
}

int KDWTemplate::WriteTmplProps(KDWStream* stream)
{
    int written = 0;
    for (uint32_t i = 0; i < props.count(); ++i) {
        if (props[i] != nullptr) {
            written += props[i]->Write(stream);
        }
    }
    return written;
}

int KDWTemplate::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> shapeType >> x >> y >> width >> height >> fromDrawingML >> keepBox >> linkId;
    uint32_t list = body.Left();
    ReadTmplProps(stream, list);
    body.Skip(list);
    return static_cast<int>(body.Finish());
}

int KDWTemplate::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWTemplate, [&] {
        *stream << shapeType << x << y << width << height << fromDrawingML << keepBox << linkId;
        WriteTmplProps(stream);
    });
}

void KDWTemplate::GetSaveSizeTmplProps(int& total)
{
    for (uint32_t i = 0; i < props.count(); ++i) {
        if (props[i] != nullptr) {
            props[i]->GetSaveSize(total);
        }
    }
}

void KDWTemplate::GetSaveSize(int& total)
{
    total += 22;
    GetSaveSizeTmplProps(total);
    total += 4;
}

bool KDWTemplate::IsShapeType(int type)
{
    return (type >= 0 && type <= 202) || type == 206 || (type >= 210 && type <= 212) || (type >= 300 && type <= 327) ||
           (type >= 331 && type <= 337) || type == 401;
}

KDWShape* KDWTemplate::CreateKDWShape(char reflow)
{
    if (shape != nullptr) {
        return shape;
    }
    if (!IsShapeType(shapeType) || gKDWShapeHooks.create == nullptr) {
        return nullptr;
    }
    // The shape is kept only once it is whole: an engine error unwinding out of its property
    // records or its outline frees it, so that the next draw makes it again rather than
    // showing a half-made shape for the rest of the document's life.
    struct Making {
        KDWShape* shape;
        ~Making()
        {
            if (shape != nullptr && gKDWShapeHooks.destroy != nullptr) {
                gKDWShapeHooks.destroy(shape);
            }
        }
    } making{gKDWShapeHooks.create(shapeType, GetX(reflow), GetY(reflow), GetWidth(reflow), GetHeight(reflow))};
    if (making.shape == nullptr) {
        return nullptr;
    }
    int32_t dx = reflow != 0 ? GetX(0) - GetX(1) : 0;
    int32_t dy = reflow != 0 ? GetY(0) - GetY(1) : 0;
    for (uint32_t i = 0; i < props.count(); ++i) {
        if (props[i] != nullptr && gKDWShapeHooks.SetTmplProperty != nullptr) {
            gKDWShapeHooks.SetTmplProperty(making.shape, props[i], dx, dy);
        }
    }
    if (gKDWShapeHooks.finish != nullptr) {
        gKDWShapeHooks.finish(making.shape, fromDrawingML, keepBox);
    }
    shape = making.shape;
    making.shape = nullptr;
    return shape;
}

void KDWTemplate::ResetReflowData()
{
    if (shape == nullptr) {
        return;
    }
    if (gKDWShapeHooks.setBox != nullptr) {
        gKDWShapeHooks.setBox(shape, GetX(1), GetY(1), GetWidth(1), GetHeight(1));
    }
    for (uint32_t i = 0; i < props.count(); ++i) {
        if (props[i] != nullptr && props[i]->kind == 18) {
            if (gKDWShapeHooks.SetTmplProperty != nullptr) {
                gKDWShapeHooks.SetTmplProperty(shape, props[i], GetX(0) - GetX(1), GetY(0) - GetY(1));
            }
            break;
        }
    }
    if (gKDWShapeHooks.finish != nullptr) {
        gKDWShapeHooks.finish(shape, fromDrawingML, keepBox);
    }
}

void KDWTemplate::AddReflowData(int32_t rx, int32_t ry, int32_t rw, int32_t rh)
{
    KDWReflowData::AddReflowData(rx, ry, rw, rh);
    ResetReflowData();
}

// ---- groups

KDWTemplateGroup::~KDWTemplateGroup() { TemplateReSize(0); }

int KDWTemplateGroup::AddTemplate(KDWTemplate* t) { return t != nullptr && templates.Add(t) != nullptr ? 1 : 0; }

int KDWTemplateGroup::TemplateReSize(int n)
{
    auto count = CountOf(n);
    for (uint32_t i = count; i < templates.count(); ++i) {
        KDWDelete(templates[i]);
        templates[i] = nullptr;
    }
    return templates.resize(count);
}

int KDWTemplateGroup::ReadTemplates(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    TemplateReSize(0);
    while (body.Left() >= kKDWCommonHeaderSize) {
        uint32_t at = stream->Tell();
        uint8_t kind = 0;
        uint32_t templateLength = 0;
        stream->ReadCommonHeader(kind, templateLength);
        templateLength = std::min(templateLength, body.Left() - kKDWCommonHeaderSize);
        // Every sub-record of a group is a template, whatever its header's kind says.
        KDWTemplate* t = KDWNew<KDWTemplate>();
        if (t != nullptr) {
            t->Read(stream, templateLength);
            if (AddTemplate(t) == 0) {
                KDWDelete(t);
            }
        }
        body.Skip(kKDWCommonHeaderSize + templateLength);
        stream->Seek(at + kKDWCommonHeaderSize + templateLength);
    }
    return static_cast<int>(body.Finish());
}

int KDWTemplateGroup::WriteTemplates(KDWStream* stream)
{
    int written = 0;
    for (uint32_t i = 0; i < templates.count(); ++i) {
        if (templates[i] != nullptr) {
            written += templates[i]->Write(stream);
        }
    }
    return written;
}

int KDWTemplateGroup::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> width >> height >> value1 >> value2;
    uint32_t list = body.Left();
    ReadTemplates(stream, list);
    body.Skip(list);
    return static_cast<int>(body.Finish());
}

int KDWTemplateGroup::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWTemplateGroup, [&] {
        *stream << width << height << value1 << value2;
        WriteTemplates(stream);
    });
}

void KDWTemplateGroup::GetSaveSizeTemplates(int& total)
{
    for (uint32_t i = 0; i < templates.count(); ++i) {
        if (templates[i] != nullptr) {
            templates[i]->GetSaveSize(total);
        }
    }
}

void KDWTemplateGroup::GetSaveSize(int& total)
{
    total += 12;
    GetSaveSizeTemplates(total);
    total += 4;
}
