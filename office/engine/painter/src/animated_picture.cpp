// Animated pictures: every frame decoded, composed over the frames before it as its disposal
// method asks, and kept as one image of the page, the placement stepping through them.
#include "painter/animated_picture.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "images/gif_codec.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "painter/picture_page.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace {

constexpr uint16_t kPageColour565 = 0xFFFF;  // the reflow page colour's default, white
constexpr int32_t kRestoreBackground = 2;
constexpr int32_t kTwipsZoom = 100;
// The placement names its frames by 16-bit indexes: frames past them could never be shown.
constexpr int kMostFrames = std::numeric_limits<int16_t>::max() + 1;

struct AnimationDeleter {
    void operator()(tagANIMATEDIB* record) const { FreeAnimateDIB(record); }
};
using Animation = std::unique_ptr<tagANIMATEDIB, AnimationDeleter>;

struct DibDeleter {
    void operator()(_tBITMAPINFOHEADER* dib) const { TqFree(dib); }
};
using OwnedDib = std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter>;

Animation DecodeFrames(const PictureSource& picture)
{
    uint32_t transparent = kNoTransparentColor;
    void* decoded =
        picture.length > 0
            ? ReadPtrGif(static_cast<const uint8_t*>(picture.source), picture.length, 0, 0, 0, &transparent, 0, true)
            : ReadGif(static_cast<const char*>(picture.source), 0, 0, 0, &transparent, 0, true);
    return Animation(static_cast<tagANIMATEDIB*>(decoded));
}

void FillRect(const DibLayout& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour)
{
    for (int32_t y = std::max(top, 0); y < std::min(bottom, canvas.height); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, canvas.width); ++x) {
            StorePixel16(DibPixelAddress(canvas, x, y), colour);
        }
    }
}

// The frame's pixels at its place, its transparent ones leaving the canvas as it was.
void DrawFrame(const DibLayout& canvas, const tagANIMATEFRAME& frame)
{
    DibLayout layout;
    if (!ReadDibLayout(frame.dib, &layout)) {
        return;
    }
    const TransparentKind kind = TransparentColorKind(frame.transparent);
    for (int32_t y = 0; y < layout.height; ++y) {
        const int32_t cy = frame.top + y;
        if (cy < 0 || cy >= canvas.height) {
            continue;
        }
        for (int32_t x = 0; x < layout.width; ++x) {
            const int32_t cx = frame.left + x;
            if (cx < 0 || cx >= canvas.width) {
                continue;
            }
            uint16_t colour = 0;
            if (layout.bits <= 8) {
                const uint32_t index = DibIndexAt(layout, x, y);
                if (kind == TransparentKind::PaletteIndex && index == (frame.transparent & 0xFF)) {
                    continue;
                }
                colour = DibPaletteColor565(layout, index);
            } else {
                colour = LoadPixel16(DibPixelAddress(layout, x, y));
                if (kind == TransparentKind::Rgb565 && colour == (frame.transparent & 0xFFFF)) {
                    continue;
                }
            }
            StorePixel16(DibPixelAddress(canvas, cx, cy), colour);
        }
    }
}

// Appends the frame's record (its pixels come when it is composed); false when memory fails.
bool AppendFrame(KDWPage* page, const tagANIMATEFRAME& frame, int16_t dpi)
{
    std::unique_ptr<KDWImage, void (*)(KDWImage*)> image(KDWNew<KDWImage>(), KDWDelete<KDWImage>);
    if (image == nullptr) {
        return false;
    }
    image->imageType = kImageDib;
    image->transparentColor = kNoTransparentColor;
    image->frame.delay = frame.delay;
    image->frame.disposal = frame.disposal;
    image->frame.x = Device2twips(frame.left, kTwipsZoom, dpi);
    image->frame.y = Device2twips(frame.top, kTwipsZoom, dpi);
    image->frame.notComposed = 1;
    if (page->images.Add(image.get()) == nullptr) {
        return false;
    }
    image.release();
    return true;
}

// The last frame of the page goes, decoded pixels and all: its memory lets an earlier frame
// be composed.
bool DropLastFrame(KDWPage* page, tagANIMATEFRAME* frames, int keep)
{
    const int count = page->GetImageSize();
    if (count <= keep + 1) {
        return false;
    }
    page->ImageReSize(count - 1);  // deletes the frame's record
    TqFree(frames[count - 1].dib);
    frames[count - 1].dib = nullptr;
    return true;
}

void DropUncomposedTail(KDWPage* page)
{
    int count = page->GetImageSize();
    while (count > 0 && page->GetImage(count - 1)->frame.notComposed != 0) {
        --count;
    }
    page->ImageReSize(count);  // deletes the records past it
}

}  // namespace

int MakeAnimationGifPage(Painter* painter, const PictureSource& picture, uint32_t* transparent)
{
    *transparent = kNoTransparentColor;
    Animation animation = DecodeFrames(picture);
    if (animation == nullptr || animation->count <= 0 || animation->screenWidth <= 0 || animation->screenHeight <= 0) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> page(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    std::unique_ptr<KDWImageInfo, void (*)(KDWImageInfo*)> placement(KDWNew<KDWImageInfo>(), KDWDelete<KDWImageInfo>);
    const BSize logical(animation->screenWidth, animation->screenHeight);
    OwnedDib canvasDib(MakeDeviceDIB(logical.width, logical.height, 16));
    DibLayout canvas;
    if (page == nullptr || placement == nullptr || canvasDib == nullptr || !ReadDibLayout(canvasDib.get(), &canvas)) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    tagANIMATEFRAME* frames = AnimateFrames(animation.get());
    const int count = std::min(animation->count, kMostFrames);
    for (int i = 0; i < count; ++i) {
        if (!AppendFrame(page.get(), frames[i], painter->dpiX)) {
            break;
        }
    }
    if (page->GetImageSize() == 0) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    // Frames are kept at the picture's fitted size, shrunk but never enlarged: the screen
    // shows them enlarged.
    const BSize fitted = FitPictureToScreen(logical, {painter->getScreenWidth(), painter->getScreenHeight()},
                                            Tqcontext.previewActive != 0);
    const bool enlarged = fitted.width > logical.width || fitted.height > logical.height;
    const BSize kept = enlarged ? logical : fitted;
    g_FennikThreadAtom.progressTotal = std::max(g_FennikThreadAtom.progressTotal, 1);
    FillRect(canvas, 0, 0, canvas.width, canvas.height, kPageColour565);
    BRect restored(0, 0, 0, 0);  // where the frame before asked for the background again
    for (int i = 0; i < page->GetImageSize(); ++i) {
        g_FennikThreadAtom.progressDone =
            std::min(g_FennikThreadAtom.progressTotal, g_FennikThreadAtom.progressDone + 1);
        FennikThreadYield(Tqcontext);
        FillRect(canvas, restored.left, restored.top, restored.right, restored.bottom, kPageColour565);
        const tagANIMATEFRAME& frame = frames[i];
        restored = frame.disposal == kRestoreBackground ? BRect(frame.left, frame.top, frame.left + DibWidth(frame.dib),
                                                                frame.top + DibHeight(frame.dib))
                                                        : BRect(0, 0, 0, 0);
        DrawFrame(canvas, frame);
        int keyed = -1;
        OwnedDib composed(ScaleImagePtr(canvasDib.get(), kept.width, kept.height, &keyed));
        while (composed == nullptr && DropLastFrame(page.get(), frames, i)) {
            composed.reset(ScaleImagePtr(canvasDib.get(), kept.width, kept.height, &keyed));
        }
        if (composed == nullptr) {
            break;
        }
        TqFree(frames[i].dib);
        frames[i].dib = nullptr;
        KDWImage* image = page->GetImage(i);
        image->length = static_cast<int32_t>(DibBlockSize(composed.get()));
        image->data = reinterpret_cast<char*>(composed.release());
        image->ownsData = 1;
        image->frame.notComposed = 0;
    }
    DropUncomposedTail(page.get());
    const int made = page->GetImageSize();
    if (made == 0) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    const BSize shown = enlarged ? fitted : kept;
    page->property.width = Device2twips(shown.width, kTwipsZoom, painter->dpiX);
    page->property.height = Device2twips(shown.height, kTwipsZoom, painter->dpiX);
    placement->x = 0;
    placement->y = 0;
    placement->width = page->property.width;
    placement->height = page->property.height;
    placement->firstFrame = 0;
    placement->lastFrame = static_cast<int16_t>(made - 1);
    placement->imageId = 0;
    if (page->dataObjects.Add(placement.get()) == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    placement.release();
    *transparent = frames[0].transparent;
    return AdoptPicturePage(painter, page.release()) ? made : 0;
}
