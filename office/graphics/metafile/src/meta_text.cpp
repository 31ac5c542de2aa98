// Fonts and text of the player: font objects, their selection into the engine font, and the
// 8-bit and wide text procedures with alignment and rotation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "ebase/tq_math.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "metafile/wmf_loader.h"
#include "meta_words.h"

namespace {

int32_t Escapement(int32_t tenths)
{
    int32_t e = tenths / 10;
    return e == 0 ? 0 : ((360 - e) % 360 + 360) % 360;
}

// Width as a percent of the height; a height of 0 gives no ratio rather than a division.
int32_t Ratio(int32_t width, int32_t height)
{
    return width == 0 || height == 0 ? 0 : TqMulDiv(100, width, std::abs(height));
}

bool FaceIs(const uint16_t* face, const char* name)
{
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= 32 || face[i] != static_cast<uint8_t>(name[i])) {
            return false;
        }
    }
    return i == 32 || face[i] == 0;
}

}  // namespace

MetaFont::MetaFont(const uint16_t* faceName, int32_t width, int32_t h, int32_t w, int32_t e, uint8_t i, uint8_t u,
                   uint8_t st)
    : MetaObject(kMetaFont),
      widthRatio(Ratio(width, h)),
      height(h),
      escapement(Escapement(e)),
      weight(w),
      italic(i),
      underline(u),
      strikeout(st)
{
    for (int k = 0; k < 32 && faceName != nullptr && faceName[k] != 0; ++k) {
        face[k] = faceName[k];
    }
}

MetaFont::MetaFont(const uint8_t* lf) : MetaObject(kMetaFont)
{
    height = S32(lf);
    int32_t width = S32(lf + 4);
    widthRatio = Ratio(width, height) * (lf[23] == 129 ? 2 : 1);
    escapement = Escapement(S32(lf + 8));
    weight = S32(lf + 16);
    italic = lf[20];
    underline = lf[21];
    strikeout = lf[22];
    for (int k = 0; k < 32; ++k) {
        face[k] = static_cast<uint16_t>(lf[28 + 2 * k] | (lf[29 + 2 * k] << 8));
    }
}

tagBPoint fontrotatePointCalc(const tagBPoint& point, const tagBPoint& centre, int r)
{
    float t = static_cast<float>(r) * 0.017453292f;
    // Coordinates may lie at the int range's ends: the offsets (under 2^33) in 64 bits, the
    // rotated point held to the range.
    double dx = static_cast<double>(point.x) - centre.x;
    double dy = static_cast<double>(point.y) - centre.y;
    auto x = static_cast<int64_t>(dx * TqCos(t) - dy * TqSin(t));
    auto y = static_cast<int64_t>(dy * TqCos(t) + dx * TqSin(t));
    return {Clamped(centre.x + x), Clamped(centre.y + y)};
}

void WmfLoader::SelectFont(_tagDCRes& s, MetaFont* font, bool enhanced)
{
    if (!fontSelected_) {
        fontBefore_ = s.context->curFont;
        fontSelected_ = true;
    }
    s.font = font;
    int n = 0;
    while (n < 32 && font->face[n] != 0) {
        ++n;
    }
    engineFont_.setFontName(font->face, n);
    engineFont_.setFontInfo(font->height, font->weight > 500 ? 1 : 0, font->underline, font->strikeout, font->italic,
                            -1, static_cast<uint16_t>(font->escapement), 0);
    if (!enhanced) {
        engineFont_.setFontColor(s.textColour);
        if (font->widthRatio != 0) {
            engineFont_.setFontWidthRatio(static_cast<uint16_t>(std::clamp(font->widthRatio, 1, 65535)));
        }
    }
    s.context->setFont(&engineFont_);
}

void WmfLoader::DrawTextWide(_tagDCRes& s, const uint16_t* text, int n, const _TqRect& anchor, const int32_t* advances)
{
    BFont* font = s.context->curFont;
    if (n <= 0 || font == nullptr) {
        return;
    }
    BString string;
    string.setUnicodeCodes(text, static_cast<uint32_t>(n));
    // The anchor may lie at the int range's edge: the aligned origin in 64 bits, held to it.
    int64_t alignedX = anchor.left;
    int64_t alignedY = anchor.top;
    switch (s.textAlign & 0x18) {
        case 8: alignedY -= font->getCharHeight(); break;
        case 0x18: alignedY += int64_t{font->getDescenderHeight()} - font->getCharHeight(); break;
        default: break;
    }
    switch (s.textAlign & 6) {
        case 2: alignedX -= font->getStringWidthExact(&string); break;
        case 6: alignedX -= font->getStringWidthExact(&string) / 2; break;
        default: break;
    }
    int32_t x = Clamped(alignedX);
    int32_t y = Clamped(alignedY);
    int a = font->getRotateAngle();
    if (a != 0) {
        bool degenerate = anchor.left == anchor.right || anchor.top == anchor.bottom;
        if (!degenerate && (a == 90 || a == 180 || a == 270)) {
            tagBPoint c{Midpoint(anchor.left, anchor.right), Midpoint(anchor.top, anchor.bottom)};
            font->setCenterPoint(BPoint(c.x, c.y));
            int r = 360 - a;
            tagBPoint p = a == 90    ? tagBPoint{anchor.right, anchor.top}
                          : a == 180 ? tagBPoint{anchor.right, anchor.bottom}
                                     : tagBPoint{anchor.left, anchor.bottom};
            tagBPoint q = fontrotatePointCalc(p, c, r);
            int32_t d = font->getDescenderHeight();
            tagBPoint q2 = fontrotatePointCalc({q.x, Clamped(int64_t{q.y} + d)}, q, r);
            x = q2.x;
            y = Clamped(int64_t{q2.y} - d);
        } else {
            font->setCenterPoint(BPoint(0, 0));
        }
    }
    // No target is 2^30 pixels wide: text that starts that far out is not drawn, so that the
    // glyphs' offsets from its origin stay inside the int range.
    constexpr int32_t kFarthest = 1 << 30;
    if (x < -kFarthest || x > kFarthest || y < -kFarthest || y > kFarthest) {
        return;
    }
    s.context->drawChars(string, x, y, advances);
}

void WmfLoader::DrawText8(_tagDCRes& s, const uint8_t* text, int n, const _TqRect& anchor, const int32_t* advances)
{
    static const uint16_t kNoFace[32] = {};
    const uint16_t* face = s.font != nullptr ? s.font->face : kNoFace;
    std::vector<uint8_t> bytes(text, text + n);
    if (FaceIs(face, "Times New Roman") || FaceIs(face, "Arial")) {
        // Five bytes of the Western code page as the Korean code page's two-byte codes.
        std::vector<uint8_t> mapped;
        for (uint8_t b : bytes) {
            switch (b) {
                case 0x85: mapped.insert(mapped.end(), {0xA1, 0xA6}); break;
                case 0x93: mapped.insert(mapped.end(), {0xA1, 0xB0}); break;
                case 0x94: mapped.insert(mapped.end(), {0xA1, 0xB1}); break;
                case 0xC4: mapped.insert(mapped.end(), {0xA5, 0xC4}); break;
                case 0xE5: mapped.insert(mapped.end(), {0xA5, 0xE5}); break;
                default: mapped.push_back(b); break;
            }
        }
        bytes.swap(mapped);
    }
    std::vector<uint16_t> units(bytes.size() + 1, 0);
    int count;
    if (FaceIs(face, "Symbol")) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            units[i] = bytes[i];
        }
        count = static_cast<int>(bytes.size());
    } else {
        size_t length = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
        count = TqMultiByteToWideChar(0, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(length),
                                      units.data(), static_cast<int>(units.size()));
    }
    if (count > 0) {
        DrawTextWide(s, units.data(), count, anchor, advances);
    }
}

void WmfLoader::PlayWmfText(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint16_t function = static_cast<uint16_t>(r[4] | (r[5] << 8));
    const uint8_t* p = r + 6;
    const uint32_t paramBytes = bytes - 6;
    if (function == 0x0521) {  // TEXTOUT: length, text, y, x
        if (paramBytes < 2)
            return;
        uint32_t n = static_cast<uint16_t>(S16(p));
        uint32_t padded = (n + 1) & ~1u;
        if (n == 0 || 2 + padded + 4 > paramBytes)
            return;
        int32_t y = S16(p + 2 + padded), x = S16(p + 4 + padded);
        _TqRect anchor{POSX(s, x), POSY(s, y), POSX(s, x), POSY(s, y)};
        DrawText8(s, p + 2, static_cast<int>(n), anchor, nullptr);
        return;
    }
    // EXTTEXTOUT: y, x, length, options, [rectangle], text, [advances]
    if (paramBytes < 8)
        return;
    int32_t y = S16(p), x = S16(p + 2);
    uint32_t n = static_cast<uint16_t>(S16(p + 4));
    uint16_t options = static_cast<uint16_t>(S16(p + 6));
    uint32_t textAt = options == 0 ? 8 : 16;
    uint32_t padded = (n + 1) & ~1u;
    if (n == 0 || textAt + n > paramBytes)
        return;
    _TqRect anchor{POSX(s, x), POSY(s, y), POSX(s, x), POSY(s, y)};
    if (x == 0 && y == 0) {
        anchor.left += static_cast<int32_t>(s.context->curPoint.x);
        anchor.top += static_cast<int32_t>(s.context->curPoint.y);
        anchor.right = anchor.left;
        anchor.bottom = anchor.top;
    }
    std::vector<int32_t> advances;
    if (textAt + padded + 2 * n <= paramBytes) {
        for (uint32_t i = 0; i < n; ++i) {
            advances.push_back(GETW(s, S16(p + textAt + padded + 2 * i)));
        }
    }
    DrawText8(s, p + textAt, static_cast<int>(n), anchor, advances.empty() ? nullptr : advances.data());
    if (!advances.empty()) {
        int64_t sum = 0;
        for (int32_t a : advances)
            sum += a;
        s.context->moveTo(static_cast<double>(anchor.left + sum), anchor.top);
    }
}

void WmfLoader::PlayEmfText(_tagDCRes& s, const uint8_t* r, uint32_t bytes)
{
    const uint32_t type = GetDWORD(r);
    auto w = [r](uint32_t i) { return S32(r + 4 * i); };
    if (type == 97) {  // POLYTEXTOUTW: items of ten words from [10]
        if (bytes < 40)
            return;
        uint32_t items = GetDWORD(r + 36);
        for (uint32_t i = 0; i < items; ++i) {
            uint64_t at = 40 + 40ull * i;
            if (at + 40 > bytes)
                return;
            const uint8_t* item = r + at;
            int32_t x = S32(item), y = S32(item + 4);
            uint32_t n = GetDWORD(item + 8), offset = GetDWORD(item + 12);
            if (n == 0 || offset + 2ull * n > bytes)
                continue;
            std::vector<uint16_t> units(n);
            for (uint32_t k = 0; k < n; ++k)
                units[k] = static_cast<uint16_t>(r[offset + 2 * k] | (r[offset + 2 * k + 1] << 8));
            _TqRect anchor{POSX(s, x), POSY(s, y), POSX(s, x), POSY(s, y)};
            DrawTextWide(s, units.data(), static_cast<int>(n), anchor, nullptr);
        }
        return;
    }
    if (bytes < 52)
        return;
    uint32_t n = GetDWORD(r + 44), offset = GetDWORD(r + 48);
    uint64_t unit = type == 84 ? 2 : 1;
    if (n == 0 || offset + unit * n > bytes)
        return;  // text past the record: skipped
    int32_t l, t, rr, b;
    if ((s.textAlign & 0x18) == 0) {
        l = w(2), t = w(3), rr = w(4), b = w(5);
    } else {
        l = rr = w(9), t = b = w(10);
    }
    POS(s, l, t);
    POS(s, rr, b);
    _TqRect anchor{l, t, rr, b};
    if (type == 83) {
        DrawText8(s, r + offset, static_cast<int>(n), anchor, nullptr);
        return;
    }
    std::vector<uint16_t> units(n);
    for (uint32_t k = 0; k < n; ++k)
        units[k] = static_cast<uint16_t>(r[offset + 2 * k] | (r[offset + 2 * k + 1] << 8));
    DrawTextWide(s, units.data(), static_cast<int>(n), anchor, nullptr);
}
