// The state through which the response and event readers reach one received packet, and the
// small XPath readers with which they pull typed values out of it.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <string>

#include "ipc/yx_packet.h"

namespace Yx::ADAPTER {

class CSaxParser;

struct yxParser {
    xmlDocPtr doc = nullptr;
    xmlXPathContextPtr xpathCtx = nullptr;
    xmlXPathObjectPtr xpathObj = nullptr;
    // Scratch for composed expressions; a std::string, so a deep path is never cut short.
    std::string xpathBuf;
    yxPacket* pRcvPkt = nullptr;
    // The packet's whole text, without its NUL.
    std::string pXmlBuffer;
    CSaxParser* saxHandler = nullptr;
};

// Reads the first node's first child text as `type` into `out` (int32_t for bool and int,
// int16_t for short, YxText for string and date-time). A missing node or text sets *isNull.
// 0, or -604 for a type it does not read.
int p_parse_key_value(yxParser* parser, const std::string& xpath, int type, void* out, int* isNull);
// The same for attribute values; a string is always copied. -1 for another type.
int p_parse_attr_value(yxParser* parser, const std::string& xpath, int type, void* out, int* isNull);
// Reads parent/yx-int-map/yx-entry[@key-name='keyName']/<element of type>.
int Parse_IntMap_Entry(yxParser* parser, const std::string& parent, const char* keyName, int type, void* out,
                       int* isNull);
int p_parse_get_nodeNr(yxParser* parser, const std::string& xpath);
// Sets pRcvPkt->ipc_cmd from a received command string: 0, or -1 for one no table holds.
int p_set_ipc_cmd(yxParser* parser, const std::string& text);

// The document of a complete text, or null when it is not well-formed or declares a document
// type (nothing is fetched from the network, no entity is declared or substituted).
xmlDocPtr yx_ParseDocument(const std::string& text);

// Convenience forms that ignore isNull.
int yx_ReadInt(yxParser* parser, const std::string& xpath, int& out);
int yx_ReadText(yxParser* parser, const std::string& xpath, YxText& out);

}  // namespace Yx::ADAPTER
