// Picture decoding beside libjpeg-turbo, on the same 6,000 × 4,000 JPEG in one run: the
// engine's ReadPtrJPG at 1/8 and 1/2 and LoadImagePtr fitting 800 × 600, each beside
// libjpeg-turbo's own API decoding at the same scale with the same DCT straight into
// RGB565. Best of nine rounds, the two sides taking turns; exits 1 when the engine takes
// more than 1.3 times the peer's time at any of them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "images/image_load.h"
#include "images/jpeg_codec.h"
#include "rt/mem_pool.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRounds = 9;
constexpr double kAllowed = 1.3;

// A photo-like picture (waves over gradients), encoded at quality 85 by libjpeg.
std::vector<uint8_t> MakeJpeg()
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(3 * kWidth);
    while (c.next_scanline < c.image_height) {
        double y = c.next_scanline;
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = static_cast<uint8_t>(128 + 100 * std::sin(x / 53.0) * std::cos(y / 71.0));
            row[3 * x + 1] = static_cast<uint8_t>(255.0 * x / (kWidth - 1));
            row[3 * x + 2] = static_cast<uint8_t>(128 + 90 * std::sin((x + 2 * y) / 97.0));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> data(out, out + size);
    free(out);
    return data;
}

// libjpeg-turbo alone: the same options, RGB565 out of its own colour conversion.
void PeerDecode(const std::vector<uint8_t>& data, unsigned scale, std::vector<uint8_t>& pixels)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), data.size());
    jpeg_read_header(&d, TRUE);
    d.scale_num = scale;
    d.scale_denom = 8;
    d.dct_method = JDCT_IFAST;
    d.do_fancy_upsampling = FALSE;
    d.do_block_smoothing = FALSE;
    d.out_color_space = JCS_RGB565;
    jpeg_start_decompress(&d);
    pixels.resize(static_cast<size_t>(d.output_width) * d.output_height * 2);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[1] = {pixels.data() + static_cast<size_t>(d.output_scanline) * d.output_width * 2};
        jpeg_read_scanlines(&d, rows, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

double Seconds(const std::function<void()>& run)
{
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of each side over rounds taken in turn, so that a change in the machine's load
// falls on both sides alike.
std::pair<double, double> BestSecondsInTurn(const std::function<void()>& engine, const std::function<void()>& peer)
{
    std::pair<double, double> best{1e30, 1e30};
    for (int i = 0; i < kRounds; ++i) {
        best.first = std::min(best.first, Seconds(engine));
        best.second = std::min(best.second, Seconds(peer));
    }
    return best;
}

}  // namespace

int main()
{
    rt_testing::StartEngineFloor();
    const std::vector<uint8_t> jpeg = MakeJpeg();
    const int length = static_cast<int>(jpeg.size());
    struct Case {
        const char* name;
        std::function<_tBITMAPINFOHEADER*()> engine;
        unsigned scale;
    } cases[] = {
        // 700 × 450 asks for under 1/8 of the picture: 1/8.  2,900 × 1,900: 4/8.
        {"ReadPtrJPG 1/8", [&] { return ReadPtrJPG(jpeg.data(), length, 700, 450, nullptr, 100); }, 1},
        {"ReadPtrJPG 1/2", [&] { return ReadPtrJPG(jpeg.data(), length, 2900, 1900, nullptr, 100); }, 4},
        {"LoadImagePtr 800 x 600",
         [&] {
             return LoadImagePtr(jpeg.data(), length, 800, 600, 0, nullptr, nullptr, nullptr, 100, 0, nullptr, 1,
                                 nullptr);
         },
         2},
    };
    std::printf("%zu-byte JPEG, %d x %d, best of %d\n", jpeg.size(), kWidth, kHeight, kRounds);
    std::printf("%-24s %12s %12s %8s\n", "case", "engine ms", "turbo ms", "ratio");
    int status = 0;
    std::vector<uint8_t> pixels;
    for (const Case& c : cases) {
        bool decoded = true;
        auto [engine, peer] = BestSecondsInTurn(
            [&] {
                _tBITMAPINFOHEADER* dib = c.engine();
                decoded = decoded && dib != nullptr;
                TqFree(dib);
            },
            [&] { PeerDecode(jpeg, c.scale, pixels); });
        double ratio = engine / peer;
        std::printf("%-24s %12.2f %12.2f %8.2f%s\n", c.name, engine * 1e3, peer * 1e3, ratio,
                    decoded ? "" : "  (no picture)");
        if (!decoded || ratio > kAllowed) {
            status = 1;
        }
    }
    rt_testing::StopEngineFloor();
    return status;
}
