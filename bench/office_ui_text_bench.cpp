// UI pictures and UI text beside their libraries' own use. A 480 x 800 RGB PNG decoded into an
// RGB565 bitmap by the image renderer, and by png_image_finish_read into RGB followed by the same
// packing into RGB565: at least 0.8 times libpng's rate. Forty lines of 16-pixel DejaVu Sans
// text drawn red into an RGB565 screen by the text renderer on a kwdhost device, and by
// FreeType rendering each glyph with pixman compositing its coverage over the same screen:
// within 2 times FreeType's and pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "benchmark_goals.h"
#include "common/component.h"
#include "framework/common_ISingleton.h"
#include "framework/palCFile.h"
#include "kwdhost/host.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/eveTextRenderer.h"
#include "shell_graphics/ftFontManager.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/veCBitmap.h"
#include "xba/xbaObject.h"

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

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTextSize = 16;
constexpr int kLines = 40;
constexpr uint32_t kRed = 0xFF0000FFu;
const std::u16string kLine = u"The quick brown fox jumps over 13 lazy dogs.";

void BM_TextDraw_Ours(benchmark::State& state)
{
    kwdhost::Host host;
    const std::filesystem::path folder = host.HostPath("/Home/fontresource");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kFace, folder / "DejaVuSans.ttf");
    host.Call([&] {
        tqCQuorlinShareObj::CreateShareObj();
        {
            std::vector<uint16_t> screen(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
            eveGraphicContext gc(new eveFrameBuffer(screen.data(), kWidth, kHeight));
            ST_EVE_PEN pen;
            pen.color = kRed;
            gc.SetPen(&pen);
            eveTextRenderer* renderer = eveTextRenderer::Instance();
            PAL_FONT_STYLE style{};
            style.size = kTextSize;
            void* font = renderer != nullptr ? renderer->CreateFont(&style, "DejaVuSans") : nullptr;
            std::u16string line = kLine;
            auto* text = reinterpret_cast<uint16_t*>(line.data());
            for (auto _ : state) {
                if (font == nullptr) {
                    state.SkipWithError("no font");
                    break;
                }
                for (int i = 0; i < kLines; ++i) {
                    renderer->DrawUnicodeText(&gc, font, 4, 4 + i * 19, text, 0, static_cast<uint32_t>(line.size()));
                }
                benchmark::DoNotOptimize(screen.data());
            }
            if (renderer != nullptr) {
                renderer->DestroyFont(font);
            }
        }
        framework::FreeAllSingletons();
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
}

void BM_TextDraw_FreeTypePixman(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFace, 0, &face) != 0) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Char_Size(face, kTextSize * 64, kTextSize * 64, 72, 72);
    std::vector<uint16_t> screen(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                      reinterpret_cast<uint32_t*>(screen.data()), kWidth * 2);
    const pixman_color_t red{0xFFFF, 0, 0, 0xFFFF};
    pixman_image_t* pen = pixman_image_create_solid_fill(&red);
    std::vector<uint32_t> mask;
    const int ascent = kTextSize * 6 / 7;
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            int x = 4;
            const int y = 4 + i * 19;
            for (char16_t c : kLine) {
                if (FT_Load_Char(face, c, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) {
                    continue;
                }
                const FT_GlyphSlot g = face->glyph;
                const FT_Bitmap& b = g->bitmap;
                // pixman wants rows of whole words.
                const int stride = static_cast<int>((b.width + 3) & ~3u);
                mask.assign(static_cast<size_t>(stride) * b.rows / 4 + 1, 0);
                auto* bytes = reinterpret_cast<uint8_t*>(mask.data());
                for (unsigned r = 0; r < b.rows; ++r) {
                    std::copy(b.buffer + r * b.pitch, b.buffer + r * b.pitch + b.width, bytes + r * stride);
                }
                pixman_image_t* coverage = pixman_image_create_bits(PIXMAN_a8, static_cast<int>(b.width),
                                                                    static_cast<int>(b.rows), mask.data(), stride);
                pixman_image_composite32(PIXMAN_OP_OVER, pen, coverage, target, 0, 0, 0, 0, x + g->bitmap_left,
                                         y + ascent - g->bitmap_top, static_cast<int>(b.width),
                                         static_cast<int>(b.rows));
                pixman_image_unref(coverage);
                x += static_cast<int>((g->advance.x + 32) >> 6);
            }
        }
        benchmark::DoNotOptimize(screen.data());
    }
    pixman_image_unref(pen);
    pixman_image_unref(target);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDraw_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDraw_FreeTypePixman)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench_goals::TimesKept times;
    bench_goals::RunAll(argc, argv, times);
    const bool png = bench_goals::AtLeastRate(times, "PNG decoding", "BM_PngDecode_Ours", "BM_PngDecode_Libpng", 0.8);
    const bool text = bench_goals::WithinTimes(times, "UI text", "BM_TextDraw_Ours", "BM_TextDraw_FreeTypePixman", 2.0);
    return png && text ? 0 : 1;
}
