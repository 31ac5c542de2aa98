// The GIF information, animation test and decoding entries: a source and a loader on the
// entry's frame around one call.
#include <cstring>

#include "decode_steps.h"
#include "gif_lzw.h"
#include "graphics/dib.h"
#include "images/gif_codec.h"
#include "images/image_transparent.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

using images_detail::ProgressAndYield;

int GifLoader::GetGifInfo(CImageLoader* input, tagIMG_INFO* info)
{
    if (input == nullptr || info == nullptr) {
        return 0;
    }
    if (lzw_ == nullptr) {
        // The decoder's state is a large request the pool answered with null: a picture
        // left without its size for want of memory is no picture that is not a GIF.
        TqTerminate();
        return 0;
    }
    source = input;
    gif_detail::ClearLzwState(*lzw_);
    Screen screen;
    if (!ReadGifHeader(&screen)) {
        return 0;
    }
    info->type = kImageGif;
    info->width = screen.width;
    info->height = screen.height;
    info->transparent = 0xFFFFFFFFu;
    // The depth of the colour table (or the colour resolution without one): what the picture
    // can show, which the load-size fitting weighs.
    info->bitDepth = static_cast<uint8_t>(screen.bits);
    if ((screen.packed & 0x80) != 0) {
        source->seek(3 * (2 << (screen.packed & 7)), 1);
        return 1;
    }
    int c = source->getChar();
    if (c < 0) {
        return 0;
    }
    if (c == '!') {
        int label = source->getChar();
        Control control;
        if (label >= 0) {
            DoExtension(label, &control);
        }
        info->transparent = control.transparent;
    }
    return 1;
}

int GifLoader::IsAnimation(CImageLoader* input)
{
    if (input == nullptr || lzw_ == nullptr) {
        return 0;
    }
    source = input;
    gif_detail::ClearLzwState(*lzw_);
    source->seek(source->startOffset, 0);
    Screen screen;
    if (!ReadGifHeader(&screen)) {
        return 0;
    }
    if ((screen.packed & 0x80) != 0 && source->seek(3 * (2 << (screen.packed & 7)), 1) >= source->end) {
        return 2;
    }
    int started = 0;
    for (;;) {
        ProgressAndYield();
        int c = source->getChar();
        if (c < 0 || c == ';') {
            return 2;
        }
        if (c == '!') {
            int label = source->getChar();
            if (label < 0) {
                return 2;
            }
            if (label == 0xFF || label == 0xF9) {
                GetDataBlock(nullptr);
            }
            if (!lzw_->zeroBlockSeen) {
                gif_detail::SkipDataBlocks(*source, *lzw_);
            }
            continue;
        }
        if (c != ',') {
            continue;
        }
        Image image;
        if (!LoadLocalHeader(&image)) {
            return 2;
        }
        if ((image.packed & 0x80) != 0) {
            source->seek(3 * (2 << (image.packed & 7)), 1);
        }
        if (source->endFlag != 0 || SkipImage(image.width, image.height) == 0) {
            return 2;
        }
        if (++started == 2) {
            return 13;
        }
    }
}

namespace {

// The first image's DIB out of a record (the record is freed), with the transparent word
// handed back as the entries promise.
_tBITMAPINFOHEADER* FirstImage(tagANIMATEDIB* record, uint32_t* transparent, bool callerColour)
{
    tagANIMATEFRAME& first = AnimateFrames(record)[0];
    _tBITMAPINFOHEADER* dib = first.dib;
    uint32_t word = first.transparent;
    first.dib = nullptr;
    FreeAnimateDIB(record);
    if (transparent == nullptr) {
        return dib;
    }
    if (callerColour && *transparent != kNoTransparentColor) {
        MakeTransparent(dib, transparent,
                        word == kNoTransparentColor ? -1 : static_cast<int32_t>(TransparentIndex(word)));
    }
    if (word == kNoTransparentColor) {
        return dib;
    }
    *transparent = word;
    DibLayout layout;
    if (TransparentColorKind(word) == TransparentKind::PaletteIndex && ReadDibLayout(dib, &layout) &&
        layout.bits <= 8 && TransparentIndex(word) < layout.paletteEntries) {
        uint8_t* entry = layout.palette + 4 * TransparentIndex(word);
        bool white = entry[0] == 255 && entry[1] == 255 && entry[2] == 255;
        bool black = entry[0] == 0 && entry[1] == 0 && entry[2] == 0;
        if (white || black) {
            entry[0] = entry[1] = entry[2] = 240;
        }
    }
    return dib;
}

void* DecodeGif(CImageLoader& source, int width, int height, uint32_t* transparent, int ratio, bool wholeAnimation,
                bool callerColour)
{
    GifLoader loader;
    tagANIMATEDIB* record = loader.Load(&source, width, height, ratio, wholeAnimation);
    if (record == nullptr || wholeAnimation) {
        return record;
    }
    return FirstImage(record, transparent, callerColour);
}

}  // namespace

int GetGifMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    GifLoader loader;
    return loader.GetGifInfo(&source, info);
}

int GetGifFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    CFileLoader source;
    if (source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    GifLoader loader;
    return loader.GetGifInfo(&source, info);
}

void* ReadPtrGif(const uint8_t* data, int length, int offset, int width, int height, uint32_t* transparent, int ratio,
                 bool wholeAnimation)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, offset, length) == 0) {
        return nullptr;
    }
    return DecodeGif(source, width, height, transparent, ratio, wholeAnimation, false);
}

void* ReadEmbeddingGif(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent, int ratio,
                       bool wholeAnimation)
{
    CFileLoader source;
    if (source.InitLoader(file, offset, length) == 0) {
        return nullptr;
    }
    return DecodeGif(source, width, height, transparent, ratio, wholeAnimation, false);
}

void* ReadGif(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
              bool wholeAnimation)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    CFileLoader source;
    if (source.InitLoader(opened.file(), offset, opened.size() - offset) == 0) {
        return nullptr;
    }
    return DecodeGif(source, width, height, transparent, ratio, wholeAnimation, true);
}

int IsAnimationGIF(int sourceKind, const char* path, const uint8_t* data, int length, int offset)
{
    if (sourceKind == 1) {
        images_detail::OpenedImageFile opened(path);
        CFileLoader source;
        if (opened.file() == nullptr || source.InitLoader(opened.file(), offset, opened.size()) == 0) {
            return 0;
        }
        GifLoader loader;
        return loader.IsAnimation(&source);
    }
    CMemoryLoader source;
    if (sourceKind != 2 || data == nullptr || length < 1 || source.InitLoader(data, offset, length) == 0) {
        return 0;
    }
    GifLoader loader;
    return loader.IsAnimation(&source);
}
