#include "ooxml/package_charts.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "ebase/tq_alloc.h"
#include "fcommon/tqutil.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "ooxml/package_pictures.h"
#include "rt/mem_pool.h"

namespace {

FennikChartRenderer gChartRenderer = nullptr;

constexpr int kPngType = 3;

// The side between two coordinates, however far apart a hostile anchor puts them.
int32_t Side(int32_t from, int32_t to)
{
    const int64_t side = int64_t{to} - from;
    return static_cast<int32_t>(std::clamp<int64_t>(side, 0, INT32_MAX));
}

// The name of a new PNG file holding the bitmap (TqMalloc'd); null when it cannot be encoded
// or written.
char* WritePngFile(const _tBITMAPINFOHEADER* bitmap)
{
    int32_t length = 0;
    uint8_t* png = SaveImagePtr(bitmap, 0xFFFFFFFFu, kPngType, &length);
    if (png == nullptr || length <= 0) {
        TqFree(png);
        return nullptr;
    }
    std::unique_ptr<BString> name(TqUtil::makeTempImageFile(length, png, length, kPngType, 1, 1));
    return name != nullptr ? FennikPoolCopy(*name) : nullptr;
}

}  // namespace

void SetFennikChartRenderer(FennikChartRenderer renderer) { gChartRenderer = renderer; }

FennikChartRenderer GetFennikChartRenderer() { return gChartRenderer; }

CChartLoader_officex::CChartLoader_officex(FennikPackagePictures* owner, const char* part, const char* id,
                                           const void* user)
    : pictures(owner), userPointer(user), partName(part != nullptr ? part : ""), relId(id != nullptr ? id : "")
{}

CChartLoader_officex::~CChartLoader_officex()
{
    TqFree(savedImage);
    userPointer = nullptr;
}

bool CChartLoader_officex::Serves(const char* part, const char* id) const
{
    return partName == (part != nullptr ? part : "") && relId == (id != nullptr ? id : "");
}

void CChartLoader_officex::DeleteSavedImage()
{
    TqFree(savedImage);
    savedImage = nullptr;
    savedSize = cachedSize = 0;
    savedWidth = savedHeight = -1;
}

_tBITMAPINFOHEADER* CChartLoader_officex::GetLoadBitmap(tagDrawTarget_Info* target, int32_t, int32_t& ok, int)
{
    const FennikChartRenderer renderer = gChartRenderer;
    if (renderer == nullptr || pictures == nullptr || pictures->package == nullptr) {
        return nullptr;
    }
    FennikChartRenderRequest request;
    request.package = pictures->package;
    request.partName = partName.c_str();
    request.relId = relId.c_str();
    request.target = target != nullptr ? target->rect : _TqRect{0, 0, kDefaultSide, kDefaultSide};
    request.userPointer = userPointer;
    _tBITMAPINFOHEADER* bitmap = renderer(request);
    if (bitmap != nullptr) {
        ok = 1;
    }
    return bitmap;
}

_tBITMAPINFOHEADER* CChartLoader_officex::LoadDisplayImage(tagDrawTarget_Info* target, int32_t& colour, int32_t& ok,
                                                           int useCache)
{
    ok = 1;
    // A copy drawn for another size is drawn again: a chart scaled from its preview's size
    // would show the preview's few pixels.
    const _TqRect box = target != nullptr ? target->rect : _TqRect{0, 0, kDefaultSide, kDefaultSide};
    const int32_t width = Side(box.left, box.right);
    const int32_t height = Side(box.top, box.bottom);
    const bool sameSize = width == savedWidth && height == savedHeight;
    if (useCache == 0 || !sameSize) {
        DeleteSavedImage();
    }
    if (savedImage == nullptr) {
        int32_t drawn = 0;
        _tBITMAPINFOHEADER* bitmap = GetLoadBitmap(target, colour, drawn, useCache);
        if (useCache != 0 && bitmap != nullptr) {
            TqPoolBlock held(bitmap);  // the caller's once the copy is made
            savedWidth = width;
            savedHeight = height;
            savedSize = cachedSize = FennikDibByteSize(bitmap);
            ok = SaveImage(bitmap, savedSize, &savedImage, &cachedSize);
            held.release();
        }
        return bitmap;
    }
    void* lent = nullptr;
    int32_t lentLength = 0;
    ok = LoadImage(savedImage, cachedSize, &lent, &lentLength);
    return static_cast<_tBITMAPINFOHEADER*>(lent);
}

void* CChartLoader_officex::LoadRawImage(int32_t& size, int toFile)
{
    size = 0;
    tagDrawTarget_Info target;
    target.rect = {0, 0, kDefaultSide, kDefaultSide};
    int32_t colour = -1;
    int32_t ok = 0;
    _tBITMAPINFOHEADER* bitmap = LoadDisplayImage(&target, colour, ok, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    size = static_cast<int32_t>(bitmap->biSizeImage) + 40;
    if (toFile == 0) {
        return bitmap;
    }
    TqPoolBlock held(bitmap);
    return WritePngFile(bitmap);
}

CChartLoader_officex* FennikPackagePictures::GetChartLoader(const char* partName, const char* id,
                                                            const void* userPointer)
{
    TqImageLoadingBase** end = &chartLoaders;
    for (; *end != nullptr; end = &(*end)->next) {
        auto* loader = static_cast<CChartLoader_officex*>(*end);
        if (loader->Serves(partName, id)) {
            return loader;
        }
    }
    auto* made = new CChartLoader_officex(this, partName, id, userPointer);
    *end = made;
    return made;
}
