// The receive parser: turns the slices the receive thread cuts at NUL bytes into packets and
// hands each to its receiver; and the stream pass the large lists are read with.
#pragma once

#include <functional>
#include <string>

#include "ipc/chain_handle.h"
#include "ipc/yx_parser.h"

namespace Yx::ADAPTER {

struct yxRecvData;

// A streaming pass over one packet's text. Depth counts from 0 at the root; the callbacks
// run only inside the ipc_data entry of a packet whose command is `protocol`. All state is
// the pass's own, so a broken text leaves nothing behind for the next one.
class CSaxParser {
public:
    // Element name and depth of each start element; the current entry key, the text and the
    // depth of its value element (null text: an empty string or null element closed).
    using StartCallback = std::function<void(const char* name, int depth, int key)>;
    using TextCallback = std::function<void(int key, const char* text, int length, int depth)>;

    // 0, or -1 when the text is not a well-formed document.
    int Parse(const std::string& text, const char* protocol, StartCallback start, TextCallback textCallback);

    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void characters(const char* text, int length);

    // The value of a text piece by kind: appended string, decimal int, "true" over its length.
    static void getValue(YxText& out, const char* text, int length);
    static void getValue(int& out, const char* text, int length);
    static void getBoolValue(int& out, const char* text, int length);
    static bool getKey(const char** attributes, int* key);

private:
    int s_nDepth = -1;
    int s_nStateRoot = 0;      // 1 while the ipc_cmd entry's string is read
    int s_nStateProtocol = 0;  // 1 once ipc_cmd named the protocol
    int s_nStateData = 0;      // depth of the ipc_data entry, 0 outside it
    int s_nStateValue = 0;     // 1 inside a value element with text pending
    int m_nKey = 0;
    bool m_textSeen = false;
    std::string m_command;
    const char* m_protocol = nullptr;
    StartCallback m_start;
    TextCallback m_text;
};

class CYxParse {
public:
    explicit CYxParse(yxWorkspace* workspace);
    ~CYxParse();
    CYxParse(const CYxParse&) = delete;
    CYxParse& operator=(const CYxParse&) = delete;

    int AddXmlString(void* recvData);
    int DoParse(void* recvData);
    int InitParse(const char* xml, int length, int isTrue);
    int HeaderParse();
    int ResponseParse();
    int EventParse();
    int DoClear(int nIsTrue);
    int FireInternalEvent(int code);
    // Forgets a packet cut off by the end of its connection, so that the next connection's
    // first packet does not start with its bytes.
    void Abandon();

    yxParser& Parser() { return m_parser; }

    // A packet longer than this is dropped whole; reading resumes after its NUL.
    static constexpr std::size_t kMaxPacketBytes = 4u << 20;

private:
    int Deliver(yxPacket* packet, IYxCallback* callback);

    yxParser m_parser;
    CSaxParser m_sax;
    yxWorkspace* m_pWS;
    bool m_dropping = false;
};

}  // namespace Yx::ADAPTER
