#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ipc/event_records.h"
#include "ipc/yx_parse.h"
#include "reading.h"

namespace Yx::ADAPTER {

using namespace Reading;

namespace {

const std::string D = "/yx-int-map/yx-entry[@key-name='ipc_data']/yx-int-map/yx-entry[@key-name=";

std::string Entry(const char* name, const char* element)
{
    return std::string("//yx-entry[@key-name='") + name + "']/" + element;
}

int ReadShort(yxParser* parser, const std::string& xpath, int& out)
{
    int isNull = 0;
    int16_t value = 0;
    const int r = p_parse_key_value(parser, xpath, XML_VALUE_TYPE_SHORT, &value, &isNull);
    out = value;
    return r;
}

template <typename T>
int Store(yxPacket* p, T* record, int r)
{
    if (r != 0) {
        delete record;
        return r;
    }
    p->ipc_data = record;
    return 0;
}

xmlNodePtr ChildEntry(xmlNodePtr map, const char* keyName)
{
    for (xmlNodePtr n = map != nullptr ? map->children : nullptr; n != nullptr; n = n->next) {
        xmlChar* name = xmlGetProp(n, reinterpret_cast<const xmlChar*>("key-name"));
        const bool match = name != nullptr && std::strcmp(reinterpret_cast<char*>(name), keyName) == 0;
        xmlFree(name);
        if (match) {
            return n;
        }
    }
    return nullptr;
}

xmlNodePtr FirstElement(xmlNodePtr node)
{
    for (xmlNodePtr n = node != nullptr ? node->children : nullptr; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            return n;
        }
    }
    return nullptr;
}

int DecimalOf(xmlNodePtr valueHolder, int fallback)
{
    xmlNodePtr value = FirstElement(valueHolder);
    if (value == nullptr || value->children == nullptr || value->children->content == nullptr) {
        return fallback;
    }
    return static_cast<int>(std::strtol(reinterpret_cast<const char*>(value->children->content), nullptr, 10));
}

// The notification's data entry, walked from the root: ipc_data, then ipc_notifEvtData.
xmlNodePtr NotificationData(yxParser* parser)
{
    xmlNodePtr data = ChildEntry(xmlDocGetRootElement(parser->doc), "ipc_data");
    return data != nullptr ? ChildEntry(FirstElement(data), "ipc_notifEvtData") : nullptr;
}

int ReadNotificationData(yxParser* parser, yxEvtClientNotification& e)
{
    switch (e.ipc_notifEvtType) {
        case 1: {
            xmlNodePtr data = NotificationData(parser);
            if (data == nullptr) {
                return -1;
            }
            xmlNodePtr map = FirstElement(data);
            e.accountStatus.account_id = DecimalOf(ChildEntry(map, "account_id"), -1);
            e.accountStatus.account_status = DecimalOf(ChildEntry(map, "account_status"), -1);
            e.hasData = true;
            return 0;
        }
        case 2:
        case 26:
        case 31: e.hasData = true; return yx_ReadInt(parser, Entry("ipc_notifEvtData", "yx-int"), e.intValue);
        case 5:
        case 6:
        case 7: {
            e.hasData = true;
            yxecnSyncInfo& s = e.syncInfo;
            int isNull = 0;
            return InOrder(
                [&] { return ReadShort(parser, Entry("account_id", "yx-short"), s.account_id); },
                [&] { return ReadShort(parser, Entry("client_serviceId", "yx-short"), s.client_serviceId); },
                [&] { return yx_ReadInt(parser, Entry("client_syncItemCount", "yx-int"), s.client_syncItemCount); },
                [&] {
                    return yx_ReadInt(parser, Entry("client_remainingItemCount", "yx-int"),
                                      s.client_remainingItemCount);
                },
                [&] {
                    return p_parse_key_value(parser, Entry("client_isEndOfItems", "yx-bool"), XML_VALUE_TYPE_BOOL,
                                             &s.client_isEndOfItems, &isNull);
                });
        }
        case 11:
            e.hasData = true;
            return InOrder([&] { return yx_ReadInt(parser, "//yx-entry[@key='0']/yx-int", e.serviceState.key0); },
                           [&] { return ReadShort(parser, "//yx-entry[@key='1']/yx-short", e.serviceState.key1); },
                           [&] { return ReadShort(parser, "//yx-entry[@key='2']/yx-short", e.serviceState.key2); });
        case 12:
            e.hasData = true;
            return InOrder([&] { return yx_ReadInt(parser, "//yx-entry[@key='0']/yx-int", e.serviceActivated.key0); },
                           [&] { return ReadShort(parser, "//yx-entry[@key='1']/yx-short", e.serviceActivated.key1); });
        case 14: {
            xmlNodePtr data = NotificationData(parser);
            if (data == nullptr) {
                return -1;
            }
            e.intValue = DecimalOf(data, -1);
            e.hasData = true;
            return 0;
        }
        default: return 0;
    }
}

}  // namespace

int EVENT_YX_API_EVENT_CONNECT(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtConnect();
    return Store(p, e,
                 InOrder([&] { return yx_ReadInt(parser, D + "'ipc_connEvtCode']/yx-int", e->ipc_connEvtCode); },
                         [&] { return yx_ReadInt(parser, D + "'ipc_connEvtReason']/yx-int", e->ipc_connEvtReason); }));
}

int EVENT_YX_API_EVENT_CLIENTNOTIFICATION(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtClientNotification();
    int r = yx_ReadInt(parser, D + "'ipc_notifEvtType']/yx-int", e->ipc_notifEvtType);
    if (r == 0) {
        r = ReadNotificationData(parser, *e);
    }
    return Store(p, e, r);
}

int EVENT_YX_API_EVENT_DOWNLOADPROGRESS(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtDownloadProgress();
    const auto text = [&](const char* name, YxText& out) { return yx_ReadText(parser, Entry(name, "yx-short"), out); };
    const auto number = [&](const char* name, int& out) { return ReadShort(parser, Entry(name, "yx-short"), out); };
    int isNull = 0;
    const int r = InOrder(
        [&] { return number("ipc_diAccountId", e->ipc_dpAccountId); },
        [&] { return number("ipc_diContentId", e->ipc_dpContentId); },
        [&] { return text("ipc_diItemId", e->ipc_dpItemId); },
        [&] { return text("ipc_diItemFolderId", e->ipc_dpItemForderId); },
        [&] { return number("ipc_diStatus", e->ipc_dpStatus); },
        [&] { return number("ipc_diCurrentSize", e->ipc_dpCurrentSize); },
        [&] { return number("ipc_diTotalSize", e->ipc_dpTotalSize); },
        [&] { return p_parse_attr_value(parser, "//yx-err/@code", XML_VALUE_TYPE_INT, &e->ipc_err_code, &isNull); },
        [&] { return p_parse_attr_value(parser, "//yx-err/@result", XML_VALUE_TYPE_INT, &e->ipc_err_result, &isNull); },
        [&] {
            const int read =
                p_parse_attr_value(parser, "//yx-err/@desc", XML_VALUE_TYPE_STRING, &e->ipc_err_desc, &isNull);
            if (isNull != 0) {
                e->ipc_err_desc.reset();
            }
            return read;
        },
        [&] { return number("ipc_diIsBody", e->ipc_dpIsBody); },
        [&] { return number("ipc_diAttIx", e->ipc_dpAttachmentIx); },
        [&] { return text("ipc_diDestPath", e->ipc_dpDestPath); },
        [&] { return text("ipc_diFileName", e->ipc_FileName); });
    return Store(p, e, r);
}

int EVENT_YX_API_EVENT_IMGATEWAYSTATUS(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtIMGatewayStatus();
    return Store(p, e,
                 InOrder([&] { return ReadShort(parser, Entry("ipc_dcAccountId", "yx-short"), e->ipc_dcAccountId); },
                         [&] { return yx_ReadInt(parser, Entry("im_gatewayStatus", "yx-int"), e->im_gatewayStatus); }));
}

int EVENT_YX_API_EVENT_IMNEWMESSAGE(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtIMNewMessage();
    const std::string s = D + "'ipc_dcData']/yx-int-map/yx-entry[@key-name='";
    yxEvtIMMessageObj& m = e->msg;
    const auto text = [&](const char* name, YxText& out) {
        return yx_ReadText(parser, s + name + "']/yx-string", out);
    };
    const int r =
        InOrder([&] { return ReadShort(parser, D + "'ipc_dcAccountId']/yx-short", e->ipc_dcAccountId); },
                [&] { return yx_ReadInt(parser, s + "im_messageType']/yx-int", m.im_messageType); },
                [&] { return text("im_body", m.im_body); }, [&] { return text("im_fromUserId", m.im_fromUserId); },
                [&] { return text("im_toUserId", m.im_toUserId); }, [&] { return text("im_subject", m.im_subject); },
                [&] { return text("im_threadId", m.im_threadId); },
                [&] { return yx_ReadText(parser, s + "im_timestamp']/yx-date-time", m.im_timestamp); });
    return Store(p, e, r);
}

int EVENT_YX_API_EVENT_IMROSTERUPDATED(yxParser* parser, yxPacket* p)
{
    auto* update = new yxRosterUpdatedSax();
    update->vRoster.reserve(64);
    p->ipc_data = update;
    return parser->saxHandler->Parse(
        parser->pXmlBuffer, "Event.IMRosterUpdated",
        [update](const char* name, int depth, int) {
            if (depth == 5 && std::strcmp(name, "yx-int-map") == 0) {
                update->vRoster.emplace_back();
            }
        },
        [update](int key, const char* text, int length, int depth) {
            if (key == 1077272) {
                CSaxParser::getValue(update->nAccountId, text, length);
                return;
            }
            if (!update->vRoster.empty()) {
                yx_RosterEntryText(update->vRoster.back(), key, text, length, depth, 9);
            }
        });
}

int EVENT_YX_API_EVENT_IMOPERATIONMODE(yxParser* parser, yxPacket* p)
{
    auto* e = new yxEvtIMOperationMode();
    return Store(p, e,
                 InOrder([&] { return ReadShort(parser, Entry("ipc_dcAccountId", "yx-short"), e->ipc_dcAccountId); },
                         [&] { return ReadShort(parser, Entry("im_operationMode", "yx-short"), e->im_operationMode); },
                         [&] {
                             return ReadShort(parser, Entry("im_operationModeChangeReason", "yx-short"),
                                              e->im_operationModeChangeReason);
                         }));
}

std::span<const yxCommandIo> yx_EventCommands()
{
    static const yxCommandIo rows[] = {
        {400, nullptr, nullptr, EVENT_YX_API_EVENT_CONNECT, yx_Delete<yxEvtConnect>},
        {401, nullptr, nullptr, EVENT_YX_API_EVENT_CLIENTNOTIFICATION, yx_Delete<yxEvtClientNotification>},
        {403, nullptr, nullptr, EVENT_YX_API_EVENT_DOWNLOADPROGRESS, yx_Delete<yxEvtDownloadProgress>},
        {404, nullptr, nullptr, EVENT_YX_API_EVENT_IMGATEWAYSTATUS, yx_Delete<yxEvtIMGatewayStatus>},
        {405, nullptr, nullptr, EVENT_YX_API_EVENT_IMNEWMESSAGE, yx_Delete<yxEvtIMNewMessage>},
        {406, nullptr, nullptr, EVENT_YX_API_EVENT_IMROSTERUPDATED, yx_Delete<yxRosterUpdatedSax>},
        {407, nullptr, nullptr, EVENT_YX_API_EVENT_IMOPERATIONMODE, yx_Delete<yxEvtIMOperationMode>},
        {410, nullptr, nullptr, nullptr, nullptr},
    };
    return rows;
}

}  // namespace Yx::ADAPTER
