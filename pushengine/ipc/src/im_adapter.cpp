// The IM adapter's table and dispatch, message formatting, and the commands that walk every
// IM account: active conversations, the buddy search and the user interface's comings and goings.
#include <cwctype>
#include <string>

#include "im_adapter_access.h"
#include "yx/api/im_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/ipc/instant_messaging_adapter.h"
#include "yx/records/text_view_parser.h"

using namespace yx::ipc::im;

using namespace yx::ipc::slots;

using yx::ipc::describe;

const YxIPCFunctionDesc g_imFunctionDefs[30] = {
    describe(u"Send", kShort, kText, kText),
    describe(u"SetPresence", kShort, kShort, kText, kShortOrNull, kTextOrNull),
    describe(u"GetMessageThread", kShort, kText),
    describe(u"GetMessageThreadWithLinks", kShort, kText),
    describe(u"GetRoster", kShort),
    describe(u"ResetUnreadMessageCount", kShort, kText),
    describe(u"ClearThread", kShort, kText),
    describe(u"GetPresence", kShort),
    describe(u"GetOperationMode", kShort),
    describe(u"SetOperationMode", kShort, kShort),
    describe(u"GetGatewayStatus", kShort),
    describe(u"ModifyRosterEntry", kShort, kMap),
    describe(u"GetUnreadMessageCount", kShort),
    describe(u"GetAllActiveConversations"),
    describe(u"SearchAllBuddies", kText),
    describe(u"GetLoginInfo", kShort),
    describe(u"SetLoginInfo", kShort, kMap),
    describe(u"GetSaveThreadFlag", kShort, kText),
    describe(u"SetSaveThreadFlag", kShort, kText, kBool),
    describe(u"NotifyUIRunning", kBool),
    describe(u"BlockBuddy", kShort, kText),
    describe(u"UnblockBuddy", kShort, kText),
    describe(u"RemoveBuddy", kShort, kText),
    describe(u"AcceptBuddyInvite", kShort, kText),
    describe(u"DeclineBuddyInvite", kShort, kText),
    describe(u"InviteBuddy", kShort, kText),
    describe(u"InviteBuddyEx", kShort, kText, kListOrNull, kListOrNull),
    describe(u"SubscribeNetworkChange", kShort, kList),
    describe(u"SetBuddyNickname", kShort, kText, kText),
    describe(u"SetOwnerRoster", kShort, kText),
};

using IM = YxDeviceIPCInstantMessagingAdapter;

const yx::ipc::Route<IM> IM::kRoutes[30] = {
    {u"Send", &IM::handleSend},
    {u"SetPresence", &IM::handleSetPresence},
    {u"GetMessageThread", &IM::handleGetMessageThread},
    {u"GetMessageThreadWithLinks", &IM::handleGetMessageThreadWithLinks},
    {u"GetRoster", &IM::handleGetRoster},
    {u"ResetUnreadMessageCount", &IM::handleResetUnreadMessageCount},
    {u"ClearThread", &IM::handleClearThread},
    {u"GetPresence", &IM::handleGetPresence},
    {u"GetOperationMode", &IM::handleGetOperationMode},
    {u"SetOperationMode", &IM::handleSetOperationMode},
    {u"GetGatewayStatus", &IM::handleGetGatewayStatus},
    {u"ModifyRosterEntry", &IM::handleModifyRosterEntry},
    {u"GetUnreadMessageCount", &IM::handleGetUnreadMessageCount},
    {u"GetAllActiveConversations", &IM::handleGetAllActiveConversations},
    {u"SearchAllBuddies", &IM::handleSearchAllBuddies},
    {u"GetLoginInfo", &IM::handleGetLoginInfo},
    {u"SetLoginInfo", &IM::handleSetLoginInfo},
    {u"GetSaveThreadFlag", &IM::handleGetSaveThreadFlag},
    {u"SetSaveThreadFlag", &IM::handleSetSaveThreadFlag},
    {u"NotifyUIRunning", &IM::handleNotifyUIRunning},
    {u"BlockBuddy", &IM::handleBlockBuddy},
    {u"UnblockBuddy", &IM::handleUnblockBuddy},
    {u"RemoveBuddy", &IM::handleRemoveBuddy},
    {u"AcceptBuddyInvite", &IM::handleAcceptBuddyInvite},
    {u"DeclineBuddyInvite", &IM::handleDeclineBuddyInvite},
    {u"InviteBuddy", &IM::handleInviteBuddy},
    {u"InviteBuddyEx", &IM::handleInviteBuddyEx},
    {u"SubscribeNetworkChange", &IM::handleSubscribeNetworkChange},
    {u"SetBuddyNickname", &IM::handleSetBuddyNickname},
    {u"SetOwnerRoster", &IM::handleSetOwnerRoster},
};

YxDeviceIPCInstantMessagingAdapter::YxDeviceIPCInstantMessagingAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"IM")
{
    setFunctionTable(g_imFunctionDefs, sizeof g_imFunctionDefs / sizeof g_imFunctionDefs[0]);
}

YxDeviceIPCInstantMessagingAdapter::~YxDeviceIPCInstantMessagingAdapter() = default;

YxError YxDeviceIPCInstantMessagingAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                             YxObject& result)
{
    YxLogger* log = imLog();
    if (log)
        log->info("process request %ws", function.c_str());
    if (const auto* route = yx::ipc::findRoute(kRoutes, function))
        return (this->*route->handler)(params, result);
    if (log)
        log->info("request processed");
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxError YxDeviceIPCInstantMessagingAdapter::serviceOf(const YxObject& accountId, YxClientService** service)
{
    return isServiceReady(service, accountId, kContentId);
}

// ---- message formatting ----

namespace {

// Each CR LF CR LF one CR, the scan going on after every group replaced.
YxString joinParagraphs(const YxString& body)
{
    static const char16_t kGroup[] = u"\r\n\r\n";
    const std::u16string old(body.c_str(), body.length());
    std::u16string out;
    out.reserve(old.size());
    size_t from = 0;
    for (size_t at = old.find(kGroup); at != std::u16string::npos; at = old.find(kGroup, from)) {
        out.append(old, from, at - from);
        out += u'\r';
        from = at + 4;
    }
    out.append(old, from, std::u16string::npos);
    return YxString(out.c_str(), static_cast<int32_t>(out.size()));
}

}  // namespace

void YxDeviceIPCInstantMessagingAdapter::FormatMessage(YxInstantMessage& message)
{
    if (message.isNull() || message.getBody().isNull())
        return;
    YxString body = joinParagraphs(message.getBody());
    // The parser's own choice of links: addresses, URLs and phone numbers.
    const YxObjectList links = yx::ipc::bodyLinksOf(getClientContext(), body, YxRichTextViewParser().getOptionMask());
    message.setBody(body);
    message.put(Yx_KEY_IPC_MARKUP_LINKLIST, links);
}

// ---- the commands over every IM account ----

template <typename Visit>
void YxDeviceIPCInstantMessagingAdapter::forEachIMService(Visit visit)
{
    YxClientContext* context = getClientContext();
    const int32_t count = context ? context->getNumAccounts(false) : 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* account = dynamic_cast<YxClientAccountImpl*>(context->getAccountByIndex(i, false, false));
        if (!account || account->getAccountStatus() == kStatusBeingRemoved || account->record().getScope() != kScopeIM)
            continue;
        const YxShort id(static_cast<int16_t>(account->getAccountId()));
        YxClientService* service = nullptr;
        if (serviceOf(id, &service).getCode() == 0)
            visit(id, service);
    }
}

namespace {

YxIntArrayMap conversationGroup(const YxShort& accountId, const YxObjectList& entries)
{
    YxIntArrayMap group;
    group.put(kKeyGroupAccountId, accountId);
    group.put(yx::records::im::kRoster, entries);
    return group;
}

std::u16string upper(const YxString& text)
{
    std::u16string out(text.c_str(), text.length());
    for (char16_t& c : out)
        c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

// Case-blind containment; an empty search text is in nothing.
bool holds(const YxString& field, const std::u16string& wanted)
{
    return !field.isNull() && !wanted.empty() && upper(field).find(wanted) != std::u16string::npos;
}

bool matches(const YxRosterEntry& entry, const std::u16string& wanted)
{
    return holds(entry.getNickname(), wanted) || holds(entry.getUserId(), wanted) ||
           holds(entry.getStatusText(), wanted);
}

}  // namespace

YxError YxDeviceIPCInstantMessagingAdapter::handleGetAllActiveConversations(const YxObjectList&, YxObject& result)
{
    YxObjectList groups;
    forEachIMService([&](const YxShort& id, YxClientService* service) {
        const YxObjectList roster = YxGetIMRoster(service);
        YxObjectList active;
        for (uint32_t i = 0; i < roster.getSize(); ++i) {
            const YxClientRosterEntry entry(roster.getAt(i));
            if (entry.hasLastMessage() && !entry.get(yx::im::kLastMessageKey).isNull())
                active.add(entry);
        }
        groups.add(conversationGroup(id, active));
    });
    result = groups;
    return YxError::ok();
}

YxError YxDeviceIPCInstantMessagingAdapter::handleSearchAllBuddies(const YxObjectList& args, YxObject& result)
{
    const std::u16string wanted = upper(YxString(args.getAt(0)));
    YxObjectList groups;
    forEachIMService([&](const YxShort& id, YxClientService* service) {
        const YxObjectList roster = YxGetIMRoster(service);
        YxObjectList found;
        for (uint32_t i = 0; i < roster.getSize(); ++i)
            if (matches(YxRosterEntry(roster.getAt(i)), wanted))
                found.add(roster.getAt(i));
        groups.add(conversationGroup(id, found));
    });
    result = groups;
    return YxError::ok();
}

YxError YxDeviceIPCInstantMessagingAdapter::handleNotifyUIRunning(const YxObjectList& args, YxObject& result)
{
    const bool running = YxBoolean(args.getAt(0)).getValue();
    forEachIMService([&](const YxShort&, YxClientService* service) {
        if (YxGetIMOperationMode(service) == Yx_IM_MODE_OFFLINE)
            return;
        if (running) {
            YxSetIMOperationMode(service, Yx_IM_MODE_ONLINE, Yx_REASON_ACTIVITY_DETECTED);
            return;
        }
        const bool autoLogin = YxGetIMLoginInfo(service).getAutoLoginFlag();
        YxSetIMOperationMode(service, autoLogin ? Yx_IM_MODE_INACTIVE : Yx_IM_MODE_OFFLINE, Yx_REASON_UI_ORIGINATED);
    });
    result = YxObjectList();
    return YxError::ok();
}
