#include "codecs.h"

namespace Kwd::Media::Codec {

namespace {

// Little-endian fields read one by one, each checked against the end of the data.
class Cursor {
public:
    explicit Cursor(const Bytes& data) : data_(data) {}
    bool Has(std::size_t at, std::size_t length) const { return at <= data_.size() && length <= data_.size() - at; }
    std::uint32_t U32(std::size_t at) const
    {
        return Has(at, 4) ? data_[at] | (data_[at + 1] << 8) | (data_[at + 2] << 16) |
                                (static_cast<std::uint32_t>(data_[at + 3]) << 24)
                          : 0;
    }
    std::uint16_t U16(std::size_t at) const
    {
        return Has(at, 2) ? static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)) : 0;
    }
    unsigned char U8(std::size_t at) const { return Has(at, 1) ? data_[at] : 0; }

private:
    const Bytes& data_;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

}  // namespace

// Uncompressed pictures of 1, 4, 8 (palette), 24 and 32 bits per pixel, bottom-up or
// top-down; 32-bit ones keep their alpha only when some pixel has any.
std::optional<Pixels> DecodeBmp(const Bytes& data)
{
    Cursor in(data);
    if (!in.Has(0, 54) || data[0] != 'B' || data[1] != 'M') {
        return std::nullopt;
    }
    std::uint32_t offset = in.U32(10);
    std::uint32_t headerSize = in.U32(14);
    auto width = static_cast<std::int32_t>(in.U32(18));
    auto rawHeight = static_cast<std::int32_t>(in.U32(22));
    std::uint16_t bits = in.U16(28);
    std::uint32_t compression = in.U32(30);
    std::uint32_t colours = in.U32(46);
    bool topDown = rawHeight < 0;
    long long height = topDown ? -static_cast<long long>(rawHeight) : rawHeight;
    if (headerSize < 40 || !SizeAllowed(width, height) ||
        !(compression == kBiRgb || (compression == kBiBitfields && bits == 32)) ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) {
        return std::nullopt;
    }
    std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (!in.Has(offset, stride * static_cast<std::size_t>(height))) {
        return std::nullopt;
    }
    std::size_t palette = 14 + headerSize;
    std::uint32_t paletteSize = bits <= 8 ? (colours ? colours : (1u << bits)) : 0;
    if (paletteSize > 256 || !in.Has(palette, paletteSize * 4)) {
        return std::nullopt;
    }
    Pixels out;
    out.width = width;
    out.height = static_cast<int>(height);
    out.argb.resize(static_cast<std::size_t>(width) * height);
    bool anyAlpha = false;
    for (int y = 0; y < out.height; ++y) {
        std::size_t row = offset + stride * static_cast<std::size_t>(topDown ? y : out.height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb;
            if (bits <= 8) {
                std::size_t bit = static_cast<std::size_t>(x) * bits;
                unsigned index = (in.U8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= paletteSize) {
                    return std::nullopt;
                }
                argb = 0xFF000000u | (in.U32(palette + index * 4) & 0xFFFFFF);
            } else if (bits == 24) {
                std::size_t p = row + static_cast<std::size_t>(x) * 3;
                argb = 0xFF000000u | (in.U8(p + 2) << 16) | (in.U8(p + 1) << 8) | in.U8(p);
            } else {
                argb = in.U32(row + static_cast<std::size_t>(x) * 4);
                anyAlpha = anyAlpha || (argb >> 24) != 0;
            }
            out.argb[static_cast<std::size_t>(y) * width + x] = argb;
        }
    }
    if (bits == 32 && !anyAlpha) {
        for (auto& p : out.argb) {
            p |= 0xFF000000u;
        }
    }
    return out;
}

}  // namespace Kwd::Media::Codec
