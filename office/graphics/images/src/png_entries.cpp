// The PNG entry points: a source and a loader on the entry's frame around one call.
#include "decode_steps.h"
#include "images/png_codec.h"
#include "rt/engine_context.h"

namespace {

_tBITMAPINFOHEADER* DecodePng(CImageLoader& source, int width, int height, uint32_t* transparent, int ratio,
                              _tBITMAPINFOHEADER** alphaMask)
{
    CPngLoader loader;
    _tBITMAPINFOHEADER* dib = loader.Load(&source, width, height, transparent, ratio);
    if (alphaMask != nullptr) {
        *alphaMask = dib != nullptr ? loader.GetAlphaMask(true) : nullptr;
    }
    return dib;
}

}  // namespace

int GetPngMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    CPngLoader loader;
    return loader.GetPngInfo(&source, info);
}

int GetPngFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    CFileLoader source;
    if (source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    CPngLoader loader;
    return loader.GetPngInfo(&source, info);
}

_tBITMAPINFOHEADER* ReadPtrPng(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio, _tBITMAPINFOHEADER** alphaMask)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, offset, length) == 0) {
        return nullptr;
    }
    return DecodePng(source, width, height, transparent, ratio, alphaMask);
}

_tBITMAPINFOHEADER* ReadEmbeddingPng(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent,
                                     int ratio, _tBITMAPINFOHEADER** alphaMask)
{
    CFileLoader source;
    if (source.InitLoader(file, offset, length) == 0) {
        return nullptr;
    }
    return DecodePng(source, width, height, transparent, ratio, alphaMask);
}

_tBITMAPINFOHEADER* ReadPng(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
                            _tBITMAPINFOHEADER** alphaMask)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return ReadEmbeddingPng(opened.file(), opened.size() - offset, offset, width, height, transparent, ratio,
                            alphaMask);
}
