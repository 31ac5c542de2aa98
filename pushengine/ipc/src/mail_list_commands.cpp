// The Mail adapter's lists of message ids (one folder, a search, several folders of several
// accounts, the messages since a time) and the folders' counts.
#include <algorithm>
#include <memory>
#include <vector>

#include "mail_adapter_access.h"
#include "yx/api/mail_api.h"
#include "yx/api/mail_list_api.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/key_path.h"
#include "yx/stores/query_conditions.h"

using namespace yx::ipc::mail;

namespace {

// One message of a list merged here, when the store cannot merge.
struct MsgInfo {
    YxString itemIdText;
    YxString folderIdText;
    uint8_t accountId;
    YxMail mailItem;
    uint32_t sortKey;

    static int32_t CompareMsgInfo(const MsgInfo* a, const MsgInfo* b)
    {
        if (!a || !b)
            return !b && a ? 1 : -1;
        return a->mailItem.get(static_cast<int32_t>(a->sortKey))
            .compare(b->mailItem.get(static_cast<int32_t>(b->sortKey)));
    }
};

YxObjectList textsOf(const YxSyncItemIdentifierList& ids)
{
    return YxDeviceIPCServerAdapter::syncIdListToStringList(ids);
}

// An answer of parallel lists of that many entries each.
bool fits(int32_t entries, int32_t lists) { return fitsOnePacket(uint64_t(entries) * uint64_t(lists) + lists + 1); }

// The ids as the answer's one list of texts, or Busy past one packet.
YxError answerIds(const YxSyncItemIdentifierList& ids, YxObject& result)
{
    if (!fits(ids.size(), 1))
        return tooLargeForOnePacket();
    result = textsOf(ids);
    return YxError::ok();
}

constexpr int32_t kSearchableFields[] = {Yx_KEY_MAIL_SUBJECT, Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_RECIPIENT_TO,
                                         Yx_KEY_MAIL_RECIPIENT_CC};

bool isSearchable(const YxObject& field)
{
    if (field.getType() != YX_TYPE_INTEGER)
        return false;
    const int32_t key = YxInteger(field).getValue();
    return std::find(std::begin(kSearchableFields), std::end(kSearchableFields), key) != std::end(kSearchableFields);
}

// The sender's address and display name, each equal to the map's (a missing one matches only
// a sender without it); null when memory ran out.
YxObjectTestCondition* senderCondition(const YxIntArrayMap& sender)
{
    auto* condition = new YxObjectTestCondition(Yx_LOGICAL_AND);
    if (!condition)
        return nullptr;
    for (int32_t field : {Yx_KEY_MAIL_ADDRESS, Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME}) {
        auto* part =
            new YxObjectComparison(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SENDER), static_cast<uint32_t>(field)),
                                   sender.get(field), Yx_COMPARE_EQUAL);
        const bool held = part && part->isComplete() && yx::succeeded(condition->addExpression(part));
        if (part)
            part->release();
        if (!held) {
            condition->release();
            return nullptr;
        }
    }
    return condition;
}

}  // namespace

YxError YxDeviceIPCMailAdapter::listedFolderOf(const Args& args, Target& target)
{
    YxError found = targetOf(args, 1, target);
    if (found.getCode() == 0 && getFolderObject(target.service, target.folder).isNull())
        return folderMissing();
    return found;
}

YxError YxDeviceIPCMailAdapter::handleGetMessageList(const Args& args, YxObject& result)
{
    Target target;
    if (YxError listed = listedFolderOf(args, target); listed.getCode() != 0)
        return listed;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    const YxSyncItemIdentifierList ids =
        YxMailGetMessageList(service, folder, sortKeyOr(args[2]), isTrue(args[3]), nullptr, 0, -1, nullptr);
    return answerIds(ids, result);
}

YxError YxDeviceIPCMailAdapter::handleGetMessageListFiltered(const Args& args, YxObject& result)
{
    Target target;
    if (YxError listed = listedFolderOf(args, target); listed.getCode() != 0)
        return listed;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    // No filter filters nothing: the folder newest first, as a filtered list is ordered.
    const YxSyncItemIdentifierList ids =
        args[2].isNull() ? YxMailGetMessageList(service, folder, kDefaultSortKey, false, nullptr, 0, -1, nullptr)
                         : YxMailGetMessageListFiltered(service, folder, YxString(args[2]));
    return answerIds(ids, result);
}

YxError YxDeviceIPCMailAdapter::handleGetMessageListFilteredEx(const Args& args, YxObject& result)
{
    YxObjectList accounts;
    YxClientService* service = nullptr;
    bool skipped = false;
    YxError selected = getAccIDListAndServiceWithMailServiceActived(args[0], accounts, &service, skipped);
    if (selected.getCode() != 0)
        return selected;
    if (!service)
        return plain(kErrorNoMailService, yx::kInvalidState, u"no such account or service");
    const YxObjectList folderTexts(args[1]);
    YxSyncItemIdentifierList folders;
    if (!folderTexts.isEmpty() &&
        yx::failed(stringListToSyncIdList(syncOf(service), folderTexts, kFolderIdKind, &folders)))
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"invalid searching folder(s).");
    const YxString text(args[2]);
    const YxObjectList fields(args[3]);
    if (!text.isNull() && text.length() > 0 && fields.isEmpty())
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"no searching field specified.");
    YxKeyPathList paths;
    for (uint32_t i = 0; i < fields.getSize(); ++i) {
        if (!isSearchable(fields.getAt(i)))
            return plain(kErrorBadRequest, yx::kInvalidParameter, u"invalid searching field(s)");
        paths.add(YxKeyPath(static_cast<uint32_t>(YxInteger(fields.getAt(i)).getValue())));
    }
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return plain(kErrorFailed, yx::kFailed, u"email database is not ready for query.");
    Held<YxObjectTestCondition> condition;
    if (!args[4].isNull()) {
        condition.reset(senderCondition(YxIntArrayMap(args[4])));
        if (!condition)
            return plain(kErrorFailed, yx::kOutOfMemory, u"insufficient memory.");
    }
    YxSyncItemIdentifierList ids;
    YxSyncItemIdentifierList outFolders;
    YxObjectList outAccounts;
    const YxResult searched =
        database->getItemList(lowByte(args[0]), folders, text.isNull() ? YxString(u"") : text, paths, ids, outFolders,
                              outAccounts, YxKeyPath(kDefaultSortKey), false, condition.get());
    // The search's own result is the answer, without a text of its own.
    if (yx::failed(searched))
        return YxError(kErrorFailed, searched);
    if (!fits(ids.size(), 3))
        return tooLargeForOnePacket();
    YxObjectList lists;
    lists.add(textsOf(ids));
    lists.add(textsOf(outFolders));
    lists.add(outAccounts);
    result = lists;
    return YxError(0, searched);
}

YxError YxDeviceIPCMailAdapter::handleGetMessageListAndBatch(const Args& args, YxObject& result)
{
    Target target;
    if (YxError listed = listedFolderOf(args, target); listed.getCode() != 0)
        return listed;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    const YxSyncItemIdentifierList ids =
        YxMailGetMessageList(service, folder, kDefaultSortKey, false, nullptr, 0, -1, nullptr);
    if (!fits(ids.size(), 1))
        return tooLargeForOnePacket();
    YxObjectList entries = textsOf(ids);
    const int32_t batch = YxInteger(args[2]).getValue();
    const int32_t limit = std::min(batch < 0 ? ids.size() : batch, ids.size());
    AnswerBudget budget;
    if (!budget.take(entries))
        return tooLargeForOnePacket();
    for (int32_t i = 0; i < limit; ++i) {
        const YxMail mail = YxMailGetMessage(service, ids.get(i), folder, args[3]);
        if (mail.isNull()) {
            if (YxLogger* log = mailLog())
                log->warning("handleGetMessageListAndBatch: failed to load message from the store");
            return plain(kErrorFailed, yx::kOutOfMemory,
                         u"failed to load message from the store - possibly due to lack of memory");
        }
        YxMail prepared = checkEmailDisplayName(service, mail);
        prepared.put(kKeySyncId, entries.getAt(static_cast<uint32_t>(i)));
        cutBody(prepared, YxObject());
        if (!budget.take(prepared))
            return tooLargeForOnePacket();
        entries.setAt(static_cast<uint32_t>(i), prepared);
    }
    result = entries;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::mergeLists(const YxObjectList& accounts, const YxObjectList& folderTexts, bool inboxes,
                                           uint32_t sortKey, bool ascending, YxObject& result)
{
    std::vector<std::unique_ptr<MsgInfo>> merged;
    for (uint32_t a = 0; a < accounts.getSize(); ++a) {
        YxClientService* service = nullptr;
        if (isServiceReady(&service, accounts.getAt(a), kContentId).getCode() != 0)
            continue;
        YxClientSyncDatabase* database = databaseOf(service);
        if (!database)
            continue;
        const uint32_t folderCount = inboxes ? 1 : folderTexts.getSize();
        for (uint32_t f = 0; f < folderCount; ++f) {
            Held<YxSyncFolderIdentifier> folder(inboxes ? YxMailGetSpecialFolderIdentifier(service, kInbox)
                                                        : toFolder(service, folderTexts.getAt(f)));
            if (!folder)
                continue;
            const YxString folderText = syncIdToString(folder.get());
            const YxSyncItemIdentifierList items = database->getItemList(folder.get());
            for (int32_t i = 0; i < items.size(); ++i) {
                YxMail mail = YxMailGetMessage(service, items.get(i), folder.get(), YxObject());
                if (mail.isNull())
                    continue;
                merged.push_back(std::make_unique<MsgInfo>(
                    MsgInfo{syncIdToString(items.get(i)), folderText, lowByte(accounts.getAt(a)), mail, sortKey}));
            }
        }
    }
    std::stable_sort(merged.begin(), merged.end(), [ascending](const auto& a, const auto& b) {
        const int32_t order = MsgInfo::CompareMsgInfo(a.get(), b.get());
        return ascending ? order < 0 : order > 0;
    });
    if (!fits(static_cast<int32_t>(merged.size()), inboxes ? 2 : 3))
        return tooLargeForOnePacket();
    YxObjectList ids, folders, owners;
    for (const auto& info : merged) {
        ids.add(info->itemIdText);
        folders.add(info->folderIdText);
        owners.addShort(info->accountId);
    }
    YxObjectList lists;
    lists.add(ids);
    if (!inboxes)
        lists.add(folders);
    lists.add(owners);
    result = lists;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetAllMessageList(const Args& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    const YxObjectList asked(args[0]);
    YxObjectList accounts;
    YxClientService* first = nullptr;
    const int32_t count =
        asked.isEmpty() ? (context ? context->getNumAccounts(false) : 0) : static_cast<int32_t>(asked.getSize());
    for (int32_t i = 0; i < count; ++i) {
        YxShort id(0);
        if (asked.isEmpty()) {
            YxClientAccount* account = context->getAccountByIndex(i, false, false);
            id = YxShort(static_cast<int16_t>(account ? account->getAccountId() : 0));
        } else {
            id = YxShort(static_cast<int16_t>(lowByte(asked.getAt(static_cast<uint32_t>(i)))));
        }
        YxClientService* service = nullptr;
        if (isServiceReady(&service, id, kContentId).getCode() != 0)
            continue;
        accounts.add(id);
        if (!first)
            first = service;
    }
    if (!first)
        return plain(kErrorNoMailService, yx::kInvalidState, u"no account or service is not initialized");
    const YxObjectList folderTexts(args[1]);
    if (folderTexts.isEmpty())
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"folder list can not be empty");
    YxSyncItemIdentifierList folders;
    if (yx::failed(stringListToSyncIdList(syncOf(first), folderTexts, kFolderIdKind, &folders)))
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"The specified folder is invalid.");
    const uint32_t sortKey = sortKeyOr(args[2]);
    const bool ascending = isTrue(args[3]);
    YxClientSyncDatabase* database = databaseOf(first);
    YxSyncItemIdentifierList ids, outFolders;
    YxObjectList owners;
    const YxResult listed = database ? database->getItemList(ids, outFolders, owners, accounts, folders, sortKey,
                                                             ascending, nullptr, nullptr, 0, -1)
                                     : yx::kUnsupported;
    if (listed == yx::kUnsupported)
        return mergeLists(accounts, folderTexts, false, sortKey, ascending, result);
    if (!fits(ids.size(), 3))
        return tooLargeForOnePacket();
    YxObjectList lists;
    lists.add(textsOf(ids));
    lists.add(textsOf(outFolders));
    lists.add(owners);
    result = lists;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetAllInboxMessageList(const Args& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    YxClientService* last = nullptr;
    YxObjectList accounts;
    const int32_t count = context ? context->getNumAccounts(false) : 0;
    for (int32_t i = 0; i < count; ++i) {
        YxClientAccount* account = context->getAccountByIndex(i, false, false);
        const YxShort id(static_cast<int16_t>(account ? account->getAccountId() : 0));
        YxClientService* service = nullptr;
        isServiceReady(&service, id, kContentId);
        if (service)
            last = service;
        accounts.add(id);
    }
    if (!last || !last->isInitialized())
        return plain(kErrorNoMailService, yx::kInvalidState, u"service is not initialized");
    const uint32_t sortKey = sortKeyOr(args[0]);
    const bool ascending = isTrue(args[1]);
    Held<YxSyncFolderIdentifier> inbox(YxMailGetSpecialFolderIdentifier(last, kInbox));
    YxClientSyncDatabase* database = databaseOf(last);
    YxSyncItemIdentifierList ids;
    YxObjectList owners;
    const YxResult listed = database && inbox ? database->getItemList(ids, owners, 0, inbox.get(), sortKey, nullptr,
                                                                      ascending, nullptr, 0, -1)
                                              : yx::kUnsupported;
    if (listed == yx::kUnsupported)
        return mergeLists(accounts, YxObjectList(), true, sortKey, ascending, result);
    if (!fits(ids.size(), 2))
        return tooLargeForOnePacket();
    YxObjectList lists;
    lists.add(textsOf(ids));
    lists.add(owners);
    result = lists;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetMessagesSince(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Held<YxSyncFolderIdentifier> folder(args[1].isNull() ? YxMailGetSpecialFolderIdentifier(service, kInbox)
                                                         : toFolder(service, args[1]));
    if (!folder)
        return folderMissing();
    const YxSyncItemIdentifierList ids = YxMailGetMessagesSince(service, folder.get(), YxDateTime(args[2]));
    return answerIds(ids, result);
}

YxError YxDeviceIPCMailAdapter::countMessages(const Args& args, YxObject& result,
                                              long (*count)(YxClientService*, YxSyncFolderIdentifier*))
{
    auto countIn = [&](YxClientService* service, long& total) {
        Held<YxSyncFolderIdentifier> folder(args[1].isNull() ? YxMailGetSpecialFolderIdentifier(service, kInbox)
                                                             : toFolder(service, args[1]));
        if (!folder)
            return false;
        total += count(service, folder.get());
        return true;
    };
    long total = 0;
    if (lowByte(args[0]) != 0) {
        YxClientService* service = nullptr;
        YxError ready = isServiceReady(&service, args[0], kContentId);
        if (ready.getCode() != 0)
            return ready;
        if (!countIn(service, total))
            return folderMissing();
    } else {
        YxClientContext* context = getClientContext();
        const int32_t accounts = context ? context->getNumAccounts(false) : 0;
        for (int32_t i = 0; i < accounts; ++i) {
            YxClientAccount* account = context->getAccountByIndex(i, false, false);
            YxClientService* service = nullptr;
            const YxShort id(static_cast<int16_t>(account ? account->getAccountId() : 0));
            if (isServiceReady(&service, id, kContentId).getCode() != 0)
                continue;
            if (!countIn(service, total))
                return folderMissing();
        }
    }
    result = YxInteger(static_cast<int32_t>(total));
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetUnreadCount(const Args& args, YxObject& result)
{
    return countMessages(args, result, YxMailGetUnreadCount);
}

YxError YxDeviceIPCMailAdapter::handleGetMessageCount(const Args& args, YxObject& result)
{
    return countMessages(args, result, YxMailGetMessageCount);
}
