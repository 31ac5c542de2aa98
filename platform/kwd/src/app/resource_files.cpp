#include "resource_files.h"

#include <expat.h>

#include "io/host_files.h"
#include "kwd/host/device.h"

namespace Kwd::App::Resources {

namespace {

struct Parse {
    int depth = 0;
    std::vector<Element> elements;  // depth 1 is the root, depth 2 its children
    std::string text;
    bool inString = false;
};

void Start(void* data, const char* name, const char** attributes)
{
    auto* parse = static_cast<Parse*>(data);
    ++parse->depth;
    if (parse->depth > 2) {
        return;
    }
    Element element{name, {}};
    for (int i = 0; attributes[i]; i += 2) {
        element.attributes[attributes[i]] = attributes[i + 1];
    }
    parse->elements.push_back(std::move(element));
    parse->inString = parse->depth == 2;
    parse->text.clear();
}

void End(void* data, const char*)
{
    auto* parse = static_cast<Parse*>(data);
    if (parse->depth == 2 && parse->inString) {
        parse->elements.back().attributes["#text"] = parse->text;
        parse->inString = false;
    }
    --parse->depth;
}

void Text(void* data, const char* text, int length)
{
    auto* parse = static_cast<Parse*>(data);
    if (parse->inString) {
        parse->text.append(text, static_cast<std::size_t>(length));
    }
}

result ParseFile(const std::string& platformPath, Parse& parse)
{
    Host::ResolvedPath resolved;
    std::string bytes;
    result r = Host::Device::Resolve(Base::String(platformPath.c_str()), false, resolved);
    if (!IsFailed(r)) {
        r = Io::ReadFileBeneath(resolved, bytes);
    }
    if (IsFailed(r)) {
        return r == Kwd::E_ILLEGAL_ACCESS ? r : E_FILE_NOT_FOUND;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok && !parse.elements.empty() ? E_SUCCESS : E_INVALID_FORMAT;
}

}  // namespace

result ReadStrings(const std::string& platformPath, std::map<std::string, std::string>& strings)
{
    Parse parse;
    result r = ParseFile(platformPath, parse);
    if (IsFailed(r)) {
        return r;
    }
    for (std::size_t i = 1; i < parse.elements.size(); ++i) {
        const Element& e = parse.elements[i];
        auto id = e.attributes.find("id");
        if (e.name == "string" && id != e.attributes.end()) {
            auto text = e.attributes.find("#text");
            strings[id->second] = text == e.attributes.end() ? std::string() : text->second;
        }
    }
    return E_SUCCESS;
}

result ReadLayout(const std::string& platformPath, Element& root, std::vector<Element>& children)
{
    Parse parse;
    result r = ParseFile(platformPath, parse);
    if (IsFailed(r)) {
        return r;
    }
    root = parse.elements.front();
    children.assign(parse.elements.begin() + 1, parse.elements.end());
    return E_SUCCESS;
}

}  // namespace Kwd::App::Resources
