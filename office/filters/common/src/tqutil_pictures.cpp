// Pictures made ready for the writers: the bytes a writer stores, in a temporary file of
// their own, with their sizes and checksum.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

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
#include "rt/unmet_requests.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"

namespace {

// Set when this thread's picture could not be stored (its file not written), as against a
// picture missing or unreadable, which decoders also mark as errors.
thread_local bool t_storeFailed = false;

constexpr uint8_t kJpeg = 1;
constexpr uint8_t kPng = 3;
constexpr uint8_t kWmf = 10;
constexpr uint8_t kEmf = 11;
constexpr uint8_t kDib = 12;
constexpr uint32_t kPngTransparentNone = 0xFFFFFFFF;
constexpr int kDibRowAlignment = 8;
constexpr int kPatternRowAlignment = 32;
constexpr uint8_t kDecodeAnyType = 0;
// The loader of a picture of the document's own table.
constexpr uint8_t kTableLoaderKind = 4;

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

bool IsOoxml(uint8_t documentType)
{
    return documentType == TqUtil::kOoxmlWordDocument || documentType == TqUtil::kOoxmlWorkbook ||
           documentType == TqUtil::kOoxmlPresentation;
}

// The picture type a file's extension names; 0 for another or none.
uint8_t TypeOfExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return 0;
    }
    static const struct {
        const char* extension;
        uint8_t type;
    } kTypes[] = {{"jpeg", kJpeg}, {"jpg", kJpeg}, {"gif", 2},  {"png", kPng}, {"wmf", kWmf},
                  {"emf", kEmf},   {"bmp", 4},     {"tiff", 9}, {"pict", 21}};
    const char* extension = path.c_str() + dot + 1;
    for (const auto& each : kTypes) {
        if (strcasecmp(extension, each.extension) == 0) {
            return each.type;
        }
    }
    return 0;
}

// The whole file in a TqMalloc block and its size; null when it does not read or memory is
// short.
uint8_t* FileBytes(const char* path, int& size)
{
    size = 0;
    int length = 0;
    TqFILE* file = TqGetFileInfo(path, &length, nullptr) != 0 && length > 0 ? TqFileOpen(path, "rb", 0) : nullptr;
    if (file == nullptr) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(TqTryMalloc(length));
    const bool read = bytes != nullptr && TqFileRead(file, bytes, length) == length;
    TqFileClose(file);
    if (!read) {
        TqFree(bytes);
        return nullptr;
    }
    size = length;
    return bytes;
}

// A record naming the file a loader reads from as it is, with the size and checksum of its
// bytes. Null when the file is no picture of the type its extension names (a Word record's
// loader names the document it lies in) or does not read: the loader's bytes then serve.
TqWriterImage* NamedPictureFile(const std::string& path, const BRect& place)
{
    const uint8_t type = TypeOfExtension(path);
    int size = 0;
    const TqPoolBlock bytes(type != 0 ? FileBytes(path.c_str(), size) : nullptr);
    if (bytes.get() == nullptr || GetImageHeaderType(bytes.get<uint8_t>(), size, size) != type) {
        return nullptr;
    }
    auto* image = new TqWriterImage;
    BString* name = image != nullptr ? new BString(BString::fromLatin1(path.c_str())) : nullptr;
    if (name == nullptr) {
        delete image;
        return nullptr;
    }
    image->type = type;
    image->uncompressedSize = image->storedSize = static_cast<uint32_t>(size);
    SetChecksum(*image, bytes.get<uint8_t>(), static_cast<uint32_t>(size));
    image->tempFile = name;
    image->ownsFile = false;
    image->place = place;
    return image;
}

// The record of a picture frame's picture (see convertImageToMSType), not yet tied to it.
TqWriterImage* FramePicture(CImageObject& frame, FennikDoc& doc, uint8_t target, uint8_t source)
{
    const char ooxml = IsOoxml(target) ? 1 : 0;
    const char zipped = IsOoxml(source) ? 1 : 0;
    const BRect place = frame.m_rcFrame;
    const int n = frame.m_nRawID > 0 ? frame.m_nRawID : 1;
    CFennikImage* shown = frame.GetDisplayableDIB(doc.imageArray, place.right - place.left, place.bottom - place.top);
    // A frame not drawn yet has no displayable picture, only its stored bytes.
    CImageLoader_ZAD* loader = shown != nullptr ? shown->m_pLoaders : nullptr;
    if (loader == nullptr) {
        int32_t size = 0;
        uint8_t* stored = frame.getRawImage(&doc, &size);
        return TqUtil::createNewImage(stored, static_cast<uint32_t>(size), &place, n, ooxml, 0, 0);
    }
    if (ooxml != 0 && loader->kind != kTableLoaderKind) {
        if (TqWriterImage* named = NamedPictureFile(loader->m_strFileName.latin1(), place)) {
            return named;
        }
    }
    int32_t size = 0;
    auto* data = static_cast<uint8_t*>(loader->LoadRawImage(size, 0));
    if (size <= 0) {
        TqFree(data);
        return nullptr;
    }
    if (target == TqUtil::kOriginalPictureTarget) {
        return TqUtil::createNewImageOrginal(data, static_cast<uint32_t>(size), &place, n, 1);
    }
    return TqUtil::createNewImage(data, static_cast<uint32_t>(size), &place, n, ooxml, zipped, 1);
}

}  // namespace

TqWriterImage::~TqWriterImage()
{
    if (tempFile != nullptr) {
        if (ownsFile) {
            TqFileRemove(tempFile->latin1());
        }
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
        t_storeFailed = true;
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    const bool written = size <= 0 || TqFileWrite(file, data, size) == size;
    if (TqFileClose(file) != 0 || !written) {
        TqFileRemove(name->latin1());
        delete name;
        t_storeFailed = true;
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

TqWriterImage* convertImageToMSType(CFrame* frame, uint8_t target, uint8_t source, bool* writeFailed)
{
    if (writeFailed != nullptr) {
        *writeFailed = false;
    }
    FennikDoc* doc = frame != nullptr && frame->isPictureFrame() ? frame->getDocument() : nullptr;
    if (doc == nullptr) {
        return nullptr;
    }
    auto& picture = static_cast<CImageObject&>(*frame);
    t_storeFailed = false;
    // Its copies, its decoding and its encoding give up on a null alike: a heap request left
    // unmet meanwhile, not the picture's bytes, is what made it fail.
    const long unmetBefore = TqUnmetHeapRequests();
    TqWriterImage* image = FramePicture(picture, *doc, target, source);
    if (image == nullptr) {
        if (writeFailed != nullptr) {
            *writeFailed = t_storeFailed || TqUnmetHeapRequests() != unmetBefore;
        }
        return nullptr;
    }
    image->frame = frame;
    if (picture.getImageName().isEmpty()) {
        const std::string path = image->tempFile->latin1();
        picture.SetPath(BString::fromLatin1(path.substr(path.rfind('/') + 1).c_str()));
    }
    return image;
}

TqWriterImage* createNewImageOrginal(uint8_t* data, uint32_t size, const BRect* place, int n, char freeData)
{
    const DataRelease release(data, freeData);
    if (data == nullptr || size == 0 || size > static_cast<uint32_t>(INT32_MAX)) {
        return nullptr;
    }
    // Bytes of no picture type would reach the writer as a picture it cannot name.
    const int type = GetImageHeaderType(data, static_cast<int>(size), static_cast<int>(size));
    uint8_t* stored = type != kImageNone ? CopyOf(data, size) : nullptr;
    constexpr char kOoxmlNaming = 1;
    return stored != nullptr ? StoredImage(static_cast<uint8_t>(type), size, stored, size, place, n, kOoxmlNaming)
                             : nullptr;
}

}  // namespace TqUtil
