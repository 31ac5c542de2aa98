// UI pictures beside libpng's own reading: a 480 x 800 RGB PNG decoded into an RGB565 bitmap by
// the image renderer, and by png_image_finish_read into RGB followed by the same packing into
// RGB565. Goal: at least 0.8 times libpng's rate.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "benchmark_goals.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/veCBitmap.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;

// A picture with smooth areas and noise, as UI artwork with photos has.
const std::vector<uint8_t>& Picture()
{
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                const bool noisy = (x / 60 + y / 100) % 2 == 0;
                p[0] = static_cast<uint8_t>(noisy ? seed >> 24 : x / 2);
                p[1] = static_cast<uint8_t>(noisy ? seed >> 16 : y / 4);
                p[2] = static_cast<uint8_t>(noisy ? seed >> 8 : (x + y) / 5);
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGB;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
        std::vector<uint8_t> bytes(size);
        png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
        bytes.resize(size);
        return bytes;
    }();
    return file;
}

void BM_PngDecode_Ours(benchmark::State& state)
{
    std::vector<uint8_t> file = Picture();
    eveImageRenderer renderer;
    for (auto _ : state) {
        palCStream stream;
        stream.ISetBuffer(file.data(), static_cast<unsigned int>(file.size()));
        veCBitmap* bitmap = nullptr;
        renderer.DecodeImage(6, &stream, static_cast<uint32_t>(file.size()), nullptr, nullptr, &bitmap);
        benchmark::DoNotOptimize(bitmap);
        renderer.DestroyImage(bitmap);
    }
}

void BM_PngDecode_Libpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Picture();
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGB;
        png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint8_t* p = &rgb[i * 3];
            pixels[i] = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench_goals::TimesKept times;
    bench_goals::RunAll(argc, argv, times);
    const bool met = bench_goals::AtLeastRate(times, "PNG decoding", "BM_PngDecode_Ours", "BM_PngDecode_Libpng", 0.8);
    return met ? 0 : 1;
}
