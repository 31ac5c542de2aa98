#include "ppt/qbshape.h"

#include <algorithm>
#include <memory>
#include <new>

#include "ebase/sv_stream.h"
#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "ppt/ppt97_units.h"
#include "qbgeometry.h"

namespace {

// Master units (575 to the inch, as every reader of the format counts them) to twips.
int32_t ShadowMasterToTwips(int32_t value) { return TqMulDiv(value, 1440, 575); }
int32_t InsetEmuToTwips(int32_t value) { return static_cast<int32_t>(static_cast<int64_t>(value) * 1440 / 914400); }
int32_t SixteenToByte(uint32_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value) * 255 / 65536); }

void DeleteLines(BVector<QbTextLine>& lines)
{
    for (uint32_t i = 0; i < lines.count(); ++i) {
        delete lines.at(i);
    }
    lines.resize(0);
}

}  // namespace

QbPicture::~QbPicture()
{
    QbImageStyle::DeleteImageHandle(decoded);
    TqFree(raw);
}

QbTextBox::~QbTextBox()
{
    if (lines != nullptr) {
        DeleteLines(*lines);
        delete lines;
    }
    delete[] tabs;
}

QbShape::QbShape() { defaultAtt.size = 36; }

QbShape::~QbShape()
{
    delete fillStyle;
    delete arrowHeads;
    delete picture;
    delete textBox;
    delete shadow;
    delete tableProperty;
    // The output lines are the text box's paragraphs or temporary lines: not their own.
    textLines.resize(0);
    DeleteLines(tempLines);
    freeGeometryAtts();
}

QbColor QbShape::DerivedColor(const QbColor& base, uint32_t value)
{
    const int p = static_cast<int8_t>(value >> 16) * 100 / -255;
    if (static_cast<uint8_t>(value >> 8) == 2) {
        return base == QbColor() ? QbColor(255, 255, 255).light(p + 100) : base.light(p + 200);
    }
    return base.dark((p + 150) * 2);
}

bool QbShape::IsTurnedAngle(int degrees)
{
    const int r = (degrees % 360 + 360) % 360;
    return (r >= 45 && r <= 134) || (r >= 225 && r <= 314);
}

void QbShape::SetCentre()
{
    centre =
        BPoint(QbClampCoordinate(int64_t{position.x} + width / 2), QbClampCoordinate(int64_t{position.y} + height / 2));
}

BRect QbShape::Box() const
{
    return BRect(position.x, position.y, QbClampCoordinate(int64_t{position.x} + width),
                 QbClampCoordinate(int64_t{position.y} + height));
}

void QbShape::ClampGeometry()
{
    position = BPoint(QbClampCoordinate(position.x), QbClampCoordinate(position.y));
    width = std::max(0, QbClampCoordinate(width));
    height = std::max(0, QbClampCoordinate(height));
    SetCentre();
}

void QbShape::SwapPosAndWH()
{
    position.x += (width + 1) / 2 - (height + 1) / 2;
    position.y += (height + 1) / 2 - (width + 1) / 2;
    std::swap(width, height);
    SetCentre();
}

QbFillStyle& QbShape::MadeFill()
{
    if (fillStyle == nullptr) {
        fillStyle = new QbFillStyle();
        fillMade = 1;
    }
    return *fillStyle;
}

QbShadow& QbShape::MadeShadow()
{
    if (shadow == nullptr) {
        shadow = new QbShadow();
        shadowMade = 1;
    }
    return *shadow;
}

QbArrowHeads& QbShape::MadeArrowHeads()
{
    if (arrowHeads == nullptr) {
        arrowHeads = new QbArrowHeads();
        arrowsMade = 1;
    }
    return *arrowHeads;
}

QbTextBox& QbShape::MadeTextBox()
{
    if (textBox == nullptr) {
        OnNewTextBox(1);
    }
    return *textBox;
}

void QbShape::setFillStyle(uint16_t id, uint32_t value)
{
    QbFillStyle& fill = MadeFill();
    switch (id) {
        case 384: {
            const uint8_t type = static_cast<uint8_t>(value);
            static constexpr uint16_t kKinds[4] = {kQbFillSolid, kQbFillPattern, kQbFillTexture, kQbFillPicture};
            if (type <= 3) {
                fill.kind = kKinds[type];
            } else if (type <= 8) {
                fill.kind = kQbFillGradient;
                fill.gradientType = type == 5 || type == 6 ? type : 1;
                // A shade from a corner starts at the top left until fill-to values move it.
                if (type == 5) {
                    fill.gradientVariant = 1;
                }
                gradientFlag = 1;
            } else if (type == 9) {
                backgroundFill = 1;
            }
            break;
        }
        case 385: fill.foreColor = QbColor::FromBytes(value); break;
        case 386: fill.opacity = static_cast<uint8_t>(std::clamp(SixteenToByte(value), 0, 255)); break;
        case 387:
            fill.backColor =
                (value & 0x10000000u) != 0 ? DerivedColor(fill.foreColor, value) : QbColor::FromBytes(value);
            break;
        case 395: {
            if (fill.gradientType == 5 || fill.gradientType == 6) {
                break;
            }
            const int angle = static_cast<int16_t>(value >> 16);
            if (angle == -90) {
                fill.gradientType = 2;
            } else if (angle == -45) {
                fill.gradientType = 4;
                fill.gradientVariant = 1;
            } else if (angle == -135) {
                fill.gradientType = 3;
            }
            break;
        }
        case 396: {
            // A corner shade's variant is its corner, which only the fill-to values name.
            if (fill.gradientType == 5) {
                break;
            }
            const auto focus = static_cast<int32_t>(value);
            if (focus == 50) {
                fill.gradientVariant = fill.gradientType == 1 ? 3 : 4;
            } else if (focus == 100) {
                fill.gradientVariant = fill.gradientType == 4 ? 2 : 1;
            } else if (focus == 0 && fill.gradientType <= 4) {
                // The linear shade that focus 100 draws, drawn the other way: one way from
                // the back colour, never out and back.
                fill.gradientVariant = fill.gradientType == 4 ? 1 : 2;
            } else {
                fill.gradientVariant = fill.gradientType == 1 ? 4 : fill.gradientType == 6 ? 2 : 3;
            }
            break;
        }
        case 399:
            if (fill.gradientType == 5) {
                fill.gradientVariant = 2;
            }
            break;
        case 400:
            if (fill.gradientType == 5) {
                fill.gradientVariant = fill.gradientVariant == 2 ? 4 : 3;
            }
            break;
        default: break;
    }
}

void QbShape::setFillPicture(QbImageStyle* fillPicture, CImageLoader_ppt* loader)
{
    QbFillStyle& fill = MadeFill();
    if (fill.kind == kQbFillPattern) {
        auto* effect = new QbFillEffect();
        effect->effectKind = kQbFillPattern;
        effect->pattern = new QbPattern();
        if (fillPicture != nullptr) {
            effect->pattern->comparePattern(*fillPicture);
        }
        effect->pattern->fore = fill.foreColor;
        effect->pattern->back = fill.backColor;
        fill.setFillEffect(effect);
    } else if (fill.kind == kQbFillTexture || fill.kind == kQbFillPicture) {
        auto* effect = new QbFillEffect();
        effect->effectKind = fill.kind;
        if (fillPicture != nullptr && fillPicture->pixels != nullptr) {
            effect->image = fillPicture->pixels;
            fillPicture->pixels = nullptr;
            effect->pictureKind = fillPicture->kind;
            effect->pictureSize = fillPicture->size;
            effect->transparentColor = fillPicture->transparentColor;
            effect->decoded = 1;
        } else {
            effect->pictureKind = fillPicture != nullptr ? fillPicture->kind : 0;
            effect->pictureSize = fillPicture != nullptr ? fillPicture->size : 0;
            effect->loadLater = 1;
            fill.loader = loader;
        }
        fill.setFillEffect(effect);
    }
    delete fillPicture;
}

void QbShape::setGradient(int angle)
{
    QbFillStyle& fill = MadeFill();
    if (fill.gradientType == 1) {
        if (angle == 45) {
            fill.gradientType = 3;
        } else if (angle == 135) {
            fill.gradientType = 4;
        } else if (angle == 90 || angle == -90) {
            fill.gradientType = 2;
        }
        if (angle == -90) {
            std::swap(fill.foreColor, fill.backColor);
        }
    }
    auto* effect = new QbFillEffect();
    effect->effectKind = kQbFillGradient;
    effect->gradient =
        new QbGradient(fill.gradientType, static_cast<uint16_t>(fill.gradientVariant), fill.foreColor, fill.backColor);
    fill.setFillEffect(effect);
}

void QbShape::setShadow(uint16_t id, uint32_t value)
{
    QbShadow& s = MadeShadow();
    const auto signedValue = static_cast<int32_t>(value);
    switch (id) {
        case 512:
            if ((value & 0xFF) <= 5) {
                s.type = static_cast<uint8_t>(value);
            }
            break;
        case 513: s.color = QbColor::FromBytes(value); break;
        case 514: s.highlight = QbColor::FromBytes(value); break;
        case 516: s.opacity = static_cast<uint8_t>(std::clamp(SixteenToByte(value), 0, 255)); break;
        case 517: s.offsetX = signedValue / 575; break;
        case 518: s.offsetY = signedValue / 575; break;
        case 519: s.secondOffsetX = signedValue / 575; break;
        case 520: s.secondOffsetY = signedValue / 575; break;
        case 527: s.weight = signedValue; break;
        case 528: s.originX = ShadowMasterToTwips(signedValue); break;
        case 529: s.originY = ShadowMasterToTwips(signedValue); break;
        default:
            if (id >= 521 && id <= 526) {
                s.scale[id - 521] = ShadowMasterToTwips(signedValue);
            }
            break;
    }
}

void QbShape::setShadowStyle()
{
    if (shadow == nullptr) {
        return;
    }
    QbShadow& s = *shadow;
    const int x = s.offsetX;
    const int y = s.offsetY;
    switch (s.type) {
        case 0:
            if (x == 0 || y == 0) {
                s.style = 14;
            } else {
                s.style = y < 0 ? (x < 0 ? 1 : 2) : (x < 0 ? 5 : 6);
            }
            break;
        case 1: s.style = 13; break;
        case 2: setRichShadowStyle(s); break;
        case 5:
            if (x > 0 && y > 0) {
                s.style = 17;
            } else if (x < 0 && y < 0) {
                s.style = 18;
            }
            break;
        default: break;
    }
}

void QbShape::setRichShadowStyle(QbShadow& s)
{
    if (s.offsetX != 0) {
        if (s.originX < 0 && s.originY < 0) {
            s.style = 9;
        } else if (s.originX > 0 && s.originY > 0) {
            s.style = 10;
        }
        return;
    }
    const int a = s.scale[1];
    const int b = s.scale[3];
    const int d = s.scale[5];
    auto set = [&s](uint16_t style, int x, int y) {
        s.style = style;
        s.offsetX = x;
        s.offsetY = y;
    };
    if (d == 0 && a != 0 && b != 0) {
        const uint16_t style = a > 0 ? (b > 0 ? 3 : 7) : (b > 0 ? 4 : 8);
        set(style, -a / 575, -b / 575);
    } else if (d < 0 && b == 0 && a != 0) {
        set(a > 0 ? 11 : 12, -a / 575, 0);
    } else if (d < 0 && b < 0 && a != 0) {
        set(a > 0 ? 15 : 16, -a / 575, -b / 575);
    } else if (d < 0 && b > 0 && a == 0) {
        set(19, 0, b / 575);
    } else if (d == 0 && b < 0 && a == 0) {
        set(20, 0, b / 575);
    } else if (d < 0 && a > 0 && b > 0) {
        set(21, -a / 575, b / 575);
    }
}

void QbShape::setArrowStyle(uint16_t id, uint32_t value, int16_t arrowWidth, int16_t arrowLength)
{
    QbArrowHeads& arrows = MadeArrowHeads();
    const int w = arrowWidth == -1 ? 1 : arrowWidth;
    const int l = arrowLength == -1 ? 1 : arrowLength;
    const uint16_t size = w >= 0 && w <= 2 && l >= 0 && l <= 2 ? static_cast<uint16_t>(3 * w + l + 1) : 1;
    // Drawing arrowheads none, triangle, stealth, diamond, oval, open, as the slide model
    // numbers them.
    static constexpr uint16_t kStyles[6] = {1, 2, 4, 5, 6, 3};
    const uint8_t kind = static_cast<uint8_t>(value);
    uint16_t& style = id == 464 ? arrows.startStyle : arrows.endStyle;
    uint16_t& sizeCode = id == 464 ? arrows.startSize : arrows.endSize;
    if (id != 464 && id != 465) {
        return;
    }
    if (kind <= 5) {
        style = kStyles[kind];
    }
    sizeCode = size;
}

void QbShape::setRuleInfo(uint16_t id, uint32_t value)
{
    if (id >= 327 && id <= 336) {
        adjust[id - 327] = static_cast<int32_t>(value);
        adjustSet[id - 327] = 1;
    }
}

void QbShape::setTextBox(uint16_t id, uint32_t value)
{
    const auto signedValue = static_cast<int32_t>(value);
    if (id >= 129 && id <= 131) {
        pendingInsets_[id - 129] = InsetEmuToTwips(signedValue);
        return;
    }
    QbTextBox& box = MadeTextBox();
    switch (id) {
        case 132:
            box.insetLeft = pendingInsets_[0];
            box.insetTop = pendingInsets_[1];
            box.insetRight = pendingInsets_[2];
            box.insetBottom = InsetEmuToTwips(signedValue);
            break;
        case 133:
            if (value == 2) {
                box.wordWrap = 0;
            } else if (value <= 4) {
                box.wordWrap = 1;
            }
            break;
        case 134: box.scale = value; break;
        case 135:
            if (value <= 9) {
                box.anchor = static_cast<uint16_t>(value + 1);
            }
            break;
        case 136: box.vertical = value != 0 ? 1 : 0; break;
        case 137: box.fontDirection = static_cast<uint8_t>(value); break;
        case 139: box.direction = static_cast<uint8_t>(value); break;
        case 189:
            if (value != 0) {
                box.textFlag189 = 1;
            }
            break;
        case 190:
            if (value != 0) {
                box.textFlag190 = 1;
            }
            break;
        case 191:
            if (value != 0) {
                box.textFlag191 = 1;
            }
            break;
        default: break;
    }
}

void QbShape::OnNewTextBox(char make)
{
    delete textBox;
    textBox = make != 0 ? new QbTextBox() : nullptr;
    textBoxMade = make != 0 ? 1 : 0;
}

int QbShape::setTextLine(QbTextLine* line)
{
    if (line == nullptr) {
        return 0;
    }
    // Held until the box owns it: an engine error may unwind the list's growth.
    std::unique_ptr<QbTextLine> held(line);
    QbTextBox& box = MadeTextBox();
    if (box.lines == nullptr) {
        box.lines = new (std::nothrow) BVector<QbTextLine>();
    }
    if (box.lines == nullptr || box.lines->Add(held.get()) == 0) {
        return 0;
    }
    held.release();
    box.noLines = 0;
    return 1;
}

void QbShape::FreeGeometryProperty(const _tagShapeProperty& p)
{
    switch (p.type) {
        case 1: KDWDelete(reinterpret_cast<BRect*>(p.value)); break;
        case 2: KDWDelete(reinterpret_cast<BArray<_tagCSCalculation>*>(p.value)); break;
        case 3: KDWDelete(reinterpret_cast<BArray<_tagShapeVertices>*>(p.value)); break;
        case 4: KDWDelete(reinterpret_cast<BArray<_tagShapeSegment>*>(p.value)); break;
        case 7: KDWDelete(reinterpret_cast<BArray<int>*>(p.value)); break;
        default: break;
    }
}

void QbShape::freeGeometryAtts()
{
    if (ownsGeometry != 0) {
        for (uint32_t i = 0; i < geometry.count(); ++i) {
            FreeGeometryProperty(geometry[i]);
        }
    }
    geometry.resize(0);
}

int CPPTableProperty::setData(SvStream& stream, uint32_t available)
{
    uint16_t first = 0;
    stream >> first;
    uint32_t used = 2;
    if ((first & 0x3FFF) == 937) {
        uint32_t word = 0;
        stream >> word >> first;
        used += 6;
    }
    stream >> allocated >> elementSize;
    used += 4;
    count = first;
    if (elementSize != 4 || stream.IsEof()) {
        count = 0;
        return 0;
    }
    // Only the values the property's data really holds are taken.
    const uint32_t room = available > used ? (available - used) / 4 : 0;
    count = static_cast<uint16_t>(std::min<uint32_t>(count, room));
    TqFree(values);
    values = count > 0 ? static_cast<uint32_t*>(TqMalloc(static_cast<int>(count * sizeof(uint32_t)))) : nullptr;
    if (count > 0 && values == nullptr) {
        count = 0;
        return 0;
    }
    for (uint16_t i = 0; i < count; ++i) {
        stream >> values[i];
    }
    byteSize = 6 + 4u * count;
    return 1;
}

int CPPTableProperty::createTableInfo(const BArray<int32_t>& positions)
{
    const uint32_t n = positions.count() > 1 ? std::min<uint32_t>(positions.count() - 1, UINT16_MAX) : 0;
    TqFree(values);
    values = n > 0 ? static_cast<uint32_t*>(TqMalloc(static_cast<int>(n * sizeof(uint32_t)))) : nullptr;
    if (n > 0 && values == nullptr) {
        count = 0;
        return 0;
    }
    count = static_cast<uint16_t>(n);
    allocated = static_cast<uint16_t>(std::min<uint32_t>((n + 3) / 4 * 4, UINT16_MAX));
    elementSize = 4;
    // Made again from its positions, the list's size is counted afresh.
    byteSize = 6 + n * 4;
    for (uint32_t i = 0; i < n; ++i) {
        values[i] = static_cast<uint32_t>(PptTwipsToMaster(positions[i + 1] - positions[i]));
    }
    return 1;
}
