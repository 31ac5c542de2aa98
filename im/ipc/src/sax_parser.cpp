#include <libxml/parser.h>

#include <cstdlib>
#include <cstring>

#include "ipc/yx_parse.h"

namespace Yx::ADAPTER {
namespace {

constexpr int kCommandKey = 1077258;
constexpr int kDataKey = 1077262;

CSaxParser& Self(void* context) { return *static_cast<CSaxParser*>(context); }

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes)
{
    Self(context).startElement(reinterpret_cast<const char*>(name), reinterpret_cast<const char**>(attributes));
}
void OnEnd(void* context, const xmlChar* name) { Self(context).endElement(reinterpret_cast<const char*>(name)); }
void OnCharacters(void* context, const xmlChar* text, int length)
{
    Self(context).characters(reinterpret_cast<const char*>(text), length);
}
void SaxQuiet(void*, const char*, ...) {}

bool IsValueElement(const char* name)
{
    return std::strcmp(name, "yx-string") == 0 || std::strcmp(name, "yx-null") == 0 ||
           std::strcmp(name, "yx-int") == 0 || std::strcmp(name, "yx-short") == 0 ||
           std::strcmp(name, "yx-bool") == 0 || std::strcmp(name, "yx-long") == 0 ||
           std::strcmp(name, "yx-date-time") == 0;
}

}  // namespace

int CSaxParser::Parse(const std::string& text, const char* protocol, StartCallback start, TextCallback textCallback)
{
    // Every pass starts from a clean state, whatever the last one met.
    *this = CSaxParser();
    m_protocol = protocol;
    m_start = std::move(start);
    m_text = std::move(textCallback);
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    // A first-generation handler: the namespace-aware start callbacks stay unused, so the
    // plain start-element callback is the one called.
    handler.initialized = 1;
    handler.startElement = OnStart;
    handler.endElement = OnEnd;
    handler.characters = OnCharacters;
    handler.error = SaxQuiet;
    handler.warning = SaxQuiet;
    const int r = xmlSAXUserParseMemory(&handler, this, text.data(), static_cast<int>(text.size()));
    m_start = nullptr;
    m_text = nullptr;
    return r == 0 ? 0 : -1;
}

bool CSaxParser::getKey(const char** attributes, int* key)
{
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], "key") == 0 && attributes[i + 1] != nullptr) {
            *key = static_cast<int>(std::strtol(attributes[i + 1], nullptr, 10));
            return *key != 0;
        }
    }
    return false;
}

void CSaxParser::startElement(const char* name, const char** attributes)
{
    ++s_nDepth;
    int key = 0;
    if (std::strcmp(name, "yx-entry") == 0 && getKey(attributes, &key)) {
        m_nKey = key;
        if (s_nDepth == 1) {
            s_nStateRoot = key == kCommandKey ? 1 : 0;
            s_nStateData = key == kDataKey ? s_nDepth : 0;
        }
    }
    if (IsValueElement(name)) {
        s_nStateValue = 1;
        m_textSeen = false;
    }
    if (s_nStateData != 0 && s_nDepth > s_nStateData && s_nStateProtocol == 1 && m_start) {
        m_start(name, s_nDepth, m_nKey);
    }
}

void CSaxParser::endElement(const char* name)
{
    if (s_nStateValue == 1 && IsValueElement(name)) {
        if (!m_textSeen && s_nStateData != 0 && s_nStateProtocol == 1 && m_text &&
            (std::strcmp(name, "yx-string") == 0 || std::strcmp(name, "yx-null") == 0)) {
            m_text(m_nKey, nullptr, 0, s_nDepth);
        }
        if (s_nStateRoot == 1) {
            s_nStateProtocol = m_command == (m_protocol != nullptr ? m_protocol : "") ? 1 : 0;
            s_nStateRoot = 0;
        }
        s_nStateValue = 0;
    }
    if (s_nDepth == 1 && std::strcmp(name, "yx-entry") == 0) {
        s_nStateData = 0;
    }
    --s_nDepth;
}

void CSaxParser::characters(const char* text, int length)
{
    if (s_nStateValue != 1) {
        return;
    }
    m_textSeen = true;
    if (s_nStateRoot == 1) {
        m_command.append(text, static_cast<std::size_t>(length));
        return;
    }
    if (s_nStateData != 0 && s_nStateProtocol == 1 && m_text) {
        m_text(m_nKey, text, length, s_nDepth);
    }
}

void CSaxParser::getValue(YxText& out, const char* text, int length)
{
    if (text == nullptr) {
        return;
    }
    if (!out) {
        out.emplace();
    }
    out->append(text, static_cast<std::size_t>(length));
}

void CSaxParser::getValue(int& out, const char* text, int length)
{
    if (text == nullptr) {
        return;
    }
    out = static_cast<int>(std::strtol(std::string(text, static_cast<std::size_t>(length)).c_str(), nullptr, 10));
}

void CSaxParser::getBoolValue(int& out, const char* text, int length)
{
    if (text == nullptr) {
        return;
    }
    out = length <= 4 && std::strncmp(text, "true", static_cast<std::size_t>(length)) == 0 && length > 0 ? 1 : 0;
}

}  // namespace Yx::ADAPTER
