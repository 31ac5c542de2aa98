#include "office_respack/xml_tree.h"

#include <expat.h>

#include <fstream>
#include <iterator>

namespace vorn::respack {

const std::string* XmlElement::attribute(const std::string& key) const
{
    const auto found = attributes.find(key);
    return found != attributes.end() ? &found->second : nullptr;
}

namespace {

struct TreeBuilder {
    XML_Parser parser;
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement*> open;
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* builder = static_cast<TreeBuilder*>(data);
    auto element = std::make_unique<XmlElement>();
    element->name = name;
    element->line = static_cast<int>(XML_GetCurrentLineNumber(builder->parser));
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        element->attributes[attributes[i]] = attributes[i + 1];
    }
    XmlElement* raw = element.get();
    if (builder->open.empty()) {
        builder->root = std::move(element);
    } else {
        builder->open.back()->children.push_back(std::move(element));
    }
    builder->open.push_back(raw);
}

void XMLCALL on_end(void* data, const XML_Char*) { static_cast<TreeBuilder*>(data)->open.pop_back(); }

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    auto* builder = static_cast<TreeBuilder*>(data);
    if (!builder->open.empty()) {
        builder->open.back()->text.append(text, static_cast<size_t>(length));
    }
}

}  // namespace

std::unique_ptr<XmlElement> read_xml(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TreeBuilder builder{XML_ParserCreate("UTF-8"), nullptr, {}};
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, on_start, on_end);
    XML_SetCharacterDataHandler(builder.parser, on_text);
    const bool parsed = XML_Parse(builder.parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    if (!parsed) {
        *error = path + ":" + std::to_string(XML_GetCurrentLineNumber(builder.parser)) + ": " +
                 XML_ErrorString(XML_GetErrorCode(builder.parser));
        builder.root.reset();
    }
    XML_ParserFree(builder.parser);
    return std::move(builder.root);
}

}  // namespace vorn::respack
