// Measuring shape text with the engine's fonts, in twips at 96 dots per inch and 100 percent.
#include <algorithm>
#include <cstdlib>

#include "model/script_widths.h"
#include "qbshape_text.h"

namespace {

struct BulletWidth {
    uint16_t ch;
    double factor;
};

// Side of a bullet character's square as a share of the text height.
constexpr BulletWidth kBulletWidths[] = {
    {0x2022, 0.296}, {'u', 1.0},      {0x00A7, 0.37},  {0x25CB, 0.703}, {'l', 0.703},  {0x25CF, 0.5},
    {'v', 0.785},    {0x00D8, 0.777}, {0x00FC, 0.814}, {0x25A1, 0.9},   {0x25A0, 0.9}, {0x25A3, 0.5},
    {'n', 0.7},      {0x25AA, 0.37},  {0x2013, 0.7},   {'-', 0.36},
};

}  // namespace

QbShapeText::QbShapeText(QbShape& s, const QbTextEnv& e, KDWComposer& c, KDWPage* p, bool shadow)
    : shape(s), box(*s.textBox), env(e), composer(c), page(p), shadowed(shadow)
{
    font.setFontCoordinateType(2, 100, 96, 96);
}

double QbShapeText::BulletFactor(uint16_t ch, double unlisted)
{
    for (const BulletWidth& entry : kBulletWidths) {
        if (entry.ch == ch) {
            return entry.factor;
        }
    }
    return unlisted;
}

QbTextAtt& QbShapeText::Att(int32_t index) { return env.attributes != nullptr ? env.attributes->Get(index) : plain; }

BFont& QbShapeText::FontOf(const QbTextAtt& att, bool halfForScript)
{
    const int32_t height = halfForScript ? att.Height() : att.FullHeight();
    const int n = std::min<int>(static_cast<int>(att.faceName.length()), BFont::kMaxName);
    font.setFontName(reinterpret_cast<const uint16_t*>(att.faceName.unicode()), n);
    font.setFontInfo(std::max(height, 0), att.bold, att.underline, 0, att.italic, -1, 0, 0);
    return font;
}

int32_t QbShapeText::getOneCharWidth(const QbTextAtt& att, uint16_t ch, uint16_t previous, uint16_t beforePrevious,
                                     uint16_t next, uint16_t afterNext)
{
    if (ch == 10 || ch == 11 || ch == 13 || att.size <= 0) {
        return 0;
    }
    int32_t width = 0;
    uint16_t shown = ch == 0x00A0 ? ' ' : ch;
    TqGetCharWidth(&FontOf(att, true), width, shown, previous, beforePrevious, next, afterNext);
    return std::max(width, 0);
}

int32_t QbShapeText::getCharWidth(const QbTextAtt& att, uint16_t ch) { return getOneCharWidth(att, ch, 0, 0, 0, 0); }

int32_t QbShapeText::getCharHeight(const QbTextAtt& att) { return FontOf(att, true).getCharHeight(); }

void QbShapeText::getCharExtents(const QbTextAtt& att, int32_t& ascent, int32_t& descent)
{
    // The font manager answers in device pixels; the page's text line holds twips, and the
    // painter stands the glyphs that far above the line's y.
    BFont& f = FontOf(att, true);
    ascent = f.GetCoordinateY(f.getCharAscent(), true);
    descent = f.GetCoordinateY(f.getCharDescent(), true);
}

void QbShapeText::getMaxDescentOfCurLine(const QbTextLine& line, int32_t& ascent, int32_t& descent)
{
    ascent = 0;
    descent = 0;
    int32_t last = -1;
    for (int i = 0; i < line.length(); ++i) {
        if (line.text(i).attIndex == last) {
            continue;
        }
        last = line.text(i).attIndex;
        int32_t a = 0;
        int32_t d = 0;
        getCharExtents(Att(last), a, d);
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
    }
}

int32_t QbShapeText::getBulletSize(const QbTextLine& line)
{
    const QbTextAtt& first = Att(line.length() > 0 ? line.text(0).attIndex : 0);
    if (line.number != nullptr) {
        int32_t sum = 0;
        for (uint32_t i = 0; i < line.number->text.length(); ++i) {
            sum += getCharWidth(first, line.number->text.at(i).unicode);
        }
        return sum;
    }
    if (line.bullet != nullptr) {
        return static_cast<int32_t>(first.FullHeight() * BulletFactor(line.bullet->ch, 1.0)) + 10;
    }
    return 0;
}

int32_t QbShapeText::getBulletOffset(const QbTextLine& line)
{
    if (!line.HasBulletOrNumber()) {
        return 0;
    }
    if (line.bulletPos == line.textPos) {
        return -getBulletSize(line);
    }
    return -std::abs(line.bulletPos - line.textPos);
}

int32_t QbShapeText::getTextStartPos(const QbTextLine& line, int32_t edge, bool vertical)
{
    int32_t start = edge;
    if (line.lineKind == kLineMiddle || line.lineKind == kLineLast) {
        start = edge + line.textPos;
    } else if (line.HasBulletOrNumber()) {
        if (line.bulletPos < line.textPos) {
            start = edge + line.textPos + (line.bulletPos < 0 ? -line.bulletPos : 0);
        } else if (line.bulletPos > line.textPos) {
            start = edge + line.bulletPos;
        } else {
            const int32_t bulletWidth = getBulletSize(line);
            start = edge + line.textPos + (vertical ? bulletWidth / 2 : bulletWidth);
        }
    } else {
        start = edge + line.bulletPos;
    }
    return std::max(start, edge);
}

int32_t QbShapeText::getAlignOffsetX(const QbTextLine& line, int32_t start)
{
    if (box.anchor >= 4 && box.anchor <= 6) {
        return 0;
    }
    const int32_t free =
        shape.width - box.insetLeft - box.insetRight - (start - shape.position.x - box.insetLeft) - line.lineWidth;
    if (free <= 0) {
        return 0;
    }
    switch (line.alignment) {
        case 1:
        case 4: return free / 2;
        case 2: return free;
        default: return 0;
    }
}

int32_t QbShapeText::getTextLineHeight(const QbTextLine& line)
{
    int32_t sum = 0;
    for (int i = 0; i < line.length(); ++i) {
        const QbText& t = line.text(i);
        const QbTextAtt& att = Att(t.attIndex);
        sum += t.ch < 0xFF ? t.width : getCharHeight(att);
    }
    return sum;
}

int32_t QbShapeText::getAlignOffsetY(const QbTextLine& line, int32_t start, int32_t lineHeight)
{
    const int32_t free =
        shape.height - box.insetTop - box.insetBottom - (start - shape.position.y - box.insetTop) - lineHeight;
    if (free <= 0) {
        return 0;
    }
    switch (line.alignment) {
        case 1:
        case 4: return free / 2;
        case 2: return free;
        default: return 0;
    }
}
