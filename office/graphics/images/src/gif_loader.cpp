// The GIF decoder: header, extensions, colour tables and the images of one picture or
// animation, each image clipped to the logical screen.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "gif_lzw.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/gif_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "ebase/tq_units.h"

using gif_detail::LZWReadByte;
using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::ProgressAndYield;

namespace {

constexpr int kInitialFrames = 2;
constexpr int kFrameGrowth = 10;

size_t RecordBytes(int frames) { return sizeof(tagANIMATEDIB) + static_cast<size_t>(frames) * sizeof(tagANIMATEFRAME); }

int DibDepthForBits(int bits) { return bits >= 5 ? 8 : bits >= 2 ? 4 : 1; }

// One row of one-byte indexes packed eight to a byte, first in the most significant bit
// (a last partial byte left-aligned), or two to a byte, first in the high nibble.
void BitPack(uint8_t* out, const uint8_t* indexes, int32_t width)
{
    std::memset(out, 0, static_cast<size_t>((width + 7) / 8));
    for (int32_t x = 0; x < width; ++x) {
        out[x >> 3] = static_cast<uint8_t>(out[x >> 3] | ((indexes[x] & 1) << (7 - (x & 7))));
    }
}

void NibblePack(uint8_t* out, const uint8_t* indexes, int32_t width)
{
    std::memset(out, 0, static_cast<size_t>((width + 1) / 2));
    for (int32_t x = 0; x < width; ++x) {
        out[x >> 1] = static_cast<uint8_t>(out[x >> 1] | ((indexes[x] & 15) << ((x & 1) != 0 ? 0 : 4)));
    }
}

void PackRow(uint8_t* out, const uint8_t* indexes, int32_t width, int depth)
{
    if (depth == 8) {
        std::memcpy(out, indexes, static_cast<size_t>(width));
    } else if (depth == 4) {
        NibblePack(out, indexes, width);
    } else {
        BitPack(out, indexes, width);
    }
}

// Rows in the order an interlaced image stores them: every eighth from 0, every eighth
// from 4, every fourth from 2, then the odd rows.
int32_t InterlacedRow(int32_t n, int32_t height)
{
    static const int32_t starts[4] = {0, 4, 2, 1};
    static const int32_t steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int32_t inPass = height > starts[pass] ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
        if (n < inPass) {
            return starts[pass] + n * steps[pass];
        }
        n -= inPass;
    }
    return height - 1;
}

// The part of an image inside the logical screen, in image coordinates.
struct Clip {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace

tagANIMATEFRAME* AnimateFrames(tagANIMATEDIB* record)
{
    return record == nullptr ? nullptr : reinterpret_cast<tagANIMATEFRAME*>(record + 1);
}

void FreeAnimateDIB(tagANIMATEDIB* record)
{
    if (record == nullptr) {
        return;
    }
    tagANIMATEFRAME* frames = AnimateFrames(record);
    for (int32_t i = 0; i < record->count; ++i) {
        TqFree(frames[i].dib);
    }
    TqFree(record);
}

GifLoader::GifLoader() : lzw_(static_cast<GifLzwState*>(TqMalloc(static_cast<int>(sizeof(GifLzwState))))) {}

GifLoader::~GifLoader()
{
    GifLoader::Clear();
    TqFree(lzw_);
}

void GifLoader::Clear()
{
    FreeRecord();
    TqFree(globalTable_);
    globalTable_ = nullptr;
    RasterLoader::Clear();
}

void GifLoader::Reset()
{
    record_ = nullptr;
    RasterLoader::Reset();
}

void GifLoader::FreeRecord()
{
    FreeAnimateDIB(record_);
    record_ = nullptr;
}

bool GifLoader::ReadGifHeader(Screen* screen)
{
    uint8_t h[13];
    if (source->Read(h, 13) != 13 || std::memcmp(h, "GIF", 3) != 0 ||
        (std::memcmp(h + 3, "87a", 3) != 0 && std::memcmp(h + 3, "89a", 3) != 0)) {
        return false;
    }
    screen->width = h[6] | (h[7] << 8);
    screen->height = h[8] | (h[9] << 8);
    screen->packed = h[10];
    screen->background = h[11];
    screen->bits = ((h[10] >> 4) & 7) + 1;
    if ((h[10] & 0x80) != 0) {
        screen->bits = std::max(screen->bits, (h[10] & 7) + 1);
    }
    return true;
}

bool GifLoader::LoadLocalHeader(Image* image)
{
    uint8_t d[9];
    if (source->Read(d, 9) != 9) {
        return false;
    }
    image->left = d[0] | (d[1] << 8);
    image->top = d[2] | (d[3] << 8);
    image->width = d[4] | (d[5] << 8);
    image->height = d[6] | (d[7] << 8);
    image->packed = d[8];
    return true;
}

int GifLoader::GetDataBlock(uint8_t* buffer) { return gif_detail::GetDataBlock(*source, *lzw_, buffer); }

void GifLoader::DoExtension(int label, Control* control)
{
    if (label == 0xF9) {
        uint8_t block[256];
        int n = GetDataBlock(block);
        if (n >= 4) {
            control->disposal = (block[0] >> 2) & 7;
            control->delay = block[1] | (block[2] << 8);
            control->transparent = (block[0] & 1) != 0 ? (0x80000000u | block[3]) : 0xFFFFFFFFu;
        }
        if (n == 0) {
            return;
        }
    }
    gif_detail::SkipDataBlocks(*source, *lzw_);
}

bool GifLoader::ReadColorTable(int entries, uint8_t** table)
{
    auto* block = static_cast<uint8_t*>(TqMalloc(3 * entries));
    if (block == nullptr) {
        return false;
    }
    if (source->Read(block, 3 * entries) != 3 * entries) {
        TqFree(block);
        return false;
    }
    *table = block;
    return true;
}

bool GifLoader::AppendFrame(const tagANIMATEFRAME& frame)
{
    if (record_->count == record_->capacity) {
        void* grown = TqRealloc(record_, static_cast<int>(RecordBytes(record_->capacity + kFrameGrowth)));
        if (grown == nullptr) {
            return false;
        }
        record_ = static_cast<tagANIMATEDIB*>(grown);
        record_->capacity += kFrameGrowth;
    }
    AnimateFrames(record_)[record_->count++] = frame;
    return true;
}

tagANIMATEDIB* GifLoader::Load(CImageLoader* input, int32_t width, int32_t height, int ratio, bool wholeAnimation)
{
    if (lzw_ == nullptr || input == nullptr) {
        return nullptr;
    }
    Clear();
    source = input;
    gif_detail::ClearLzwState(*lzw_);
    source->seek(source->startOffset, 0);
    Screen screen;
    if (!ReadGifHeader(&screen)) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    auto giveUp = [this]() -> tagANIMATEDIB* {
        Clear();
        if (g_FennikThreadAtom.errorCode >= 0) {
            g_FennikThreadAtom.errorCode = -1;
        }
        return nullptr;
    };
    int globalEntries = 0;
    if ((screen.packed & 0x80) != 0) {
        globalEntries = 2 << (screen.packed & 7);
        if (!ReadColorTable(globalEntries, &globalTable_)) {
            return giveUp();
        }
    }
    record_ = static_cast<tagANIMATEDIB*>(TqMalloc(static_cast<int>(RecordBytes(kInitialFrames))));
    if (record_ == nullptr) {
        return giveUp();
    }
    *record_ = tagANIMATEDIB{kAnimateDibSignature, screen.width, screen.height, kInitialFrames, 0, screen.background};

    Control control;
    for (;;) {
        ProgressAndYield();
        int c = source->getChar();
        if (c < 0) {
            return giveUp();
        }
        if (c == ';') {
            break;
        }
        if (c == '!') {
            int label = source->getChar();
            if (label < 0) {
                return giveUp();
            }
            DoExtension(label, &control);
            continue;
        }
        if (c != ',') {
            continue;
        }
        Image image;
        if (!LoadLocalHeader(&image)) {
            return giveUp();
        }
        HeapBlock<> local;
        const uint8_t* table = globalTable_;
        int tableBits = screen.bits;
        int entries = globalEntries;
        if ((image.packed & 0x80) != 0) {
            tableBits = (image.packed & 7) + 1;
            entries = 1 << tableBits;
            uint8_t* block = nullptr;
            if (!ReadColorTable(entries, &block)) {
                return giveUp();
            }
            local.reset(block);
            table = block;
        }
        tagANIMATEFRAME frame{nullptr, image.left, image.top, control.delay, control.transparent, control.disposal};
        bool drawn = DecodeImage(image, table, entries, tableBits, width, height, ratio, screen, &frame);
        local.reset();
        control = Control();
        if (!drawn) {
            continue;  // an image wholly outside the screen: its data is skipped
        }
        if (frame.dib == nullptr) {
            if (!wholeAnimation || record_->count == 0) {
                return giveUp();
            }
            break;
        }
        if (!AppendFrame(frame)) {
            TqFree(frame.dib);
            break;
        }
        if (!wholeAnimation) {
            break;
        }
    }
    if (record_->count == 0) {
        return giveUp();
    }
    tagANIMATEDIB* result = record_;
    record_ = nullptr;
    return result;
}

bool GifLoader::DecodeImage(const Image& image, const uint8_t* table, int entries, int tableBits, int32_t targetWidth,
                            int32_t targetHeight, int ratio, const Screen& screen, tagANIMATEFRAME* frame)
{
    int32_t right = std::min(image.left + image.width, screen.width);
    int32_t bottom = std::min(image.top + image.height, screen.height);
    if (right <= image.left || bottom <= image.top) {
        SkipImage(image.width, image.height);
        return false;
    }
    bool interlaced = (image.packed & 0x40) != 0;
    int32_t clipWidth = right - image.left;
    int32_t clipHeight = bottom - image.top;
    if (!interlaced) {
        if (ratio >= 1 && ratio <= 99) {
            targetWidth = TqMulDiv(targetWidth, ratio, 100);
            targetHeight = TqMulDiv(targetHeight, ratio, 100);
        }
        ImageSize reduced = source->CalcScaleSize(clipWidth, clipHeight, targetWidth, targetHeight, 16, ratio);
        if (source->Reduces()) {
            uint32_t word = frame->transparent;
            frame->dib = ReadScaledImage(image, table, entries, reduced.width, reduced.height, word, screen);
            if (frame->dib != nullptr && word != 0xFFFFFFFFu) {
                frame->transparent = TransparentRgb565Word(kEngineTransparent565);
            }
            return true;
        }
    }
    frame->dib = ReadImage(image, table, entries, tableBits, screen);
    return true;
}

namespace {

// What one image decode shares between its two paths: the clip, the LZW start, the row
// of indexes and the rows in file order.
class ImageRows {
public:
    ImageRows(CImageLoader& input, GifLzwState& lzw, int32_t imageWidth, int32_t imageHeight, int32_t clipWidth,
              int32_t clipHeight, int entries)
        : input_(input),
          lzw_(lzw),
          width_(imageWidth),
          height_(imageHeight),
          clipWidth_(clipWidth),
          clipHeight_(clipHeight),
          entries_(entries)
    {}
    bool Start()
    {
        row_ = AllocateBlock<>(std::max(width_, 1));
        if (!row_) {
            return false;
        }
        int minimum = input_.getChar();
        gif_detail::StartLZW(lzw_, minimum);
        return true;
    }
    // Decodes the next row of the image; false once the code stream has ended.
    bool Next()
    {
        if (ended_) {
            return false;
        }
        uint8_t* out = row_.get();
        for (int32_t x = 0; x < width_; ++x) {
            int v = LZWReadByte(input_, lzw_);
            if (v < 0) {
                ended_ = true;
                return false;
            }
            if (x < clipWidth_) {
                out[x] = static_cast<uint8_t>(v < entries_ ? v : 0);  // past the table: entry 0
            }
        }
        return true;
    }
    const uint8_t* Row() const { return row_.get(); }
    // Leaves the source after the image's data.
    void Finish() { gif_detail::SkipDataBlocks(input_, lzw_); }

private:
    CImageLoader& input_;
    GifLzwState& lzw_;
    int32_t width_;
    int32_t height_;
    int32_t clipWidth_;
    int32_t clipHeight_;
    int entries_;
    HeapBlock<> row_;
    bool ended_ = false;
};

}  // namespace

// Runs one image's rows into the bitmap being built: the code stream started, `rows` given
// to the loop, the rest of the data skipped; an abandoned image frees the bitmap (-4).
template <class RowLoop>
_tBITMAPINFOHEADER* GifLoader::DecodeInto(const Image& image, int32_t clipWidth, int32_t clipHeight, int entries,
                                          RowLoop loop)
{
    try {
        ImageRows rows(*source, *lzw_, image.width, image.height, clipWidth, clipHeight, std::max(entries, 1));
        if (!rows.Start()) {
            TqFree(bitmap);
            bitmap = nullptr;
            return nullptr;
        }
        loop(rows);
        rows.Finish();
    } catch (const GifAbandoned&) {
        TqFree(bitmap);
        bitmap = nullptr;
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return TakeBitmap();
}

_tBITMAPINFOHEADER* GifLoader::ReadImage(const Image& image, const uint8_t* table, int entries, int tableBits,
                                         const Screen& screen)
{
    int32_t clipWidth = std::min(image.left + image.width, screen.width) - image.left;
    int32_t clipHeight = std::min(image.top + image.height, screen.height) - image.top;
    int depth = DibDepthForBits(tableBits);
    if (!images_detail::DibFitsPool(clipWidth, clipHeight, depth)) {
        return nullptr;
    }
    bitmap = MakeDeviceDIB(clipWidth, clipHeight, depth);
    if (bitmap == nullptr) {
        return nullptr;
    }
    if (entries != (1 << depth)) {
        SetDibColorsUsed(bitmap, static_cast<uint32_t>(entries));
        bitmap->biClrImportant = static_cast<uint32_t>(entries);
    }
    DibLayout layout;
    ReadDibLayout(bitmap, &layout);
    std::memset(reinterpret_cast<uint8_t*>(bitmap) + kDibHeaderSize, 0, layout.blockSize - kDibHeaderSize);
    for (int i = 0; i < entries && table != nullptr; ++i) {
        layout.palette[4 * i] = table[3 * i + 2];
        layout.palette[4 * i + 1] = table[3 * i + 1];
        layout.palette[4 * i + 2] = table[3 * i];
    }
    bool interlaced = (image.packed & 0x40) != 0;
    return DecodeInto(image, clipWidth, clipHeight, entries, [&](ImageRows& rows) {
        int32_t rowsToRead = interlaced ? image.height : clipHeight;
        for (int32_t n = 0; n < rowsToRead && rows.Next(); ++n) {
            int32_t y = interlaced ? InterlacedRow(n, image.height) : n;
            if (y < clipHeight) {
                PackRow(layout.pixels + static_cast<size_t>(y) * layout.rowSize, rows.Row(), clipWidth, depth);
            }
            ProgressAndYield();
        }
    });
}

_tBITMAPINFOHEADER* GifLoader::ReadScaledImage(const Image& image, const uint8_t* table, int entries, int32_t outWidth,
                                               int32_t outHeight, uint32_t transparent, const Screen& screen)
{
    int32_t clipWidth = std::min(image.left + image.width, screen.width) - image.left;
    int32_t clipHeight = std::min(image.top + image.height, screen.height) - image.top;
    int fx = source->reduceX;
    int fy = source->reduceY;
    if (outWidth <= 0 || outHeight <= 0 || !images_detail::DibFitsPool(outWidth, outHeight, 16)) {
        return nullptr;
    }
    HeapBlock<> band = AllocateBlock<>(static_cast<int64_t>(clipWidth) * fy);
    if (!band) {
        return nullptr;
    }
    bitmap = MakeDeviceDIB(outWidth, outHeight, 16);
    if (bitmap == nullptr) {
        return nullptr;
    }
    DibLayout layout;
    ReadDibLayout(bitmap, &layout);
    std::memset(layout.pixels, 0, layout.rowSize * static_cast<size_t>(outHeight));
    int32_t key = transparent == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(TransparentIndex(transparent));
    source->SetPalette(table, entries, kPaletteFromRgb, key);
    source->rowCounter = 0;
    return DecodeInto(image, clipWidth, clipHeight, entries, [&](ImageRows& rows) {
        int32_t outRow = 0;
        for (int32_t y = 0; y < clipHeight && outRow < outHeight && rows.Next(); ++y) {
            std::memcpy(band.get() + static_cast<size_t>(y % fy) * clipWidth, rows.Row(),
                        static_cast<size_t>(clipWidth));
            if (y % fy == fy - 1) {
                source->ScaleDown8BitColor(layout.pixels + static_cast<size_t>(outRow) * layout.rowSize, band.get(),
                                           clipWidth, outWidth, fx, fy);
                ++outRow;
                ProgressAndYield();
            }
        }
    });
}

int GifLoader::SkipImage(int32_t /*width*/, int32_t /*height*/)
{
    // Only the start of the code stream is decoded: the rest is skipped block by block, so
    // forged sizes cost nothing.
    int started = 1;
    lzw_->zeroBlockSeen = false;
    try {
        gif_detail::StartLZW(*lzw_, source->getChar());
        LZWReadByte(*source, *lzw_);
    } catch (const GifAbandoned&) {
        started = 0;
    }
    gif_detail::SkipDataBlocks(*source, *lzw_);
    return started;
}
