#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "graphics/fennik_wa_char.h"
#include "graphics/fennik_wa_draw_obj.h"
#include "graphics/fennik_wa_draw_path.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_pen.h"
#include "graphics/tq_shape_wordart_info.h"
#include "model/bidi_arrange.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "fennik_wa_units.h"
#include "tq_pool_object.h"

namespace {

constexpr uint32_t kDeriveColour = 1u << 28;
constexpr uint8_t kNullPenStyle = 255;

bool IsRightToLeft(uint16_t c) { return (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF); }

bool HasVisiblePen(const TqPen* pen) { return pen != nullptr && pen->width != 0 && pen->style != kNullPenStyle; }

uint8_t TextureChannel(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift & 0xFF); }

uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

// Each channel +102 when below 153, else 255.
uint32_t Lightened(uint32_t colour)
{
    auto up = [](int v) { return v < 153 ? v + 102 : 255; };
    return Rgb(up(TextureChannel(colour, 0)), up(TextureChannel(colour, 8)), up(TextureChannel(colour, 16)));
}

// The double shadow's highlight: red as Lightened, green and blue +102 limited to 255.
uint32_t HighlightOf(uint32_t colour)
{
    int r = TextureChannel(colour, 0);
    return Rgb(r < 153 ? r + 102 : 255, std::min(TextureChannel(colour, 8) + 102, 255),
               std::min(TextureChannel(colour, 16) + 102, 255));
}

uint32_t Darkened(uint32_t colour)
{
    auto down = [](int v) { return static_cast<int>(std::lround(v * 0.4)); };
    return Rgb(down(TextureChannel(colour, 0)), down(TextureChannel(colour, 8)), down(TextureChannel(colour, 16)));
}

int32_t SaturatedAdd(int32_t a, int64_t b)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Puts back what a drawing step selects into the context, however the step ends.
struct BrushRestore {
    TqDC* dc;
    TqKdwBrush* previous;
    ~BrushRestore()
    {
        if (dc->curBrush != previous) {
            dc->setBrush(previous);
        }
    }
};
struct PenRestore {
    TqDC* dc;
    TqPen* previous;
    ~PenRestore()
    {
        if (dc->curPen != previous) {
            dc->setPen(previous);
        }
    }
};
struct FillModeRestore {
    TqDC* dc;
    uint8_t previous;
    ~FillModeRestore() { dc->polyFillMode = previous; }
};
struct PathEnd {
    TqDC* dc;
    ~PathEnd() { dc->abortPath(); }
};
struct FactorsRestore {
    FennikWADrawObj& object;
    ~FactorsRestore() { object.ResetAdjustFactors(); }
};

// Whether the context recorded every drawing call of a path; a recording the heap refused
// is reported in the engine's error word.
bool Recorded(TqDC* dc, int32_t calls)
{
    const TqLOGOBJPATH* recorded = dc->objPath.getObjPathData();
    if ((recorded != nullptr ? recorded->count : 0) < calls) {
        g_FennikThreadAtom.errorCode = 16;
        return false;
    }
    return true;
}

}  // namespace

FennikWATexture::~FennikWATexture()
{
    TqFree(text);
    DeletePoolObject(path);
}

int FennikWATexture::SetTextInfo(TqShapeWordartInfo* info, _tagARTCHAROPTION* options)
{
    if (info == nullptr || options == nullptr) {
        return 0;
    }
    outlineClosing = options->outlineClosing;
    const uint32_t n = std::min<uint32_t>(info->text.count(), std::numeric_limits<int16_t>::max());
    BArray<uint16_t> ordered;
    const BArray<uint16_t>* source = &info->text;
    bool rightToLeft = false;
    for (uint32_t i = 0; i < n && !rightToLeft; ++i) {
        rightToLeft = IsRightToLeft(info->text[i]);
    }
    if (rightToLeft) {
        MakeBidiString(info->text, ordered, 2);
        source = &ordered;
    }
    const uint32_t kept = std::min<uint32_t>(source->count(), std::numeric_limits<int16_t>::max());
    TqPoolBlock copy(TqMalloc(static_cast<int>(sizeof(uint16_t) * (kept + 1))));
    if (copy.get() == nullptr) {
        return 0;
    }
    auto* units = copy.get<uint16_t>();
    for (uint32_t i = 0; i < kept; ++i) {
        units[i] = (*source)[i];
    }
    units[kept] = 0;
    TqFree(text);
    text = static_cast<uint16_t*>(copy.release());
    textLength = static_cast<int16_t>(kept);
    fontSize = options->fontSize;
    styleByte1 = options->styleByte1;
    styleByte2 = options->styleByte2;
    styleValue = options->styleValue;
    shapeType = info->shapeType;
    shadowTemplate = info->shadowTemplate;
    colorValue = info->color;
    settingsFlag = info->flag;
    return 1;
}

int FennikWATexture::SetCoordinate(const tagBPoint* source, const uint8_t* sourceFlags, int count, char /*keep*/,
                                   _TqRect* /*clip*/)
{
    if (source == nullptr || sourceFlags == nullptr || count <= 0) {
        return 0;
    }
    size_t bytes = sizeof(tagBPoint) * static_cast<size_t>(count);
    TqPoolBlock working(TqMalloc(static_cast<int>(bytes)));
    TqPoolBlock kept(TqMalloc(static_cast<int>(bytes)));
    BArray<char> newFlags;
    if (working.get() == nullptr || kept.get() == nullptr || newFlags.resize(static_cast<uint32_t>(count)) == 0) {
        return 0;
    }
    std::memcpy(newFlags.data(), sourceFlags, static_cast<size_t>(count));
    BRect box = BPointArray::GetBoundary(source, count);
    auto* w = working.get<tagBPoint>();
    for (int i = 0; i < count; ++i) {
        w[i] = {SaturatedAdd(source[i].x, -static_cast<int64_t>(box.left)),
                SaturatedAdd(source[i].y, -static_cast<int64_t>(box.top))};
    }
    std::memcpy(kept.get(), w, bytes);
    FreePoints();
    points = static_cast<tagBPoint*>(working.release());
    sourcePoints = static_cast<tagBPoint*>(kept.release());
    pointCount = count;
    flags = newFlags;
    int32_t width = SaturatedAdd(box.right, -static_cast<int64_t>(box.left));
    int32_t height = SaturatedAdd(box.bottom, -static_cast<int64_t>(box.top));
    frame = BRect(0, 0, width, height);
    frameCopy = frame;
    tagBPoint four[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    std::copy(std::begin(four), std::end(four), std::begin(corners));
    std::copy(std::begin(four), std::end(four), std::begin(referenceCorners));
    centre = {width / 2, height / 2};
    rebuild = 1;
    return 1;
}

int FennikWATexture::Resize(const BRect& rect, char mode)
{
    int64_t fw = static_cast<int64_t>(frame.right) - frame.left;
    int64_t fh = static_cast<int64_t>(frame.bottom) - frame.top;
    fw = fw == 0 ? 1 : fw;
    fh = fh == 0 ? 1 : fh;
    int64_t rw = std::llabs(static_cast<int64_t>(rect.right) - rect.left);
    int64_t rh = std::llabs(static_cast<int64_t>(rect.bottom) - rect.top);
    if (rw == fw && rh == fh && mode == 0) {
        return 0;
    }
    if (std::llabs(rw - fw) > 2 || std::llabs(rh - fh) > 2) {
        return FennikWADrawObj::Resize(rect, mode);
    }
    return 0;
}

int FennikWATexture::SetTemplateShadow3D(TqDC* /*dc*/, _tagPOLYWORD* /*polyWord*/, _TqShapeShadowInfo* info)
{
    shadowValid = 0;
    const bool templateTakesShadow = shadowTemplate >= 0 && shadowTemplate <= 25 && shadowTemplate % 5 == 0;
    if (!templateTakesShadow || info == nullptr || info->kind == 0) {
        return 1;
    }
    FennikShadowStyle style;
    FennikShadowPerspective perspective;
    nglGetShadowInfo(&style, &perspective);
    style.on = 1;
    style.type = static_cast<uint8_t>(info->kind);
    style.color = info->color;
    if (info->offsetX != 0 || info->offsetY != 0) {
        style.offsetX = info->offsetX;
        style.offsetY = info->offsetY;
    }
    // The settings keep a 16.16 fraction in twips per 575 units: the 2.5 takes the units back,
    // the fraction's 65536 makes it the factor the transform multiplies by.
    constexpr double kFraction = 65536;
    style.xToX = std::max(1.0, info->scaleXToX / 2.5) / kFraction;
    style.xToY = info->scaleXToY / 2.5 / kFraction;
    style.yToX = info->scaleYToX / 2.5 / kFraction;
    style.yToY = info->scaleYToY / 2.5 / kFraction;
    style.originX = info->originX / 2.5 / kFraction;
    style.originY = info->originY / 2.5 / kFraction;
    style.opacity = info->opacity / 255.0;
    return nglInitShadow(&style, &perspective);
}

int FennikWATexture::Draw(TqDC* dc, const BRect& rect, const FennikCoord& coordinates, int /*style*/, char shadowPass)
{
    SetAdjustFactors(coordinates.dpiX, coordinates.dpiY, coordinates.zoom);
    FactorsRestore restore{*this};
    return DrawBezier(dc, rect, coordinates, shadowPass);
}

int FennikWATexture::DrawBezier(TqDC* dc, const BRect& rect, const FennikCoord& coordinates, char shadowPass)
{
    if (dc == nullptr) {
        return 0;
    }
    if (path == nullptr || rebuild != 0) {
        if (path == nullptr) {
            path = NewPoolObject<FennikWADrawPath>();
        }
        if (path == nullptr || path->init() == 0 ||
            GetDrawInformations(dc, coordinates, BPoint(rect.left, rect.top), path) == 0) {
            g_FennikThreadAtom.errorCode = 16;
            return 0;
        }
        rebuild = 0;
    }
    // The outline is stroked with half the pen, through a copy: the caller's pen stays as
    // it was for the next pass.
    TqPen halved;
    PenRestore penRestore{dc, dc->curPen};
    if (dc->curPen != nullptr) {
        halved = *dc->curPen;
        halved.width = halved.width < 2 ? 1 : halved.width / 2;
        halved.effectiveWidth = halved.effectiveWidth < 2 ? 1 : halved.effectiveWidth / 2;
        dc->setPen(&halved);
    }
    if (shadowPass != 0) {
        Shadow(dc, coordinates, path);
    } else {
        Fill(dc, path);
        Line(dc, path);
    }
    return 1;
}

int FennikWATexture::GetDrawInformations(TqDC* dc, const FennikCoord& coordinates, const BPoint& origin,
                                         FennikWADrawPath* target)
{
    if (target == nullptr || points == nullptr || pointCount <= 0 ||
        flags.count() < static_cast<uint32_t>(pointCount)) {
        return 0;
    }
    size_t bytes = sizeof(tagBPoint) * static_cast<size_t>(pointCount);
    TqPoolBlock device(TqMalloc(static_cast<int>(bytes)));
    if (device.get() == nullptr) {
        return 0;
    }
    auto* d = device.get<tagBPoint>();
    for (int i = 0; i < pointCount; ++i) {
        d[i] = {coordinates.Doc2LogicalX(SaturatedAdd(origin.x, points[i].x), 1),
                coordinates.Doc2LogicalY(SaturatedAdd(origin.y, points[i].y), 1)};
    }
    const auto* f = reinterpret_cast<const uint8_t*>(flags.data());
    if (IsBezierCondition(dc, 1) != 0) {
        int depth = pointCount <= 500 ? 2 : 1;
        if (target->FennikBezierToBezier(d, f, pointCount, depth) == 0) {
            return 0;
        }
        target->curveFlag = 1;
        SetCurveFlag(1);
        return 1;
    }
    SetCurveFlag(0);
    return target->SetPath(d, f, pointCount);
}

int FennikWATexture::IsBezierCondition(TqDC* dc, char check)
{
    if (check == 0) {
        return 1;
    }
    const TqPen* pen = dc != nullptr ? dc->curPen : nullptr;
    if (pen == nullptr || pen->style != 1) {
        return 0;
    }
    // The width in tenths of a millimetre, rounded as TqMulDiv rounds, without its overflow.
    const double tenths = static_cast<double>(pen->width) * 10 * 254 / 14400;
    return std::copysign(std::floor(std::fabs(tenths) + 0.5), tenths) <= 20 ? 1 : 0;
}

void FennikWATexture::Fill(TqDC* dc, FennikWADrawPath* target)
{
    if (dc == nullptr || dc->curBrush == nullptr || target == nullptr || target->pointArray == nullptr ||
        target->contourCount == 0) {
        return;
    }
    TqKdwBrush white(255, 255, 255);
    BrushRestore brushRestore{dc, dc->curBrush};
    if (dc->curBrush->kind == 0) {
        dc->setBrush(&white);
    }
    FillModeRestore modeRestore{dc, dc->polyFillMode};
    dc->polyFillMode = outlineClosing != 0 ? 0 : 1;
    PathEnd pathEnd{dc};
    BPointArray& p = *target->pointArray;
    dc->beginPath(1);
    dc->fillPolyPolygon(reinterpret_cast<tagBPoint*>(p.data()), target->contourSizes->at(0),
                        static_cast<unsigned>(target->contourCount));
    dc->endPath();
    if (!Recorded(dc, 1)) {
        return;
    }
    dc->fillPath();
}

void FennikWATexture::Line(TqDC* dc, FennikWADrawPath* target)
{
    if (dc == nullptr || !HasVisiblePen(dc->curPen) || target == nullptr || target->pointArray == nullptr) {
        return;
    }
    PathEnd pathEnd{dc};
    auto* all = reinterpret_cast<tagBPoint*>(target->pointArray->data());
    const uint32_t total = target->pointArray->count();
    dc->beginPath(1);
    int32_t calls = 0;
    uint32_t start = 0;
    uint32_t nextGlyphEnd = 0;
    for (int32_t c = 0; c < target->contourCount; ++c) {
        uint32_t n = (*target->contourSizes)[static_cast<uint32_t>(c)];
        if (start + n > total) {
            break;
        }
        bool endsGlyph = false;
        while (nextGlyphEnd < target->glyphEnds->count() && (*target->glyphEnds)[nextGlyphEnd] < c + 1) {
            ++nextGlyphEnd;
        }
        endsGlyph = nextGlyphEnd < target->glyphEnds->count() && (*target->glyphEnds)[nextGlyphEnd] == c + 1;
        if (outlineClosing == 0 || !endsGlyph) {
            if (target->curveFlag != 0) {
                // The whole chain in one call, so its segments meet in the pen's joins: a
                // call per segment would end each with a cap and notch every corner.
                const uint32_t chain = n < 4 ? 0 : 1 + (n - 1) / 3 * 3;
                if (chain != 0) {
                    dc->framePolyBezier(all + start, static_cast<int>(chain));
                    ++calls;
                }
            } else {
                dc->framePolygon(all + start, n);
                ++calls;
            }
        }
        start += n;
    }
    dc->endPath();
    Recorded(dc, calls);
    dc->strokePath();
}

void FennikWATexture::ShadowBody(TqDC* dc, uint32_t colour, FennikWADrawPath* target)
{
    if (dc == nullptr) {
        return;
    }
    TqKdwBrush solid(colour & 0x00FFFFFF);
    BrushRestore brushRestore{dc, dc->curBrush};
    dc->setBrush(&solid);
    Fill(dc, target);
}

void FennikWATexture::FillChanged(TqDC* dc, FennikWADrawPath* target, uint32_t colour,
                                  const std::function<void(BPointArray&)>& change)
{
    BPointArray& p = *target->pointArray;
    BPointArray saved = p.TqCopy();
    struct Put {
        BPointArray& p;
        BPointArray& saved;
        ~Put() { p = saved; }
    } putBack{p, saved};
    BPointArray changed = p.TqCopy();
    change(changed);
    p = changed;
    ShadowBody(dc, colour, target);
}

void FennikWATexture::FillMoved(TqDC* dc, FennikWADrawPath* target, int32_t dx, int32_t dy, uint32_t colour)
{
    FillChanged(dc, target, colour, [this, dx, dy](BPointArray& moved) {
        for (uint32_t i = 0; i < moved.count(); ++i) {
            BPoint q = moved.point(i);
            moved.setPoint(i, SaturatedAdd(q.x, dx), SaturatedAdd(q.y, dy));
            BPoint m = moved.point(i);
            shadowBounds.left = std::min(shadowBounds.left, m.x);
            shadowBounds.top = std::min(shadowBounds.top, m.y);
            shadowBounds.right = std::max(shadowBounds.right, m.x);
            shadowBounds.bottom = std::max(shadowBounds.bottom, m.y);
        }
    });
}

void FennikWATexture::Shadow(TqDC* dc, const FennikCoord& /*coordinates*/, FennikWADrawPath* target)
{
    if (shadowValid == 0 || shadowStyle == nullptr || shadowPerspective == nullptr || target == nullptr ||
        target->pointArray == nullptr || dc == nullptr) {
        return;
    }
    const FennikShadowStyle& s = *shadowStyle;
    shadowBounds = BRect(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
    shadowDpi = dpiX;
    auto toDevice = [this](int32_t x, int32_t y, int32_t& outX, int32_t& outY) {
        HunUnit2PrivateLogical(x, y);
        outX = FennikSaturatedMulDiv(x, realZoom, 100);
        outY = FennikSaturatedMulDiv(y, realZoom, 100);
    };
    int32_t ox = 0;
    int32_t oy = 0;
    toDevice(s.offsetX, s.offsetY, ox, oy);
    uint32_t colour = s.color & 0x00FFFFFF;
    switch (s.type) {
        case 3:
            FillChanged(dc, target, colour, [this](BPointArray& moved) {
                BRect box = moved.boundingRect();
                const int32_t shift = box.left;
                box.left = SaturatedAdd(box.left, shift);
                box.right = SaturatedAdd(box.right, shift);
                nglTransferShadow(reinterpret_cast<tagBPoint*>(moved.data()), static_cast<int>(moved.count()), &box,
                                  &shadowBounds);
            });
            break;
        case 6: {
            if ((s.color & kDeriveColour) != 0) {
                const TqPen* pen = dc->curPen;
                uint32_t base = pen != nullptr && pen->width != 0 && pen->style != 0
                                    ? pen->getColor()
                                    : (dc->curBrush != nullptr ? dc->curBrush->getColor() : 0);
                colour = Darkened(base);
            }
            FillMoved(dc, target, ox, oy, Lightened(colour));
            FillMoved(dc, target, -ox, -oy, colour);
            break;
        }
        case 2: {
            int32_t sx = 0;
            int32_t sy = 0;
            toDevice(s.secondOffsetX, s.secondOffsetY, sx, sy);
            FillMoved(dc, target, sx, sy, HighlightOf(colour));
            FillMoved(dc, target, ox, oy, colour);
            break;
        }
        default: FillMoved(dc, target, ox, oy, colour); break;
    }
}

void FennikWATexture::SetTemplateBrushPen(TqDC* /*dc*/, void* /*info*/) {}

int FennikWATexture::GetDrawPoints(const tagBPoint* source, const uint8_t* sourceFlags, int count)
{
    if (path == nullptr) {
        path = NewPoolObject<FennikWADrawPath>();
    }
    return path != nullptr ? path->SetPath(source, sourceFlags, count) : 0;
}
