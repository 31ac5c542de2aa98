// Measuring and drawing glyphs with the current font state: width families, width fitting,
// the glyph cache and the drawing effects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <ft2build.h>
#include FT_OUTLINE_H

#include "fennik_ftsystem.h"
#include "font_names.h"
#include "font_width_tables.h"
#include "fonts/fennik_font.h"
#include "fonts/host_faces.h"
#include "rt/engine_hooks.h"

namespace {

constexpr uint32_t kReplacementGlyph = 0x25A1;
constexpr uint32_t kPerMille = 0x2030;
constexpr uint32_t kIdeographicSpace = 0x3000;
constexpr int kWorkbook = 10;
constexpr uint32_t kWhite = 0x00FFFFFF;

bool IsCjk(uint32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool IsHangul(uint32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F); }

bool IsNarrowGlyph(uint32_t c)
{
    return c < 128 && std::strchr("!'(),.1:;I[]fijlrt{|}`", static_cast<int>(c)) != nullptr && c != 0;
}

// The characters measured with the glyph of U+2030 unless the name is Japanese.
bool InSymbolSet(uint32_t c)
{
    static const uint32_t ranges[][2] = {
        {0x2010, 0x2010}, {0x2015, 0x2015}, {0x2025, 0x2026}, {0x2030, 0x2030}, {0x203B, 0x203B}, {0x2103, 0x2103},
        {0x2116, 0x2116}, {0x2121, 0x2121}, {0x212B, 0x212B}, {0x2160, 0x2169}, {0x2190, 0x2190}, {0x2192, 0x2192},
        {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2200, 0x2200}, {0x2203, 0x2203}, {0x2207, 0x2208}, {0x220B, 0x220B},
        {0x2211, 0x2211}, {0x221D, 0x221D}, {0x221F, 0x2220}, {0x2227, 0x222A}, {0x222C, 0x222C}, {0x222E, 0x222E},
        {0x2234, 0x2235}, {0x223D, 0x223D}, {0x2252, 0x2252}, {0x2261, 0x2261}, {0x2266, 0x2267}, {0x226A, 0x226B},
        {0x2282, 0x2283}, {0x2286, 0x2287}, {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x2473},
        {0x2500, 0x254B}, {0x25A0, 0x25A1}, {0x25B2, 0x25B3}, {0x25BC, 0x25BD}, {0x25C6, 0x25C7}, {0x25CB, 0x25CB},
        {0x25CE, 0x25CF}, {0x25EF, 0x25EF}, {0x2605, 0x2606}, {0x266D, 0x266D}, {0x3001, 0x3003}, {0x3008, 0x3015},
        {0x301D, 0x301D}, {0x301F, 0x301F}, {0x308E, 0x308E}, {0x3231, 0x3232}, {0x3239, 0x3239}, {0x32A4, 0x32A8},
        {0x3303, 0x3303}, {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327},
        {0x332B, 0x332B}, {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D}, {0x3351, 0x3351},
        {0x3357, 0x3357}, {0x337B, 0x337E}, {0x338E, 0x338F}, {0x339C, 0x339E}, {0x33A1, 0x33A1}, {0x33C4, 0x33C4},
        {0x33CD, 0x33CD}, {0x4EDD, 0x4EDD}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF5E},
        {0xFFE0, 0xFFE6},
    };
    for (const auto& r : ranges) {
        if (c >= r[0] && c <= r[1]) {
            return true;
        }
    }
    return false;
}

// The outline's advance in whole device pixels, as its metrics give it: untransformed.
int32_t OutlineAdvance(FT_GlyphSlot slot) { return static_cast<int32_t>((slot->metrics.horiAdvance + 32) >> 6); }

bool SlotHasPixels(FT_GlyphSlot slot) { return slot->bitmap.width > 0 && slot->bitmap.rows > 0; }

}  // namespace

// How far a loaded glyph moves the pen, in whole device pixels. Not the ink's extent
// (bitmap left + width): that is narrower than the advance for glyphs with side bearings.
// Upright, the transformed advance carries the fitting scale; turned, the transform is
// the rotation alone and would turn the advance too, so the untransformed one serves.
int32_t FennikFont::SlotAdvance(FT_GlyphSlot slot) const
{
    return rotation != 0 ? OutlineAdvance(slot) : static_cast<int32_t>((slot->advance.x + 32) >> 6);
}

// ---- tables ----

int FennikFont::SearchTable(uint32_t c, int32_t matched)
{
    if (c == 32) {
        return 1;
    }
    return matched == -1 && ((c >= 32 && c <= 127) || IsCjk(c) || IsHangul(c)) ? 1 : 0;
}

int32_t FennikFont::OriginalTableCal(uint32_t c, bool withBold)
{
    int32_t index = 0;
    FT_Face face = GetFontFace(c, true, &index, nullptr);
    if (face == nullptr) {
        return 0;
    }
    uint8_t kept = bold;
    bold = withBold ? 1 : 0;
    // Only the advance is wanted: the glyph is loaded and emboldened but not drawn (the
    // start measured some two hundred glyphs at 200 pixels, drawing each for nothing).
    int status = FTLoadChar(face, c, loadFlags & ~FT_LOAD_RENDER, currentFace);
    bold = kept;
    return status == 0 ? SlotAdvance(face->glyph) : 0;
}

void FennikFont::InitialFontTable()
{
    coordinateType = 0;
    SetFontSize(200, 200, false);
    FT_Face face = GetCurrFace();
    const char* name = face != nullptr && face->family_name != nullptr ? face->family_name : "";
    uint16_t units[256] = {};
    int n = 0;
    for (; name[n] != 0 && n < 255; ++n) {
        units[n] = static_cast<uint8_t>(name[n]);
    }
    int32_t f = SetFontName(units, n);
    baseFamily = static_cast<int16_t>(f);
    family = static_cast<uint16_t>(f);
    arrBaseFontTable[0] = static_cast<int16_t>(OriginalTableCal(32, false));
    arrBaseBoldFontTable[0] = static_cast<int16_t>(OriginalTableCal(32, true));
    for (uint32_t c = 33; c <= 127; ++c) {
        arrBaseFontTable[c - 32] = static_cast<int16_t>(OriginalTableCal(c, false));
        arrBaseBoldFontTable[c - 32] = static_cast<int16_t>(OriginalTableCal(c, true));
    }
    const uint32_t wide[2] = {0x5343, 0xAC00};
    for (int i = 0; i < 2; ++i) {
        int16_t regular = static_cast<int16_t>(OriginalTableCal(wide[i], false));
        int16_t heavy = static_cast<int16_t>(OriginalTableCal(wide[i], true));
        arrBaseFontTable[96 + i] = regular == 0 ? 200 : regular;
        arrBaseBoldFontTable[96 + i] = regular == 0 ? 200 : heavy;
    }
    fixedPitchBase = arrBaseFontTable['W' - 32] - arrBaseFontTable['L' - 32] < 20 ? 1 : 0;
}

// Which table entry measures c: its value, the units of the em it is in and whether the
// width ratio scales it; `own` is set instead for a matched face's own space, in device pixels.
FennikFont::TableEntry FennikFont::TableEntryOf(uint32_t c, bool useBase)
{
    int column = IsCjk(c) ? 96 : IsHangul(c) ? 97 : (c >= 32 && c <= 127 ? static_cast<int>(c) - 32 : 0);
    int fixedColumn = IsCjk(c) ? 1 : IsHangul(c) ? 2 : 0;
    // A family face or the host's face draws the glyph at its own width: nothing to fit from
    // the base face's.
    if (familySlot != -1 || (useBase && HostFaceDrawing(c, nullptr) != nullptr)) {
        useBase = false;
    }
    TableEntry t;
    if (family == 107 || family == 108) {
        uint32_t code = (c & 0xFF00) == 0xF000 ? (c & 0xFF) : c;
        int symbolColumn = code >= 32 && code <= 254 ? static_cast<int>(code) - 32 : 0;
        t.entry = (bold != 0 ? arrSCBoldFontTable : arrSCFontTable)[family - 107][symbolColumn];
    } else if (useBase) {
        t.entry = (bold != 0 ? arrBaseBoldFontTable : arrBaseFontTable)[column];
        t.applyRatio = false;
    } else if (int32_t own = c == 32 ? MatchedFaceSpace() : -1; own >= 0) {
        t.own = own;
    } else if (const int16_t* host = HostRow(); host != nullptr && host[column] > 0) {
        t.entry = host[column];
        t.unitsPerEm = kHostRowUnitsPerEm;
    } else if (family == baseFamily || family == 0 || (family > kTableFamilies && family < 100) || family > 108) {
        t.entry = (bold != 0 ? arrBaseBoldFontTable : arrBaseFontTable)[column];
    } else if (family >= 100) {
        t.entry = arrSFontTable[family - 100][fixedColumn];
    } else {
        t.entry = (bold != 0 ? arrBoldFontTable : arrFontTable)[family - 1][column];
    }
    return t;
}

int32_t FennikFont::GetTableWidth(uint32_t c, bool useBase)
{
    const TableEntry t = TableEntryOf(c, useBase);
    if (t.own >= 0) {
        return Caller(t.own);
    }
    const int32_t entry = t.entry;
    const int32_t unitsPerEm = t.unitsPerEm;
    const bool applyRatio = t.applyRatio;
    // A host face's width is its advance rounded: cut, each character came out half a unit
    // short, and a line of some ninety characters held a word more than the face sets on it.
    // The tables' entries are cut as they always were: their 1/200 em errs either way, and
    // lines measured by them break where the faces beside them do.
    if (unitsPerEm == kHostRowUnitsPerEm) {
        const double ratio = applyRatio ? widthRatio / 100.0 : 1.0;
        return static_cast<int32_t>(std::lround(static_cast<double>(size) * entry * ratio / unitsPerEm));
    }
    if (applyRatio && widthRatio != 100) {
        return static_cast<int32_t>(static_cast<double>(size) * (static_cast<double>(entry) * widthRatio / 100) / 200);
    }
    return static_cast<int32_t>(static_cast<int64_t>(size) * entry / 200);
}

// The width unrounded, in 1/kFineWidthUnits of the caller's unit: what a stretch of glyphs
// sums before it is rounded once. Only a host face's advance is kept unrounded: a table's
// entry stays cut as GetTableWidth cuts it, since summed unrounded the tables' 1/200 em
// (Times New Roman's "a" 0.445 em against the face's 0.4438) set lines longer than the
// faces drawn beside them.
int64_t FennikFont::GetTableWidthFine(uint32_t c, bool useBase)
{
    const TableEntry t = TableEntryOf(c, useBase);
    if (t.own >= 0 || t.unitsPerEm != kHostRowUnitsPerEm) {
        return static_cast<int64_t>(GetTableWidth(c, useBase)) * kFineWidthUnits;
    }
    const double ratio = t.applyRatio ? widthRatio / 100.0 : 1.0;
    return std::llround(static_cast<double>(size) * t.entry * ratio * kFineWidthUnits / t.unitsPerEm);
}

// A name without a width row has the base face's row (family 0) or the row of the name
// before it; a loaded face of that name would otherwise space its words by another face's
// space.
int32_t FennikFont::MatchedFaceSpace()
{
    if (nameHasRow || familySlot != -1 || matchedFace < 0 || matchedFace >= faceCount ||
        faces[matchedFace] == nullptr) {
        return -1;
    }
    FT_Face face = faces[matchedFace];
    if (!SelectWindowsCharmap(face, matchedFace) || FT_Get_Char_Index(face, 32) == 0 ||
        FT_Load_Char(face, 32, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return -1;
    }
    return static_cast<int32_t>((face->glyph->metrics.horiAdvance * widthRatio / 100 + 32) >> 6);
}

// A name without a width row that matched no loaded face measures as the face the host
// draws it with would, not as the row of the name before it or the base face's, which
// describe other faces. Glyphs drawn by another face are fitted to these widths as to any
// row's.
const HostFaceMatch* FennikFont::HostMatch()
{
    if ((nameHasRow && !DrawnByHostFace(family)) || matchedFace != -1 || hostName[0] == 0 ||
        (nameHasRow && !HostFaceKeepsRow())) {
        return nullptr;
    }
    const int kind = HostStyle();
    if (!hostMatchesLooked[kind]) {
        hostMatches[kind] = HostFaceMatchOf(hostName, bold != 0, italic != 0);
        hostMatchSlots[kind] = hostMatches[kind] != nullptr ? HostFaceSlot(hostMatches[kind]) : -1;
        hostMatchesLooked[kind] = true;
    }
    return hostMatches[kind];
}

// A host without the named face or one metric-compatible with it falls back to a face of
// another design: the name's row, not that face, measures its text as the document's author saw
// it.
bool FennikFont::HostFaceKeepsRow()
{
    if (hostFaceKeepsRow < 0) {
        const HostFaceMatch* upright = HostFaceMatchOf(hostName, false, false);
        hostFaceKeepsRow = upright != nullptr && family >= 1 && family <= kTableFamilies &&
                                   HostFaceFitsRow(*upright, arrFontTable[family - 1])
                               ? 1
                               : 0;
    }
    return hostFaceKeepsRow == 1;
}

const int16_t* FennikFont::HostRow()
{
    const HostFaceMatch* match = HostMatch();
    return match != nullptr ? match->widths : nullptr;
}

// The glyphs of a name measured by its host match are that face's own: no other face fitted
// to its widths.
FT_Face FennikFont::HostFaceDrawing(uint32_t c, int32_t* index)
{
    // The symbol and dingbat names keep their own faces, which place glyphs as those faces do.
    if (HostMatch() == nullptr || GetSpecialFontFlag() != 0) {
        return nullptr;
    }
    const int32_t slot = hostMatchSlots[HostStyle()];
    if (slot < 0 || FT_Get_Char_Index(hostFaces[slot], c) == 0) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = kMaxFaces + slot;
    }
    return hostFaces[slot];
}

int32_t FennikFont::GetFontRatiobyWidth(int32_t width, int32_t target)
{
    // No ratio can be formed from a zero width or a family without an average: 100.
    if (family == 0 || width == 0 || family > kTableFamilies || arrAverFontTable[family] == 0) {
        return 100;
    }
    double ratio = (static_cast<double>(target) / width) / (arrAverFontTable[family] / 200.0) * 100;
    return static_cast<int16_t>(static_cast<int32_t>(ratio));
}

FT_Fixed FennikFont::CorrectionScale(uint32_t c, int32_t baseWidth, int32_t tableWidth, int32_t ratio)
{
    // A base width of 0 gives nothing to fit against: the ratio alone applies.
    if (baseWidth == tableWidth || baseWidth == 0 || fixedPitchBase != 0) {
        return ratio == 100 ? 0x10000 : ratio * 65536 / 100;
    }
    double fit = static_cast<double>(tableWidth) / baseWidth;
    if (IsNarrowGlyph(c)) {
        if (narrowGlyphLimit == 0) {
            int32_t base = GetTableWidth('a', true);
            narrowGlyphLimit = base != 0 ? static_cast<double>(GetTableWidth('a', false)) / base : 1.0;
        }
        return static_cast<FT_Fixed>(std::min(fit, narrowGlyphLimit) * 65536);
    }
    if (bold != 0 && zoom <= 99 && fit > 1) {
        return static_cast<FT_Fixed>(0.9 * fit * 65536);
    }
    return static_cast<FT_Fixed>(fit * 65536);
}

void FennikFont::SetCorrectionWidth(uint32_t c, int32_t baseWidth, int32_t tableWidth, int32_t ratio, int32_t x,
                                    int32_t y)
{
    FT_Matrix m = {CorrectionScale(c, baseWidth, tableWidth, ratio), italic != 0 ? 0x4000 : 0, 0, 0x10000};
    FT_Matrix upright = m;
    upright.xy = 0;
    ApplyTransform(m, upright, nullptr);
    if (rotation != 0) {
        RotatebyAngle(x, y);
    }
}

// ---- the glyph record ----

uint8_t* FennikFont::MakeHashKey(uint32_t c, int32_t kind, int32_t faceIndex, int32_t scale)
{
    FennikGlyphKeyFields fields{c,       pixelHeight, pixelWidth, italic,    rotation,   bold,
                                outline, kind,        widthRatio, faceIndex, familySlot, scale};
    PackGlyphKey(fields, hashKey);
    return hashKey;
}

bool FennikFont::DescribeSlot(FT_Face face, FENNIK_BITMAP_FONT* record) const
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 ||
        (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
         bitmap.pixel_mode != FT_PIXEL_MODE_LCD)) {
        return false;
    }
    record->width = static_cast<int32_t>(bitmap.width);
    record->rows = static_cast<int32_t>(bitmap.rows);
    record->left = face->glyph->bitmap_left;
    record->top = pixelHeight - face->glyph->bitmap_top;
    record->pixelMode = bitmap.pixel_mode;
    record->bits = nullptr;
    record->advance = SlotAdvance(face->glyph);
    return true;
}

namespace {

// Rows are copied by the bitmap's pitch: FreeType pads them, and an upward-flowing bitmap
// starts with its bottom row.
void CopySlotRows(const FT_Bitmap& bitmap, const FENNIK_BITMAP_FONT& record)
{
    const uint8_t* top =
        bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<ptrdiff_t>(-bitmap.pitch) * (record.rows - 1);
    copy_image_bytealign(record.bits, top, GlyphRowBytes(record), record.rows, bitmap.pitch);
}

}  // namespace

FENNIK_BITMAP_FONT* FennikFont::MakeFennikBitmap(FT_Face face)
{
    FENNIK_BITMAP_FONT shape{};
    if (glyphCache == nullptr || !DescribeSlot(face, &shape)) {
        return nullptr;
    }
    auto* record = static_cast<FENNIK_BITMAP_FONT*>(glyphCache->CacheMalloc(sizeof(FENNIK_BITMAP_FONT)));
    if (record == nullptr) {
        return nullptr;
    }
    *record = shape;
    const size_t n = static_cast<size_t>(GlyphRowBytes(*record)) * record->rows;
    record->bits = static_cast<uint8_t*>(glyphCache->CacheMalloc(n));
    if (record->bits == nullptr) {
        glyphCache->CacheFree(record, sizeof(FENNIK_BITMAP_FONT));
        return nullptr;
    }
    CopySlotRows(face->glyph->bitmap, *record);
    return record;
}

FENNIK_BITMAP_FONT* FennikFont::UncachedSlotGlyph(FT_Face face)
{
    if (!DescribeSlot(face, &slotGlyph)) {
        return nullptr;
    }
    try {
        slotGlyphBits.resize(static_cast<size_t>(GlyphRowBytes(slotGlyph)) * slotGlyph.rows);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    slotGlyph.bits = slotGlyphBits.data();
    CopySlotRows(face->glyph->bitmap, slotGlyph);
    return &slotGlyph;
}

void FennikFont::RenderHollow(FT_GlyphSlot slot)
{
    FT_Outline inner;
    if (FT_Outline_New(gTTF_library, slot->outline.n_points, slot->outline.n_contours, &inner) != 0) {
        slot->bitmap.width = slot->bitmap.rows = 0;
        return;
    }
    FT_Outline_Copy(&slot->outline, &inner);
    // Thinning moves only the right and top borders: centre the result by half of it.
    FT_Outline_Embolden(&inner, -128);
    FT_Outline_Translate(&inner, 64, 64);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        FT_Outline_Done(gTTF_library, &inner);
        return;
    }
    FT_Bitmap& outer = slot->bitmap;
    std::vector<uint8_t> cut(static_cast<size_t>(outer.width) * outer.rows, 0);
    FT_Bitmap target = {};
    target.width = outer.width;
    target.rows = outer.rows;
    target.pitch = static_cast<int>(outer.width);
    target.buffer = cut.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Translate(&inner, -slot->bitmap_left * 64, (static_cast<int>(outer.rows) - slot->bitmap_top) * 64);
    FT_Outline_Get_Bitmap(gTTF_library, &inner, &target);
    FT_Outline_Done(gTTF_library, &inner);
    // FT_Outline_Get_Bitmap fills rows bottom-up for a positive pitch's top-down layout.
    for (unsigned r = 0; r < outer.rows; ++r) {
        uint8_t* row = outer.buffer + static_cast<ptrdiff_t>(r) * outer.pitch;
        const uint8_t* hole = cut.data() + static_cast<size_t>(r) * outer.width;
        for (unsigned x = 0; x < outer.width; ++x) {
            row[x] = static_cast<uint8_t>(std::max(0, row[x] - hole[x]));
        }
    }
}

FENNIK_BITMAP_FONT* FennikFont::GlyphFor(FT_Face face, int32_t faceIndex, uint32_t c, int32_t kind, bool useCache,
                                         bool fit, int32_t base, int32_t table, bool* missing, bool* owned)
{
    *missing = false;
    *owned = false;
    uint8_t key[kGlyphKeySize];
    const int32_t scale = fit ? static_cast<int32_t>(CorrectionScale(c, base, table, widthRatio)) : 0x10000;
    std::memcpy(key, MakeHashKey(c, kind, faceIndex, scale), kGlyphKeySize);
    if (useCache && glyphCache != nullptr) {
        if (FENNIK_BITMAP_FONT* hit = glyphCache->lookup_MEMIDHash(key)) {
            return hit;
        }
    }
    if (fit) {
        SetCorrectionWidth(c, base, table, widthRatio, 0, 0);
    }
    int status = FTLoadChar(face, c, loadFlags, faceIndex);
    if (fit) {
        SetCorrectionWidth(c, 0, 0, 100, 0, 0);
    }
    if (status == -1) {
        *missing = true;
        return nullptr;
    }
    FENNIK_BITMAP_FONT* record = MakeFennikBitmap(face);
    if (record == nullptr) {
        // The engine's memory is spent (a tall page's screens hold most of it): the glyph is
        // drawn all the same, from a copy of its own, or a line would show with a letter gone.
        return UncachedSlotGlyph(face);
    }
    if (!useCache || glyphCache->add_MEMIDHash(key, record) < 0) {
        *owned = true;
    }
    return record;
}

int32_t FennikFont::Record(int32_t callerWidth)
{
    if (pixelHeight != lastWidthHeight) {
        lastWidthHeight = pixelHeight;
        lastWidth = callerWidth;
    }
    return callerWidth;
}

uint32_t FennikFont::MeasuredDingbat(uint32_t c) const { return IsWingdings23Name() ? DingbatSubstitute(c) : c; }

// Only for characters measured from their glyph: a table character keeps its table width.
uint32_t FennikFont::SymbolSetSubstitute(uint32_t c) const
{
    return !IsWingdings23Name() && !IsJapaneseFont() && InSymbolSet(c) ? kPerMille : c;
}

// Measures c from its glyph: the cache or a load fitted as asked, then the replacement
// glyph, then 0. The width comes from the slot even when no record could be kept.
int32_t FennikFont::MeasureGlyph(uint32_t c, int32_t kind, bool fit, int32_t base, int32_t table)
{
    for (uint32_t code : {c, kReplacementGlyph}) {
        int32_t index = 0;
        FT_Face face = GetFontFace(code, false, &index, nullptr);
        if (face == nullptr) {
            return 0;
        }
        bool missing = false;
        bool owned = false;
        if (FENNIK_BITMAP_FONT* glyph = GlyphFor(face, index, code, kind, true, fit, base, table, &missing, &owned)) {
            int32_t advance = glyph->advance;
            if (owned) {
                glyphCache->FreeRecord(glyph);
            }
            return advance;
        }
        if (!missing && SlotHasPixels(face->glyph)) {
            return SlotAdvance(face->glyph);
        }
    }
    return 0;
}

// ---- measuring ----

int32_t FennikFont::GetCharWidth(uint32_t c)
{
    c = MeasuredDingbat(c);
    if (SearchTable(c, matchedFace) != 0 || family == 107 || family == 108) {
        return GetTableWidth(c, false);
    }
    if (IsSkipDrawChar(c) == 1) {
        return 0;
    }
    return Record(Caller(MeasureGlyph(SymbolSetSubstitute(c), 0, widthRatio != 100, 0, 0)));
}

int64_t FennikFont::GetCharWidthFine(uint32_t c)
{
    const uint32_t measured = MeasuredDingbat(c);
    if (SearchTable(measured, matchedFace) != 0 || family == 107 || family == 108) {
        return GetTableWidthFine(measured, false);
    }
    return static_cast<int64_t>(GetCharWidth(c)) * kFineWidthUnits;
}

int32_t FennikFont::GetCharWidthForString(uint32_t c)
{
    bool workbookItalic = italic != 0 && IsWorkbook();
    if (workbookItalic) {
        SetItalic(false);
    }
    int32_t result = 0;
    c = MeasuredDingbat(c);
    if (IsSkipDrawChar(c) != 1) {
        bool table = SearchTable(c, matchedFace) != 0;
        c = table ? c : SymbolSetSubstitute(c);
        int32_t t = table ? Px(GetTableWidth(c, fixedPitchBase != 0)) : 0;
        int32_t b = table ? Px(GetTableWidth(c, true)) : 0;
        if (c == 32) {
            result = Caller(t);
        } else {
            result = Record(Caller(MeasureGlyph(c, t - b, t != b || widthRatio != 100, b, t)));
        }
    }
    if (workbookItalic) {
        SetItalic(true);
    }
    return result;
}

int32_t FennikFont::GetCharWidthExact(uint32_t c)
{
    c = MeasuredDingbat(c);
    const bool table = SearchTable(c, matchedFace) != 0;
    if (table) {
        if (fixedPitchBase == 0) {
            return GetTableWidth(c, false);
        }
        if (c == 32 || italic != 0) {
            return GetTableWidth(c, true);
        }
    } else if (IsSkipDrawChar(c) == 1) {
        return 0;
    } else if (glyphCache == nullptr) {
        return GetTableWidth(32, true);
    }
    c = table ? c : SymbolSetSubstitute(c);
    return static_cast<int16_t>(Record(Caller(MeasureGlyph(c, 0, widthRatio != 100, 0, 0))));
}

int32_t FennikFont::GetCharOutlineWidth(uint32_t c)
{
    if (c == 32) {
        return GetTableWidth(32, false);
    }
    if (IsSkipDrawChar(c) == 1) {
        return 0;
    }
    if (rotation != 0) {
        RotatebyAngle(0, 0);
    }
    int32_t index = 0;
    FT_Face face = GetFontFace(c, false, &index, nullptr);
    if (face == nullptr || FTLoadChar(face, c, loadFlags | FT_LOAD_NO_BITMAP, index) != 0) {
        return 0;
    }
    return Caller(OutlineAdvance(face->glyph));
}

FT_Face FennikFont::MetricsFace() const { return familySlot != -1 ? familyFaces[familySlot] : GetCurrFace(); }

int32_t FennikFont::GetCharHeight()
{
    FT_Face face = MetricsFace();
    return face != nullptr ? static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6)
                           : 0;
}

int32_t FennikFont::GetCharAscent()
{
    FT_Face face = MetricsFace();
    return face != nullptr ? static_cast<int32_t>((face->size->metrics.ascender + 32) >> 6) : 0;
}

int32_t FennikFont::GetCharDescent()
{
    FT_Face face = MetricsFace();
    return face != nullptr ? static_cast<int32_t>((32 - face->size->metrics.descender) >> 6) : 0;
}

int32_t FennikFont::GetCharGlyphOutline(_tTqOutlineInfo* record, uint32_t c)
{
    if (record == nullptr || c == 32 || IsSkipDrawChar(c) != 0) {
        return 0;
    }
    if (rotation != 0) {
        RotatebyAngle(0, 0);
    }
    int32_t index = 0;
    FT_Face face = GetFontFace(c, false, &index, nullptr);
    if (face == nullptr) {
        return 0;
    }
    record->lineHeight = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    SelectWindowsCharmap(face, index);
    // As the drawn glyphs: the symbol and dingbat faces keep their glyphs at U+F020 to
    // U+F0FF whether their map is the symbol one or Unicode.
    const FT_Encoding encoding = face->charmap != nullptr ? face->charmap->encoding : FT_ENCODING_NONE;
    const int special = GetSpecialFontFlag();
    const bool symbolMap =
        encoding == FT_ENCODING_MS_SYMBOL || ((special == 1 || special == 2) && encoding == FT_ENCODING_UNICODE);
    uint32_t code = symbolMap && c >= 33 && c <= 254 ? (c | 0xF000) : c;
    if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return 0;
    }
    if (!FennikCaptureOutline(face->glyph->outline, record)) {
        return 0;
    }
    return Caller(OutlineAdvance(face->glyph));
}

bool FennikFont::IsWorkbook() const { return CallEngineHook(gFennikEngineHooks.getDocType, 0) == kWorkbook; }

int32_t FennikFont::SpaceWidthPx() { return Px(GetTableWidth(32, fixedPitchBase != 0)); }

// ---- drawing ----

void FennikFont::DrawGlyph(TqTextTarget* dc, const FENNIK_BITMAP_FONT* glyph, int32_t x, int32_t y, bool effects)
{
    uint16_t colour16 =
        static_cast<uint16_t>((colourRGB[0] >> 3) << 11 | (colourRGB[1] >> 2) << 5 | (colourRGB[2] >> 3));
    if (shadowColour != -1) {
        int32_t d = pixelHeight / 30 + 1;
        auto s = static_cast<uint32_t>(shadowColour);
        auto s16 =
            static_cast<uint16_t>(((s & 0xFF) >> 3) << 11 | (((s >> 8) & 0xFF) >> 2) << 5 | (((s >> 16) & 0xFF) >> 3));
        dc->drawBitmapText(x + d, y + d, glyph, s, s16);
    }
    dc->drawBitmapText(x, y, glyph, colour, colour16);
    if (!effects) {
        return;
    }
    if (emboss == 1) {
        dc->drawBitmapText(x - 1, y - 1, glyph, kWhite, 0xFFFF);
    } else if (engrave == 1) {
        dc->drawBitmapText(x + 1, y + 1, glyph, kWhite, 0xFFFF);
    }
}

int32_t FennikFont::DrawChar(TqTextTarget* dc, int32_t x, int32_t y, uint32_t c)
{
    bool table = SearchTable(c, matchedFace) != 0;
    int32_t t = table ? GetTableWidth(c, fixedPitchBase != 0) : 0;
    int32_t b = table ? GetTableWidth(c, true) : 0;
    if (c == 32) {
        return t;
    }
    if (IsSkipDrawChar(c) != 0) {
        return 0;
    }
    if (c == kIdeographicSpace || glyphCache == nullptr) {
        return GetTableWidth(32, fixedPitchBase != 0);
    }
    if (rotation != 0) {
        RotatebyAngle(0, 0);
    }
    int32_t kind = Px(t) - Px(b);
    bool fit = Px(t) != Px(b) || widthRatio != 100;
    for (uint32_t code : {c, kReplacementGlyph}) {
        int32_t index = 0;
        FT_Face face = GetFontFace(code, table, &index, nullptr);
        if (face == nullptr) {
            return 0;
        }
        bool missing = false;
        bool owned = false;
        FENNIK_BITMAP_FONT* glyph = GlyphFor(face, index, code, kind, rotation == 0, fit, b, t, &missing, &owned);
        if (glyph == nullptr) {
            if (!missing && SlotHasPixels(face->glyph)) {
                return 0;  // rendered, but no record could be made
            }
            continue;
        }
        int32_t offset = 0;
        if (family != baseFamily && rotation == 0 && glyph->width < Px(t)) {
            offset = (Px(t) - glyph->width) / 2;
        }
        DrawGlyph(dc, glyph, x + offset, y, false);
        int32_t advance = table && italic != 0 ? t : Caller(glyph->advance);
        if (owned) {
            glyphCache->FreeRecord(glyph);
        }
        return advance;
    }
    return 0;
}

int32_t FennikFont::DrawString(TqTextTarget* dc, int32_t x, int32_t y, const uint16_t* text, int32_t count,
                               const int32_t* advances)
{
    if (text == nullptr || dc == nullptr || count <= 0) {
        return 0;
    }
    const int32_t w = dc->targetWidth();
    const int32_t h = dc->targetHeight();
    bool workbook = IsWorkbook();
    std::vector<int32_t> upright;
    if (italic != 0 && count > 1 && workbook) {
        SetItalic(false);
        upright.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            upright[static_cast<size_t>(i)] = Px(GetCharWidthForString(text[i]));
        }
        SetItalic(true);
    }
    // After the pre-pass, whose italic switches set the faces' transform anew.
    if (rotation != 0) {
        RotatebyAngle(0, 0);
    }
    const bool allWebdings = nameKinds.webdings;
    const bool wingdings23 = IsWingdings23Name();
    int32_t pen = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t c = text[i];
        if (wingdings23) {
            c = DingbatSubstitute(c);
        } else if (allWebdings) {
            c = 108;
        }
        bool table = SearchTable(c, matchedFace) != 0;
        int32_t t = table ? Px(GetTableWidth(c, fixedPitchBase != 0)) : 0;
        int32_t b = table ? Px(GetTableWidth(c, true)) : 0;
        if (c == 32) {
            pen += advances != nullptr && advances[i] != 0 ? advances[i] : t;
            continue;
        }
        if (IsSkipDrawChar(c) != 0) {
            continue;
        }
        if (c == kIdeographicSpace || glyphCache == nullptr) {
            pen += SpaceWidthPx();
            continue;
        }
        FENNIK_BITMAP_FONT* glyph = nullptr;
        bool owned = false;
        for (uint32_t code : {c, kReplacementGlyph}) {
            int32_t index = 0;
            FT_Face face = GetFontFace(code, table, &index, nullptr);
            if (face == nullptr) {
                break;
            }
            bool missing = false;
            glyph =
                GlyphFor(face, index, code, t - b, rotation == 0, t != b || widthRatio != 100, b, t, &missing, &owned);
            if (missing) {
                // A glyph the face lacks takes a space; the replacement glyph itself none.
                pen += code == c ? SpaceWidthPx() : 0;
                break;
            }
            if (glyph != nullptr || SlotHasPixels(face->glyph)) {
                break;  // drawn, or rendered without a record: skipped
            }
        }
        if (glyph == nullptr) {
            continue;
        }
        int32_t advance = 0;
        int32_t own = std::max(0, glyph->advance);
        if (rotation == 0) {
            if (advances != nullptr && advances[i] != 0) {
                advance = advances[i];
            } else if (table && (bold != 0 || italic != 0) && !workbook) {
                advance = t;
            } else if (italic != 0 && workbook && count > 1) {
                advance = upright[static_cast<size_t>(i)];
            } else if (workbook) {
                advance = own;
            } else {
                advance = table ? t : own;
            }
        } else {
            advance = advances != nullptr && advances[i] != 0 ? advances[i] : b != 0 ? b : Px(lastWidth);
        }
        int32_t gx = x + pen;
        int32_t gy = lowerText != 0 ? y + static_cast<int32_t>(pixelHeight * 0.1) : y;
        bool visible = true;
        if (rotation == 0) {
            int32_t top = gy + glyph->top;
            visible = top < h && top + glyph->rows > 0 && gx + glyph->left + glyph->width > 0;
        } else {
            TqPointI p{gx, gy};
            if (centre.x == 0 || centre.y == 0) {
                fontrotatePoint({x, y}, p, 360 - rotation);
            } else {
                TqPointI q{gx, y};
                fontrotatePoint(centre, q, 360 - rotation);
                p = {q.x, q.y + pixelHeight + 1};
                fontrotatePoint(q, p, 360 - rotation);
                p.y -= pixelHeight + 1;
            }
            gx = p.x;
            gy = p.y;
            visible = gx <= w && gy <= h;
        }
        if (visible) {
            DrawGlyph(dc, glyph, gx, gy, true);
        }
        if (owned) {
            glyphCache->FreeRecord(glyph);
        }
        pen += advance;
    }
    return Caller(pen);
}
