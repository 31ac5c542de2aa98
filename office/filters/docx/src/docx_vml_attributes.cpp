// VML fills, strokes, arrows, shadows and units into the engine's graphic attributes.
#include "docx/docx_conv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"

namespace {

constexpr DocxVmlCode kDashes[] = {{"1 1", 2},
                                   {"dot", 2},
                                   {"shortDot", 2},
                                   {"dash", 4},
                                   {"shortDash", 4},
                                   {"dashDot", 5},
                                   {"shortDashDot", 5},
                                   {"longDash", 6},
                                   {"longDashDot", 7},
                                   {"longDashDotDot", 8},
                                   {"shortDashDotDot", 9}};
constexpr DocxVmlCode kLineStyles[] = {{"thinThin", 2}, {"thickThin", 3}, {"thinThick", 4}, {"thickBetweenThin", 5}};
constexpr DocxVmlCode kArrows[] = {{"block", 1}, {"open", 2}, {"classic", 3}, {"diamond", 4}, {"oval", 5}};
constexpr DocxVmlCode kSizes[] = {{"narrow", 0}, {"medium", 1}, {"wide", 2}};
constexpr DocxVmlCode kLengths[] = {{"short", 0}, {"medium", 1}, {"long", 2}};
constexpr DocxVmlCode kShadowTypes[] = {{"single", 0},        {"double", 1},          {"perspective", 2},
                                        {"shaperelative", 3}, {"drawingrelative", 4}, {"emboss", 5}};

bool Empty(const char* value) { return value == nullptr || value[0] == '\0'; }

// The colour of a VML colour text; `fallback` when there is none.
uint32_t ColourOf(const std::string& text, uint32_t fallback)
{
    return text.empty() ? fallback : static_cast<uint32_t>(CDocxUtil::getColor(text.c_str()));
}

// Gradient kinds by the angle (0, -45, -90, -135) for each focus class.
int LinearGradientKind(int focus, int angle, bool any)
{
    if (!any) {
        return 3;
    }
    const int column = angle == 0 ? 0 : angle == -45 ? 1 : angle == -90 ? 2 : angle == -135 ? 3 : -1;
    if (column < 0) {
        return 3;
    }
    static constexpr int kByFocus[4][4] = {
        {6, 15, 5, 13},  // focus 50
        {2, 10, 0, 8},   // focus 100
        {7, 14, 4, 12},  // any other nonzero focus
        {3, 11, 1, 9},   // focus 0
    };
    const int row = focus == 50 ? 0 : focus == 100 ? 1 : focus != 0 ? 2 : 3;
    return kByFocus[row][column];
}

}  // namespace

int CDocxConv::getDashStyle(const char* value) { return DocxVmlLookup(kDashes, value, true, 1); }

int CDocxConv::getLineStyle(const char* value) { return DocxVmlLookup(kLineStyles, value, true, 1); }

int CDocxConv::getArrowStyle(const char* value) { return DocxVmlLookup(kArrows, value, false, 0); }

int CDocxConv::getArrowSize(const char* width, const char* length)
{
    return 1 + 3 * DocxVmlLookup(kSizes, width, false, 1) + DocxVmlLookup(kLengths, length, false, 1);
}

int32_t CDocxConv::opacityPercent(const char* value)
{
    if (Empty(value)) {
        return 0;
    }
    if (value[0] == '.') {
        const double percent = std::strtod(value, nullptr) * 100;
        return std::isfinite(percent) ? static_cast<int32_t>(std::clamp(percent, 0.0, 100.0)) : 0;
    }
    const size_t n = std::strlen(value);
    if (value[n - 1] == 'f') {
        return TqMulDiv(std::clamp(DocxDecimal(value), 0, 65536), 100, 65535);
    }
    return 0;
}

int32_t CDocxConv::convertUnitValue(const char* value, int32_t base)
{
    if (Empty(value)) {
        return 0;
    }
    const char* rest = value + 1;
    const bool points = std::strpbrk(rest, "pt") != nullptr;
    double number = std::strtod(value, nullptr);
    if (!std::isfinite(number)) {
        return 0;
    }
    if (points) {
        number *= 20;
    } else if (std::strchr(rest, '%') != nullptr) {
        number = number * base / 100;
    }
    if (std::strpbrk(value, ".\\") != nullptr) {
        number = std::round(number * 65536 * 1440 / 575);
    } else if (!points) {
        number = std::round(number * 1440 / 575);
    }
    return static_cast<int32_t>(std::clamp(number, -2147483647.0, 2147483647.0));
}

int CDocxConv::getTemplateType(const char* type)
{
    static constexpr char kPrefix[] = "#_x0000_t";
    if (type == nullptr || std::strncmp(type, kPrefix, sizeof(kPrefix) - 1) != 0) {
        return -1;
    }
    return DocxDecimal(type + sizeof(kPrefix) - 1);
}

int CDocxConv::getGradientKind(const CDocxDrawFill& fill, const CDocxDrawFillExt* ext)
{
    const CDocxDrawGradient* g = fill.gradient.get();
    if (std::strcmp(fill.type, "gradientRadial") == 0) {
        const bool centred = ext != nullptr && std::strcmp(ext->type, "gradientCenter") == 0;
        if (!centred) {
            return g != nullptr && g->focus == 100 ? 25 : 24;
        }
        const int x = g != nullptr ? g->focusX : 0, y = g != nullptr ? g->focusY : 0;
        return x == 0 && y == 0 ? 16 : x == 1 && y == 0 ? 17 : x == 0 && y == 1 ? 18 : x == 1 && y == 1 ? 19 : 3;
    }
    return LinearGradientKind(g != nullptr ? g->focus : 0, g != nullptr ? g->angle : 0,
                              g != nullptr && (g->hasFocus || g->hasAngle));
}

void CDocxConv::convertFillInfo(CGrapAtt* att, CFrame* frame, const CDocxDrawFill* fill, const CDocxDrawFillExt* ext,
                                bool wordArt, const char* partName)
{
    if (fill == nullptr) {
        return;
    }
    CBrushObj& brush = att->m_Brush;
    const char* type = fill->type;
    const uint32_t back =
        fill->color2[0] != '\0' ? static_cast<uint32_t>(CDocxUtil::getColor(fill->color2)) : brush.m_nForeColor;
    if (std::strcmp(type, "frame") == 0 || std::strcmp(type, "tile") == 0) {
        brush.m_nFillType = CBrushObj::kFillByContext;
        (void)frame;
    } else if (std::strcmp(type, "gradient") == 0 || std::strcmp(type, "gradientRadial") == 0) {
        brush.m_nFillType = CBrushObj::kFillGradient;
        brush.setBackColor(back);
        brush.m_nGradient = getGradientKind(*fill, ext);
    } else if (std::strcmp(type, "pattern") == 0) {
        // The pattern's 8 x 8 picture names one of the engine's hatches; another picture
        // leaves the fill solid in its fore colour.
        int32_t size = 0;
        const TqPoolBlock data(readPackagePicture(partName, fill->relId, size));
        BArray<uint8_t> bytes;
        CFennikImage picture;
        const bool held = size > 0 && bytes.resize(static_cast<uint32_t>(size)) != 0;
        if (held) {
            std::copy(data.get<uint8_t>(), data.get<uint8_t>() + size, bytes.at(0));
        }
        const int hatch = held && picture.SetImage(bytes) != 0 ? CBrushObj::ComparePattern_DOCX(&picture) : -1;
        if (hatch >= 0) {
            brush.m_nFillType = CBrushObj::kFillPattern;
            brush.setPattern(hatch + 1);
        }
        brush.setBackColor(back);
    } else if (wordArt) {
        brush.setBackColor(back);
    }
    if (!fill->opacity.empty()) {
        brush.m_nOpacity = TqMulDiv(std::clamp(opacityPercent(fill->opacity.c_str()), 0, 100), 255, 100);
    }
}

void CDocxConv::convertArrow(const CDocxDrawArrow* arrows, CGrapAtt* att, char)
{
    if (arrows == nullptr) {
        return;
    }
    CPenObj& pen = att->m_Pen;
    pen.setArrowType(getArrowStyle(arrows->startArrow), getArrowStyle(arrows->endArrow));
    pen.setStartArrowSizeIndex(getArrowSize(arrows->startWidth, arrows->startLength));
    pen.setEndArrowSizeIndex(getArrowSize(arrows->endWidth, arrows->endLength));
}

void CDocxConv::convertShadowMatrixInfo(const char* matrix, CGrapAtt* att, char)
{
    CShadowObj* shadow = att->getShadow();
    if (shadow == nullptr || Empty(matrix)) {
        return;
    }
    int32_t* fields[] = {&shadow->m_nScale[0], &shadow->m_nScale[1],       &shadow->m_nScale[2],
                         &shadow->m_nScale[3], &shadow->m_nPerspective[0], &shadow->m_nPerspective[1]};
    const char* at = matrix;
    for (int32_t* field : fields) {
        const char* comma = std::strchr(at, ',');
        *field = convertUnitValue(
            std::string(at, comma != nullptr ? static_cast<size_t>(comma - at) : std::strlen(at)).c_str(), 0);
        if (comma == nullptr) {
            return;
        }
        at = comma + 1;
    }
}

void CDocxConv::convertShadowInfo(CGrapAtt* att, const CDocxDrawAttr* record, char inGroup, int32_t width,
                                  int32_t height)
{
    const CDocxDrawShadow* s = record->shadow.get();
    if (s == nullptr || s->on == 0) {
        return;
    }
    CShadowObj* shadow = att->getShadow();
    if (shadow == nullptr) {
        memoryShort = true;
        return;
    }
    shadow->m_nBackColor = 0xBEBEBE;
    shadow->m_nShadowType = static_cast<uint8_t>(DocxVmlLookup(kShadowTypes, s->type, false, 0));
    shadow->m_nForeColor = s->color[0] != '\0' ? static_cast<uint32_t>(CDocxUtil::getColor(s->color)) : 0x808080;
    shadow->m_nOpacity =
        s->opacity.empty() ? 255 : static_cast<int32_t>(int64_t{convertUnitValue(s->opacity.c_str(), 0)} * 255 / 65536);
    if (inGroup != 0) {
        shadow->m_nOffsetX = shadow->m_nOffsetY = 0;
    }
    // `scale` turns the converted twips into the shadow's unit.
    auto pair = [](const std::string& text, int32_t& x, int32_t& y, int32_t baseX, int32_t baseY, int32_t scale) {
        if (text.empty()) {
            return;
        }
        const auto scaled = [scale](int32_t value) {
            return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * scale, INT32_MIN, INT32_MAX));
        };
        const size_t comma = text.find(',');
        if (text[0] != ',') {
            x = scaled(convertUnitValue(text.substr(0, comma).c_str(), baseX));
        }
        if (comma != std::string::npos) {
            y = scaled(convertUnitValue(text.c_str() + comma + 1, baseY));
        }
    };
    pair(s->offset, shadow->m_nOffsetX, shadow->m_nOffsetY, width, height, CShadowObj::kEmuPerTwip);
    pair(s->offset2, shadow->m_nSecondOffsetX, shadow->m_nSecondOffsetY, width, height, CShadowObj::kEmuPerTwip);
    convertShadowMatrixInfo(s->matrix.c_str(), att, inGroup);
    pair(s->origin, shadow->m_nFurther[1], shadow->m_nFurther[2], width, height, 1);
    shadow->setShadowKind();
}

void CDocxConv::convertGrapAtt(CGrapAtt* att, const CDocxDrawAttr* record, uint8_t filled, uint8_t stroked,
                               CFrame* frame)
{
    CBrushObj& brush = att->m_Brush;
    brush.setForeColor(ColourOf(record->fillColor, 0x00FFFFFF));
    brush.m_nFillType = filled != 0 ? CBrushObj::kFillSolid : CBrushObj::kFillNone;
    CPenObj& pen = att->m_Pen;
    if (stroked == 0) {
        pen.m_nLineStyle = 0;
        pen.m_nColor = 0xFFFFFFFF;
    } else {
        const CDocxDrawStroke* s = record->stroke.get();
        // The pen keeps its dash where a line's on-off byte stands and its compound kind
        // beside it, as the page records and every painter read them.
        pen.m_nLineStyle = static_cast<uint8_t>(getDashStyle(s != nullptr ? s->dashStyle : "solid"));
        pen.m_nLineKind = static_cast<uint8_t>(getLineStyle(s != nullptr ? s->lineStyle : "single"));
        pen.m_nColor = ColourOf(s != nullptr ? s->color : std::string(), 0);
        pen.m_nWidth = s != nullptr ? s->weight : CDocxDrawStroke::kDefaultWeight;
        if (s != nullptr) {
            convertArrow(s->arrows.get(), att, 0);
        }
    }
    if (filled != 0) {
        convertFillInfo(att, frame, record->fill.get(), record->fillExt.get(), false, record->partName.c_str());
    }
    if (const CDocxDrawStyle* style = record->style.get()) {
        att->m_nRotation = style->rotation;
        att->m_bFlip1 = style->flipY;
        att->m_bFlip2 = style->flipX;
    }
}

void CDocxConv::convertGrapAttForShape(CGrapAtt* att, const CDocxShape* shape, CFrame* frame)
{
    convertGrapAtt(att, shape, shape->filled, shape->stroked, frame);
}

void CDocxConv::convertGrapAttForDraw(CGrapAtt* att, const CDocxDraw* draw, CFrame* frame)
{
    convertGrapAtt(att, draw, draw->filled, draw->stroked, frame);
}

void CDocxConv::convertGrapAttForGroup(CGrapAtt* att, const CDocxGroup* group)
{
    // A group draws nothing of its own: no fill, no line.
    att->m_Brush.m_nFillType = CBrushObj::kFillNone;
    att->m_Pen.m_nLineStyle = 0;
    att->m_Pen.m_nColor = 0xFFFFFFFF;
    if (const CDocxDrawStyle* style = group->style.get()) {
        att->m_nRotation = style->rotation;
        att->m_bFlip1 = style->flipY;
        att->m_bFlip2 = style->flipX;
    }
}
