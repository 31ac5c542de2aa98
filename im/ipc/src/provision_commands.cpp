#include <string>

#include "ipc/provision_records.h"
#include "ipc/yx_commands_io.h"
#include "reading.h"
#include "request_writing.h"

namespace Yx::ADAPTER {

using namespace Writing;
using namespace Reading;

namespace {

int ReadField(yxParser* parser, const std::string& path, const char* name, const char* element, int type, void* out)
{
    int isNull = 0;
    return p_parse_key_value(parser, path + "/yx-entry[@key-name='" + name + "']/" + element, type, out, &isNull);
}

int ReadShort(yxParser* parser, const std::string& path, const char* name, int& out)
{
    int16_t value = 0;
    const int r = ReadField(parser, path, name, "yx-short", XML_VALUE_TYPE_SHORT, &value);
    out = value;
    return r;
}

// The long is read as the engine writes it, and narrowed as the record keeps it.
int ReadLong(yxParser* parser, const std::string& path, const char* name, int& out)
{
    YxText text;
    const int r = ReadField(parser, path, name, "yx-long", XML_VALUE_TYPE_STRING, &text);
    out = text ? static_cast<int>(std::strtoll(text->c_str(), nullptr, 10)) : 0;
    return r;
}

// Connectors nest: the paths grow with each level and are never cut short.
int ReadConnector(yxParser* parser, const std::string& e, yxConnector& c)
{
    const std::string subs = e + "/yx-entry[@key-name='prov_subconnectors']/yx-list/yx-int-map";
    c.subconn_size = p_parse_get_nodeNr(parser, subs);
    c.subconnector_list.resize(static_cast<std::size_t>(c.subconn_size));
    int r = 0;
    for (int i = 0; i < c.subconn_size && r == 0; ++i) {
        r = ReadConnector(parser, Nth(subs, i), c.subconnector_list[static_cast<std::size_t>(i)]);
    }
    const auto integer = [&](const char* name, int& out) {
        return ReadField(parser, e, name, "yx-int", XML_VALUE_TYPE_INT, &out);
    };
    const auto text = [&](const char* name, YxText& out) {
        return ReadField(parser, e, name, "yx-string", XML_VALUE_TYPE_STRING, &out);
    };
    if (r == 0) {
        r = InOrder([&] { return ReadShort(parser, e, "prov_scope", c.prov_scope); },
                    [&] { return integer("prov_page", c.prov_page); }, [&] { return text("prov_name", c.prov_name); },
                    [&] { return integer("prov_nocId", c.prov_nocId); },
                    [&] { return integer("prov_hostId", c.prov_hostId); },
                    [&] { return integer("prov_ispType", c.prov_ispType); },
                    [&] { return text("prov_connectorId", c.prov_connectorId); },
                    [&] { return text("prov_ispBrandId", c.prov_ispBrandId); },
                    [&] { return ReadLong(parser, e, "prov_ispId", c.prov_ispId); },
                    [&] { return integer("prov_ispServerId", c.prov_ispServerId); },
                    [&] {
                        return ReadField(parser, e, "prov_ispCertRequired", "yx-bool", XML_VALUE_TYPE_BOOL,
                                         &c.prov_ispCertRequired);
                    });
    }
    const std::string servers = e + "/yx-entry[@key-name='prov_ispServers']/yx-list/yx-int-map";
    c.ispServers_size = r == 0 ? p_parse_get_nodeNr(parser, servers) : 0;
    c.ispServer_list.resize(static_cast<std::size_t>(c.ispServers_size));
    for (int j = 0; j < c.ispServers_size && r == 0; ++j) {
        yxIspServerObj& s = c.ispServer_list[static_cast<std::size_t>(j)];
        const std::string p = Nth(servers, j);
        r = ReadField(parser, p, "prov_ispServerId", "yx-int", XML_VALUE_TYPE_INT, &s.prov_ispServerId);
        if (r == 0) {
            r = ReadField(parser, p, "prov_ispBrandId", "yx-string", XML_VALUE_TYPE_STRING, &s.prov_ispBrandId);
        }
        if (r == 0) {
            r = ReadField(parser, p, "prov_ispSelectionValue", "yx-string", XML_VALUE_TYPE_STRING,
                          &s.prov_ispSelectionValue);
        }
    }
    return r;
}

bool ConnectorEntry(xmlTextWriterPtr w, const char* key, const char* name, XML_VALUE_TYPE type, long long value)
{
    return YxXmlWriter(w, key, name, type, value) == 1;
}

bool ConnectorEntry(xmlTextWriterPtr w, const char* key, const char* name, const YxText& value)
{
    return YxXmlWriter(w, key, name, XML_VALUE_TYPE_STRING, value, true) == 1;
}

}  // namespace

int REQUEST_YX_API_PROV_GETAVAILABLECONNECTORS(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxProvGetAvailableConnectorsReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) {
        if (!Open(w, "yx-list")) {
            return false;
        }
        bool written = true;
        if (req->size == 0) {
            written = Text(w, YxText());
        }
        for (int i = 0; i < req->size && written; ++i) {
            written =
                i < static_cast<int>(req->scopes_list.size()) && Int(w, req->scopes_list[static_cast<std::size_t>(i)]);
        }
        return written && Close(w);
    });
}

int REQUEST_YX_API_PROV_GETSERVICES(yxComposer& c, yxPacket& p)
{
    const int* account = Record<int>(p);
    if (account == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, *account); });
}

int REQUEST_YX_API_PROV_ACTIVATESERVICE(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxProvActivateServiceReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, req->accountId) && Short(w, req->contentId); });
}

int REQUEST_YX_API_PROV_DEACTIVATESERVICE(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxProvDeactivateServiceReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) {
        return Short(w, req->accountId) && Short(w, req->contentId) && Bool(w, req->resetData != 0);
    });
}

int REQUEST_YX_API_PROV_ADDACCOUNT(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxProvAddAccountReq>(p);
    if (req == nullptr || req->list == nullptr) {
        return -1;
    }
    const yxConnector& k = *req->list;
    return InList(c, [&](xmlTextWriterPtr w) {
        return Open(w, "yx-int-map") &&
               ConnectorEntry(w, "1050634", "prov_scope", XML_VALUE_TYPE_SHORT, k.prov_scope) &&
               ConnectorEntry(w, "1050663", "prov_page", XML_VALUE_TYPE_INT, k.prov_page) &&
               ConnectorEntry(w, "1050635", "prov_name", k.prov_name) &&
               ConnectorEntry(w, "1050673", "prov_ispBrandId", k.prov_ispBrandId) &&
               ConnectorEntry(w, "1050640", "prov_nocId", XML_VALUE_TYPE_INT, k.prov_nocId) &&
               ConnectorEntry(w, "1050641", "prov_hostId", XML_VALUE_TYPE_INT, k.prov_hostId) &&
               ConnectorEntry(w, "1050662", "prov_connectorId", k.prov_connectorId) &&
               ConnectorEntry(w, "1050658", "prov_ispServerId", XML_VALUE_TYPE_INT, k.prov_ispServerId) &&
               ConnectorEntry(w, "1050682", "prov_ispId", XML_VALUE_TYPE_LONG, k.prov_ispId) &&
               ConnectorEntry(w, "1050644", "prov_username", req->mailid) &&
               ConnectorEntry(w, "1050639", "prov_password", req->mailpw) && Close(w);
    });
}

int REQUEST_YX_API_PROV_REMOVEACCOUNT(yxComposer& c, yxPacket& p)
{
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, yxDataInt(p)); });
}

int REQUEST_YX_API_PROV_SENDMARKETINGMAIL(yxComposer& c, yxPacket& p)
{
    const auto* text = Record<YxText>(p);
    return InList(c, [&](xmlTextWriterPtr w) { return Text(w, text != nullptr ? *text : YxText()); });
}

int REQUEST_YX_API_PROV_UPDATEPASSWORD(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxProvUpdatePasswordReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(
        c, [&](xmlTextWriterPtr w) { return Short(w, req->id) && Text(w, req->password) && Bool(w, req->save != 0); });
}

int RESPONSE_YX_API_PROV_GETAVAILABLECONNECTORS(yxParser* parser, yxPacket* p)
{
    const std::string base =
        "/yx-int-map/yx-entry[@key='1077262']/yx-int-map/yx-entry[@key='1050660']/yx-list/yx-int-map";
    p->ipc_data = nullptr;
    const int count = p_parse_get_nodeNr(parser, base);
    if (count < 1) {
        return 0;
    }
    auto* resp = new yxProvGetAvailableConnectorsResp();
    resp->size = count;
    resp->list.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int r = ReadConnector(parser, Nth(base, i), resp->list[static_cast<std::size_t>(i)]);
        if (r != 0) {
            delete resp;
            return r;
        }
    }
    p->ipc_data = resp;
    return 0;
}

int RESPONSE_YX_API_PROV_GETSERVICES(yxParser* parser, yxPacket* p)
{
    const std::string base = "/yx-int-map/yx-entry[@key-name='ipc_data']/yx-int-map/yx-entry";
    auto* resp = new yxProvGetServicesResp();
    resp->size = p_parse_get_nodeNr(parser, base);
    resp->list.resize(static_cast<std::size_t>(resp->size));
    for (int i = 0; i < resp->size; ++i) {
        yxServiceInfoObj& s = resp->list[static_cast<std::size_t>(i)];
        const std::string e = Nth(base, i);
        int isNull = 0;
        int r = p_parse_attr_value(parser, e + "/@key", XML_VALUE_TYPE_INT, &s.contentId, &isNull);
        if (r == 0) {
            r = ReadField(parser, e + "/yx-int-map", "service_isEnabled", "yx-bool", XML_VALUE_TYPE_BOOL,
                          &s.service_isEnabled);
        }
        if (r == 0) {
            r = ReadField(parser, e + "/yx-int-map", "service_desc", "yx-string", XML_VALUE_TYPE_STRING,
                          &s.service_desc);
        }
        if (r != 0) {
            delete resp;
            return r;
        }
    }
    p->ipc_data = resp;
    return 0;
}

int RESPONSE_YX_API_PROV_ADDACCOUNT(yxParser* parser, yxPacket* p)
{
    int value = 0;
    ReadShort(parser, "/yx-int-map", "ipc_data", value);
    p->ipc_data = new int(value);
    return 0;
}

int RESPONSE_YX_API_PROV_UPDATEPASSWORD(yxParser* parser, yxPacket* p)
{
    int value = 0;
    ReadShort(parser, "/yx-int-map", "ipc_data", value);
    yxSetDataInt(*p, value);
    return 0;
}

std::span<const yxCommandIo> yx_ProvCommands()
{
    static const yxCommandIo rows[] = {
        {800, REQUEST_YX_API_PROV_GETAVAILABLECONNECTORS, RESPONSE_YX_API_PROV_GETAVAILABLECONNECTORS, nullptr,
         yx_Delete<yxProvGetAvailableConnectorsResp>},
        {801, REQUEST_YX_API_PROV_GETSERVICES, RESPONSE_YX_API_PROV_GETSERVICES, nullptr,
         yx_Delete<yxProvGetServicesResp>},
        {802, REQUEST_YX_API_PROV_ACTIVATESERVICE, NoData, nullptr, nullptr},
        {803, REQUEST_YX_API_PROV_DEACTIVATESERVICE, NoData, nullptr, nullptr},
        {804, REQUEST_YX_API_PROV_ADDACCOUNT, RESPONSE_YX_API_PROV_ADDACCOUNT, nullptr, yx_Delete<int>},
        {805, REQUEST_YX_API_PROV_REMOVEACCOUNT, NoData, nullptr, nullptr},
        {806, REQUEST_YX_API_PROV_SENDMARKETINGMAIL, NoData, nullptr, nullptr},
        {807, REQUEST_YX_API_PROV_UPDATEPASSWORD, RESPONSE_YX_API_PROV_UPDATEPASSWORD, nullptr, nullptr},
    };
    return rows;
}

}  // namespace Yx::ADAPTER
