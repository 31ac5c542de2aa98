// What a drawing object takes from the collected settings: OfficeArt colours as palette
// indexes, the pen, the brush with its patterns and shades, the arrow heads, the flips.
#include <algorithm>
#include <cstring>
#include <vector>

#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"
#include "xls_art_shades.h"

namespace {

using xls_art_shades::AngleColumn;
using xls_art_shades::FocusRow;
using xls_art_shades::kScaleShades;
using xls_art_shades::kShadeDirections;
using xls_art_shades::kTitleShades;
using xls_art_shades::ShadeCell;

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kHalf = 0x8000;
constexpr int32_t kWhole = 0x10000;
constexpr int kMonochromeBitmapSize = 80;

// OfficeArt keeps red in the low byte; the palette in the high one.
int32_t ToPaletteRgb(int32_t colour) { return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF); }

int FlagByte(int32_t colour) { return static_cast<int>(static_cast<uint32_t>(colour) >> 24); }

// The pattern whose eight rows (bottom first) the bitmap's rows (bottom first) match; 0
// for none.
int FindPattern(const uint8_t rows[8])
{
    for (int pattern = 2; pattern <= 60; ++pattern) {
        const uint8_t* bits = xlsBrush::getPatternBits(pattern);
        if (bits != nullptr && std::memcmp(bits, rows, 8) == 0) {
            return pattern;
        }
    }
    return 0;
}

}  // namespace

// ---- colours ----

int xlsBifObjectReader::systemColour(int index) const
{
    switch (index) {
        case 0xF0:
        case 0xF4:
        case 0xFF: return getColor(m_fillColour, kWhite);
        case 0xF1: return m_lineColourGiven ? getColor(m_lineColour, 0) : getColor(m_fillColour, kWhite);
        case 0xF2: return getColor(m_lineColour, 0);
        case 0xF3: return getColor(0x808080, 0x808080);
        case 0xF5: return getColor(m_fillBackColour, kWhite);
        case 0xF6: return getColor(m_lineColour, kWhite);
        case 0xF7: return m_fillColourGiven ? getColor(m_fillColour, kWhite) : getColor(m_lineColour, kWhite);
        default: return 1;
    }
}

int xlsBifObjectReader::getColor(int32_t colour, int32_t defaultColour) const
{
    xlsPalette* palette = m_book != nullptr ? m_book->getPalette() : nullptr;
    auto nearest = [palette](int32_t rgb) {
        return palette != nullptr ? palette->getNearestPaletteIndex(ToPaletteRgb(rgb), -1, false)
                                  : xlsPalette::kFirstFileColour;
    };
    const int flags = FlagByte(colour);
    if (flags == 0) {
        return nearest(colour & 0xFFFFFF);
    }
    if ((flags & 3) != 0) {
        return colour;
    }
    if ((flags & 4) != 0) {
        return nearest(colour & 0xFFFFFF);
    }
    if ((flags & 8) != 0) {
        int index = colour & 0xFFFFFF;
        if (index >= xlsPalette::kFirstFileColour && index <= xlsPalette::kLastFileColour) {
            return index;
        }
        return index > xlsPalette::kLastFileColour && defaultColour == kWhite ? 1 : defaultColour;
    }
    if ((flags & 0x10) == 0) {
        return 0;
    }
    int index = systemColour(colour & 0xFF);
    if (palette == nullptr) {
        return index;
    }
    const int mode = colour >> 8 & 0xF;
    if (mode != 1 && mode != 2) {
        return index;
    }
    const int p = (colour >> 16 & 0xFF) * 100 / 255;
    int32_t rgb = palette->getRGB(index);
    // The brush's shade helpers work on colours with red in the low byte.
    int32_t drawn = xlsBrush::light(ToPaletteRgb(rgb), mode == 1 ? p : 200 - p);
    int32_t shaded = ToPaletteRgb(std::clamp(drawn, 0, 0xFFFFFF));
    return palette->AddRGBColor(shaded, true);
}

void xlsBifObjectReader::setColors(xlsBrush* brush, int32_t fill, int32_t pattern, int32_t defaultFill,
                                   int32_t defaultPattern) const
{
    xlsPalette* palette = m_book != nullptr ? m_book->getPalette() : nullptr;
    auto resolve = [&](int32_t colour, int32_t fallback) {
        if (FlagByte(colour) == 0 && palette != nullptr) {
            return palette->AddRGBColor(ToPaletteRgb(colour), true);
        }
        return getColor(colour, fallback);
    };
    brush->setFillColor(resolve(fill, defaultFill));
    brush->setPatternColor(resolve(pattern, defaultPattern));
}

// ---- pen ----

void xlsBifObjectReader::getPen(xlsPen* pen) const
{
    int style = 1;
    switch (m_dashing) {
        case 0: style = 1; break;
        case 1:
        case 6: style = 4; break;
        case 2: style = 2; break;
        case 3:
        case 8: style = 5; break;
        case 4: style = 9; break;
        case 5: style = 3; break;
        case 7: style = 6; break;
        case 9: style = 7; break;
        case 10: style = 8; break;
        case -1: style = xlsPen::kNoLine; break;
        default: style = 1; break;
    }
    xlsPalette* palette = m_book != nullptr ? m_book->getPalette() : nullptr;
    if (palette != nullptr && FlagByte(m_lineColour) == 0) {
        palette->AddRGBColor(ToPaletteRgb(m_lineColour), true);
    }
    // To the nearest twip: writers that keep widths in hundredths of a millimetre give a
    // point as 12,600 EMU, which cut down would lose a twip of every line.
    const auto twips = static_cast<int32_t>((int64_t{m_lineWidth} + (m_lineWidth < 0 ? -317 : 317)) / 635);
    pen->set(style, getColor(m_lineColour, 0), xlsPen::checkWeight(twips), false);
    pen->setRawColor(m_lineColour);
    pen->setArrow(getArrow());
}

xlsDrawArrow* xlsBifObjectReader::getArrow() const
{
    if (m_arrowHead[0] == 0 && m_arrowHead[1] == 0) {
        return nullptr;
    }
    auto* arrow = new xlsDrawArrow();
    arrow->setArrowType(m_arrowHead[0], m_arrowHead[1]);
    auto sizeIndex = [](int width, int length) {
        return width >= 0 && width <= 2 && length >= 0 && length <= 2 ? width * 3 + length : -1;
    };
    int start = sizeIndex(m_arrowSize[0], m_arrowSize[1]);
    int end = sizeIndex(m_arrowSize[2], m_arrowSize[3]);
    if (start >= 0) {
        arrow->setArrowSize(true, start);
    }
    if (end >= 0) {
        arrow->setArrowSize(false, end);
    }
    return arrow;
}

int xlsBifObjectReader::getQuadrant() const
{
    switch (m_flips) {
        case 3: return 2;
        case 1: return 1;
        case 2: return 3;
        default: return 0;
    }
}

// ---- brush ----

void xlsBifObjectReader::setGsList(xlsBrush* brush) const
{
    BArray<int32_t> positions;
    BArray<int32_t> colours;
    const int32_t fill = brush->getFillColor();
    const int32_t pattern = brush->getPatternColor();
    if (m_fillFocus == 50 || m_fillFocus == -50) {
        for (int32_t at : {0, 50, 100}) {
            positions.Add(at);
        }
        const bool outer = m_fillFocus == 50;
        colours.Add(outer ? pattern : fill);
        colours.Add(outer ? fill : pattern);
        colours.Add(outer ? pattern : fill);
    } else {
        positions.Add(0);
        positions.Add(50);
        int angle = m_fillAngle / 65536;
        const bool fillFirst = angle == 135 || angle == 315 || angle == -45 || angle == -225;
        colours.Add(fillFirst ? fill : pattern);
        colours.Add(fillFirst ? pattern : fill);
    }
    brush->setGsLst(positions);
    brush->setGsClrLst(colours);
}

int32_t xlsBifObjectReader::brushFromFill(xlsBrush* brush, bool swapped) const
{
    auto colours = [&](bool backFirst, int32_t d1, int32_t d2) {
        if (backFirst) {
            setColors(brush, m_fillBackColour, m_fillColour, d1, d2);
        } else {
            setColors(brush, m_fillColour, m_fillBackColour, d1, d2);
        }
    };
    auto shade = [&](const ShadeCell(&table)[4][4], bool stops) {
        int row = FocusRow(m_fillFocus);
        int column = AngleColumn(m_fillAngle);
        brush->setPattern(74);
        colours(false, 1, 0);
        if (row < 0 || column < 0) {
            if (stops) {
                if (row >= 0) {
                    brush->setGradientVariant(6, kShadeDirections[row]);
                }
                setGsList(brush);
                // An angle the table lacks is kept, so that a save gives it back.
                brush->setGradientAngAndScale(m_fillAngle / 65536, true);
            }
            return;
        }
        const ShadeCell& cell = table[row][column];
        brush->setPattern(cell.pattern);
        const bool otherDefaults = row == 3 && column == 0 && stops;
        colours(cell.backFirst, otherDefaults ? 0 : 1, otherDefaults ? 1 : 0);
        int variant = cell.pattern - (cell.pattern <= 65 ? 61 : 65);
        brush->setGradientVariant(variant, kShadeDirections[row]);
        if (stops) {
            brush->setGradientAngAndScale(cell.angle, true);
            setGsList(brush);
        }
    };
    auto outline = [&]() {
        const auto& t = m_fillTo;
        if (t[0] == kHalf && t[1] == kHalf && t[2] == kHalf && t[3] == kHalf) {
            brush->setPattern(68);
            brush->setGradientVariant(6, 0);
            bool backFirst = !(m_fillFocus == 0 && m_fillAngle == -45 * 65536);
            colours(backFirst, 1, 0);
            return;
        }
        struct Corner {
            int32_t to[4];
            int pattern;
            int direction;
        };
        static constexpr Corner kCorners[] = {{{0, 0, 0, 0}, 70, 1},
                                              {{0, kWhole, 0, kWhole}, 73, 3},
                                              {{kWhole, kWhole, kWhole, kWhole}, 71, 4},
                                              {{kWhole, 0, kWhole, 0}, 72, 2}};
        for (const Corner& c : kCorners) {
            if (std::equal(std::begin(c.to), std::end(c.to), t.begin())) {
                brush->setPattern(c.pattern);
                brush->setGradientVariant(5, c.direction);
                colours(false, 1, 0);
                return;
            }
        }
    };
    switch (m_fillType) {
        case -1:
            brush->setPattern(0);
            colours(false, 1, 0);
            break;
        case 0:
            brush->setPattern(1);
            colours(false, 1, 0);
            break;
        case 1: {
            const xlsImageStruct* image = nullptr;
            if (m_book != nullptr && m_fillPicture > 0 && m_fillPicture <= m_book->getImageCount()) {
                image = m_book->getImage(m_fillPicture - 1);
            }
            if (image == nullptr) {
                break;  // only the source colours
            }
            int pattern = 0;
            const std::vector<uint8_t> header = xlsWindowDC::getBitmapHeader();
            if (image->m_bytes.size() == kMonochromeBitmapSize &&
                std::memcmp(image->m_bytes.data(), header.data(), header.size()) == 0) {
                uint8_t rows[8];
                for (int i = 0; i < 8; ++i) {
                    rows[i] = static_cast<uint8_t>(image->m_bytes[static_cast<uint32_t>(48 + 4 * i)]);
                }
                pattern = FindPattern(rows);
            }
            if (pattern != 0) {
                brush->setPattern(pattern);
                if (swapped) {
                    colours(false, 0, 1);
                } else {
                    colours(true, 1, 0);
                }
            } else {
                brush->setPattern(1);
                colours(false, 1, 0);
            }
            break;
        }
        case 2:
        case 3:
            brush->setPattern(m_fillType == 2 ? 76 : xlsBrush::kPictureFill);
            brush->setImageIndex(m_fillPicture - 1);
            colours(false, 1, 0);
            break;
        case 5:
            if (m_fillTo[0] == kHalf && m_fillTo[1] == kHalf && m_fillTo[2] == kHalf && m_fillTo[3] == kHalf) {
                brush->setPattern(68);
                brush->setGradientVariant(6, 0);
                colours(true, 1, 0);
            } else if (m_fillTo[0] == 0 || m_fillTo[0] == kWhole) {
                outline();
            }
            break;
        case 6: outline(); break;
        case 7: shade(kScaleShades, true); break;
        case 8: shade(kTitleShades, false); break;
        default: break;
    }
    return brush->getPattern();
}

void xlsBifObjectReader::getBrush(xlsBrush* brush, bool swapped) const
{
    brushFromFill(brush, swapped);
    brush->setOriginColor(m_fillColour, m_fillBackColour);
}
