// The glyph layer's caches: four-bit pixels, the presets' sizes, the ring that overwrites the
// oldest position first and carries what a record did not need, keys that collide on every
// probe, outline records read back whole, glyphs drawn again from the caches, and cache files
// read by Python's struct and refused whole when a record in them lies.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "font_fixture.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/ftBitmapCache.h"
#include "shell_graphics/ftGlobalObjectMgr.h"
#include "shell_graphics/ftGlyphCache.h"
#include "shell_graphics/ftGlyphLoader.h"
#include "shell_graphics/ftKeyValueCache.h"
#include "framework/palConfiguration.h"

namespace ui_font_caches {

namespace fs = std::filesystem;

TEST(FontCachePixels, FourBitPacking)
{
    for (auto [level, nibble, back] :
         {std::tuple{0xF5, 15, 255}, {0x37, 3, 48}, {0, 0, 0}, {0x0F, 0, 0}, {255, 15, 255}}) {
        EXPECT_EQ(ftbitmap::Pack(static_cast<uint8_t>(level)), nibble) << level;
        EXPECT_EQ(ftbitmap::Unpack(static_cast<uint8_t>(nibble)), back) << level;
    }
    const uint8_t row[5] = {0xF0, 0x10, 0x20, 0x30, 0xA0};
    uint8_t packed[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ftbitmap::PackRow(row, 5, packed);
    EXPECT_EQ(packed[0], 0xF1);
    EXPECT_EQ(packed[1], 0x23);
    EXPECT_EQ(packed[2], 0xA0) << "the odd last pixel in the high half";
    EXPECT_EQ(packed[3], 0xEE) << "five pixels take three bytes";
    uint8_t levels[5] = {};
    ftbitmap::UnpackRow(packed, 5, levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 5), (std::vector<int>{255, 16, 32, 48, 160}));
}

TEST(FontCachePresets, SizesAndSwitches)
{
    ftConfigManager config;
    EXPECT_EQ(config.hintFlags, 3);
    EXPECT_EQ(config.advanceCacheOn, 0);
    EXPECT_EQ(config.mappingCacheOn, 0);
    std::vector<uint8_t> block(ftBitmapCache::BlockBytes(config));
    ftBitmapCache bitmaps;
    ASSERT_EQ(bitmaps.Create(config, block.data(), nullptr), ftglyph::kSuccess);
    EXPECT_EQ(bitmaps.Entries(), 26863u);
    for (auto [type, entries] : {std::pair{kFtCacheGlyph, 2692u}, {kFtCacheUnhinted, 1706u}}) {
        std::vector<uint8_t> outlines(ftGlyphCache::BlockBytes(config, type));
        ftGlyphCache cache(type);
        ASSERT_EQ(cache.Create(config, outlines.data() + 1, nullptr), ftglyph::kSuccess) << "an odd start is aligned";
        EXPECT_EQ(cache.Entries(), entries);
    }
    EXPECT_EQ(config.FileLoadConfiguration("Asian_Cache"), 0);
    EXPECT_NE(config.FileLoadConfiguration("English_Cache"), 0);
    EXPECT_EQ(config.glyphCacheBytes, 358400u);
    EXPECT_EQ(config.mappingCacheOn, 1);
    config.glyphCacheOn = config.unhintedCacheOn = config.bitmapCacheOn = 0;
    const uint32_t bytes = config.glyphCacheBytes;
    EXPECT_NE(config.FileLoadConfiguration("Other"), 0);
    EXPECT_EQ(config.glyphCacheOn + config.unhintedCacheOn + config.bitmapCacheOn, 3);
    EXPECT_EQ(config.glyphCacheBytes, bytes) << "an unknown name changes only the switches";
    config.glyphCacheOn = 0;
    EXPECT_EQ(ftGlyphCache::BlockBytes(config, kFtCacheGlyph), 0u);
}

// A ring of 8 entries over 100 bytes, with its hash.
struct RingFixture {
    RingFixture()
    {
        hash.Attach(hashKeys, hashValues, 8, ftKeyHash::Probe::kShift);
        ring.Attach(keys, offsets, sizes, 8, data, 100);
        hash.Clear();
        ring.Clear();
    }
    int64_t Offset(uint32_t key) const
    {
        const int32_t slot = hash.Find(key);
        return slot < 0 ? int64_t{-1} : int64_t{hash.Value(slot)};
    }
    uint32_t hashKeys[8], hashValues[8], keys[9], offsets[8];
    uint16_t sizes[8];
    uint8_t data[100];
    ftKeyHash hash;
    ftRecordRing ring;
};

TEST(FontCacheRing, FullRingEvictsFromTheStartAndCarries)
{
    RingFixture f;
    for (uint32_t key = 1; key <= 4; ++key) {
        EXPECT_EQ(f.ring.Add(key, 24, f.hash), (key - 1) * 24);
    }
    EXPECT_EQ(f.ring.Add(9, 100, f.hash), -1) << "not smaller than the area";
    EXPECT_EQ(f.ring.Add(5, 32, f.hash), 0) << "no room at the end: the start, over two records";
    EXPECT_EQ(f.ring.count, 3);
    EXPECT_EQ(f.ring.carry, 16u);
    EXPECT_EQ(f.Offset(1), -1);
    EXPECT_EQ(f.Offset(2), -1);
    EXPECT_EQ(f.Offset(3), 48);
    EXPECT_EQ(f.ring.Add(6, 16, f.hash), 32) << "the carried bytes and the next record";
    EXPECT_EQ(f.Offset(3), -1);
    EXPECT_EQ(f.ring.carry, 24u);
    EXPECT_EQ(f.ring.Add(7, 24, f.hash), 48) << "the carry and the last record";
    EXPECT_EQ(f.ring.count, 3);
    EXPECT_EQ(f.Offset(4), -1);
    EXPECT_EQ(f.ring.carry, 0u);
    for (auto [key, offset] : {std::pair{5u, 0}, {6u, 32}, {7u, 48}}) {
        EXPECT_EQ(f.Offset(key), offset) << key;
    }
    EXPECT_EQ(f.ring.Add(8, 40, f.hash), 0) << "28 bytes left at the end: the start again";
    EXPECT_EQ(f.ring.count, 2);
    EXPECT_EQ(f.Offset(5), -1);
    EXPECT_EQ(f.Offset(6), -1);
    EXPECT_EQ(f.Offset(7), 48);
    EXPECT_EQ(f.ring.carry, 8u);
    EXPECT_EQ(f.ring.Add(9, 8, f.hash), 40) << "the carried bytes alone hold it";
    EXPECT_EQ(f.ring.count, 2) << "record 7 was overwritten with the carry";
    EXPECT_EQ(f.Offset(7), -1);
}

TEST(FontCacheRing, KeysCollidingOnEveryProbe)
{
    for (ftKeyHash::Probe probe : {ftKeyHash::Probe::kShift, ftKeyHash::Probe::kStep}) {
        uint32_t keys[1], values[1];
        ftKeyHash hash;
        hash.Attach(keys, values, 1, probe);
        hash.Clear();
        hash.Insert(7, 100);
        hash.Insert(12, 200);
        EXPECT_EQ(hash.Find(7), -1) << "overwritten";
        ASSERT_EQ(hash.Find(12), 0);
        EXPECT_EQ(hash.Value(0), 200u);
        hash.Release(12);
        EXPECT_EQ(hash.Find(12), -1);
        EXPECT_EQ(hash.Find(kFtEmptyKey), -1);
    }
}

// A small outline cache: 4000 bytes of 100-byte entries, packed (n = 20).
ftConfigManager SmallConfig()
{
    ftConfigManager config;
    config.glyphCacheBytes = 4000;
    config.glyphBytesPerEntry = 100;
    return config;
}

struct Triangle {
    Triangle()
    {
        outline.n_points = 3;
        outline.n_contours = 1;
        outline.points = points;
        outline.tags = tags;
        outline.contours = contours;
    }
    FT_Vector points[3] = {{0, 0}, {640, 0}, {320, -900}};
    char tags[3] = {1, 1, 0};
    short contours[1] = {2};
    FT_Outline outline{};
};

TEST(FontCacheOutlines, RecordsReadBackWhole)
{
    const ftConfigManager config = SmallConfig();
    std::vector<uint8_t> block(ftGlyphCache::BlockBytes(config, kFtCacheGlyph));
    ftGlyphCache cache(kFtCacheGlyph);
    ASSERT_EQ(cache.Create(config, block.data(), nullptr), ftglyph::kSuccess);
    ASSERT_EQ(cache.Entries(), 20u);
    cache.SelectFont(0x1234, 18);
    Triangle t;
    const ftGlyphOutline triangle{FT_GLYPH_FORMAT_OUTLINE, {11 * 64, 0}, &t.outline};
    EXPECT_EQ(cache.RecordBytes(triangle), 40u) << "3 x 5 + 2 + 20 rounded to 8";
    EXPECT_EQ(cache.AddGlyph(36, nullptr, 0), ftglyph::kFailure);
    ASSERT_EQ(cache.AddGlyph(36, &triangle, 0), ftglyph::kSuccess);
    auto slot = std::make_unique<ftGlyphSlotRec>();
    EXPECT_EQ(cache.LoadGlyph(36, slot.get(), 1), ftglyph::kFailure) << "another style";
    cache.SelectFont(0x1234, 19);
    EXPECT_EQ(cache.LoadGlyph(36, slot.get(), 0), ftglyph::kFailure) << "another size";
    cache.SelectFont(0x1234, 18 + 256);
    ASSERT_EQ(cache.LoadGlyph(36, slot.get(), 0), ftglyph::kSuccess) << "only the size's low byte is keyed";
    EXPECT_EQ(slot->format, FT_GLYPH_FORMAT_OUTLINE);
    EXPECT_EQ(slot->advance.x, 11 * 64);
    ASSERT_EQ(slot->outline.n_points, 3);
    ASSERT_EQ(slot->outline.n_contours, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slot->outline.points[i].x, t.points[i].x);
        EXPECT_EQ(slot->outline.points[i].y, t.points[i].y);
        EXPECT_EQ(slot->outline.tags[i], t.tags[i]);
    }
    EXPECT_EQ(slot->outline.contours[0], 2);

    t.points[1].x = 40000;  // beyond a 16-bit pair
    EXPECT_EQ(cache.RecordBytes(triangle), 0u);
    EXPECT_EQ(cache.AddGlyph(37, &triangle, 0), ftglyph::kFailure);
    const ftGlyphOutline empty{FT_GLYPH_FORMAT_BITMAP, {5, 6}, nullptr};
    EXPECT_EQ(cache.RecordBytes(empty), 16u);
    ASSERT_EQ(cache.AddGlyph(38, &empty, 0), ftglyph::kSuccess);
    ASSERT_EQ(cache.LoadGlyph(38, slot.get(), 0), ftglyph::kSuccess);
    EXPECT_EQ(slot->advance.y, 6);
}

// A small outline cache made over its file on the device.
struct SmallOutlineCache {
    SmallOutlineCache() { EXPECT_EQ(cache.Create(config, block.data(), &files), ftglyph::kSuccess); }
    const ftConfigManager config = SmallConfig();
    std::vector<uint8_t> block = std::vector<uint8_t>(ftGlyphCache::BlockBytes(config, kFtCacheGlyph));
    ftGlyphCache cache{kFtCacheGlyph};
    ftCacheFileHandler files;
};

class FontCacheFiles : public DeviceTest {
protected:
    // Writes a small outline cache with the triangle under glyphs 1 to 3 to its file.
    void WriteCache()
    {
        OnDevice([] {
            SmallOutlineCache made;
            ftGlyphCache& cache = made.cache;
            Triangle t;
            const ftGlyphOutline triangle{FT_GLYPH_FORMAT_OUTLINE, {11 * 64, 0}, &t.outline};
            for (uint32_t glyph = 1; glyph <= 3; ++glyph) {
                ASSERT_EQ(cache.AddGlyph(glyph, &triangle, 0), ftglyph::kSuccess);
            }
            cache.Destroy(&made.files);
        });
    }
    // How many of glyphs 1 to 3 a cache made from the file holds.
    int Cached()
    {
        int found = 0;
        OnDevice([&found] {
            SmallOutlineCache made;
            ftGlyphCache& cache = made.cache;
            auto slot = std::make_unique<ftGlyphSlotRec>();
            for (uint32_t glyph = 1; glyph <= 3; ++glyph) {
                found += cache.LoadGlyph(glyph, slot.get(), 0) == ftglyph::kSuccess ? 1 : 0;
            }
        });
        return found;
    }
    void Patch(size_t at, const std::vector<uint8_t>& bytes)
    {
        std::string file = Bytes(kFile);
        ASSERT_LE(at + bytes.size(), file.size());
        std::memcpy(file.data() + at, bytes.data(), bytes.size());
        Put(kFile, file);
    }
    static constexpr const char* kFile = "ftglyphcache.dat";
    // Within the 4000-byte block of 20 entries: entry offsets, then sizes, then the data area.
    static constexpr size_t kBlock = ftcachefile::kHeaderBytes;
    static constexpr size_t kEntryOffsets = kBlock + 4 * (3 * 20 + 1);
    static constexpr size_t kEntrySizes = kBlock + 4 * (4 * 20 + 1);
    static constexpr size_t kData = kEntrySizes + 2 * 20;
};

TEST_F(FontCacheFiles, HeaderReadByStructAndContentsBack)
{
    WriteCache();
    const std::string cells = Python(R"(
import struct, sys
data = open(sys.argv[1], "rb").read()
out = [len(data)]
for i in range(8):
    cell = data[8 * i:8 * i + 8]
    assert cell[6:] == b"\r\n", cell
    out.append(struct.unpack("<I", cell[:4])[0] | cell[4] << 32 | cell[5] << 40)
print(*out)
)",
                                     kFile);
    EXPECT_EQ(cells, "4064 4000 1 20 3 2 0 65535 0\n") << "size, total, packed, n, count, newest, carry, hit, reserved";
    EXPECT_EQ(Cached(), 3);
}

TEST_F(FontCacheFiles, LyingFilesStartEmpty)
{
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"another total", 0, {0xA1}},
        {"another packing", 8, {0}},
        {"another entry count", 16, {21}},
        {"a count beyond the entries", 24, {21}},
        {"a cell without its line end", 6, {0x20}},
        {"an entry beyond the data area", kEntryOffsets + 4, {0xF0, 0x0F}},
        {"an entry not on a word", kEntryOffsets + 4, {41}},
        {"an entry longer than the area", kEntrySizes + 4, {0xF0, 0x0F}},
        {"a record claiming more points than its entry", kData + 40 + 14, {40}},
        {"contour ends past the points", kData + 40 + 20 + 12, {3}},
        {"a hash value between records", kBlock + 4 * 20 + 4 * 1 /* any slot */, {0}},
        {"bytes carried after the last record", 40, {8}},
    };
    for (const Case& c : cases) {
        WriteCache();
        ASSERT_EQ(Cached(), 3) << c.what;
        if (std::string(c.what) == "a hash value between records") {
            // Point every hash value 4 bytes on: none names a record's start.
            std::string file = Bytes(kFile);
            for (size_t s = 0; s < 20; ++s) {
                uint32_t value = 0;
                std::memcpy(&value, file.data() + kBlock + 4 * 20 + 4 * s, 4);
                value += 4;
                std::memcpy(file.data() + kBlock + 4 * 20 + 4 * s, &value, 4);
            }
            Put(kFile, file);
        } else {
            Patch(c.at, c.bytes);
        }
        EXPECT_EQ(Cached(), 0) << c.what;
    }
    WriteCache();
    const std::string whole = Bytes(kFile);
    for (size_t cut : {size_t{0}, size_t{10}, size_t{64}, whole.size() - 1}) {
        Put(kFile, whole.substr(0, cut));
        EXPECT_EQ(Cached(), 0) << "cut at " << cut;
    }
}

// A ring that came round, with bytes carried after its newest record, is read back as it was
// written, and takes records on from where it was; one whose records do not follow each other
// from the start of the area, or whose carry reaches past the next record, starts empty.
TEST_F(FontCacheFiles, ARingThatCameRoundReadsBackWhole)
{
    struct Written {
        int count = 0, newest = 0;
        uint32_t carry = 0;
    };
    Written written;
    OnDevice([&written] {
        SmallOutlineCache made;
        ftGlyphCache& cache = made.cache;
        Triangle t;
        const ftGlyphOutline triangle{FT_GLYPH_FORMAT_OUTLINE, {11 * 64, 0}, &t.outline};
        const ftGlyphOutline bare{FT_GLYPH_FORMAT_BITMAP, {5, 6}, nullptr};
        // Small and large records by turns until a large one leaves bytes carried.
        for (uint32_t glyph = 1; glyph < 400 && (glyph < 100 || cache.Ring().carry == 0); ++glyph) {
            ASSERT_EQ(cache.AddGlyph(glyph, glyph % 3 == 0 ? &bare : &triangle, 0), ftglyph::kSuccess);
        }
        ASSERT_NE(cache.Ring().carry, 0u);
        ASSERT_LT(cache.Ring().newest, cache.Ring().count - 1);
        written = {cache.Ring().count, cache.Ring().newest, cache.Ring().carry};
        cache.Destroy(&made.files);
    });
    const std::string whole = Bytes(kFile);
    const auto reread = [this](Written* read) {
        OnDevice([read] {
            SmallOutlineCache made;
            ftGlyphCache& cache = made.cache;
            *read = {cache.Ring().count, cache.Ring().newest, cache.Ring().carry};
            Triangle t;
            const ftGlyphOutline triangle{FT_GLYPH_FORMAT_OUTLINE, {11 * 64, 0}, &t.outline};
            auto slot = std::make_unique<ftGlyphSlotRec>();
            for (uint32_t glyph = 500; glyph < 560; ++glyph) {
                ASSERT_EQ(cache.AddGlyph(glyph, &triangle, 0), ftglyph::kSuccess);
                ASSERT_EQ(cache.LoadGlyph(glyph, slot.get(), 0), ftglyph::kSuccess);
                ASSERT_EQ(slot->outline.n_points, 3);
            }
        });
    };
    Written read;
    reread(&read);
    EXPECT_EQ(read.count, written.count);
    EXPECT_EQ(read.newest, written.newest);
    EXPECT_EQ(read.carry, written.carry);

    const auto cell = [](std::string& file, int index, uint32_t value) {
        std::memcpy(file.data() + ftcachefile::kCellBytes * static_cast<size_t>(index), &value, sizeof value);
    };
    std::string wider = whole;
    cell(wider, 5, written.carry + 8);
    std::string apart = whole;
    uint32_t first = 0;
    std::memcpy(&first, apart.data() + kEntryOffsets, sizeof first);
    ASSERT_EQ(first, 0u);
    first = 8;
    std::memcpy(apart.data() + kEntryOffsets, &first, sizeof first);
    for (const auto& [what, file] :
         {std::pair{"a carry past the next record", wider}, {"a first record apart from the start", apart}}) {
        Put(kFile, file);
        reread(&read);
        EXPECT_EQ(read.count, 0) << what;
    }
}

TEST_F(FontCacheFiles, UnwritableFileLeavesNothing)
{
    fs::create_directories(HostFile(kFile));
    fs::create_directories(HostFile(std::string(kFile) + "/inside"));
    WriteCache();
    EXPECT_TRUE(fs::is_directory(HostFile(kFile))) << "nothing was written over it";
    EXPECT_EQ(Cached(), 0);
}

// The advance cache's file links its slots and ring positions both ways: a link outside the
// arrays, or one the other side does not return, leaves the cache empty, and evicting from it
// afterwards stays within its arrays.
TEST_F(FontCacheFiles, AdvanceFileLinksAreChecked)
{
    constexpr uint32_t kBytes = 12 * 5;  // four slots
    constexpr size_t kSlotToRing = 2 * ftcachefile::kCellBytes + 4 * 5 + 4 * 4;
    constexpr size_t kRingToSlot = kSlotToRing + 2 * 4;
    constexpr const char* kAdvanceFile = "ftglyphoptioncache.dat";
    const auto write = [this] {
        OnDevice([] {
            ftGlyphOptionCache advances;
            ftCacheFileHandler files;
            ASSERT_EQ(advances.Create(kBytes, &files), ftglyph::kSuccess);
            advances.SelectFont(0x77, 20, 0);
            for (uint32_t glyph = 1; glyph <= 3; ++glyph) {
                ASSERT_EQ(advances.AddGlyphOption(glyph, static_cast<int32_t>(glyph * 10)), ftglyph::kSuccess);
            }
            advances.Destroy(&files);
        });
    };
    const auto held = [this] {
        int found = 0;
        OnDevice([&found] {
            ftGlyphOptionCache advances;
            ftCacheFileHandler files;
            ASSERT_EQ(advances.Create(kBytes, &files), ftglyph::kSuccess);
            advances.SelectFont(0x77, 20, 0);
            for (uint32_t glyph = 1; glyph <= 3; ++glyph) {
                int32_t advance = 0;
                found += advances.LoadGlyphOption(glyph, &advance) == ftglyph::kSuccess ? 1 : 0;
            }
            for (uint32_t glyph = 4; glyph <= 9; ++glyph) {
                advances.AddGlyphOption(glyph, 1);  // round the ring, evicting what it links
            }
            advances.Destroy(nullptr);
        });
        return found;
    };
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"every slot's ring position past the ring", kSlotToRing, 0x40},
        {"every ring position's slot past the slots", kRingToSlot, 0x01},
        {"every slot claiming the first ring position", kSlotToRing, 0x00},
    };
    for (const auto& c : cases) {
        write();
        ASSERT_EQ(held(), 3) << c.what;
        std::string file = Bytes(kAdvanceFile);
        ASSERT_EQ(file.size(), 2 * ftcachefile::kCellBytes + kBytes);
        for (size_t k = 0; k < 4; ++k) {
            file[c.at + 2 * k] = 0;  // 16 bits little-endian: the value is the high byte
            file[c.at + 2 * k + 1] = static_cast<char>(c.value);
        }
        Put(kAdvanceFile, file);
        EXPECT_EQ(held(), 0) << c.what;
    }
}

class FontCacheLoading : public FontDeviceTest {};

// Glyphs drawn again come from the caches: outlines above 24 pixels, images at 24 and below.
TEST_F(FontCacheLoading, GlyphsDrawnAgainFromTheCaches)
{
    InstallDebianFaces();
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        {
            ASSERT_NE(loader.GlyphCache(), nullptr);
            ASSERT_NE(loader.BitmapCache(), nullptr);
            EXPECT_EQ(ftGetGlobalObject(kFtUnhintedGlyphCache), loader.UnhintedCache());
            for (int size : {16, 24, 25, 40}) {
                ST_FONT_STRUCT font;
                font.face = fonts.CreateFont("DejaVuArabic", 0, nullptr);
                font.size = size;
                ASSERT_EQ(loader.SelectFont(&font), 1);
                const int outlinesBefore = loader.GlyphCache()->Ring().count;
                const int imagesBefore = loader.BitmapCache()->Ring().count;
                const ST_FT_GLYPH_IMAGE* first = loader.LoadGlyphImage('e', 0);
                ASSERT_NE(first, nullptr);
                const ST_FT_GLYPH_IMAGE drawn = *first;
                const std::vector<uint8_t> pixels(first->pixels, first->pixels + first->rows * first->pitch);
                EXPECT_EQ(loader.GlyphCache()->Ring().count, outlinesBefore + 1) << size;
                EXPECT_EQ(loader.BitmapCache()->Ring().count, imagesBefore + (size <= 24 ? 1 : 0)) << size;
                const ST_FT_GLYPH_IMAGE* again = loader.LoadGlyphImage('e', 0);
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(loader.GlyphCache()->Ring().count, outlinesBefore + 1) << "no second record " << size;
                EXPECT_EQ(again->width, drawn.width);
                EXPECT_EQ(again->rows, drawn.rows);
                EXPECT_EQ(again->advance, drawn.advance);
                EXPECT_EQ(again->left, drawn.left);
                EXPECT_EQ(again->top, drawn.top);
                int largest = 0;
                for (int y = 0; y < drawn.rows; ++y) {
                    for (int x = 0; x < drawn.width; ++x) {
                        largest = std::max(largest, std::abs(again->pixels[y * again->pitch + x] -
                                                             pixels[static_cast<size_t>(y * drawn.pitch + x)]));
                    }
                }
                EXPECT_LT(largest, size <= 24 ? 16 : 1) << "four bits a pixel at small sizes " << size;
                loader.SelectFont(nullptr);
                fonts.UnrefFace(font.face);
            }
        }
    });
}

// A small symbol at 24 pixels is drawn from its own outline, not from the face's glyph.
TEST_F(FontCacheLoading, SymbolsByCharacter)
{
    InstallDebianFaces();
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        {
            ST_FONT_STRUCT font;
            font.face = fonts.CreateFont("DejaVuArabic", 0, nullptr);
            font.size = 2048 / 64;  // 32 pixels: one em unit is 1/64 pixel
            ASSERT_EQ(loader.SelectFont(&font), 1);
            const ST_FT_GLYPH_IMAGE* square = loader.LoadGlyphImage(9632, 0);
            ASSERT_NE(square, nullptr);
            // (180, 290) to (890, 1000) in em units: pixels 2.8 to 13.9 across, 4.5 to 15.6 up.
            EXPECT_EQ(square->left, 2);
            EXPECT_EQ(square->width, 12);
            EXPECT_EQ(square->top, -16);
            EXPECT_EQ(square->rows, 12);
            EXPECT_EQ(square->advance, (1071 * 32 + 1024) / 2048);
            EXPECT_EQ(loader.GetGlyphAdvance(9632, 0), square->advance);
            EXPECT_EQ(square->pixels[6 * square->pitch + 6], 255);
            loader.SelectFont(nullptr);
            fonts.UnrefFace(font.face);
        }
    });
}

// The advance and mapping caches: found again by face, size and code; the ring hands the oldest
// slot over once it comes round; a key whose every probe is taken takes its first.
TEST(FontCacheSmall, AdvancesAndMappings)
{
    ftGlyphOptionCache advances;
    EXPECT_EQ(advances.Create(11, nullptr), ftglyph::kFailure) << "no slot";
    ASSERT_EQ(advances.Create(12 * 5, nullptr), ftglyph::kSuccess);  // four slots, a ring of three
    advances.SelectFont(0x77, 20, 0);
    int32_t advance = 0;
    EXPECT_EQ(advances.LoadGlyphOption(3, &advance), ftglyph::kFailure);
    for (uint32_t glyph = 1; glyph <= 3; ++glyph) {
        EXPECT_EQ(advances.AddGlyphOption(glyph, static_cast<int32_t>(glyph * 10)), ftglyph::kSuccess);
    }
    ASSERT_EQ(advances.LoadGlyphOption(2, &advance), ftglyph::kSuccess);
    EXPECT_EQ(advance, 20);
    advances.SelectFont(0x77, 21, 0);
    EXPECT_EQ(advances.LoadGlyphOption(2, &advance), ftglyph::kFailure) << "another size";
    advances.SelectFont(0x77, 20, 0);
    advances.AddGlyphOption(4, 40);
    EXPECT_EQ(advances.LoadGlyphOption(1, &advance), ftglyph::kFailure) << "the ring came round to the first";
    EXPECT_EQ(advances.LoadGlyphOption(4, &advance), ftglyph::kSuccess);
    EXPECT_EQ(advance, 40);
    advances.Destroy(nullptr);
    EXPECT_EQ(advances.LoadGlyphOption(4, &advance), ftglyph::kFailure);

    std::vector<uint8_t> block(12 * 2);  // one slot: every key collides
    ftCMapCache mappings;
    ASSERT_EQ(mappings.Create(static_cast<uint32_t>(block.size()), block.data()), ftglyph::kSuccess);
    mappings.SelectFont(5);
    uint32_t index = 0;
    EXPECT_EQ(mappings.AddGlyphIndex('A', 36), ftglyph::kSuccess);
    ASSERT_EQ(mappings.LoadGlyphIndex('A', &index), ftglyph::kSuccess);
    EXPECT_EQ(index, 36u);
    mappings.SelectFont(6);
    EXPECT_EQ(mappings.LoadGlyphIndex('A', &index), ftglyph::kFailure) << "another face";
    mappings.AddGlyphIndex('B', 37);
    mappings.SelectFont(5);
    EXPECT_EQ(mappings.LoadGlyphIndex('A', &index), ftglyph::kFailure) << "given way";
    EXPECT_EQ(mappings.Create(12, block.data()), ftglyph::kFailure);
}

class FontCacheSettings : public DeviceTest {};

TEST_F(FontCacheSettings, StoredPresetAndSwitches)
{
    OnDevice([] {
        ftConfigManager config;
        config.bitmapCacheOn = 0;
        config.LoadConfiguration(0);
        EXPECT_EQ(config.bitmapCacheOn, 1) << "not stored: the preset";
        config.bitmapCacheOn = 0;
        config.SaveConfiguration();
        palConfiguration::Instance()->Flush();
        palConfiguration::FreeInstance();
    });
    std::string ini = Bytes(palConfiguration::kFile);
    EXPECT_NE(ini.find("[FONT_SETTING]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("USE_BITMAP_CACHE=bool:false"), std::string::npos) << ini;
    const std::string stored = "CACHE_TYPE=str:Asian_Cache";
    const size_t at = ini.find(stored);
    ASSERT_NE(at, std::string::npos) << ini;
    ini.replace(at, stored.size(), "CACHE_TYPE=str:English_Cache");
    Put(palConfiguration::kFile, ini);
    OnDevice([] {
        ftConfigManager config;
        config.LoadConfiguration(1);
        EXPECT_EQ(config.glyphCacheBytes, 358400u) << "the stored preset";
        EXPECT_EQ(config.bitmapCacheOn, 0) << "the stored switch";
        EXPECT_EQ(config.glyphCacheOn, 1);
        EXPECT_EQ(config.hintFlags, 3);
        palConfiguration::FreeInstance();
    });
}

}  // namespace ui_font_caches
