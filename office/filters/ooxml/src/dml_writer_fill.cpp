// Fills and colours of shapes, pictures, runs and cells.
#include "dml_writing.h"
#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_writer.h"

using dml_write::Branch;
using dml_write::Leaf;
using dml_write::NumberUnlessNone;
using dml_write::NumberUnlessZero;
using dml_write::OneWhenSet;
using dml_write::TextUnlessEmpty;

namespace {

// "a:tint", "a:shade" and their kin with the value as given.
CTqXmlElement* ValueLeaf(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, const char* value)
{
    CTqXmlElement* element = Leaf(writer, parent, name);
    if (element != nullptr && value != nullptr) {
        element->addAttributeNode("val", value);
    }
    return element;
}

// A rectangle of edges inset from the box, each written only when it is not 0.
CTqXmlElement* RelativeRect(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name,
                            const CTqDMLRelativeRect& rect)
{
    CTqXmlElement* element = Leaf(writer, parent, name);
    if (element != nullptr) {
        NumberUnlessZero(element, "l", rect.left);
        NumberUnlessZero(element, "t", rect.top);
        NumberUnlessZero(element, "r", rect.right);
        NumberUnlessZero(element, "b", rect.bottom);
    }
    return element;
}

}  // namespace

uint32_t CTqDMLWriter::getBGRClrValue(int32_t color)
{
    if (color == -1) {
        return 0;
    }
    const auto engine = static_cast<uint32_t>(color);
    return ((engine & 0xFFu) << 16) | (engine & 0xFF00u) | ((engine >> 16) & 0xFFu);
}

int CTqDMLWriter::convertDrawAttribute(CTqXmlElement* parent, const CTqDMLFill* fill, CTqDMLStroke* line,
                                       const CTqDMLShadow* shadow, bool writeNoFill)
{
    if (parent == nullptr) {
        return 0;
    }
    if (fill != nullptr) {
        if (convertDMLFill(parent, fill, false) == 0) {
            return 0;
        }
    } else if (writeNoFill && Leaf(xmlWriter, parent, "a:noFill") == nullptr) {
        return 0;
    }
    if (line != nullptr && convertDMLLine(parent, line) == 0) {
        return 0;
    }
    return shadow == nullptr || writeDMLShadow(parent, shadow) != 0 ? 1 : 0;
}

int CTqDMLWriter::convertDMLFill(CTqXmlElement* parent, const CTqDMLFill* fill, bool pictureMode)
{
    if (parent == nullptr || fill == nullptr) {
        return 0;
    }
    if (!fill->patternPreset.empty()) {
        return writePatternFill(parent, fill);
    }
    if (fill->gradient != nullptr) {
        return writeGradientFill(parent, fill->gradient.get());
    }
    if (fill->picture != 0) {
        return writeBlipFill(parent, fill, pictureMode);
    }
    if (fill->foreColor == -1 && fill->backColor == -1) {
        return Leaf(xmlWriter, parent, "a:noFill") != nullptr ? 1 : 0;
    }
    // Only a background: black, as the colour 0 is.
    return writeSolidFill(parent, true, fill->foreColor == -1 ? 0 : fill->foreColor, fill->alpha);
}

int CTqDMLWriter::writeSolidFill(CTqXmlElement* parent, bool solid, int32_t color, int32_t alpha)
{
    if (!solid) {
        return Leaf(xmlWriter, parent, "a:noFill") != nullptr ? 1 : 0;
    }
    CTqXmlElement* fill = Branch(xmlWriter, parent, "a:solidFill");
    if (fill == nullptr) {
        return 0;
    }
    return color == -1 ? 1 : writesRGBClr(fill, static_cast<int32_t>(getBGRClrValue(color)), alpha);
}

int CTqDMLWriter::writePatternFill(CTqXmlElement* parent, const CTqDMLFill* fill)
{
    CTqXmlElement* pattern = fill != nullptr ? Branch(xmlWriter, parent, "a:pattFill") : nullptr;
    if (pattern == nullptr) {
        return 0;
    }
    TextUnlessEmpty(pattern, "prst", fill->patternPreset);
    return writeForeGroundClr(pattern, fill->foreColor) != 0 && writeBackGroundClr(pattern, fill->backColor) != 0 ? 1
                                                                                                                  : 0;
}

int CTqDMLWriter::writeForeGroundClr(CTqXmlElement* parent, int32_t color)
{
    CTqXmlElement* fore = Branch(xmlWriter, parent, "a:fgClr");
    return fore != nullptr ? writesRGBClr(fore, static_cast<int32_t>(getBGRClrValue(color)), -1) : 0;
}

int CTqDMLWriter::writeBackGroundClr(CTqXmlElement* parent, int32_t color)
{
    CTqXmlElement* back = Branch(xmlWriter, parent, "a:bgClr");
    return back != nullptr ? writesRGBClr(back, static_cast<int32_t>(getBGRClrValue(color)), -1) : 0;
}

int CTqDMLWriter::writeGradientFill(CTqXmlElement* parent, const CTqDMLGradientFill* gradient)
{
    CTqXmlElement* fill = gradient != nullptr ? Branch(xmlWriter, parent, "a:gradFill") : nullptr;
    if (fill == nullptr) {
        return 0;
    }
    OneWhenSet(fill, "rotWithShape", gradient->rotWithShape);
    if (!gradient->stops.empty()) {
        CTqXmlElement* stops = Branch(xmlWriter, fill, "a:gsLst");
        for (const auto& stop : gradient->stops) {
            if (writeGs(stops, stop.get()) == 0) {
                return 0;
            }
        }
    }
    if (gradient->linear != nullptr && writeLinearGradientFill(fill, gradient->linear.get()) == 0) {
        return 0;
    }
    if (gradient->fillToRect != nullptr) {
        CTqXmlElement* path = Branch(xmlWriter, fill, "a:path");
        TextUnlessEmpty(path, "path", gradient->pathKind);
        if (RelativeRect(xmlWriter, path, "a:fillToRect", *gradient->fillToRect) == nullptr) {
            return 0;
        }
    }
    return gradient->tileRect == nullptr || RelativeRect(xmlWriter, fill, "a:tileRect", *gradient->tileRect) != nullptr
               ? 1
               : 0;
}

int CTqDMLWriter::writeGs(CTqXmlElement* parent, const CTqDMLGradientStops* stop)
{
    CTqXmlElement* element = stop != nullptr ? Branch(xmlWriter, parent, "a:gs") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    if (stop->position != -1.0) {
        element->addAttributeNode("pos", dml_write::Truncated(stop->position), 10);
    }
    switch (stop->colorKind) {
        case kDMLColorScheme: return writeSchemeClr(element, dynamic_cast<const CTqDMLSchemeColor*>(stop->color.get()));
        case kDMLColorSRGB: return writesRGBClr(element, dynamic_cast<const CTqDMLSRGBColor*>(stop->color.get()));
        default: return 1;
    }
}

int CTqDMLWriter::writeLinearGradientFill(CTqXmlElement* parent, const CTqDMLLinearGradientFill* linear)
{
    CTqXmlElement* element = linear != nullptr ? Leaf(xmlWriter, parent, "a:lin") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessZero(element, "ang", linear->angle);
    OneWhenSet(element, "scaled", linear->scaled);
    return 1;
}

int CTqDMLWriter::writeBlipFill(CTqXmlElement* parent, const CTqDMLFill* fill, bool pictureMode)
{
    const char* name = nullptr;
    switch (documentKind) {
        case kSpreadsheet: name = pictureMode ? "xdr:blipFill" : "a:blipFill"; break;
        case kPresentation: name = pictureMode ? "p:blipFill" : "a:blipFill"; break;
        case kWordProcessing: name = "pic:blipFill"; break;
        default: return 0;
    }
    CTqXmlElement* element = fill != nullptr ? Branch(xmlWriter, parent, name) : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "dpi", fill->dpi);
    OneWhenSet(element, "rotWithShape", fill->rotWithShape);
    CTqXmlElement* blip = Branch(xmlWriter, element, "a:blip");
    if (blip == nullptr) {
        return 0;
    }
    // A sheet's drawing part declares no relationship prefix of its own.
    const bool sheet = documentKind == kSpreadsheet;
    if (sheet && xmlWriter->createNameSpaceAttribute(blip, "xmlns:r", 0) == nullptr) {
        return 0;
    }
    TextUnlessEmpty(blip, "r:embed", fill->blipId);
    TextUnlessEmpty(blip, "cstate", fill->compressionState);
    if (fill->brightness != 0 && Leaf(xmlWriter, blip, "a:lum") == nullptr) {
        return 0;
    }
    if (sheet && fill->tile != 0) {
        CTqXmlElement* tile =
            Leaf(xmlWriter, element, "a:srcRect") != nullptr ? Leaf(xmlWriter, element, "a:tile") : nullptr;
        if (tile == nullptr) {
            return 0;
        }
        tile->addAttributeNode("tx", "0");
        tile->addAttributeNode("ty", "0");
        tile->addAttributeNode("sx", "100000");
        tile->addAttributeNode("sy", "100000");
        tile->addAttributeNode("flip", "none");
        tile->addAttributeNode("algn", "tl");
        return 1;
    }
    if (!sheet && fill->sourceRect != 0 && Leaf(xmlWriter, element, "a:srcRect") == nullptr) {
        return 0;
    }
    CTqXmlElement* stretch = Branch(xmlWriter, element, "a:stretch");
    if (stretch == nullptr) {
        return 0;
    }
    return fill->fillRect == 0 || Leaf(xmlWriter, stretch, "a:fillRect") != nullptr ? 1 : 0;
}

int CTqDMLWriter::writesRGBClr(CTqXmlElement* parent, int32_t rgb, int32_t alpha)
{
    CTqXmlElement* color = xmlWriter != nullptr ? xmlWriter->createElement(parent, "a:srgbClr", alpha == -1) : nullptr;
    if (color == nullptr) {
        return 0;
    }
    if (rgb != -1) {
        color->addAttributeNode("val", rgb, 16);
    }
    if (alpha == -1) {
        return 1;
    }
    CTqXmlElement* opacity = Leaf(xmlWriter, color, "a:alpha");
    if (opacity == nullptr) {
        return 0;
    }
    opacity->addAttributeNode("val", alpha, 10);
    return 1;
}

int CTqDMLWriter::writesRGBClr(CTqXmlElement* parent, const CTqDMLSRGBColor* color)
{
    return color != nullptr ? writesRGBClr(parent, static_cast<int32_t>(getBGRClrValue(color->value)), color->alpha)
                            : 0;
}

int CTqDMLWriter::writeSchemeClr(CTqXmlElement* parent, int32_t slot)
{
    const char* name = FennikOfficeXSchemeSlotName(slot);
    return name != nullptr ? writeSchemeClr(parent, name, nullptr, nullptr, nullptr) : 0;
}

int CTqDMLWriter::writeSchemeClr(CTqXmlElement* parent, const CTqDMLSchemeColor* color)
{
    CTqXmlElement* element = color != nullptr ? ValueLeaf(xmlWriter, parent, "a:schemeClr", nullptr) : nullptr;
    if (element == nullptr) {
        return 0;
    }
    element->addAttributeNode("val", color->schemeName.c_str());
    element->empty = color->modifiers.empty() ? 1 : 0;
    for (const FennikColorEffectInfo& modifier : color->modifiers) {
        if (writeEffectInfo(element, modifier) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeSchemeClr(CTqXmlElement* parent, const char* name, const char* tint, const char* shade,
                                 const char* satMod)
{
    CTqXmlElement* element = name != nullptr ? ValueLeaf(xmlWriter, parent, "a:schemeClr", name) : nullptr;
    if (element == nullptr) {
        return 0;
    }
    element->empty = tint == nullptr && shade == nullptr && satMod == nullptr ? 1 : 0;
    return (tint == nullptr || writeTint(element, tint) != 0) &&
                   (shade == nullptr || writeShade(element, shade) != 0) &&
                   (satMod == nullptr || writeSatMod(element, satMod) != 0)
               ? 1
               : 0;
}

int CTqDMLWriter::writeTint(CTqXmlElement* parent, const char* value)
{
    return ValueLeaf(xmlWriter, parent, "a:tint", value) != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeShade(CTqXmlElement* parent, const char* value)
{
    return ValueLeaf(xmlWriter, parent, "a:shade", value) != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeSatMod(CTqXmlElement* parent, const char* value)
{
    return ValueLeaf(xmlWriter, parent, "a:satMod", value) != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeEffectInfo(CTqXmlElement* parent, const FennikColorEffectInfo& modifier)
{
    const char* name = nullptr;
    switch (modifier.kind) {
        case kColorEffect_gamma: name = "a:gamma"; break;
        case kColorEffect_invGamma: name = "a:invGamma"; break;
        case kColorEffect_shade: name = "a:shade"; break;
        default: return 1;
    }
    CTqXmlElement* element = Leaf(xmlWriter, parent, name);
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessZero(element, "val", modifier.value);
    return 1;
}
