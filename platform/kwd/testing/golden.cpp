#include "kwdhost/golden.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kwdhost {

namespace {

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

bool Read(const std::string& path, Image& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool Write(const std::string& path, const Image& in)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = in.width;
    image.height = in.height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, in.rgba.data(), 0, nullptr) != 0;
}

// Whether a channel of pixel `i` differs between the two by more than `tolerance`.
bool Differs(const Image& actual, const Image& golden, std::size_t i, int tolerance)
{
    for (std::size_t c = i * 4; c < i * 4 + 4; ++c) {
        if (std::abs(actual.rgba[c] - golden.rgba[c]) > tolerance) {
            return true;
        }
    }
    return false;
}

}  // namespace

testing::AssertionResult MatchesGolden(const std::string& actualPng, const std::string& goldenPng, double maxOffShare,
                                       int tolerance)
{
    const char* update = std::getenv("KWD_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::error_code error;
        std::filesystem::copy_file(actualPng, goldenPng, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return testing::AssertionFailure() << "cannot update " << goldenPng << ": " << error.message();
        }
        return testing::AssertionSuccess() << "updated " << goldenPng;
    }
    Image actual, golden;
    if (!Read(actualPng, actual)) {
        return testing::AssertionFailure() << actualPng << " is no readable PNG";
    }
    if (!Read(goldenPng, golden)) {
        return testing::AssertionFailure()
               << "no golden " << goldenPng << " (run with KWD_UPDATE_GOLDENS=1 to make it)";
    }
    if (actual.width != golden.width || actual.height != golden.height) {
        return testing::AssertionFailure() << actualPng << " is " << actual.width << " x " << actual.height
                                           << ", the golden " << golden.width << " x " << golden.height;
    }
    // Most screens are their golden byte for byte: one comparison of the buffers then serves.
    if (actual.rgba == golden.rgba) {
        return testing::AssertionSuccess();
    }
    const std::size_t pixels = static_cast<std::size_t>(actual.width) * actual.height;
    std::size_t off = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        off += Differs(actual, golden, i, tolerance);
    }
    if (static_cast<double>(off) <= maxOffShare * static_cast<double>(pixels)) {
        return testing::AssertionSuccess();
    }
    // The picture of the difference: the pixels off in red over the actual screen dimmed.
    Image diff = actual;
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* d = &diff.rgba[i * 4];
        if (Differs(actual, golden, i, tolerance)) {
            d[0] = 255, d[1] = 0, d[2] = 0, d[3] = 255;
        } else {
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<unsigned char>(d[c] / 4);
            }
        }
    }
    std::string diffPath = actualPng + ".diff.png";
    Write(diffPath, diff);
    return testing::AssertionFailure() << off << " of " << pixels << " pixels differ from " << goldenPng << "; actual "
                                       << actualPng << ", diff " << diffPath;
}

}  // namespace kwdhost
