// The bitmap records and arcs of the player: packed DIBs decoded by the BMP decoder and
// stretched onto the context, streamed from the source when a record is too large for the
// pool, and arc angles about a box's centre.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "images/bmp_codec.h"
#include "metafile/wmf_loader.h"
#include "meta_words.h"
#include "rt/mem_pool.h"

namespace {

struct FreeBlock {
    void operator()(void* block) const { TqFree(block); }
};
// A block of the heap pool freed however the frame is left (an engine error unwinding
// through a drawing call included).
template <class T>
using Owned = std::unique_ptr<T, FreeBlock>;

constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint32_t kPatCopy = 0xF00021;

// A destination box: its corners the coordinate and the coordinate plus the extent (summed
// in 64 bits), each mapped; `fits` is false when a side leaves the int range, and the
// record is skipped.
struct Box {
    int32_t x, y, w, h;
    bool fits;
};

Box MappedBox(const _tagDCRes& s, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    const int32_t x1 = WmfLoader::POSX(s, x);
    const int32_t y1 = WmfLoader::POSY(s, y);
    const int64_t w = int64_t{WmfLoader::POSX(s, int64_t{x} + cx)} - x1;
    const int64_t h = int64_t{WmfLoader::POSY(s, int64_t{y} + cy)} - y1;
    const bool fits = w >= INT32_MIN && w <= INT32_MAX && h >= INT32_MIN && h <= INT32_MAX;
    return {x1, y1, fits ? static_cast<int32_t>(w) : 0, fits ? static_cast<int32_t>(h) : 0, fits};
}

// The header part of a packed DIB: header, colour table and bit-field masks.
int64_t HeaderPart(const uint8_t* dib)
{
    uint32_t size = GetDWORD(dib);
    int bits = dib[14] | (dib[15] << 8);
    uint32_t used = GetDWORD(dib + 32);
    int64_t table = used != 0 ? used : bits <= 8 ? (int64_t{1} << bits) : 0;
    int64_t masks = GetDWORD(dib + 16) == 3 ? 12 : 0;
    return static_cast<int64_t>(size == 12 ? 12 : 40) + table * (size == 12 ? 3 : 4) + masks;
}

}  // namespace

int64_t PackedDibLength(const uint8_t* dib, int64_t available)
{
    if (dib == nullptr || available < 40) {
        return 0;
    }
    int64_t width = S32(dib + 4);
    int64_t height = std::abs(static_cast<int64_t>(S32(dib + 8)));
    int bits = dib[14] | (dib[15] << 8);
    int64_t rows = height * 4 * ((bits * width + 31) / 32);
    int64_t total = HeaderPart(dib) + std::max<int64_t>(rows, 0);
    return std::min(total, available);  // the decoder never reads past its record
}

void drawBitmap(TqDC* context, const uint8_t* dib, int length, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop,
                int32_t sx, int32_t sy)
{
    int32_t w2 = w == 0 ? 1 : w;
    int32_t h2 = h == 0 ? 1 : h;
    Owned<_tBITMAPINFOHEADER> decoded(ReadPtrBmp(dib, length, 0, std::abs(w2), std::abs(h2), nullptr, 100, false));
    if (decoded) {
        context->stretchBlt(x, y, w2, h2, decoded.get(), sx, sy, DibWidth(decoded.get()), DibHeight(decoded.get()),
                            0xFFFFFFFFul, rop, nullptr);
    }
}

void FillBlt(TqDC* context, const _TqRect& rect, uint32_t rop, const uint8_t* dib, int length)
{
    if (rop == kSrcCopy && dib != nullptr) {
        drawBitmap(context, dib, length, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop, 0,
                   0);
    } else if (rop == kPatCopy) {
        context->fillRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

float GetAngle(const tagBPoint& p, const tagBPoint& c)
{
    double dx = static_cast<double>(p.x) - c.x;
    double dy = static_cast<double>(p.y) - c.y;
    double t;
    if (dx == 0) {
        t = dy == 0 ? 0 : dy > 0 ? 90 : 270;
    } else if (dy == 0) {
        t = dx > 0 ? 0 : 180;
    } else {
        double a = TqAtan(dy / dx) * 57.29577951308;
        t = dx > 0 ? (dy < 0 ? a + 360 : a) : 180 + a;
    }
    return static_cast<float>(360 - t);
}

void DrawArcPie(TqDC* context, bool pie, const _TqRect& box, const tagBPoint& start, const tagBPoint& end)
{
    tagBPoint centre{Midpoint(box.left, box.right), Midpoint(box.top, box.bottom)};
    auto whole = [](float a) { return static_cast<float>(static_cast<int>(a)); };
    float a = whole(GetAngle(start, centre));
    float b = whole(GetAngle(end, centre));
    if (pie) {
        context->pie(box.left, box.top, box.right, box.bottom, a, b);
    } else {
        context->arc(box.left, box.top, box.right, box.bottom, a, b);
    }
}

void WmfLoader::DrawLargeBlockWMF(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint16_t function = static_cast<uint16_t>(r[4] | (r[5] << 8));
    const uint8_t* p = r + 6;
    const size_t fixed = function == 0x0F43 ? 22 : 20;
    if (bytes < 6 + fixed + 40) {
        return;  // parameters the record does not hold: skipped
    }
    const uint8_t* q = p + (function == 0x0F43 ? 6 : 4);  // past the operation (and usage)
    uint32_t rop = GetDWORD(p);
    int32_t srcY = S16(q + 4), srcX = S16(q + 6);
    int32_t dstH = S16(q + 8), dstW = S16(q + 10), dstY = S16(q + 12), dstX = S16(q + 14);
    const Box box = MappedBox(s, dstX, dstY, dstW, dstH);
    if (!box.fits) {
        return;
    }
    const uint8_t* dib = p + fixed;
    int64_t length = PackedDibLength(dib, static_cast<int64_t>(bytes) - 6 - static_cast<int64_t>(fixed));
    drawBitmap(s.context, dib, static_cast<int>(length), box.x, box.y, box.w, box.h, rop, srcX, srcY);
}

void WmfLoader::drawStreamBitmap(TqDC* context, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop, int32_t sx,
                                 int32_t sy)
{
    int32_t w2 = w == 0 ? 1 : w;
    int32_t h2 = h == 0 ? 1 : h;
    int at = source->getPos();
    int remembered = source->startOffset;
    source->startOffset = at;
    Owned<_tBITMAPINFOHEADER> decoded;
    struct Restore {
        CImageLoader* source;
        int offset;
        ~Restore() { source->startOffset = offset; }
    } restore{source, remembered};
    for (int ratio = 100; ratio > 10 && !decoded; ratio = TqMulDiv(ratio, 2, 3)) {
        BmpLoader loader;
        decoded.reset(loader.Load(source, std::abs(w2), std::abs(h2), nullptr, ratio, false));
        loader.source = nullptr;
    }
    if (decoded) {
        context->stretchBlt(x, y, w2, h2, decoded.get(), sx, sy, DibWidth(decoded.get()), DibHeight(decoded.get()),
                            0xFFFFFFFFul, rop, nullptr);
    }
}

void WmfLoader::DrawWmfStub(_tagDCRes& s, uint16_t function, uint32_t bytes)
{
    uint8_t p[22] = {};
    const int fixed = function == 0x0F43 ? 22 : 20;
    if (source->Read(p, fixed) == fixed) {
        const uint8_t* q = p + (function == 0x0F43 ? 6 : 4);
        drawStreamBitmap(s.context, POSX(s, S16(q + 14)), POSY(s, S16(q + 12)), GETW(s, S16(q + 10)),
                         GETH(s, S16(q + 8)), GetDWORD(p), S16(q + 6), S16(q + 4));
    }
    (void)bytes;
    source->seek(stubEnd_, 0);
}

void WmfLoader::DrawEmfStub(_tagDCRes& s, uint32_t type)
{
    // The fixed part after type and size: word i of the record is at (i - 2) × 4.
    const int fixed = type == 76 ? 92 : type == 77 ? 100 : type == 78 ? 120 : 72;
    const int recordStart = source->getPos() - 8;
    uint8_t f[120] = {};
    if (source->Read(f, fixed) != fixed) {
        source->seek(stubEnd_, 0);
        return;
    }
    auto w = [&f](int i) { return S32(f + 4 * (i - 2)); };
    const bool dibits = type == 81;
    int32_t x = w(6), y = w(7);
    int32_t cx = dibits ? w(18) : w(8), cy = dibits ? w(19) : w(9);
    uint32_t rop = static_cast<uint32_t>(dibits ? w(17) : w(10));
    int32_t sx = dibits ? w(8) : w(11), sy = dibits ? w(9) : w(12);
    uint32_t offBmi = static_cast<uint32_t>(dibits ? w(12) : w(21));
    POS(s, x, y);
    GET(s, cx, cy);
    if (offBmi == 0) {
        if (type != 76 || rop == kPatCopy) {
            TqKdwPen nullPen(255, 0, 0u);
            TqPen* previous = s.context->setPen(&nullPen);
            s.context->rectangle(x, y, Clamped(int64_t{x} + cx), Clamped(int64_t{y} + cy));
            s.context->setPen(previous);
        }
    } else {
        if (type == 76 && static_cast<int64_t>(offBmi) > 8 + fixed) {
            source->seek(recordStart + static_cast<int>(std::min<uint32_t>(offBmi, INT32_MAX / 2)), 0);
        }
        drawStreamBitmap(s.context, x, y, cx, cy, rop, sx, sy);
    }
    source->seek(stubEnd_, 0);
}

void WmfLoader::DrawLargeBlockEMF(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint32_t type = GetDWORD(r);
    auto w = [r](uint32_t i) { return S32(r + 4 * i); };
    const uint32_t words = bytes / 4;
    int32_t x, y, cx, cy, sx, sy;
    uint32_t rop, offBmi, cbBmi, offBits, cbBits;
    if (type == 81) {
        if (words < 20)
            return;
        x = w(6), y = w(7), cx = w(18), cy = w(19), rop = GetDWORD(r + 68), sx = w(8), sy = w(9);
        offBmi = GetDWORD(r + 48), cbBmi = GetDWORD(r + 52), offBits = GetDWORD(r + 56), cbBits = GetDWORD(r + 60);
    } else {
        if (words < 25)
            return;
        x = w(6), y = w(7), cx = w(8), cy = w(9), rop = GetDWORD(r + 40), sx = w(11), sy = w(12);
        offBmi = GetDWORD(r + 84), cbBmi = GetDWORD(r + 88), offBits = GetDWORD(r + 92), cbBits = GetDWORD(r + 96);
    }
    const Box box = MappedBox(s, x, y, cx, cy);
    if (!box.fits) {
        return;
    }
    if (offBmi == 0) {
        if (rop == kPatCopy) {
            TqKdwPen nullPen(255, 0, 0u);
            TqPen* previous = s.context->setPen(&nullPen);
            s.context->rectangle(box.x, box.y, box.x + box.w, box.y + box.h);
            s.context->setPen(previous);
        }
        return;
    }
    // Header and bits by their offsets (BITBLT, STRETCHBLT and MASKBLT too), each inside the
    // record, or the record is skipped.
    if (static_cast<uint64_t>(offBmi) + cbBmi > bytes || static_cast<uint64_t>(offBits) + cbBits > bytes ||
        cbBmi < 40) {
        return;
    }
    const uint8_t* header = r + offBmi;
    int64_t part = std::min<int64_t>(HeaderPart(header), cbBmi);
    if (offBits == offBmi + part) {
        drawBitmap(s.context, header, static_cast<int>(part + cbBits), box.x, box.y, box.w, box.h, rop, sx, sy);
        return;
    }
    Owned<uint8_t> block(static_cast<uint8_t*>(TqMalloc(static_cast<int>(part + cbBits))));
    if (!block) {
        return;
    }
    std::memcpy(block.get(), header, static_cast<size_t>(part));
    std::memcpy(block.get() + part, r + offBits, cbBits);
    drawBitmap(s.context, block.get(), static_cast<int>(part + cbBits), box.x, box.y, box.w, box.h, rop, sx, sy);
}
