#include "tq_dc_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc_painter_hooks.h"
#include "rt/mem_pool.h"
#include "tools_common/run_command.h"

namespace dc_testing {

int TestDC::setBitmapDC(_TqBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->dib == nullptr) {
        return 0;
    }
    target = bitmap->dib;
    getSize_TqBitmap(bitmap, &width, &height);
    return 1;
}

void TestDC::fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour)
{
    fills.push_back({{left, top, right, bottom}, static_cast<uint32_t>(colour), fillAlpha});
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, width); ++x) {
            auto* p = reinterpret_cast<uint16_t*>(DibPixelAddress(target, x, y));
            auto r = static_cast<uint8_t>(colour);
            auto g = static_cast<uint8_t>(colour >> 8);
            auto b = static_cast<uint8_t>(colour >> 16);
            if (fillAlpha == 255) {
                StorePixel16(reinterpret_cast<uint8_t*>(p),
                             static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
            } else {
                setAlphaColor(p, r, g, b);
            }
        }
    }
}

int TestDC::bitBlt(int32_t dx, int32_t dy, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                   unsigned long transparent, unsigned long, _tBITMAPINFOHEADER*)
{
    blits.push_back({dx, dy, sw, sh, transparent});
    return BitBltDDB(target, dx, dy, source, sx, sy, sw, sh, static_cast<uint32_t>(transparent));
}

void TestDC::drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour, uint16_t colour16)
{
    GlyphCall call{x, y, *glyph, {}};
    int32_t rowBytes = glyph->pixelMode == 1   ? (glyph->width + 7) / 8
                       : glyph->pixelMode == 4 ? (4 * glyph->width + 7) / 8
                                               : glyph->width;
    call.bits.assign(glyph->bits, glyph->bits + static_cast<size_t>(rowBytes) * glyph->rows);
    glyphs.push_back(std::move(call));
    TqDCBase::drawBitmapText(x, y, glyph, colour, colour16);
}

void MakeTarget(_TqBitmap& bitmap, int32_t width, int32_t height, uint16_t fill)
{
    init_TqBitmap(&bitmap);
    ASSERT_EQ(createBitmap_TqBitmap(&bitmap, width, height), 1);
    SetPixels(bitmap.dib, std::vector<uint16_t>(static_cast<size_t>(width) * height, fill));
}

std::vector<uint16_t> Pixels(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    std::vector<uint16_t> out;
    if (!ReadDibLayout(dib, &layout) || layout.bits != 16) {
        return out;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            out.push_back(LoadPixel16(DibPixelAddress(layout, x, y)));
        }
    }
    return out;
}

void SetPixels(_tBITMAPINFOHEADER* dib, const std::vector<uint16_t>& pixels)
{
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib, &layout));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(layout.width) * layout.height);
    size_t i = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            StorePixel16(DibPixelAddress(layout, x, y), pixels[i++]);
        }
    }
}

void DCEngine::SetUp() { EngineBase::SetUp(); }

void DCEngine::Bind(int32_t width, int32_t height)
{
    free_TqBitmap(&bitmap);
    MakeTarget(bitmap, width, height, 0xFFFF);
    dc.setBitmapDC(&bitmap);
}

void DCEngine::TearDown()
{
    RemoveScratchFolder();
    free_TqBitmap(&bitmap);
    gTqDCPainterHooks = {};
    if (manager != nullptr) {
        EndFontManager(manager);
        manager = nullptr;
    }
    fonts_testing::SetPlatformFontFiles({});
    EngineBase::TearDown();
}

void DCEngine::StartFonts()
{
    fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    manager = createFontManager();
    ASSERT_NE(manager, nullptr);
}

std::string ScratchFolder() { return ::testing::TempDir() + "tq-dc-" + std::to_string(getpid()); }

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

std::string ScratchPath(const std::string& name)
{
    std::string folder = ScratchFolder();
    mkdir(folder.c_str(), 0700);
    return folder + "/" + name;
}

void WriteFile(const std::string& path, const void* bytes, size_t n)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RunPython(const std::string& program)
{
    std::string path = ScratchPath("judge.py");
    WriteFile(path, program.data(), program.size());
    vorn::tools::CommandOutcome judged =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " '" + path + "' 2>&1");
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    return judged.out;
}

}  // namespace dc_testing
