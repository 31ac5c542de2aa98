#include <cstdlib>
#include <cstring>

#include "ebase/tq_units.h"
#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::HandChildrenTo;
using ooxml_read::MappedIntoGroup;
using ooxml_read::Named;
using ooxml_read::Truncated;
namespace state = drawingml_state;

constexpr int32_t kEffectList = BCOfficeXEffectStyle::kEffectList;
constexpr int32_t kEffectDag = BCOfficeXEffectStyle::kEffectDag;

using ooxml_read::EmuToTwips;

}  // namespace

int32_t FennikOfficeXRotationDegrees(const char* rot) { return ooxml_read::RotationDegrees(rot); }

BCOfficeXShapeProperty::BCOfficeXShapeProperty(FennikPackage* p) : package(p) {}

BCOfficeXShapeProperty::~BCOfficeXShapeProperty()
{
    if ((ownership & kSharedFill) == 0) {
        delete fill;
    }
    if ((ownership & kSharedLine) == 0) {
        delete line;
    }
}

void BCOfficeXShapeProperty::ReplaceFill(BCOfficeXFillStyle* made)
{
    if ((ownership & kSharedFill) == 0) {
        delete fill;
    }
    ownership &= static_cast<uint8_t>(~kSharedFill);
    fill = made;
}

int BCOfficeXShapeProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kEffectList || info->word2 == kEffectDag) {
        return ProcessEffectChildElement(info);
    }
    if (info->word2 != 0) {
        return ProcessShapeChildElement(info);
    }
    if (ooxml_read::IsFillElement(info)) {
        ReplaceFill(FennikOfficeXMakeFillStyle(package, info));
        if (Named(info, "noFill")) {
            noFill = 1;
        }
    } else if (Named(info, "effectLst") || Named(info, "effectDag")) {
        if (effects == nullptr) {
            effects = std::make_unique<BCOfficeXEffectStyle>(package);
        }
        info->word2 = Named(info, "effectLst") ? kEffectList : kEffectDag;
    } else if (Named(info, "ln")) {
        if (line == nullptr) {
            line = FennikOfficeXMakeLineStyle(package, info);
            ownership &= static_cast<uint8_t>(~kSharedLine);
        } else {
            info->flags |= kTqXmlSkip;
        }
    } else if (Named(info, "custGeom")) {
        customGeometry = std::make_unique<BCCustomGeometry>(this);
        HandChildrenTo(info, customGeometry.get());
        info->flags |= kTqXmlWantEnd;
    } else if (Named(info, "xfrm")) {
        ooxml_read::ReadTurn(info, flipH, flipV, rotation);
        info->word2 = state::kTransform;
    } else if (Named(info, "prstGeom")) {
        if (const char* name = TqXmlAttribute(info, "prst")) {
            SetPresetType(name);
            info->word2 = state::kPresetGeometry;
        }
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXShapeProperty::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (customGeometry != nullptr && Named(info, "custGeom")) {
        customGeometry->Finish();
    }
    return 1;
}

int BCOfficeXShapeProperty::ProcessEffectChildElement(TQ_XML_Parser_Callback_Info* info)
{
    // The factory hands the effect's children their own state: the list is chosen before.
    auto& list = info->word2 == kEffectList ? effects->effects : effects->graphEffects;
    BCOfficeXEffectType* effect = FennikOfficeXMakeEffectType(package, info);
    if (effect != nullptr) {
        list.emplace_back(effect);
    }
    return 1;
}

int BCOfficeXShapeProperty::ProcessShapeChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == state::kTransform) {
        const int32_t a = ooxml_read::Long(info, Named(info, "ext") || Named(info, "chExt") ? "cx" : "x");
        const int32_t b = ooxml_read::Long(info, Named(info, "ext") || Named(info, "chExt") ? "cy" : "y");
        if (Named(info, "off")) {
            x = a;
            y = b;
        } else if (Named(info, "ext")) {
            cx = a;
            cy = b;
        } else if (Named(info, "chOff")) {
            childOffsetX = a;
            childOffsetY = b;
        } else if (Named(info, "chExt")) {
            childExtentCx = a;
            childExtentCy = b;
        }
        info->word2 = 0;
    } else if (info->word2 == state::kPresetGeometry) {
        if (Named(info, "gd")) {
            AddAdjustment(info->element->attributes);
            info->word2 = 0;
        }
    }
    return 1;
}

int16_t BCOfficeXShapeProperty::SetPresetType(const char* name)
{
    const int16_t number = FennikOfficeXPresetShapeNumber(name);
    preset = std::make_unique<BCPresetShape>(number);
    return number;
}

void BCOfficeXShapeProperty::AddAdjustment(const char** attributes)
{
    // By position, in the order documents write them: the name, then the formula.
    if (attributes == nullptr || attributes[0] == nullptr) {
        return;
    }
    const char* name = attributes[1];
    const char* formula = attributes[2] != nullptr ? attributes[3] : nullptr;
    adjustNameCodes.push_back(GetNameCode(name, static_cast<int>(std::strlen(name))));
    // "val 50000" gives 50000: the number reader passes over the operator.
    adjustValues.push_back(TqAtoi(formula));
}

void BCOfficeXShapeProperty::SetAdjustment(const std::vector<int32_t>& values)
{
    if (!values.empty()) {
        adjustValues = values;
    }
}

int32_t BCOfficeXShapeProperty::GetNameCode(const char* name, int length)
{
    if (name == nullptr || length <= 0) {
        return 0;
    }
    auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(name[i])); };
    uint32_t code = byte(0) << 24;
    if (length > 4) {
        // Without a number after the fourth character the number part is 0.
        code |= static_cast<uint32_t>(TqAtoi(name + 4));
        length = 3;
    }
    for (int i = length - 1, shift = 0; i >= 1; --i, shift += 8) {
        code |= byte(i) << shift;
    }
    return static_cast<int32_t>(code);
}

const char* BCOfficeXShapeProperty::GetFormulaToken(const char* text, char* buffer, int capacity, int& length)
{
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
    length = 0;
    while (*text != 0 && separator(*text)) {
        ++text;
    }
    while (*text != 0 && !separator(*text)) {
        if (length < capacity) {
            buffer[length++] = *text;
        }
        ++text;
    }
    return *text != 0 ? text : nullptr;
}

void BCOfficeXShapeProperty::ToTwips(std::initializer_list<int32_t*> values)
{
    for (int32_t* value : values) {
        if (*value != -1) {
            *value = EmuToTwips(*value);
        }
    }
}

void BCOfficeXShapeProperty::MapIntoGroup(const BCOfficeXShapeProperty& p, int32_t& x, int32_t& y, int32_t& cx,
                                          int32_t& cy, bool toTwips)
{
    auto store = [toTwips](int32_t& value, double mapped) {
        value = Truncated(toTwips ? TqMulDivDouble(mapped, 1440, 914400) : mapped);
    };
    if (p.x != -1) {
        store(x, MappedIntoGroup(x, p.childOffsetX, p.childExtentCx, p.cx, p.x));
    }
    if (p.cx != -1) {
        store(cx, MappedIntoGroup(cx, 0, p.childExtentCx, p.cx, 0));
    }
    if (p.y != -1) {
        store(y, MappedIntoGroup(y, p.childOffsetY, p.childExtentCy, p.cy, p.y));
    }
    if (p.cy != -1) {
        store(cy, MappedIntoGroup(cy, 0, p.childExtentCy, p.cy, 0));
    }
}

void BCOfficeXShapeProperty::SetTransform2D(BCOfficeXShape* parent)
{
    if (parent == nullptr) {
        ToTwips({&x, &y, &cx, &cy, &childOffsetX, &childOffsetY, &childExtentCx, &childExtentCy});
    } else if (const BCOfficeXShapeProperty* p = parent->GetShapeProperty()) {
        MapIntoGroup(*p, x, y, cx, cy, false);
    }
}
