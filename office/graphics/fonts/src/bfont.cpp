#include "fonts/bfont.h"

#include <algorithm>
#include <cstring>

#include "font_units.h"
#include "fonts/font_api.h"

namespace {

_TqFontManager* Manager() { return gpFontManager; }

bool IsFixedWidthCharacter(uint16_t c)
{
    return (c >= 0x1100 && c <= 0x11F9) || (c >= 0x3131 && c <= 0x318E) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace

BFont::~BFont()
{
    // Whatever font comes next is applied in full.
    if (Manager() != nullptr) {
        Manager()->currentFont = nullptr;
    }
}

void BFont::setFontName(const uint16_t* text, int n)
{
    n = std::clamp(n, 0, kMaxName);
    std::memset(name, 0, sizeof(name));
    if (text != nullptr && n > 0) {
        std::memcpy(name, text, sizeof(uint16_t) * static_cast<size_t>(n));
    }
    nameLen = static_cast<uint16_t>(n);
    dirty |= kName;
    matrixMode = 0;
}

void BFont::setFontInfo(int32_t newSize, uint8_t newBold, uint8_t newUnderline, uint8_t newStrikeout, uint8_t newItalic,
                        int32_t newShadow, uint16_t newRotation, uint8_t newOutline)
{
    size = newSize <= 0 ? 1 : newSize;
    bold = newBold;
    underline = newUnderline;
    strikeout = newStrikeout;
    italic = newItalic;
    shadow = newShadow;
    rotation = newRotation;
    outline = newOutline;
    dirty |= 0x1FE;
    matrixMode = 0;
}

void BFont::setFontAttribute(int32_t newSize, uint8_t newBold, uint8_t newItalic, uint8_t r, uint8_t g, uint8_t b,
                             uint16_t scale)
{
    size = newSize;
    bold = newBold;
    italic = newItalic;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    horizScale = scale;
    dirty |= 0x306;
    matrixMode = 0;
}

void BFont::setFontAttributeEx(int32_t newSize, uint8_t newBold, uint8_t newItalic, uint8_t r, uint8_t g, uint8_t b,
                               uint16_t scale)
{
    setFontAttribute(newSize, newBold, newItalic, r, g, b, scale);
    setFontAllAttribute();
}

int32_t BFont::setFontSize(int32_t newSize, uint16_t scale)
{
    int32_t previous = size;
    size = newSize;
    horizScale = scale;
    dirty |= kSize;
    matrixMode = 0;
    return previous;
}

void BFont::setFontCoordinateType(uint8_t type, int16_t newZoom, int16_t newDpiX, int16_t newDpiY)
{
    coordType = type;
    zoom = newZoom;
    dpiX = newDpiX;
    dpiY = newDpiY;
    dirty |= kCoordinates;
    matrixMode = 0;
}

void BFont::setFontWidthRatio(uint16_t ratio) { Set(widthRatio, ratio == 0 ? 100 : ratio, kWidthRatio); }

void BFont::setFontBackground(uint8_t r, uint8_t g, uint8_t b)
{
    background[0] = r;
    background[1] = g;
    background[2] = b;
    dirty |= kBackground;
}

uint32_t BFont::setFontColor(uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t previous = getTextColor();
    color[0] = r;
    color[1] = g;
    color[2] = b;
    dirty |= kColour;
    return previous;
}

uint32_t BFont::setFontColor(uint32_t rgb)
{
    return setFontColor(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16));
}

int32_t BFont::setFontRotate(int32_t angle)
{
    int32_t previous = getRotateAngle();
    if (angle == 0 && rotation == 0) {
        return 0;
    }
    if (Manager() != nullptr) {
        SetFontRotate_UTF(Manager(), angle);
    }
    rotation = static_cast<uint16_t>(angle);
    dirty |= kRotation;
    return previous;
}

void BFont::SetMatrixMode(uint8_t mode)
{
    matrixMode = mode;
    if (Manager() != nullptr) {
        SetMatrixMode_UTF(Manager(), mode);
    }
}

void BFont::setCenterPoint(const BPoint& point)
{
    center = point;
    if (Manager() != nullptr) {
        SetFontCenter_UTF(Manager(), {point.x, point.y});
    }
}

void BFont::setFontAllAttribute()
{
    _TqFontManager* m = Manager();
    if (m == nullptr) {
        return;
    }
    bool current = m->currentFont == this;
    if (current && dirty == 0) {
        return;
    }
    auto send = [&](uint32_t bit) { return !current || (dirty & bit) != 0; };
    if (send(kCoordinates)) {
        SetFontCoordinateType_UTF(m, coordType, zoom, dpiX, dpiY);
    }
    if (send(kWidthRatio)) {
        SetFontWidthRatio_UTF(m, widthRatio);
    }
    if (send(kBackground)) {
        SetFontBackgroundColor_UTF(m, background[0], background[1], background[2]);
    }
    if (send(kShadow)) {
        SetFontShadow_UTF(m, shadow);
    }
    if (send(kName)) {
        SetFontName_UTF(m, name, nameLen);
    }
    if (send(kItalic)) {
        SetFontItalic_UTF(m, italic);
    }
    if (send(kBold)) {
        SetFontBold_UTF(m, bold);
    }
    SetFontSize_UTF(m, size, horizScale);
    if (send(kColour)) {
        SetFontColor_UTF(m, color[0], color[1], color[2]);
    }
    // The size just sent puts the manager upright: an angle goes again whenever there is one.
    if (send(kRotation) || rotation != 0) {
        SetFontRotate_UTF(m, static_cast<int16_t>(rotation));
    }
    if (send(kOutline)) {
        SetFontOutline_UTF(m, outline);
    }
    if (send(kEmboss)) {
        SetFontEmboss_UTF(m, emboss);
    }
    if (send(kEngrave)) {
        SetFontEngrave_UTF(m, engrave);
    }
    SetMatrixMode_UTF(m, matrixMode);
    SetFontCenter_UTF(m, {center.x, center.y});
    dirty = 0;
    m->currentFont = this;
}

void BFont::getTextColor(uint8_t& r, uint8_t& g, uint8_t& b) const
{
    r = color[0];
    g = color[1];
    b = color[2];
}

int32_t BFont::getCharHeight()
{
    setFontAllAttribute();
    return size;
}

int32_t BFont::getCharAscent()
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontCharAscent_UTF(Manager()) : 0;
}

int32_t BFont::getCharDescent()
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontCharDescent_UTF(Manager()) : 0;
}

int32_t BFont::getDescenderHeight() { return getCharDescent(); }

int32_t BFont::getFontCharHeight()
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontCharHeight_UTF(Manager()) : 0;
}

int32_t BFont::getCharWidth(uint8_t c)
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontCharWidth_UTF(Manager(), c) : 0;
}

int32_t BFont::getCharWidthForString(uint32_t ch)
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontCharWidthForString(Manager(), ch) : 0;
}

int32_t BFont::getStringWidth(const BString& text, int32_t n)
{
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontStringWidth_UTF(Manager(), &text, n) : 0;
}

int32_t BFont::DrawString(TqTextTarget* dc, int32_t x, int32_t y, const BString& text, int32_t n,
                          const int32_t* advances)
{
    setFontAllAttribute();
    return Manager() != nullptr ? DrawString_UTF(Manager(), dc, x, y, &text, n, advances) : 0;
}

int32_t BFont::FixedWidth(BChar ch) const
{
    if (!IsFixedWidthCharacter(ch.unicode)) {
        return -1;
    }
    return static_cast<int32_t>(size * (widthRatio / 100.0));
}

int32_t BFont::getBCharWidth(BChar ch)
{
    int32_t fixed = FixedWidth(ch);
    if (fixed >= 0) {
        return fixed;
    }
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontBCharWidth_UTF(Manager(), ch) : 0;
}

int64_t BFont::getBCharWidthFine(BChar ch)
{
    int32_t fixed = FixedWidth(ch);
    if (fixed >= 0) {
        return static_cast<int64_t>(fixed) * kFineWidthUnits;
    }
    setFontAllAttribute();
    return Manager() != nullptr ? GetFontBCharWidthFine_UTF(Manager(), ch) : 0;
}

int32_t BFont::ManagerWidthExact(BChar ch, bool exactMeasure)
{
    setFontAllAttribute();
    if (Manager() == nullptr) {
        return 0;
    }
    int32_t kept = getRotateAngle();
    setFontRotate(0);
    int32_t width = exactMeasure ? GetFontBCharWidthExact_UTF(Manager(), ch) : GetFontBCharWidth_UTF(Manager(), ch);
    setFontRotate(kept);
    return static_cast<int16_t>(width);
}

int32_t BFont::getBCharWidthExact(BChar ch) { return ManagerWidthExact(ch, false); }

int32_t BFont::getBCharWidthExactEx(BChar ch)
{
    int32_t fixed = FixedWidth(ch);
    return fixed >= 0 ? fixed : ManagerWidthExact(ch, true);
}

int32_t BFont::getStringWidth(const BString* text)
{
    int32_t total = 0;
    for (uint32_t i = 0; text != nullptr && i < text->length(); ++i) {
        total += getBCharWidth(text->at(i));
    }
    return total;
}

int32_t BFont::getStringWidthExact(const BString* text)
{
    int32_t total = 0;
    for (uint32_t i = 0; text != nullptr && i < text->length(); ++i) {
        total += getBCharWidthExact(text->at(i));
    }
    return total;
}

int32_t BFont::getStringWidthExactEx(const BString* text)
{
    int32_t total = 0;
    for (uint32_t i = 0; text != nullptr && i < text->length(); ++i) {
        total += getBCharWidthExactEx(text->at(i));
    }
    return total;
}

int32_t BFont::getBCharsWidthExact(const BChar* chars, int32_t start, int32_t n)
{
    int32_t total = 0;
    for (int32_t i = 0; chars != nullptr && i < n; ++i) {
        total += getBCharWidth(chars[start + i]);
    }
    return total;
}

int32_t BFont::GetCoordinateX(int32_t v, bool toTwips) const
{
    return FontUnitConvert(coordType, zoom, dpiX, v, toTwips, false);
}

int32_t BFont::GetCoordinateY(int32_t v, bool toTwips) const
{
    return FontUnitConvert(coordType, zoom, dpiY, v, toTwips, true);
}

int32_t BFont::getRatiobyWidth(int32_t a, int32_t b)
{
    return Manager() != nullptr ? GetRatiobyWidth_UTF(Manager(), a, b) : 100;
}

int BFont::isBulletFont(const uint16_t* text, int n, uint32_t c)
{
    return Manager() != nullptr ? Manager()->font->IsFontFace(text, n, c) : 0;
}

const uint8_t* BFont::GetEmFontData(int type, int row, int32_t* outSize, int kind, int* outKind)
{
    if (Manager() == nullptr) {
        *outSize = 0;
        *outKind = 0;
        return nullptr;
    }
    return GetEmFontData_UTF(Manager(), type, row, outSize, kind, outKind);
}

int BFont::GetFamilyFontCount() { return Manager() != nullptr ? GetFontFamilyCount_UTF(Manager()) : 0; }

int BFont::GetFamilyFontNames(char** names)
{
    return Manager() != nullptr ? GetFamilyFontNames_UTF(Manager(), names) : 0;
}

int BFont::IsAvailableThinMatrixMode() { return 0; }
