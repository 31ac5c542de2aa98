// The GIF decoder, judged by Pillow (files by Pillow, ImageMagick and the tests' own
// writer), and hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/dib.h"
#include "gif_lzw.h"
#include "images/gif_codec.h"
#include "images/image_load.h"
#include "images_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::JudgeTable;
using dib_testing::Num;
using images_testing::ImagesTest;
using images_testing::Quoted;

class GifCodec : public ImagesTest {};

Dib DecodeFirst(const std::vector<uint8_t>& data, uint32_t* word = nullptr, int width = 0, int height = 0,
                int ratio = 100)
{
    return Dib(static_cast<_tBITMAPINFOHEADER*>(
        ReadPtrGif(data.data(), static_cast<int>(data.size()), 0, width, height, word, ratio, false)));
}

// The whole animation, its frame DIBs freed with it.
struct Animation {
    explicit Animation(tagANIMATEDIB* r) : record(r) {}
    ~Animation() { FreeAnimateDIB(record); }
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    tagANIMATEFRAME& frame(int i) const { return AnimateFrames(record)[i]; }
    tagANIMATEDIB* record;
};

tagANIMATEDIB* DecodeAll(const std::vector<uint8_t>& data)
{
    return static_cast<tagANIMATEDIB*>(
        ReadPtrGif(data.data(), static_cast<int>(data.size()), 0, 0, 0, nullptr, 100, true));
}

std::vector<int> PaletteEntry(const _tBITMAPINFOHEADER* dib, uint32_t index)
{
    const uint8_t* p = DibPalette(dib) + 4 * index;
    return {p[2], p[1], p[0]};
}

TEST_F(GifCodec, FullSizeDecodesEqualPillow)
{
    struct Row {
        const char* file;
        int bits;
        uint32_t colorsUsed;
    } rows[] = {
        {"pil_c4.gif", 8, 0},         {"pil_c4_i.gif", 4, 4},       {"pil_c32.gif", 8, 32}, {"pil_c32_i.gif", 8, 32},
        {"pil_c256.gif", 8, 0},       {"pil_c256_i.gif", 8, 0},     {"im_c2.gif", 8, 2},    {"im_c16.gif", 8, 16},
        {"im_interlaced.gif", 8, 64}, {"im_transparent.gif", 8, 0}, {"own_c2.gif", 1, 0},   {"own_c4.gif", 4, 4},
        {"own_c32.gif", 8, 32},       {"rows100x20.gif", 8, 32},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const Row& r : rows) {
        Dib dib = DecodeFirst(Bytes(r.file));
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibBitCount(dib.get()), r.bits) << r.file;
        EXPECT_EQ(DibColorsUsed(dib.get()), r.colorsUsed) << r.file;
        EXPECT_EQ(dib.get()->biClrImportant, r.colorsUsed) << r.file;
        judge.Add("{\"kind\": \"gif_full\", \"file\": " + Quoted(Fixture(r.file)) + ", \"dib\": " + DibJson(dib.get()) +
                  "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], (std::vector<long>{0, 0})) << rows[i].file << ": indexes, palette";
    }
}

TEST_F(GifCodec, InterlacedRowsComeInPassOrder)
{
    Dib dib = DecodeFirst(Bytes("rows100x20.gif"));
    ASSERT_TRUE(dib);
    ASSERT_EQ(DibHeight(dib.get()), 20);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(DibIndexAt(layout, 0, y), static_cast<uint32_t>(y));
        EXPECT_EQ(DibIndexAt(layout, 99, y), static_cast<uint32_t>(y));
    }
}

TEST_F(GifCodec, TransparentEntriesOfWhiteAndBlackBecomeGrey240)
{
    struct Row {
        const char* file;
        std::vector<int> entry;
    } rows[] = {
        {"white_key.gif", {240, 240, 240}},
        {"black_key.gif", {240, 240, 240}},
        {"red_key.gif", {200, 0, 0}},
    };
    for (const Row& r : rows) {
        uint32_t word = 0xFFFFFFFF;
        Dib dib = DecodeFirst(Bytes(r.file), &word);
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(word, 0x80000002u) << r.file;
        EXPECT_EQ(PaletteEntry(dib.get(), 2), r.entry) << r.file;
        // Without a word pointer nothing is changed.
        Dib plain = DecodeFirst(Bytes(r.file));
        EXPECT_NE(PaletteEntry(plain.get(), 2), std::vector<int>({240, 240, 240})) << r.file;
    }
    // A picture without a transparent entry leaves the caller's word alone.
    uint32_t word = 0x12345678;
    Dib dib = DecodeFirst(Bytes("own_c4.gif"), &word);
    EXPECT_EQ(word, 0x12345678u);
}

TEST_F(GifCodec, PathFormMakesTheCallersColourTransparent)
{
    // Entry 1 of red_key.gif is (40, 50, 60): the caller's colour 0x3C3228 moves onto the
    // frame's transparent index 2.
    uint32_t word = 0x003C3228;
    Dib dib(static_cast<_tBITMAPINFOHEADER*>(ReadGif(Fixture("red_key.gif").c_str(), 0, 0, 0, &word, 100, false)));
    ASSERT_TRUE(dib);
    EXPECT_EQ(word, 0x80000002u);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    int ones = 0;
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x) {
            ones += DibIndexAt(layout, x, y) == 1 ? 1 : 0;
        }
    }
    EXPECT_EQ(ones, 0);
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_EQ(ReadGif(Fixture("missing.gif").c_str(), 0, 0, 0, nullptr, 100, false), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(GifCodec, AnimationFramesEqualPillowsSeekFrames)
{
    struct Row {
        const char* file;
        int frames;
        std::vector<int> durations;
        std::vector<int> disposals;
    } rows[] = {
        {"pil_anim.gif", 4, {50, 120, 30, 200}, {0, 1, 2, 3}},
        {"im_anim.gif", 3, {200, 200, 200}, {1, 1, 1}},
    };
    JudgeTable judge("image_judge.py");
    std::vector<std::unique_ptr<Animation>> kept;
    std::vector<std::pair<const Row*, int>> cases;
    for (const Row& r : rows) {
        auto anim = std::make_unique<Animation>(DecodeAll(Bytes(r.file)));
        ASSERT_NE(anim->record, nullptr) << r.file;
        EXPECT_EQ(anim->record->signature, kAnimateDibSignature);
        ASSERT_EQ(anim->record->count, r.frames) << r.file;
        for (int i = 0; i < r.frames; ++i) {
            const tagANIMATEFRAME& f = anim->frame(i);
            EXPECT_EQ(f.delay * 10, r.durations[i]) << r.file << " frame " << i;
            EXPECT_EQ(f.disposal, r.disposals[i]) << r.file << " frame " << i;
            long key = f.transparent == 0xFFFFFFFF ? -1 : static_cast<long>(f.transparent & 0xFF);
            judge.Add("{\"kind\": \"gif_frame\", \"file\": " + Quoted(Fixture(r.file)) + ", \"frame\": " + Num(i) +
                      ", \"dib\": " + DibJson(f.dib) + ", \"left\": " + Num(f.left) + ", \"top\": " + Num(f.top) +
                      ", \"key\": " + Num(key) + "}");
            cases.emplace_back(&r, i);
        }
        kept.push_back(std::move(anim));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        const Row& r = *cases[i].first;
        int n = cases[i].second;
        EXPECT_EQ(answers[i], (std::vector<long>{0, r.durations[n], r.disposals[n]})) << r.file << " frame " << n;
    }
    // The capacity grows past the first two frames; a single picture decodes one.
    EXPECT_GE(kept[0]->record->capacity, 4);
    Animation one(DecodeAll(Bytes("own_c4.gif")));
    ASSERT_NE(one.record, nullptr);
    EXPECT_EQ(one.record->count, 1);
    EXPECT_EQ(one.record->screenWidth, 37);
    EXPECT_EQ(one.record->screenHeight, 23);
}

TEST_F(GifCodec, TheImageApiHandsOutTheWholeAnimationWhenAsked)
{
    std::vector<uint8_t> data = Bytes("pil_anim.gif");
    const int length = static_cast<int>(data.size());
    tagImageEffect effect;
    effect.brightness = 40;  // a DIB's effect; never applied to the record
    for (int type : {0, int{kImageGif}}) {
        Animation whole(reinterpret_cast<tagANIMATEDIB*>(
            LoadImagePtr(data.data(), length, 0, 0, type, nullptr, &effect, nullptr, 100, 1, nullptr, 1, nullptr)));
        ASSERT_NE(whole.record, nullptr) << type;
        EXPECT_EQ(whole.record->signature, kAnimateDibSignature);
        EXPECT_EQ(whole.record->count, 4);
    }
    Dib first(LoadImagePtr(data.data(), length, 0, 0, 0, nullptr, nullptr, nullptr, 100, 0, nullptr, 1, nullptr));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get()->biSize, 40u);
}

TEST_F(GifCodec, IsAnimationCountsImagesWhoseDataStarts)
{
    struct Row {
        const char* file;
        int answer;
    } rows[] = {{"pil_anim.gif", 13},       {"im_anim.gif", 13},    {"own_c4.gif", 2}, {"pil_c32_i.gif", 2},
                {"outside_screen.gif", 13}, {"code_size12.gif", 2}, {"rgb8.png", 0}};
    for (const Row& r : rows) {
        std::vector<uint8_t> data = Bytes(r.file);
        EXPECT_EQ(IsAnimationGIF(2, nullptr, data.data(), static_cast<int>(data.size()), 0), r.answer) << r.file;
        EXPECT_EQ(IsAnimationGIF(1, Fixture(r.file).c_str(), nullptr, 0, 0), r.answer) << r.file;
    }
    std::vector<uint8_t> anim = Bytes("pil_anim.gif");
    EXPECT_EQ(IsAnimationGIF(2, nullptr, nullptr, 10, 0), 0);
    EXPECT_EQ(IsAnimationGIF(2, nullptr, anim.data(), 0, 0), 0);
    EXPECT_EQ(IsAnimationGIF(1, Fixture("missing.gif").c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(IsAnimationGIF(3, nullptr, anim.data(), static_cast<int>(anim.size()), 0), 0);
    // Cut after the first image's data has started: one image.
    EXPECT_EQ(IsAnimationGIF(2, nullptr, anim.data(), 900, 0), 2);
}

TEST_F(GifCodec, InformationIsTheLogicalScreen)
{
    tagIMG_INFO info{};
    std::vector<uint8_t> data = Bytes("over_screen.gif");
    ASSERT_EQ(GetGifMemInfo(data.data(), static_cast<int>(data.size()), &info), 1);
    EXPECT_EQ(info.type, kImageGif);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 10);
    EXPECT_EQ(info.transparent, 0xFFFFFFFFu);
    EXPECT_EQ(info.bitDepth, 2);
    // Without a global table the graphic control block's key is reported.
    const uint8_t noTable[] = {'G', 'I', 'F', '8', '9', 'a', 5, 0, 4, 0, 0x00, 0, 0, '!', 0xF9, 4, 1, 0, 0, 9, 0, ';'};
    ASSERT_EQ(GetGifMemInfo(noTable, sizeof noTable, &info), 1);
    EXPECT_EQ(info.transparent, 0x80000009u);
    EXPECT_EQ(GetGifMemInfo(noTable, 13, &info), 0);  // nothing after the header
    EXPECT_EQ(GetGifMemInfo(noTable, 12, &info), 0);
    const uint8_t notGif[] = {'G', 'I', 'F', '8', '8', 'a', 5, 0, 4, 0, 0x00, 0, 0, ';'};
    EXPECT_EQ(GetGifMemInfo(notGif, sizeof notGif, &info), 0);
}

TEST_F(GifCodec, ReducedDecodesFollowBlockMeans)
{
    std::vector<uint8_t> big = Bytes("big.gif");
    uint32_t word = 0xFFFFFFFF;
    Dib reduced = DecodeFirst(big, &word, 60, 40, 100);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(DibBitCount(reduced.get()), 16);
    EXPECT_EQ(DibWidth(reduced.get()), 60);
    EXPECT_EQ(DibHeight(reduced.get()), 40);
    EXPECT_EQ(word, 0x1000F7BEu);
    // Ratio 0: the global ratio; a target of the picture's own size is not reduced.
    Dib global = DecodeFirst(big, nullptr, 60, 40, 0);
    ASSERT_TRUE(global);
    EXPECT_EQ(DibBitCount(global.get()), 16);
    Dib own = DecodeFirst(big, nullptr, 600, 400, 100);
    EXPECT_EQ(DibBitCount(own.get()), 8);
    // Interlaced pictures are never reduced.
    Dib interlaced = DecodeFirst(Bytes("big_i.gif"), nullptr, 60, 40, 100);
    ASSERT_TRUE(interlaced);
    EXPECT_EQ(DibBitCount(interlaced.get()), 8);
    EXPECT_EQ(DibWidth(interlaced.get()), 600);

    JudgeTable judge("image_judge.py");
    judge.Add("{\"kind\": \"png_reduced\", \"file\": " + Quoted(Fixture("big.gif")) +
              ", \"dib\": " + DibJson(reduced.get()) + ", \"fx\": 10, \"fy\": 10, \"key\": 7}");
    judge.Add("{\"kind\": \"gif_full\", \"file\": " + Quoted(Fixture("big_i.gif")) +
              ", \"dib\": " + DibJson(interlaced.get()) + "}");
    auto answers = judge.Judge(Scratch(""));
    EXPECT_EQ(answers[0], std::vector<long>{0}) << "reduced blocks off their means";
    EXPECT_EQ(answers[1], (std::vector<long>{0, 0})) << "interlaced full size";
}

TEST_F(GifCodec, ImagesAreClippedToTheScreenAndIndexesHeldToTheTable)
{
    // 30 × 15 at (5, 3) on a 20 × 10 screen: 15 × 7 survive.
    Dib over = DecodeFirst(Bytes("over_screen.gif"));
    ASSERT_TRUE(over);
    EXPECT_EQ(DibWidth(over.get()), 15);
    EXPECT_EQ(DibHeight(over.get()), 7);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(over.get(), &layout));
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 15; ++x) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x * 3 + y) % 4)) << x << "," << y;
        }
    }
    // An image wholly outside is skipped; the next one is the picture.
    Dib outside = DecodeFirst(Bytes("outside_screen.gif"));
    ASSERT_TRUE(outside);
    EXPECT_EQ(DibWidth(outside.get()), 20);
    EXPECT_EQ(DibHeight(outside.get()), 10);
    // Indexes 4 … 7 past a 4-entry table take entry 0.
    Dib past = DecodeFirst(Bytes("past_table.gif"));
    ASSERT_TRUE(past);
    ASSERT_TRUE(ReadDibLayout(past.get(), &layout));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            uint32_t v = static_cast<uint32_t>((x + y) % 8);
            ASSERT_EQ(DibIndexAt(layout, x, y), v < 4 ? v : 0u) << x << "," << y;
        }
    }
}

TEST_F(GifCodec, DamagedDataIsRefused)
{
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(DecodeFirst(Bytes("code_size12.gif")));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    std::vector<uint8_t> png = Bytes("rgb8.png");
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(DecodeFirst(png));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    // Codes of 3 bits: clear, 1, clear, then 7, which names nothing of the fresh table.
    const uint8_t loop[] = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
                            255, ',', 0,   0,   0,   0,   4, 0, 4, 0, 0,    2, 2, 0x0C, 0xFF, 0, ';'};
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(DecodeFirst(std::vector<uint8_t>(loop, loop + sizeof loop)));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

// Codes of `bits` bits, least significant first (a code of 16 or more gives the width of
// the codes after it: its value less 16), in data blocks of up to 255 bytes after the
// minimum code size, then the zero-length block.
constexpr int kWidth = 16;
std::vector<uint8_t> CodeStream(int minimumCodeSize, int bits, const std::vector<int>& codes)
{
    std::vector<uint8_t> packed;
    uint32_t pending = 0;
    int held = 0;
    for (int code : codes) {
        if (code >= kWidth) {
            bits = code - kWidth;
            continue;
        }
        pending |= static_cast<uint32_t>(code) << held;
        for (held += bits; held >= 8; held -= 8, pending >>= 8) {
            packed.push_back(static_cast<uint8_t>(pending));
        }
    }
    if (held > 0) {
        packed.push_back(static_cast<uint8_t>(pending));
    }
    std::vector<uint8_t> stream{static_cast<uint8_t>(minimumCodeSize)};
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        stream.push_back(static_cast<uint8_t>(n));
        stream.insert(stream.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + n));
    }
    stream.push_back(0);
    return stream;
}

// A width × height picture with a 4-entry global table and one image of that code stream.
std::vector<uint8_t> FourColourGif(int width, int height, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> gif{'G',
                             'I',
                             'F',
                             '8',
                             '9',
                             'a',
                             static_cast<uint8_t>(width),
                             static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(height),
                             static_cast<uint8_t>(height >> 8),
                             0x81,
                             0,
                             0};
    for (int i = 0; i < 4; ++i) {
        gif.insert(gif.end(), {static_cast<uint8_t>(60 * i), 0, 0});
    }
    gif.insert(gif.end(), {',', 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                           static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0});
    gif.insert(gif.end(), stream.begin(), stream.end());
    gif.push_back(';');
    return gif;
}

TEST_F(GifCodec, ClearCodesCostNothingWhateverTheirNumber)
{
    // 600 × 300 pixels, each sent as a clear code then its literal (3-bit codes throughout).
    const int width = 600;
    const int height = 300;
    std::vector<int> codes;
    for (int i = 0; i < width * height; ++i) {
        codes.insert(codes.end(), {4, (i + i / width) % 4});
    }
    codes.push_back(5);
    std::vector<uint8_t> stream = CodeStream(2, 3, codes);

    // The LZW reader's own count of table entries set and values stacked: one value a
    // pixel, nothing for a clear code (setting up the table at each one made it thousands).
    CMemoryLoader input;
    ASSERT_EQ(input.InitLoader(stream.data(), 0, static_cast<int32_t>(stream.size())), 1);
    auto* lzw = new GifLzwState();
    gif_detail::StartLZW(*lzw, input.getChar());
    long pixels = 0;
    for (int v; (v = gif_detail::LZWReadByte(input, *lzw)) >= 0; ++pixels) {
        ASSERT_EQ(v, (pixels + pixels / width) % 4) << "pixel " << pixels;
    }
    EXPECT_EQ(pixels, width * height);
    EXPECT_LE(lzw->tableSteps, pixels);
    delete lzw;

    Dib dib = DecodeFirst(FourColourGif(width, height, stream));
    ASSERT_TRUE(dib);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (int y = 0; y < height; y += 37) {
        for (int x = 0; x < width; x += 13) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x + y) % 4)) << x << "," << y;
        }
    }
}

TEST_F(GifCodec, CodesNameOnlyWhatTheTableHolds)
{
    // 3-bit codes over a 4-entry table: clear 4, end 5, the first free entry 6.
    struct Row {
        const char* what;
        std::vector<int> codes;
        std::vector<int> pixels;  // empty: abandoned
    };
    const Row rows[] = {
        {"the free entry itself: its prefix and its own first value", {4, 1, 6, 5}, {1, 1, 1}},
        {"entries built and named, the codes widening at 8", {4, 1, 2, 6, kWidth + 4, 7, 5}, {1, 2, 1, 2, 2, 1}},
        {"an entry named after a clear is the one built since",
         {4, 1, 2, 4, 3, 0, 6, kWidth + 4, 5},
         {1, 2, 3, 0, 3, 0}},
        {"past the free entry", {4, 1, 7, 5}, {}},
        {"past the free entry after a clear that emptied a built table", {4, 1, 2, 4, 0, 7, 5}, {}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> stream = CodeStream(2, 3, row.codes);
        CMemoryLoader input;
        ASSERT_EQ(input.InitLoader(stream.data(), 0, static_cast<int32_t>(stream.size())), 1);
        auto* lzw = new GifLzwState();
        std::vector<int> got;
        bool abandoned = false;
        try {
            gif_detail::StartLZW(*lzw, input.getChar());
            for (int v; (v = gif_detail::LZWReadByte(input, *lzw)) >= 0;) {
                got.push_back(v);
            }
        } catch (const GifAbandoned&) {
            abandoned = true;
        }
        delete lzw;
        EXPECT_EQ(abandoned, row.pixels.empty()) << row.what;
        if (!row.pixels.empty()) {
            EXPECT_EQ(got, row.pixels) << row.what;
        }
    }
}

TEST_F(GifCodec, CutAndMutatedFilesLeaveNothingBehind)
{
    for (const char* name : {"pil_anim.gif", "rows100x20.gif", "pil_c256_i.gif", "im_transparent.gif"}) {
        std::vector<uint8_t> data = Bytes(name);
        int step = static_cast<int>(images_testing::SweepStep(data.size() > 2000 ? 13 : 3));
        for (int cut = 0; cut < static_cast<int>(data.size()); cut += step) {
            std::vector<uint8_t> part(data.begin(), data.begin() + cut);
            if (part.empty()) {
                continue;
            }
            const long before = rt::HeapPoolBlocksInUse();
            DecodeFirst(part);
            FreeAnimateDIB(DecodeAll(part));
            IsAnimationGIF(2, nullptr, part.data(), static_cast<int>(part.size()), 0);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " cut at " << cut;
        }
    }
    // A cut single picture whose first image decoded still comes back; a cut animation
    // before its trailer gives nothing.
    std::vector<uint8_t> one = Bytes("own_c32.gif");
    one.pop_back();
    EXPECT_TRUE(DecodeFirst(one));
    std::vector<uint8_t> anim = Bytes("pil_anim.gif");
    anim.pop_back();
    EXPECT_EQ(DecodeAll(anim), nullptr);

    std::mt19937 random(84);
    std::vector<uint8_t> base = Bytes("pil_anim.gif");
    for (int round = 0; round < images_testing::SweepRounds(300); ++round) {
        std::vector<uint8_t> data = base;
        for (int k = 0; k < 1 + round % 6; ++k) {
            data[random() % data.size()] = static_cast<uint8_t>(random());
        }
        const long before = rt::HeapPoolBlocksInUse();
        FreeAnimateDIB(DecodeAll(data));
        DecodeFirst(data, nullptr, 8, 8);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "round " << round;
    }
}

TEST_F(GifCodec, ForgedSizesAreRefusedWithinThePool)
{
    // A 65,535 × 65,535 screen and image with a few bytes of data.
    const uint8_t forged[] = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0,    0,    0, 255, 255,
                              255, ',', 0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0,    2, 2, 0x4C, 0x01, 0, ';'};
    std::vector<uint8_t> data(forged, forged + sizeof forged);
    const long before = rt::HeapPoolBlocksInUse();
    EXPECT_FALSE(DecodeFirst(data));
    // Reduced towards a small target its band of source rows does not fit either.
    EXPECT_FALSE(DecodeFirst(data, nullptr, 64, 64, 100));
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    // On a small screen the same image is clipped to it and decodes what the data holds.
    data[6] = 40;
    data[7] = 0;
    data[8] = 30;
    data[9] = 0;
    Dib clipped = DecodeFirst(data);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(DibWidth(clipped.get()), 40);
    EXPECT_EQ(DibHeight(clipped.get()), 30);
}

TEST_F(GifCodec, EveryRefusedAllocationLeavesNothing)
{
    for (const char* name : {"pil_anim.gif", "big.gif"}) {
        std::vector<uint8_t> data = Bytes(name);
        images_testing::ExpectRefusalsLeaveNothing(name, 200, [&] {
            FreeAnimateDIB(DecodeAll(data));
            uint32_t word = 0xFFFFFFFF;
            Dib dib = DecodeFirst(data, &word, 60, 40);
        });
    }
}

}  // namespace
