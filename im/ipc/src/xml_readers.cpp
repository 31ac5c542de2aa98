#include <cstdint>
#include <cstdlib>

#include "ipc/yx_parser.h"

namespace Yx::ADAPTER {
namespace {

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// The text of the first selected node's first child, or nothing.
bool FirstText(yxParser* parser, const std::string& xpath, std::string& text)
{
    bool found = false;
    if (parser->xpathCtx != nullptr) {
        parser->xpathObj = xmlXPathEvalExpression(X(xpath), parser->xpathCtx);
        xmlXPathObjectPtr result = parser->xpathObj;
        if (result != nullptr && result->nodesetval != nullptr && result->nodesetval->nodeNr > 0) {
            xmlNodePtr node = result->nodesetval->nodeTab[0];
            if (node->children != nullptr && node->children->content != nullptr) {
                text = reinterpret_cast<const char*>(node->children->content);
                found = true;
            }
        }
        xmlXPathFreeObject(parser->xpathObj);
        parser->xpathObj = nullptr;
    }
    return found;
}

long Decimal(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

int Store(int type, bool found, const std::string& text, void* out, int* isNull, bool emptyIsNull)
{
    *isNull = found ? 0 : 1;
    switch (type) {
        case XML_VALUE_TYPE_BOOL: *static_cast<int32_t*>(out) = found && text == "true" ? 1 : 0; return 0;
        case XML_VALUE_TYPE_SHORT:
            *static_cast<int16_t*>(out) = found ? static_cast<int16_t>(Decimal(text)) : 0;
            return 0;
        case XML_VALUE_TYPE_INT:
            *static_cast<int32_t*>(out) = found ? static_cast<int32_t>(Decimal(text)) : 0;
            return 0;
        case XML_VALUE_TYPE_STRING:
        case XML_VALUE_TYPE_DATETIME:
            *static_cast<YxText*>(out) = found && !(emptyIsNull && text.empty()) ? YxText(text) : YxText();
            return 0;
        default: return -604;
    }
}

}  // namespace

int p_parse_key_value(yxParser* parser, const std::string& xpath, int type, void* out, int* isNull)
{
    if (type == XML_VALUE_TYPE_LONG || type < XML_VALUE_TYPE_BOOL || type > XML_VALUE_TYPE_DATETIME) {
        return -604;
    }
    std::string text;
    const bool found = FirstText(parser, xpath, text);
    return Store(type, found, text, out, isNull, true);
}

int p_parse_attr_value(yxParser* parser, const std::string& xpath, int type, void* out, int* isNull)
{
    if (type == XML_VALUE_TYPE_LONG || type < XML_VALUE_TYPE_BOOL || type > XML_VALUE_TYPE_DATETIME) {
        return -1;
    }
    std::string text;
    const bool found = FirstText(parser, xpath, text);
    return Store(type, found, text, out, isNull, false);
}

int Parse_IntMap_Entry(yxParser* parser, const std::string& parent, const char* keyName, int type, void* out,
                       int* isNull)
{
    const char* element = nullptr;
    switch (type) {
        case XML_VALUE_TYPE_BOOL: element = "yx-bool"; break;
        case XML_VALUE_TYPE_SHORT: element = "yx-short"; break;
        case XML_VALUE_TYPE_INT: element = "yx-int"; break;
        case XML_VALUE_TYPE_STRING: element = "yx-string"; break;
        default: return -604;
    }
    parser->xpathBuf = parent + "/yx-int-map/yx-entry[@key-name='" + keyName + "']/" + element;
    return p_parse_key_value(parser, parser->xpathBuf, type, out, isNull);
}

int p_parse_get_nodeNr(yxParser* parser, const std::string& xpath)
{
    if (parser->xpathCtx == nullptr) {
        return 0;
    }
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(xpath), parser->xpathCtx);
    const int count = result != nullptr && result->nodesetval != nullptr ? result->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(result);
    return count;
}

int p_set_ipc_cmd(yxParser* parser, const std::string& text)
{
    int id = 0;
    if (yx_GetIpcCmd(text, id) != 0) {
        return -1;
    }
    parser->pRcvPkt->ipc_cmd = id;
    return 0;
}

int yx_ReadInt(yxParser* parser, const std::string& xpath, int& out)
{
    int isNull = 0;
    int32_t value = 0;
    const int r = p_parse_key_value(parser, xpath, XML_VALUE_TYPE_INT, &value, &isNull);
    out = value;
    return r;
}

int yx_ReadText(yxParser* parser, const std::string& xpath, YxText& out)
{
    int isNull = 0;
    return p_parse_key_value(parser, xpath, XML_VALUE_TYPE_STRING, &out, &isNull);
}

}  // namespace Yx::ADAPTER
