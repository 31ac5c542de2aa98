// Shape properties in DrawingML, parsed from memory with expat.
#include "sheetbiff/xls_props_xml.h"

#include <expat.h>

#include <cstdlib>
#include <cstring>

namespace {

// The elements inside a text's properties that leave a no-fill seen before them standing.
constexpr const char* kKeepNoFill[] = {"a:bodyPr", "a:lstStyle", "a:p", "a:pPr", "a:defRPr", "a:endParaRPr"};

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

void XMLCALL Start(void* user, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<xlsPropsXml::CCallback*>(user)->startElement(name, attributes);
}

}  // namespace

void xlsPropsXml::CCallback::startElement(const char* name, const char** attributes)
{
    if (Is(name, "a:spPr")) {
        inShapeProperties = true;
    } else if (Is(name, "a:ln")) {
        inLine = true;
    } else if (Is(name, "a:noFill")) {
        noFill = true;
    } else if (Is(name, "a:txPr")) {
        inShapeProperties = false;
    } else {
        bool keep = false;
        for (const char* kept : kKeepNoFill) {
            keep = keep || Is(name, kept);
        }
        if (!keep) {
            noFill = false;
        }
    }
    if (!inLine) {
        return;
    }
    for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        if (Is(attributes[i], "w")) {
            const long value = std::strtol(attributes[i + 1], nullptr, 10);
            width = value > 0 && value < INT32_MAX ? static_cast<int32_t>(value) : 0;
        }
    }
}

bool xlsPropsXml::parseMemXml(const unsigned char* data, int length)
{
    if (data == nullptr || length < 1) {
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        return false;
    }
    CCallback callback;
    XML_SetUserData(parser, &callback);
    XML_SetStartElementHandler(parser, Start);
    const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(data), length, 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    lineWidth = callback.width;
    noFill = callback.noFill ? 1 : 0;
    return parsed;
}
