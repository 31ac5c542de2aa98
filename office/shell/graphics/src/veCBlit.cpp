#include "shell_graphics/veCBlit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveIGraphicContext.h"

namespace {

uint32_t R8(uint16_t v) { return (v >> 8) & 0xF8; }
uint32_t G8(uint16_t v) { return (v >> 3) & 0xFC; }
uint32_t B8(uint16_t v) { return (v << 3) & 0xF8; }

uint16_t Dim(uint16_t v)
{
    return static_cast<uint16_t>(((125 * R8(v) + 15600) >> 11) << 11 | ((125 * G8(v) + 16120) >> 10) << 5 |
                                 ((125 * B8(v) + 15600) >> 11));
}

uint16_t From8888(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

}  // namespace

veCDrawBitmap::veCDrawBitmap(eveIGraphicContext* gc, veCBitmap* bitmap) : bitmap_(bitmap)
{
    eveIFrameBuffer* fb = gc != nullptr ? gc->GetFrameBuffer() : nullptr;
    if (fb != nullptr) {
        base_ = static_cast<uint16_t*>(fb->GetBuffer());
        fbWidth_ = fb->GetWidth();
        fbHeight_ = fb->GetHeight();
        stride_ = fb->GetBytePerLine() / 2;
        clip_ = *gc->GetClipRect();
    }
    clip_.left = std::max(clip_.left, 0);
    clip_.top = std::max(clip_.top, 0);
}

int veCDrawBitmap::Inititalize(int x, int y, int sx, int sy)
{
    if (base_ == nullptr || bitmap_ == nullptr || bitmap_->pixels == nullptr || x > clip_.right || y > clip_.bottom) {
        return 0;
    }
    left_ = std::max({x, clip_.left, 0});
    top_ = std::max({y, clip_.top, 0});
    // The buffer's last column and row bound the copy too.
    const int right = std::min({clip_.right, fbWidth_ - 1, x + bitmap_->width});
    const int bottom = std::min({clip_.bottom, fbHeight_ - 1, y + bitmap_->height});
    if (right < left_ || bottom < top_) {
        return 0;
    }
    // A source offset before the image's first column or row has no pixels there: the copy
    // starts where the image does.
    const int64_t offsetX = int64_t{sx} + left_ - x, offsetY = int64_t{sy} + top_ - y;
    const int64_t firstX = left_ - std::min<int64_t>(offsetX, 0), firstY = top_ - std::min<int64_t>(offsetY, 0);
    if (firstX > right || firstY > bottom || offsetX >= bitmap_->width || offsetY >= bitmap_->height) {
        return 0;
    }
    left_ = static_cast<int>(firstX);
    top_ = static_cast<int>(firstY);
    sourceX_ = static_cast<int>(std::max<int64_t>(offsetX, 0));
    sourceY_ = static_cast<int>(std::max<int64_t>(offsetY, 0));
    visibleWidth_ = std::min(right - left_ + 1, bitmap_->width - sourceX_);
    visibleHeight_ = std::min(bottom - top_ + 1, bitmap_->height - sourceY_);
    return visibleWidth_ > 0 && visibleHeight_ > 0 ? 1 : 0;
}

bool veCDrawBitmap::Extended(bool counting32) const
{
    return bitmap_->alphaMask != nullptr || bitmap_->opacity != 255 || (bitmap_->transparency >> 31) != 0 ||
           bitmap_->dimming == 1 || bitmap_->xorColor != nullptr || (counting32 && bitmap_->bitsPerPixel == 32);
}

bool veCDrawBitmap::Fetch(const uint8_t* line, const uint8_t* mask, int column, uint16_t& color, uint32_t& alpha) const
{
    const veCBitmap& b = *bitmap_;
    uint32_t raw = 0;
    uint32_t sourceAlpha = 255;
    switch (b.bitsPerPixel) {
        case 4: raw = (column & 1) != 0 ? line[column / 2] & 0x0F : line[column / 2] >> 4; break;
        case 8: raw = line[column]; break;
        case 16: raw = static_cast<uint32_t>(line[2 * column] | line[2 * column + 1] << 8); break;
        case 24:
            raw = static_cast<uint32_t>(line[3 * column] | line[3 * column + 1] << 8 | line[3 * column + 2] << 16);
            break;
        case 32: std::memcpy(&raw, line + 4 * column, 4); break;
        default: return false;
    }
    bool transparent = (b.transparency >> 31) != 0;
    if (b.bitsPerPixel == 8 && b.alphaType != 1 &&
        static_cast<int32_t>(b.transparency & 0x7FFFFFFF) >= b.paletteCount) {
        transparent = false;  // a transparent index beyond the palette
    }
    if (transparent && raw == (b.transparency & 0x7FFFFFFF)) {
        return false;
    }
    if (b.bitsPerPixel <= 8) {
        color = b.palette != nullptr && static_cast<int32_t>(raw) < b.paletteCount ? b.palette[raw] : 0;
    } else if (b.bitsPerPixel == 16) {
        color = static_cast<uint16_t>(raw);
    } else {
        color = From8888((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
        sourceAlpha = b.bitsPerPixel == 32 ? raw >> 24 : 255;
    }
    if (b.dimming == 1) {
        color = Dim(color);
    }
    alpha = mask != nullptr ? mask[column] : b.opacity;
    if (mask != nullptr && b.opacity != 255) {
        alpha = alpha * b.opacity >> 8;
    }
    if (b.bitsPerPixel == 32) {
        alpha = alpha * (sourceAlpha * 256 / 255) >> 8;
    }
    return true;
}

void veCDrawBitmap::Put(uint16_t& target, uint16_t color, uint32_t a) const
{
    const uint32_t* xorColor = bitmap_->xorColor;
    if (a == 0) {
        return;
    }
    if (a >= 255) {
        target = xorColor != nullptr ? static_cast<uint16_t>(target ^ color ^ (*xorColor & 0xFFFF)) : color;
        return;
    }
    const uint16_t d = target;
    // Weights out of 256, so that the bit shifts below divide exactly: a colour blended with
    // itself stays itself (out of 255 every blend lost a step, white turning green-grey).
    const uint32_t w = a + (a >> 7);
    const uint32_t r = (R8(color) * w + R8(d) * (256 - w)) & 0xF800;
    const uint32_t g = ((G8(color) * w + G8(d) * (256 - w)) >> 5) & 0x07E0;
    const uint32_t b = ((B8(color) * w + B8(d) * (256 - w)) >> 11) & 0x001F;
    const auto blended = static_cast<uint16_t>(r | g | b);
    target = xorColor != nullptr ? static_cast<uint16_t>(d ^ blended ^ *xorColor) : blended;
}

void veCDrawBitmap::Draw()
{
    const bool extended = Extended(true);
    // The plain path's fields read once: each read through the bitmap (a class with virtual
    // functions) is checked for its dynamic type in the sanitizer tree, a check a pixel.
    const int depth = bitmap_->bitsPerPixel;
    const uint16_t* const palette = bitmap_->palette;
    const int32_t paletteCount = bitmap_->paletteCount;
    for (int row = 0; row < visibleHeight_; ++row) {
        const uint8_t* line = bitmap_->pixels->GetLine(sourceY_ + row);
        if (line == nullptr) {
            return;
        }
        const uint8_t* mask = bitmap_->alphaMask != nullptr ? bitmap_->alphaMask->GetLine(sourceY_ + row) : nullptr;
        uint16_t* out = base_ + static_cast<size_t>(top_ + row) * static_cast<size_t>(stride_) + left_;
        for (int c = 0; c < visibleWidth_; ++c) {
            const int column = sourceX_ + c;
            if (!extended) {
                // The plain path: palette lookups and 16-bit row copies.
                if (depth == 4 || depth == 8) {
                    const uint32_t index = depth == 4
                                               ? ((column & 1) != 0 ? line[column / 2] & 0x0F : line[column / 2] >> 4)
                                               : line[column];
                    out[c] = palette != nullptr && static_cast<int32_t>(index) < paletteCount ? palette[index] : 0;
                } else if (depth == 16 || depth == 24) {
                    const auto value = static_cast<uint16_t>(line[2 * column] | line[2 * column + 1] << 8);
                    out[c] = palette != nullptr && value < paletteCount ? palette[value] : value;
                }
                continue;
            }
            uint16_t color = 0;
            uint32_t alpha = 0;
            if (Fetch(line, mask, column, color, alpha)) {
                Put(out[c], color, alpha);
            }
        }
    }
}

int veCDrawBitmap::InitializeRotate(int x, int y, int sx, int sy, const float*, const tq_tagRECT& bounds)
{
    if (base_ == nullptr || bitmap_ == nullptr || bitmap_->pixels == nullptr) {
        return 0;
    }
    left_ = std::max({clip_.left, 0, x});
    top_ = std::max({clip_.top, 0, y});
    const auto last = [](int from, int low, int high) {
        return static_cast<int>(std::min<int64_t>(int64_t{from} + high - low - 1, INT32_MAX));
    };
    const int right = std::min({clip_.right, fbWidth_ - 1, last(x, bounds.left, bounds.right)});
    const int bottom = std::min({clip_.bottom, fbHeight_ - 1, last(y, bounds.top, bounds.bottom)});
    if (right < left_ || bottom < top_) {
        return 0;
    }
    visibleWidth_ = right - left_ + 1;
    visibleHeight_ = bottom - top_ + 1;
    sourceX_ = sx;
    sourceY_ = sy;
    return 1;
}

void veCDrawBitmap::RotateDraw(int x, int y, int sx, int sy, const float factor[2], const tq_tagRECT& bounds)
{
    if (InitializeRotate(x, y, sx, sy, factor, bounds) == 0 || bitmap_->bitsPerPixel != 16) {
        return;
    }
    const bool extended = Extended(false);
    // The source window starts at the source offset, within the image.
    const int windowLeft = std::max(sx, 0), windowTop = std::max(sy, 0);
    const int windowRight = bitmap_->width, windowBottom = bitmap_->height;
    const float c = factor[0], s = factor[1];
    int fetched = -1;
    const uint8_t* line = nullptr;
    const uint8_t* mask = nullptr;
    // Only the turns of visible pixels are walked: (u, w) whose destination lies in the area.
    const int64_t firstW = std::max<int64_t>(bounds.top, int64_t{top_} - y + bounds.top);
    const int64_t endW = std::min<int64_t>(bounds.bottom, firstW + visibleHeight_);
    const int64_t firstU = std::max<int64_t>(bounds.left, int64_t{left_} - x + bounds.left);
    const int64_t endU = std::min<int64_t>(bounds.right, firstU + visibleWidth_);
    // A turned position beyond 32 bits (or not a number) lies outside every image.
    const auto inside = [](float v, int low, int high) { return v >= static_cast<float>(low) && v < high; };
    for (int64_t w = firstW; w < endW; ++w) {
        const auto dy = static_cast<int>(y + w - bounds.top);
        for (int64_t u = firstU; u < endU; ++u) {
            const auto dx = static_cast<int>(x + u - bounds.left);
            const float fx = static_cast<float>(u) * c - (static_cast<float>(w) * s - static_cast<float>(sx));
            const float fy = static_cast<float>(sy) + static_cast<float>(w) * c + static_cast<float>(u) * s;
            // Source pixel k is centred on k: the nearest one, so that a turn by a right
            // angle, off by a float's last bit, still lands each pixel once.
            const float rx = fx + 0.5f, ry = fy + 0.5f;
            if (!inside(rx, 0, windowRight) || !inside(ry, 0, windowBottom)) {
                continue;
            }
            const auto px = static_cast<int>(rx), py = static_cast<int>(ry);
            if (px < windowLeft || px >= windowRight || py < windowTop || py >= windowBottom) {
                continue;
            }
            if (py != fetched) {
                line = bitmap_->pixels->GetLine(py);
                mask = bitmap_->alphaMask != nullptr ? bitmap_->alphaMask->GetLine(py) : nullptr;
                fetched = py;
            }
            if (line == nullptr) {
                continue;
            }
            uint16_t& out = base_[static_cast<size_t>(dy) * static_cast<size_t>(stride_) + dx];
            if (!extended) {
                out = static_cast<uint16_t>(line[2 * px] | line[2 * px + 1] << 8);
                continue;
            }
            uint16_t color = 0;
            uint32_t alpha = 0;
            if (Fetch(line, mask, px, color, alpha)) {
                Put(out, color, alpha);
            }
        }
    }
}

int veCStretchBitmap::Inititalize(int x, int y, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (base_ == nullptr || bitmap_ == nullptr || bitmap_->pixels == nullptr || x > clip_.right || y > clip_.bottom ||
        sx < 0 || sy < 0 || sx >= bitmap_->width || sy >= bitmap_->height) {
        return 0;
    }
    if (sw == -1 && sh == -1) {
        sw = bitmap_->width;
        sh = bitmap_->height;
    } else if (sw < 0 || sh < 0 || sx + sw > bitmap_->width || sy + sh > bitmap_->height) {
        return 0;
    }
    if (dw != 0 && dh != 0) {
        xRatio_ = static_cast<float>(sw) / static_cast<float>(dw);
        yRatio_ = static_cast<float>(sh) / static_cast<float>(dh);
    } else if (dw == 0 && dh == 0) {
        dw = sw;
        dh = sh;
        xRatio_ = yRatio_ = 1.0f;
    } else if (dw != 0) {
        xRatio_ = yRatio_ = static_cast<float>(sw) / static_cast<float>(dw);
        dh = static_cast<int>(std::lround(bitmap_->height * xRatio_));
    } else {
        xRatio_ = yRatio_ = static_cast<float>(sh) / static_cast<float>(dh);
        dw = static_cast<int>(std::lround(bitmap_->width * yRatio_));
    }
    // The tables hold an entry per destination column and row: a destination wider or taller
    // than any frame buffer (16-bit sides) is refused rather than given gigabytes of them.
    constexpr int kLargestSide = 65535;
    if (dw <= 0 || dh <= 0 || dw > kLargestSide || dh > kLargestSide) {
        return 0;
    }
    left_ = std::max({x, clip_.left, 0});
    top_ = std::max({y, clip_.top, 0});
    const int right = std::min({x + dw - 1, clip_.right, fbWidth_ - 1});
    const int bottom = std::min({y + dh - 1, clip_.bottom, fbHeight_ - 1});
    if (right < left_ || bottom < top_) {
        return 0;
    }
    skippedColumns_ = left_ - x;
    skippedRows_ = top_ - y;
    visibleWidth_ = std::min(right - left_ + 1, dw + x - left_);
    visibleHeight_ = std::min(dh - skippedRows_, bottom - top_ + 1);
    sx_ = sx;
    sy_ = sy;
    veCStretchTables& t = bitmap_->tables;
    if (t.x.empty() || t.sourceX != sx || t.sourceY != sy || t.sourceWidth != sw || t.sourceHeight != sh ||
        t.width != dw || t.height != dh) {
        t.x.resize(static_cast<size_t>(dw));
        t.y.resize(static_cast<size_t>(dh));
        for (int i = 0; i < dw; ++i) {
            t.x[static_cast<size_t>(i)] = static_cast<int32_t>(static_cast<float>(i) * xRatio_);
        }
        for (int j = 0; j < dh; ++j) {
            t.y[static_cast<size_t>(j)] = static_cast<int32_t>(static_cast<float>(j) * yRatio_);
        }
        t.sourceX = sx;
        t.sourceY = sy;
        t.sourceWidth = sw;
        t.sourceHeight = sh;
        t.width = dw;
        t.height = dh;
    }
    return 1;
}

void veCStretchBitmap::Draw()
{
    const bool extended = Extended(false);
    const veCStretchTables& t = bitmap_->tables;
    for (int row = 0; row < visibleHeight_; ++row) {
        const int sourceRow = sy_ + t.y[static_cast<size_t>(row + skippedRows_)];
        const uint8_t* line = bitmap_->pixels->GetLine(sourceRow);
        if (line == nullptr) {
            return;
        }
        const uint8_t* mask = bitmap_->alphaMask != nullptr ? bitmap_->alphaMask->GetLine(sourceRow) : nullptr;
        uint16_t* out = base_ + static_cast<size_t>(top_ + row) * static_cast<size_t>(stride_) + left_;
        for (int c = 0; c < visibleWidth_; ++c) {
            const int column = sx_ + t.x[static_cast<size_t>(c + skippedColumns_)];
            uint16_t color = 0;
            uint32_t alpha = 255;
            if (!extended && bitmap_->bitsPerPixel == 32) {
                uint32_t raw = 0;
                std::memcpy(&raw, line + 4 * column, 4);
                if ((raw >> 24) != 0) {
                    out[c] = From8888((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
                }
                continue;
            }
            if (!extended && bitmap_->bitsPerPixel == 16) {
                out[c] = static_cast<uint16_t>(line[2 * column] | line[2 * column + 1] << 8);
                continue;
            }
            if (Fetch(line, mask, column, color, alpha)) {
                Put(out[c], color, extended ? alpha : 255);
            }
        }
    }
}
