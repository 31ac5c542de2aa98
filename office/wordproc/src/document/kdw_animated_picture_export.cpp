// Animated pictures of a page: one image a frame, each composed once at export over the
// frames before it (its disposal deciding what stays) and stretched to the placement's size,
// the placement stepping through them.
#include <algorithm>
#include <memory>

#include "ebase/tq_image_loading.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "images/gif_codec.h"
#include "kdw_template_records.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace {

constexpr int32_t kCanvasDpi = 96;
constexpr int32_t kTwipsZoom = 100;
constexpr uint32_t kBackground = 0xFFFFFF;  // the viewer's page colour
constexpr uint32_t kKeyColour = 0xFF00FF;   // magenta: what a frame leaves of the canvas
constexpr uint16_t kKey565 = 0xF81F;
constexpr int32_t kRestoreBackground = 2;
constexpr uint8_t kAnimatedMarker = 0x0C;
constexpr int32_t kLoopForEver = 0;  // the decoder reads no loop count
constexpr uint32_t kPaletteKeyFlag = 0x80000000u;
constexpr int kIndexOverflow = 16;

struct AnimationDeleter {
    void operator()(tagANIMATEDIB* record) const { FreeAnimateDIB(record); }
};
using Animation = std::unique_ptr<tagANIMATEDIB, AnimationDeleter>;

struct DibDeleter {
    void operator()(_tBITMAPINFOHEADER* dib) const { TqFree(dib); }
};
using OwnedDib = std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter>;

int32_t ToPixels(int32_t twips) { return static_cast<int32_t>(int64_t{twips} * kCanvasDpi / 1440); }

OwnedDib FilledDib(int32_t width, int32_t height, uint32_t colour)
{
    OwnedDib dib(MakeDeviceDIB(width, height, 16));
    if (dib != nullptr) {
        FillColorDDB(dib.get(), colour, 255);
    }
    return dib;
}

// The frame at its offset into the scratch, its transparent pixels left magenta.
void DrawFrameKeyed(_tBITMAPINFOHEADER* scratch, const tagANIMATEFRAME& frame)
{
    FillColorDDB(scratch, kKeyColour, 255);
    const int32_t w = DibWidth(frame.dib);
    const int32_t h = DibHeight(frame.dib);
    if (DibBitCount(frame.dib) <= 8) {
        const bool keyed = (frame.transparent & kPaletteKeyFlag) != 0 && frame.transparent != 0xFFFFFFFFu;
        BitBltDDB_ByOption(scratch, frame.left, frame.top, frame.dib, 0, 0, w, h,
                           keyed ? (frame.transparent & 0xFF) : 0xFFFFFFFFu, 0xFFFFFFFFu, 1);
    } else {
        BitBltDDB(scratch, frame.left, frame.top, frame.dib, 0, 0, w, h, frame.transparent);
    }
}

// The scratch over the canvas, magenta staying out.
void Overlay(_tBITMAPINFOHEADER* canvas, const _tBITMAPINFOHEADER* scratch)
{
    DibLayout to;
    DibLayout from;
    if (!ReadDibLayout(canvas, &to) || !ReadDibLayout(scratch, &from)) {
        return;
    }
    for (int32_t y = 0; y < std::min(to.height, from.height); ++y) {
        for (int32_t x = 0; x < std::min(to.width, from.width); ++x) {
            const uint16_t colour = LoadPixel16(DibPixelAddress(from, x, y));
            if (colour != kKey565) {
                StorePixel16(DibPixelAddress(to, x, y), colour);
            }
        }
    }
}

// The screen bitmap lent as the scratch when it holds the canvas, its header put back on
// every path; else a bitmap of its own.
class Scratch {
public:
    Scratch(int32_t width, int32_t height)
    {
        auto* screen = static_cast<_tBITMAPINFOHEADER*>(FennikScreenBitmapPtr());
        DibLayout layout;
        if (screen != nullptr && DibCompression(screen) == 0 && ReadDibLayout(screen, &layout) &&
            static_cast<size_t>(width) * static_cast<size_t>(height) * 2 + 64 <= layout.rowSize * layout.height) {
            screen_ = screen;
            std::copy_n(reinterpret_cast<const uint8_t*>(screen), sizeof(saved_), saved_);
            dib = SetDeviceDIB(screen, width, height, 16);
        }
        if (dib == nullptr) {
            screen_ = nullptr;
            own_.reset(MakeDeviceDIB(width, height, 16));
            dib = own_.get();
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        if (screen_ != nullptr) {
            std::copy_n(saved_, sizeof(saved_), reinterpret_cast<uint8_t*>(screen_));
        }
    }
    _tBITMAPINFOHEADER* dib = nullptr;

private:
    _tBITMAPINFOHEADER* screen_ = nullptr;
    OwnedDib own_;
    uint8_t saved_[52] = {};
};

// The frame's record, holding its decoded DIB until it is composed; false when memory fails.
bool AppendFrame(KDWComposer& composer, KDWPage* page, tagANIMATEFRAME& frame)
{
    KDWImage* image = composer.AddImage(page);
    if (image == nullptr) {
        return false;
    }
    image->data = reinterpret_cast<char*>(frame.dib);
    image->length = static_cast<int32_t>(DibBlockSize(frame.dib));
    image->ownsData = 1;
    frame.dib = nullptr;  // the record has it now
    image->imageType = kImageDib;
    image->transparentColor = frame.transparent;
    image->frame.delay = frame.delay;
    image->frame.disposal = frame.disposal;
    image->frame.x = Device2twips(frame.left, kTwipsZoom, kCanvasDpi);
    image->frame.y = Device2twips(frame.top, kTwipsZoom, kCanvasDpi);
    image->frame.notComposed = 1;
    return true;
}

void DropImagesFrom(KDWPage* page, int first) { page->ImageReSize(first); }

}  // namespace

int CKDWExport::AddKDWAnimatedImage(KDWPage* viewerPage, CFrame* frame, const uint8_t* raw, int32_t size)
{
    uint32_t transparent = 0xFFFFFFFFu;
    Animation animation(static_cast<tagANIMATEDIB*>(ReadPtrGif(raw, size, 0, 0, 0, &transparent, 0, true)));
    if (animation == nullptr || animation->count <= 0) {
        return -1;  // not decodable as an animation: the bytes go as a still picture
    }
    const int first = viewerPage->GetImageSize();
    // Until the placement is on the page, the frames' images go again on every way out, an
    // engine error unwinding included: a range never names images left uncomposed.
    struct Undo {
        KDWPage* page;
        int first;
        bool kept = false;
        ~Undo()
        {
            if (!kept) {
                DropImagesFrom(page, first);
            }
        }
    } undo{viewerPage, first};
    std::unique_ptr<KDWImageInfo, void (*)(KDWImageInfo*)> placement(KDWNew<KDWImageInfo>(), KDWDelete<KDWImageInfo>);
    if (placement == nullptr) {
        RecordLost();
        return 0;
    }
    BRect bounds;
    frame->getBoundary(bounds, 2, 0);
    placement->x = bounds.left;
    placement->y = bounds.top;
    placement->width = bounds.right - bounds.left;
    placement->height = bounds.bottom - bounds.top;
    placement->imageId = static_cast<int16_t>(first);
    placement->firstFrame = static_cast<int16_t>(first);
    placement->linkId = static_cast<int16_t>(GetHyperLinkIndex(frame));
    placement->state2 = kLoopForEver;
    placement->work[0] = static_cast<uint8_t>((placement->work[0] & 0xF0) | kAnimatedMarker);
    if (const CShape* shape = kdw_records::ShapeOf(frame); shape != nullptr) {
        placement->flipH = static_cast<int8_t>(shape->flipHorizontal);
        placement->flipV = static_cast<int8_t>(shape->flipVertical);
    }
    tagANIMATEFRAME* frames = AnimateFrames(animation.get());
    int32_t logicalWidth = animation->screenWidth;
    int32_t logicalHeight = animation->screenHeight;
    int made = 0;
    for (; made < animation->count && frames[made].dib != nullptr; ++made) {
        const tagANIMATEFRAME& f = frames[made];
        logicalWidth = std::max(logicalWidth, f.left + DibWidth(f.dib));
        logicalHeight = std::max(logicalHeight, f.top + DibHeight(f.dib));
        if (!AppendFrame(composer_, viewerPage, frames[made])) {
            break;
        }
    }
    placement->lastFrame = static_cast<int16_t>(first + made - 1);
    if (made == 0 || placement->lastFrame < placement->firstFrame) {
        // The placement names frames by 16-bit indexes: these could never be shown.
        g_FennikThreadAtom.errorCode = kIndexOverflow;
        return 0;
    }
    ComposeAnimation(viewerPage, first, first + made - 1, logicalWidth, logicalHeight, ToPixels(placement->width),
                     ToPixels(placement->height));
    int count = viewerPage->GetImageSize();
    while (count > first && viewerPage->GetImage(count - 1)->frame.notComposed != 0) {
        --count;
    }
    DropImagesFrom(viewerPage, count);
    if (count == first) {
        return 0;
    }
    placement->lastFrame = static_cast<int16_t>(count - 1);
    if (viewerPage->dataObjects.Add(placement.get()) == nullptr) {
        RecordLost();
        return 0;
    }
    placement.release();
    undo.kept = true;
    return 1;
}

int CKDWExport::ComposeAnimation(KDWPage* viewerPage, int first, int last, int32_t width, int32_t height,
                                 int32_t placedWidth, int32_t placedHeight)
{
    OwnedDib canvas = FilledDib(width, height, kBackground);
    if (canvas == nullptr || placedWidth <= 0 || placedHeight <= 0) {
        return 0;
    }
    Scratch scratch(width, height);
    if (scratch.dib == nullptr) {
        return 0;
    }
    OwnedDib restoreCopy;  // the background under a frame that asks for it back
    BRect restoreArea(0, 0, 0, 0);
    bool restorePending = false;
    g_FennikThreadAtom.progressTotal = std::max(g_FennikThreadAtom.progressTotal, 1);
    for (int i = first; i <= last && i < viewerPage->GetImageSize(); ++i) {
        g_FennikThreadAtom.progressDone =
            std::min(g_FennikThreadAtom.progressTotal, g_FennikThreadAtom.progressDone + 1);
        FennikThreadYield(Tqcontext);
        KDWImage* image = viewerPage->GetImage(i);
        tagANIMATEFRAME frame{};
        frame.dib = reinterpret_cast<_tBITMAPINFOHEADER*>(image->data);
        frame.left = ToPixels(image->frame.x);
        frame.top = ToPixels(image->frame.y);
        frame.transparent = image->transparentColor;
        if (restorePending) {
            if (restoreCopy != nullptr) {
                BitBltDDB(canvas.get(), restoreArea.left, restoreArea.top, restoreCopy.get(), 0, 0,
                          restoreArea.right - restoreArea.left, restoreArea.bottom - restoreArea.top, 0xFFFFFFFFu);
            } else {
                FillColorDDB(canvas.get(), kBackground, 255);
            }
        }
        restorePending = image->frame.disposal == kRestoreBackground;
        restoreCopy.reset();
        if (restorePending) {
            restoreArea =
                BRect(frame.left, frame.top, frame.left + DibWidth(frame.dib), frame.top + DibHeight(frame.dib));
            restoreCopy = FilledDib(DibWidth(frame.dib), DibHeight(frame.dib), kBackground);
        }
        DrawFrameKeyed(scratch.dib, frame);
        Overlay(canvas.get(), scratch.dib);
        OwnedDib placed(MakeDeviceDIB(placedWidth, placedHeight, 16));
        while (placed == nullptr && viewerPage->GetImageSize() - 1 > i) {
            DropImagesFrom(viewerPage, viewerPage->GetImageSize() - 1);
            placed.reset(MakeDeviceDIB(placedWidth, placedHeight, 16));
        }
        if (placed == nullptr) {
            break;
        }
        StretchDIBImage(placed.get(), 0, 0, placedWidth, placedHeight, canvas.get(), 0, 0, width, height, nullptr, 0);
        TqFree(image->data);
        image->length = static_cast<int32_t>(DibBlockSize(placed.get()));
        image->data = reinterpret_cast<char*>(placed.release());
        image->ownsData = 1;
        image->transparentColor = 0xFFFFFFFFu;
        image->frame.notComposed = 0;
    }
    return 1;
}
