// The engine's RGB565 bitmap operations beside pixman on r5g6b5 images, in one run: a
// 1920 x 1080 blit and fill, a 2x shrink of 1920 x 1080 and a 1.5x enlargement to
// 1920 x 1080 (the engine area-averages, pixman filters bilinearly). Each pair works on
// the same pixels; the engine's targets are DIBs, pixman's images wrap plain rows.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "rt/mem_pool.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A DIB of a picture with detail everywhere, and a pixman image over a copy of its rows.
struct Picture {
    Picture(int width, int height)
    {
        dib = MakeDeviceDIB(width, height, 16);
        uint8_t* pixels = DibPixels(dib);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                StorePixel16(pixels + 2 * (static_cast<size_t>(y) * width + x),
                             static_cast<uint16_t>(x * 7 + y * 13 + (x ^ y)));
            }
        }
        rows.assign(pixels, pixels + 2 * static_cast<size_t>(width) * height);
        image =
            pixman_image_create_bits(PIXMAN_r5g6b5, width, height, reinterpret_cast<uint32_t*>(rows.data()), width * 2);
    }
    ~Picture()
    {
        pixman_image_unref(image);
        TqFree(dib);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    _tBITMAPINFOHEADER* dib;
    std::vector<uint8_t> rows;
    pixman_image_t* image;
};

struct Floor {
    Floor() { rt_testing::StartEngineFloor(); }
    ~Floor() { rt_testing::StopEngineFloor(); }
};

void SetPixels(benchmark::State& state, int64_t pixels) { state.SetItemsProcessed(state.iterations() * pixels); }

void BM_Blit_Engine(benchmark::State& state)
{
    Floor floor;
    Picture source(kWidth, kHeight), target(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BitBltDDB_Faster(target.dib, 0, 0, source.dib, 0, 0, kWidth, kHeight));
    }
    SetPixels(state, int64_t{kWidth} * kHeight);
}

void BM_Blit_Pixman(benchmark::State& state)
{
    Floor floor;
    Picture source(kWidth, kHeight), target(kWidth, kHeight);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, target.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{kWidth} * kHeight);
}

void BM_Fill_Engine(benchmark::State& state)
{
    Floor floor;
    Picture target(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillColorDDB(target.dib, 0x10000000u | 0xF7BE, 255));
    }
    SetPixels(state, int64_t{kWidth} * kHeight);
}

void BM_Fill_Pixman(benchmark::State& state)
{
    Floor floor;
    Picture target(kWidth, kHeight);
    for (auto _ : state) {
        pixman_fill(reinterpret_cast<uint32_t*>(target.rows.data()), kWidth / 2, 16, 0, 0, kWidth, kHeight, 0xF7BE);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{kWidth} * kHeight);
}

// The source scaled onto the whole target.
void ScaleEngine(benchmark::State& state, int sw, int sh, int tw, int th)
{
    Floor floor;
    Picture source(sw, sh), target(tw, th);
    std::vector<uint8_t> work(2 * static_cast<size_t>(tw) * th);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            StretchDIBImage(target.dib, 0, 0, tw, th, source.dib, 0, 0, sw, sh, work.data(), work.size()));
    }
    SetPixels(state, int64_t{tw} * th);
}

void ScalePixman(benchmark::State& state, int sw, int sh, int tw, int th)
{
    Floor floor;
    Picture source(sw, sh), target(tw, th);
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(sw) / tw),
                                pixman_double_to_fixed(static_cast<double>(sh) / th));
    pixman_image_set_transform(source.image, &transform);
    pixman_image_set_filter(source.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, target.image, 0, 0, 0, 0, 0, 0, tw, th);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{tw} * th);
}

void BM_Shrink2x_Engine(benchmark::State& state) { ScaleEngine(state, kWidth, kHeight, kWidth / 2, kHeight / 2); }
void BM_Shrink2x_Pixman(benchmark::State& state) { ScalePixman(state, kWidth, kHeight, kWidth / 2, kHeight / 2); }
void BM_Enlarge1_5x_Engine(benchmark::State& state) { ScaleEngine(state, 1280, 720, kWidth, kHeight); }
void BM_Enlarge1_5x_Pixman(benchmark::State& state) { ScalePixman(state, 1280, 720, kWidth, kHeight); }

BENCHMARK(BM_Blit_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shrink2x_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shrink2x_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enlarge1_5x_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enlarge1_5x_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
