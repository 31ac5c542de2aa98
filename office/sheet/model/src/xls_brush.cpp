// Brushes: the fill attributes, the fixed 8x8 patterns and the colour arithmetic.
#include <algorithm>
#include <cstdlib>

#include "sheetmodel/xls_pen.h"

namespace {

// Patterns 2 to 60, one byte a row, the bottom row first, the leftmost pixel the high bit.
const uint8_t kPatterns[xlsBrush::kPatternCount][8] = {
    {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F},
    {0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F},
    {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},
    {0xEA, 0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33},
    {0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E},
    {0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C},
    {0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99, 0x66},
    {0x66, 0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00},
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},
    {0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77, 0x00},
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},
    {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77},
    {0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F},
    {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F},
    {0xEA, 0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55},
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},
    {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88},
    {0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00, 0x10},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00},
    {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x55},
    {0xF7, 0xF7, 0xF7, 0x00, 0x7F, 0x7F, 0x7F, 0x00},
    {0x7E, 0xBD, 0xDB, 0xE7, 0xF7, 0xFB, 0xFD, 0xFE},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0xF7, 0xF7, 0xF7, 0xF7, 0x7F, 0x7F, 0x7F, 0x7F},
    {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0x0F},
    {0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33},
    {0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC},
    {0xFF, 0xFF, 0xEE, 0xDD, 0xBB, 0x77, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x77, 0xBB, 0xDD, 0xEE, 0xFF, 0xFF},
    {0xFF, 0xEF, 0xC7, 0x83, 0x01, 0x83, 0xC7, 0xEF},
    {0xFE, 0x7D, 0xBB, 0xD7, 0xEF, 0xD7, 0xBB, 0x7D},
    {0xFF, 0xDD, 0xFF, 0xF7, 0xFF, 0xDD, 0xFF, 0x7F},
    {0x72, 0xF3, 0x3F, 0x27, 0xE4, 0xFC, 0xCF, 0x4E},
    {0xFB, 0xDF, 0xFE, 0xEF, 0xFD, 0xBF, 0xF7, 0x7F},
    {0xE7, 0xDB, 0xBD, 0x7E, 0xE7, 0xDB, 0xBD, 0x7E},
    {0x7F, 0xFE, 0x7F, 0xFF, 0xEF, 0xF7, 0xEF, 0xFF},
    {0x3F, 0xDA, 0xE7, 0xFF, 0x3F, 0xDA, 0xE7, 0xFF},
    {0xFE, 0xFE, 0xFD, 0xF3, 0xCF, 0xB7, 0x7B, 0xFC},
    {0xAE, 0xDD, 0xEB, 0x77, 0xBA, 0xDD, 0xAB, 0x77},
    {0x0F, 0x0F, 0x0F, 0x0F, 0xAA, 0x55, 0xAA, 0x55},
    {0x07, 0x07, 0x67, 0x88, 0x70, 0x70, 0x76, 0x88},
    {},
    {},
    {},
    {},
    {},
};

int Red(int32_t c) { return c & 0xFF; }
int Green(int32_t c) { return c >> 8 & 0xFF; }
int Blue(int32_t c) { return c >> 16 & 0xFF; }
int32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

}  // namespace

xlsBrush::xlsBrush(int pattern, int32_t fill, int32_t patternColour, bool automatic)
{
    set(pattern, fill, patternColour, automatic);
}

xlsBrush::~xlsBrush()
{
    delete m_stops;
    delete m_stopColours;
    delete m_originColours;
}

int xlsBrush::set(int pattern, int32_t fill, int32_t patternColour, bool automatic)
{
    bool same = m_pattern == pattern && m_fill == fill && m_patternColour == patternColour && m_auto == automatic;
    m_pattern = pattern;
    m_fill = fill;
    m_patternColour = patternColour;
    m_auto = automatic;
    return same ? 0 : 1;
}

void xlsBrush::setFillColor(int32_t colour)
{
    m_fill = colour;
    m_auto = false;
}

void xlsBrush::setPattern(int pattern)
{
    m_pattern = pattern;
    m_auto = false;
}

void xlsBrush::setPatternColor(int32_t colour)
{
    m_patternColour = colour;
    m_auto = false;
}

void xlsBrush::setAuto(bool automatic)
{
    m_auto = automatic;
    if (automatic) {
        set(1, 1, 0, automatic);
    }
}

void xlsBrush::switchPattern()
{
    if (m_pattern >= 2 && m_pattern <= 60) {
        std::swap(m_fill, m_patternColour);
    }
}

void xlsBrush::setRGBColors(int32_t a, int32_t b, int32_t c, int32_t d)
{
    m_rgb[0] = a;
    m_rgb[1] = b;
    m_rgb[2] = c;
    m_rgb[3] = d;
}

void xlsBrush::CopyList(BArray<int32_t>** mine, const BArray<int32_t>* theirs)
{
    if (theirs == nullptr || theirs->count() == 0) {
        return;
    }
    if (*mine == nullptr) {
        *mine = new BArray<int32_t>;
    }
    (*mine)->TqDuplicate(*theirs);
}

void xlsBrush::setGsLst(const xlsBrush* other) { CopyList(&m_stops, other->m_stops); }
void xlsBrush::setGsClrLst(const xlsBrush* other) { CopyList(&m_stopColours, other->m_stopColours); }
void xlsBrush::setGsLst(const BArray<int32_t>& positions) { CopyList(&m_stops, &positions); }
void xlsBrush::setGsClrLst(const BArray<int32_t>& colours) { CopyList(&m_stopColours, &colours); }

void xlsBrush::setOriginColor(int32_t fill, int32_t back)
{
    if (m_originColours == nullptr) {
        m_originColours = new BArray<int32_t>(2);
    }
    if (m_originColours->count() != 2 && m_originColours->resize(2) == 0) {
        return;  // refused: the brush keeps its colours, only not the file's originals
    }
    (*m_originColours)[0] = fill;
    (*m_originColours)[1] = back;
}

void xlsBrush::getOriginColor(int32_t* fill, int32_t* back) const
{
    if (m_originColours != nullptr && m_originColours->count() == 2) {
        *fill = (*m_originColours)[0];
        *back = (*m_originColours)[1];
    }
}

bool xlsBrush::equals(const xlsBrush* other) const
{
    return other != nullptr && m_fill == other->m_fill && m_patternColour == other->m_patternColour &&
           m_pattern == other->m_pattern && m_auto == other->m_auto && m_gradientVariant == other->m_gradientVariant &&
           m_gradientSubVariant == other->m_gradientSubVariant && m_imageIndex == other->m_imageIndex;
}

void xlsBrush::TqCopy(const xlsBrush* other)
{
    if (other == this) {
        return;
    }
    m_fill = other->m_fill;
    m_patternColour = other->m_patternColour;
    m_pattern = other->m_pattern;
    m_auto = other->m_auto;
    m_gradientVariant = other->m_gradientVariant;
    m_gradientSubVariant = other->m_gradientSubVariant;
    m_imageIndex = other->m_imageIndex;
    m_angle = other->m_angle;
    m_scaled = other->m_scaled;
    m_rotateWithShape = other->m_rotateWithShape;
    setGsLst(other);
    setGsClrLst(other);
    if (other->m_originColours != nullptr && other->m_originColours->count() == 2) {
        setOriginColor((*other->m_originColours)[0], (*other->m_originColours)[1]);
    }
}

const uint8_t* xlsBrush::getPatternBits(int pattern)
{
    return pattern >= 2 && pattern <= 60 ? kPatterns[pattern - 2] : nullptr;
}

void xlsBrush::setRGBValue(uint8_t* rgb, int32_t colour)
{
    rgb[0] = static_cast<uint8_t>(colour >> 16);
    rgb[1] = static_cast<uint8_t>(colour >> 8);
    rgb[2] = static_cast<uint8_t>(colour);
}

void xlsBrush::hsv(int32_t colour, int* h, int* s, int* v)
{
    int r = Red(colour);
    int g = Green(colour);
    int b = Blue(colour);
    int top = std::max({r, g, b});
    int delta = top - std::min({r, g, b});
    *v = top;
    *s = top == 0 ? 0 : (delta * 510 + top) / (2 * top);
    if (*s == 0) {
        *h = -1;
        return;
    }
    // 60 * diff / delta rounded half up, the numerator kept non-negative.
    auto sixths = [delta](int diff) {
        if (diff < 0) {
            return ((diff + 6 * delta) * 120 + delta) / (2 * delta) - 360;
        }
        return (diff * 120 + delta) / (2 * delta);
    };
    if (top == r) {
        *h = sixths(g - b);
        if (*h < 0) {
            *h += 360;
        }
    } else if (top == g) {
        *h = 120 + sixths(b - r);
    } else {
        *h = 240 + sixths(r - g);
    }
}

int32_t xlsBrush::setHsv(int h, int s, int v)
{
    if (s == 0 || h == -1) {
        return Rgb(v, v, v);
    }
    h %= 360;
    if (h < 0) {
        h += 360;
    }
    int sector = h / 60;
    int f = h % 60;
    int p = (2 * v * (255 - s) + 255) / 510;
    int q = (v * (30600 - 2 * s * f) + 15300) / 30600;
    int t = (v * (30600 - 2 * s * (60 - f)) + 15300) / 30600;
    switch (sector) {
        case 0: return Rgb(v, t, p);
        case 1: return Rgb(q, v, p);
        case 2: return Rgb(p, v, t);
        case 3: return Rgb(p, q, v);
        case 4: return Rgb(t, p, v);
        default: return Rgb(v, p, q);
    }
}

int32_t xlsBrush::light(int32_t colour, int percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return dark(colour, 10000 / percent);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv(colour, &h, &s, &v);
    v = v * percent / 100;
    if (v > 255) {
        s = std::max(s - (v - 255), 0);
        v = 255;
    }
    return setHsv(h, s, v);
}

int32_t xlsBrush::dark(int32_t colour, int percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return light(colour, 10000 / percent);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv(colour, &h, &s, &v);
    return setHsv(h, s, v * 100 / percent);
}

int32_t xlsBrush::blendColors(int32_t a, int32_t b, float x)
{
    auto mix = [x](int ca, int cb) { return std::min(static_cast<int>(cb * (1.0f - x) + ca * x), 255); };
    return Rgb(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}
