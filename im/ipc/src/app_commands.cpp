#include <algorithm>
#include <cstring>

#include "ipc/event_records.h"
#include "ipc/yx_parse.h"
#include "reading.h"
#include "request_writing.h"

namespace Yx::ADAPTER {

using namespace Writing;
using namespace Reading;

namespace {

int EmptyList(yxComposer& c, yxPacket&)
{
    return InList(c, [](xmlTextWriterPtr) { return true; });
}

int ShortFromSlot(yxComposer& c, yxPacket& p)
{
    return InList(c, [&](xmlTextWriterPtr w) { return Short(w, yxDataInt(p)); });
}

// `inImService`: the text lies inside the instant-messaging service's entry. Values of the
// account's other services never land in it, whatever order the services come in.
void AccountText(yxGetAccountSax& account, int key, const char* text, int length, bool inImService)
{
    yxGetAccountCommon& a = account.commonObj;
    yxAppAccountServiceObj* service =
        account.vServiceObj.empty() || !inImService ? nullptr : &account.vServiceObj.back();
    switch (key) {
        case 1058828: CSaxParser::getValue(a.name, text, length); break;
        case 1058817: CSaxParser::getValue(a.loginUsername, text, length); break;
        case 1058843: CSaxParser::getValue(a.id, text, length); break;
        case 1058850: CSaxParser::getValue(a.ispType, text, length); break;
        case 1058860: CSaxParser::getValue(a.brandId, text, length); break;
        case 1058861: CSaxParser::getValue(a.unreadCount, text, length); break;
        case 1058862: CSaxParser::getValue(a.totalMsgCount, text, length); break;
        case 1058876:
            if (service != nullptr) {
                CSaxParser::getBoolValue(service->service_isEnabled, text, length);
            }
            break;
        case 1078281:
            if (service != nullptr) {
                CSaxParser::getValue(service->im_presenceType, text, length);
            }
            break;
        case 1078282:
            if (service != nullptr) {
                CSaxParser::getValue(service->im_statusText, text, length);
            }
            break;
        case 1078290:
            if (service != nullptr) {
                CSaxParser::getValue(service->im_gatewayStatus, text, length);
            }
            break;
        case 1078291:
            if (service != nullptr) {
                CSaxParser::getValue(service->im_operationMode, text, length);
            }
            break;
        default: break;
    }
}

}  // namespace

int REQUEST_YX_API_APP_GETACCOUNTS(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxAppGetAccountsReq>(p);
    if (req == nullptr) {
        return -1;
    }
    return InList(
        c, [&](xmlTextWriterPtr w) { return Bool(w, req->getUnRead != 0) && Bool(w, req->includeServices != 0); });
}

int REQUEST_YX_API_APP_GETMSISDN(yxComposer& c, yxPacket& p) { return EmptyList(c, p); }

int REQUEST_YX_API_APP_SETMSISDN(yxComposer& c, yxPacket& p)
{
    const auto* number = Record<YxText>(p);
    return InList(c, [&](xmlTextWriterPtr w) { return Text(w, number != nullptr ? *number : YxText()); });
}

int REQUEST_YX_API_APP_OBLITERATE(yxComposer& c, yxPacket& p) { return EmptyList(c, p); }
int REQUEST_YX_API_APP_RESETALLDATA(yxComposer& c, yxPacket& p) { return ShortFromSlot(c, p); }
int REQUEST_YX_API_APP_UPDATEALLDATA(yxComposer& c, yxPacket& p) { return ShortFromSlot(c, p); }
// Every recipient of the list is written (up to its stated size), not the first alone.
int REQUEST_YX_API_APP_SENDLOGFILES(yxComposer& c, yxPacket& p)
{
    const auto* req = Record<yxAppSendLogFilesReq>(p);
    if (req == nullptr) {
        return -1;
    }
    const std::size_t recipients =
        std::min(req->mail_to_list.size(), static_cast<std::size_t>(std::max(req->mail_to_size, 0)));
    return InList(c, [&](xmlTextWriterPtr w) {
        bool written = Short(w, req->account_id) && Open(w, "yx-int-map") &&
                       YxXmlWriter(w, "1054721", "mail_subject", XML_VALUE_TYPE_STRING, req->mail_subject, true) == 1 &&
                       YxXmlWriter(w, "1054722", "mail_body", XML_VALUE_TYPE_STRING, req->mail_body, true) == 1 &&
                       _YxXmlWriter(w, "1054726", "mail_to") == 1 && Open(w, "yx-list");
        for (std::size_t i = 0; i < recipients && written; ++i) {
            const yxAppMailToObj& to = req->mail_to_list[i];
            written = Open(w, "yx-int-map") &&
                      YxXmlWriter(w, "1054743", "mail_addrId", XML_VALUE_TYPE_INT, to.mail_addrId) == 1 &&
                      YxXmlWriter(w, "1054740", "mail_addr", XML_VALUE_TYPE_STRING, to.mail_addr, true) == 1 &&
                      YxXmlWriter(w, "1054741", "mail_addrDispName", XML_VALUE_TYPE_STRING, to.mail_addrDispName,
                                  true) == 1 &&
                      YxXmlWriter(w, "1054742", "mail_addrType", XML_VALUE_TYPE_INT, to.mail_addrType) == 1 && Close(w);
        }
        return written && Close(w) && Close(w) && Close(w);
    });
}

int REQUEST_YX_API_APP_ENABLECONNECTIVITY(yxComposer& c, yxPacket& p) { return EmptyList(c, p); }

int REQUEST_YX_API_APP_PAUSECONNECTIVITY(yxComposer& c, yxPacket&)
{
    return InList(c, [](xmlTextWriterPtr w) { return Int(w, 100000); });
}

int REQUEST_YX_API_APP_GETAPPSTATUS(yxComposer& c, yxPacket& p) { return EmptyList(c, p); }

int REQUEST_YX_API_DEV_SETFASTDORMANCYENABLED(yxComposer& c, yxPacket& p)
{
    const int* wanted = Record<int>(p);
    if (wanted == nullptr) {
        return -1;
    }
    return InList(c, [&](xmlTextWriterPtr w) { return Bool(w, *wanted != 0); });
}

int RESPONSE_YX_API_APP_GETACCOUNTS(yxParser* parser, yxPacket* p)
{
    auto* result = new yxAppGetAccountsResp();
    p->ipc_data = result;
    yxAppGetAccountsResp all;
    all.reserve(10);
    bool inImService = false;
    const int r = parser->saxHandler->Parse(
        parser->pXmlBuffer, "Application.GetAccounts",
        [&all, &inImService](const char* name, int depth, int key) {
            const bool entry = std::strcmp(name, "yx-entry") == 0;
            if (depth == 3 && std::strcmp(name, "yx-int-map") == 0) {
                all.emplace_back();
                inImService = false;
            } else if (entry && (depth == 4 || depth == 6)) {
                inImService = depth == 6 && key == 283 && !all.empty();
                if (inImService) {
                    yxAppAccountServiceObj service;
                    service.service_key = 283;
                    all.back().vServiceObj.push_back(service);
                }
            }
        },
        [&all, &inImService](int key, const char* text, int length, int) {
            if (!all.empty()) {
                AccountText(all.back(), key, text, length, inImService);
            }
        });
    if (r != 0) {
        return -1;
    }
    for (yxGetAccountSax& account : all) {
        if (!account.vServiceObj.empty() && account.vServiceObj.front().service_isEnabled != 0) {
            result->push_back(std::move(account));
        }
    }
    return 0;
}

int RESPONSE_YX_API_APP_GETMSISDN(yxParser* parser, yxPacket* p)
{
    YxText number;
    const int r = yx_ReadText(parser, "/yx-int-map/yx-entry[@key-name='ipc_data']/yx-string", number);
    if (r == 0 && number) {
        p->ipc_data = new YxText(std::move(number));
    }
    return r;
}

std::span<const yxCommandIo> yx_AppCommands()
{
    static const yxCommandIo rows[] = {
        {500, REQUEST_YX_API_APP_GETACCOUNTS, RESPONSE_YX_API_APP_GETACCOUNTS, nullptr,
         yx_Delete<yxAppGetAccountsResp>},
        {503, REQUEST_YX_API_APP_GETMSISDN, RESPONSE_YX_API_APP_GETMSISDN, nullptr, yx_Delete<YxText>},
        {504, REQUEST_YX_API_APP_SETMSISDN, NoData, nullptr, nullptr},
        {505, REQUEST_YX_API_APP_OBLITERATE, NoData, nullptr, nullptr},
        {506, REQUEST_YX_API_APP_RESETALLDATA, NoData, nullptr, nullptr},
        {507, REQUEST_YX_API_APP_UPDATEALLDATA, NoData, nullptr, nullptr},
        {508, REQUEST_YX_API_APP_SENDLOGFILES, NoData, nullptr, nullptr},
        {509, REQUEST_YX_API_APP_ENABLECONNECTIVITY, NoData, nullptr, nullptr},
        {510, REQUEST_YX_API_APP_PAUSECONNECTIVITY, NoData, nullptr, nullptr},
        {511, REQUEST_YX_API_APP_GETAPPSTATUS, NoData, nullptr, nullptr},
        {709, REQUEST_YX_API_DEV_SETFASTDORMANCYENABLED, NoData, nullptr, nullptr},
    };
    return rows;
}

}  // namespace Yx::ADAPTER
