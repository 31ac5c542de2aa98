// The glyph cache: keys that tell every rendering apart, eviction oldest first within the
// budget, glyph records that hold exactly FreeType's coverage (judged by freetype-py), and
// FreeType allocations that empty the cache before they fail, never ending the operation.
#include <iomanip>
#include <set>
#include <sstream>

#include "font_fixture.h"
#include "fonts/font_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

void* TqFontSysMalloc(int n);
void TqFontSysFree(void* block);

namespace fonts_testing {
namespace {

class Cache : public FontEngine {};

FennikGlyphKeyFields BaseKey() { return {0x41, 20, 20, 0, 0, 0, 0, 0, 100, 3, -1, 0x10000}; }

std::string KeyOf(const FennikGlyphKeyFields& f)
{
    uint8_t key[kGlyphKeySize];
    PackGlyphKey(f, key);
    return std::string(reinterpret_cast<char*>(key), kGlyphKeySize);
}

TEST(GlyphKey, EveryFieldTellsRenderingsApart)
{
    using Change = void (*)(FennikGlyphKeyFields&);
    // Each change alone, including those that once collided in 8- or 16-bit fields.
    const std::pair<const char*, Change> changes[] = {
        {"character", [](FennikGlyphKeyFields& f) { f.character = 0x10041; }},
        {"height", [](FennikGlyphKeyFields& f) { f.pixelHeight = 20 + 65536; }},
        {"width", [](FennikGlyphKeyFields& f) { f.pixelWidth = 20 + 65536; }},
        {"italic", [](FennikGlyphKeyFields& f) { f.italic = 1; }},
        {"rotation", [](FennikGlyphKeyFields& f) { f.rotation = 270; }},
        {"bold", [](FennikGlyphKeyFields& f) { f.bold = 1; }},
        {"outline", [](FennikGlyphKeyFields& f) { f.outline = 1; }},
        {"kind", [](FennikGlyphKeyFields& f) { f.kind = 256; }},
        {"negative kind", [](FennikGlyphKeyFields& f) { f.kind = -256; }},
        {"ratio", [](FennikGlyphKeyFields& f) { f.widthRatio = 356; }},
        {"face", [](FennikGlyphKeyFields& f) { f.currentFace = 259; }},
        {"slot", [](FennikGlyphKeyFields& f) { f.familySlot = 0; }},
        {"scale", [](FennikGlyphKeyFields& f) { f.scale = 0x10000 * 9 / 10; }},
    };
    std::set<std::string> keys = {KeyOf(BaseKey())};
    for (const auto& [name, change] : changes) {
        FennikGlyphKeyFields f = BaseKey();
        change(f);
        EXPECT_TRUE(keys.insert(KeyOf(f)).second) << name << " collides";
    }
}

TEST(GlyphHelpers, SkipCharactersAndRotation)
{
    const std::pair<uint32_t, int> skips[] = {{9, 1},       {10, 1}, {13, 1},     {160, 1},    {0xE5E5, 2},
                                              {0x10009, 1}, {32, 0}, {0x3000, 0}, {0xE5E6, 0}, {11, 0}};
    for (const auto& [c, expected] : skips) {
        EXPECT_EQ(IsSkipDrawChar(c), expected) << c;
    }
    struct Turn {
        TqPointI point;
        int degrees;
        TqPointI expected;
    };
    const Turn turns[] = {
        // 6.06 and 3.5 truncate to 6 and 3; negative ones toward zero too, not down.
        {{10, 0}, 90, {0, 10}}, {{7, 0}, 30, {6, 3}},     {{-7, 0}, 30, {-6, -3}},
        {{10, 0}, 45, {7, 7}},  {{-10, 0}, 45, {-7, -7}}, {{3, 4}, 0, {3, 4}},
    };
    for (const Turn& t : turns) {
        TqPointI p = t.point;
        fontrotatePoint({0, 0}, p, t.degrees);
        EXPECT_EQ(p.x, t.expected.x) << t.degrees;
        EXPECT_EQ(p.y, t.expected.y) << t.degrees;
        TqPointI q = {t.point.x + 100, t.point.y - 50};
        fontrotatePoint({100, -50}, q, t.degrees);
        EXPECT_EQ(q.x - 100, p.x) << "around any centre";
        EXPECT_EQ(q.y + 50, p.y);
    }
}

// A record of `bits` bytes made through the cache's own allocator.
FENNIK_BITMAP_FONT* Record(Font_MEMIDHash& cache, int32_t bits)
{
    auto* r = static_cast<FENNIK_BITMAP_FONT*>(cache.CacheMalloc(sizeof(FENNIK_BITMAP_FONT)));
    if (r == nullptr) {
        return nullptr;
    }
    *r = {bits, 1, 0, 0, FT_PIXEL_MODE_GRAY, static_cast<uint8_t*>(cache.CacheMalloc(static_cast<size_t>(bits))), bits};
    return r;
}

// Two fitted renderings with the same size, fitting kind and face but another horizontal
// scale (a bold letter narrowed at a zoom below 100) are two glyphs, not one.
TEST_F(Cache, GlyphsFittedToAnotherScaleAreOtherGlyphs)
{
    Start();
    SetName(u"Futura");  // family 23: no face of that name, widths from its table
    SetFontSize_UTF(manager, 100, 1000);
    font().SetBold(true);
    uint32_t wide = 0;
    for (uint32_t c = 'A'; c <= 'Z' && wide == 0; ++c) {
        if (font().GetTableWidth(c, false) * 10 >= font().GetTableWidth(c, true) * 12) {
            wide = c;
        }
    }
    ASSERT_NE(wide, 0u) << "a letter Futura makes wider than the base face";
    auto drawnWidth = [&](int16_t zoom) {
        font().SetCoordinateType(0, zoom, 96, 96);
        RecordingTarget dc;
        DrawChar_UTF(manager, &dc, 0, 100, wide);
        EXPECT_EQ(dc.drawn.size(), 1u);
        return dc.drawn.empty() ? 0 : dc.drawn[0].width;
    };
    const int32_t atFull = drawnWidth(100);
    const int32_t narrowed = drawnWidth(80);
    EXPECT_LT(narrowed, atFull) << "not the glyph cached at zoom 100";
    font().glyphCache->reset_MEMIDHash();
    EXPECT_EQ(drawnWidth(80), narrowed);
}

TEST_F(Cache, EvictsTheOldestFirstEvenWhenJustUsed)
{
    Start();
    Font_MEMIDHash& cache = *font().glyphCache;
    cache.reset_MEMIDHash();
    const int32_t glyphBytes = 100000;
    std::vector<std::string> keys;
    for (uint32_t c = 0; c < 10; ++c) {
        FennikGlyphKeyFields f = BaseKey();
        f.character = c;
        keys.push_back(KeyOf(f));
        ASSERT_GE(cache.add_MEMIDHash(reinterpret_cast<const uint8_t*>(keys.back().data()), Record(cache, glyphBytes)),
                  0);
    }
    ASSERT_EQ(cache.entryCount, 10);
    EXPECT_LE(cache.bytesUsed, Font_MEMIDHash::kBudget);
    for (uint32_t c = 10; c < 14; ++c) {
        SCOPED_TRACE(c);
        const std::string& oldest = keys[c - 10];
        ASSERT_NE(cache.lookup_MEMIDHash(reinterpret_cast<const uint8_t*>(oldest.data())), nullptr);
        FennikGlyphKeyFields f = BaseKey();
        f.character = c;
        keys.push_back(KeyOf(f));
        ASSERT_GE(cache.add_MEMIDHash(reinterpret_cast<const uint8_t*>(keys.back().data()), Record(cache, glyphBytes)),
                  0);
        EXPECT_EQ(cache.lookup_MEMIDHash(reinterpret_cast<const uint8_t*>(oldest.data())), nullptr)
            << "looked up a moment ago, still the first to go";
        EXPECT_NE(cache.lookup_MEMIDHash(reinterpret_cast<const uint8_t*>(keys[c - 9].data())), nullptr);
        EXPECT_LE(cache.bytesUsed, Font_MEMIDHash::kBudget);
    }
    EXPECT_EQ(cache.CacheMalloc(Font_MEMIDHash::kBudget + 1), nullptr) << "more than the whole budget";
    EXPECT_EQ(cache.entryCount, 10) << "and nothing evicted for it";
    cache.reset_MEMIDHash();
    EXPECT_EQ(cache.bytesUsed, 0);
    EXPECT_EQ(cache.entryCount, 0);
}

TEST_F(Cache, FreeTypeAllocationsEmptyTheCacheBeforeFailing)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 30, 1000);
    RecordingTarget dc;
    BString text("abcdefghij");
    DrawString_UTF(manager, &dc, 0, 30, &text, 10, nullptr);
    Font_MEMIDHash& cache = *font().glyphCache;
    const int32_t cached = cache.entryCount;
    ASSERT_GE(cached, 10);

    RefuseFontPoolRequest(1);
    void* block = TqFontSysMalloc(64);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(cache.entryCount, cached - 1) << "one glyph gave way, then the request was met";
    TqFontSysFree(block);

    // Every request refused: a new size makes FreeType allocate; the cache empties, the load
    // fails quietly and the operation goes on.
    g_FennikThreadAtom.errorCode = 0;
    RefuseFontPoolRequest(1, true);
    SetFontSize_UTF(manager, 31, 1000);
    EXPECT_EQ(GetFontBCharWidth_UTF(manager, 0x416), 0);
    RefuseFontPoolRequest(0);
    EXPECT_EQ(cache.entryCount, 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0) << "nothing ended the operation";
    EXPECT_GT(GetFontBCharWidth_UTF(manager, 0x416), 0) << "and it works again once memory returns";
}

std::string Hex(const uint8_t* bytes, size_t n)
{
    std::ostringstream out;
    for (size_t i = 0; i < n; ++i) {
        out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(bytes[i]);
    }
    return out.str();
}

TEST_F(Cache, RecordsHoldExactlyFreeTypesCoverage)
{
    const std::string face = DebianFont("dejavu/DejaVuSans.ttf");
    Start({face});
    SetName(u"DejaVu Sans");
    // For each glyph width 1 to 40 and each mode, freetype-py finds a character and size
    // that renders that wide and prints the rows it rendered, row by row without padding.
    std::string program =
        "import freetype\n"
        "face = freetype.Face('" +
        face +
        "')\n"
        "modes = {'grey': freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_RENDER,\n"
        "         'mono': freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_RENDER | freetype.FT_LOAD_MONOCHROME\n"
        "                 | freetype.FT_LOAD_TARGET_MONO}\n"
        "for mode, flags in modes.items():\n"
        "    found = {}\n"
        "    for size in range(3, 80):\n"
        "        face.set_pixel_sizes(size, size)\n"
        "        for c in 'l.iIJAWm@%':\n"
        "            face.load_char(c, flags)\n"
        "            b = face.glyph.bitmap\n"
        "            if 1 <= b.width <= 40 and b.width not in found and b.rows > 0:\n"
        "                row = (b.width + 7) // 8 if mode == 'mono' else b.width\n"
        "                data = bytes(b.buffer)\n"
        "                rows = b''.join(data[r * b.pitch:r * b.pitch + row] for r in range(b.rows))\n"
        "                found[b.width] = (size, ord(c), b.rows, face.glyph.bitmap_left, b.pitch, rows.hex())\n"
        "    for w in sorted(found):\n"
        "        s, c, rows, left, pitch, data = found[w]\n"
        "        print(mode, w, s, c, rows, left, pitch, data)\n";
    std::istringstream judged(RunPython(program));
    std::string mode;
    int width = 0, size = 0, c = 0, rows = 0, left = 0, pitch = 0;
    std::string data;
    std::set<std::pair<std::string, int>> covered;
    while (judged >> mode >> width >> size >> c >> rows >> left >> pitch >> data) {
        SCOPED_TRACE(::testing::Message() << mode << " width " << width << " size " << size << " char " << c);
        SetFontSize_UTF(manager, size, 1000);
        int32_t index = 0;
        FT_Face f = font().GetFontFace(static_cast<uint32_t>(c), false, &index, nullptr);
        int32_t flags = FT_LOAD_NO_HINTING | FT_LOAD_RENDER;
        if (mode == "mono") {
            flags |= FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO;
        }
        ASSERT_EQ(font().FTLoadChar(f, static_cast<uint32_t>(c), flags, index), 0);
        FENNIK_BITMAP_FONT* record = font().MakeFennikBitmap(f);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, width);
        EXPECT_EQ(record->rows, rows);
        EXPECT_EQ(record->left, left);
        EXPECT_EQ(record->pixelMode, mode == "mono" ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY);
        EXPECT_EQ(Hex(record->bits, static_cast<size_t>(GlyphRowBytes(*record)) * record->rows), data);
        font().glyphCache->FreeRecord(record);
        covered.insert({mode, width});
    }
    for (const char* m : {"grey", "mono"}) {
        for (int w = 1; w <= 40; ++w) {
            EXPECT_TRUE(covered.count({m, w}) == 1) << m << " width " << w << " not judged";
        }
    }
}

// Sub-pixel glyphs: FreeType's width already counts the three samples of a pixel, so a row
// is that many bytes, taken by the bitmap's pitch.
TEST_F(Cache, SubPixelRecordsHoldTheirRowsAsRendered)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 23, 1000);
    for (uint32_t c : {uint32_t{'l'}, uint32_t{'W'}, uint32_t{'g'}, uint32_t{0x416}}) {
        SCOPED_TRACE(c);
        int32_t index = 0;
        FT_Face f = font().GetFontFace(c, false, &index, nullptr);
        ASSERT_EQ(font().FTLoadChar(f, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_TARGET_LCD, index), 0);
        const FT_Bitmap& rendered = f->glyph->bitmap;
        ASSERT_EQ(rendered.pixel_mode, FT_PIXEL_MODE_LCD);
        FENNIK_BITMAP_FONT* record = font().MakeFennikBitmap(f);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, static_cast<int32_t>(rendered.width));
        ASSERT_EQ(GlyphRowBytes(*record), static_cast<int32_t>(rendered.width));
        for (int32_t r = 0; r < record->rows; ++r) {
            EXPECT_EQ(Hex(record->bits + static_cast<size_t>(r) * rendered.width, rendered.width),
                      Hex(rendered.buffer + static_cast<ptrdiff_t>(r) * rendered.pitch, rendered.width))
                << "row " << r;
        }
        font().glyphCache->FreeRecord(record);
    }
}

}  // namespace
}  // namespace fonts_testing
