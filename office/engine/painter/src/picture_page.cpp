// Picture documents: the picture's information, its decoding, the fit to the screen and the
// one-page document that shows it.
#include "painter/picture_page.h"

#include <algorithm>
#include <memory>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "images/gif_codec.h"
#include "images/image_types.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "painter/animated_picture.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr int32_t kSmallestPictureSide = 5;
constexpr int32_t kPictureResolution = 96;
constexpr uint16_t kOpenSourceMask = 0x0F;
constexpr uint16_t kOpenFromMemory = 1;

bool ReadPictureInfo(const PictureSource& picture, tagIMG_INFO* info)
{
    *info = tagIMG_INFO{};
    return (picture.length > 0 ? GetImageInfoPtr(static_cast<const uint8_t*>(picture.source), picture.length, info)
                               : GetImageInfoFile(static_cast<const char*>(picture.source), info)) != 0;
}

// A failure of the picture: the error an image loader left (-4: a file that cannot be opened
// or a picture whose header is damaged), else -1.
KDWPage* PictureFails()
{
    if (g_FennikThreadAtom.errorCode == kNoError || g_FennikThreadAtom.errorCode == 0) {
        g_FennikThreadAtom.errorCode = -1;
    }
    return nullptr;
}

void DeleteDib(_tBITMAPINFOHEADER* dib) { TqFree(dib); }

// The document's record of a picture: its pages, no name, the picture resolution.
bool SetUpPictureDocument(Painter* painter, int32_t pageCount)
{
    if (painter->doc == nullptr) {
        painter->doc = KDWNew<KDWDoc>(BString());
        if (painter->doc == nullptr) {
            return false;
        }
    }
    KDWDoc& doc = *painter->doc;
    doc.path = BString();
    doc.property.type = 0;
    doc.property.pageCount = pageCount;
    doc.property.resolution = kPictureResolution;
    doc.property.charsetName = BString("KSC-5601");
    if (setCacheArray(painter, pageCount) == 0) {
        return false;
    }
    setDocType(0);
    setTotalPages(static_cast<uint32_t>(pageCount));
    return true;
}

bool IsAnimated(const PictureSource& picture)
{
    constexpr int kFileSource = 1;
    constexpr int kMemorySource = 2;
    return (picture.length > 0
                ? IsAnimationGIF(kMemorySource, nullptr, static_cast<const uint8_t*>(picture.source), picture.length, 0)
                : IsAnimationGIF(kFileSource, static_cast<const char*>(picture.source), nullptr, 0, 0)) ==
           kImageAnimatedGif;
}

}  // namespace

PictureSource OpenedPicture()
{
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    if ((atom.openFlags & kOpenSourceMask) == kOpenFromMemory && atom.openBuffer != nullptr && atom.openLength > 0) {
        return {atom.openBuffer, atom.openLength};
    }
    return {getDocFileName(), 0};
}

bool AdoptPicturePage(Painter* painter, KDWPage* page, int32_t pageCount)
{
    // Held until the Painter has it: an engine error while the document is set up unwinds
    // through here.
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> owned(page, KDWDelete<KDWPage>);
    // The document's counts change only once the page is whole: a page count already known
    // would end a failed read through the engine's termination instead of reporting it.
    if (!SetUpPictureDocument(painter, std::max(pageCount, 1))) {
        g_FennikThreadAtom.errorCode = -1;
        return false;
    }
    KDWDelete(painter->page);
    painter->page = owned.release();
    return true;
}

BSize FitPictureToScreen(const BSize& picture, const BSize& screen, bool preview)
{
    int64_t width = std::max(picture.width, 0);
    int64_t height = std::max(picture.height, 0);
    if (!preview && width > 0 && height > 0 && screen.width > 0 && screen.height > 0) {
        // The side whose ratio to the screen is the larger reaches the screen exactly; the
        // other follows in proportion, truncated. Integers: a ratio in floating point lands a
        // pixel short of the screen for most sizes.
        const int64_t screenWidth = screen.width;
        const int64_t screenHeight = screen.height;
        if (screenWidth * height <= screenHeight * width) {
            height = height * screenWidth / width;
            width = screenWidth;
        } else {
            width = width * screenHeight / height;
            height = screenHeight;
        }
    }
    return {static_cast<int32_t>(std::max<int64_t>(width, kSmallestPictureSide)),
            static_cast<int32_t>(std::max<int64_t>(height, kSmallestPictureSide))};
}

int32_t PicturePageCount(const tagIMG_INFO& info)
{
    // Only a TIFF's information counts pages; the others' plane field holds bit planes.
    return info.type == kImageTiff ? std::max(info.planes, 1) : 1;
}

KDWPage* MakeStillPicturePage(Painter* painter, uint32_t* pageNumber, int32_t* pageCount)
{
    const PictureSource picture = OpenedPicture();
    tagIMG_INFO info{};
    if (!ReadPictureInfo(picture, &info) || info.width <= 0 || info.height <= 0) {
        // A picture without pixels has nothing to fit to the screen.
        return PictureFails();
    }
    *pageCount = PicturePageCount(info);
    *pageNumber = std::clamp<uint32_t>(*pageNumber, 1, static_cast<uint32_t>(*pageCount));
    uint32_t transparent = kNoTransparentColor;
    std::unique_ptr<_tBITMAPINFOHEADER, void (*)(_tBITMAPINFOHEADER*)> dib(
        LoadImage(picture.source, picture.length, &transparent, 1, nullptr, static_cast<int>(*pageNumber)), DeleteDib);
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight == 0) {
        return PictureFails();
    }
    const auto dibSize = static_cast<int32_t>(DibBlockSize(dib.get()));
    if (dibSize <= 0) {
        return PictureFails();
    }
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> page(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    std::unique_ptr<KDWImage, void (*)(KDWImage*)> image(KDWNew<KDWImage>(), KDWDelete<KDWImage>);
    std::unique_ptr<KDWImageInfo, void (*)(KDWImageInfo*)> placement(KDWNew<KDWImageInfo>(), KDWDelete<KDWImageInfo>);
    if (page == nullptr || image == nullptr || placement == nullptr) {
        return PictureFails();
    }
    const BSize shown =
        FitPictureToScreen({dib->biWidth, std::abs(dib->biHeight)},
                           {painter->getScreenWidth(), painter->getScreenHeight()}, Tqcontext.previewActive != 0);
    // Both sides with the horizontal resolution: a picture's pixels are square.
    page->property.width = Device2twips(shown.width, painter->zoom, painter->dpiX);
    page->property.height = Device2twips(shown.height, painter->zoom, painter->dpiX);
    placement->x = 0;
    placement->y = 0;
    placement->width = page->property.width;
    placement->height = page->property.height;
    placement->imageId = 0;
    // The record holds the whole block: header, masks, palette and rows.
    image->data = reinterpret_cast<char*>(dib.get());
    image->length = dibSize;
    image->ownsData = 1;
    image->imageType = kImageDib;
    image->transparentColor = transparent;
    dib.release();
    if (page->images.Add(image.get()) == nullptr) {
        return PictureFails();
    }
    image.release();
    if (page->dataObjects.Add(placement.get()) == nullptr) {
        return PictureFails();
    }
    placement.release();
    return page.release();
}

KDWPage* MakePicturePage(Painter* painter, uint32_t* pageNumber)
{
    g_FennikThreadAtom.progressTotal = 100;
    g_FennikThreadAtom.progressDone = 0;
    const PictureSource picture = OpenedPicture();
    if (IsAnimated(picture)) {
        uint32_t transparent = kNoTransparentColor;
        const int frames = MakeAnimationGifPage(painter, picture, &transparent);
        if (frames == 0) {
            return PictureFails();
        }
        *pageNumber = 1;
        Tqcontext.container.animationFlag = frames >= 2 ? 1 : 0;
        painter->animatedGif = Tqcontext.container.animationFlag;
        return painter->page;
    }
    // A still picture animates nothing on its page.
    painter->animatedGif = 0;
    Tqcontext.container.animationFlag = 0;
    int32_t pageCount = 1;
    KDWPage* page = MakeStillPicturePage(painter, pageNumber, &pageCount);
    if (page == nullptr) {
        return nullptr;
    }
    return AdoptPicturePage(painter, page, pageCount) ? painter->page : nullptr;
}

int getSizeInfo_Painter(Painter* painter, int32_t* type, int32_t* width, int32_t* height, int32_t* dpiX, int32_t* dpiY)
{
    if (painter == nullptr || painter->filterMode != kPictureMode) {
        return 0;
    }
    tagIMG_INFO info{};
    if (!ReadPictureInfo(OpenedPicture(), &info)) {
        return 0;
    }
    *type = info.type;
    *width = info.width;
    *height = info.height;
    *dpiX = static_cast<int32_t>(info.xResolution);
    *dpiY = static_cast<int32_t>(info.yResolution);
    return 1;
}
