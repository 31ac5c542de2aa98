#include "sheetframe/wnd_image.h"

#include <algorithm>

#include "ebase/tq_geometry.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"

namespace {

constexpr unsigned long kRopCopy = 0xCC0020;
constexpr int32_t kDeviceBits = 16;

// A new picture of (w, h) with the source stretched over it; null when it could not be made.
_tBITMAPINFOHEADER* Scaled(const _tBITMAPINFOHEADER* source, int32_t w, int32_t h)
{
    TqPoolBlock made(MakeDeviceDIB(w, h, kDeviceBits));
    auto* target = made.get<_tBITMAPINFOHEADER>();
    if (target == nullptr ||
        StretchDIBImage(target, 0, 0, w, h, source, 0, 0, DibWidth(source), DibHeight(source), nullptr, 0) != 1) {
        return nullptr;
    }
    return static_cast<_tBITMAPINFOHEADER*>(made.release());
}

}  // namespace

bool xlsWndImage::setImage(BArray<char>* bytes, int width, int height, int ratio)
{
    m_image = TqPoolBlock();
    m_alpha = TqPoolBlock();
    m_imageSize = -1;
    if (bytes == nullptr || bytes->count() == 0 || bytes->count() > INT32_MAX) {
        return false;
    }
    uint32_t transparent = kNoTransparentColor;
    _tBITMAPINFOHEADER* alpha = nullptr;
    TqPoolBlock image(LoadImagePtr(reinterpret_cast<const uint8_t*>(bytes->at(0)), static_cast<int>(bytes->count()),
                                   width, height, 0, &transparent, nullptr, nullptr, ratio, 0, &alpha, 0, nullptr));
    TqPoolBlock mask(alpha);
    if (image.get() == nullptr) {
        return false;
    }
    m_imageSize = DibImageSize(image.get<_tBITMAPINFOHEADER>());
    m_image = std::move(image);
    m_alpha = std::move(mask);
    return true;
}

bool xlsWndImage::changeImage(int32_t w, int32_t h)
{
    const auto* old = m_image.get<_tBITMAPINFOHEADER>();
    const int32_t oldW = DibWidth(old);
    const int32_t oldH = DibHeight(old);
    // One side growing and the other shrinking scales in two steps: across first.
    const bool mixed = (w > oldW) != (h > oldH) && w != oldW && h != oldH;
    TqPoolBlock across(mixed ? Scaled(old, w, oldH) : nullptr);
    if (mixed && across.get() == nullptr) {
        return false;
    }
    TqPoolBlock scaled(Scaled(mixed ? across.get<_tBITMAPINFOHEADER>() : old, w, h));
    if (scaled.get() == nullptr) {
        return false;
    }
    m_imageSize = DibImageSize(scaled.get<_tBITMAPINFOHEADER>());
    m_image = std::move(scaled);
    return true;
}

void xlsWndImage::drawImage(TqDC* dc, int x, int y, int w, int h, bool tile)
{
    auto* image = m_image.get<_tBITMAPINFOHEADER>();
    if (dc == nullptr || image == nullptr || w <= 0 || h <= 0) {
        return;
    }
    if (tile) {
        BRect area(x, y, x + w, y + h);
        dc->tileImage(image, &area, 100);
        return;
    }
    if (auto* alpha = m_alpha.get<_tBITMAPINFOHEADER>()) {
        _TqRect clip{x, y, x + w, y + h};
        if (dc->IsClipRect()) {
            _TqRect dcClip{};
            dc->getClipRect(&dcClip);
            clip = {std::max(clip.left, dcClip.left), std::max(clip.top, dcClip.top),
                    std::min(clip.right, dcClip.right), std::min(clip.bottom, dcClip.bottom)};
        }
        const _TqRect grown{clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1};
        StretchAlpha_ClipFaster(dc->target, x, y, w, h, &grown, nullptr, image, alpha);
        return;
    }
    const int32_t imageW = DibWidth(image);
    const int32_t imageH = DibHeight(image);
    if (w != imageW || h != imageH) {
        if (imageW >= w && imageH >= h) {
            // Smaller on both sides: scaled as it is drawn, the picture kept as it is.
            dc->stretchBlt(x, y, w, h, image, 0, 0, imageW, imageH, kNoTransparentColor, kRopCopy, nullptr);
            return;
        }
        if (!changeImage(w, h)) {
            return;  // no room for the enlarged copy: the picture stays as it was
        }
        image = m_image.get<_tBITMAPINFOHEADER>();
    }
    dc->bitBlt(x, y, image, 0, 0, DibWidth(image), DibHeight(image), kNoTransparentColor, kRopCopy, nullptr);
}
