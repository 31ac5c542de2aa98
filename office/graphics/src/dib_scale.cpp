#include "graphics/dib_scale.h"

#include <cstring>

#include "dib_owned.h"
#include "dib_scale_area.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"

namespace {

// Where a scaled picture goes: a rectangle of 16-bit rows.
struct ScaleTarget {
    uint8_t* bits;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t totalHeight;
    int32_t rowSize;
};

// A part of a source bitmap.
struct SourcePart {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The key a job carries: the caller's word and its RGB565 form, -1 for none.
struct JobKey {
    uint32_t word = kNoTransparentColor;
    int32_t color565 = -1;
};

tagScaleImage MakeJob(const uint8_t* bits, int32_t rowSize, int32_t totalHeight, int32_t bitCount,
                      const uint8_t* palette, int32_t paletteCount, const SourcePart& part, const JobKey& key,
                      const ScaleTarget& target)
{
    tagScaleImage job{};
    job.srcBits = bits;
    job.srcLeft = part.x;
    job.srcTop = part.y;
    job.srcWidth = part.width;
    job.srcHeight = part.height;
    job.srcTotalHeight = totalHeight;
    job.srcRowSize = rowSize;
    job.bitCount = bitCount;
    job.palette = palette;
    job.paletteCount = paletteCount;
    job.key = key.word;
    job.key16 = key.color565;
    job.dstBits = target.bits;
    job.dstLeft = target.left;
    job.dstTop = target.top;
    job.dstWidth = target.width;
    job.dstHeight = target.height;
    job.dstTotalHeight = target.totalHeight;
    job.dstRowSize = target.rowSize;
    return job;
}

tagScaleImage JobOf(const DibLayout& source, const SourcePart& part, const JobKey& key, const ScaleTarget& target)
{
    return MakeJob(source.pixels, static_cast<int32_t>(source.rowSize), source.height, source.bits, source.palette,
                   static_cast<int32_t>(source.paletteEntries), part, key, target);
}

// The key of a transparent word against a source: an index key takes its palette colour.
JobKey KeyOf(const DibLayout& layout, uint32_t word)
{
    JobKey key;
    if (word == kNoTransparentColor) {
        return key;
    }
    ColorKey resolved = ResolveColorKey(word, layout.bits);
    if (resolved.active && resolved.byIndex) {
        key.color565 = DibPaletteColor565(layout, resolved.index);
    } else if (TransparentColorKind(word) != TransparentKind::PaletteIndex) {
        key.color565 = ColorWordTo565(word);
    } else {
        return key;  // an index on a 16-bit source names no colour
    }
    key.word = word;
    return key;
}

ScaleTarget WholeOf(const DibLayout& layout)
{
    return ScaleTarget{
        layout.pixels, 0, 0, layout.width, layout.height, layout.height, static_cast<int32_t>(layout.rowSize)};
}

_tBITMAPINFOHEADER* CopyOfBlock(const _tBITMAPINFOHEADER* dib, const DibLayout& layout)
{
    auto* copy = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(static_cast<int>(layout.blockSize)));
    if (copy != nullptr) {
        std::memcpy(copy, dib, layout.blockSize);
    }
    return copy;
}

// The common body of the scaling entries: a new 16-bit DIB of the part scaled to the size.
_tBITMAPINFOHEADER* ScalePart(const _tBITMAPINFOHEADER* dib, SourcePart part, int width, int height, int* transparent)
{
    DibLayout layout;
    if (width <= 0 || height <= 0 || !ReadDibLayout(dib, &layout) || !ScaleDepthReadable(layout.bits) ||
        !ClipScalePart(layout, part.x, part.y, part.width, part.height)) {
        return nullptr;
    }
    uint32_t word = transparent != nullptr ? static_cast<uint32_t>(*transparent) : kNoTransparentColor;
    JobKey key = KeyOf(layout, word);
    const bool whole = part.x == 0 && part.y == 0 && part.width == layout.width && part.height == layout.height;
    const bool sameSize = part.width == width && part.height == height;
    if (whole && sameSize && layout.bits != 16) {
        return CopyOfBlock(dib, layout);  // the index key stays valid on the copy
    }
    TqOwned<_tBITMAPINFOHEADER> result(MakeDeviceDIB(width, height, 16));
    DibLayout target;
    if (!result || !ReadDibLayout(result.get(), &target)) {
        return nullptr;
    }
    int done = 0;
    if (sameSize) {
        // Equal sizes are copied, never dithered.
        done = BitBltDDB(result.get(), 0, 0, dib, part.x, part.y, width, height, kNoTransparentColor);
    } else {
        tagScaleImage job = JobOf(layout, part, key, WholeOf(target));
        done = ScaleImageData(&job, nullptr, 0);
    }
    if (done == 0) {
        return nullptr;
    }
    if (key.color565 >= 0 && transparent != nullptr) {
        *transparent = static_cast<int>(TransparentRgb565Word(static_cast<uint16_t>(key.color565)));
    }
    return result.release();
}

}  // namespace

_tBITMAPINFOHEADER* ScaleImagePtr(const _tBITMAPINFOHEADER* dib, int width, int height, int* transparent)
{
    return ScalePart(dib, SourcePart{0, 0, DibWidth(dib), DibHeight(dib)}, width, height, transparent);
}

_tBITMAPINFOHEADER* ScaleCropImagePtr(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh, int width,
                                      int height)
{
    return ScalePart(dib, SourcePart{sx, sy, sw, sh}, width, height, nullptr);
}

int CalcCropRect(const _TqRect* full, const _TqRect* visible, const _TqRect* source, _TqRect* result)
{
    if (full == nullptr || visible == nullptr || source == nullptr || result == nullptr) {
        return 0;
    }
    const double fullWidth = static_cast<double>(full->right) - full->left + 1;
    const double fullHeight = static_cast<double>(full->bottom) - full->top + 1;
    const double sourceWidth = static_cast<double>(source->right) - source->left + 1;
    const double sourceHeight = static_cast<double>(source->bottom) - source->top + 1;
    if (fullWidth <= 0 || fullHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        return 0;
    }
    // Edges map as edges: the right one is the one after the last visible pixel.
    auto map = [](double origin, double span, double offset, double fullSpan) {
        return static_cast<int32_t>(origin + static_cast<int64_t>(span * offset / fullSpan));
    };
    _TqRect r;
    r.left = map(source->left, sourceWidth, static_cast<double>(visible->left) - full->left, fullWidth);
    r.top = map(source->top, sourceHeight, static_cast<double>(visible->top) - full->top, fullHeight);
    r.right = map(source->left, sourceWidth, static_cast<double>(visible->right) + 1 - full->left, fullWidth) - 1;
    r.bottom = map(source->top, sourceHeight, static_cast<double>(visible->bottom) + 1 - full->top, fullHeight) - 1;
    r.right = r.right < r.left ? r.left : r.right;
    r.bottom = r.bottom < r.top ? r.top : r.bottom;
    *result = r;
    return 1;
}

namespace {

// The rectangle (x, y, width, height) cut to the bitmap, as an inclusive rectangle.
bool ClipRect(const DibLayout& layout, int32_t x, int32_t y, int32_t width, int32_t height, _TqRect* out)
{
    if (!ClipScalePart(layout, x, y, width, height)) {
        return false;
    }
    *out = _TqRect{x, y, x + width - 1, y + height - 1};
    return true;
}

}  // namespace

int StretchDIBImage(_tBITMAPINFOHEADER* target, int x, int y, int width, int height, const _tBITMAPINFOHEADER* source,
                    int sx, int sy, int sw, int sh, void* work, size_t workBytes)
{
    DibLayout to;
    DibLayout from;
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || !ReadDibLayout(target, &to) || to.bits != 16 ||
        !ReadDibLayout(source, &from) || !ScaleDepthReadable(from.bits)) {
        return 0;
    }
    if (width == sw && height == sh) {
        BitBltDDB(target, x, y, source, sx, sy, width, height, kNoTransparentColor);
        return 1;
    }
    const _TqRect full{x, y, static_cast<int32_t>(int64_t{x} + width - 1),
                       static_cast<int32_t>(int64_t{y} + height - 1)};
    _TqRect visible;
    _TqRect part;
    if (!ClipRect(to, x, y, width, height, &visible) || !ClipRect(from, sx, sy, sw, sh, &part)) {
        return 0;
    }
    const bool cut = visible.left != full.left || visible.top != full.top || visible.right != full.right ||
                     visible.bottom != full.bottom;
    if (cut && CalcCropRect(&full, &visible, &part, &part) == 0) {
        return 0;
    }
    SourcePart piece{part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1};
    if (!ClipScalePart(from, piece.x, piece.y, piece.width, piece.height)) {
        return 0;
    }
    ScaleTarget into{to.pixels,
                     visible.left,
                     visible.top,
                     visible.right - visible.left + 1,
                     visible.bottom - visible.top + 1,
                     to.height,
                     static_cast<int32_t>(to.rowSize)};
    tagScaleImage job = JobOf(from, piece, JobKey{}, into);
    return ScaleImageData(&job, work, workBytes);
}

int ScaleImageData(const tagScaleImage* job, void* work, size_t workBytes)
{
    if (job == nullptr || !ScaleJobInside(*job)) {
        return 0;
    }
    tagScaleImage pass = *job;
    const bool widthShrinks = job->srcWidth > job->dstWidth;
    const bool heightShrinks = job->srcHeight > job->dstHeight;
    const bool widthGrows = job->srcWidth < job->dstWidth;
    const bool heightGrows = job->srcHeight < job->dstHeight;
    if (!widthGrows && !heightGrows) {
        return ShrinkData(&pass);
    }
    if (!widthShrinks && !heightShrinks) {
        return EnlargeData(&pass);
    }
    // The shrinking axis is reduced first into a channel picture that keeps the growing axis
    // at the source's size; that picture is then enlarged into the target, dithered as the
    // shrink would have been: one rounding to RGB565, as a single pass would make.
    const int32_t middleWidth = widthShrinks ? job->dstWidth : job->srcWidth;
    const int32_t middleHeight = heightShrinks ? job->dstHeight : job->srcHeight;
    const int64_t rowBytes = int64_t{kChannelPixelBytes} * middleWidth;
    const int64_t bytes = rowBytes * middleHeight;
    if (bytes > 0x7fffffff) {
        return 0;
    }
    TqOwned<uint8_t> own;
    uint8_t* middle = nullptr;
    if (work != nullptr && workBytes >= static_cast<uint64_t>(bytes)) {
        middle = static_cast<uint8_t*>(work);
    } else {
        own.reset(static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes))));
        middle = own.get();
    }
    if (middle == nullptr) {
        return 0;
    }
    pass.dstBits = middle;
    pass.dstLeft = 0;
    pass.dstTop = 0;
    pass.dstWidth = middleWidth;
    pass.dstHeight = middleHeight;
    pass.dstTotalHeight = middleHeight;
    pass.dstRowSize = static_cast<int32_t>(rowBytes);
    if (ShrinkPass(pass, ScaleFormats{false, true}) == 0) {
        return 0;
    }
    pass = *job;
    pass.srcBits = middle;
    pass.srcLeft = 0;
    pass.srcTop = 0;
    pass.srcWidth = middleWidth;
    pass.srcHeight = middleHeight;
    pass.srcTotalHeight = middleHeight;
    pass.srcRowSize = static_cast<int32_t>(rowBytes);
    pass.bitCount = 8 * kChannelPixelBytes;
    pass.palette = nullptr;
    pass.paletteCount = 0;
    return EnlargePass(pass, ScaleFormats{true, false}, true);
}
