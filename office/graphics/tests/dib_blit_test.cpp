// The blits between engine DIBs against numpy models (tests/judges/blit_judge.py): every
// depth of source, keys of each kind, mirroring, clipping at each edge and copies within one
// bitmap, each table judged by one Python process.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "rt/mem_pool_seams.h"

using namespace dib_testing;

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
// Keys made from the source's own pixel (1, 1), so that some pixels match.
constexpr uint32_t kKey565FromSource = 0xFFFFFFF0;
constexpr uint32_t kKeyBGRFromSource = 0xFFFFFFF1;
constexpr int kTargetWidth = 11;
constexpr int kTargetHeight = 9;

// The cases of one table: what the engine drew and why, beside the case the judge models.
struct Judged {
    JudgeTable table{"blit_judge.py"};
    std::vector<std::vector<uint16_t>> drawn;
    std::vector<std::string> why;

    void Add(const std::string& caseJson, const _tBITMAPINFOHEADER* target, const std::string& reason)
    {
        table.Add(caseJson);
        drawn.push_back(Pixels16(target));
        why.push_back(reason);
    }
};

class DibBlitTest : public DibTest {
protected:
    // Runs the table's judge and compares each case with what the engine drew.
    void Check(const Judged& cases)
    {
        std::vector<std::vector<long>> want = cases.table.Judge(Scratch(""));
        for (size_t i = 0; i < cases.drawn.size(); ++i) {
            const std::vector<uint16_t>& drawn = cases.drawn[i];
            ASSERT_EQ(want[i].size(), drawn.size()) << cases.why[i];
            for (size_t p = 0; p < drawn.size(); ++p) {
                if (want[i][p] != drawn[p]) {
                    ADD_FAILURE() << cases.why[i] << ": pixel (" << p % kTargetWidth << ", " << p / kTargetWidth
                                  << ") is 0x" << std::hex << drawn[p] << ", model 0x" << want[i][p];
                    break;
                }
            }
        }
    }
};

std::string Str(const std::string& s) { return "\"" + s + "\""; }

std::string BlockArgs(int x, int y, int sx, int sy, int w, int h)
{
    return "\"x\": " + Num(x) + ", \"y\": " + Num(y) + ", \"sx\": " + Num(sx) + ", \"sy\": " + Num(sy) +
           ", \"w\": " + Num(w) + ", \"h\": " + Num(h);
}

uint32_t ResolveKey(uint32_t key, const _tBITMAPINFOHEADER* source)
{
    if (key != kKey565FromSource && key != kKeyBGRFromSource) {
        return key;
    }
    uint16_t v = LoadPixel16(DibPixelAddress(source, 1, 1));
    if (key == kKey565FromSource) {
        return TransparentRgb565Word(v);
    }
    uint32_t r = uint32_t{v} >> 11 << 3;
    uint32_t g = (uint32_t{v} >> 5 & 0x3F) << 2;
    uint32_t b = (uint32_t{v} & 0x1F) << 3;
    return b << 16 | g << 8 | r;
}

struct BlitRow {
    const char* why;
    int bits;
    uint32_t entries;  // palette entries, 0 for the full table
    int x, y, sx, sy, w, h;
    uint32_t key;
    bool same;  // the target is also the source
};

const BlitRow kBlitRows[] = {
    {"inside", 0, 0, 2, 1, 1, 1, 5, 4, kNone, false},
    {"target clipped left and top", 0, 0, -2, -3, 0, 0, 7, 6, kNone, false},
    {"target clipped right and bottom", 0, 0, 8, 6, 0, 0, 7, 6, kNone, false},
    {"source block past the source's right and bottom", 0, 0, 1, 1, 3, 2, 7, 6, kNone, false},
    {"source block starting left of and above the source", 0, 0, 1, 1, -2, -1, 7, 6, kNone, false},
    {"odd source x", 0, 0, 0, 0, 3, 1, 4, 4, kNone, false},
    {"mirrored horizontally", 0, 0, 9, 1, 0, 0, -7, 6, kNone, false},
    {"mirrored vertically", 0, 0, 1, 8, 0, 0, 7, -6, kNone, false},
    {"mirrored both ways and clipped", 0, 0, 3, 2, 1, 0, -7, -6, kNone, false},
    {"nothing: zero width", 0, 0, 1, 1, 0, 0, 0, 5, kNone, false},
    {"nothing: block wholly outside the target", 0, 0, 20, 1, 0, 0, 5, 5, kNone, false},
    {"palette key index 1", 0, 0, 1, 1, 0, 0, 7, 6, 0x80000001, false},
    {"palette key 5, masked to the depth", 0, 0, 1, 1, 0, 0, 7, 6, 0x80000005, false},
    {"palette key at an odd source x, mirrored", 0, 0, 8, 1, 1, 0, -5, 6, 0x80000003, false},
    {"RGB565 key (bit 28)", 0, 0, 1, 1, 0, 0, 7, 6, kKey565FromSource, false},
    {"0x00BBGGRR key", 0, 0, 1, 1, 0, 0, 7, 6, kKeyBGRFromSource, false},
    {"short palette: indexes past it take entry 0", 0, 3, 1, 1, 0, 0, 7, 6, kNone, false},
    {"short palette with a key", 0, 5, 1, 1, 0, 0, 7, 6, 0x80000002, false},
};

const BlitRow kOverlapRows[] = {
    {"one bitmap: source above the target", 16, 0, 2, 3, 1, 0, 6, 5, kNone, true},
    {"one bitmap: source below the target", 16, 0, 2, 0, 1, 3, 6, 5, kNone, true},
    {"one bitmap: same rows, source left", 16, 0, 3, 2, 1, 2, 7, 4, kNone, true},
    {"one bitmap: same rows, source right", 16, 0, 1, 2, 3, 2, 7, 4, kNone, true},
    {"one bitmap: same rows, source left, keyed", 16, 0, 3, 2, 1, 2, 7, 4, kKey565FromSource, true},
    {"one bitmap: source above, keyed", 16, 0, 1, 2, 1, 0, 8, 6, kKey565FromSource, true},
    {"one bitmap: mirrored in its own rows", 16, 0, 9, 2, 1, 2, -7, 4, kNone, true},
    {"one bitmap: mirrored vertically over itself", 16, 0, 1, 7, 2, 1, 6, -6, kNone, true},
    {"one bitmap: clipped overlap", 16, 0, -1, 4, 0, 1, 12, 7, kNone, true},
};

TEST_F(DibBlitTest, BitBltDDBMatchesTheModelAtEveryDepth)
{
    Judged cases;
    uint32_t seed = 1;
    auto add = [&](const BlitRow& r, int bits) {
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        Dib source = MakeDib(7, 6, bits, seed++, r.entries);
        std::string before = DibJson(target.get());
        const _tBITMAPINFOHEADER* from = r.same ? target.get() : source.get();
        uint32_t key = ResolveKey(r.key, from);
        int done = BitBltDDB(target.get(), r.x, r.y, from, r.sx, r.sy, r.w, r.h, key);
        EXPECT_EQ(done, r.w != 0 && r.x < kTargetWidth ? 1 : 0) << r.why << " at " << bits << " bits";
        cases.Add(Json({{"op", Str("bitblt")},
                        {"target", before},
                        {"source", r.same ? "null" : DibJson(source.get())},
                        {"same", r.same ? "true" : "false"},
                        {"key", Num(key)}})
                      .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                  target.get(), std::string(r.why) + " at " + std::to_string(bits) + " bits");
    };
    for (int bits : {1, 4, 8, 16}) {
        for (const BlitRow& r : kBlitRows) {
            if (r.entries != 0 && bits == 16) {
                continue;
            }
            add(r, bits);
        }
    }
    for (const BlitRow& r : kOverlapRows) {
        add(r, r.bits);
    }
    Check(cases);
}

TEST_F(DibBlitTest, BitBltDDBFasterCopiesWithoutKeyOrMirror)
{
    Judged cases;
    uint32_t seed = 100;
    for (int bits : {1, 4, 8, 16}) {
        for (const BlitRow& r : kBlitRows) {
            if (r.key != kNone || (r.entries != 0 && bits == 16)) {
                continue;
            }
            Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
            Dib source = MakeDib(7, 6, bits, seed++, r.entries);
            std::string before = DibJson(target.get());
            BitBltDDB_Faster(target.get(), r.x, r.y, source.get(), r.sx, r.sy, r.w, r.h);
            cases.Add(Json({{"op", Str("faster")}, {"target", before}, {"source", DibJson(source.get())}})
                          .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                      target.get(), std::string(r.why) + " at " + std::to_string(bits) + " bits");
        }
    }
    for (const BlitRow& r : kOverlapRows) {
        if (r.key != kNone || r.w < 0 || r.h < 0) {
            continue;
        }
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        std::string before = DibJson(target.get());
        BitBltDDB_Faster(target.get(), r.x, r.y, target.get(), r.sx, r.sy, r.w, r.h);
        cases.Add(Json({{"op", Str("faster")}, {"target", before}, {"source", "null"}, {"same", "true"}})
                      .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                  target.get(), r.why);
    }
    Check(cases);
}

TEST_F(DibBlitTest, BitBltDDBByOptionRecoloursByIndex)
{
    Judged cases;
    uint32_t seed = 200;
    const uint32_t colours[] = {kNone, 0x00336699, 0x1000F800};
    for (int bits : {1, 4, 8}) {
        for (int option : {0, 1}) {
            for (uint32_t colour : colours) {
                for (uint32_t key : {1u, 5u}) {
                    Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
                    Dib source = MakeDib(7, 6, bits, seed++, bits == 8 ? 6 : 0);
                    std::string before = DibJson(target.get());
                    EXPECT_EQ(BitBltDDB_ByOption(target.get(), 6, -1, source.get(), 0, 0, 7, 6, key, colour, option),
                              1);
                    std::ostringstream w;
                    w << "option " << option << ", colour 0x" << std::hex << colour << ", key " << key << " at "
                      << std::dec << bits << " bits";
                    cases.Add(Json({{"op", Str("byoption")},
                                    {"target", before},
                                    {"source", DibJson(source.get())},
                                    {"key", Num(key)},
                                    {"colour", Num(colour)},
                                    {"option", Num(option)}})
                                  .insert(1, BlockArgs(6, -1, 0, 0, 7, 6) + ", "),
                              target.get(), w.str());
                }
            }
        }
    }
    Check(cases);
    Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, 1);
    Dib hicolor = MakeDib(4, 4, 16, 2);
    std::string before = BlockBytes(target.get());
    EXPECT_EQ(BitBltDDB_ByOption(target.get(), 0, 0, hicolor.get(), 0, 0, 4, 4, 1, kNone, 0), 0);
    EXPECT_EQ(BitBltDDB_ByOption(target.get(), 0, 0, MakeDib(4, 4, 8, 3).get(), 0, 0, 4, 4, 1, kNone, 2), 0);
    EXPECT_EQ(BlockBytes(target.get()), before) << "16-bit sources and unknown options draw nothing";
}

TEST_F(DibBlitTest, MaskBltDDBMultipliesThroughAMaskClippedToItsBitmap)
{
    Judged cases;
    struct Row {
        const char* why;
        int x, y, sx, sy, w, h, mx, my;
    } rows[] = {
        {"mask at its origin", 2, 1, 0, 0, 7, 6, 0, 0},
        {"mask starting left of itself", 2, 1, 0, 0, 7, 6, -2, 1},
        {"mask running out right and below", 0, 0, 1, 1, 6, 5, 2, 2},
        {"target clipped", -1, 5, 0, 0, 7, 6, 0, 0},
    };
    uint32_t seed = 300;
    for (int bits : {4, 8, 16}) {
        for (const Row& r : rows) {
            Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
            Dib source = MakeDib(7, 6, bits, seed++, bits == 8 ? 9 : 0);
            Dib mask = MakeDib(5, 4, 16, seed++);
            // Some mask pixels leave the target.
            for (auto [mx, my] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{4, 3}}) {
                StorePixel16(DibPixelAddress(mask.get(), mx, my), 0);
            }
            std::string before = DibJson(target.get());
            EXPECT_EQ(MaskBltDDB(target.get(), r.x, r.y, source.get(), r.sx, r.sy, r.w, r.h, mask.get(), r.mx, r.my),
                      1);
            cases.Add(Json({{"op", Str("maskblt")},
                            {"target", before},
                            {"source", DibJson(source.get())},
                            {"mask", DibJson(mask.get())},
                            {"mx", Num(r.mx)},
                            {"my", Num(r.my)}})
                          .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                      target.get(), std::string(r.why) + " at " + std::to_string(bits) + " bits");
        }
        // A mask that is not 16-bit is ignored: a plain copy.
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        Dib source = MakeDib(7, 6, bits, seed++);
        Dib mask = MakeDib(7, 6, 8, seed++);
        std::string before = DibJson(target.get());
        EXPECT_EQ(MaskBltDDB(target.get(), 1, 1, source.get(), 0, 0, 7, 6, mask.get(), 0, 0), 1);
        cases.Add(Json({{"op", Str("faster")}, {"target", before}, {"source", DibJson(source.get())}})
                      .insert(1, BlockArgs(1, 1, 0, 0, 7, 6) + ", "),
                  target.get(), "8-bit mask ignored at " + std::to_string(bits) + " bits");
    }
    // Within one bitmap every pixel is multiplied from the picture as it was.
    for (const BlitRow& r : kOverlapRows) {
        if (r.key != kNone || r.w < 0 || r.h < 0) {
            continue;
        }
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        Dib mask = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        StorePixel16(DibPixelAddress(mask.get(), 3, 2), 0);
        std::string before = DibJson(target.get());
        EXPECT_EQ(MaskBltDDB(target.get(), r.x, r.y, target.get(), r.sx, r.sy, r.w, r.h, mask.get(), 1, 0), 1) << r.why;
        cases.Add(Json({{"op", Str("maskblt")},
                        {"target", before},
                        {"source", "null"},
                        {"same", "true"},
                        {"mask", DibJson(mask.get())},
                        {"mx", Num(1)},
                        {"my", Num(0)}})
                      .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                  target.get(), std::string("mask, ") + r.why);
    }
    Check(cases);
    Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, 1);
    Dib mono = MakeDib(7, 6, 1, 2);
    Dib mask = MakeDib(7, 6, 16, 3);
    std::string before = BlockBytes(target.get());
    EXPECT_EQ(MaskBltDDB(target.get(), 0, 0, mono.get(), 0, 0, 7, 6, mask.get(), 0, 0), 0);
    EXPECT_EQ(BlockBytes(target.get()), before) << "1-bit sources are not masked";
}

TEST_F(DibBlitTest, MaskBltAlphaBlendsThroughAnAlphaPlaneClippedToItsBitmap)
{
    Judged cases;
    struct Row {
        const char* why;
        int alphaBits, alphaWidth, alphaHeight;
        int x, y, sx, sy, w, h;
        int level;  // -1: pseudo-random levels, else every alpha byte
    } rows[] = {
        {"8-bit alpha of every level", 8, 7, 6, 2, 1, 0, 0, 7, 6, -1},
        {"alpha 0 leaves the target", 8, 7, 6, 2, 1, 0, 0, 7, 6, 0},
        {"alpha 255 copies the source", 8, 7, 6, 2, 1, 0, 0, 7, 6, 255},
        {"alpha plane smaller than the source", 8, 4, 3, 2, 1, 0, 0, 7, 6, -1},
        {"source offset into the alpha plane", 8, 7, 6, 0, 0, 2, 1, 5, 5, -1},
        {"target clipped", 8, 7, 6, 7, -2, 0, 0, 7, 6, -1},
        {"1-bit alpha copies where set", 1, 7, 6, 2, 1, 0, 0, 7, 6, -1},
    };
    uint32_t seed = 400;
    for (const Row& r : rows) {
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        Dib source = MakeDib(7, 6, 16, seed++);
        Dib alpha = r.alphaBits == 8 ? AlphaDib(r.alphaWidth, r.alphaHeight, seed++)
                                     : MakeDib(r.alphaWidth, r.alphaHeight, 1, seed++);
        if (r.level >= 0) {
            DibLayout a;
            ReadDibLayout(alpha.get(), &a);
            std::memset(a.pixels, r.level, a.rowSize * static_cast<size_t>(a.height));
        }
        std::string before = DibJson(target.get());
        std::string untouched = BlockBytes(target.get());
        EXPECT_EQ(MaskBltAlpha(target.get(), r.x, r.y, source.get(), r.sx, r.sy, r.w, r.h, alpha.get()), 1) << r.why;
        if (r.level == 0) {
            EXPECT_EQ(BlockBytes(target.get()), untouched) << r.why;
        }
        cases.Add(Json({{"op", Str("maskalpha")},
                        {"target", before},
                        {"source", DibJson(source.get())},
                        {"alpha", DibJson(alpha.get())}})
                      .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                  target.get(), r.why);
    }
    // Within one bitmap every pixel blends the picture as it was, whichever way they overlap.
    for (const BlitRow& r : kOverlapRows) {
        if (r.key != kNone || r.w < 0 || r.h < 0) {
            continue;
        }
        Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, seed++);
        Dib alpha = AlphaDib(kTargetWidth, kTargetHeight, seed++);
        std::string before = DibJson(target.get());
        EXPECT_EQ(MaskBltAlpha(target.get(), r.x, r.y, target.get(), r.sx, r.sy, r.w, r.h, alpha.get()), 1) << r.why;
        cases.Add(Json({{"op", Str("maskalpha")},
                        {"target", before},
                        {"source", "null"},
                        {"same", "true"},
                        {"alpha", DibJson(alpha.get())}})
                      .insert(1, BlockArgs(r.x, r.y, r.sx, r.sy, r.w, r.h) + ", "),
                  target.get(), std::string("alpha, ") + r.why);
    }
    Check(cases);
}

TEST_F(DibBlitTest, BlitsDrawNothingWithUnusableBitmaps)
{
    Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, 1);
    Dib source = MakeDib(7, 6, 16, 2);
    Dib alpha = AlphaDib(7, 6, 3);
    Dib palette = MakeDib(7, 6, 8, 4);
    Dib wide = MakeDib(7, 6, 16, 5);
    // A header claiming 60,000 x 60,000 over a small block: refused, never read.
    _tBITMAPINFOHEADER* lying = wide.get();
    reinterpret_cast<int32_t*>(lying)[1] = 60000;
    reinterpret_cast<int32_t*>(lying)[2] = 60000;
    Dib negative = MakeDib(7, 6, 16, 6);
    reinterpret_cast<int32_t*>(negative.get())[2] = -6;
    std::string before = BlockBytes(target.get());
    for (const _tBITMAPINFOHEADER* bad :
         {static_cast<const _tBITMAPINFOHEADER*>(nullptr), static_cast<const _tBITMAPINFOHEADER*>(lying),
          static_cast<const _tBITMAPINFOHEADER*>(negative.get())}) {
        EXPECT_EQ(BitBltDDB(target.get(), 0, 0, bad, 0, 0, 7, 6, kNone), 0);
        EXPECT_EQ(BitBltDDB_Faster(target.get(), 0, 0, bad, 0, 0, 7, 6), 0);
        EXPECT_EQ(MaskBltDDB(target.get(), 0, 0, bad, 0, 0, 7, 6, nullptr, 0, 0), 0);
        EXPECT_EQ(MaskBltAlpha(target.get(), 0, 0, bad, 0, 0, 7, 6, alpha.get()), 0);
        EXPECT_EQ(MaskBltAlpha(target.get(), 0, 0, source.get(), 0, 0, 7, 6, bad), 0);
        EXPECT_EQ(BitBltDDB_ByOption(target.get(), 0, 0, bad, 0, 0, 7, 6, 1, kNone, 0), 0);
    }
    EXPECT_EQ(BlockBytes(target.get()), before);
    // Targets that are not 16-bit, and sources deeper than 16 bits.
    EXPECT_EQ(BitBltDDB(palette.get(), 0, 0, source.get(), 0, 0, 7, 6, kNone), 0);
    Dib deep(MakeDeviceDIB(4, 4, 16));
    reinterpret_cast<uint16_t*>(deep.get())[7] = 24;  // bit count word at byte 14
    EXPECT_EQ(DibBitCount(deep.get()), 24);
    EXPECT_EQ(BitBltDDB(target.get(), 0, 0, deep.get(), 0, 0, 2, 2, kNone), 0);
    EXPECT_EQ(MaskBltAlpha(target.get(), 0, 0, palette.get(), 0, 0, 7, 6, alpha.get()), 0);
    EXPECT_EQ(BlockBytes(target.get()), before);
}

TEST_F(DibBlitTest, HeaderWord36IsACountNeverAnAddress)
{
    Dib target = MakeDib(kTargetWidth, kTargetHeight, 16, 1);
    Dib source = MakeDib(7, 6, 8, 2);
    Dib copy = MakeDib(kTargetWidth, kTargetHeight, 16, 1);
    // A value that, taken as an address, would point anywhere.
    reinterpret_cast<uint32_t*>(source.get())[9] = 0xDEADBEEF;
    EXPECT_EQ(DibColorsImportant(source.get()), 0xDEADBEEFu);
    EXPECT_EQ(BitBltDDB(target.get(), 1, 1, source.get(), 0, 0, 7, 6, kNone), 1);
    reinterpret_cast<uint32_t*>(source.get())[9] = 0;
    EXPECT_EQ(BitBltDDB(copy.get(), 1, 1, source.get(), 0, 0, 7, 6, kNone), 1);
    EXPECT_EQ(Pixels16(target.get()), Pixels16(copy.get())) << "the pixels come from the block either way";
}

TEST_F(DibBlitTest, AMirroredCopyInOneBitmapWithoutMemoryChangesNothing)
{
    // Big enough that the copy set aside is a large block, which the pool refuses with null.
    Dib target = MakeDib(120, 60, 16, 7);
    std::string before = BlockBytes(target.get());
    int done = -1;
    EXPECT_TRUE(WithRefusal(1, [&] { done = BitBltDDB(target.get(), 110, 0, target.get(), 5, 1, -100, 58, kNone); }));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(BlockBytes(target.get()), before);
    // A small block: the refusal ends the operation, and still nothing is changed or held.
    Dib small = MakeDib(8, 8, 16, 8);
    before = BlockBytes(small.get());
    long held = rt::HeapPoolBlocksInUse();
    EXPECT_TRUE(WithRefusal(1, [&] { BitBltDDB(small.get(), 8, 0, small.get(), 0, 0, -8, 8, kNone); }));
    EXPECT_EQ(BlockBytes(small.get()), before);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), held);
}

TEST_F(DibBlitTest, BlitsReadAndWriteDibsAtOddAddresses)
{
    // A header and rows in a caller's buffer at an odd address: words are read byte by byte.
    std::vector<uint8_t> buffer(1 + 40 + 2 * 4 * 3);
    _tBITMAPINFOHEADER* odd = SetDeviceDIB(buffer.data() + 1, 4, 3, 16);
    ASSERT_NE(odd, nullptr);
    Dib source = MakeDib(4, 3, 16, 9);
    EXPECT_EQ(BitBltDDB(odd, 0, 0, source.get(), 0, 0, 4, 3, kNone), 1);
    EXPECT_EQ(Pixels16(odd), Pixels16(source.get()));
}

}  // namespace
