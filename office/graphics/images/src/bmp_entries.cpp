// The BMP entries: the plain source first, then zlib-packed data of the same kind.
#include "decode_steps.h"
#include "images/bmp_codec.h"
#include "images/zip_loader.h"
#include "rt/engine_context.h"

namespace {

_tBITMAPINFOHEADER* DecodeBmp(CImageLoader& source, int width, int height, uint32_t* transparent, int ratio,
                              bool topFirst)
{
    BmpLoader loader;
    return loader.Load(&source, width, height, transparent, ratio, topFirst);
}

int BmpInfo(CImageLoader& source, tagIMG_INFO* info)
{
    BmpLoader loader;
    return loader.GetBmpInfo(&source, info);
}

}  // namespace

int GetBmpMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    if (data == nullptr || length <= 0) {
        return 0;
    }
    {
        CMemoryLoader plain;
        if (plain.InitLoader(data, 0, length) != 0 && BmpInfo(plain, info) != 0) {
            return 1;
        }
    }
    CZipMemoryLoader packed;
    return packed.InitLoader(data, 0, length, true) != 0 && BmpInfo(packed, info) != 0 ? 1 : 0;
}

int GetBmpFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    {
        CFileLoader plain;
        if (plain.InitLoader(file, 0, length) != 0 && BmpInfo(plain, info) != 0) {
            return 1;
        }
    }
    CZipFileLoader packed;
    return packed.InitLoaderForInfo(file, 0, length) != 0 && BmpInfo(packed, info) != 0 ? 1 : 0;
}

_tBITMAPINFOHEADER* ReadPtrBmp(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio, bool topFirst)
{
    if (data == nullptr || length <= 0) {
        return nullptr;
    }
    {
        CMemoryLoader plain;
        if (plain.InitLoader(data, offset, length) != 0) {
            if (_tBITMAPINFOHEADER* dib = DecodeBmp(plain, width, height, transparent, ratio, topFirst)) {
                return dib;
            }
        }
    }
    CZipMemoryLoader packed;
    if (offset < 0 || offset >= length || packed.InitLoader(data + offset, 0, length - offset, false) == 0) {
        return nullptr;
    }
    return DecodeBmp(packed, width, height, transparent, ratio, topFirst);
}

_tBITMAPINFOHEADER* ReadEmbeddingBmp(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent,
                                     int ratio, bool topFirst)
{
    {
        CFileLoader plain;
        if (plain.InitLoader(file, offset, length) != 0) {
            if (_tBITMAPINFOHEADER* dib = DecodeBmp(plain, width, height, transparent, ratio, topFirst)) {
                return dib;
            }
        }
    }
    CZipFileLoader packed;
    if (packed.InitLoader(file, offset, length) == 0) {
        return nullptr;
    }
    return DecodeBmp(packed, width, height, transparent, ratio, topFirst);
}

_tBITMAPINFOHEADER* ReadBmp(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
                            bool topFirst)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return ReadEmbeddingBmp(opened.file(), opened.size() - offset, offset, width, height, transparent, ratio, topFirst);
}
