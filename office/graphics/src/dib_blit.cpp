#include "graphics/dib_blit.h"

#include <array>
#include <cstring>

#include "dib_clip.h"
#include "dib_owned.h"
#include "graphics/dib.h"

namespace {

constexpr int kEntries = 256;

bool PaletteDepth(int bits) { return bits == 1 || bits == 4 || bits == 8; }

// What a palette source's index turns into: its colour, or left alone.
struct IndexTable {
    std::array<uint16_t, kEntries> color{};
    std::array<bool, kEntries> skip{};
};

// Every index the depth can hold, past the palette ones reading entry 0.
void FillPaletteColors(const DibLayout& source, IndexTable* table)
{
    int used = 1 << source.bits;
    for (int i = 0; i < used; ++i) {
        table->color[i] = DibPaletteColor565(source, static_cast<uint32_t>(i));
    }
}

// Where source pixels are read: the bitmap itself, or a copy of its block.
struct SourceRows {
    const uint8_t* pixels;
    size_t rowSize;
};

uint8_t* TargetRow(const DibLayout& target, const BlitBlock& b, int32_t k)
{
    return target.pixels + static_cast<size_t>(b.y.target + k) * target.rowSize;
}

const uint8_t* SourceRow(const SourceRows& rows, const BlitBlock& b, int32_t k)
{
    return rows.pixels + static_cast<size_t>(b.y.source + k * b.y.step) * rows.rowSize;
}

// Visits the block's pixel offsets in the order the overlap asks.
template <class PerPixel>
void ForEachPixel(const BlitBlock& b, CopyOrder order, PerPixel&& perPixel)
{
    for (int32_t r = 0; r < b.y.count; ++r) {
        int32_t k = order.rowsBackward ? b.y.count - 1 - r : r;
        for (int32_t c = 0; c < b.x.count; ++c) {
            int32_t i = order.pixelsBackward ? b.x.count - 1 - c : c;
            perPixel(k, i);
        }
    }
}

template <int Bits>
uint32_t IndexIn(const uint8_t* row, int32_t x)
{
    if constexpr (Bits == 1) {
        return row[x >> 3] >> (7 - (x & 7)) & 1u;
    } else if constexpr (Bits == 4) {
        return (x & 1) != 0 ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    } else {
        return row[x];
    }
}

template <int Bits>
void PaletteRows(const DibLayout& target, const SourceRows& source, const BlitBlock& b, const IndexTable& table)
{
    for (int32_t k = 0; k < b.y.count; ++k) {
        uint8_t* out = TargetRow(target, b, k) + 2 * static_cast<size_t>(b.x.target);
        const uint8_t* in = SourceRow(source, b, k);
        int32_t sx = b.x.source;
        for (int32_t i = 0; i < b.x.count; ++i, sx += b.x.step) {
            uint32_t index = IndexIn<Bits>(in, sx);
            if (!table.skip[index]) {
                StorePixel16(out + 2 * static_cast<size_t>(i), table.color[index]);
            }
        }
    }
}

void PaletteBlit(const DibLayout& target, const SourceRows& source, int bits, const BlitBlock& b,
                 const IndexTable& table)
{
    switch (bits) {
        case 1: PaletteRows<1>(target, source, b, table); break;
        case 4: PaletteRows<4>(target, source, b, table); break;
        default: PaletteRows<8>(target, source, b, table); break;
    }
}

void HicolorBlit(const DibLayout& target, const SourceRows& source, const BlitBlock& b, const ColorKey& key,
                 CopyOrder order)
{
    if (!key.active && b.x.step == 1) {
        for (int32_t r = 0; r < b.y.count; ++r) {
            int32_t k = order.rowsBackward ? b.y.count - 1 - r : r;
            std::memmove(TargetRow(target, b, k) + 2 * static_cast<size_t>(b.x.target),
                         SourceRow(source, b, k) + 2 * static_cast<size_t>(b.x.source),
                         2 * static_cast<size_t>(b.x.count));
        }
        return;
    }
    ForEachPixel(b, order, [&](int32_t k, int32_t i) {
        uint16_t v = LoadPixel16(SourceRow(source, b, k) + 2 * static_cast<size_t>(b.x.source + i * b.x.step));
        if (!key.active || v != key.color565) {
            StorePixel16(TargetRow(target, b, k) + 2 * static_cast<size_t>(b.x.target + i), v);
        }
    });
}

// A mirrored block read from the bitmap it is written to: its source pixels are taken
// aside first, so the copy reads the picture as it was.
TqOwned<uint8_t> CopyAside(const DibLayout& source, BlitBlock* b, SourceRows* rows)
{
    int32_t left = b->x.step > 0 ? b->x.source : b->x.source - b->x.count + 1;
    int32_t top = b->y.step > 0 ? b->y.source : b->y.source - b->y.count + 1;
    size_t rowSize = 2 * static_cast<size_t>(b->x.count);
    TqOwned<uint8_t> aside(
        static_cast<uint8_t*>(TqMalloc(static_cast<int>(rowSize * static_cast<size_t>(b->y.count)))));
    if (aside == nullptr) {
        return aside;
    }
    for (int32_t k = 0; k < b->y.count; ++k) {
        std::memcpy(aside.get() + rowSize * static_cast<size_t>(k),
                    source.pixels + static_cast<size_t>(top + k) * source.rowSize + 2 * static_cast<size_t>(left),
                    rowSize);
    }
    b->x.source -= left;
    b->y.source -= top;
    *rows = SourceRows{aside.get(), rowSize};
    return aside;
}

struct Blit {
    DibLayout target;
    DibLayout source;
    BlitBlock block;
};

// The layouts and clipped block of a copy into a 16-bit target, or false.
bool PrepareBlit(const _tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                 int32_t sy, int32_t width, int32_t height, const PlaneWindow* plane, Blit* blit)
{
    return ReadDibLayout(target, &blit->target) && blit->target.bits == 16 && ReadDibLayout(source, &blit->source) &&
           ClipBlock(blit->target, x, y, blit->source, sx, sy, width, height, plane, &blit->block);
}

bool Mirrored(const BlitBlock& b) { return b.x.step < 0 || b.y.step < 0; }

// The copy of BitBltDDB and BitBltDDB_Faster: a palette source through its index table
// (`key` by index), a 16-bit source by value.
int CopyBlock(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
              int32_t sy, int32_t width, int32_t height, uint32_t keyWord)
{
    Blit blit;
    if (!PrepareBlit(target, x, y, source, sx, sy, width, height, nullptr, &blit)) {
        return 0;
    }
    const DibLayout& s = blit.source;
    ColorKey key = ResolveColorKey(keyWord, s.bits);
    SourceRows rows{s.pixels, s.rowSize};
    if (PaletteDepth(s.bits)) {
        IndexTable table;
        FillPaletteColors(s, &table);
        if (key.active) {
            table.skip[key.index] = true;
        }
        PaletteBlit(blit.target, rows, s.bits, blit.block, table);
        return 1;
    }
    if (s.bits != 16) {
        return 0;
    }
    bool same = target == source;
    TqOwned<uint8_t> aside;
    if (same && Mirrored(blit.block)) {
        aside = CopyAside(s, &blit.block, &rows);
        if (aside == nullptr) {
            return 0;
        }
        same = false;
    }
    HicolorBlit(blit.target, rows, blit.block, key, OrderForOverlap(same, blit.block));
    return 1;
}

}  // namespace

int BitBltDDB(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
              int32_t sy, int32_t width, int32_t height, uint32_t key)
{
    return CopyBlock(target, x, y, source, sx, sy, width, height, key);
}

int BitBltDDB_Faster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                     int32_t sy, int32_t width, int32_t height)
{
    if (width < 0 || height < 0) {
        return 0;
    }
    return CopyBlock(target, x, y, source, sx, sy, width, height, kNoTransparentColor);
}

int BitBltDDB_ByOption(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height, uint32_t keyIndex, uint32_t color, int option)
{
    Blit blit;
    if ((option != 0 && option != 1) || !PrepareBlit(target, x, y, source, sx, sy, width, height, nullptr, &blit) ||
        !PaletteDepth(blit.source.bits)) {
        return 0;
    }
    const DibLayout& s = blit.source;
    uint32_t key = keyIndex & ((1u << s.bits) - 1);
    IndexTable table;
    FillPaletteColors(s, &table);
    if (color != kNoTransparentColor) {
        uint16_t c = ColorWordTo565(color);
        if (option == 0) {
            table.color[key] = c;
        } else {
            table.color.fill(c);
        }
    }
    table.skip[key] = option == 1;
    PaletteBlit(blit.target, SourceRows{s.pixels, s.rowSize}, s.bits, blit.block, table);
    return 1;
}

uint16_t AlphaBlendPalette(const uint8_t* entry, uint16_t multiplier)
{
    uint32_t red = uint32_t{entry[2]} * (multiplier >> 11) / 248;
    uint32_t green = uint32_t{entry[1]} * (multiplier >> 5 & 0x3F) / 252;
    uint32_t blue = uint32_t{entry[0]} * (multiplier & 0x1F) / 248;
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

uint16_t AlphaBlendHicolor(uint16_t multiplier, uint16_t color)
{
    uint32_t red = (uint32_t{multiplier} >> 11) * (uint32_t{color} >> 11) / 31;
    uint32_t green = (uint32_t{multiplier} >> 5 & 0x3F) * (uint32_t{color} >> 5 & 0x3F) / 63;
    uint32_t blue = (uint32_t{multiplier} & 0x1F) * (uint32_t{color} & 0x1F) / 31;
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

namespace {

const uint8_t* PaletteEntry(const DibLayout& s, uint32_t index)
{
    return s.palette + 4 * static_cast<size_t>(index < s.paletteEntries ? index : 0);
}

// The source colour of offset (k, i) multiplied by a mask pixel.
uint16_t Masked(const DibLayout& s, const BlitBlock& b, int32_t k, int32_t i, uint16_t m)
{
    int32_t sx = b.x.source + i;
    int32_t sy = b.y.source + k;
    if (s.bits == 16) {
        return AlphaBlendHicolor(
            m, LoadPixel16(s.pixels + static_cast<size_t>(sy) * s.rowSize + 2 * static_cast<size_t>(sx)));
    }
    return AlphaBlendPalette(PaletteEntry(s, DibIndexAt(s, sx, sy)), m);
}

}  // namespace

int MaskBltDDB(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
               int32_t sy, int32_t width, int32_t height, const _tBITMAPINFOHEADER* mask, int32_t mx, int32_t my)
{
    if (width < 0 || height < 0) {
        return 0;
    }
    DibLayout s;
    if (!ReadDibLayout(source, &s) || (s.bits != 4 && s.bits != 8 && s.bits != 16)) {
        return 0;
    }
    DibLayout m;
    if (!ReadDibLayout(mask, &m) || m.bits != 16) {
        return BitBltDDB_Faster(target, x, y, source, sx, sy, width, height);
    }
    PlaneWindow plane{mx, my, m.width, m.height};
    Blit blit;
    if (!PrepareBlit(target, x, y, source, sx, sy, width, height, &plane, &blit)) {
        return 0;
    }
    const BlitBlock& b = blit.block;
    CopyOrder order = OrderForOverlap(target == source, b);
    ForEachPixel(b, order, [&](int32_t k, int32_t i) {
        uint16_t mp = LoadPixel16(m.pixels + static_cast<size_t>(b.y.plane + k) * m.rowSize +
                                  2 * static_cast<size_t>(b.x.plane + i));
        if (mp != 0) {
            StorePixel16(TargetRow(blit.target, b, k) + 2 * static_cast<size_t>(b.x.target + i),
                         Masked(s, b, k, i, mp));
        }
    });
    return 1;
}

namespace {

uint16_t BlendFields(uint16_t source, uint16_t target, uint32_t a)
{
    uint32_t na = 255 - a;
    uint32_t red = (a * (source >> 11) + na * (target >> 11)) / 255;
    uint32_t green = (a * (source >> 5 & 0x3F) + na * (target >> 5 & 0x3F)) / 255;
    uint32_t blue = (a * (source & 0x1F) + na * (target & 0x1F)) / 255;
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

}  // namespace

int MaskBltAlpha(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                 int32_t sy, int32_t width, int32_t height, const _tBITMAPINFOHEADER* alpha)
{
    DibLayout a;
    if (width < 0 || height < 0 || !ReadDibLayout(alpha, &a) || (a.bits != 8 && a.bits != 1)) {
        return 0;
    }
    // The alpha plane is read at the source's own coordinates.
    PlaneWindow plane{sx, sy, a.width, a.height};
    Blit blit;
    if (!PrepareBlit(target, x, y, source, sx, sy, width, height, &plane, &blit) || blit.source.bits != 16) {
        return 0;
    }
    const BlitBlock& b = blit.block;
    const DibLayout& s = blit.source;
    ForEachPixel(b, OrderForOverlap(target == source, b), [&](int32_t k, int32_t i) {
        uint32_t level =
            a.bits == 8 ? a.pixels[static_cast<size_t>(b.y.plane + k) * a.rowSize + static_cast<size_t>(b.x.plane + i)]
                        : DibIndexAt(a, b.x.plane + i, b.y.plane + k) * 255;
        if (level == 0) {
            return;
        }
        uint16_t sp = LoadPixel16(s.pixels + static_cast<size_t>(b.y.source + k) * s.rowSize +
                                  2 * static_cast<size_t>(b.x.source + i));
        uint8_t* out = TargetRow(blit.target, b, k) + 2 * static_cast<size_t>(b.x.target + i);
        StorePixel16(out, level == 255 ? sp : BlendFields(sp, LoadPixel16(out), level));
    });
    return 1;
}
