// Glyphs drawn into the base context: coverage modes, clip boxes and bands, bold and
// background forms, and font-manager text judged against freetype-py and PIL.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sstream>

#include "fonts/bfont.h"
#include "fonts/fennik_font.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCEngine;
using dc_testing::MakeTarget;
using dc_testing::Pixels;
using dc_testing::TestDC;

class DCGlyphs : public DCEngine {
protected:
    void SetUp() override
    {
        DCEngine::SetUp();
        Bind(16, 12);
    }
};

// A 4 × 2 glyph per mode, with its top-left corner at (x + left, y + top).
struct SmallGlyph {
    int mode;
    std::vector<uint8_t> bits;
    FENNIK_BITMAP_FONT Record(int32_t w = 4, int32_t rows = 2) { return {w, rows, 1, 2, mode, bits.data(), 1 + w}; }
};

TEST_F(DCGlyphs, CoverageModesRows)
{
    // Row 0 full, none, partial, full; row 1 none, full, none, partial.
    struct Row {
        const char* why;
        SmallGlyph glyph;
    } rows[] = {
        {"one bit", {1, {0b10010000, 0b01000000}}},
        {"a byte a pixel", {2, {255, 0, 100, 255, 0, 255, 0, 100}}},
        {"a nibble a pixel, 15 full", {4, {0xF0, 0x6F, 0x0F, 0x06}}},
    };
    const uint16_t ink = 0x001F;
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(16 * 12, 0xFFFF));
        FENNIK_BITMAP_FONT record = row.glyph.Record();
        dc.drawBitmapText(3, 4, &record, 0x00FF0000u, &ink);
        // Glyph pixel (c, r) lands at (4 + c, 6 + r).
        EXPECT_EQ(dc.getPixel16(4, 6), ink);
        EXPECT_EQ(dc.getPixel16(5, 6), 0xFFFF);
        EXPECT_EQ(dc.getPixel16(7, 6), ink);
        EXPECT_EQ(dc.getPixel16(4, 7), 0xFFFF);
        EXPECT_EQ(dc.getPixel16(5, 7), ink);
        if (row.glyph.mode != 1) {
            uint16_t blended = 0xFFFF;
            TqDCBase::setAlphaColor(&blended, 0, 0, 255, row.glyph.mode == 2 ? 100 : 96);
            EXPECT_EQ(dc.getPixel16(6, 6), blended) << "partial coverage blends";
            EXPECT_EQ(dc.getPixel16(7, 7), blended);
        }
        EXPECT_EQ(dc.getPixel16(3, 6), 0xFFFF) << "nothing left of the glyph";
        EXPECT_EQ(dc.getPixel16(8, 6), 0xFFFF) << "nothing right of it";
    }
    SmallGlyph lcd{5, std::vector<uint8_t>(24, 255)};
    FENNIK_BITMAP_FONT record = lcd.Record();
    dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(16 * 12, 0xFFFF));
    dc.drawBitmapText(3, 4, &record, 0u, &ink);
    EXPECT_EQ(Pixels(bitmap.dib), std::vector<uint16_t>(16 * 12, 0xFFFF)) << "other modes draw nothing";
}

TEST_F(DCGlyphs, GlyphsAreClippedAndSkipTheirLeadingBits)
{
    // A solid 6 × 4 one-bit glyph (one byte a row).
    std::vector<uint8_t> bits(4, 0xFC);
    FENNIK_BITMAP_FONT glyph{6, 4, 0, 0, 1, bits.data(), 6};
    struct Row {
        const char* why;
        int32_t x, y;
        _TqRect clip;                      // all 0: none
        int32_t left, top, right, bottom;  // the pixels expected drawn, right and bottom exclusive
    } rows[] = {
        {"inside", 2, 2, {0, 0, 0, 0}, 2, 2, 8, 6},
        {"over the left and top edges", -3, -1, {0, 0, 0, 0}, 0, 0, 3, 3},
        {"over the right and bottom edges", 13, 10, {0, 0, 0, 0}, 13, 10, 16, 12},
        {"in a clip rectangle", 2, 2, {4, 3, 6, 10}, 4, 3, 6, 6},
        {"wholly outside", 16, 0, {0, 0, 0, 0}, 0, 0, 0, 0},
        {"wholly above", 0, -4, {0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(16 * 12, 0xFFFF));
        dc.setClipRect(row.clip.right != 0 ? &row.clip : nullptr);
        dc.drawBitmapText(row.x, row.y, &glyph, 0u, nullptr);
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                bool inside = x >= row.left && x < row.right && y >= row.top && y < row.bottom;
                ASSERT_EQ(dc.getPixel16(x, y), inside ? 0 : 0xFFFF) << x << ", " << y;
            }
        }
    }
}

TEST_F(DCGlyphs, AGlyphAcrossBothBandsIsDrawnOncePerBand)
{
    // Under XOR a pixel drawn twice comes back: every glyph pixel must change exactly once.
    std::vector<uint8_t> bits(10, 0xF0);
    FENNIK_BITMAP_FONT glyph{4, 10, 0, 0, 1, bits.data(), 4};
    dc.setROP2(kTqRopXor);
    struct Row {
        const char* why;
        _TqRect h, v;
        int32_t drawnRows;  // rows 1 … drawnRows of the glyph changed
    } rows[] = {
        {"touching bands", {0, 0, 16, 5}, {0, 5, 16, 12}, 10},
        {"overlapping bands", {0, 0, 16, 7}, {0, 4, 16, 12}, 10},
        {"the horizontal band alone", {0, 0, 16, 5}, {0, 0, 0, 0}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(16 * 12, 0xFFFF));
        dc.setClipHRect(nullptr);
        dc.setClipVRect(row.v.right != 0 ? &row.v : nullptr);
        dc.setClipHRect(&row.h);
        const uint16_t white = 0xFFFF;
        dc.drawBitmapText(2, 1, &glyph, 0u, &white);
        for (int32_t y = 1; y < 11; ++y) {
            EXPECT_EQ(dc.getPixel16(3, y), y <= row.drawnRows ? 0x0000 : 0xFFFF) << "row " << y;
        }
    }
}

TEST_F(DCGlyphs, BoldDrawsTwoOrFourCopies)
{
    std::vector<uint8_t> bits{0x80};
    FENNIK_BITMAP_FONT dot{1, 1, 0, 0, 1, bits.data(), 1};
    const uint16_t ink = 0;
    dc.drawBitmapBoldText(5, 5, &dot, 0u, 1, &ink);
    EXPECT_EQ(dc.getPixel16(4, 5), 0);
    EXPECT_EQ(dc.getPixel16(5, 5), 0);
    EXPECT_EQ(dc.getPixel16(5, 6), 0xFFFF);
    dc.drawBitmapBoldText(9, 5, &dot, 0u, 3, &ink);
    for (auto [x, y] : {std::pair{8, 5}, {9, 5}, {8, 6}, {9, 6}}) {
        EXPECT_EQ(dc.getPixel16(x, y), 0) << x << ", " << y;
    }
}

TEST_F(DCGlyphs, TextOverABackgroundCell)
{
    std::vector<uint8_t> bits{0x80};
    FENNIK_BITMAP_FONT dot{1, 1, 1, 1, 1, bits.data(), 2};
    dc.drawTextBackground(2, 2, &dot, 0x00FF0000u, 0x000000FF, 4, 3);
    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 7; ++y) {
            uint16_t expected = 0xFFFF;
            if (x == 3 && y == 3) {
                expected = 0x001F;
            } else if (x >= 2 && x < 6 && y >= 2 && y < 5) {
                expected = 0xF800;
            }
            EXPECT_EQ(dc.getPixel16(x, y), expected) << x << ", " << y;
        }
    }
    dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(16 * 12, 0xFFFF));
    dc.drawTextBackground(2, 2, &dot, 0x00FF0000u, -1, 4, 3);
    EXPECT_EQ(dc.getPixel16(3, 3), 0x001F);
    EXPECT_EQ(dc.getPixel16(2, 2), 0xFFFF) << "no background";
}

// ---- text of the font manager against freetype-py and PIL ----

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class DCText : public DCEngine {
protected:
    // Draws the text in `font` and describes it for the judge: one line per glyph, then the
    // pixels' file.
    void Draw(std::ostringstream& judge, const char* mode, int32_t size, const std::u16string& text,
              const std::string& file)
    {
        Bind(160, 40);
        dc.glyphs.clear();
        BFont font;
        font.setFontName(reinterpret_cast<const uint16_t*>(u"DejaVu Sans"), 11);
        font.setFontSize(size, 100);
        font.setFontColor(0x00304080u);
        dc.setFont(&font);
        BString s;
        s.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
        dc.drawChars(s, 4, 6, nullptr);
        ASSERT_EQ(dc.glyphs.size(), text.size());
        std::vector<uint16_t> pixels = Pixels(bitmap.dib);
        dc_testing::WriteFile(file, pixels.data(), pixels.size() * 2);
        judge << "cases.append(('" << mode << "', " << manager->font->pixelHeight << ", '" << file << "', 0x304080, [";
        for (size_t i = 0; i < text.size(); ++i) {
            const dc_testing::GlyphCall& g = dc.glyphs[i];
            judge << "(" << static_cast<int>(text[i]) << ", " << g.x << ", " << g.y << ", " << g.glyph.width << ", "
                  << g.glyph.rows << ", " << g.glyph.left << ", " << g.glyph.top << ", bytes.fromhex('" << Hex(g.bits)
                  << "')),";
        }
        judge << "]))\n";
    }
};

TEST_F(DCText, FontManagerTextMatchesFreeTypeGlyphsCompositedByPIL)
{
    std::ostringstream judge;
    judge << "cases = []\n";
    StartFonts();
    Draw(judge, "grey", 22, u"Vorn&Wag", dc_testing::ScratchPath("grey.raw"));

    // The font manager renders grey only: one-bit glyphs come from FreeType here.
    Bind(160, 40);
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
        FT_Set_Pixel_Sizes(face, 19, 19);
        judge << "cases.append(('mono', 19, '" << dc_testing::ScratchPath("mono.raw") << "', 0x304080, [";
        int32_t pen = 4;
        for (char16_t c : std::u16string(u"Vorn&Wag")) {
            ASSERT_EQ(
                FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO),
                0);
            const FT_Bitmap& b = face->glyph->bitmap;
            const int32_t rowBytes = (static_cast<int32_t>(b.width) + 7) / 8;
            std::vector<uint8_t> packed;
            for (unsigned r = 0; r < b.rows; ++r) {
                packed.insert(packed.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + rowBytes);
            }
            FENNIK_BITMAP_FONT glyph{static_cast<int32_t>(b.width),
                                     static_cast<int32_t>(b.rows),
                                     face->glyph->bitmap_left,
                                     19 - face->glyph->bitmap_top,
                                     1,
                                     packed.data(),
                                     static_cast<int32_t>((face->glyph->advance.x + 32) >> 6)};
            dc.drawBitmapText(pen, 6, &glyph, 0x00304080u, nullptr);
            judge << "(" << static_cast<int>(c) << ", " << pen << ", 6, " << glyph.width << ", " << glyph.rows
                  << ", 0, 0, b''),";
            pen += static_cast<int32_t>(face->glyph->advance.x >> 6);
        }
        judge << "]))\n";
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        std::vector<uint16_t> pixels = Pixels(bitmap.dib);
        dc_testing::WriteFile(dc_testing::ScratchPath("mono.raw"), pixels.data(), pixels.size() * 2);
    }

    // Four-bit coverage from a synthetic glyph: every nibble value, high nibble first.
    Bind(160, 40);
    std::vector<uint8_t> nibbles(6 * 6);
    for (size_t i = 0; i < nibbles.size(); ++i) {
        nibbles[i] = static_cast<uint8_t>((2 * i) % 16 << 4 | (2 * i + 1) % 16);
    }
    FENNIK_BITMAP_FONT synthetic{12, 6, 2, 3, 4, nibbles.data(), 14};
    dc.drawBitmapText(30, 10, &synthetic, 0x00304080u, nullptr);
    std::vector<uint16_t> pixels = Pixels(bitmap.dib);
    const std::string nibblePath = dc_testing::ScratchPath("nibble.raw");
    dc_testing::WriteFile(nibblePath, pixels.data(), pixels.size() * 2);
    judge << "cases.append(('nibble', 0, '" << nibblePath << "', 0x304080, [(0, 30, 10, 12, 6, 2, 3, bytes.fromhex('"
          << Hex(nibbles) << "'))]))\n";

    std::string program =
        judge.str() +
        "import freetype, numpy\n"
        "from PIL import Image\n"
        "face = freetype.Face('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')\n"
        "for mode, size, path, colour, glyphs in cases:\n"
        "    flags = freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_RENDER\n"
        "    if mode == 'mono':\n"
        "        flags |= freetype.FT_LOAD_MONOCHROME | freetype.FT_LOAD_TARGET_MONO\n"
        "    face.set_pixel_sizes(size, size)\n"
        "    page = Image.new('RGB', (160, 40), (255, 255, 255))\n"
        "    ink = Image.new('RGB', (160, 40), (colour & 255, (colour >> 8) & 255, colour >> 16))\n"
        "    for code, x, y, w, rows, left, top, bits in glyphs:\n"
        "        if mode != 'nibble':\n"
        "            face.load_char(chr(code), flags)\n"
        "            b = face.glyph.bitmap\n"
        "            assert (b.width, b.rows) == (w, rows), (chr(code), b.width, b.rows, w, rows)\n"
        "            left, top = face.glyph.bitmap_left, size - face.glyph.bitmap_top\n"
        "            data, pitch = bytes(b.buffer), b.pitch\n"
        "        else:\n"
        "            data, pitch = bits, (4 * w + 7) // 8\n"
        "        cover = numpy.zeros((rows, w), numpy.uint8)\n"
        "        for r in range(rows):\n"
        "            line = data[r * pitch:(r + 1) * pitch]\n"
        "            for c in range(w):\n"
        "                if mode == 'mono':\n"
        "                    cover[r, c] = 255 if line[c >> 3] & (0x80 >> (c & 7)) else 0\n"
        "                elif mode == 'nibble':\n"
        "                    n = line[c >> 1] >> 4 if c % 2 == 0 else line[c >> 1] & 15\n"
        "                    cover[r, c] = 255 if n == 15 else n * 16\n"
        "                else:\n"
        "                    cover[r, c] = line[c]\n"
        "        mask = Image.new('L', (160, 40), 0)\n"
        "        mask.paste(Image.fromarray(cover, 'L'), (x + left, y + top))\n"
        "        page = Image.composite(ink, page, mask)\n"
        "    want = numpy.asarray(page).astype(int)\n"
        "    got = numpy.fromfile(path, numpy.uint16).reshape(40, 160).astype(int)\n"
        "    fields = numpy.stack([got >> 11, (got >> 5) & 63, got & 31], axis=-1)\n"
        "    expect = numpy.stack([want[..., 0] >> 3, want[..., 1] >> 2, want[..., 2] >> 3], axis=-1)\n"
        "    worst = int(numpy.abs(fields - expect).max())\n"
        "    inked = int((got != 0xFFFF).sum())\n"
        "    print(mode, worst, inked)\n";
    std::istringstream out(dc_testing::RunPython(program));
    std::string mode;
    int worst = -1;
    int inked = 0;
    int cases = 0;
    while (out >> mode >> worst >> inked) {
        SCOPED_TRACE(mode);
        EXPECT_LE(worst, 1) << "more than one RGB565 step from PIL";
        EXPECT_GT(inked, 60) << "the text was drawn";
        ++cases;
    }
    EXPECT_EQ(cases, 3) << out.str();
}

}  // namespace
