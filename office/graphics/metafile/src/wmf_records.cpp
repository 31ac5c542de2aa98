// The record loops of both formats and what each record does.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "ebase/tq_units.h"
#include "metafile/wmf_loader.h"
#include "meta_words.h"
#include "ebase/euckrcodec.h"
#include "images/bmp_codec.h"
#include "rt/mem_pool.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Engine pen styles by PenStyle, and the metafile pen style to PenStyle.
const int32_t kEnginePenStyle[6] = {255, 1, 4, 5, 5, 9};

PenStyle PenStyleOf(uint32_t style)
{
    switch (style) {
        case 1: return kPenDash;
        case 2: return kPenDot;
        case 3: return kPenDashDot;
        case 4: return kPenDashDotDot;
        case 5: return kPenNull;
        default: return kPenSolid;
    }
}

uint8_t BrushStyleOf(uint32_t style, uint32_t hatch)
{
    if (style == 1) {
        return kBrushNull;
    }
    if (style == 2 && hatch >= 1 && hatch <= 5) {
        return static_cast<uint8_t>(hatch + 1);
    }
    return kBrushSolid;
}

// Points mapped from a record, consecutive duplicates dropped when asked.
std::vector<tagBPoint> MappedPoints(const _tagDCRes& s, const uint8_t* at, uint32_t count, int size, bool dropRepeats)
{
    std::vector<tagBPoint> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = at + static_cast<size_t>(i) * 2 * size;
        int32_t x = size == 2 ? S16(p) : S32(p);
        int32_t y = size == 2 ? S16(p + 2) : S32(p + 4);
        tagBPoint m{WmfLoader::POSX(s, x), WmfLoader::POSY(s, y)};
        if (dropRepeats && !points.empty() && points.back().x == m.x && points.back().y == m.y) {
            continue;
        }
        points.push_back(m);
    }
    return points;
}

_TqRect Normalised(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

int WmfLoader::DrawMetaFile(TqDC* context, const _TqRect& rect)
{
    if (context == nullptr || source == nullptr) {
        return 0;
    }
    TqKdwPen pen(1, 1, 0u);
    TqKdwBrush brush(0xFFFFFFu);
    TqPen* oldPen = context->setPen(&pen);
    TqKdwBrush* oldBrush = context->setBrush(&brush);
    _tagWmfHeader wmf;
    _tagENHMETAHEADER emf;
    int result = 0;
    if (GetWmfHeader(wmf) >= 0) {
        result = DrawWmf(context, rect);
    } else {
        int m = std::min((rect.right - rect.left) / 20, (rect.bottom - rect.top) / 20);
        _TqRect inner{rect.left + m, rect.top + m, rect.right - m, rect.bottom - m};
        if (GetEmfHeader(emf) != 0) {
            result = DrawEmf(context, inner);
        }
    }
    context->setPen(oldPen);
    context->setBrush(oldBrush);
    return result;
}

namespace {

_tagDCRes InitialState(TqDC* context, const _TqRect& rect, bool enhanced)
{
    _tagDCRes s;
    int32_t w = rect.right - rect.left;
    int32_t h = rect.bottom - rect.top;
    s.context = context;
    s.targetWidth = w;
    s.targetHeight = h;
    s.sourceWidth = enhanced ? 1 : w;
    s.sourceHeight = enhanced ? 1 : h;
    s.viewportOrg = {rect.left, rect.top};
    s.viewportExt = enhanced ? tagBPoint{1, 1} : tagBPoint{w, h};
    return s;
}

}  // namespace

// One playback: the player's pen and brush installed, the initial state on the caller's
// frame; however playback ends (an engine error unwinding through a drawing call
// included), the objects are deleted, the state is no longer named and the context gets
// its pen and brush back.
class WmfLoader::Playback {
public:
    Playback(WmfLoader& player, TqDC* context, const _TqRect& rect, bool enhanced)
        : state(InitialState(context, rect, enhanced)),
          player_(player),
          context_(context),
          pen_(context->setPen(&player.enginePen_)),
          brush_(context->setBrush(&player.engineBrush_))
    {
        player.enginePen_.createPen(1, 1, 0u);
        player.engineBrush_.createSolidBrush(0xFFFFFFu);
        state.pen = &player.defaultPen_;
        state.brush = &player.defaultBrush_;
        player.current_ = &state;
        player.depth_ = 0;
        player.destination_ = {rect.left, rect.top};
        player.fontSelected_ = false;
        if (enhanced && context->curFont != nullptr) {
            context->curFont->setFontColor(0u);
        }
    }
    ~Playback()
    {
        for (uint32_t i = 0; i < player_.objects.size(); ++i) {
            player_.RemoveHandle(i);
        }
        player_.current_ = nullptr;
        if (player_.fontSelected_) {
            context_->setFont(player_.fontBefore_);
            player_.fontSelected_ = false;
        }
        context_->setPen(pen_);
        context_->setBrush(brush_);
    }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    _tagDCRes state;

private:
    WmfLoader& player_;
    TqDC* context_;
    TqPen* pen_;
    TqKdwBrush* brush_;
};

int WmfLoader::DrawWmf(TqDC* context, const _TqRect& rect)
{
    Playback playback(*this, context, rect, false);
    _tagDCRes& s = playback.state;
    int length = source->GetImageLength();
    int step = length < 10 ? 1 : length / 10;
    int64_t played = 0;
    int64_t lastStep = 0;
    uint32_t bytes = 0;
    while (const uint8_t* r = GetNextWmfRecord(&bytes)) {
        played += bytes;
        if (played / step != lastStep) {
            lastStep = played / step;
            FennikThreadYield(Tqcontext);
        }
        uint16_t function = U16(r + 4);
        if (function == 0 || function >= 0x1000) {
            break;
        }
        if (r == stub_) {
            DrawWmfStub(s, function, bytes);
            continue;
        }
        PlayWmfRecord(s, r, bytes);
    }
    return 1;
}

void WmfLoader::SelectPen(_tagDCRes& s, MetaPen* pen)
{
    s.pen = pen;
    if (pen == nullptr) {
        enginePen_.createPen(255, 0, 0u);
    } else {
        int32_t style = pen->style <= 5 ? kEnginePenStyle[pen->style] : 0;
        enginePen_.createPen(style, std::max(pen->width, 1), pen->colour);
    }
    s.context->setPen(&enginePen_);
}

MetaBrush::MetaBrush(const uint8_t (&bits)[8]) : MetaObject(kMetaBrush), colour(0), style(kBrushPattern)
{
    std::memcpy(pattern, bits, sizeof pattern);
}

MetaBrush::MetaBrush(_tBITMAPINFOHEADER* picture) : MetaObject(kMetaBrush), colour(0), style(kBrushBitmap), dib(picture)
{}

MetaBrush::~MetaBrush() { TqFree(dib); }

void WmfLoader::SelectBrush(_tagDCRes& s, MetaBrush* brush)
{
    // Fill patterns of the hatches, counting from 1 in the engine's pattern table.
    static const int kHatchPattern[5] = {6, 7, 8, 15, 26};
    s.brush = brush;
    if (brush == nullptr || brush->style == kBrushNull) {
        engineBrush_.kind = 0;  // empty
    } else if (brush->style >= 2 && brush->style <= 6) {
        engineBrush_.createPatternBrush(g_bPatterns[kHatchPattern[brush->style - 2] - 1], brush->colour, 0, 8, 8);
    } else if (brush->style == kBrushPattern) {
        engineBrush_.createPatternBrush(brush->pattern, s.textColour, s.backgroundColour, 8, 8);
    } else if (brush->style == kBrushBitmap && brush->dib != nullptr) {
        engineBrush_.createDIBPatternBrush(brush->dib, 0xFFFFFFFFu, 100);
    } else {
        engineBrush_.createSolidBrush(brush->colour);
    }
    s.context->setBrush(&engineBrush_);
}

void WmfLoader::SelectObject(_tagDCRes& s, uint32_t index, bool enhanced)
{
    if (enhanced && (index & 0x80000000u) != 0) {
        static const uint32_t greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
        uint32_t stock = index & 0x7FFFFFFFu;
        if (stock <= 4) {
            defaultBrush_.colour = greys[stock];
            defaultBrush_.style = kBrushSolid;
            SelectBrush(s, &defaultBrush_);
        } else if (stock == 5) {
            SelectBrush(s, nullptr);
        } else if (stock == 6 || stock == 7) {
            defaultPen_.colour = stock == 6 ? 0xFFFFFF : 0;
            defaultPen_.width = 1;
            defaultPen_.style = kPenSolid;
            SelectPen(s, &defaultPen_);
        } else if (stock == 8) {
            SelectPen(s, nullptr);
        }
        return;
    }
    if (index >= objects.size() || objects[index] == nullptr) {
        return;
    }
    MetaObject* object = objects[index];
    if (object->kind == kMetaPen) {
        SelectPen(s, static_cast<MetaPen*>(object));
    } else if (object->kind == kMetaBrush) {
        SelectBrush(s, static_cast<MetaBrush*>(object));
    } else if (object->kind == kMetaFont) {
        SelectFont(s, static_cast<MetaFont*>(object), enhanced);
    }
}

void WmfLoader::PlayWmfRecord(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint16_t function = U16(r + 4);
    const uint8_t* p = r + 6;  // the parameters
    const uint32_t words = (bytes - 6) / 2;
    auto has = [words](uint32_t n) { return words >= n; };
    auto param = [p](uint32_t i) { return S16(p + 2 * i); };
    TqDC* dc = s.context;
    switch (function) {
        case 0x001E: SaveStatus(s, depth_++, true); break;
        case 0x0127:
            if (depth_ > 0) {
                SaveStatus(s, --depth_, false);
            }
            break;
        case 0x00F7:
        case 0x0142:
        case 0x01F9:
        case 0x06FF:
            AddHandle(new MetaObject(kMetaPlaceholder));  // palettes, pattern brushes, regions
            break;
        case 0x02FB: {
            if (!has(9))
                break;
            uint16_t face[33] = {};
            char bytes8[33] = {};
            std::memcpy(bytes8, p + 18, std::min<size_t>(32, 2 * static_cast<size_t>(words) - 18));
            toUnicodeSlim(bytes8, 32, face);
            int32_t height = std::abs(GETH(s, param(0)));
            int32_t width = param(1) != 0 ? GETW(s, 2 * param(1)) : 0;
            AddHandle(new MetaFont(face, width, height == 0 ? 1 : height, U16(p + 8), param(2), p[10], p[11], p[12]));
            break;
        }
        case 0x0102:
            if (has(1))
                s.backgroundMode = U16(p);
            break;
        case 0x0103:
            if (has(1))
                s.mapMode = U16(p);
            break;
        case 0x0104:
            if (has(1)) {
                s.rop2 = U16(p);
                dc->setROP2(static_cast<int32_t>(s.rop2));
            }
            break;
        case 0x0106:
            if (has(1)) {
                s.winding = U16(p) != 1 ? 1 : 0;
                dc->polyFillMode = s.winding;
            }
            break;
        case 0x012D:
            if (has(1))
                SelectObject(s, U16(p), false);
            break;
        case 0x012E:
            if (has(1))
                s.textAlign = U16(p);
            break;
        case 0x01F0:
            if (has(1))
                RemoveHandle(U16(p));
            break;
        case 0x0201:
            if (has(2))
                s.backgroundColour = GetDWORD(p);
            break;
        case 0x0209:
            if (has(2)) {
                s.textColour = GetDWORD(p);
                if (dc->curFont != nullptr) {
                    dc->curFont->setFontColor(s.textColour);
                }
            }
            break;
        case 0x0521:
        case 0x0A32: PlayWmfText(s, r, bytes); break;
        case 0x020B:
            if (has(2)) {
                s.windowOrg = {param(1), param(0)};
                TranslateForm(s);
            }
            break;
        case 0x020C:
            if (has(2)) {
                s.windowExt = {param(1), param(0)};
                TranslateForm(s);
            }
            break;
        case 0x0213:
            if (has(2))
                dc->lineTo(POSX(s, param(1)), POSY(s, param(0)));
            break;
        case 0x0214:
            if (has(2))
                dc->moveTo(POSX(s, param(1)), POSY(s, param(0)));
            break;
        case 0x02FA:
            if (has(5))
                AddHandle(new MetaPen(GetDWORD(p + 6), GETW(s, param(1)), PenStyleOf(U16(p))));
            break;
        case 0x02FC:
            if (has(4))
                AddHandle(new MetaBrush(GetDWORD(p + 2), BrushStyleOf(U16(p), U16(p + 6))));
            break;
        case 0x0324:
        case 0x0325: {
            if (!has(1) || !has(1 + 2 * static_cast<uint32_t>(U16(p)))) {
                break;  // a count the record does not hold
            }
            std::vector<tagBPoint> pts = MappedPoints(s, p + 2, U16(p), 2, true);
            if (function == 0x0324 && pts.size() > 2) {
                dc->polygon(pts.data(), static_cast<unsigned>(pts.size()));
            } else if (!pts.empty()) {
                dc->polyline(pts.data(), static_cast<unsigned>(pts.size()));
            }
            break;
        }
        case 0x0412:
            if (has(4) && U16(p) != 0 && U16(p + 4) != 0) {  // zero denominators: ignored
                s.viewportExt = {TqMulDiv(s.targetWidth, U16(p + 6), U16(p + 4)),
                                 TqMulDiv(s.targetHeight, U16(p + 2), U16(p))};
                TranslateForm(s);
            }
            break;
        case 0x0416:
            if (has(4)) {
                dc->intersectClipRect(POSX(s, param(3)), POSY(s, param(2)), POSX(s, param(1)), POSY(s, param(0)));
                dc->getClipRect(&s.clip);
            }
            break;
        case 0x0418:
        case 0x041B:
            if (has(4)) {
                _TqRect b = Normalised(POSX(s, param(3)), POSY(s, param(2)), POSX(s, param(1)), POSY(s, param(0)));
                if (function == 0x0418) {
                    dc->ellipse(b.left, b.top, b.right, b.bottom);
                } else {
                    dc->rectangle(b.left, b.top, b.right, b.bottom);
                }
            }
            break;
        case 0x041F:
            if (has(4))
                dc->setPixel(POSX(s, param(3)), POSY(s, param(2)), GetDWORD(p));
            break;
        case 0x0538: {
            if (!has(1))
                break;
            uint32_t n = U16(p);
            if (!has(1 + n))
                break;
            std::vector<unsigned short> counts(n);
            uint64_t total = 0;
            for (uint32_t i = 0; i < n; ++i) {
                counts[i] = U16(p + 2 + 2 * i);
                total += counts[i];
            }
            if (n == 0 || !has(1 + n + 2 * total)) {
                break;  // counts that the record's points do not cover draw nothing
            }
            std::vector<tagBPoint> pts = MappedPoints(s, p + 2 + 2 * n, static_cast<uint32_t>(total), 2, false);
            dc->polyPolygon(pts.data(), counts.data(), n);
            break;
        }
        case 0x061C:
            if (has(6)) {
                _TqRect b = Normalised(POSX(s, param(5)), POSY(s, param(4)), POSX(s, param(3)), POSY(s, param(2)));
                dc->roundRect(b.left, b.top, b.right, b.bottom, GETW(s, param(1)), GETH(s, param(0)));
            }
            break;
        case 0x0817:
        case 0x081A:
            if (has(8)) {
                _TqRect box = Normalised(POSX(s, param(7)), POSY(s, param(6)), POSX(s, param(5)), POSY(s, param(4)));
                DrawArcPie(dc, function == 0x081A, box, {POSX(s, param(3)), POSY(s, param(2))},
                           {POSX(s, param(1)), POSY(s, param(0))});
            }
            break;
        case 0x061D:
            if (has(6)) {
                int32_t x = param(5), y = param(4);
                _TqRect rect{POSX(s, x), POSY(s, y), POSX(s, x + param(3)), POSY(s, y + param(2))};
                FillBlt(dc, rect, GetDWORD(p), nullptr, 0);
            }
            break;
        case 0x0940: {
            if (!has(9))
                break;
            uint32_t rop = GetDWORD(p);
            bool withBitmap = rop == 0xCC0020;
            uint32_t at = withBitmap ? 4 : 5;
            int32_t h = param(at), wd = param(at + 1), y = param(at + 2), x = param(at + 3);
            _TqRect rect{POSX(s, x), POSY(s, y), POSX(s, x + wd), POSY(s, y + h)};
            const uint8_t* dib = withBitmap ? p + 16 : nullptr;
            int64_t length = withBitmap ? PackedDibLength(dib, static_cast<int64_t>(bytes) - 22) : 0;
            FillBlt(dc, rect, rop, length > 0 ? dib : nullptr, static_cast<int>(length));
            break;
        }
        case 0x0B41:
        case 0x0F43: DrawLargeBlockWMF(s, r, bytes); break;
        default: break;  // text and the rest are not played
    }
}

int WmfLoader::DrawEmf(TqDC* context, const _TqRect& rect)
{
    Playback playback(*this, context, rect, true);
    _tagDCRes& s = playback.state;
    uint32_t step = 1;
    uint32_t ordinal = 0;
    uint32_t bytes = 0;
    while (const uint8_t* r = GetNextEmfRecord(&bytes)) {
        if (ordinal == 0) {
            uint32_t records = bytes >= 56 ? GetDWORD(r + 52) : 0;
            step = records < 10 ? 1 : records / 10;
        }
        if (ordinal % step == 0) {
            FennikThreadYield(Tqcontext);
        }
        ++ordinal;
        if (r == emfStub_) {
            DrawEmfStub(s, GetDWORD(r));
            continue;
        }
        if (!PlayEmfRecord(s, r, bytes)) {
            break;
        }
    }
    return 1;
}

bool WmfLoader::PlayEmfRecord(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint32_t type = GetDWORD(r);
    const uint32_t words = bytes / 4;
    auto w = [r](uint32_t i) { return S32(r + 4 * i); };
    auto has = [words](uint64_t n) { return words >= n; };
    TqDC* dc = s.context;
    switch (type) {
        case 1: {
            if (!has(22))
                break;
            int64_t frameW = static_cast<int64_t>(w(8)) - w(6);
            int64_t frameH = static_cast<int64_t>(w(9)) - w(7);
            int64_t devCx = w(18), devCy = w(19), mmCx = w(20), mmCy = w(21);
            if (frameW == 0 || frameH == 0 || devCx == 0 || devCy == 0 || mmCx == 0 || mmCy == 0) {
                break;  // zero divisors: the header is ignored
            }
            s.sourceWidth = static_cast<int32_t>(frameW);
            s.sourceHeight = static_cast<int32_t>(frameH);
            s.frameFlag = frameW < static_cast<int64_t>(w(4)) - w(2) || frameH < static_cast<int64_t>(w(5)) - w(3);
            // 64-bit products before the conversion to floats.
            double unitsX = static_cast<double>(devCx * frameW) / static_cast<double>(mmCx * 100);
            double unitsY = static_cast<double>(devCy * frameH) / static_cast<double>(mmCy * 100);
            float scaleX = static_cast<float>(s.targetWidth / unitsX);
            float scaleY = static_cast<float>(s.targetHeight / unitsY);
            s.page = _tagXFORM();
            s.page.eM11 = scaleX;
            s.page.eM22 = scaleY;
            s.page.eDx = static_cast<float>(s.viewportOrg.x - static_cast<double>(w(6) * devCx) /
                                                                  static_cast<double>(mmCx * 100) * scaleX);
            s.page.eDy = static_cast<float>(s.viewportOrg.y - static_cast<double>(w(7) * devCy) /
                                                                  static_cast<double>(mmCy * 100) * scaleY);
            TranslateForm(s);
            uint16_t handles = U16(r + 56);
            for (uint32_t i = 0; i < objects.size(); ++i) {
                RemoveHandle(i);
            }
            objects.assign(static_cast<size_t>(handles) + 1, nullptr);
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 85:
        case 86:
        case 87:
        case 88:
        case 89: {
            // Point lists: 32-bit points with repeats dropped, or 16-bit ones taken whole.
            const bool wide = type <= 6;
            const uint32_t count = has(7) ? GetDWORD(r + 24) : 0;
            if (!has(7) || !has(7 + (wide ? 2 : 1) * static_cast<uint64_t>(count)))
                break;
            std::vector<tagBPoint> pts = MappedPoints(s, r + 28, count, wide ? 4 : 2, wide);
            const unsigned n = static_cast<unsigned>(pts.size());
            if (pts.empty() || (wide && n < 2))
                break;
            switch (type) {
                case 2: dc->polyBezier(pts.data(), static_cast<int>(n)); break;
                case 3:
                case 86:
                    if (!wide || n > 2)
                        dc->polygon(pts.data(), n);
                    break;
                case 4:
                case 87: dc->polyline(pts.data(), n); break;
                case 5:
                case 88: dc->polyBezierTo(pts.data(), static_cast<int>(n)); break;
                case 6:
                case 89: dc->polylineTo(pts.data(), n); break;
                default: dc->framePolyBezier(pts.data(), static_cast<int>(n)); break;
            }
            break;
        }
        case 7:
        case 8:
        case 90:
        case 91: {
            if (!has(8))
                break;
            uint32_t groups = GetDWORD(r + 24);
            uint32_t total = GetDWORD(r + 28);
            int size = type <= 8 ? 4 : 2;
            uint64_t need = 8 + static_cast<uint64_t>(groups) + (static_cast<uint64_t>(total) * 2 * size + 3) / 4;
            if (groups == 0 || groups > 0xFFFF || !has(need))
                break;
            std::vector<unsigned short> counts(groups);
            uint64_t sum = 0;
            for (uint32_t i = 0; i < groups; ++i) {
                uint32_t c = GetDWORD(r + 32 + 4 * i);
                sum += c;
                counts[i] = static_cast<unsigned short>(c);
                if (c > 0xFFFF) {
                    sum = UINT64_MAX;  // a count the 16-bit groups cannot carry
                    break;
                }
            }
            if (sum != total)
                break;  // counts not summing to the points: nothing drawn
            std::vector<tagBPoint> pts = MappedPoints(s, r + 32 + 4 * groups, total, size, false);
            if (type == 8 || type == 91) {
                dc->polyPolygon(pts.data(), counts.data(), groups);
                break;
            }
            size_t at = 0;
            for (uint32_t i = 0; i < groups; ++i) {
                if (counts[i] > 0) {
                    dc->polyline(pts.data() + at, counts[i]);
                }
                at += counts[i];
            }
            break;
        }
        case 35:
        case 36: {
            if (!has(type == 35 ? 8 : 9))
                break;
            _tagXFORM x;
            float f[6];
            std::memcpy(f, r + 8, sizeof f);
            if (!std::all_of(std::begin(f), std::end(f), [](float v) { return std::isfinite(v); }))
                break;  // a transform with a term that is no finite number is ignored
            x.eM11 = f[0], x.eM12 = f[1], x.eM21 = f[2], x.eM22 = f[3], x.eDx = f[4], x.eDy = f[5];
            if (type == 35) {
                s.window = x;
            } else {
                uint32_t mode = GetDWORD(r + 32);
                if (mode == 2) {
                    MergeForm(s.window, x, s.window);
                } else if (mode == 1 || mode == 3) {
                    MergeForm(s.window, s.window, x);
                }
            }
            TranslateForm(s);
            break;
        }
        case 96:
            // POLYTEXTOUTA: the reference points are mapped, nothing is drawn.
            break;
        case 9:
            if (!has(4))
                break;
            s.windowExt = {w(2), w(3)};
            if (s.frameFlag) {
                if (w(2) == 0 || w(3) == 0)
                    break;
                s.page = _tagXFORM();
                s.page.eM11 = static_cast<float>(s.targetWidth) / static_cast<float>(w(2));
                s.page.eM22 = static_cast<float>(s.targetHeight) / static_cast<float>(w(3));
                // From the destination's corner, wherever the viewport origin has moved.
                s.page.eDx = static_cast<float>(destination_.x) - static_cast<float>(s.windowOrg.x) * s.page.eM11;
                s.page.eDy = static_cast<float>(destination_.y) - static_cast<float>(s.windowOrg.y) * s.page.eM22;
            }
            TranslateForm(s);
            break;
        case 10:
            if (!has(4))
                break;
            s.windowOrg = {w(2), w(3)};
            if (!s.frameFlag)
                TranslateForm(s);
            break;
        case 11:
            if (!has(4))
                break;
            s.viewportExt = {w(2), w(3)};
            TranslateForm(s);
            break;
        case 12:
            if (!has(4))
                break;
            s.viewportOrg = {w(2), w(3)};
            TranslateForm(s);
            break;
        case 14: return false;
        case 17:
            if (has(3))
                s.mapMode = GetDWORD(r + 8);
            break;
        case 18:
            if (has(3))
                s.backgroundMode = GetDWORD(r + 8);
            break;
        case 19:
            if (has(3)) {
                s.winding = GetDWORD(r + 8) != 1 ? 1 : 0;
                dc->polyFillMode = s.winding;
            }
            break;
        case 20:
            if (has(3)) {
                s.rop2 = GetDWORD(r + 8);
                dc->setROP2(static_cast<int32_t>(s.rop2));
            }
            break;
        case 22:
            if (has(3))
                s.textAlign = GetDWORD(r + 8);
            break;
        case 24:
            if (has(3)) {
                s.textColour = GetDWORD(r + 8);
                if (dc->curFont != nullptr) {
                    dc->curFont->setFontColor(s.textColour);
                }
            }
            break;
        case 83:
        case 84:
        case 97: PlayEmfText(s, r, bytes); break;
        case 25:
            if (has(3))
                s.backgroundColour = GetDWORD(r + 8);
            break;
        case 27:
        case 54:
            if (has(4)) {
                int32_t x = w(2), y = w(3);
                POS(s, x, y);
                if (type == 27) {
                    dc->moveTo(x, y);
                } else {
                    dc->lineTo(x, y);
                }
            }
            break;
        case 30:
            if (has(6)) {
                int32_t l = w(2), t = w(3), rr = w(4), b = w(5);
                POS(s, l, t);
                POS(s, rr, b);
                dc->intersectClipRect(l, t, rr, b);
                dc->getClipRect(&s.clip);
            }
            break;
        case 31:
        case 32: TranslateForm(s); break;
        case 33: SaveStatus(s, depth_++, true); break;
        case 34:
            if (depth_ > 0)
                SaveStatus(s, --depth_, false);
            break;
        case 37:
            if (has(3))
                SelectObject(s, GetDWORD(r + 8), true);
            break;
        case 38:
            if (has(7))
                AddEnhHandle(GetDWORD(r + 8),
                             new MetaPen(GetDWORD(r + 24), GETW(s, w(4)), PenStyleOf(GetDWORD(r + 12))));
            break;
        case 39:
            if (has(6))
                AddEnhHandle(GetDWORD(r + 8),
                             new MetaBrush(GetDWORD(r + 16), BrushStyleOf(GetDWORD(r + 12), GetDWORD(r + 20))));
            break;
        case 95:
            if (has(11))
                AddEnhHandle(GetDWORD(r + 8),
                             new MetaPen(GetDWORD(r + 40), GETW(s, w(8)), PenStyleOf(GetDWORD(r + 28))));
            break;
        case 93: {
            // CREATEMONOBRUSH: the first byte of each of the bitmap's first eight rows.
            uint32_t offBits = has(7) ? GetDWORD(r + 24) : 0;
            if (offBits == 0 || static_cast<uint64_t>(offBits) + 32 > bytes)
                break;
            uint8_t bits[8];
            for (int i = 0; i < 8; ++i)
                bits[i] = r[offBits + 4 * i];
            AddEnhHandle(GetDWORD(r + 8), new MetaBrush(bits));
            break;
        }
        case 94: {
            if (!has(8))
                break;
            if (GetDWORD(r + 12) == 1) {
                AddEnhHandle(GetDWORD(r + 8), new MetaBrush(0xFFFFFF, kBrushSolid));
                break;
            }
            uint32_t offBmi = GetDWORD(r + 16), cbBmi = GetDWORD(r + 20);
            uint32_t offBits = GetDWORD(r + 24), cbBits = GetDWORD(r + 28);
            if (cbBmi < 40 || static_cast<uint64_t>(offBmi) + cbBmi > bytes ||
                static_cast<uint64_t>(offBits) + cbBits > bytes)
                break;
            std::vector<uint8_t> packed(r + offBmi, r + offBmi + cbBmi);
            packed.insert(packed.end(), r + offBits, r + offBits + cbBits);
            _tBITMAPINFOHEADER* picture =
                ReadPtrBmp(packed.data(), static_cast<int>(packed.size()), 0, 0, 0, nullptr, 100, false);
            if (picture != nullptr) {
                AddEnhHandle(GetDWORD(r + 8), new MetaBrush(picture));  // a failed decode makes no object
            }
            break;
        }
        case 40:
            if (has(3))
                RemoveHandle(GetDWORD(r + 8));
            break;
        case 49:
            if (has(3)) {
                AddEnhHandle(GetDWORD(r + 8), new MetaObject(kMetaPlaceholder));
            }
            break;
        case 82:
            if (bytes >= 12 + 92) {
                uint8_t logfont[92];
                std::memcpy(logfont, r + 12, sizeof logfont);
                int32_t height = GETW(s, S32(logfont));
                height = height == 0 ? 1 : std::abs(height);
                std::memcpy(logfont, &height, 4);
                AddEnhHandle(GetDWORD(r + 8), new MetaFont(logfont));
            }
            break;
        case 42:
        case 43:
        case 44:
            if (has(type == 44 ? 8 : 6)) {
                int32_t l = w(2), t = w(3), rr = w(4), b = w(5);
                POS(s, l, t);
                POS(s, rr, b);
                if (type == 44) {
                    int32_t cw = w(6), ch = w(7);
                    GET(s, cw, ch);
                    dc->roundRect(l, t, rr, b, cw, ch);
                    break;
                }
                _TqRect n = Normalised(l, t, rr, b);
                if (type == 42) {
                    dc->ellipse(n.left, n.top, n.right, n.bottom);
                } else {
                    dc->rectangle(n.left, n.top, n.right, n.bottom);
                }
            }
            break;
        case 15:
            if (has(5)) {
                int32_t x = w(2), y = w(3);
                POS(s, x, y);
                dc->setPixel(x, y, GetDWORD(r + 16));
            }
            break;
        case 59: dc->beginPath(1); break;
        case 60: dc->endPath(); break;
        case 61: dc->closePath(); break;
        case 62: dc->fillPath(); break;
        case 63:
            dc->fillPath();
            dc->strokePath();
            break;
        case 64: dc->strokePath(); break;
        case 67:
            dc->selectClipPath(0);
            s.clipPath = 1;
            break;
        case 68: dc->abortPath(); break;
        case 45:
        case 47:
            if (has(10)) {
                int32_t l = w(2), t = w(3), rr = w(4), b = w(5), x1 = w(6), y1 = w(7), x2 = w(8), y2 = w(9);
                POS(s, l, t);
                POS(s, rr, b);
                POS(s, x1, y1);
                POS(s, x2, y2);
                DrawArcPie(dc, type == 47, Normalised(l, t, rr, b), {x1, y1}, {x2, y2});
            }
            break;
        case 76:
        case 77:
        case 78:
        case 81:
        case 114: DrawLargeBlockEMF(s, r, bytes); break;
        default: break;  // text, curves and the rest are not played
    }
    return true;
}
