// Pictures of shapes (picture fills and picture frames) decoded for the device box, and
// WordArt shapes drawn through the WordArt renderer.
// The engine units first: the page model redeclares one of their C functions.
#include "ebase/tq_units.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/fennik_art_word.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "images/image_effects.h"
#include "images/image_load.h"
#include "ebase/tq_image_loading.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "kdw_shape_paint.h"

namespace {

_tBITMAPINFOHEADER* LoadForShape(const uint8_t* data, int length, int width, int height, int type,
                                 uint32_t* transparent, const tagImageEffect* effect, int ratio)
{
    return LoadImagePtrYield(data, length, width, height, type, transparent, effect, nullptr, ratio, 0, nullptr, 0,
                             nullptr);
}

constexpr int kLowestRatio = 10;
constexpr int kRatioStep = 5;
constexpr uint32_t kNoOption = 0xFFFFFFFFu;

// A bare DIB is used in place only when the record holds its whole block.
_tBITMAPINFOHEADER* BareDib(KDWImage* image)
{
    auto* dib = reinterpret_cast<_tBITMAPINFOHEADER*>(image->data);
    DibLayout layout;
    if (image->length < 40 || !ReadDibLayout(dib, &layout)) {
        return nullptr;
    }
    const size_t size = DibBlockSize(dib);
    return size != 0 && size <= static_cast<size_t>(image->length) ? dib : nullptr;
}

}  // namespace

ShapePictureLoader gShapePictureLoader = LoadForShape;

_tBITMAPINFOHEADER* KDWShape::GetImagePtr(ShapePainterView* view, KDWImage* image, BRect& deviceBox, char& owned,
                                          unsigned long& option, char fromFill, char /*noDirect*/, char /*sourceFlag*/,
                                          char /*wantPicture*/)
{
    owned = 0;
    if (image == nullptr || view == nullptr) {
        return nullptr;
    }
    const KDWTmplPropImageInfo& descriptor = fromFill != 0 ? fillPicture : ownPicture;
    option = static_cast<uint32_t>(descriptor.transparentColor);
    if (image->loader != nullptr && image->length <= 0) {
        // A picture deferred to its producer's loader (a crop the record cannot carry): the
        // loader keeps its copy and lends it on later draws.
        int32_t size = 0;
        int32_t callersToFree = 1;
        // A chart is drawn at the box's size, not scaled there from its loader's own.
        tagDrawTarget_Info box;
        const bool chart = descriptor.imageType == kImageChart;
        if (chart) {
            auto side = [](int32_t from, int32_t to) {
                return static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{to} - from), INT32_MAX));
            };
            box.rect = {0, 0, side(deviceBox.left, deviceBox.right), side(deviceBox.top, deviceBox.bottom)};
        }
        _tBITMAPINFOHEADER* picture = image->loader->LoadDisplayImage(chart ? &box : nullptr, size, callersToFree, 1);
        owned = picture != nullptr && callersToFree != 0 ? 1 : 0;
        return picture;
    }
    if (image->data == nullptr || image->length <= 0) {
        // Pictures that a producer's object draws itself wait for that object's rendering
        // call.
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(image->data);
    int type = descriptor.imageType;
    if (type == 0) {
        type = GetImageHeaderType(bytes, image->length, image->length);
    }
    if (type == kImageDib) {
        return BareDib(image);
    }
    tagImageEffect effect;
    const bool effects = GetImageEffect(&effect, &descriptor) != 0;
    const int32_t width = deviceBox.right - deviceBox.left;
    const int32_t height = deviceBox.bottom - deviceBox.top;
    for (int ratio = g_nScaleRatioInLoading; ratio > kLowestRatio; ratio -= kRatioStep) {
        auto transparent = static_cast<uint32_t>(option);
        _tBITMAPINFOHEADER* picture =
            gShapePictureLoader(bytes, image->length, width < 0 ? -width : width, height < 0 ? -height : height, type,
                                &transparent, effects ? &effect : nullptr, ratio);
        if (picture != nullptr) {
            option = transparent;
            owned = 1;
            return picture;
        }
    }
    return nullptr;
}

namespace {

// A picture freed when the draw ends, however it ends.
struct FreeOnExit {
    _tBITMAPINFOHEADER* picture;
    ~FreeOnExit() { TqFree(picture); }
};

// The colour a palette index names, in RGB565, as a key option. The option is a 32-bit
// word: its sign is that of the word, whatever the width of unsigned long here.
unsigned long PaletteKey(const _tBITMAPINFOHEADER* picture, unsigned long option)
{
    const auto word = static_cast<uint32_t>(option);
    DibLayout layout;
    if (!ReadDibLayout(picture, &layout) || layout.bits >= 16 || static_cast<int32_t>(word) >= 0 || word == kNoOption) {
        return option;
    }
    const uint32_t index = word & 0xFF;
    if (layout.palette == nullptr || index >= layout.paletteEntries) {
        return option;
    }
    const uint8_t* entry = layout.palette + 4 * index;
    const uint8_t b = entry[0];
    const uint8_t g = entry[1];
    const uint8_t r = entry[2];
    return static_cast<unsigned long>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3) | kSilhouetteFlag;
}

}  // namespace

void KDWShape::DrawImage(ShapePainterView* view, KDWImage* image, TqDC* dc, BRect& deviceBox, char tile, char fromFill)
{
    if (dc == nullptr) {
        return;
    }
    const KDWTmplPropImageInfo& descriptor = fromFill != 0 ? fillPicture : ownPicture;
    tagImageEffect effect;
    const bool effects = GetImageEffect(&effect, &descriptor) != 0;
    char owned = 0;
    unsigned long option = kNoOption;
    _tBITMAPINFOHEADER* picture = GetImagePtr(view, image, deviceBox, owned, option, fromFill, 0, 1, effects ? 1 : 0);
    if (picture == nullptr) {
        return;
    }
    FreeOnExit ownedPicture{owned != 0 ? picture : nullptr};
    FreeOnExit copy{nullptr};
    // A decoded picture has its effects already; one used in place gets them on a copy.
    if (effects && owned == 0) {
        DibLayout layout;
        if (ReadDibLayout(picture, &layout)) {
            copy.picture = MakeDeviceDIB(layout.width, layout.height, 16);
            if (copy.picture == nullptr) {
                // A large copy the pool refused: the draw ends rather than show the
                // picture without its effects.
                TqTerminate();
                return;
            }
        }
        if (copy.picture != nullptr) {
            BitBltDDB_Faster(copy.picture, 0, 0, picture, 0, 0, layout.width, layout.height);
            option = PaletteKey(picture, option);
            ApplyImageEffect(copy.picture, &effect, static_cast<uint32_t>(option));
            picture = copy.picture;
        }
    }
    if (tile != 0) {
        dc->tileImage(picture, &deviceBox, 100);
        return;
    }
    DibLayout layout;
    if (!ReadDibLayout(picture, &layout)) {
        return;
    }
    const int32_t w = deviceBox.right - deviceBox.left;
    const int32_t h = deviceBox.bottom - deviceBox.top;
    const int32_t x = flipH != 0 ? deviceBox.right : deviceBox.left;
    const int32_t y = flipV != 0 ? deviceBox.bottom : deviceBox.top;
    dc->stretchBltYield(x, y, flipH != 0 ? -w : w, flipV != 0 ? -h : h, picture, 0, 0, layout.width, layout.height,
                        option, kCopyRop, nullptr);
}

// ---- WordArt

namespace {

// The renderer in the engine heap, deleted however the draw ends.
struct ArtWordHolder {
    FennikArtWord* art = nullptr;
    ~ArtWordHolder() { delete art; }
};

}  // namespace

void KDWShapeWordArt::drawShape(ShapePainterView* view, KDWImage* fillImage, KDWImage* /*ownImage*/, BRect& box,
                                BPoint offset, char shadowPass)
{
    if (drawWordartModule(view, fillImage, box, offset, shadowPass) == 0) {
        g_FennikThreadAtom.errorCode = kStatusPictureError;
    }
}

int KDWShapeWordArt::drawWordartModule(ShapePainterView* view, KDWImage* image, BRect& box, BPoint offset,
                                       char shadowPass)
{
    if (view == nullptr || view->dc == nullptr) {
        return 0;
    }
    FennikAtomicOperation atomic(Tqcontext);
    TqDC* dc = view->dc;
    ArtWordHolder holder;
    try {
        holder.art = new FennikArtWord();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    _TqRect device = DeviceBox(view, box, offset);
    if (holder.art->SetDrawInfo(dc, &device, &wordart, &shadow, view->dpiX, view->dpiY, view->zoom) == 0) {
        return 0;
    }
    struct Restore {
        TqDC* dc;
        int16_t angle;
        ~Restore()
        {
            dc->rotationAngle = angle;
            dc->clearFigureClipBox();
        }
    } restore{dc, dc->rotationAngle};
    dc->setFigureClipBox(device);
    dc->rotationAngle = rotation;
    // One pass with its own brush, pen and opacity, the previous ones put back after it.
    auto pass = [&](char shadowOfText) {
        TqKdwBrush brush;
        TqKdwPen pen;
        struct Put {
            TqDC* dc;
            TqKdwBrush* brush;
            TqPen* pen;
            uint8_t alpha;
            ~Put()
            {
                dc->curBrush = brush;
                dc->curPen = pen;
                dc->fillAlpha = alpha;
            }
        } put{dc, dc->curBrush, dc->curPen, dc->fillAlpha};
        struct Picture {
            _tBITMAPINFOHEADER* picture = nullptr;
            char owned = 0;
            ~Picture()
            {
                if (owned != 0) {
                    TqFree(picture);
                }
            }
        } picture;
        dc->fillAlpha = shadowOfText != 0 ? shadow.opacity : transparency;
        setBrushInfo(view, image, &brush, box, offset, picture.picture, picture.owned, shadowOfText);
        setPenInfo(view, &pen, shadowOfText, 0);
        dc->setBrush(&brush);
        dc->setPen(&pen);
        return holder.art->Draw(dc, shadowOfText);
    };
    int result = 1;
    if (shadowPass != 0 && pass(1) == 0) {
        result = 0;
    }
    if (pass(0) == 0) {
        result = 0;
    }
    return result;
}
