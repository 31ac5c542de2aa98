#include "yx/transport/transport_ids.h"

#include <iterator>
#include <string_view>

namespace {

struct ContentName {
    uint16_t id;
    const char* name;
    const char* phrase;  // null: the phrase form has none
};

constexpr ContentName kContents[] = {
    {0, "None", "none"},
    {1, "Unauthenticated", "an unauthenticated"},
    {2, "Directory service", "a directory service"},
    {3, "Provision", "a provisioning"},
    {4, "Authenticate", "an authenticate"},
    {5, "Monitor service", "a monitor service"},
    {6, "Resource service", "a resource service"},
    {7, "Upgrade service", "an upgrade service"},
    {8, "System email service", "a system email service"},
    {9, "Connector", "a connector"},
    {10, "Admin service", "an administrator service"},
    {11, "Diagnostics service", "a diagnostics service"},
    {12, "Statistics service", "a statistics service"},
    {13, "Notification channel", "a notification channel"},
    {127, "Stream control", "a stream control"},
    {254, "Data transfer", "a data transfer"},
    {255, "Account settings", "an account settings"},
    {256, "Mail", "a mail"},
    {257, "Calendar", "a calendar"},
    {258, "Contacts", "a contacts"},
    {259, "Tasks", "a tasks"},
    {260, "Trigger", "a trigger"},
    {261, "Search", "a search"},
    {262, "Noc", "a noc"},
    {272, "Audio", "an audio"},
    {273, "Images", "an images"},
    {274, "Video", "a video"},
    {275, "HTTP proxy", "an HTTP proxy"},
    {276, "SMS", nullptr},
    {277, "Tunneling", "a tunneling"},
    {280, "SOCKS proxy", "a SOCKS proxy"},
    {281, "Voicemail", nullptr},
    {283, "Instant messaging", "an instant messaging"},
    {284, "Ping", "a ping"},
    {285, "Device management", "a device management"},
    {288, "HTTP push cache", nullptr},
    {512, "Test", "a test"},
    {4096, "Custom start", "a custom start"},
};

struct CommandName {
    uint16_t content;
    uint16_t command;
    const char* name;
    const char* phrase;  // null: none
};

// The sync contents share one list, kept under content 256.
constexpr CommandName kCommands[] = {
    {0, 0, "None", "message"},
    {1, 0, "None", "message"},
    {1, 1, "Challenge", "challenge"},
    {1, 2, "Challenge response", "challenge response"},
    {1, 4, "Register Diffie-Hellman", "register Diffie-Hellman"},
    {1, 5, "Register Diffie-Hellman response", "register Diffie-Hellman response"},
    {1, 6, "Register predefined service", "register predefined service"},
    {1, 7, "Register predefined service response", "register predefined service response"},
    {1, 8, "Registration invalid", "registration invalid"},
    {1, 9, "Register relay", "register relay"},
    {1, 10, "Challenge invalid", "challenge invalid"},
    {2, 0, "None", "None"},
    {2, 1, "Get available connectors", "get available connectors"},
    {2, 2, "Get available connectors response", "get available connectors response"},
    {2, 3, "Look up service", "look up service"},
    {2, 4, "Look up service response", "look up service response"},
    {2, 5, "Register connector", "register connector"},
    {2, 6, "Register connector response", "register connector response"},
    {2, 7, "Add staged account", "add staged account"},
    {2, 8, "Add staged account response", "add staged account response"},
    {2, 9, "Update account", "update account"},
    {2, 10, "Update account response", "update account response"},
    {2, 11, "Delete account", "delete account"},
    {2, 12, "Delete account response", "delete account response"},
    {2, 13, "Unregister connector", "unregister connector"},
    {2, 14, "Unregister connector response", "unregister connector response"},
    {2, 15, "Send marketing mail", "send marketing mail"},
    {2, 16, "Send marketing mail response", "send marketing mail response"},
    {2, 17, "Add ISP Server", "add ISP Server"},
    {2, 18, "Add ISP Server response", "add ISP Server response"},
    {2, 19, "Delete staged account", "delete staged account"},
    {2, 20, "Delete staged account response", "delete staged account response"},
    {2, 21, "Update staged account", "update staged account"},
    {2, 22, "Update staged account response", "update staged account response"},
    {2, 23, "Validate URL", "validate URL"},
    {2, 24, "Validate URL Response", "validate URL Response"},
    {2, 27, "Recover client list", "recover client list"},
    {2, 28, "Recover client list response", "recover client list response"},
    {2, 29, "Get nack code details", "get nack code details"},
    {2, 30, "Get nack code details response", "get nack code details response"},
    {2, 33, "Get instance brand settings", "get instance brand settings"},
    {2, 34, "Get instance brand settings response", "get instance brand settings response"},
    {3, 0, "None", "unknown"},
    {3, 1, "Register Diffie-Hellman", "register Diffie-Hellman"},
    {3, 2, "Register Diffie-Hellman response", "register Diffie-Hellman response"},
    {3, 3, "Update profile", "update profile"},
    {3, 4, "Wipe device", "wipe device"},
    {3, 5, "Refresh blacklist", "refresh blacklist"},
    {3, 6, "Remove connector", "remove connector"},
    {3, 8, "Set MSISDN.", "set MSISDN"},
    {3, 9, "Renew encryption key", "renew encryption key"},
    {3, 10, "Renew encryption key response", "renew encryption key response"},
    {3, 11, "Validate encryption key", "validate encryption key"},
    {3, 12, "Validate encryption key response", "validate encryption key response"},
    {3, 13, "Full data recovery for settings", "Full data recovery for settings"},
    {4, 0, "None", "none"},
    {4, 1, "Login", "login"},
    {4, 2, "Login status", "login status"},
    {4, 3, "Logout", "logout"},
    {4, 4, "Relogin required", "relogin required"},
    {4, 5, "Fetch password", "Fetch password"},
    {4, 6, "Fetch password response", "Fetch password response"},
    {5, 0, "None", "None"},
    {5, 1, "Get relay info", "get relay info"},
    {5, 2, "Get relay info response", "get relay info response"},
    {6, 1, "Get resource info", "get resource info"},
    {6, 2, "Get resource info response", "get resource info response"},
    {6, 3, "Get resource data", "get resource data"},
    {6, 4, "Get resource data response", "get resource data response"},
    {7, 1, "Check upgrade availability", "check upgrade availability"},
    {7, 2, "Check upgrade availability response", "check upgrade availability response"},
    {8, 1, "Send system email", "send system email"},
    {8, 2, "Send system email response", "send system email response"},
    {8, 3, "Send system SMS", "end system SMS"},
    {8, 4, "Send system SMS response", "send system SMS response"},
    {9, 1, "ISP Notification", "ISP Notification"},
    {9, 2, "Schedule wipe device notification", nullptr},
    {9, 3, "Removed Endpoint Cache", "Removed Endpoint Cache"},
    {13, 1, "Power save mode entered", "power save mode entered"},
    {13, 2, "Power save mode exited", "power save mode exited"},
    {13, 3, "Data available notification", "data available notification"},
    {254, 1, "Download info", "download info"},
    {254, 2, "Download info response", "download info response"},
    {254, 3, "Download info error", "download info error"},
    {254, 4, "Download chunk", "download chunk"},
    {254, 5, "Download chunk response", "download chunk response"},
    {254, 6, "Download chunk error", "download chunk error"},
    {254, 7, "Download cancel", "download cancel"},
    {254, 8, "Download cancel response", "download cancel response"},
    {254, 9, "Download cancel error", "download cancel error"},
    {254, 10, "Upload info", "upload info"},
    {254, 11, "Upload info response", "upload info response"},
    {254, 12, "Upload info error", "upload info error"},
    {254, 13, "Upload chunk", "upload chunk"},
    {254, 14, "Upload chunk response", "upload chunk response"},
    {254, 15, "Upload chunk error", "upload chunk error"},
    {254, 16, "Upload cancel", "upload cancel"},
    {254, 17, "Upload cancel response", "upload cancel response"},
    {254, 18, "Upload cancel error", "upload cancel error"},
    {255, 0, "General settings", "general settings"},
    {256, 0, "Unknown", "sync unknown"},
    {256, 1, "Get updates", "get updates"},
    {256, 2, "Updates", "sync updates"},
    {256, 3, "Start full item refresh", "start full item refresh"},
    {256, 4, "Full item refresh", "full item refresh"},
    {256, 5, "Results", "sync results"},
    {256, 6, "Get item data", "get item data"},
    {256, 7, "Item data", "item data"},
    {256, 8, "Check for updates", "check for updates"},
    {256, 9, "Get inconsistent items", "get inconsistent items"},
    {256, 10, "Inconsistent items", "inconsistent items"},
    {256, 11, "Purge folder", "purge folder"},
    {260, 0, "None", "unknown"},
    {261, 0, "Basic query", "basic query"},
    {261, 1, "Details request", "details request"},
    {283, 1, "State Reset Notification", "state reset notification"},
    {283, 2, "Feature Discovery Request", "feature discovery request"},
    {283, 3, "Feature Discovery Response", "feature discovery response"},
    {283, 8, "Operation Mode Change Request", "operation mode change request"},
    {283, 9, "Operation Mode Change Response", "operation mode change response"},
    {283, 10, "Gateway Status Notification", "gateway status notification"},
    {283, 11, "Presence Update Request", "presence update request"},
    {283, 12, "Presence Update Response", "presence update response"},
    {283, 13, "Instant Message Request", "instant message request"},
    {283, 14, "Instant Message Response", "instant message response"},
    {283, 15, "Roster Update Request", "roster update request"},
    {283, 16, "Roster Update Response", "roster update response"},
    {283, 17, "Avatar Data Request", "avatar data request"},
    {283, 18, "Avatar Data Response", "avatar data response"},
    {283, 19, "Personal Info Update", "personal info update"},
    {283, 20, "Personal Info Response", "personal info response"},
    {283, 21, "Subscribe Network Change Request", nullptr},
    {283, 22, "Subscribe Network Change Response", nullptr},
    {284, 1, "Ping Register", "ping register"},
    {284, 2, "Ping Unregister", "ping unregister"},
    {284, 3, "Ping Message", "ping message"},
    {285, 1, "Update Device Info Request", nullptr},
    {285, 2, "Update Device Info Response", nullptr},
    {285, 3, "Lock Device Request", nullptr},
    {285, 4, "Lock Device Response", nullptr},
    {285, 5, "Application Installed Notification", nullptr},
    {512, 0, "None", "unknown"},
    {4096, 0, "None", "unknown"},
};

struct NackText {
    uint8_t reason;
    const char* shortText;
    const char* longText;  // null: the generic one
};

constexpr NackText kNackTexts[] = {
    {0, "Unsupported protocol version", "The packet had an unsupported protocol version"},
    {1, "Invalid operation type code", "The packet had an invalid operation type code"},
    {16, "Destination host not connected", "The destination host is not connected"},
    {17, "Invalid source", "The source address was invalid"},
    {18, "Invalid destination", "The destination address was invalid"},
    {19, "No route to destination", "No route could be traced to packet's destination"},
    {20, "Receive buffer full", "The receive buffer is full"},
    {21, "Network congestion", "Network congestion was detected"},
    {22, "Packet too large", "The packet was too large"},
    {23, "Destination unavailable", "The route to destination is unavailable"},
    {24, "Content handler unavailable", "The content handler is unavailable"},
    {25, "Relogin required", "Account relogin is required before the account can receive messages"},
    {26, "Unknown endpoint", "The end point is unknown"},
    {27, "Paused", "The end point is paused"},
    {28, "Unsupported command", nullptr},
    {32, "Fragment reassembly unsupported", "Fragment reassembly is unsupported"},
    {33, "Fragment timeout", "Fragment timeout occurred"},
    {34, "Insufficient memory for reassembly", "There was insufficient memory for reassembly"},
    {35, "Invalid fragment offset", "Invalid fragment offset was found"},
    {48, "Unsupported coded in chain", "Unsupported codec was found in packet's codec chain"},
    {49, "Codec processing error", "A codec processing error occurred"},
    {50, "Invalid codec descriptor", "Invalid codec descriptor was encountered"},
    {64, "Packet out of order", "The was received out of order"},
    {65, "Packet max size reached", "Packet maximum size was reached"},
    {66, "Endpoint upgrade required", "Endpoint upgrade is required"},
    {67, "Routing not allowed", "Routing to destination is not allowed"},
    {68, "Routing ack packet now allowed", "Routing ack packet to destination is not allowed"},
    {70, "Server busy", "Server busy"},
    {255, "Application packet error", "Application packet error occurred"},
};

constexpr auto kUtf8 = YxStringEncoding::UTF8;

YxString text(const char* utf8) { return YxString(utf8, -1, kUtf8); }

YxString formatted(const char* format, int value)
{
    YxString out;
    out.format(kUtf8, format, value);
    return out;
}

const ContentName* findContent(uint16_t id)
{
    for (const ContentName& c : kContents)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool isSyncContent(uint16_t content) { return content >= 256 && content <= 259; }

const CommandName* findCommand(uint16_t command, uint16_t content)
{
    const uint16_t listedUnder = isSyncContent(content) ? 256 : content;
    for (const CommandName& c : kCommands)
        if (c.content == listedUnder && c.command == command)
            return &c;
    return nullptr;
}

const NackText* findNack(uint8_t reason)
{
    for (const NackText& n : kNackTexts)
        if (n.reason == reason)
            return &n;
    return nullptr;
}

}  // namespace

YxString contentIdToString(uint16_t contentId)
{
    const ContentName* c = findContent(contentId);
    return c ? text(c->name) : formatted("Unknown(%d)", contentId);
}

YxString contentIdToString2(uint16_t contentId)
{
    const ContentName* c = findContent(contentId);
    return c && c->phrase ? text(c->phrase) : formatted("unknown(%d)", contentId);
}

YxString commandIdToString(uint16_t commandId, uint16_t contentId)
{
    // Voicemail names its commands as the sync contents do.
    const uint16_t namedAs = contentId == Yx_CONTENT_ID_VOICEMAIL ? uint16_t{256} : contentId;
    if (const CommandName* c = findCommand(commandId, namedAs))
        return text(c->name);
    const bool lowerCase = isSyncContent(contentId) || contentId == 281 || contentId == 283 || contentId == 285;
    return formatted(lowerCase ? "unknown (%d)" : "Unknown (%d)", commandId);
}

YxString commandIdToString2(uint16_t commandId, uint16_t contentId)
{
    const CommandName* c = findCommand(commandId, contentId);
    if (c && c->phrase)
        return text(c->phrase);
    if (contentId == 0)
        return formatted("unknown(%d) message", commandId);
    const bool capital = contentId == 1 || contentId == 5 || contentId == 6 || contentId == 7 || contentId == 9;
    return formatted(capital ? "Unknown (%d)" : "unknown (%d)", commandId);
}

YxString nackReasonCodeToString(uint8_t reason)
{
    const NackText* n = findNack(reason);
    return n ? text(n->shortText) : formatted("An unknown error (%d) occurred.", reason);
}

YxString nackReasonCodeToString2(uint8_t reason)
{
    const NackText* n = findNack(reason);
    return n && n->longText ? text(n->longText) : formatted("An unknown error (%d) occurred", reason);
}

namespace {

void trim(YxString& s)
{
    uint32_t length = s.length();
    uint32_t end = length;
    while (end > 0 && s.c_str()[end - 1] == u' ')
        --end;
    if (end < length)
        s.deleteRange(end, length - end);
}

bool contains(const YxString& s, std::u16string_view word)
{
    return std::u16string_view(s.c_str(), s.length()).find(word) != std::u16string_view::npos;
}

struct FlagSentence {
    uint16_t flag;
    const char* sentence;
};

constexpr FlagSentence kDataSentences[] = {
    {0x001, ". The message is requesting acknowledgement "},
    {0x002, ". The message contains a fragment "},
    {0x004, ". The message should not be fragmented "},
    {0x008, ". The message is ordered "},
    {0x010, ". The message is a request "},
    {0x020, ". The message is a response "},
    {0x040, ". The message has trigger enabled "},
    {0x080, ". There is more data pending "},
    {0x100, ". There message has an urgent trigger enabled "},
};

constexpr FlagSentence kPingSentences[] = {
    {0x01, ". The message is a response "},
    {0x02, ". The message is recording packet route "},
    {0x04, ". The message has trigger enabled "},
    {0x08, ". The message has urgent trigger enabled "},
    {0x10, ". The message should be responded by the relay "},
};

constexpr FlagSentence kStatusSentences[] = {
    {0x01, ". The message is requesting acknowlegement "},
    {0x02, ". The message is a packet list "},
    {0x04, ". The message is requesting a response "},
    {0x08, ". The message is a response "},
    {0x10, ". There is data available "},
    {0x20, ". This message communicates a pause "},
};

template <size_t N>
void appendFlagSentences(YxString& s, const FlagSentence (&sentences)[N], uint16_t flags)
{
    for (const FlagSentence& f : sentences) {
        if (flags & f.flag) {
            trim(s);
            s.append(f.sentence, -1, kUtf8);
        }
    }
}

void appendAddress(YxString& s, const YxTransportAddress& a)
{
    s.formatAppend(kUtf8, "%lx-%lx-%lx", a.getNOCId(), a.getHostId(), uint32_t{a.getInstanceId()});
}

}  // namespace

YxString transportMessageToString(const YxTransportPacketHeader* header, bool sending, uint16_t contentId,
                                  uint16_t commandId, YxTransportDeliveryObserver* observer, void* token,
                                  bool noEncryption, uint8_t priority, uint16_t flags, uint16_t packetId,
                                  uint8_t nackReason)
{
    using namespace yx::transport;
    const uint8_t opcode = header->getOpcode();
    const bool answer = opcode == kAck || opcode == kNack || opcode == kPack;
    YxString s(sending ? u"---> Sending " : u"<--- Received ");
    if (opcode == kData) {
        if (contentId != 0) {
            s.append(contentIdToString2(contentId)).append(u" ");
            s.append(commandIdToString2(commandId, contentId)).append(u" ");
        } else {
            s.append(u"a data message ");
        }
        if ((flags & kDataRequest) && !contains(s, u"request"))
            s.append(u"request ");
        if ((flags & kDataResponse) && !contains(s, u"response"))
            s.append(u"response ");
    } else {
        s.append(header->getOpcodeString2(), -1, kUtf8);
        s.append(opcode == kNack || opcode == kStatus ? u" message " : u" ");
    }
    s.append(u"[");
    appendAddress(s, answer ? header->getDestination() : header->getSource());
    s.append(u"->");
    appendAddress(s, answer ? header->getSource() : header->getDestination());
    s.formatAppend(kUtf8, ":%d] ", packetId);
    const bool totalSize = !sending && (opcode == kAck || opcode == kNack);
    s.formatAppend(kUtf8, totalSize ? "of (total) %d bytes " : "of %d bytes ", header->getPacketSize());
    if (answer)
        s.formatAppend(kUtf8, "for packet id %d ", packetId);
    s.append(sending ? u"to endpoint " : u"from endpoint ");
    appendAddress(s, sending ? header->getDestination() : header->getSource());
    s.append(u" ");
    const bool priorityNamed = priority == 0 || priority == 2;
    if (priority == 0)
        s.append(u"with low priority ");
    else if (priority == 2)
        s.append(u"with high priority ");
    if (noEncryption) {
        if (priorityNamed)
            s.append(u"and ");
        s.append(u"without encryption ");
    }
    if (opcode == kNack) {
        trim(s);
        s.append(u". ").append(nackReasonCodeToString2(nackReason));
        s.formatAppend(kUtf8, " (0x%x)", nackReason);
    }
    if (opcode == kData)
        appendFlagSentences(s, kDataSentences, flags);
    else if (opcode == kPing)
        appendFlagSentences(s, kPingSentences, flags);
    else if (opcode == kStatus)
        appendFlagSentences(s, kStatusSentences, flags);
    if (observer) {
        trim(s);
        s.formatAppend(kUtf8, ". A delivery observer is observing this message (token 0x%p) ", token);
    } else if (token) {
        trim(s);
        s.formatAppend(kUtf8, ". Token 0x%p", token);
    }
    trim(s);
    s.formatAppend(kUtf8, ". The message has a relay id hint %d.", header->getRelayIdHint());
    return s;
}
