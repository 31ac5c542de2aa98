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

// Whether the shape's `id`, or its `o:spid`, is the one wanted.
bool IsWantedShape(const TQ_XML_Parser_Callback_Info* info, const char* wanted)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        if ((std::strcmp(a[i], "id") == 0 || std::strcmp(a[i], "o:spid") == 0) && std::strcmp(a[i + 1], wanted) == 0) {
            return true;
        }
    }
    return false;
}

// What an anchor value is held to: a cell index a sheet's twips can reach, an offset 16 bits.
constexpr int64_t kLargestAnchorCell = INT32_MAX / 16;
constexpr int64_t kLargestAnchorOffset = INT16_MAX;
constexpr int kAnchorValues = 8;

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
    if (info->word1 != kOutside) {
        return ProcessChildElement(info);
    }
    // The first shape of the id counts: a second one of it is not looked into.
    if (!found && IsWantedShape(info, m_shapeId.c_str())) {
        ReadShape(info);
    }
    return 1;
}

int FennikVMLImporter::ProcessChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kInShape && ooxml_read::Named(info, "imagedata")) {
        const char* id = LocalAttribute(info, "relid");
        id = id != nullptr ? id : LocalAttribute(info, "id");
        imageRelationshipId = id != nullptr ? id : "";
        ooxml_read::Skip(info);
    } else if (info->word1 == kInShape && ooxml_read::Named(info, "ClientData")) {
        info->word1 = kClientData;
    } else if (info->word1 == kClientData && ooxml_read::Named(info, "Anchor")) {
        info->flags |= kTqXmlWantEnd;
    } else {
        ooxml_read::Skip(info);
    }
    return 1;
}

void FennikVMLImporter::setRCInfo(int index, int64_t value)
{
    if (index < 0 || index >= kAnchorValues) {
        return;
    }
    const int64_t largest = index % 2 == 1 ? kLargestAnchorOffset : kLargestAnchorCell;
    anchor[static_cast<size_t>(index)] = static_cast<int32_t>(std::clamp<int64_t>(value, 0, largest));
}

int FennikVMLImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 != kClientData || !ooxml_read::Named(info, "Anchor")) {
        return 1;
    }
    // Digits make a number and a comma ends it; anything else (blanks, signs) is passed over,
    // so a negative value reads as its size. A number is held once it could pass any field.
    constexpr int64_t kHeld = int64_t{1} << 40;
    int index = 0;
    int64_t number = 0;
    bool pending = false;
    const auto store = [&]() {
        setRCInfo(index, number);
        index = std::min(index + 1, kAnchorValues);
        number = 0;
        pending = false;
    };
    for (const char* at = info->element->text != nullptr ? info->element->text : ""; *at != '\0'; ++at) {
        if (*at >= '0' && *at <= '9') {
            number = std::min(number * 10 + (*at - '0'), kHeld);
            pending = true;
        } else if (*at == ',') {
            store();
        }
    }
    if (pending) {
        store();
    }
    // An anchor short of a value is not one.
    hasAnchor = index == kAnchorValues;
    return 1;
}
