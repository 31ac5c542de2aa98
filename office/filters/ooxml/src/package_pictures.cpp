#include "ooxml/package_pictures.h"

#include <cstring>

#include "ebase/tq_alloc.h"
#include "images/image_crop.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "ooxml/package_charts.h"
#include "ooxml_reading.h"
#include "opc/fennik_package.h"
#include "rt/mem_pool.h"

namespace {

// A crop fraction kept to one picture's size either way: a negative one adds a margin, and
// a hostile -20,000 would ask for a bitmap twenty thousand times the picture's size. NaN
// cuts nothing.
double BoundedFraction(double fraction)
{
    if (!(fraction == fraction)) {
        return 0.0;
    }
    return fraction < -1.0 ? -1.0 : fraction > 1.0 ? 1.0 : fraction;
}

bool WantsCrop(double left, double top, double right, double bottom)
{
    return left != 0 || top != 0 || right != 0 || bottom != 0;
}

void FillInfo(const uint8_t* data, int32_t size, tagIMG_INFO_X& info)
{
    tagIMG_INFO header{};
    info.dataSize = size;
    if (data != nullptr && size > 0 && GetImageInfoPtr(data, size, &header) != 0) {
        info.type = header.type;
        info.width = header.width;
        info.height = header.height;
        info.transparentColor = header.transparent;
        info.bitsPerPixel = header.bitDepth;
    }
}

// The value of a hexadecimal digit, -1 for any other character.
int HexDigit(uint16_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

int32_t FennikDibByteSize(const _tBITMAPINFOHEADER* dib) { return TqDIBSIZE(dib, 8); }

char* FennikPoolCopy(const BString& text)
{
    const char* bytes = text.latin1();
    const size_t length = std::strlen(bytes);
    auto* copy = static_cast<char*>(TqMalloc(static_cast<int>(length + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, bytes, length + 1);
    }
    return copy;
}

BString FennikPercentDecode(const BString& text)
{
    BString out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t c = text.at(i).unicode;
        const int high = i + 2 < text.length() ? HexDigit(text.at(i + 1).unicode) : -1;
        const int low = high >= 0 ? HexDigit(text.at(i + 2).unicode) : -1;
        if (c == '%' && low >= 0) {
            out += BChar(static_cast<uint16_t>(high * 16 + low));
            i += 2;
        } else {
            out += BChar(c);
        }
    }
    return out;
}

CImageLoader_officex::CImageLoader_officex(FennikPackagePictures* owner, const char* part, const char* id, double left,
                                           double top, double right, double bottom)
    : relId(id != nullptr ? id : ""),
      pictures(owner),
      partName(part != nullptr ? part : ""),
      cropTop(top),
      cropBottom(bottom),
      cropLeft(left),
      cropRight(right)
{}

CImageLoader_officex::~CImageLoader_officex() { TqFree(savedImage); }

bool CImageLoader_officex::Serves(const char* part, const char* id) const
{
    return partName == (part != nullptr ? part : "") && relId == (id != nullptr ? id : "");
}

bool CImageLoader_officex::CropsEqual(double left, double top, double right, double bottom) const
{
    return cropLeft == left && cropTop == top && cropRight == right && cropBottom == bottom;
}

void* CImageLoader_officex::GetPackage() { return pictures->package; }

void CImageLoader_officex::DeleteSavedImage()
{
    TqFree(savedImage);
    savedImage = nullptr;
    savedSize = cachedSize = 0;
    savedColour = -1;
}

_tBITMAPINFOHEADER* CImageLoader_officex::LoadDisplayImage(tagDrawTarget_Info* target, int32_t& colour, int32_t& ok,
                                                           int useCache)
{
    ok = 1;
    if (useCache == 0 && savedImage != nullptr && savedColour != -1) {
        DeleteSavedImage();
    }
    if (savedImage == nullptr) {
        auto word = static_cast<uint32_t>(colour);
        _tBITMAPINFOHEADER* bitmap = pictures->ReadImage(target, partName.c_str(), relId.c_str(), &word, cropLeft,
                                                         cropTop, cropRight, cropBottom);
        colour = static_cast<int32_t>(word);
        if (useCache != 0 && bitmap != nullptr) {
            TqPoolBlock held(bitmap);  // the caller's once the copy is made
            savedColour = colour;
            savedSize = cachedSize = FennikDibByteSize(bitmap);
            ok = SaveImage(bitmap, savedSize, &savedImage, &cachedSize);
            held.release();
        }
        return bitmap;
    }
    colour = savedColour;
    if (useCache == 0) {
        auto* handed = static_cast<_tBITMAPINFOHEADER*>(savedImage);
        savedImage = nullptr;
        savedSize = cachedSize = 0;
        return handed;
    }
    void* lent = nullptr;
    int32_t lentLength = 0;
    ok = LoadImage(savedImage, cachedSize, &lent, &lentLength);
    return static_cast<_tBITMAPINFOHEADER*>(lent);
}

void* CImageLoader_officex::LoadRawImage(int32_t& size, int toFile)
{
    tagIMG_INFO_X info;
    void* data = pictures->ReadBlip(partName.c_str(), relId.c_str(), info, toFile != 0);
    size = data != nullptr && toFile == 0 ? info.dataSize : 0;
    return data;
}

FennikPackagePictures::~FennikPackagePictures() { deleteAllData(); }

void FennikPackagePictures::deleteAllData()
{
    delete imageLoaders;  // the chain's destructor takes the rest
    imageLoaders = nullptr;
    delete chartLoaders;
    chartLoaders = nullptr;
}

BString FennikPackagePictures::ReadBlipPath(const char* partName, const char* id)
{
    BString path;
    if (package != nullptr && id != nullptr) {
        ooxml_read::Utf8Text(package->RelationTargetEntry(partName, "image", id).c_str(), path);
    }
    return path;
}

void* FennikPackagePictures::ReadBlip(const char* partName, const char* id, tagIMG_INFO_X& info, bool toFile)
{
    if (package == nullptr || id == nullptr) {
        return nullptr;
    }
    const std::string entry = package->RelationTargetEntry(partName, "image", id);
    if (entry.empty() || package->IsExistPart(entry.c_str()) == 0) {
        return nullptr;
    }
    if (toFile) {
        std::unique_ptr<BString> path(package->savePartFile(entry.c_str()));
        return path != nullptr ? FennikPoolCopy(*path) : nullptr;
    }
    int size = 0;
    char* data = package->GetEmbedingPackageByPartname(entry.c_str(), &size);
    if (data == nullptr || size <= 0) {
        TqFree(data);
        return nullptr;
    }
    FillInfo(reinterpret_cast<const uint8_t*>(data), size, info);
    return data;
}

int FennikPackagePictures::ReadBlipInfo(const char* partName, const char* id, tagIMG_INFO_X& info)
{
    void* data = ReadBlip(partName, id, info, false);
    TqFree(data);
    return data != nullptr ? 1 : 0;
}

void* FennikPackagePictures::ReadRawImage(const char* partName, const char* id)
{
    tagIMG_INFO_X scratch;
    return ReadBlip(partName, id, scratch, false);
}

_tBITMAPINFOHEADER* FennikPackagePictures::ReadImage(tagDrawTarget_Info* target, const char* partName, const char* id,
                                                     uint32_t* colour, double left, double top, double right,
                                                     double bottom)
{
    left = BoundedFraction(left), top = BoundedFraction(top);
    right = BoundedFraction(right), bottom = BoundedFraction(bottom);
    const bool crop = WantsCrop(left, top, right, bottom);
    tagIMG_INFO_X info;
    // Never an empty picture: the decoder takes length 0 as a file path to open.
    TqPoolBlock data(ReadBlip(partName, id, info, false));
    if (data.get() == nullptr || info.dataSize <= 0) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* bitmap = nullptr;
    if (target != nullptr) {
        target->imageWidth = info.width;
        target->imageHeight = info.height;
    }
    if (target != nullptr && !crop) {
        bitmap = LoadImageYield(data.get(), info.dataSize, colour, 0, &target->bitmap, 1,
                                target->rect.right - target->rect.left, target->rect.bottom - target->rect.top, target);
    } else {
        bitmap = LoadImageYield(data.get(), info.dataSize, colour, 0, nullptr, 1, 0, 0, nullptr);
    }
    if (target != nullptr && target->keptData == data.get()) {
        data.release();  // the target plays it later and frees it then
    }
    if (crop && bitmap != nullptr) {
        TqPoolBlock held(bitmap);  // a refused request in the crop unwinds past us
        _tBITMAPINFOHEADER* cropped = cropImage(bitmap, left, right, top, bottom, colour);
        held.release();
        if (cropped != nullptr && cropped != bitmap) {
            TqFree(bitmap);
            bitmap = cropped;
        }
    }
    return bitmap;
}

BString FennikPackagePictures::ReadLinkPath(const char* partName, const char* id, bool audio)
{
    if (package == nullptr || id == nullptr) {
        return BString();
    }
    BString text = package->RelationTargetUrl(partName, audio ? "audio" : "video", id);
    const int scheme = text.find("file:///");
    if (scheme >= 0) {
        text = text.mid(static_cast<uint32_t>(scheme + 8));
    }
    return FennikPercentDecode(text);
}

CImageLoader_officex* FennikPackagePictures::GetImageLoader(const char* partName, const char* id, double left,
                                                            double top, double right, double bottom)
{
    TqImageLoadingBase** end = &imageLoaders;
    for (; *end != nullptr; end = &(*end)->next) {
        auto* loader = static_cast<CImageLoader_officex*>(*end);
        if (loader->Serves(partName, id)) {
            if (loader->CropsEqual(left, top, right, bottom)) {
                return loader;
            }
            break;
        }
    }
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    auto* made = new CImageLoader_officex(this, partName, id, left, top, right, bottom);
    *end = made;
    return made;
}
