#include "kwd/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "kwd/graphics/canvas.h"
#include "surface.h"

namespace Kwd::Graphics {

namespace {

// Bitmaps larger than this many pixels are refused (a 4096 x 4096 picture).
constexpr long long kMaxPixels = 4096LL * 4096LL;

bool ValidSize(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

// The texts whose top-left corner lies in `area`, moved to the area's coordinates.
std::shared_ptr<const Bitmap::DrawnTexts> TextsWithin(const Bitmap::DrawnTexts& texts, const Rectangle& area)
{
    auto within = std::make_shared<Bitmap::DrawnTexts>();
    for (const Host::Screen::DrawnText& text : texts) {
        if (area.Contains(Point(text.x, text.y))) {
            Host::Screen::DrawnText moved = text;
            moved.x -= area.x;
            moved.y -= area.y;
            within->push_back(std::move(moved));
        }
    }
    if (within->empty()) {
        return nullptr;
    }
    return within;
}

}  // namespace

namespace {

// The conversions inlined into the loops over a row: even optimised, the sanitizer tree does not
// inline a call through std::transform's function pointer, and a frame's merge was a call per
// pixel (each road frame converts the whole screen).
[[gnu::always_inline]] inline std::uint16_t Narrowed(std::uint32_t argb)
{
    std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

[[gnu::always_inline]] inline std::uint32_t Widened(std::uint16_t rgb)
{
    std::uint32_t r = (rgb >> 11) & 0x1F, g = (rgb >> 5) & 0x3F, b = rgb & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void WidenEach(const std::uint16_t* from, std::size_t count, std::uint32_t* to)
{
    for (std::size_t i = 0; i < count; ++i) {
        to[i] = Widened(from[i]);
    }
}

}  // namespace

std::uint16_t ArgbToRgb565(std::uint32_t argb) { return Narrowed(argb); }

std::uint32_t Rgb565ToArgb(std::uint16_t rgb) { return Widened(rgb); }

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() { Changed(); }

void Bitmap::Changed()
{
    if (drawn_.load(std::memory_order_relaxed) != nullptr) {
        BitmapDrawCache::Drop(*this);
    }
}

result Bitmap::Construct(const Dimension& dim, BitmapPixelFormat pixelFormat)
{
    if (!ValidSize(dim.width, dim.height) ||
        (pixelFormat != BITMAP_PIXEL_FORMAT_RGB565 && pixelFormat != BITMAP_PIXEL_FORMAT_ARGB8888)) {
        return E_INVALID_ARG;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(dim.width) * dim.height,
                                      pixelFormat == BITMAP_PIXEL_FORMAT_RGB565 ? 0xFF000000u : 0u);
    return ConstructFromArgb(dim.width, dim.height, pixels.data(), pixelFormat);
}

result Bitmap::ConstructFromArgb(int width, int height, const std::uint32_t* argb, BitmapPixelFormat pixelFormat)
{
    if (!ValidSize(width, height)) {
        return E_INVALID_ARG;
    }
    Changed();
    width_ = width;
    height_ = height;
    format_ = pixelFormat;
    // Marks and texts describe the pixels they came with, not new or resampled ones.
    MarkNinePatch({}, {});
    texts_.reset();
    std::size_t count = static_cast<std::size_t>(width) * height;
    argb_.clear();
    rgb565_.clear();
    if (pixelFormat == BITMAP_PIXEL_FORMAT_RGB565) {
        rgb565_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            rgb565_[i] = Narrowed(argb[i]);
        }
    } else {
        format_ = BITMAP_PIXEL_FORMAT_ARGB8888;
        argb_.assign(argb, argb + count);
    }
    return E_SUCCESS;
}

result Bitmap::Construct(const Canvas& canvas, const Rectangle& rect)
{
    Rectangle area = rect.GetIntersection(canvas.GetBounds());
    if (!canvas.GetSurface() || area.IsEmpty() || !(area == rect)) {
        return E_INVALID_ARG;
    }
    cairo_surface_flush(canvas.GetSurface()->cairo);
    Rectangle origin = canvas.GetArea();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * rect.height);
    for (int y = 0; y < rect.height; ++y) {
        canvas.GetSurface()->ReadArgbRow(origin.x + rect.x, origin.y + rect.y + y, rect.width,
                                         pixels.data() + static_cast<std::size_t>(y) * rect.width);
    }
    result r = ConstructFromArgb(rect.width, rect.height, pixels.data(), BITMAP_PIXEL_FORMAT_ARGB8888);
    if (!IsFailed(r)) {
        SetDrawnTexts(TextsWithin(canvas.GetSurface()->texts,
                                  Rectangle(origin.x + rect.x, origin.y + rect.y, rect.width, rect.height)));
    }
    return r;
}

result Bitmap::Construct(const Bitmap& bitmap, const Rectangle& rect)
{
    Rectangle area = rect.GetIntersection(Rectangle(0, 0, bitmap.width_, bitmap.height_));
    if (area.IsEmpty() || !(area == rect)) {
        return E_INVALID_ARG;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * rect.height);
    for (int y = 0; y < rect.height; ++y) {
        bitmap.ReadArgbRow(rect.x, rect.y + y, rect.width, pixels.data() + static_cast<std::size_t>(y) * rect.width);
    }
    result r = ConstructFromArgb(rect.width, rect.height, pixels.data(), bitmap.format_);
    if (!IsFailed(r) && bitmap.texts_) {
        SetDrawnTexts(TextsWithin(*bitmap.texts_, rect));
    }
    return r;
}

result Bitmap::Construct(const Base::ByteBuffer& buffer, const Dimension& dim, BitmapPixelFormat pixelFormat)
{
    if (!ValidSize(dim.width, dim.height)) {
        return E_INVALID_ARG;
    }
    std::size_t count = static_cast<std::size_t>(dim.width) * dim.height;
    std::size_t bytesPerPixel = pixelFormat == BITMAP_PIXEL_FORMAT_RGB565 ? 2 : 4;
    if (static_cast<std::size_t>(buffer.GetLimit()) < count * bytesPerPixel ||
        (pixelFormat != BITMAP_PIXEL_FORMAT_RGB565 && pixelFormat != BITMAP_PIXEL_FORMAT_ARGB8888)) {
        return E_INVALID_ARG;
    }
    std::vector<std::uint32_t> pixels(count);
    const auto* bytes = buffer.GetPointer();
    for (std::size_t i = 0; i < count; ++i) {
        if (bytesPerPixel == 2) {
            std::uint16_t v;
            std::memcpy(&v, bytes + i * 2, sizeof v);
            pixels[i] = Widened(v);
        } else {
            std::memcpy(&pixels[i], bytes + i * 4, sizeof pixels[i]);
        }
    }
    return ConstructFromArgb(dim.width, dim.height, pixels.data(), pixelFormat);
}

void Bitmap::ReadArgbRow(int x, int y, int count, std::uint32_t* out) const
{
    const int first = std::max(x, 0), end = std::min(x + count, width_);
    if (y < 0 || y >= height_ || first >= end) {
        std::fill(out, out + count, 0u);
        return;
    }
    std::fill(out, out + (first - x), 0u);
    const std::size_t from = static_cast<std::size_t>(y) * width_ + first;
    std::uint32_t* inside = out + (first - x);
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
        WidenEach(rgb565_.data() + from, static_cast<std::size_t>(end - first), inside);
    } else {
        std::copy(argb_.data() + from, argb_.data() + from + (end - first), inside);
    }
    std::fill(inside + (end - first), out + count, 0u);
}

std::uint32_t Bitmap::PixelArgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    return format_ == BITMAP_PIXEL_FORMAT_RGB565 ? Widened(rgb565_[i]) : argb_[i];
}

void Bitmap::SetPixelArgb(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    Changed();
    std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
        rgb565_[i] = Narrowed(argb);
    } else {
        argb_[i] = argb;
    }
}

result Bitmap::Scale(const Dimension& dim)
{
    if (!ValidSize(dim.width, dim.height) || width_ == 0) {
        return E_INVALID_ARG;
    }
    if (dim.width == width_ && dim.height == height_) {
        return E_SUCCESS;
    }
    Surface target(dim.width, dim.height);
    CairoSurfacePtr source = SurfaceOfBitmap(*this);
    cairo_t* cr = cairo_create(target.cairo);
    cairo_scale(cr, static_cast<double>(dim.width) / width_, static_cast<double>(dim.height) / height_);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             quality_ == BITMAP_SCALING_QUALITY_LOW ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target.cairo);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(dim.width) * dim.height);
    for (int y = 0; y < dim.height; ++y) {
        for (int x = 0; x < dim.width; ++x) {
            pixels[static_cast<std::size_t>(y) * dim.width + x] = target.PixelArgb(x, y);
        }
    }
    const int fromWidth = width_;
    const int fromHeight = height_;
    std::shared_ptr<const DrawnTexts> texts = texts_;
    result r = ConstructFromArgb(dim.width, dim.height, pixels.data(), format_);
    if (!IsFailed(r) && texts) {
        auto scaled = std::make_shared<DrawnTexts>(*texts);
        for (Host::Screen::DrawnText& text : *scaled) {
            text.x = text.x * dim.width / fromWidth;
            text.y = text.y * dim.height / fromHeight;
            text.width = text.width * dim.width / fromWidth;
            text.height = text.height * dim.height / fromHeight;
        }
        SetDrawnTexts(std::move(scaled));
    }
    return r;
}

result Bitmap::Merge(const Point& destPoint, const Bitmap& srcBitmap, const Rectangle& srcRect)
{
    if (width_ == 0 || srcRect.IsEmpty()) {
        return E_INVALID_ARG;
    }
    // Only the source's own pixels, and of those only the ones landing on this bitmap, are
    // walked: a source rectangle or a point far off either costs nothing.
    Rectangle source = srcRect.GetIntersection(Rectangle(0, 0, srcBitmap.width_, srcBitmap.height_));
    const long long shiftX = static_cast<long long>(destPoint.x) - srcRect.x;
    const long long shiftY = static_cast<long long>(destPoint.y) - srcRect.y;
    const long long firstX = std::max<long long>(source.x, -shiftX);
    const long long endX = std::min<long long>(static_cast<long long>(source.x) + source.width, width_ - shiftX);
    const long long firstY = std::max<long long>(source.y, -shiftY);
    const long long endY = std::min<long long>(static_cast<long long>(source.y) + source.height, height_ - shiftY);
    if (source.IsEmpty() || firstX >= endX || firstY >= endY) {
        return E_SUCCESS;
    }
    // Row by row: the screen merges a whole frame on each update, and a call per pixel cost
    // more than the pixel. Each row is read whole before it is laid, so a bitmap merged into
    // itself reads every row as it was before that row was written.
    const int count = static_cast<int>(endX - firstX);
    const auto target = [&](long long sy) {
        return static_cast<std::size_t>(sy + shiftY) * width_ + static_cast<std::size_t>(firstX + shiftX);
    };
    if (srcBitmap.format_ == BITMAP_PIXEL_FORMAT_RGB565 && &srcBitmap != this) {
        // A 565 source is opaque: its rows are laid as they are (the screen's frames).
        Changed();
        for (long long sy = firstY; sy < endY; ++sy) {
            const std::uint16_t* from =
                srcBitmap.rgb565_.data() + static_cast<std::size_t>(sy) * srcBitmap.width_ + firstX;
            if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
                std::copy(from, from + count, rgb565_.data() + target(sy));
            } else {
                WidenEach(from, static_cast<std::size_t>(count), argb_.data() + target(sy));
            }
        }
        return E_SUCCESS;
    }
    std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
    for (long long sy = firstY; sy < endY; ++sy) {
        srcBitmap.ReadArgbRow(static_cast<int>(firstX), static_cast<int>(sy), count, row.data());
        BlendRow(target(sy), row.data(), count);
    }
    return E_SUCCESS;
}

namespace {

// Source over: `src` laid on `dst` with its alpha (neither wholly opaque nor clear).
std::uint32_t SourceOver(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    const std::uint32_t da = dst >> 24;
    const std::uint32_t outA = a + da * (255 - a) / 255;
    auto channel = [&](int shift) {
        std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return outA == 0 ? 0u : (s * a + d * da * (255 - a) / 255) / outA;
    };
    return (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

void Bitmap::BlendRow(std::size_t first, const std::uint32_t* src, int count)
{
    Changed();
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
        std::uint16_t* to = rgb565_.data() + first;
        for (int k = 0; k < count; ++k) {
            const std::uint32_t a = src[k] >> 24;
            if (a != 0) {
                to[k] = Narrowed(a == 0xFF ? src[k] : SourceOver(Widened(to[k]), src[k]));
            }
        }
        return;
    }
    std::uint32_t* to = argb_.data() + first;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t a = src[k] >> 24;
        if (a != 0) {
            to[k] = a == 0xFF ? src[k] : SourceOver(to[k], src[k]);
        }
    }
}

result Bitmap::SetScalingQuality(BitmapScalingQuality quality)
{
    quality_ = quality;
    return E_SUCCESS;
}

result Bitmap::SetMaskingColor(const Color* color)
{
    Changed();
    masked_ = color != nullptr;
    mask_ = color ? (color->GetRGB32() | 0xFF000000u) : 0;
    return E_SUCCESS;
}

result Bitmap::Lock(BufferInfo& info, long)
{
    if (width_ == 0) {
        return E_INVALID_STATE;
    }
    if (locked_) {
        return E_INVALID_STATE;
    }
    // The holder writes the pixels until Unlock: nothing is kept to draw them meanwhile (a
    // draw of a locked bitmap keeps nothing either).
    Changed();
    locked_ = true;
    info.width = width_;
    info.height = height_;
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
        info.bitsPerPixel = 16;
        info.pitch = width_ * static_cast<int>(sizeof(std::uint16_t));
        info.pixelFormat = PIXEL_FORMAT_RGB565;
        info.pPixels = rgb565_.data();
    } else {
        info.bitsPerPixel = 32;
        info.pitch = width_ * static_cast<int>(sizeof(std::uint32_t));
        info.pixelFormat = PIXEL_FORMAT_ARGB8888;
        info.pPixels = argb_.data();
    }
    return E_SUCCESS;
}

result Bitmap::Unlock()
{
    if (!locked_) {
        return E_INVALID_STATE;
    }
    locked_ = false;
    return E_SUCCESS;
}

void Bitmap::MarkNinePatch(std::vector<Stretch> horizontal, std::vector<Stretch> vertical)
{
    ninePatch_ = !horizontal.empty() && !vertical.empty();
    stretchX_ = std::move(horizontal);
    stretchY_ = std::move(vertical);
}

}  // namespace Kwd::Graphics
