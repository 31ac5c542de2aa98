// Units, colours, pen and brush, clipping and shapes of the sheet view's drawing context.
#include "sheetview/xls_window_dc.h"

#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "sheetmodel/xls_palette.h"

namespace {

constexpr int kFillNone = 0;
constexpr int kFillSolid = 1;
constexpr int kFirstPattern = 2;
constexpr int kLastPattern = 60;
constexpr int kFirstGradient = 62;
constexpr int kLastGradient = 75;
constexpr int kPictureTiled = 76;
constexpr int kPictureStretched = 77;
constexpr int kNoLine = 255;
constexpr int32_t kLargeProduct = 0x18000000;

// The workbook's cell patterns 2 to 18 as rows of the drawing pattern table.
int CellPatternToFillType(int pattern)
{
    static constexpr int kMap[] = {8, 9, 5, 11, 12, 40, 41, 15, 16, 17, 18, 19, 20, 21, 6, 4, 3};
    if (pattern < 2 || pattern > 18) {
        return -1;
    }
    return kMap[pattern - 2];
}

uint8_t Red(int32_t c) { return static_cast<uint8_t>(c); }
uint8_t Green(int32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Blue(int32_t c) { return static_cast<uint8_t>(c >> 16); }

}  // namespace

xlsPixelRect xlsPixelRect::intersect(const xlsPixelRect& other) const
{
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

xlsWindowDC::xlsWindowDC(xlsBook* book, TqDC* dc, int dpiX, int dpiY)
    : m_book(book), m_dc(dc), m_brush(new TqKdwBrush()), m_devicePen(new TqKdwPen()), m_dpiX(dpiX), m_dpiY(dpiY)
{
    m_fill.setAuto(false);
}

xlsWindowDC::~xlsWindowDC()
{
    finishPenBrush();
    finishFont();
    delete m_brush;
    delete m_devicePen;
}

int32_t xlsWindowDC::round(int32_t value, int32_t divisor) { return TqRound(static_cast<float>(value), divisor); }

int32_t xlsWindowDC::Twips2DeviceY(int32_t twips) const
{
    int64_t product = int64_t{twips} * m_zoom * m_dpiY;
    if (product >= kLargeProduct) {
        return TqRound2(static_cast<double>(product), 144000);
    }
    return TqRound(static_cast<float>(product), 144000);
}

int32_t xlsWindowDC::Twips2DeviceX(int32_t twips) const
{
    int64_t product = int64_t{twips} * m_zoom * m_dpiX;
    if (product >= kLargeProduct) {
        return TqRound2(static_cast<double>(product), 144000);
    }
    return TqRound(static_cast<float>(product), 144000);
}

int32_t xlsWindowDC::GetMFCColor(int32_t colour) const
{
    if ((colour & kDeviceColourFlags) != 0) {
        return colour;
    }
    xlsPalette* palette = PaletteOf(m_book);
    int32_t rgb = palette != nullptr ? palette->getRGB(colour) : xlsPalette::kAutomaticColour;
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

int xlsWindowDC::GetDrawingType() const
{
    if (m_fill.getPattern() == kFillNone) {
        return 0;
    }
    return m_fill.getPattern() == kFillSolid ? 1 : 2;
}

int32_t xlsWindowDC::Dark(int32_t deviceColour)
{
    if (m_darkening == 0) {
        return deviceColour;
    }
    return xlsBrush::dark(deviceColour & 0xFFFFFF, m_darkening);
}

void xlsWindowDC::BuildBrush(int fillType, int32_t colour, int32_t patternColour, const uint8_t* bits)
{
    if (fillType == kFillNone) {
        // The pattern's pixels go first: a brush of no kind no longer owns them.
        m_brush->clearPattern();
        m_brush->kind = kTqBrushNone;
        return;
    }
    if (fillType == kFillSolid) {
        m_brush->createSolidBrush(static_cast<uint32_t>(colour & 0xFFFFFF));
        return;
    }
    if (bits != nullptr) {
        m_brush->createPatternBrush(bits, static_cast<uint32_t>(colour & 0xFFFFFF),
                                    static_cast<uint32_t>(patternColour & 0xFFFFFF), 8, 8);
        return;
    }
    // A picture, gradient or pattern number the table does not hold (they come from files):
    // a solid brush of the fill colour, unless the brush is already something.
    if (m_brush->kind == kTqBrushNone) {
        m_brush->createSolidBrush(static_cast<uint32_t>(colour & 0xFFFFFF));
    }
}

void xlsWindowDC::BuildPen(int32_t colour, int32_t width)
{
    xlsPen& pen = getPen();
    int style = pen.getStyle();
    static constexpr int kPatternedPen[] = {10, 8, 9};  // styles 10, 11 and 12
    if (style >= 10 && style <= 12) {
        const uint8_t* bits = xlsBrush::getPatternBits(kPatternedPen[style - 10]);
        m_devicePen->createPatternPen(width, bits, static_cast<uint32_t>(colour & 0xFFFFFF), 0xFFFFFF, 8, 8);
        return;
    }
    // Dash styles index the pen's dash tables: one a file gave that the tables do not hold
    // draws solid.
    m_devicePen->createPen(style == kNoLine ? kNoLine : xlsPen::checkStyle(style), width,
                           static_cast<uint32_t>(colour & 0xFFFFFF));
}

void xlsWindowDC::SelectPenBrush()
{
    if (m_penBrushSelected) {
        finishPenBrush();
    }
    m_previousBrush = m_dc->setBrush(m_brush);
    m_previousPen = m_dc->setPen(m_devicePen);
    m_penBrushSelected = true;
    if (m_xorMode) {
        m_previousRop = m_dc->setROP2(kTqRopXor);
        m_ropSet = true;
    }
}

void xlsWindowDC::updatePenBrush()
{
    int fillType = m_fill.getPattern();
    if (fillType >= kFillNone && fillType != 61 && fillType <= kPictureStretched) {
        int32_t colour = Dark(GetMFCColor(m_fill.getFillColor()));
        int32_t patternColour = GetMFCColor(m_fill.getPatternColor());
        const uint8_t* bits = nullptr;
        if (fillType >= kFirstPattern && fillType <= kLastPattern) {
            bits = xlsBrush::getPatternBits(fillType);
        } else if (fillType >= kFirstGradient && fillType <= kLastGradient) {
            // A fill style without gradient values of its own takes the first kind.
            const auto style = static_cast<int8_t>(m_fill.getGradientVariant() != 0 ? m_fill.getGradientVariant() : 1);
            const auto variant =
                static_cast<int8_t>(m_fill.getGradientSubVariant() != 0 ? m_fill.getGradientSubVariant() : 1);
            m_brush->createGradientBrush(style, variant, static_cast<uint32_t>(colour & 0xFFFFFF),
                                         static_cast<uint32_t>(Dark(patternColour) & 0xFFFFFF), nullptr, nullptr);
            fillType = -1;
        } else if (fillType == kPictureTiled || fillType == kPictureStretched) {
            // The picture index comes from a file and is never used to index anything:
            // sheet pictures are not decoded for fills yet, so every picture fill, whatever
            // its index, takes the fall-back of a missing picture (bits stay null).
        }
        if (fillType != -1) {
            BuildBrush(fillType, colour, patternColour, bits);
        }
    }
    int32_t penColour = Dark(GetMFCColor(getPen().getColor()));
    m_darkening = 0;
    BuildPen(penColour, twips2DeviceX(getPen().getWeight(), m_cellPens ? 100 : std::min(m_zoom, 100), m_dpiX));
    SelectPenBrush();
}

void xlsWindowDC::updateCellPenBrush()
{
    int pattern = m_fill.getPattern();
    int32_t colour = Dark(GetMFCColor(m_fill.getFillColor()));
    int32_t patternColour = GetMFCColor(m_fill.getPatternColor());
    // A cell pattern a file gives outside the map fills solid in the fill colour rather than
    // with whatever brush the cell before left.
    int type = CellPatternToFillType(pattern);
    if (pattern == kFillNone) {
        BuildBrush(kFillNone, colour, patternColour, nullptr);
    } else {
        BuildBrush(type < 0 ? kFillSolid : kFirstPattern, colour, patternColour,
                   type < 0 ? nullptr : xlsBrush::getPatternBits(type));
    }
    int32_t penColour = Dark(GetMFCColor(getPen().getColor()));
    m_darkening = 0;
    BuildPen(penColour, twips2DeviceX(getPen().getWeight(), 100, m_dpiX));
    SelectPenBrush();
}

void xlsWindowDC::finishPenBrush()
{
    if (!m_penBrushSelected) {
        return;
    }
    if (m_previousPen != nullptr) {
        m_dc->setPen(m_previousPen);
    }
    if (m_previousBrush != nullptr) {
        m_dc->setBrush(m_previousBrush);
    }
    if (m_ropSet) {
        m_dc->setROP2(m_previousRop);
        m_ropSet = false;
    }
    m_previousPen = nullptr;
    m_previousBrush = nullptr;
    m_penBrushSelected = false;
}

void xlsWindowDC::translate(int32_t dx, int32_t dy)
{
    m_translateX += dx;
    m_translateY += dy;
}

void xlsWindowDC::setWindowOrg(int32_t x, int32_t y)
{
    m_windowOriginX = x;
    m_windowOriginY = y;
    setOrg();
}

void xlsWindowDC::offsetWindowOrg(int32_t dx, int32_t dy) { setWindowOrg(m_windowOriginX + dx, m_windowOriginY + dy); }

void xlsWindowDC::setViewportOrg(int32_t x, int32_t y)
{
    m_viewportOriginX = x;
    m_viewportOriginY = y;
    setOrg();
}

void xlsWindowDC::offsetViewportOrg(int32_t dx, int32_t dy)
{
    setViewportOrg(m_viewportOriginX + dx, m_viewportOriginY + dy);
}

void xlsWindowDC::setOrg()
{
    // Only the change since the last call moves the translation; the pen's place keeps its
    // spot on the device.
    const int32_t dx = m_pendingOriginX + m_viewportOriginX - m_windowOriginX;
    const int32_t dy = m_pendingOriginY + m_viewportOriginY - m_windowOriginY;
    translate(dx, dy);
    m_pendingOriginX -= dx;
    m_pendingOriginY -= dy;
    m_currentX -= dx;
    m_currentY -= dy;
}

xlsPixelRect xlsWindowDC::getClipRect() const
{
    _TqRect clip{};
    m_dc->getClipRect(&clip);
    if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0) {
        return {-32000 - m_translateX, -32000 - m_translateY, 32000 - m_translateX, 32000 - m_translateY};
    }
    return {clip.left - m_translateX, clip.top - m_translateY, clip.right - 1 - m_translateX,
            clip.bottom - 1 - m_translateY};
}

void xlsWindowDC::saveClip()
{
    _TqRect clip{};
    m_dc->getClipRect(&clip);
    m_savedClips.push_back({clip.left, clip.top, clip.right, clip.bottom});
}

void xlsWindowDC::restoreClip()
{
    if (m_savedClips.empty()) {
        return;
    }
    xlsPixelRect saved = m_savedClips.back();
    m_savedClips.pop_back();
    if (saved.left == 0 && saved.top == 0 && saved.right == 0 && saved.bottom == 0) {
        m_dc->setClipRect(nullptr);
        return;
    }
    _TqRect clip{saved.left, saved.top, saved.right, saved.bottom};
    m_dc->setClipRect(&clip);
}

int xlsWindowDC::clipEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x2 < x1 || y2 < y1) {
        // A clip of one pixel outside every target: nothing shows, and the device's "no
        // clip" value (all zero) is never set by mistake.
        _TqRect nothing{-2, -2, -1, -1};
        m_dc->setClipRect(&nothing);
        return 2;
    }
    _TqRect clip{x1 + m_translateX, y1 + m_translateY, x2 + 1 + m_translateX, y2 + 1 + m_translateY};
    if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0) {
        clip = {-2, -2, -1, -1};
    }
    m_dc->setClipRect(&clip);
    return 3;
}

int xlsWindowDC::narrowClip(const xlsPixelRect& rect)
{
    const xlsPixelRect narrowed = getClipRect().intersect(rect);
    saveClip();
    return clipEx(narrowed.left, narrowed.top, narrowed.right, narrowed.bottom);
}

double xlsWindowDC::PixelCentre() const
{
    // An odd width is centred on the pixel named, an even one on its far edge: a line of 2
    // named at y covers y and y + 1.
    return m_devicePen->width % 2 == 0 ? 1.0 : 0.5;
}

void xlsWindowDC::move(int x, int y)
{
    m_dc->moveTo(x + m_translateX + PixelCentre(), y + m_translateY + PixelCentre());
}

void xlsWindowDC::line(int x, int y)
{
    m_dc->lineTo(x + m_translateX + PixelCentre(), y + m_translateY + PixelCentre());
}

void xlsWindowDC::moveTo(int32_t x, int32_t y)
{
    m_currentX = x;
    m_currentY = y;
}

void xlsWindowDC::lineTo(int32_t x, int32_t y) { drawLine(m_currentX, m_currentY, x, y); }

void xlsWindowDC::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (getPen().getStyle() != kNoLine) {
        int kept = m_fill.getPattern();
        m_fill.setPattern(kFillNone);
        updatePenBrush();
        move(x1, y1);
        line(x2, y2);
        finishPenBrush();
        m_fill.setPattern(kept);
    }
    moveTo(x2, y2);
}

void xlsWindowDC::fillRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_fill.getPattern() == kFillNone || w <= 0 || h <= 0) {
        return;
    }
    updatePenBrush();
    m_dc->fillRect(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
    finishPenBrush();
}

void xlsWindowDC::frameRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (getPen().getStyle() == kNoLine || w <= 0 || h <= 0) {
        return;
    }
    m_dc->frameRect(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
}

void xlsWindowDC::rectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    updatePenBrush();
    if (m_fill.getPattern() != kFillNone && w > 0 && h > 0) {
        m_dc->fillRect(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
    }
    frameRect(x, y, w, h);
    finishPenBrush();
}

void xlsWindowDC::patCopy(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_fill.getPattern() == kFillNone || w <= 0 || h <= 0) {
        return;
    }
    updateCellPenBrush();
    m_dc->fillRect(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
    finishPenBrush();
}

void xlsWindowDC::setXORMode()
{
    constexpr int32_t kXorFill = 23;
    constexpr int32_t kXorPen = 5;
    m_fill.setFillColor(kXorFill);
    getPen().setColor(kXorPen);
    m_xorMode = true;
}

void xlsWindowDC::patInvert(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const bool kept = m_xorMode;
    m_xorMode = true;
    fillRect(x, y, w, h);
    m_xorMode = kept;
}

void xlsWindowDC::oval(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    updatePenBrush();
    m_dc->frameEllipse(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
    finishPenBrush();
}

void xlsWindowDC::fillOval(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_fill.getPattern() == kFillNone || w <= 0 || h <= 0) {
        return;
    }
    updatePenBrush();
    m_dc->fillEllipse(x + m_translateX, y + m_translateY, x + w + m_translateX, y + h + m_translateY);
    finishPenBrush();
}

void xlsWindowDC::invertOval(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const bool kept = m_xorMode;
    m_xorMode = true;
    oval(x, y, w, h);
    m_xorMode = kept;
}

void xlsWindowDC::draw3DBubble(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const xlsBrush* brush, const xlsPen* pen)
{
    constexpr int kBubbleGradient = 72;
    constexpr int kBubbleStyle = 7;
    constexpr int kBubbleVariant = 4;
    constexpr int kBubbleDarkening = 150;
    constexpr int32_t kHighlight = 1;  // palette white
    if (pen != nullptr) {
        getPen().set(pen->getStyle(), pen->getColor(), pen->getWeight(), pen->isAuto());
    }
    // Of the brush only the colour (and a picture's index) stays: the bubble's own gradient
    // replaces its pattern.
    if (brush != nullptr) {
        m_fill.setFillColor(brush->getFillColor());
        if (brush->getPattern() == kPictureTiled || brush->getPattern() == kPictureStretched) {
            m_fill.setImageIndex(brush->getImageIndex());
        }
    }
    m_fill.setPattern(kBubbleGradient);
    m_fill.setGradientVariant(kBubbleStyle, kBubbleVariant);
    m_darkening = kBubbleDarkening;
    m_fill.setPatternColor(kHighlight);
    updatePenBrush();
    m_dc->beginPath(1);
    m_dc->ellipse(x1 + m_translateX, y1 + m_translateY, x2 + m_translateX, y2 + m_translateY);
    m_dc->endPath();
    m_dc->fillPath();
    m_dc->abortPath();
    finishPenBrush();
    m_fill.setPattern(kFillSolid);
    m_fill.setGradientVariant(0, 0);
    updatePenBrush();
    finishPenBrush();
}

void xlsWindowDC::semiTransparentRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int alpha)
{
    const uint8_t kept = m_dc->fillAlpha;
    m_dc->fillAlpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    fillWithColor(x, y, w, h, colour);
    m_dc->fillAlpha = kept;
}

void xlsWindowDC::semiTransparent(const std::vector<xlsPixelRect>& region, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t colour, int alpha)
{
    const xlsPixelRect area{x, y, x + w - 1, y + h - 1};
    for (const xlsPixelRect& rect : region) {
        const xlsPixelRect part = rect.intersect(area);
        if (!part.isEmpty()) {
            semiTransparentRect(part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1, colour,
                                alpha);
        }
    }
}

void xlsWindowDC::paint3dRect(int32_t x, int32_t y, int32_t w, int32_t h, bool raised)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const int32_t lit = raised ? kPaletteHighlight : kPaletteShadow;
    const int32_t shaded = raised ? kPaletteShadow : kPaletteHighlight;
    fillWithColor(x, y, w, 1, lit);
    fillWithColor(x, y + 1, 1, h - 1, lit);
    fillWithColor(x + 1, y + 1, w - 2, h - 2, kPaletteFace);
    fillWithColor(x + 1, y + h - 1, w - 1, 1, shaded);
    fillWithColor(x + w - 1, y + 1, 1, h - 2, shaded);
}

void xlsWindowDC::fillWithColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour)
{
    int keptPattern = m_fill.getPattern();
    int32_t keptFill = m_fill.getFillColor();
    int32_t keptPatternColour = m_fill.getPatternColor();
    m_fill.setPattern(kFillSolid);
    m_fill.setFillColor(colour);
    fillRect(x, y, w, h);
    m_fill.setPattern(keptPattern);
    m_fill.setFillColor(keptFill);
    m_fill.setPatternColor(keptPatternColour);
}

void xlsWindowDC::fillGradientColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1, int32_t colour2,
                                    int vertical)
{
    TqKdwBrush gradient;
    gradient.createGradientBrush(static_cast<int8_t>(vertical != 0 ? 2 : 1), 1,
                                 static_cast<uint32_t>(colour1 & 0xFFFFFF), static_cast<uint32_t>(colour2 & 0xFFFFFF),
                                 nullptr, nullptr);
    TqKdwBrush* previous = m_dc->setBrush(&gradient);
    m_dc->fillRect(x1, y1, x2, y2);
    if (previous != nullptr) {
        m_dc->setBrush(previous);
    }
}
