// The PCX entries: a source and a loader on the entry's frame around one call.
#include "decode_steps.h"
#include "images/pcx_codec.h"
#include "rt/engine_context.h"

int GetPcxMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    PcxLoader loader;
    return loader.GetPcxInfo(&source, info);
}

int GetPcxFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    CFileLoader source;
    if (source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    PcxLoader loader;
    return loader.GetPcxInfo(&source, info);
}

_tBITMAPINFOHEADER* ReadPtrPcx(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, offset, length) == 0) {
        return nullptr;
    }
    PcxLoader loader;
    return loader.Load(&source, width, height, transparent, ratio);
}

_tBITMAPINFOHEADER* ReadEmbeddingPcx(TqFILE* file, int length, int width, int height, uint32_t* transparent, int ratio)
{
    CFileLoader source;
    if (source.InitLoader(file, 0, length) == 0) {
        return nullptr;
    }
    PcxLoader loader;
    return loader.Load(&source, width, height, transparent, ratio);
}

_tBITMAPINFOHEADER* ReadPcx(const char* path, int width, int height, uint32_t* transparent, int ratio)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return ReadEmbeddingPcx(opened.file(), opened.size(), width, height, transparent, ratio);
}
