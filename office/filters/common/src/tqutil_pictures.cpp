// Pictures made ready for the writers: the bytes a writer stores, in a temporary file of
// their own, with their sizes and checksum.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ebase/tq_alloc.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "fcommon/md4.h"
#include "fcommon/tqutil.h"
#include "graphics/dib_scale.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "images/zip_loader.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"

namespace {

constexpr uint8_t kJpeg = 1;
constexpr uint8_t kPng = 3;
constexpr uint8_t kWmf = 10;
constexpr uint8_t kEmf = 11;
constexpr uint8_t kDib = 12;
constexpr uint32_t kPngTransparentNone = 0xFFFFFFFF;
constexpr int kDibRowAlignment = 8;
constexpr int kPatternRowAlignment = 32;
constexpr uint8_t kDecodeAnyType = 0;

const char* ExtensionOf(uint8_t type, char ooxml)
{
    switch (type) {
        case kJpeg: return ooxml != 0 ? ".jpeg" : ".jpg";
        case 2: return ".gif";
        case kPng: return ".png";
        case 4: return ".bmp";
        case 9: return ".tiff";
        case kWmf: return ".wmf";
        case kEmf: return ".emf";
        default: return "";
    }
}

bool IsMetafile(int type) { return type == kWmf || type == kEmf; }

void SetChecksum(TqWriterImage& image, const uint8_t* bytes, uint32_t size)
{
    MDstruct md;
    MakeDggCheckSum(md, bytes, size, 0);
    for (int i = 0; i < 4; ++i) {
        image.checksum[i] = md.buffer[i];
    }
}

// The record of `stored` (a TqMalloc block the record's file takes in any case), or null.
TqWriterImage* StoredImage(uint8_t type, uint32_t uncompressed, uint8_t* stored, uint32_t storedSize,
                           const BRect* place, int n, char ooxml)
{
    auto* image = new TqWriterImage;
    if (image == nullptr) {
        TqFree(stored);
        return nullptr;
    }
    image->type = type;
    image->uncompressedSize = uncompressed;
    image->storedSize = storedSize;
    SetChecksum(*image, stored, storedSize);
    image->tempFile = TqUtil::makeTempImageFile(n, stored, static_cast<int>(storedSize), type, ooxml, 1);
    if (image->tempFile == nullptr) {
        delete image;
        return nullptr;
    }
    if (place != nullptr) {
        image->place = *place;
    }
    return image;
}

// The metafile deflated into a TqMalloc block, a placeable header left out (`size` then the
// size of what was deflated); null when memory is short. zlib's bound holds whatever the
// bytes, so incompressible ones fit too.
uint8_t* DeflatedMetafile(const uint8_t* data, uint32_t& size, int type, uint32_t& deflated)
{
    if (type == kWmf && size >= TqUtil::kPlaceableHeaderSize &&
        static_cast<uint32_t>(TqUtil::getInt(data, 0)) == TqUtil::kPlaceableKey) {
        data += TqUtil::kPlaceableHeaderSize;
        size -= TqUtil::kPlaceableHeaderSize;
    }
    uLongf bound = compressBound(size);
    if (bound > static_cast<uLongf>(INT32_MAX)) {
        return nullptr;
    }
    auto* out = static_cast<uint8_t*>(TqTryMalloc(static_cast<int>(bound)));
    if (out == nullptr) {
        return nullptr;
    }
    if (compress(out, &bound, data, size) != Z_OK) {
        TqFree(out);
        return nullptr;
    }
    deflated = static_cast<uint32_t>(bound);
    return out;
}

// A copy of the bytes in a TqMalloc block; null when memory is short.
uint8_t* CopyOf(const uint8_t* data, uint32_t size)
{
    auto* copy = static_cast<uint8_t*>(TqTryMalloc(static_cast<int>(size)));
    if (copy != nullptr) {
        std::memcpy(copy, data, size);
    }
    return copy;
}

// The picture as a PNG of the placement's size (a whole engine DIB as it is); null.
uint8_t* PngOf(const uint8_t* data, uint32_t size, int type, const BRect* place, int32_t& length)
{
    TqPoolBlock held;
    const _tBITMAPINFOHEADER* bitmap = nullptr;
    if (type == kDib && size >= sizeof(_tBITMAPINFOHEADER)) {
        held = TqPoolBlock(CopyOf(data, size));  // aligned for the header's fields
        const auto* header = held.get<_tBITMAPINFOHEADER>();
        if (header != nullptr && static_cast<int>(header->biSizeImage) == TqIMAGESIZE(header, kDibRowAlignment) &&
            static_cast<uint32_t>(TqDIBSIZE(header, kDibRowAlignment)) <= size) {
            bitmap = header;
        }
    }
    if (bitmap == nullptr) {
        const int width = place != nullptr ? place->right - place->left : 0;
        const int height = place != nullptr ? place->bottom - place->top : 0;
        held = TqPoolBlock(LoadImagePtr(data, static_cast<int>(size), width, height, 0, nullptr, nullptr, nullptr, 0, 0,
                                        nullptr, 0, nullptr));
        bitmap = held.get<_tBITMAPINFOHEADER>();
        // The decoder only comes near the size, in whole steps.
        if (bitmap != nullptr && width > 0 && height > 0 &&
            (bitmap->biWidth != width || std::abs(bitmap->biHeight) != height)) {
            int noKey = -1;
            held = TqPoolBlock(ScaleImagePtr(bitmap, width, height, &noKey));
            bitmap = held.get<_tBITMAPINFOHEADER>();
        }
    }
    return bitmap != nullptr ? SaveImagePtr(bitmap, kPngTransparentNone, kPng, &length) : nullptr;
}

// The picture as a PNG record of the placement's size; null.
TqWriterImage* StoredPng(const uint8_t* data, uint32_t size, int type, const BRect* place, int n, char ooxml)
{
    int32_t length = 0;
    uint8_t* png = PngOf(data, size, type, place, length);
    if (png == nullptr || length <= 0) {
        TqFree(png);
        return nullptr;
    }
    return StoredImage(kPng, static_cast<uint32_t>(length), png, static_cast<uint32_t>(length), place, n, ooxml);
}

// Frees the caller's data at the end of a call that was asked to.
class DataRelease {
public:
    DataRelease(uint8_t* data, char freeData) : data_(freeData != 0 ? data : nullptr) {}
    ~DataRelease() { TqFree(data_); }
    DataRelease(const DataRelease&) = delete;
    DataRelease& operator=(const DataRelease&) = delete;

private:
    uint8_t* data_;
};

}  // namespace

TqWriterImage::~TqWriterImage()
{
    if (tempFile != nullptr) {
        TqFileRemove(tempFile->latin1());
        delete tempFile;
    }
}

namespace TqUtil {

BString* makeImageFileName(int n, uint8_t type, char ooxml)
{
    std::string folder = TqGetTempPath();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    for (int tries = 0; tries < kMostNameTries && n < INT32_MAX; ++tries, ++n) {
        const std::string name = folder + "fImage" + std::to_string(n) + ExtensionOf(type, ooxml);
        if (TqFileExist(name.c_str()) == 0) {
            return new BString(BString::fromLatin1(name.c_str()));
        }
    }
    return nullptr;
}

BString* makeTempImageFile(int n, uint8_t* data, int size, uint8_t type, char ooxml, char freeData)
{
    const DataRelease release(data, freeData);
    BString* name = makeImageFileName(n, type, ooxml);
    TqFILE* file = name != nullptr ? TqFileOpen(name->latin1(), "wb+", 0) : nullptr;
    if (file == nullptr) {
        delete name;
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    const bool written = size <= 0 || TqFileWrite(file, data, size) == size;
    if (TqFileClose(file) != 0 || !written) {
        TqFileRemove(name->latin1());
        delete name;
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    return name;
}

TqWriterImage* createNewImage(uint8_t* data, uint32_t size, const BRect* place, int n, char ooxml, char zipped,
                              char freeData)
{
    const DataRelease release(data, freeData);
    if (data == nullptr || size == 0 || size > static_cast<uint32_t>(INT32_MAX)) {
        return nullptr;
    }
    const int type = GetImageHeaderType(data, static_cast<int>(size), static_cast<int>(size));
    if (IsMetafile(type)) {
        TqPoolBlock extracted;
        const uint8_t* metafile = data;
        uint32_t metafileSize = size;
        if (zipped != 0) {
            CZipMemoryLoader loader;
            uint8_t* out = nullptr;
            const int32_t length =
                loader.InitLoader(data, 0, static_cast<int32_t>(size), false) != 0 ? loader.Extract(&out) : 0;
            extracted = TqPoolBlock(out);
            if (length <= 0) {
                return nullptr;
            }
            metafile = out;
            metafileSize = static_cast<uint32_t>(length);
        }
        uint32_t deflated = 0;
        uint8_t* stored = DeflatedMetafile(metafile, metafileSize, type, deflated);
        return stored != nullptr
                   ? StoredImage(static_cast<uint8_t>(type), metafileSize, stored, deflated, place, n, ooxml)
                   : nullptr;
    }
    if (type == kJpeg || type == kPng) {
        uint8_t* stored = CopyOf(data, size);
        return stored != nullptr ? StoredImage(static_cast<uint8_t>(type), size, stored, size, place, n, ooxml)
                                 : nullptr;
    }
    return StoredPng(data, size, type, place, n, ooxml);
}

TqWriterImage* createImageToPatternData(const CFrame* frame, const CBrushObj* brush, int n)
{
    if (frame == nullptr || brush == nullptr) {
        return nullptr;
    }
    const std::unique_ptr<CFennikImage> pattern(CBrushObj::getPatternData(brush->m_nPattern - 1));
    const _tBITMAPINFOHEADER* dib = pattern != nullptr ? pattern->m_pRaster : nullptr;
    const int dibSize = TqDIBSIZE(dib, kPatternRowAlignment);
    if (dibSize <= 0) {
        return nullptr;
    }
    TqWriterImage* image = StoredPng(reinterpret_cast<const uint8_t*>(dib), static_cast<uint32_t>(dibSize),
                                     kDecodeAnyType, &frame->m_rcFrame, n, 0);
    if (image != nullptr) {
        image->frame = frame;
    }
    return image;
}

TqWriterImage* createNewImageOrginal(uint8_t* data, uint32_t size, const BRect* place, int n, char freeData)
{
    const DataRelease release(data, freeData);
    if (data == nullptr || size == 0 || size > static_cast<uint32_t>(INT32_MAX)) {
        return nullptr;
    }
    const int type = GetImageHeaderType(data, static_cast<int>(size), static_cast<int>(size));
    uint8_t* stored = CopyOf(data, size);
    constexpr char kOoxmlNaming = 1;
    return stored != nullptr ? StoredImage(static_cast<uint8_t>(type), size, stored, size, place, n, kOoxmlNaming)
                             : nullptr;
}

}  // namespace TqUtil
