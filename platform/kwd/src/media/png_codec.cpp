#include <png.h>

#include <cstring>

#include "codecs.h"

namespace Kwd::Media::Codec {

bool SizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::optional<Pixels> DecodePng(const Bytes& data)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        return std::nullopt;
    }
    if (!SizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // BGRA bytes are 0xAARRGGBB words on this little-endian host.
    image.format = PNG_FORMAT_BGRA;
    Pixels out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    if (!png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> EncodePng(const Pixels& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.argb.data(), 0, nullptr)) {
        return std::nullopt;
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.argb.data(), 0, nullptr)) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace Kwd::Media::Codec
