#include "wordart_fixture.h"

#include <filesystem>

#include "fonts/font_seams.h"
#include "tq_dc_fixture.h"
#include "rt/mem_pool.h"

namespace wordart_testing {

void WordArtEngine::SetUp() { DCContext::SetUp(); }

void WordArtEngine::TearDown()
{
    if (manager != nullptr) {
        EndFontManager(manager);
        manager = nullptr;
    }
    fonts_testing::SetPlatformFontFiles({});
    DCContext::TearDown();
}

void WordArtEngine::StartFonts(const std::vector<std::string>& platformFonts)
{
    fonts_testing::SetPlatformFontFiles(platformFonts);
    manager = createFontManager();
    ASSERT_NE(manager, nullptr);
}

TqShapeWordartInfo WordArtEngine::Info(const std::u16string& text, int16_t fontSize, int32_t shapeType)
{
    TqShapeWordartInfo info;
    info.text.resize(static_cast<uint32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        info.text[static_cast<uint32_t>(i)] = text[i];
    }
    info.fontSize = fontSize;
    info.shapeType = shapeType;
    return info;
}

Outline WordArtEngine::PolyWord(BFont& font, const std::u16string& text, int32_t alignment, int32_t shapeType)
{
    _tagARTCHAROPTION options{};
    options.alignment = alignment;
    options.shapeType = shapeType;
    FennikWAChar characters;
    characters.SetText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int16_t>(text.size()), &options, 0,
                       96, 96);
    _tagPOLYWORD word{0, nullptr, nullptr};
    _TqRect clip{0, 0, 100, 100};
    Outline out;
    if (characters.GetPolyWord(&font, &word, &clip) != 0) {
        out.points.assign(word.points, word.points + word.count);
        out.flags.assign(word.flags, word.flags + word.count);
    }
    FreePolyWord(&word);
    return out;
}

WordArtEngine::Ink WordArtEngine::InkOf(uint16_t background) const
{
    Ink ink;
    std::vector<uint16_t> pixels = AllPixels();
    const int32_t w = bitmap.dib != nullptr ? dc->width : 0;
    for (size_t i = 0; w > 0 && i < pixels.size(); ++i) {
        if (pixels[i] == background) {
            continue;
        }
        auto x = static_cast<int32_t>(i % static_cast<size_t>(w));
        auto y = static_cast<int32_t>(i / static_cast<size_t>(w));
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
    }
    return ink;
}

void WordArtDrawing::SetUp()
{
    WordArtEngine::SetUp();
    StartFonts({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    Bind(200, 120);
    dc->setPen(&pen);
    brush.createSolidBrush(0u);
}

void WordArtDrawing::TearDown()
{
    dc_testing::RemoveScratchFolder();
    WordArtEngine::TearDown();
}

std::vector<uint16_t> WordArtDrawing::Pass(FennikArtWord& art, char shadowPass)
{
    dc->clear(0x00FFFFFFu);
    art.Draw(dc, shadowPass);
    return AllPixels();
}

}  // namespace wordart_testing
