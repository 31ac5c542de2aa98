// WBMP type 0: a two-byte fixed header, multi-byte width and height, rows of whole bytes.
#include <cstdint>
#include <cstring>

#include "decode_steps.h"
#include "graphics/dib.h"
#include "images/bmp_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "row_sink.h"

namespace {

constexpr int kWbmpLargestSide = 320;

// A multi-byte integer: 7 bits a byte, most significant group first. More than three
// bytes cannot give a side this decoder takes.
int ReadMultiByte(CImageLoader& input)
{
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        int c = input.getChar();
        if (c < 0) {
            return -1;
        }
        value = (value << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) {
            return value;
        }
    }
    return -1;
}

bool ReadWbmpHeader(CImageLoader& input, tagWAPBMPHEADER* header)
{
    int type = input.getChar();
    int fixed = input.getChar();
    if (type != 0 || fixed != 0) {
        return false;
    }
    int width = ReadMultiByte(input);
    int height = ReadMultiByte(input);
    if (width < 1 || width > kWbmpLargestSide || height < 1 || height > kWbmpLargestSide) {
        return false;
    }
    header->width = static_cast<uint16_t>(width);
    header->height = static_cast<uint16_t>(height);
    return true;
}

}  // namespace

bool IsWBMPFormat(const uint8_t* header, int headerLength, int totalLength)
{
    CMemoryLoader source;
    tagWAPBMPHEADER h;
    if (header == nullptr || headerLength <= 0 || source.InitLoader(header, 0, headerLength) == 0 ||
        !ReadWbmpHeader(source, &h)) {
        return false;
    }
    int64_t expected = static_cast<int64_t>(h.height) * ((h.width + 7) / 8) + 6;
    return int64_t{totalLength} + (h.width < 128 ? 1 : 0) + (h.height < 128 ? 1 : 0) == expected;
}

int GetWBmpInfo(CImageLoader* input, tagIMG_INFO* info)
{
    tagWAPBMPHEADER h;
    if (input == nullptr || info == nullptr || !ReadWbmpHeader(*input, &h)) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    info->type = kImageWbmp;
    info->width = h.width;
    info->height = h.height;
    info->bitDepth = 1;
    info->transparent = kNoTransparentColor;
    return 1;
}

_tBITMAPINFOHEADER* load_wbmp(CImageLoader* input)
{
    tagWAPBMPHEADER h;
    if (input == nullptr || !ReadWbmpHeader(*input, &h)) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(h.width, h.height, 1);
    if (dib == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    images_detail::ClearDib(dib);
    DibLayout layout;
    ReadDibLayout(dib, &layout);
    std::memset(layout.palette + 4, 255, 3);
    for (int y = 0; y < h.height; ++y) {
        if (input->Read(layout.pixels + static_cast<size_t>(y) * layout.rowSize, static_cast<int>(layout.rowSize)) !=
            static_cast<int>(layout.rowSize)) {
            break;  // short data: the rows not reached stay black
        }
    }
    return dib;
}

int GetWBmpMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    return GetWBmpInfo(&source, info);
}

int GetWBmpFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    CFileLoader source;
    if (length <= 0 || source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    return GetWBmpInfo(&source, info);
}

_tBITMAPINFOHEADER* ReadPtrWBmp(const uint8_t* data, int length, int offset)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, offset, length) == 0) {
        return nullptr;
    }
    return load_wbmp(&source);
}

_tBITMAPINFOHEADER* ReadEmbeddingWBmp(TqFILE* file, int length, int offset)
{
    CFileLoader source;
    if (source.InitLoader(file, offset, length) == 0) {
        return nullptr;
    }
    return load_wbmp(&source);
}

_tBITMAPINFOHEADER* ReadWBmp(const char* path)
{
    images_detail::OpenedImageFile opened(path);
    uint8_t head[256];
    int got = opened.file() == nullptr ? 0 : TqFileRead(opened.file(), head, sizeof head);
    if (got <= 0 || !IsWBMPFormat(head, got, opened.size())) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    TqFileSeek(opened.file(), 0, 0);
    return ReadEmbeddingWBmp(opened.file(), opened.size(), 0);
}
