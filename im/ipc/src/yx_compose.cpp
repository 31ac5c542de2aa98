#include "ipc/yx_compose.h"

#include <libxml/chvalid.h>
#include <libxml/xmlstring.h>

#include <string>

#include "ipc/sock_manager.h"
#include "request_writing.h"

namespace Yx::ADAPTER {
namespace {

using Writing::X;

// Whole UTF-8 characters in their shortest form, each one an XML document may hold.
bool IsDocumentText(const std::string& text)
{
    static constexpr int kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t left = text.size(); left > 0;) {
        int length = left > 4 ? 4 : static_cast<int>(left);
        const int c = xmlGetUTF8Char(at, &length);
        if (c < 0 || length <= 0 || length > 4 || c < kSmallestOfLength[length] || !xmlIsCharQ(c)) {
            return false;
        }
        at += length;
        left -= static_cast<std::size_t>(length);
    }
    return true;
}

bool Entry(xmlTextWriterPtr writer, const char* key, const char* keyName, const char* element, const char* text)
{
    return _YxXmlWriter(writer, key, keyName) == 1 && xmlTextWriterWriteElement(writer, X(element), X(text)) >= 0 &&
           xmlTextWriterEndElement(writer) >= 0;
}

const char* ElementOf(XML_VALUE_TYPE type)
{
    switch (type) {
        case XML_VALUE_TYPE_BOOL: return "yx-bool";
        case XML_VALUE_TYPE_SHORT: return "yx-short";
        case XML_VALUE_TYPE_INT: return "yx-int";
        case XML_VALUE_TYPE_LONG: return "yx-long";
        default: return nullptr;
    }
}

}  // namespace

CYxCompose::~CYxCompose()
{
    DoClear();
    if (auto* sockets = dynamic_cast<CSockManager*>(Next())) {
        sockets->CloseSocket();
    }
    Destory();
}

int CYxCompose::DoIt(void* workspace)
{
    auto& ws = *static_cast<yxWorkspace*>(workspace);
    const int r = DoCompose(ws, *ws.pSendPkt);
    if (r == 0) {
        ws.pSendXmlData = GetXMLString();
        return 0;
    }
    return r == 1 ? 203 : -107;
}

int CYxCompose::DoCompose(yxWorkspace& workspace, yxPacket& packet)
{
    int r = InitCompose();
    if (r == 0) {
        r = HeaderCompose(workspace, packet);
    }
    if (r == 0) {
        r = yx_WriteRequest(m_composer, packet);
    }
    return r == 0 ? FooterCompose(packet) : r;
}

int CYxCompose::InitCompose()
{
    DoClear();
    m_composer.buf = xmlBufferCreate();
    if (m_composer.buf == nullptr) {
        return 1;
    }
    m_composer.writer = xmlNewTextWriterMemory(m_composer.buf, 0);
    return m_composer.writer == nullptr ? 1 : 0;
}

int CYxCompose::HeaderCompose(yxWorkspace& workspace, yxPacket& packet)
{
    const char* command = yx_GetIpcCmdString(packet.ipc_cmd);
    xmlTextWriterPtr w = m_composer.writer;
    if (command == nullptr) {
        return 1;
    }
    const bool written = xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr) >= 0 &&
                         xmlTextWriterStartElement(w, X("yx-int-map")) >= 0 &&
                         Entry(w, "1077258", "ipc_cmd", "yx-string", command) &&
                         Entry(w, "1077259", "ipc_type", "yx-int", "0") &&
                         Entry(w, "1077260", "ipc_id", "yx-int", std::to_string(workspace.IPC_ID).c_str()) &&
                         Entry(w, "1077261", "ipc_token", "yx-int", std::to_string(packet.ipc_token).c_str()) &&
                         _YxXmlWriter(w, "1077262", "ipc_data") == 1;
    return written ? 0 : 1;
}

int CYxCompose::FooterCompose(yxPacket&)
{
    if (xmlTextWriterEndDocument(m_composer.writer) < 0) {
        return 1;
    }
    xmlTextWriterFlush(m_composer.writer);
    return 0;
}

void CYxCompose::DoClear()
{
    if (m_composer.writer != nullptr) {
        xmlFreeTextWriter(m_composer.writer);
        m_composer.writer = nullptr;
    }
    if (m_composer.buf != nullptr) {
        xmlBufferFree(m_composer.buf);
        m_composer.buf = nullptr;
    }
}

const char* CYxCompose::GetXMLString() const
{
    if (m_composer.buf == nullptr || xmlBufferLength(m_composer.buf) == 0) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(xmlBufferContent(m_composer.buf));
}

int C_xmlTextWriterStrElement(xmlTextWriterPtr writer, const char* name, const YxText& value)
{
    if (!value) {
        return xmlTextWriterWriteElement(writer, X("yx-null"), nullptr) < 0
                   ? -1
                   : 1;  // libxml2 writes an element without text as <yx-null/>
    }
    // The writer copies such bytes as they are, and the engine refuses the whole document
    // without an answer: the request is refused here instead, while the caller can hear it.
    if (!IsDocumentText(*value)) {
        return -1;
    }
    return xmlTextWriterWriteElement(writer, X(name), X(value->c_str()));
}

int xmlTextWriterForString(xmlTextWriterPtr writer, const YxText& value)
{
    return C_xmlTextWriterStrElement(writer, "yx-string", value);
}

int _YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName)
{
    if (writer == nullptr || xmlTextWriterStartElement(writer, X("yx-entry")) < 0) {
        return 0;
    }
    if (key != nullptr && xmlTextWriterWriteAttribute(writer, X("key"), X(key)) < 0) {
        return 0;
    }
    if (keyName != nullptr && xmlTextWriterWriteAttribute(writer, X("key-name"), X(keyName)) < 0) {
        return 0;
    }
    return 1;
}

int YxXmlWriter(xmlTextWriterPtr writer, XML_VALUE_TYPE type, long long value)
{
    const char* element = ElementOf(type);
    if (element == nullptr) {
        return 0;
    }
    const std::string text = type == XML_VALUE_TYPE_BOOL ? (value == 1 ? "true" : "false") : std::to_string(value);
    return xmlTextWriterWriteElement(writer, X(element), X(text.c_str())) < 0 ? 0 : 1;
}

int YxXmlWriter(xmlTextWriterPtr writer, XML_VALUE_TYPE type, const YxText& value, bool nullAware)
{
    if (type != XML_VALUE_TYPE_STRING) {
        return 0;
    }
    const YxText text = value || nullAware ? value : YxText(std::string());
    return xmlTextWriterForString(writer, text) < 0 ? 0 : 1;
}

int YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName, XML_VALUE_TYPE type, long long value)
{
    if (ElementOf(type) == nullptr || _YxXmlWriter(writer, key, keyName) != 1 ||
        YxXmlWriter(writer, type, value) != 1) {
        return 0;
    }
    return xmlTextWriterEndElement(writer) < 0 ? 0 : 1;
}

int YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName, XML_VALUE_TYPE type, const YxText& value,
                bool nullAware)
{
    if (type != XML_VALUE_TYPE_STRING || _YxXmlWriter(writer, key, keyName) != 1 ||
        YxXmlWriter(writer, type, value, nullAware) != 1) {
        return 0;
    }
    return xmlTextWriterEndElement(writer) < 0 ? 0 : 1;
}

}  // namespace Yx::ADAPTER
