// VML lengths, style declarations and the importer of one shape of a VML drawing part.
#include "ooxml/vml_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ooxml_reading.h"
#include "opc/fennik_package.h"

namespace {

// Lengths are held well inside 32 bits: a group maps its children by products of two.
constexpr double kLargestLength = 1 << 28;

int32_t Held(double value)
{
    if (!(value == value)) {
        return 0;  // NaN
    }
    return static_cast<int32_t>(std::clamp(value, -kLargestLength, kLargestLength));
}

// An attribute by its name after any prefix ("o:relid" and "r:id" both answer "relid"
// and "id"), null when absent.
const char* LocalAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        const char* colon = std::strchr(a[i], ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : a[i], name) == 0) {
            return a[i + 1];
        }
    }
    return nullptr;
}

bool PrefixedId(const TQ_XML_Parser_Callback_Info* info, const char* wanted)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        if (std::strcmp(a[i], "id") == 0) {
            return std::strcmp(a[i + 1], wanted) == 0;
        }
    }
    return false;
}

}  // namespace

std::string FennikVmlTrimmed(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) {
        --end;
    }
    return std::string(begin, end);
}

int32_t FennikVmlLength(const char* value)
{
    const char* text = value != nullptr ? value : "";
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text) {
        return 0;
    }
    if (std::strstr(end, "pt") != nullptr) {
        return Held(std::trunc(number * 20));
    }
    if (std::strstr(end, "in") != nullptr) {
        return Held(std::trunc(number * 1440));
    }
    return Held(std::trunc(number));
}

void FennikVmlEachStyle(const char* style, const std::function<void(const char* name, const char* value)>& take)
{
    const char* at = style != nullptr ? style : "";
    while (*at != '\0') {
        const char* end = std::strchr(at, ';');
        end = end != nullptr ? end : at + std::strlen(at);
        const char* colon = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(end - at)));
        if (colon != nullptr) {
            take(FennikVmlTrimmed(at, colon).c_str(), FennikVmlTrimmed(colon + 1, end).c_str());
        }
        at = *end == ';' ? end + 1 : end;
    }
}

FennikVMLImporter::FennikVMLImporter(FennikPackage* package, std::string shapeId)
    : m_package(package), m_shapeId(std::move(shapeId))
{}

bool FennikVMLImporter::Read(const char* partName)
{
    const tagCallbackParam param = {this, kOutside, 0};
    return partName != nullptr && *partName != '\0' && m_package->ReadOnePart(&param, partName) != 0 && found;
}

void FennikVMLImporter::ReadShape(TQ_XML_Parser_Callback_Info* info)
{
    found = true;
    int32_t marginLeft = 0, marginTop = 0;
    FennikVmlEachStyle(TqXmlAttribute(info, "style"), [&](const char* name, const char* value) {
        int32_t* length = std::strcmp(name, "margin-left") == 0  ? &marginLeft
                          : std::strcmp(name, "margin-top") == 0 ? &marginTop
                          : std::strcmp(name, "left") == 0       ? &left
                          : std::strcmp(name, "top") == 0        ? &top
                          : std::strcmp(name, "width") == 0      ? &width
                          : std::strcmp(name, "height") == 0     ? &height
                                                                 : nullptr;
        if (length != nullptr) {
            *length = FennikVmlLength(value);
        }
    });
    left = Held(static_cast<double>(left) + marginLeft);
    top = Held(static_cast<double>(top) + marginTop);
    info->word1 = kInShape;
}

int FennikVMLImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kOutside:
            // The first shape of the id counts: a second one of it is not looked into.
            if (!found && PrefixedId(info, m_shapeId.c_str())) {
                ReadShape(info);
            }
            break;
        case kInShape:
            if (ooxml_read::Named(info, "imagedata")) {
                const char* id = LocalAttribute(info, "relid");
                id = id != nullptr ? id : LocalAttribute(info, "id");
                imageRelationshipId = id != nullptr ? id : "";
                ooxml_read::Skip(info);
            } else if (ooxml_read::Named(info, "ClientData")) {
                info->word1 = kClientData;
            } else {
                ooxml_read::Skip(info);
            }
            break;
        case kClientData:
            if (ooxml_read::Named(info, "Anchor")) {
                info->flags |= kTqXmlWantEnd;
            } else {
                ooxml_read::Skip(info);
            }
            break;
        default: ooxml_read::Skip(info); break;
    }
    return 1;
}

int FennikVMLImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 != kClientData || !ooxml_read::Named(info, "Anchor")) {
        return 1;
    }
    // Eight integers separated by commas; an anchor short of any is not one.
    const char* at = info->element->text != nullptr ? info->element->text : "";
    for (size_t i = 0; i < anchor.size(); ++i) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at) {
            return 1;
        }
        anchor[i] = static_cast<int32_t>(std::clamp<long>(value, 0, INT32_MAX / 16));
        at = end;
        while (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n' || *at == '\r') {
            ++at;
        }
    }
    hasAnchor = true;
    return 1;
}
