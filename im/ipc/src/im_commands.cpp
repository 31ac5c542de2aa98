#include "ipc/im_commands.h"

#include <array>
#include <string>

#include "ipc/yx_parse.h"
#include "reading.h"
#include "request_writing.h"

namespace Yx::ADAPTER {

using namespace Writing;
using namespace Reading;

namespace {

// The account the last GetPresence request named, for its answer.
int g_presenceAccount = 0;

const std::string kDataList = "//yx-entry[@key-name='ipc_data']/yx-list/yx-int-map";

int WriteAccountAndUser(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMUserReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, req->accountId) && Text(w, req->userId); });
}

int WriteAccountPointer(yxComposer& c, yxPacket& p)
{
    const int* account = Record<int>(p);
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, account != nullptr ? *account : 0); });
}

int WriteDataInt(yxComposer& c, yxPacket& p)
{
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, yxDataInt(p)); });
}

// Reads one int-typed value into a heap int in the data slot; on error the slot is untouched.
int HeapInt(yxParser* parser, yxPacket* p, const char* xpath, int type)
{
    int isNull = 0;
    int32_t value = 0;
    const int r = p_parse_key_value(parser, xpath, type, &value, &isNull);
    if (r == 0) {
        p->ipc_data = new int(value);
    }
    return r;
}

int DataSlotValue(yxParser* parser, yxPacket* p, const char* xpath, int type)
{
    int isNull = 0;
    int32_t value = 0;
    const int r = p_parse_key_value(parser, xpath, type, &value, &isNull);
    if (r == 0) {
        yxSetDataInt(*p, value);
    }
    return r;
}

}  // namespace

// Stream readers' text callback: the roster keys, shared with the roster update event.
void yx_RosterEntryText(yxRosterSax& e, int key, const char* text, int length, int depth, int timestampDepth)
{
    switch (key) {
        case 1078277: CSaxParser::getBoolValue(e.im_isDeleteRequest, text, length); break;
        case 1078278: CSaxParser::getValue(e.im_userId, text, length); break;
        case 1078279: CSaxParser::getValue(e.im_nickName, text, length); break;
        case 1078280:
            if (depth == timestampDepth) {
                CSaxParser::getValue(e.im_timestamp, text, length);
            }
            break;
        case 1078281: CSaxParser::getValue(e.im_presenceType, text, length); break;
        case 1078282: CSaxParser::getValue(e.im_statusText, text, length); break;
        case 1078283: CSaxParser::getValue(e.im_fromSubscription, text, length); break;
        case 1078284: CSaxParser::getValue(e.im_toSubscription, text, length); break;
        case 1078285: CSaxParser::getValue(e.im_groups, text, length); break;
        case 1078293: CSaxParser::getValue(e.im_fromUserId, text, length); break;
        case 1078294: CSaxParser::getValue(e.im_toUserId, text, length); break;
        case 1078298: CSaxParser::getValue(e.im_body, text, length); break;
        case 1078304: CSaxParser::getValue(e.im_unreadMessageCount, text, length); break;
        case 1078316: CSaxParser::getValue(e.im_avatorPath, text, length); break;
        default: break;
    }
}

int REQUEST_YX_API_IM_GETROSTER(yxComposer& c, yxPacket& p) { return WriteAccountPointer(c, p); }
int REQUEST_YX_API_IM_GETMESSAGETHREAD(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }
int REQUEST_YX_API_IM_GETMESSAGETHREADWITHLINKS(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }

int REQUEST_YX_API_IM_SEND(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSendReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) {
        return Short(w, req->accountId) && Text(w, req->toUserId) && Text(w, req->body);
    });
}

int REQUEST_YX_API_IM_SETPRESENCE(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSetPresenceReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) {
        return Short(w, req->accountId) && Short(w, req->presence) && Text(w, req->status, false) &&
               (req->inactivePresence < 0 || Short(w, req->inactivePresence)) &&
               (!req->inactiveStatus || Text(w, req->inactiveStatus, false));
    });
}

int REQUEST_YX_API_IM_RESETUNREADMESSAGECOUNT(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }
int REQUEST_YX_API_IM_CLEARTHREAD(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }

int REQUEST_YX_API_IM_GETPRESENCE(yxComposer& c, yxPacket& p)
{
    const int r = WriteAccountPointer(c, p);
    if (r == 0 && p.ipc_token >= 0 && p.ipc_data != nullptr) {
        g_presenceAccount = *Record<int>(p);
    }
    return r;
}

int REQUEST_YX_API_IM_GETOPERATIONMODE(yxComposer& c, yxPacket& p) { return WriteAccountPointer(c, p); }

int REQUEST_YX_API_IM_SETOPERATIONMODE(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSetOperationModeReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, req->accountId) && Short(w, req->operationMode); });
}

int REQUEST_YX_API_IM_GETGATEWAYSTATUS(yxComposer& c, yxPacket& p) { return WriteAccountPointer(c, p); }

int REQUEST_YX_API_IM_MODIFYROSTERENTRY(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMModifyRosterEntryReq>(p);
    if (req == nullptr || req->IMRosterObjPtr == nullptr) {
        return -1;
    }
    const yxIMRosterObj& r = *req->IMRosterObjPtr;
    return InList(c, [&](xmlTextWriterPtr w) {
        return Short(w, req->accountId) && Open(w, "yx-int-map") &&
               YxXmlWriter(w, "1078278", "im_userId", XML_VALUE_TYPE_STRING, r.im_userId, true) == 1 &&
               (r.im_fromSubscription < 0 ||
                YxXmlWriter(w, "1078283", "im_fromSubscription", XML_VALUE_TYPE_INT, r.im_fromSubscription) == 1) &&
               (r.im_toSubscription < 0 ||
                YxXmlWriter(w, "1078284", "im_toSubscription", XML_VALUE_TYPE_INT, r.im_toSubscription) == 1) &&
               (r.im_isDeleteRequest != 1 ||
                YxXmlWriter(w, "1078277", "im_isDeleteRequest", XML_VALUE_TYPE_BOOL, 1) == 1) &&
               (!r.im_nickName ||
                YxXmlWriter(w, "1078279", "im_nickName", XML_VALUE_TYPE_STRING, r.im_nickName, true) == 1) &&
               Close(w);
    });
}

// The buddy commands have writers but no command string, so nothing reaches them.
int REQUEST_YX_API_IM_BUDDY(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }

int REQUEST_YX_API_IM_GETUNREADMESSAGECOUNT(yxComposer& c, yxPacket& p) { return WriteDataInt(c, p); }

int REQUEST_YX_API_IM_GETALLACTIVECONVERSATIONS(yxComposer& c, yxPacket&)
{
    return InList(c, [](xmlTextWriterPtr) { return true; });
}

int REQUEST_YX_API_IM_SEARCHALLBUDDIES(yxComposer& c, yxPacket& p)
{
    const auto* text = Record<YxText>(p);
    return InList(c, [&](xmlTextWriterPtr w) { return Text(w, text != nullptr ? *text : YxText()); });
}

int REQUEST_YX_API_IM_GETLOGININFO(yxComposer& c, yxPacket& p) { return WriteDataInt(c, p); }

int REQUEST_YX_API_IM_SETLOGININFO(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSetLoginInfoReq>(p);
    if (req == nullptr) {
        return -1;
    }
    const yxIMLoginInfoObj* info = req->IMLoginInfoObjPtr;
    return InList(c, [&](xmlTextWriterPtr w) {
        if (!Short(w, req->accountId)) {
            return false;
        }
        if (info == nullptr) {
            return true;
        }
        return Open(w, "yx-int-map") &&
               YxXmlWriter(w, "1078307", "im_autoLogin", XML_VALUE_TYPE_BOOL, info->im_autoLogin == 1) == 1 &&
               YxXmlWriter(w, "1078308", "im_savePassword", XML_VALUE_TYPE_BOOL, info->im_savePassword == 1) == 1 &&
               (!info->im_password ||
                YxXmlWriter(w, "1078309", "im_password", XML_VALUE_TYPE_STRING, info->im_password, false) == 1) &&
               Close(w);
    });
}

int REQUEST_YX_API_IM_GETSAVETHREADFLAG(yxComposer& c, yxPacket& p) { return WriteAccountAndUser(c, p); }

int REQUEST_YX_API_IM_SETSAVETHREADFLAG(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSetSaveThreadFlagReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) {
        return Short(w, req->accountId) && Text(w, req->userId) && Bool(w, req->flag != 0);
    });
}

int REQUEST_YX_API_IM_NOTIFYUIRUNNING(yxComposer& c, yxPacket& p)
{
    return InList(c, [&](xmlTextWriterPtr w) { return Bool(w, yxDataInt(p) != 0); });
}

int REQUEST_YX_API_IM_SETOWNERROSTER(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxIMSetOenerRosterReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, req->accountId) && Text(w, req->displayName); });
}

int RESPONSE_YX_API_IM_GETROSTER(yxParser* parser, yxPacket* p)
{
    auto* roster = new yxGetRosterResp();
    roster->reserve(64);
    p->ipc_data = roster;
    return parser->saxHandler->Parse(
        parser->pXmlBuffer, "IM.GetRoster",
        [roster](const char* name, int depth, int) {
            if (depth == 3 && std::string(name) == "yx-int-map") {
                roster->emplace_back();
            }
        },
        [roster](int key, const char* text, int length, int depth) {
            if (!roster->empty()) {
                yx_RosterEntryText(roster->back(), key, text, length, depth, 7);
            }
        });
}

int RESPONSE_YX_API_IM_GETMESSAGETHREAD(yxParser* parser, yxPacket* p)
{
    auto* thread = new yxGetMessageThreadResp();
    thread->reserve(64);
    p->ipc_data = thread;
    return parser->saxHandler->Parse(
        parser->pXmlBuffer, "IM.GetMessageThread",
        [thread](const char* name, int depth, int) {
            if (depth == 3 && std::string(name) == "yx-int-map") {
                thread->emplace_back();
            }
        },
        [thread](int key, const char* text, int length, int) {
            if (thread->empty()) {
                return;
            }
            yxMessageThreadSax& m = thread->back();
            switch (key) {
                case 1078280: CSaxParser::getValue(m.im_timestamp, text, length); break;
                case 1078293: CSaxParser::getValue(m.im_fromUserId, text, length); break;
                case 1078294: CSaxParser::getValue(m.im_toUserId, text, length); break;
                case 1078298: CSaxParser::getValue(m.im_body, text, length); break;
                default: break;
            }
        });
}

// Message i of the maps E selects.
int yx_ReadMessage(yxParser* parser, const std::string& e, int i, yxIMMessageObj& m)
{
    const std::string mPath = Nth(e, i);
    int isNull = 0;
    int r = p_parse_key_value(parser, mPath + "/yx-entry[@key='1078292']/yx-int", XML_VALUE_TYPE_INT, &m.im_messageType,
                              &isNull);
    const std::pair<const char*, YxText*> texts[] = {
        {"1078298", &m.im_body},    {"1078293", &m.im_fromUserId}, {"1078294", &m.im_toUserId},
        {"1078297", &m.im_subject}, {"1078295", &m.im_threadId},
    };
    for (const auto& [key, out] : texts) {
        if (r == 0) {
            r = yx_ReadText(parser, mPath + "/yx-entry[@key='" + key + "']/yx-string", *out);
        }
    }
    if (r == 0) {
        r = yx_ReadText(parser, mPath + "/yx-entry[@key='1078280']/yx-date-time", m.im_timestamp);
    }
    if (r != 0) {
        return r;
    }
    const std::string links = mPath + "/yx-entry[@key-name='ipc_markup_linklist']/yx-list/yx-int-map";
    m.linklist_cnt = p_parse_get_nodeNr(parser, links);
    m.IMMarkupLinklistPtr.assign(static_cast<std::size_t>(m.linklist_cnt), {});
    for (int j = 0; j < m.linklist_cnt && r == 0; ++j) {
        yxIMMarkupLinklist& link = m.IMMarkupLinklistPtr[static_cast<std::size_t>(j)];
        const std::string l = Nth(links, j);
        r = yx_ReadInt(parser, l + "/yx-entry[@key-name='ipc_markup_type']/yx-int", link.ipc_markup_type);
        if (r == 0) {
            r = yx_ReadInt(parser, l + "/yx-entry[@key-name='ipc_markup_length']/yx-int", link.ipc_markup_length);
        }
        if (r == 0) {
            r = yx_ReadInt(parser, l + "/yx-entry[@key-name='ipc_markup_offset']/yx-int", link.ipc_markup_offset);
        }
    }
    return r;
}

int RESPONSE_YX_API_IM_GETMESSAGETHREADWITHLINKS(yxParser* parser, yxPacket* p)
{
    const int count = p_parse_get_nodeNr(parser, kDataList);
    if (count == 0) {
        return 0;
    }
    auto* resp = new yxIMGetMessageThreadWithLinksResp();
    resp->size = count;
    resp->IMMessageObjPtr.resize(static_cast<std::size_t>(count));
    p->ipc_data = resp;
    for (int i = 0; i < count; ++i) {
        if (yx_ReadMessage(parser, kDataList, i, resp->IMMessageObjPtr[static_cast<std::size_t>(i)]) != 0) {
            delete resp;
            p->ipc_data = nullptr;
            return -1;
        }
    }
    return 0;
}

// Roster entry j of the maps R selects.
int yx_ReadRosterEntry(yxParser* parser, const std::string& rPath, int j, yxIMRosterObj& e)
{
    const std::string n = Nth(rPath, j) + "/yx-entry [@key-name='";
    int r = yx_ReadText(parser, n + "im_userId']/yx-string", e.im_userId);
    if (r == 0) {
        r = yx_ReadText(parser, n + "im_nickName']/yx-string", e.im_nickName);
    }
    const std::string groups = n + "im_groups']/yx-list/yx-string";
    e.group_num = r == 0 ? p_parse_get_nodeNr(parser, groups) : 0;
    e.im_groupList.assign(static_cast<std::size_t>(e.group_num), YxText());
    for (int g = 0; g < e.group_num && r == 0; ++g) {
        r = yx_ReadText(parser, Nth(groups, g), e.im_groupList[static_cast<std::size_t>(g)]);
    }
    const std::pair<const char*, int*> ints[] = {{"im_fromSubscription", &e.im_fromSubscription},
                                                 {"im_toSubscription", &e.im_toSubscription},
                                                 {"im_presenceType", &e.im_presenceType}};
    for (const auto& [name, out] : ints) {
        if (r == 0) {
            r = yx_ReadInt(parser, n + name + "']/yx-int", *out);
        }
    }
    if (r == 0) {
        r = yx_ReadText(parser, n + "im_resource']/yx-string", e.im_resource);
    }
    if (r == 0) {
        r = yx_ReadText(parser, n + "im_statusText']/yx-string", e.im_statusText);
    }
    if (r != 0) {
        return r;
    }
    const std::string last = n + "im_lastMessage']/yx-int-map";
    const int messages = p_parse_get_nodeNr(parser, last);
    e.IMMessageObjPtr.resize(static_cast<std::size_t>(messages));
    for (int i = 0; i < messages; ++i) {
        yx_ReadMessage(parser, last, i, e.IMMessageObjPtr[static_cast<std::size_t>(i)]);
    }
    return yx_ReadInt(parser, n + "im_unreadMessageCount']/yx-int", e.im_unreadMessageCount);
}

int yx_ReadPairs(yxParser* parser, yxPacket* p, bool emptyGivesRecord)
{
    const int count = p_parse_get_nodeNr(parser, kDataList);
    if (count == 0 && !emptyGivesRecord) {
        return 0;
    }
    auto* resp = new yxIMGetAllActiveConversationsResp();
    resp->size = count;
    resp->IMRosterPairsObjPtr.resize(static_cast<std::size_t>(count));
    p->ipc_data = resp;
    for (int i = 0; i < count; ++i) {
        yxIMRosterPairsObj& pair = resp->IMRosterPairsObjPtr[static_cast<std::size_t>(i)];
        const std::string q = Nth(kDataList, i);
        int isNull = 0;
        int16_t account = 0;
        int r = p_parse_key_value(parser, q + "/yx-entry[@key-name='account_id']/yx-short", XML_VALUE_TYPE_SHORT,
                                  &account, &isNull);
        pair.accountId = account;
        const std::string roster = q + "/yx-entry [@key-name='im_roster']/yx-list/yx-int-map";
        pair.roster_cnt = r == 0 ? p_parse_get_nodeNr(parser, roster) : 0;
        pair.IMRosterObjPtr.resize(static_cast<std::size_t>(pair.roster_cnt));
        for (int j = 0; j < pair.roster_cnt; ++j) {
            r = yx_ReadRosterEntry(parser, roster, j, pair.IMRosterObjPtr[static_cast<std::size_t>(j)]);
        }
        if (r != 0) {
            delete resp;
            p->ipc_data = nullptr;
            return -1;
        }
    }
    return 0;
}

int RESPONSE_YX_API_IM_GETALLACTIVECONVERSATIONS(yxParser* parser, yxPacket* p)
{
    return yx_ReadPairs(parser, p, true);
}

int RESPONSE_YX_API_IM_SEARCHALLBUDDIES(yxParser* parser, yxPacket* p) { return yx_ReadPairs(parser, p, false); }

int RESPONSE_YX_API_IM_GETPRESENCE(yxParser* parser, yxPacket* p)
{
    auto* resp = new yxIMGetPresenceResp();
    yx_ReadInt(parser, "//yx-entry[@key-name='im_presenceType']/yx-int", resp->im_presenceType);
    yx_ReadText(parser, "//yx-entry[@key-name='im_statusText']/yx-string", resp->im_statusText);
    yx_ReadInt(parser, "//yx-entry[@key-name='im_inactivePresenceType']/yx-int", resp->im_inactivePresenceType);
    yx_ReadText(parser, "//yx-entry[@key-name='im_inactiveStatusText']/yx-string", resp->im_inactiveStatusText);
    yx_ReadText(parser, "//yx-entry[@key-name='im_nickName']/yx-string", resp->im_nickName);
    yx_ReadText(parser, "//yx-entry[@key-name='im_avatarFilePath']/yx-string", resp->im_AvatarPath);
    resp->im_nAccountId = -1;
    if (p->ipc_token >= 0) {
        resp->im_nAccountId = g_presenceAccount;
        g_presenceAccount = 0;
    }
    p->ipc_data = resp;
    return 0;
}

int RESPONSE_YX_API_IM_GETOPERATIONMODE(yxParser* parser, yxPacket* p)
{
    return HeapInt(parser, p, "//yx-entry[@key-name='ipc_data']/yx-short", XML_VALUE_TYPE_INT);
}

int RESPONSE_YX_API_IM_GETGATEWAYSTATUS(yxParser* parser, yxPacket* p)
{
    return HeapInt(parser, p, "//yx-entry[@key-name='ipc_data']/yx-int-map/yx-entry[@key='1078290']/yx-int",
                   XML_VALUE_TYPE_INT);
}

int RESPONSE_YX_API_IM_GETUNREADMESSAGECOUNT(yxParser* parser, yxPacket* p)
{
    return DataSlotValue(parser, p, "//yx-entry[@key-name='ipc_data']/yx-int", XML_VALUE_TYPE_INT);
}

int RESPONSE_YX_API_IM_GETSAVETHREADFLAG(yxParser* parser, yxPacket* p)
{
    return DataSlotValue(parser, p, "//yx-entry[@key-name='ipc_data']/yx-bool", XML_VALUE_TYPE_BOOL);
}

int RESPONSE_YX_API_IM_GETLOGININFO(yxParser* parser, yxPacket* p)
{
    auto* info = new yxIMLoginInfoObj();
    const std::string parent = "//yx-entry[@key-name='ipc_data']";
    int isNull = 0;
    int r = Parse_IntMap_Entry(parser, parent, "im_autoLogin", XML_VALUE_TYPE_BOOL, &info->im_autoLogin, &isNull);
    if (r == 0) {
        r = Parse_IntMap_Entry(parser, parent, "im_savePassword", XML_VALUE_TYPE_BOOL, &info->im_savePassword, &isNull);
    }
    if (r == 0) {
        r = Parse_IntMap_Entry(parser, parent, "im_password", XML_VALUE_TYPE_STRING, &info->im_password, &isNull);
    }
    if (r != 0) {
        delete info;
        return -1;
    }
    p->ipc_data = info;
    return 0;
}

std::span<const yxCommandIo> yx_ImCommands()
{
    // Data slots holding a plain integer (318, 323) or nothing have no release routine.
    static const yxCommandIo rows[] = {
        {300, REQUEST_YX_API_IM_GETROSTER, RESPONSE_YX_API_IM_GETROSTER, nullptr, yx_Delete<yxGetRosterResp>},
        {301, REQUEST_YX_API_IM_GETMESSAGETHREAD, RESPONSE_YX_API_IM_GETMESSAGETHREAD, nullptr,
         yx_Delete<yxGetMessageThreadResp>},
        {302, REQUEST_YX_API_IM_GETMESSAGETHREADWITHLINKS, RESPONSE_YX_API_IM_GETMESSAGETHREADWITHLINKS, nullptr,
         yx_Delete<yxIMGetMessageThreadWithLinksResp>},
        {303, REQUEST_YX_API_IM_SEND, NoData, nullptr, nullptr},
        {304, REQUEST_YX_API_IM_SETPRESENCE, NoData, nullptr, nullptr},
        {305, REQUEST_YX_API_IM_RESETUNREADMESSAGECOUNT, NoData, nullptr, nullptr},
        {306, REQUEST_YX_API_IM_CLEARTHREAD, NoData, nullptr, nullptr},
        {307, REQUEST_YX_API_IM_GETPRESENCE, RESPONSE_YX_API_IM_GETPRESENCE, nullptr, yx_Delete<yxIMGetPresenceResp>},
        {308, REQUEST_YX_API_IM_GETOPERATIONMODE, RESPONSE_YX_API_IM_GETOPERATIONMODE, nullptr, yx_Delete<int>},
        {309, REQUEST_YX_API_IM_SETOPERATIONMODE, NoData, nullptr, nullptr},
        {310, REQUEST_YX_API_IM_GETGATEWAYSTATUS, RESPONSE_YX_API_IM_GETGATEWAYSTATUS, nullptr, yx_Delete<int>},
        {311, REQUEST_YX_API_IM_MODIFYROSTERENTRY, NoData, nullptr, nullptr},
        {312, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {313, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {314, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {315, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {316, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {317, REQUEST_YX_API_IM_BUDDY, NoData, nullptr, nullptr},
        {318, REQUEST_YX_API_IM_GETUNREADMESSAGECOUNT, RESPONSE_YX_API_IM_GETUNREADMESSAGECOUNT, nullptr, nullptr},
        {319, REQUEST_YX_API_IM_GETALLACTIVECONVERSATIONS, RESPONSE_YX_API_IM_GETALLACTIVECONVERSATIONS, nullptr,
         yx_Delete<yxIMGetAllActiveConversationsResp>},
        {320, REQUEST_YX_API_IM_SEARCHALLBUDDIES, RESPONSE_YX_API_IM_SEARCHALLBUDDIES, nullptr,
         yx_Delete<yxIMSearchAllBuddiesResp>},
        {321, REQUEST_YX_API_IM_GETLOGININFO, RESPONSE_YX_API_IM_GETLOGININFO, nullptr, yx_Delete<yxIMLoginInfoObj>},
        {322, REQUEST_YX_API_IM_SETLOGININFO, NoData, nullptr, nullptr},
        {323, REQUEST_YX_API_IM_GETSAVETHREADFLAG, RESPONSE_YX_API_IM_GETSAVETHREADFLAG, nullptr, nullptr},
        {324, REQUEST_YX_API_IM_SETSAVETHREADFLAG, NoData, nullptr, nullptr},
        {325, REQUEST_YX_API_IM_NOTIFYUIRUNNING, NoData, nullptr, nullptr},
        {326, REQUEST_YX_API_IM_SETOWNERROSTER, NoData, nullptr, nullptr},
    };
    return rows;
}

}  // namespace Yx::ADAPTER
