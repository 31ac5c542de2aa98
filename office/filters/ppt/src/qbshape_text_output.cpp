// Writing laid-out shape text into a viewer page: text lines with their runs, fonts and
// links, bullets (as characters or, without a glyph, as small shapes), numbers, and the
// paragraph tags around bulleted and wrapped paragraphs.
#include <algorithm>
#include <climits>

#include "ebase/tq_paths.h"
#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "qbgeometry.h"
#include "qbshape_text.h"

namespace {

bool IsDigit(uint32_t ch) { return ch >= '0' && ch <= '9'; }
bool Scales(int32_t percent) { return percent >= 25 && percent <= 400; }
int32_t ScaledBy(int32_t value, int32_t percent)
{
    const int64_t scaled = Scales(percent) ? int64_t{value} * percent / 100 : value;
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, -INT16_MAX, INT16_MAX));
}
uint16_t Degrees(int32_t value) { return static_cast<uint16_t>((value % 360 + 360) % 360); }

int8_t BulletKind(uint16_t ch)
{
    switch (ch) {
        case 0xFC: return 8;
        case 'u': return 3;
        case 0xA7:
        case 'n':
        case 0x25AA:
        case 0x25A0:
        case 0x25A3: return 5;
        case 0xD8: return 7;
        case 'v': return 4;
        case '-':
        case 0x2013: return 9;
        case 0x25A1: return 6;
        case 0x25CB: return 2;
        default: return 1;
    }
}

void SetFaceName(KDWFont& font, const BString& name)
{
    std::fill(std::begin(font.faceName), std::end(font.faceName), 0);
    const uint32_t n = std::min<uint32_t>(name.length(), 32);
    for (uint32_t i = 0; i < n; ++i) {
        font.faceName[i] = name.at(i).unicode;
    }
}

// The painter reads the first word as the depth of the glyphs below the line's y, the second
// as their height above their baseline.
void SetExtents(KDWTextLine& line, int32_t ascent, int32_t descent)
{
    line.descent = static_cast<uint16_t>(std::clamp(descent, 0, UINT16_MAX));
    line.descent2 = static_cast<uint16_t>(std::clamp(ascent, 0, UINT16_MAX));
}

// The one-slide case puts fonts and links straight into the viewer document's tables.
KDWDoc& TargetDoc(const QbTextEnv& env, KDWComposer& composer)
{
    return env.document != nullptr ? *env.document : composer.doc;
}

}  // namespace

void QbShape::makeKDWText(char shadowed, KDWComposer& composer, KDWPage* page, const QbTextEnv& env)
{
    if (textBox == nullptr || !textBox->HasText() || page == nullptr) {
        return;
    }
    QbShapeText(*this, env, composer, page, shadowed != 0).Run();
}

int QbShape::addHyperlinkInfo(KDWComposer& composer, KDWPage*)
{
    if (hyperlink.isEmpty()) {
        return -1;
    }
    int16_t index = -1;
    FindOrAddHyperLink(composer.doc, index, hyperlink,
                       static_cast<int16_t>(std::min<uint32_t>(hyperlink.length(), INT16_MAX)), 0, -1, false);
    return index;
}

void QbShape::ChangeTextRegion()
{
    if ((ooxml == 0 && IsTurned()) || (ooxml != 0 && baseRotation % 180 != 0)) {
        SwapPosAndWH();
    }
    if (FlipV()) {
        rotation = (180 - rotation) % 360;
    }
    if (FlipH()) {
        rotation = -rotation;
    }
    rotation = (rotation % 360 + 360) % 360;
    if (textBox == nullptr || textBox->vertical == 0) {
        return;
    }
    const int textTurn = (textBox->textRotation % 360 + 360) % 360;
    if (textTurn == 180) {
        textBox->vertical = 0;
        rotation = (rotation + 270) % 360;
        SwapPosAndWH();
    } else if (textTurn == 270 || (textTurn == 0 && rotation == 270)) {
        textBox->vertical = 0;
        rotation = 0;
        SwapPosAndWH();
    }
}

void QbShapeText::Run()
{
    shape.ClampGeometry();
    shape.ChangeTextRegion();
    left = shape.position.x + box.insetLeft;
    if (box.lines == nullptr) {
        return;
    }
    if (box.vertical != 0) {
        rearrangeSeroTextLines();
        PlaceVertical();
    } else {
        rearrangeGaroTextLines();
        PlaceHorizontal();
    }
    for (uint32_t i = 0; i < shape.tempLines.count(); ++i) {
        delete shape.tempLines.at(i);
    }
    shape.tempLines.resize(0);
    shape.textLines.resize(0);
}

int16_t QbShapeText::addKDWFontEx(const KDWFont& wanted)
{
    int16_t index = -1;
    FindOrAddFont(TargetDoc(env, composer), index, wanted, true);
    return index < 0 ? 0 : index;
}

int16_t QbShapeText::addKDWFont(QbTextAtt& att)
{
    GetShadowColor(att);
    KDWFont wanted;
    att.SetKDWFont(wanted);
    return addKDWFontEx(wanted);
}

int16_t QbShapeText::addHyperlinkInfoEx(const BString& target)
{
    if (target.isEmpty()) {
        return -1;
    }
    int16_t index = -1;
    FindOrAddHyperLink(TargetDoc(env, composer), index, target,
                       static_cast<int16_t>(std::min<uint32_t>(target.length(), INT16_MAX)), 0, -1, false);
    return index;
}

int32_t QbShapeText::GetShadowColor(QbTextAtt& att)
{
    if (att.shadow == 0) {
        att.shadowColor = -1;
        return -1;
    }
    uint32_t fill = 0xFFFFFF;
    if (shape.fillStyle != nullptr) {
        fill = shape.fillStyle->foreColor.ToBgr();
    } else if (env.defaultFill != nullptr) {
        const QbFillStyle& d = *env.defaultFill;
        fill = (d.kind == kQbFillPattern ? d.backColor : d.foreColor).ToBgr();
    }
    const uint32_t masked = fill & 0xF0F0F0;
    uint32_t shadow = 0;
    if (masked == 0xF0F0F0) {
        shadow = 0xC0C0C0;
    } else if (masked != 0) {
        shadow = att.color.ToBgr() == 0 ? 0xFFFFFF : 0;
    } else {
        shadow = (att.color.ToBgr() & 0xF0F0F0) == 0xF0F0F0 ? 0x808080 : 0xFFFFFF;
    }
    att.shadowColor = static_cast<int32_t>(shadow);
    return att.shadowColor;
}

KDWTextLine* QbShapeText::StartTextLine(int32_t x, int32_t y, int32_t rotation)
{
    auto* line = static_cast<KDWTextLine*>(KDWComposer::AddData(page, kKDWTextLine));
    if (line == nullptr) {
        return nullptr;
    }
    line->x = x;
    line->y = y;
    line->width = 0;
    line->height = 0;
    line->rotation = Degrees(rotation);
    line->SetCenterPoint(shape.centre.x, shape.centre.y);
    return line;
}

void QbShapeText::AddRun(KDWTextLine& out, const QbTextLine& line, int i, QbTextAtt& att)
{
    KDWText* run = KDWComposer::AddText(&out);
    if (run == nullptr) {
        return;
    }
    run->fontId = addKDWFont(att);
    run->linkId = addHyperlinkInfoEx(line.GetHyperString(i));
}

void QbShapeText::deleteKDWTextLine(KDWTextLine* line)
{
    const int n = page->GetDataSize();
    if (line != nullptr && n > 0 && page->dataObjects[static_cast<uint32_t>(n - 1)] == line) {
        KDWDelete(line);
        page->dataObjects.resize(static_cast<uint32_t>(n - 1));
    }
}

BString QbShapeText::getBulletFont(const QbBullet& bullet, const QbTextAtt& text) const
{
    if (bullet.fontName.isEmpty() || bullet.fontName.compare(BString("Arial")) == 0 || bullet.ch == '-' ||
        bullet.ch == 0x2013) {
        return text.faceName;
    }
    return bullet.fontName;
}

void QbShapeText::addBulletChar(const QbTextLine& line, int32_t x, int32_t y)
{
    const QbBullet& bullet = *line.bullet;
    QbTextAtt& att = Att(line.length() > 0 ? line.text(0).attIndex : 0);
    const BString face = getBulletFont(bullet, att);
    const bool plainChar = bullet.ch == '-' || bullet.ch == 0x2013 || bullet.ch == ' ';
    bool glyph = plainChar;
    if (!glyph) {
        const BString asked = bullet.ch == 0x2022 ? BString() : face;
        const char* name = asked.latin1();
        glyph = TqIsBulletFont(name != nullptr ? name : "", static_cast<int>(asked.length())) != 0;
    }
    const QbColor color = bullet.followText != 0 ? att.color : bullet.color;
    if (glyph) {
        KDWTextLine* out = StartTextLine(x, y, 0);
        if (out == nullptr) {
            return;
        }
        out->SetBulletChar(1);
        out->height = ScaledBy(getCharHeight(att), bullet.size);
        int32_t ascent = 0;
        int32_t descent = 0;
        getCharExtents(att, ascent, descent);
        SetExtents(*out, ascent, descent);
        KDWFont wanted;
        SetFaceName(wanted, face);
        wanted.size = static_cast<int16_t>(std::clamp(ScaledBy(att.size, bullet.size) * 20, 0, INT16_MAX));
        wanted.color = static_cast<int32_t>(color.ToBgr());
        wanted.strikeOut = static_cast<int8_t>(att.styleBit8);
        wanted.emboss = static_cast<int8_t>(att.styleBit9);
        wanted.shadowColor = GetShadowColor(att);
        KDWText* run = KDWComposer::AddText(out);
        if (run == nullptr) {
            return;
        }
        run->fontId = addKDWFontEx(wanted);
        run->chars.Add(bullet.ch == 0x2013 ? uint16_t{'-'} : bullet.ch);
        out->width = getCharWidth(att, bullet.ch);
        return;
    }
    const double s = ScaledBy(att.size, bullet.size) * 20 * 0.865;
    const double factor = BulletFactor(bullet.ch, 0.296);
    const auto side = static_cast<int32_t>(s * factor);
    double top = y - s - s / 4;
    if (factor != 1.0) {
        top += (s - s * factor) / 2;
    }
    BPoint corner(x, static_cast<int32_t>(top));
    if (shape.rotation != 0) {
        corner = QbRotatePoint(shape.centre, corner, shape.rotation);
    }
    auto* tmpl = static_cast<KDWTemplate*>(KDWComposer::AddData(page, kKDWTemplate));
    if (tmpl == nullptr) {
        return;
    }
    tmpl->shapeType = 210;
    tmpl->x = corner.x;
    tmpl->y = corner.y;
    tmpl->width = side;
    tmpl->height = side;
    if (shape.rotation != 0) {
        if (auto* turn = static_cast<KDWTmplPropRotate*>(tmpl->AddTmplProp(0)); turn != nullptr) {
            turn->value = Degrees(shape.rotation);
        }
    }
    if (auto* kind = static_cast<KDWTmplPropBullet*>(tmpl->AddTmplProp(22)); kind != nullptr) {
        kind->color = static_cast<int32_t>(color.ToBgr());
        kind->bulletKind = BulletKind(bullet.ch);
    }
    if (att.shadow != 0) {
        if (auto* shade = static_cast<KDWTmplPropShadow*>(tmpl->AddTmplProp(7)); shade != nullptr) {
            shade->on = 1;
            shade->preset = 1;
            shade->values[0] = GetShadowColor(att);
            shade->values[1] = 0xFFFFFF;
            shade->values[2] = 35;
            shade->values[3] = 35;
            shade->opacity = 255;
        }
    }
}

int32_t QbShapeText::addNumberChar(const QbTextLine& line, int32_t x, int32_t y, int32_t rotation)
{
    const QbNumber& number = *line.number;
    QbTextAtt& att = Att(line.length() > 0 ? line.text(0).attIndex : 0);
    int32_t sum = 0;
    for (uint32_t i = 0; i < number.text.length(); ++i) {
        sum += getCharWidth(att, number.text.at(i).unicode);
    }
    if (sum != 0) {
        sum += getCharWidth(att, ' ') / 2;
    }
    const int32_t width = ScaledBy(sum, number.size);
    KDWTextLine* out = StartTextLine(x, y, rotation);
    if (out == nullptr) {
        return width;
    }
    out->SetBulletChar(1);
    out->height = ScaledBy(getCharHeight(att), number.size);
    out->width = width;
    KDWFont wanted;
    SetFaceName(wanted, att.faceName);
    wanted.bold = static_cast<int8_t>(att.bold);
    wanted.italic = static_cast<int8_t>(att.italic);
    wanted.strikeOut = static_cast<int8_t>(att.styleBit8);
    wanted.emboss = static_cast<int8_t>(att.styleBit9);
    wanted.engrave = static_cast<int8_t>(att.further);
    wanted.size = static_cast<int16_t>(std::clamp(ScaledBy(att.size, number.size) * 20, 0, INT16_MAX));
    wanted.color = static_cast<int32_t>((number.followText != 0 ? att.color : number.color).ToBgr());
    KDWText* run = KDWComposer::AddText(out);
    if (run != nullptr) {
        run->fontId = addKDWFontEx(wanted);
        for (uint32_t i = 0; i < number.text.length(); ++i) {
            run->chars.Add(number.text.at(i).unicode);
        }
    }
    return width;
}

KDWTag* AddPageTag(KDWPage* page, uint32_t kind, const BRect& box)
{
    auto* tag = static_cast<KDWTag*>(KDWComposer::AddData(page, kKDWTag));
    if (tag == nullptr) {
        return nullptr;
    }
    tag->x = box.left;
    tag->y = box.top;
    tag->width = box.right - box.left;
    tag->height = box.bottom - box.top;
    tag->tagKind = kind;
    return tag;
}

KDWTag* QbShapeText::AddKDWTag(uint32_t kind, const QbTextLine* line)
{
    KDWTag* tag = AddPageTag(page, kind, shape.Box());
    if (tag == nullptr) {
        return nullptr;
    }
    if (line != nullptr) {
        const uint8_t align = line->alignment == 1   ? 2
                              : line->alignment == 2 ? 1
                                                     : static_cast<uint8_t>(line->alignment);
        tag->SetParagraphInfo(line->bulletPos - line->textPos,
                              _TqRect{box.insetLeft, box.insetTop, box.insetRight, box.insetBottom}, align,
                              line->lineSpacing * 20, line->spaceBefore * 20, line->spaceAfter * 20, 0);
    }
    return tag;
}

void QbShapeText::SetTagPos(KDWTag& open, int firstRecord)
{
    int32_t minX = INT32_MAX;
    int32_t maxRight = INT32_MIN;
    int32_t minTop = INT32_MAX;
    int32_t maxBottom = INT32_MIN;
    for (int i = firstRecord; i < page->GetDataSize(); ++i) {
        KDWData* record = page->dataObjects[static_cast<uint32_t>(i)];
        if (record == nullptr) {
            continue;
        }
        minX = std::min(minX, record->x);
        maxRight = std::max(maxRight, record->x + record->width);
        // Text lines stand on their y; the paragraph reaches from the highest top to the
        // lowest bottom of what it holds.
        const int32_t bottom = record->GetType() == kKDWTextLine ? record->y : record->y + record->height;
        minTop = std::min(minTop, bottom - record->height);
        maxBottom = std::max(maxBottom, bottom);
    }
    if (minX == INT32_MAX) {
        return;
    }
    open.x = minX;
    open.width = maxRight - minX;
    open.y = minTop;
    open.height = maxBottom - minTop;
}

void QbShapeText::CloseTag()
{
    if (openTag == nullptr) {
        return;
    }
    SetTagPos(*openTag, openTagRecord);
    const int32_t x = openTag->x;
    const int32_t y = openTag->y;
    const int32_t w = openTag->width;
    const int32_t h = openTag->height;
    openTag = nullptr;
    if (KDWTag* closing = AddKDWTag(kQbTagClose, nullptr); closing != nullptr) {
        closing->x = x;
        closing->y = y;
        closing->width = w;
        closing->height = h;
    }
}

void QbShapeText::PlaceHorizontal()
{
    const uint32_t n = shape.textLines.count();
    const int64_t total = TotalSpacing();
    int32_t widest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        widest = std::max(widest, shape.textLines.at(i)->lineWidth);
    }
    const int64_t freeHeight = static_cast<int64_t>(shape.height) - box.insetTop - box.insetBottom - total;
    int64_t y = shape.position.y + box.insetTop;
    if (box.anchor == 3 || box.anchor == 6 || box.anchor == 8) {
        y += freeHeight;
    } else if (box.anchor == 2 || box.anchor == 5) {
        y += freeHeight / 2;
    }
    int32_t edge = left;
    const int32_t freeWidth = shape.width - box.insetLeft - box.insetRight - widest;
    if (box.anchor >= 4 && box.anchor <= 6 && freeWidth > 0) {
        edge += freeWidth / 2;
    }
    const QbTextLine* previous = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        QbTextLine& line = *shape.textLines.at(i);
        const bool previousEnds =
            previous != nullptr && (previous->lineKind == kLineAlone || previous->lineKind == kLineLast);
        y += (static_cast<int64_t>(line.lineSpacing) + line.spaceBefore + (previousEnds ? previous->spaceAfter : 0)) *
             20;
        if (openTag != nullptr && line.wrapped == 0) {
            CloseTag();
        } else if (openTag == nullptr && (line.HasBulletOrNumber() || line.wrapped != 0)) {
            openTagRecord = page->GetDataSize();
            openTag = AddKDWTag(kQbTagOpen, &line);
            ++openTagRecord;
        }
        if (line.length() > 0) {
            const int32_t shift = line.lineSpacing * 20 / (n == 1 ? 12 : 6);
            left = edge;
            makeTextGaroLine(line, static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)), shift);
        }
        if (openTag != nullptr && (line.lineKind == kLineLast || (line.wrapped == 0 && line.HasBulletOrNumber()))) {
            CloseTag();
        }
        previous = &line;
    }
    CloseTag();
}

void QbShapeText::makeTextGaroLine(QbTextLine& line, int32_t y, int32_t shift)
{
    const int32_t edge = left;
    int32_t start = getTextStartPos(line, edge, false);
    int32_t x = start + getAlignOffsetX(line, start);
    const int32_t bulletX = x + getBulletOffset(line);
    const int32_t baseline = y - shift;
    const int32_t rotation = shape.rotation + box.textRotation + line.extraRotation;
    const bool onlyBreak = line.length() == 1 && (line.text(0).ch == 10 || line.text(0).ch == 11);
    if (!onlyBreak && line.lineKind < kLineMiddle) {
        if (line.bullet != nullptr) {
            addBulletChar(line, bulletX, baseline);
        }
        if (line.number != nullptr) {
            const int32_t numberWidth = addNumberChar(line, bulletX, baseline, shape.rotation + line.extraRotation);
            if (numberWidth > start - edge) {
                start = edge + numberWidth;
                x = start + getAlignOffsetX(line, start);
            }
        }
    }
    int32_t ascent = 0;
    int32_t descent = 0;
    getMaxDescentOfCurLine(line, ascent, descent);
    const bool rightToLeft = line.RightToLeft();
    KDWTextLine* out = nullptr;
    int32_t outWidth = 0;
    int32_t attIndex = INT32_MIN;
    auto finish = [&]() {
        if (out == nullptr) {
            return;
        }
        out->width = outWidth;
        if (out->runs.count() == 0) {
            deleteKDWTextLine(out);
        } else if (rightToLeft) {
            out->AddBidiInfo(1, 0, static_cast<int16_t>(std::min(out->GetTotalTextLength() - 1, INT16_MAX)));
        }
        out = nullptr;
    };
    auto begin = [&](int32_t at) {
        out = StartTextLine(at, baseline, rotation);
        outWidth = 0;
        attIndex = INT32_MIN;
        if (out != nullptr) {
            SetExtents(*out, ascent, descent);
        }
    };
    begin(x);
    for (int i = 0; i < line.length() && out != nullptr; ++i) {
        const QbText& t = line.text(i);
        if (t.ch == 9) {
            const int32_t next = out->x + outWidth + t.width;
            finish();
            begin(next);
            continue;
        }
        if (t.ch == 10 || t.ch == 11 || t.ch == 13) {
            continue;
        }
        QbTextAtt& att = Att(t.attIndex);
        if (t.attIndex != attIndex || out->runs.count() == 0) {
            AddRun(*out, line, i, att);
            attIndex = t.attIndex;
        }
        KDWText* run = out->runs.count() > 0 ? out->runs[out->runs.count() - 1] : nullptr;
        if (run != nullptr) {
            run->chars.Add(static_cast<uint16_t>(t.ch == 0xA0 ? ' ' : t.ch));
        }
        outWidth += t.width;
        out->height = std::max(out->height, getCharHeight(att));
    }
    finish();
}

int64_t QbShapeText::TotalSpacing() const
{
    int64_t total = 0;
    for (uint32_t i = 0; i < shape.textLines.count(); ++i) {
        const QbTextLine& line = *shape.textLines.at(i);
        total += (static_cast<int64_t>(line.lineSpacing) + line.spaceBefore + line.spaceAfter) * 20;
    }
    return total;
}

int64_t QbShapeText::getStartX()
{
    const int64_t total = TotalSpacing();
    const int64_t available = static_cast<int64_t>(shape.width) - box.insetLeft - box.insetRight;
    int64_t x = 0;
    if (box.anchor == 3 || box.anchor == 6 || box.anchor == 8) {
        x = shape.position.x + box.insetLeft + total;
    } else if (box.anchor == 2 || box.anchor == 5) {
        x = shape.position.x + shape.width - box.insetRight - (available - total) / 2;
    } else {
        x = shape.position.x + shape.width - box.insetRight;
    }
    return x + box.insetLeft;
}

void QbShapeText::PlaceVertical()
{
    const uint32_t n = shape.textLines.count();
    int64_t x = getStartX();
    const int32_t top =
        shape.position.y + box.insetTop + (shadowed && shape.shadow != nullptr ? shape.shadow->offsetY : 0);
    const QbTextLine* previous = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        QbTextLine& line = *shape.textLines.at(i);
        const bool previousEnds =
            previous != nullptr && (previous->lineKind == kLineAlone || previous->lineKind == kLineLast);
        x -= (static_cast<int64_t>(line.spaceBefore) + line.lineSpacing + (previousEnds ? previous->spaceAfter : 0)) *
             20;
        if (line.length() > 0) {
            makeTextSeroLine(line, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)), top,
                             line.lineSpacing * 20 / 12);
        }
        previous = &line;
    }
}

void QbShapeText::makeTextSeroLine(QbTextLine& line, int32_t x, int32_t top, int32_t shift)
{
    const uint8_t m = shape.textLineFlag;
    int32_t y = getTextStartPos(line, top, true);
    const int32_t a = getAlignOffsetY(line, y, getTextLineHeight(line));
    const bool singleSpace = line.length() == 1 && line.text(0).ch == ' ';
    if (line.lineKind < kLineMiddle && !singleSpace && line.HasBulletOrNumber()) {
        const int32_t bulletY = y + a + getBulletOffset(line) + getBulletSize(line);
        if (line.bullet != nullptr) {
            addBulletChar(line, x, bulletY);
        }
        if (line.number != nullptr) {
            addNumberChar(line, x, bulletY, line.extraRotation + shape.rotation);
        }
    }
    const int32_t rotation = line.extraRotation + shape.rotation + box.textRotation;
    bool previousDigit = false;
    for (int i = 0; i < line.length(); ++i) {
        const QbText& t = line.text(i);
        QbTextAtt& att = Att(t.attIndex);
        const int32_t h = getCharHeight(att);
        if (t.ch == 9) {
            y = jumpToNextTab(line, top, y);
            continue;
        }
        if (t.ch == ' ') {
            y += h / 4;
            continue;
        }
        if (t.ch == 10 || t.ch == 11 || t.ch == 13) {
            continue;
        }
        const bool digit = IsDigit(t.ch);
        const bool upright = m == 2 ? (t.ch > 0x3040 || digit) : t.ch > 0xFE;
        if (!upright && i > 0 && (previousDigit != digit)) {
            y += h - t.width;
        }
        int32_t w = t.width;
        const bool pair = m == 2 && digit && i + 1 < line.length() && IsDigit(line.text(i + 1).ch);
        if (pair) {
            w = 2 * getCharWidth(att, '2');
        }
        y += upright ? h : t.width;
        int32_t lx = x - shift;
        int32_t ly = y + a;
        if (!upright && m != 0) {
            lx += (h - w) / 2;
            ly += (h - w) / 2;
        } else if (upright && digit && !pair) {
            lx += w / 2;
        }
        KDWTextLine* out = StartTextLine(lx, ly, rotation + (upright ? 0 : 90));
        if (out == nullptr) {
            return;
        }
        out->width = w;
        out->height = h;
        out->align = static_cast<int8_t>(line.alignment);
        AddRun(*out, line, i, att);
        if (KDWText* run = out->runs.count() > 0 ? out->runs[0] : nullptr; run != nullptr) {
            run->chars.Add(static_cast<uint16_t>(t.ch));
            if (pair) {
                run->chars.Add(static_cast<uint16_t>(line.text(i + 1).ch));
            }
        }
        if (line.RightToLeft()) {
            out->AddBidiInfo(1, 0, static_cast<int16_t>(pair ? 1 : 0));
        }
        previousDigit = digit;
        if (pair) {
            ++i;
        }
    }
}
