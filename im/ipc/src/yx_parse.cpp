#include "ipc/yx_parse.h"

#include <libxml/parserInternals.h>

#include <cstring>

#include "ipc/sock_manager.h"
#include "ipc/yx_commands_io.h"
#include "ipc/yx_sync.h"

namespace Yx::ADAPTER {
namespace {

constexpr int kPendingTaskKey = 1077264;

// The engine never sends a document type: one announced is refused before its declarations
// are read, so no entity is declared, expanded or fetched.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

void ParseQuiet(void*, const char*, ...) {}

int ReadInt(yxParser& parser, const char* xpath, int& out) { return yx_ReadInt(&parser, xpath, out); }

}  // namespace

xmlDocPtr yx_ParseDocument(const std::string& text)
{
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (context == nullptr) {
        return nullptr;
    }
    bool refused = false;
    context->_private = &refused;
    context->sax->internalSubset = RefuseDocumentType;
    context->sax->externalSubset = RefuseDocumentType;
    context->sax->error = ParseQuiet;
    context->sax->warning = ParseQuiet;
    context->sax->serror = nullptr;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(context);
    xmlDocPtr doc = context->myDoc;
    const bool good = context->wellFormed != 0 && !refused && doc != nullptr;
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    if (!good) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

CYxParse::CYxParse(yxWorkspace* workspace) : m_pWS(workspace) { m_parser.saxHandler = &m_sax; }

CYxParse::~CYxParse() { DoClear(-600); }

int CYxParse::AddXmlString(void* recvData)
{
    const auto* slice = static_cast<const yxRecvData*>(recvData);
    if (m_dropping) {
        return 203;
    }
    const int r = InitParse(slice != nullptr ? slice->pszData : nullptr, slice != nullptr ? slice->nLen : 0, 0);
    if (r != 0) {
        DoClear(r);
        return 203;
    }
    if (m_parser.pXmlBuffer.size() > kMaxPacketBytes) {
        // Too long to be an answer: drop it and everything up to its NUL.
        DoClear(1);
        m_dropping = true;
        return 203;
    }
    return 0;
}

int CYxParse::DoParse(void* recvData)
{
    const auto* slice = static_cast<const yxRecvData*>(recvData);
    if (m_dropping) {
        m_dropping = false;
        return -1;
    }
    int r = InitParse(slice != nullptr ? slice->pszData : nullptr, slice != nullptr ? slice->nLen : 0, 1);
    if (r != 0) {
        DoClear(r);
        return -1;
    }
    r = HeaderParse();
    if (r != 0) {
        DoClear(r);
        return r;
    }
    yxPacket& packet = *m_parser.pRcvPkt;
    if (packet.ipc_task_id != 0 && packet.ipc_err_result == YX_RESULT_QUEUED) {
        DoClear(-1);
        return 0;
    }
    if (packet.ipc_type == YX_PACKET_RESPONSE) {
        r = ResponseParse();
    } else if (packet.ipc_type == YX_PACKET_EVENT) {
        r = EventParse();
    } else {
        r = -107;
    }
    DoClear(r);
    return r;
}

int CYxParse::InitParse(const char* xml, int length, int isTrue)
{
    if (m_parser.pRcvPkt == nullptr) {
        m_parser.pRcvPkt = new yxPacket();
        m_parser.pXmlBuffer.clear();
        m_parser.pXmlBuffer.reserve(8192);
    }
    if (xml == nullptr || length < 0) {
        return -600;
    }
    const void* nul = std::memchr(xml, '\0', static_cast<std::size_t>(length));
    const std::size_t text = nul != nullptr ? static_cast<const char*>(nul) - xml : static_cast<std::size_t>(length);
    m_parser.pXmlBuffer.append(xml, text);
    if (isTrue == 0) {
        return 0;
    }
    if (m_parser.pXmlBuffer.size() > kMaxPacketBytes) {
        return -601;
    }
    m_parser.doc = yx_ParseDocument(m_parser.pXmlBuffer);
    if (m_parser.doc == nullptr) {
        return -601;
    }
    m_parser.xpathCtx = xmlXPathNewContext(m_parser.doc);
    return m_parser.xpathCtx == nullptr ? -601 : 0;
}

int CYxParse::HeaderParse()
{
    yxPacket& packet = *m_parser.pRcvPkt;
    ReadInt(m_parser, "/yx-int-map/yx-entry[@key-name='ipc_type']/yx-int", packet.ipc_type);
    YxText command;
    yx_ReadText(&m_parser, "/yx-int-map/yx-entry[@key-name='ipc_cmd']/yx-string", command);
    if (!command || p_set_ipc_cmd(&m_parser, *command) != 0) {
        return -1;
    }
    if (packet.ipc_type != YX_PACKET_RESPONSE) {
        return 0;
    }
    ReadInt(m_parser, "/yx-int-map/yx-entry[@key-name='ipc_token']/yx-int", packet.ipc_token);
    ReadInt(m_parser, "/yx-int-map/yx-entry[@key='1077264']/yx-int", packet.ipc_task_id);
    int isNull = 0;
    p_parse_attr_value(&m_parser, "/yx-int-map/yx-entry/yx-err/@code", XML_VALUE_TYPE_INT, &packet.ipc_err_code,
                       &isNull);
    p_parse_attr_value(&m_parser, "/yx-int-map/yx-entry/yx-err/@result", XML_VALUE_TYPE_INT, &packet.ipc_err_result,
                       &isNull);
    YxText desc;
    p_parse_attr_value(&m_parser, "/yx-int-map/yx-entry/yx-err/@desc", XML_VALUE_TYPE_STRING, &desc, &isNull);
    packet.ipc_err_desc = desc && !desc->empty() ? desc : YxText();
    static_assert(kPendingTaskKey == 1077264);
    return 0;
}

int CYxParse::ResponseParse()
{
    yxPacket* packet = m_parser.pRcvPkt;
    const yxCommandIo* io = yx_FindCommand(packet->ipc_cmd);
    if (io == nullptr || io->response == nullptr) {
        return -107;
    }
    const int r = io->response(&m_parser, packet);
    if (r != 0) {
        return r;
    }
    CYxWaitObj& wait = *m_pWS->pWaitObj;
    m_parser.pRcvPkt = nullptr;
    if (wait.IsBlock() == 0) {
        return Deliver(packet, m_pWS->pResponseCallback);
    }
    if (!wait.HandOver(packet->ipc_token, packet, m_pWS->pRespPkt)) {
        // Nobody waits for it any more (its wait ended): released, never kept.
        yxFreePacket(packet);
    }
    return 0;
}

int CYxParse::EventParse()
{
    yxPacket* packet = m_parser.pRcvPkt;
    if (packet == nullptr || m_pWS == nullptr) {
        return 0;
    }
    const yxCommandIo* io = yx_FindCommand(packet->ipc_cmd);
    if (io == nullptr || io->event == nullptr) {
        return -107;
    }
    const int r = io->event(&m_parser, packet);
    if (r != 0) {
        return r;
    }
    m_parser.pRcvPkt = nullptr;
    if (m_pWS->pEventCallback != nullptr) {
        return Deliver(packet, m_pWS->pEventCallback);
    }
    if (m_pWS->pQueue) {
        if (m_pWS->pQueue->Enqueue(packet) != 0) {
            yxFreePacket(packet);
        }
        return 0;
    }
    yxFreePacket(packet);
    return 0;
}

int CYxParse::Deliver(yxPacket* packet, IYxCallback* callback)
{
    if (callback == nullptr) {
        yxFreePacket(packet);
        return 0;
    }
    callback->CallbackFunc(packet);
    return 0;
}

int CYxParse::DoClear(int nIsTrue)
{
    if (nIsTrue != 0 && m_parser.pRcvPkt != nullptr) {
        yxFreePacket(m_parser.pRcvPkt);
    }
    m_parser.pRcvPkt = nullptr;
    if (m_parser.xpathObj != nullptr) {
        xmlXPathFreeObject(m_parser.xpathObj);
        m_parser.xpathObj = nullptr;
    }
    if (m_parser.xpathCtx != nullptr) {
        xmlXPathFreeContext(m_parser.xpathCtx);
        m_parser.xpathCtx = nullptr;
    }
    if (m_parser.doc != nullptr) {
        xmlFreeDoc(m_parser.doc);
        m_parser.doc = nullptr;
    }
    m_parser.pXmlBuffer.clear();
    m_parser.pXmlBuffer.shrink_to_fit();
    return 0;
}

void CYxParse::Abandon()
{
    DoClear(1);
    m_dropping = false;
}

int CYxParse::FireInternalEvent(int code)
{
    if (m_pWS == nullptr || m_pWS->pEventCallback == nullptr) {
        return 0;
    }
    auto* packet = new yxPacket();
    packet->ipc_cmd = YX_API_EVENT_INTERNAL;
    packet->ipc_err_result = code;
    m_pWS->pEventCallback->CallbackFunc(packet);
    return 0;
}

}  // namespace Yx::ADAPTER
