// The Mail adapter's views by conversation and by sender over an account's folders.
#include "mail_adapter_access.h"
#include "yx/api/mail_list_api.h"

using namespace yx::ipc::mail;

namespace {

// The folders of a list: none given means all of them.
bool convertFolders(YxDeviceIPCMailAdapter& adapter, YxClientService* service, const YxObject& texts,
                    YxSyncItemIdentifierList& folders)
{
    const YxObjectList list(texts);
    return list.isEmpty() || yx::succeeded(adapter.stringListToSyncIdList(
                                 syncOf(service), list, YxDeviceIPCServerAdapter::kFolderIdKind, &folders));
}

YxError invalidConversationFolders()
{
    return plain(kErrorBadRequest, yx::kInvalidParameter, u"The specified folder is invalid.");
}

}  // namespace

YxError YxDeviceIPCMailAdapter::conversationScopeOf(const Args& args, YxClientService** service,
                                                    YxSyncItemIdentifierList& folders)
{
    YxError ready = isServiceReady(service, args[0], kContentId);
    if (ready.getCode() != 0)
        return ready;
    return convertFolders(*this, *service, args[1], folders) ? YxError::ok() : invalidConversationFolders();
}

YxError YxDeviceIPCMailAdapter::handleGetConversationList(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    YxSyncItemIdentifierList folders;
    if (YxError scoped = conversationScopeOf(args, &service, folders); scoped.getCode() != 0)
        return scoped;
    YxObjectList conversations;
    const YxResult listed = YxMailGetConversationList(service, conversations, folders, kDefaultSortKey, false);
    if (yx::failed(listed))
        return plain(kErrorBadRequest, listed, u"Failed to get message conversation.");
    if (!fitsOnePacket(conversations.getSize() + 1u))
        return tooLargeForOnePacket();
    result = conversations;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetConversationSummaries(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    YxSyncItemIdentifierList folders;
    if (YxError scoped = conversationScopeOf(args, &service, folders); scoped.getCode() != 0)
        return scoped;
    const YxObjectList ids(args[2]);
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        if (ids.getAt(i).getType() != YX_TYPE_LONG)
            return plain(kErrorBadRequest, yx::kInvalidParameter, u"invalid conversation id(s).");
    YxObjectList summaries;
    const YxResult listed = YxMailGetConversationSummaries(service, summaries, folders, ids);
    if (yx::failed(listed))
        return plain(kErrorBadRequest, listed, u"Failed to get conversation summaries.");
    // A summary is a map of six entries, its sender a map of two.
    if (!fitsOnePacket(uint64_t{summaries.getSize()} * 12 + 1))
        return tooLargeForOnePacket();
    result = summaries;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetConversationMessageList(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    YxSyncItemIdentifierList folders;
    if (YxError scoped = conversationScopeOf(args, &service, folders); scoped.getCode() != 0)
        return scoped;
    YxSyncItemIdentifierList ids, outFolders;
    const YxResult listed = YxMailGetConversationMessageList(service, ids, outFolders, folders,
                                                             YxLong(args[2]).getValue(), kDefaultSortKey, false);
    if (yx::failed(listed))
        return plain(kErrorBadRequest, listed, u"Failed to get conversation messages.");
    if (!fitsOnePacket(uint64_t(ids.size()) * 2 + 3))
        return tooLargeForOnePacket();
    YxObjectList lists;
    lists.add(syncIdListToStringList(ids));
    lists.add(syncIdListToStringList(outFolders));
    result = lists;
    return YxError::ok();
}

// ---- senders: one account or all ----

namespace {

struct SenderScope {
    YxObjectList accounts;
    YxSyncItemIdentifierList folders;
    YxClientService* service = nullptr;
};

}  // namespace

static YxError senderScopeOf(YxDeviceIPCMailAdapter& adapter, const YxObject& accountId, const YxObject& folderTexts,
                             const char16_t* invalidFolders, SenderScope& scope)
{
    bool skipped = false;
    YxError selected =
        adapter.getAccIDListAndServiceWithMailServiceActived(accountId, scope.accounts, &scope.service, skipped);
    if (selected.getCode() != 0)
        return selected;
    if (!scope.service) {
        if (YxLogger* log = mailLog())
            log->warning("Do not find mail service.");
        return plain(kErrorNoMailService, yx::kNotFound, u"no such account or service");
    }
    // All accounts ready: an empty list, which the store reads as every account.
    if (lowByte(accountId) == 0 && !skipped)
        scope.accounts.clear();
    if (!convertFolders(adapter, scope.service, folderTexts, scope.folders)) {
        if (YxLogger* log = mailLog())
            log->warning("folder invalid.");
        return plain(kErrorBadRequest, yx::kInvalidParameter, invalidFolders);
    }
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetMessageSenderList(const Args& args, YxObject& result)
{
    SenderScope scope;
    YxError scoped = senderScopeOf(*this, args[0], args[1], u"invalid folder(s)", scope);
    if (scoped.getCode() != 0)
        return scoped;
    const YxObjectList senders = YxMailGetMessageSenderList(scope.service, scope.accounts, scope.folders);
    if (!isTrue(args[2])) {
        result = senders;
        return YxError::ok();
    }
    YxObjectList counted;
    for (uint32_t i = 0; i < senders.getSize(); ++i) {
        YxIntArrayMap sender(senders.getAt(i));
        if (sender.isNull())
            continue;
        int total = 0;
        int unread = 0;
        const YxResult read =
            YxMailGetMessageCountBySender(scope.service, total, unread, scope.accounts, scope.folders, sender);
        if (yx::failed(read)) {
            if (YxLogger* log = mailLog())
                log->warning(
                    "YxDeviceIPCMailAdapter::handleGetMessageSenderList: failed to get unread count by "
                    "sender,error code:%d",
                    static_cast<int>(read));
            total = unread = 0;
        }
        sender.putInt(Yx_KEY_MAIL_TOTAL_COUNT, total);
        sender.putInt(Yx_KEY_MAIL_UNREAD_COUNT, unread);
        counted.add(sender);
    }
    result = counted;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetMessageListBySender(const Args& args, YxObject& result)
{
    SenderScope scope;
    YxError scoped = senderScopeOf(*this, args[0], args[1], u"invalid folder(s).", scope);
    if (scoped.getCode() != 0)
        return scoped;
    YxSyncItemIdentifierList ids, outFolders;
    YxObjectList owners;
    const YxResult listed =
        YxMailGetMessageListBySender(scope.service, ids, outFolders, owners, scope.accounts, scope.folders,
                                     YxIntArrayMap(args[2]), sortKeyOr(args[3]), isTrue(args[4]), 0, -1, nullptr);
    if (yx::failed(listed)) {
        if (YxLogger* log = mailLog())
            log->warning("failed to get message list by sender, error code:%d", static_cast<int>(listed));
        return plain(kErrorBadRequest, listed, u"failed to get message list by sender.");
    }
    if (!fitsOnePacket(uint64_t(ids.size()) * 3 + 4))
        return tooLargeForOnePacket();
    YxObjectList lists;
    lists.add(syncIdListToStringList(ids));
    lists.add(syncIdListToStringList(outFolders));
    lists.add(owners);
    result = lists;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetMessageCountBySender(const Args& args, YxObject& result)
{
    SenderScope scope;
    YxError scoped = senderScopeOf(*this, args[0], args[1], u"invalid folder(s).", scope);
    if (scoped.getCode() != 0)
        return scoped;
    int total = 0;
    int unread = 0;
    const YxResult read = YxMailGetMessageCountBySender(scope.service, total, unread, scope.accounts, scope.folders,
                                                        YxIntArrayMap(args[2]));
    if (yx::failed(read)) {
        if (YxLogger* log = mailLog())
            log->warning("failed to get unread count by sender, error code:%d", static_cast<int>(read));
        return plain(kErrorBadRequest, read, u"failed to get unread count by sender.");
    }
    YxIntArrayMap counts;
    counts.putInt(Yx_KEY_MAIL_TOTAL_COUNT, total);
    counts.putInt(Yx_KEY_MAIL_UNREAD_COUNT, unread);
    result = counts;
    return YxError::ok();
}
