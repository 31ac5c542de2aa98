// Recognising a picture's type from its first bytes or its file name, and reading its
// information without decoding it.
#include "images/image_types.h"

#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "ebase/tq_gzio.h"
#include "images/bmp_codec.h"
#include "images/gif_codec.h"
#include "images/jpeg_codec.h"
#include "images/pcx_codec.h"
#include "images/tiff_codec.h"
#include "images/png_codec.h"
#include "images/zip_loader.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

ImageMetafileHooks gImageMetafileHooks;

namespace {

constexpr int kWindow = 108;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;

// The first bytes of the data; bytes past what was given are absent, and a test that needs
// them fails.
struct HeaderWindow {
    uint8_t bytes[kWindow] = {};
    int length = 0;

    HeaderWindow(const uint8_t* data, int available)
    {
        length = std::clamp(available, 0, kWindow);
        if (length > 0) {
            std::memcpy(bytes, data, static_cast<size_t>(length));
        }
    }
    bool Has(int offset, int count) const { return offset + count <= length; }
    uint16_t Word(int offset) const { return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8); }
    uint32_t Long(int offset) const
    {
        return static_cast<uint32_t>(Word(offset)) | static_cast<uint32_t>(Word(offset + 2)) << 16;
    }
    bool Begins(const char* text, int count) const { return Has(0, count) && std::memcmp(bytes, text, count) == 0; }
    bool Placeable() const { return Has(0, 4) && Long(0) == kPlaceableKey; }
    bool StandardWmf(bool sizeTested) const
    {
        if (!Has(0, 10)) {
            return false;
        }
        uint16_t type = Word(0);
        uint16_t version = Word(4);
        return (type == 1 || type == 2) && Word(2) == 9 && (version == 0x0100 || version == 0x0300) &&
               (!sizeTested || Long(6) != 0);
    }
    bool Emf() const { return Has(40, 4) && Long(40) == kEmfSignature; }
    bool BareDib() const
    {
        if (!Has(0, 4)) {
            return false;
        }
        if (Long(0) == 40) {
            return true;
        }
        if (Long(0) != 12 || !Has(8, 4) || Word(8) != 1) {
            return false;
        }
        uint16_t bits = Word(10);
        return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    }
};

int PlainType(const HeaderWindow& w, int totalLength)
{
    if (w.Begins("BM", 2)) {
        return kImageBmp;
    }
    if (w.BareDib()) {
        return kImageDib;
    }
    if (w.Begins("\x89PNG", 4)) {
        return kImagePng;
    }
    if (w.Placeable() || w.StandardWmf(true)) {
        return kImageWmf;
    }
    if (w.Emf()) {
        return kImageEmf;
    }
    if (w.Has(0, 4) && (w.Long(0) == 0x2A004D4Du || w.Long(0) == 0x002A4949u)) {
        return kImageTiff;
    }
    if (IsWBMPFormat(w.bytes, w.length, totalLength)) {
        return kImageWbmp;
    }
    if (w.Has(0, 2) && w.bytes[0] == 0x0A) {
        uint8_t version = w.bytes[1];
        if (version == 0 || (version >= 2 && version <= 5)) {
            return kImagePcx;
        }
    }
    return kImageNone;
}

int ZlibType(const uint8_t* header, int headerLength)
{
    CZipMemoryLoader zip;
    int32_t savedError = g_FennikThreadAtom.errorCode;
    if (zip.InitLoader(header, 0, headerLength, true) == 0) {
        g_FennikThreadAtom.errorCode = savedError;
        return kImageNone;
    }
    uint8_t inflated[kWindow];
    if (zip.Read(inflated, kWindow) != kWindow) {
        return kImageNone;
    }
    HeaderWindow w(inflated, kWindow);
    if (w.Emf()) {
        return kImageZipEmf;
    }
    if (w.Placeable() || w.StandardWmf(false)) {
        return kImageZipWmf;
    }
    if (w.Begins("BM", 2)) {
        return kImageZipBmp;
    }
    return w.BareDib() ? kImageZipDib : kImageNone;
}

int GzipType(const uint8_t* header, int headerLength)
{
    uint8_t* inflated = nullptr;
    int length = gzMemoryDeflate(header, headerLength, inflated);
    if (length <= 0 || inflated == nullptr) {
        TqFree(inflated);
        return kImageNone;
    }
    HeaderWindow w(inflated, length);
    int type = w.Emf() ? kImageEmz : (w.Placeable() || w.StandardWmf(true)) ? kImageWmz : kImageNone;
    TqFree(inflated);
    return type;
}

}  // namespace

int GetImageHeaderType2(const uint8_t* header, int headerLength, int totalLength)
{
    if (header == nullptr || totalLength < 4 || headerLength <= 0) {
        return kImageNone;
    }
    HeaderWindow w(header, headerLength);
    if (w.Has(0, 3) && header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF) {
        return kImageJpeg;
    }
    if (w.Begins("GIF87a", 6) || w.Begins("GIF89a", 6)) {
        return kImageGif;
    }
    if (int type = PlainType(w, totalLength); type != kImageNone) {
        return type;
    }
    if (int type = ZlibType(header, headerLength); type != kImageNone) {
        return type;
    }
    if (w.Has(0, 3) && header[0] == 0x1F && header[1] == 0x8B && header[2] == 0x08) {
        return GzipType(header, headerLength);
    }
    return kImageNone;
}

int GetImageHeaderType(const uint8_t* header, int headerLength, int totalLength)
{
    int type = GetImageHeaderType2(header, headerLength, totalLength);
    switch (type) {
        case kImageZipBmp: return kImageBmp;
        case kImageZipWmf: return kImageWmf;
        case kImageZipEmf: return kImageEmf;
        case kImageZipDib: return kImageDib;
        default: return type;
    }
}

int GetImageTypeFromExt(const char* path)
{
    if (path == nullptr) {
        return kImageNone;
    }
    const char* dot = std::strrchr(path, '.');
    char ext[9] = {};
    std::strncpy(ext, dot != nullptr ? dot : path, 8);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static const struct {
        const char* text;
        int type;
    } kExtensions[] = {
        {".jpg", kImageJpeg}, {".jpeg", kImageJpeg}, {".bmp", kImageBmp},  {".gif", kImageGif},   {".png", kImagePng},
        {".wmf", kImageWmf},  {".emf", kImageEmf},   {".tif", kImageTiff}, {".tiff", kImageTiff}, {".wbmp", kImageWbmp},
        {".pcx", kImagePcx},  {".wmz", kImageWmz},   {".emz", kImageEmz},
    };
    for (const auto& e : kExtensions) {
        if (std::strstr(ext, e.text) != nullptr) {
            return e.type;
        }
    }
    return kImageNone;
}

bool IsMetafileType(int type)
{
    switch (type) {
        case kImageWmf:
        case kImageEmf:
        case kImageZipWmf:
        case kImageZipEmf:
        case kImageWmz:
        case kImageEmz:
        case kOfficeArtWmf:
        case kOfficeArtEmf: return true;
        default: return false;
    }
}

bool IsImageType(int type)
{
    switch (type) {
        case kOfficeArtWmf:
        case kOfficeArtEmf:
        case kOfficeArtJpeg:
        case kOfficeArtPng:
        case kOfficeArtTiff:
        case kOfficeArtDib:
        case kOfficeArtPict: return true;
        default: return type >= 1 && type <= 20;
    }
}

int GetImageExtType(int type)
{
    static const int kExtTypes[20] = {-1, 21, 24, 25, 21, -1, 31, 30, -1, 26, 28, 29, -1, 24, 21, 28, 29, -1, 28, 29};
    return type >= 1 && type <= 19 ? kExtTypes[type] : -1;
}

namespace {

void StartInfo(tagIMG_INFO* info)
{
    info->planes = 1;
    info->xResolution = 96;
    info->yResolution = 96;
}

}  // namespace

int GetImageInfoPtr(const uint8_t* data, int length, tagIMG_INFO* info)
{
    if (data == nullptr || length <= 0 || info == nullptr) {
        return 0;
    }
    StartInfo(info);
    int type = GetImageHeaderType2(data, length, length);
    switch (type) {
        case kImageJpeg: return GetJpgMemInfo(data, length, info);
        case kImagePng: return GetPngMemInfo(data, length, info);
        case kImageGif: return GetGifMemInfo(data, length, info);
        case kImageBmp:
        case kImageDib:
        case kImageZipBmp:
        case kImageZipDib: return GetBmpMemInfo(data, length, info);
        case kImageWbmp: return GetWBmpMemInfo(data, length, info);
        case kImagePcx: return GetPcxMemInfo(data, length, info);
        case kImageTiff: return GetTiffMemInfo(data, length, info);
        default:
            // Unrecognised data goes to the metafile reader too; decoders not present here
            // give no information.
            bool metafile = type == kImageNone || IsMetafileType(type);
            return metafile && gImageMetafileHooks.memInfo != nullptr ? gImageMetafileHooks.memInfo(data, length, info)
                                                                      : 0;
    }
}

int GetImageInfoFile(const char* path, tagIMG_INFO* info)
{
    if (info == nullptr) {
        return 0;
    }
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    uint8_t header[256];
    int got = std::max(TqFileRead(opened.file(), header, sizeof header), 0);
    int type = GetImageHeaderType2(header, got, opened.size());
    if (type == kImageNone) {
        type = GetImageTypeFromExt(path);
    }
    TqFileSeek(opened.file(), 0, 0);
    StartInfo(info);
    switch (type) {
        case kImageJpeg: return GetJpgFileInfo(opened.file(), opened.size(), info);
        case kImagePng: return GetPngFileInfo(opened.file(), opened.size(), info);
        case kImageGif: return GetGifFileInfo(opened.file(), opened.size(), info);
        case kImageBmp:
        case kImageDib:
        case kImageZipBmp:
        case kImageZipDib: return GetBmpFileInfo(opened.file(), opened.size(), info);
        case kImageWbmp: return GetWBmpFileInfo(opened.file(), opened.size(), info);
        case kImagePcx: return GetPcxFileInfo(opened.file(), opened.size(), info);
        case kImageTiff: return GetTiffFileInfo(opened.file(), opened.size(), info);
        default:
            bool metafile = type == kImageNone || IsMetafileType(type);
            return metafile && gImageMetafileHooks.fileInfo != nullptr
                       ? gImageMetafileHooks.fileInfo(opened.file(), opened.size(), info)
                       : 0;
    }
}
