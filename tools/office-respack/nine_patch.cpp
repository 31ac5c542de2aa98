#include "office_respack/nine_patch.h"

#include <png.h>

#include <cstring>

namespace vorn::respack {

namespace {

struct Rgba {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* at(uint32_t x, uint32_t y) const { return &pixels[(size_t{y} * width + x) * 4]; }
};

bool decode(const Bytes& png, Rgba* out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = image.width;
    out->height = image.height;
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

bool encode(const Rgba& picture, uint32_t left, uint32_t top, uint32_t width, uint32_t height, Bytes* out)
{
    std::vector<uint8_t> rows(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(&rows[size_t{y} * width * 4], picture.at(left, top + y), size_t{width} * 4);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr) == 0) {
        return false;
    }
    out->resize(size);
    return png_image_write_to_memory(&image, out->data(), &size, 0, rows.data(), 0, nullptr) != 0;
}

bool is_mark(const uint8_t* pixel) { return pixel[3] == 255 && pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0; }

// The first and one past the last marked pixel along the border (1 to length - 2), in the
// coordinates of the picture inside the border; false when nothing is marked.
template <class PixelAt>
bool marked_span(uint32_t length, PixelAt pixel_at, uint32_t* begin, uint32_t* end)
{
    bool found = false;
    for (uint32_t i = 1; i + 1 < length; ++i) {
        if (is_mark(pixel_at(i))) {
            if (!found) {
                *begin = i - 1;
            }
            *end = i;
            found = true;
        }
    }
    return found;
}

}  // namespace

bool cut_nine_patch(const Bytes& png, std::array<Bytes, 9>* pieces, std::string* error)
{
    Rgba picture;
    if (!decode(png, &picture)) {
        *error = "is not a PNG picture";
        return false;
    }
    uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (picture.width < 5 || picture.height < 5 ||
        !marked_span(
            picture.width, [&](uint32_t x) { return picture.at(x, 0); }, &x0, &x1) ||
        !marked_span(
            picture.height, [&](uint32_t y) { return picture.at(0, y); }, &y0, &y1)) {
        *error = "has no stretch marks on its top row and left column";
        return false;
    }
    const uint32_t inner_width = picture.width - 2, inner_height = picture.height - 2;
    const uint32_t columns[3][2] = {{0, x0}, {x0, x1 - x0}, {x1, inner_width - x1}};
    const uint32_t rows[3][2] = {{0, y0}, {y0, y1 - y0}, {y1, inner_height - y1}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (columns[column][1] == 0 || rows[row][1] == 0) {
                *error = "has stretch marks that leave a piece empty (they must not touch the corners)";
                return false;
            }
            if (!encode(picture, 1 + columns[column][0], 1 + rows[row][0], columns[column][1], rows[row][1],
                        &(*pieces)[static_cast<size_t>(row * 3 + column)])) {
                *error = "could not be cut";
                return false;
            }
        }
    }
    return true;
}

}  // namespace vorn::respack
