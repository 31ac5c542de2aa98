// Loading pictures through the image API, and the sizes and clips of drawing them.
#include "wordproc/drawing/image_reader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "rt/mem_pool.h"

namespace {

// Enough to see every kind by its header: an EMF's signature stands at byte 40.
constexpr int kPictureHeaderBytes = 64;

// The path as the file layer takes it; null for an empty name.
const char* PictureFilePath(const BString& path) { return path.isEmpty() ? nullptr : path.latin1(); }

// The whole file, or null when it does not open, reads short or memory is short.
BArray<uint8_t>* ReadPictureFile(const char* path)
{
    int size = 0;
    if (TqGetFileInfo(path, &size, nullptr) == 0 || size <= 0) {
        return nullptr;
    }
    TqFILE* file = TqFileOpen(path, "rb", 0);
    if (file == nullptr) {
        return nullptr;
    }
    struct Close {
        TqFILE* file;
        ~Close() { TqFileClose(file); }
    } close{file};
    // Held until it is whole: a refused request may end the running operation inside the
    // resize, and the array must not be left behind (it was, once per refusal).
    std::unique_ptr<BArray<uint8_t>> bytes(new (std::nothrow) BArray<uint8_t>);
    if (bytes == nullptr || bytes->resize(static_cast<uint32_t>(size)) == 0 ||
        TqFileRead(file, bytes->data(), size) != size) {
        return nullptr;
    }
    return bytes.release();
}

// The bitmap re-encoded as a byte array. The image API here names no default format
// (-1 gives nothing), so the photographs this is for are kept as JPEG.
BArray<uint8_t>* ReencodePicture(const _tBITMAPINFOHEADER* dib)
{
    int32_t length = 0;
    TqPoolBlock encoded(SaveImagePtr(dib, kNoTransparentColor, kImageJpeg, &length));
    if (encoded.get() == nullptr || length <= 0) {
        return nullptr;
    }
    std::unique_ptr<BArray<uint8_t>> bytes(new (std::nothrow) BArray<uint8_t>);
    if (bytes == nullptr || bytes->store(encoded.get(), static_cast<uint32_t>(length)) == 0) {
        return nullptr;
    }
    return bytes.release();
}

// The decoders reduce by whole factors only, so a picture can come back larger than asked:
// it is scaled down to fit the side, keeping its proportions.
bool FitPictureWithin(TqPoolBlock& dib, int32_t side)
{
    const auto* picture = dib.get<_tBITMAPINFOHEADER>();
    const int32_t width = DibWidth(picture);
    const int32_t height = DibHeight(picture);
    if (width <= side && height <= side) {
        return true;
    }
    const double ratio = std::min(static_cast<double>(side) / width, static_cast<double>(side) / height);
    TqPoolBlock fitted(ScaleImagePtr(picture, std::max(1, static_cast<int32_t>(width * ratio)),
                                     std::max(1, static_cast<int32_t>(height * ratio)), nullptr));
    if (fitted.get() == nullptr) {
        return false;
    }
    dib = std::move(fitted);
    return true;
}

}  // namespace

int CImageReader::GetImageType(const BString* name)
{
    return name == nullptr || name->isEmpty() ? 0 : GetImageTypeFromExt(name->latin1());
}

int CImageReader::GetImageFileHeaderType(const BString& path)
{
    const char* file = PictureFilePath(path);
    TqFILE* handle = file != nullptr ? TqFileOpen(file, "rb", 0) : nullptr;
    if (handle == nullptr) {
        return 0;
    }
    uint8_t header[kPictureHeaderBytes];
    const int read = TqFileRead(handle, header, kPictureHeaderBytes);
    TqFileClose(handle);
    return read > 0 ? GetImageHeaderType(header, read, read) : 0;
}

int CImageReader::GetImageMemHeaderType(const BArray<uint8_t>* bytes)
{
    if (bytes == nullptr || bytes->count() == 0) {
        return 0;
    }
    // The whole array: the check may look past any fixed window (an EMF's signature is 40 in).
    const int length = static_cast<int>(std::min<uint32_t>(bytes->count(), INT32_MAX));
    return GetImageHeaderType(bytes->at(0), length, length);
}

BArray<uint8_t>* CImageReader::LoadRawHandle(const BString& path, int, int* converted)
{
    if (converted != nullptr) {
        *converted = 0;
    }
    const char* file = PictureFilePath(path);
    if (file == nullptr || GetImageType(&path) == 0) {
        return nullptr;
    }
    tagIMG_INFO info{};
    if (GetImageInfoFile(file, &info) != 0 &&
        static_cast<int64_t>(info.width) * info.height * info.bitDepth > kLargeRawPicture) {
        uint32_t transparent = kNoTransparentColor;
        TqPoolBlock dib(
            LoadImageFile(file, kLargeRawSide, kLargeRawSide, 0, &transparent, nullptr, nullptr, 0, nullptr, 0));
        if (dib.get() == nullptr || !FitPictureWithin(dib, kLargeRawSide)) {
            return nullptr;
        }
        BArray<uint8_t>* bytes = ReencodePicture(dib.get<_tBITMAPINFOHEADER>());
        if (bytes != nullptr && converted != nullptr) {
            *converted = 1;
        }
        return bytes;
    }
    return ReadPictureFile(file);
}

_tBITMAPINFOHEADER* CImageReader::LoadBmpImage(int type, const BArray<uint8_t>* bytes, uint32_t* effectFlags,
                                               int32_t width, int32_t height, int)
{
    if (effectFlags != nullptr) {
        *effectFlags = kNoTransparentColor;
    }
    if (bytes == nullptr || bytes->count() == 0) {
        return nullptr;
    }
    const int detected = GetImageMemHeaderType(bytes);
    return LoadImagePtr(bytes->at(0), static_cast<int>(bytes->count()), width, height, detected != 0 ? detected : type,
                        effectFlags, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
}

CFennikImage* CImageReader::LoadFennikImage(int type, const BArray<uint8_t>* bytes, uint32_t* effectFlags,
                                            int32_t width, int32_t height, int flag)
{
    auto* result = new CFennikImage;
    if (result == nullptr) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = LoadBmpImage(type, bytes, effectFlags, width, height, flag);
    if (dib != nullptr) {
        result->SetImage(dib);
    } else if (bytes != nullptr) {
        result->SetImage(*bytes);
    }
    result->m_nTypeValue = static_cast<uint8_t>(type);
    return result;
}

CFennikImage* CImageReader::LoadFennikImage(const BString& name, const BArray<uint8_t>* bytes, uint32_t* effectFlags,
                                            int32_t width, int32_t height, int flag)
{
    return LoadFennikImage(GetImageType(&name), bytes, effectFlags, width, height, flag);
}

CFennikImage* CImageReader::LoadLocalImage(tagImageOpenStruct& record, int32_t width, int32_t height, int flag)
{
    BArray<uint8_t>* bytes = LoadRawHandle(record.path, 0, nullptr);
    if (bytes == nullptr) {
        return nullptr;
    }
    struct Drop {
        BArray<uint8_t>* bytes;
        ~Drop() { delete bytes; }
    } drop{bytes};
    auto* stored = new CFennikImage;
    if (stored == nullptr) {
        return nullptr;
    }
    stored->SetImage(*bytes);
    uint32_t effects = kNoTransparentColor;
    CFennikImage* decoded = LoadFennikImage(record.type, bytes, &effects, width, height, flag);
    if (decoded == nullptr) {
        delete stored;
        return nullptr;
    }
    record.image = stored;
    record.further = static_cast<int32_t>(effects);
    return decoded;
}

CFennikImage* CImageReader::LoadFennikImage(tagImageOpenStruct& record, int32_t width, int32_t height, int flag)
{
    const BString& name = record.path;
    record.type = GetImageType(&name);
    return record.type == 0 ? nullptr : LoadLocalImage(record, width, height, flag);
}

void CImageReader::GetImageSize(const CFennikImage* image, int32_t& width, int32_t& height)
{
    const _tBITMAPINFOHEADER* dib = image != nullptr ? image->m_pRaster : nullptr;
    width = dib != nullptr ? DibWidth(dib) : 100;
    height = dib != nullptr ? DibHeight(dib) : 100;
}

CFennikImage* CImageReader::CopyImage(const CFennikImage* image) { return image == nullptr ? nullptr : image->Copy(); }

void CImageReader::CalcClipArea(const BRect& target, BRect& source, const BRect& clip)
{
    const int32_t targetWidth = target.right - target.left;
    const int32_t targetHeight = target.bottom - target.top;
    if (targetWidth <= 0 || targetHeight <= 0) {
        return;
    }
    const float xRatio = static_cast<float>(source.right - source.left) / static_cast<float>(targetWidth);
    const float yRatio = static_cast<float>(source.bottom - source.top) / static_cast<float>(targetHeight);
    BRect cut = source;
    if (clip.left > target.left) {
        cut.left = source.left + static_cast<int32_t>(static_cast<float>(clip.left - target.left) * xRatio);
    }
    if (clip.right < target.right) {
        cut.right = source.right - static_cast<int32_t>(static_cast<float>(target.right - clip.right) * xRatio);
    }
    if (clip.top > target.top) {
        cut.top = source.top + static_cast<int32_t>(static_cast<float>(clip.top - target.top) * yRatio);
    }
    if (clip.bottom < target.bottom) {
        cut.bottom = source.bottom - static_cast<int32_t>(static_cast<float>(target.bottom - clip.bottom) * yRatio);
    }
    source = cut;
}
