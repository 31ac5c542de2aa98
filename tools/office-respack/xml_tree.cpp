#include "office_respack/xml_tree.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "ebase/tq_text.h"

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

// Where the bytes first break UTF-8: the parser's own words for it ("not well-formed
// (invalid token)", "partial character") name neither the cause nor the byte.
std::optional<size_t> first_malformed(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
        bool whole = false;
        bool cut = false;
        const uint32_t taken =
            Utf8Step(data + at, static_cast<uint32_t>(std::min<size_t>(bytes.size() - at, 4)), whole, cut);
        if (!whole) {
            return at;
        }
        at += taken;
    }
    return std::nullopt;
}

std::string parse_error(const std::string& path, const std::string& bytes, const TreeBuilder& builder)
{
    const XML_Error code = XML_GetErrorCode(builder.parser);
    const std::optional<size_t> malformed =
        code == XML_ERROR_INVALID_TOKEN || code == XML_ERROR_PARTIAL_CHAR ? first_malformed(bytes) : std::nullopt;
    if (malformed && static_cast<XML_Index>(*malformed) <= XML_GetCurrentByteIndex(builder.parser)) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<uint8_t>(bytes[*malformed]));
        const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*malformed), '\n');
        return path + ":" + std::to_string(line) + ": the text is not UTF-8 (byte " + byte + ")";
    }
    return path + ":" + std::to_string(XML_GetCurrentLineNumber(builder.parser)) + ": " + XML_ErrorString(code);
}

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
    // Read as UTF-8 whatever a declaration says, as the pack's texts are.
    TreeBuilder builder{XML_ParserCreate("UTF-8"), nullptr, {}};
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, on_start, on_end);
    XML_SetCharacterDataHandler(builder.parser, on_text);
    const bool parsed = XML_Parse(builder.parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    if (!parsed) {
        *error = parse_error(path, bytes, builder);
        builder.root.reset();
    }
    XML_ParserFree(builder.parser);
    return std::move(builder.root);
}

}  // namespace vorn::respack
