// The Mail adapter's changes to stored messages: moves, deletions and prunes, the unread and
// follow-up flags, sending taken back out of the Outbox and answers to meeting requests. Each
// answers at once; the list forms stop at the first failure and keep what was done before.
#include <vector>

#include "mail_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/api/mail_list_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"

using namespace yx::ipc::mail;

namespace {

constexpr YxResult kRefusedDestination = 0xC00B0003;
constexpr int32_t kErrorRefusedDestination = static_cast<int32_t>(kRefusedDestination);
constexpr uint16_t kCalendarContentId = Yx_CONTENT_ID_CALENDAR;
constexpr int32_t kFollowUpComplete = 1;
constexpr int32_t kFollowUpHighest = 2;

const char16_t kToTrash[] =
    u"Mail.MoveMessage does not support manually moving items to the Trash folder.  "
    u"Use Mail.DeleteMessage instead.";
const char16_t kToSent[] =
    u"Mail.MoveMessage does not support manually moving items to the Sent folder.  "
    u"Items will be moved automatically to the Sent folder.";
const char16_t kMessageBeingSent[] = u"the specified message is being sent. cannot be moved.";
const char16_t kDeleteWhileSending[] = u"the specified message is being sent. cannot be deleted.";
const char16_t kCancelWhileSending[] = u"the specified message is being sent. cannot be canceled.";
// One command's text has always been spelled so, the other's not; clients compare both.
const char16_t kCancelGoneOne[] =
    u"the specified message cannont be found. It might be sent successfully and moved "
    u"to sent.";
const char16_t kCancelGoneMany[] =
    u"the specified message cannot be found. It might be sent successfully and moved "
    u"to sent.";

YxError updateFailed(YxResult result) { return plain(kErrorStoreChange, result, u"failed to update message"); }

// Where a move goes and comes from, as its failures are told.
struct MoveEnds {
    YxSyncFolderIdentifier* source;
    YxSyncFolderIdentifier* destination;
    bool intoTrash;
    bool intoSent;
    bool fromOutbox;
};

MoveEnds endsOf(YxClientService* service, YxSyncFolderIdentifier* source, YxSyncFolderIdentifier* destination)
{
    return {source, destination, isSpecial(service, destination, kTrash), isSpecial(service, destination, kSent),
            isSpecial(service, source, kOutbox)};
}

// The failures both move commands share once the destination is not to blame.
YxError moveFailed(YxResult result, const MoveEnds& ends)
{
    if (result == yx::kNotFound)
        return formatted(kErrorBadRequest, result, u"the specified message does not exist");
    if (result == yx::kInvalidState && ends.fromOutbox)
        return formatted(kErrorBadRequest, result, kMessageBeingSent);
    return formatted(kErrorStoreChange, result, u"failed to move message");
}

// One message moved; its new id appended to `moved` when the store made one.
YxResult moveOne(YxClientService* service, YxSyncItemIdentifier* item, const MoveEnds& ends,
                 YxSyncItemIdentifierList* moved, YxObject* newIdText)
{
    YxSyncItemIdentifier* made = nullptr;
    const YxResult result = YxMailMoveMessage(service, item, ends.source, ends.destination, &made);
    Held<YxSyncItemIdentifier> newItem(made);
    if (result == yx::kOk && newItem) {
        if (moved)
            moved->add(newItem.get());
        if (newIdText)
            *newIdText = YxDeviceIPCServerAdapter::syncIdToString(newItem.get());
    }
    return result;
}

YxError deleteFailed(YxResult result, bool fromOutbox, const YxString* idText)
{
    if (result == yx::kNotFound)
        return formatted(kErrorBadRequest, result, u"the specified message does not exist");
    if (result == yx::kInvalidState && fromOutbox)
        return formatted(kErrorBadRequest, result, kDeleteWhileSending);
    if (idText)
        return YxError::create(kErrorStoreChange, result, u"failed to delete message %ws", idText->c_str());
    return formatted(kErrorStoreChange, result, u"failed to delete message");
}

// On the server too unless the client said false: then the local copy alone goes.
YxResult deleteOne(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                   const YxObject& onServer)
{
    const bool localOnly = onServer.getType() == YX_TYPE_BOOLEAN && !YxBoolean(onServer).getValue();
    return localOnly ? YxMailPruneMessage(service, item, folder) : YxMailDeleteMessage(service, item, folder);
}

YxError cancelFailed(YxResult result, const char16_t* goneText)
{
    if (result == yx::kInvalidState)
        return formatted(kErrorBadRequest, result, kCancelWhileSending);
    if (result == yx::kNotFound)
        return formatted(kErrorBadRequest, result, goneText);
    return formatted(kErrorBadRequest, result, u"failed to cancel the sending message.");
}

// The folders a cancel works between: the Outbox, and Drafts when the messages go there.
struct CancelFolders {
    Held<YxSyncFolderIdentifier> outbox;
    Held<YxSyncFolderIdentifier> drafts;
};

YxError cancelFoldersOf(YxClientService* service, bool toDrafts, CancelFolders& folders)
{
    folders.outbox.reset(YxMailGetSpecialFolderIdentifier(service, kOutbox));
    if (!folders.outbox)
        return formatted(kErrorBadRequest, yx::kUnsupported, u"there is no outbox.");
    if (!toDrafts)
        return YxError::ok();
    folders.drafts.reset(YxMailGetSpecialFolderIdentifier(service, kDrafts));
    if (!folders.drafts)
        return formatted(kErrorBadRequest, yx::kUnsupported, u"there is no drafts. message cannot be moved to drafts.");
    return YxError::ok();
}

// Out of the Outbox: deleted, or moved to Drafts with the new id kept.
YxResult cancelOne(YxClientService* service, YxSyncItemIdentifier* item, const CancelFolders& folders,
                   YxSyncItemIdentifierList* moved, YxObject* newIdText)
{
    if (!folders.drafts)
        return YxMailDeleteMessage(service, item, folders.outbox.get());
    const MoveEnds ends{folders.outbox.get(), folders.drafts.get(), false, false, true};
    return moveOne(service, item, ends, moved, newIdText);
}

// The messages a list command works through: those the texts name, in order, an entry that
// names none left empty; for no list at all every message of the folder, newest first.
template <typename ToItem>
std::vector<Held<YxSyncItemIdentifier>> messagesOf(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                   const YxObject& idTexts, ToItem toItem)
{
    std::vector<Held<YxSyncItemIdentifier>> messages;
    if (idTexts.isNull()) {
        const YxSyncItemIdentifierList all =
            YxMailGetMessageList(service, folder, kDefaultSortKey, false, nullptr, 0, -1, nullptr);
        for (int32_t i = 0; i < all.size(); ++i) {
            YxSyncItemIdentifier* item = all.get(i);
            if (item)
                item->addRef();
            messages.emplace_back(item);
        }
        return messages;
    }
    const YxObjectList texts(idTexts);
    for (uint32_t i = 0; i < texts.getSize(); ++i)
        messages.emplace_back(toItem(texts.getAt(i)));
    return messages;
}

}  // namespace

// ---- flags ----

YxError YxDeviceIPCMailAdapter::handleSetMessageFollowUp(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    const int32_t status = args[3].getType() == YX_TYPE_INTEGER ? YxInteger(args[3]).getValue() : 0;
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), lowByte(args[0]), false);
    if (account && status == kFollowUpComplete && account->record().getAccountBrandId().text() == u"gmail")
        return plain(kErrorBadRequest, yx::kFailed, u"Gmail does not support follow up complete state");
    if (status < 0 || status > kFollowUpHighest)
        return plain(kErrorBadRequest, yx::kFailed, u"Follow up status only for 0,1,2");
    const YxResult set = YxMailSetMessageFollowUpStatus(target.service, target.item, target.folder, status);
    if (yx::failed(set))
        return updateFailed(set);
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleSetMessageUnread(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    const YxBoolean omitReadReceipt(args[4].getType() == YX_TYPE_BOOLEAN ? args[4] : YxObject());
    const YxResult set =
        YxMailSetMessageUnread(target.service, target.item, target.folder, isTrue(args[3]), omitReadReceipt);
    if (yx::failed(set))
        return updateFailed(set);
    result = YxObject();
    return YxError::ok();
}

// ---- moves ----

YxError YxDeviceIPCMailAdapter::moveFoldersOf(const Args& args, uint32_t sourceArg, uint32_t destinationArg,
                                              Target& source, Target& destination)
{
    source.folder = toFolder(source.service, args[sourceArg]);
    if (!source.folder)
        return plain(kErrorBadRequest, yx::kNotFound, u"the specified source folder does not exist");
    destination.folder = toFolder(source.service, args[destinationArg]);
    if (!destination.folder)
        return plain(kErrorBadRequest, yx::kNotFound, u"the specified destination folder does not exist");
    if (destination.folder->equals(source.folder))
        return plain(kErrorBadRequest, yx::kNotFound, u"the destination folder is same as source folder.");
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleMoveMessage(const Args& args, YxObject& result)
{
    Target source;
    if (YxError ready = isServiceReady(&source.service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    source.item = toItem(source.service, args[2]);
    if (!source.item)
        return messageMissing();
    Target destination;
    if (YxError folders = moveFoldersOf(args, 1, 3, source, destination); folders.getCode() != 0)
        return folders;
    const MoveEnds ends = endsOf(source.service, source.folder, destination.folder);
    const YxResult moved = moveOne(source.service, source.item, ends, nullptr, &result);
    if (moved == yx::kOk)
        return YxError::ok();
    if (moved == kRefusedDestination && ends.intoTrash)
        return plain(kErrorRefusedDestination, moved, kToTrash);
    if (moved == kRefusedDestination && ends.intoSent)
        return plain(kErrorRefusedDestination, moved, kToSent);
    return moveFailed(moved, ends);
}

YxError YxDeviceIPCMailAdapter::handleMoveMessages(const Args& args, YxObject& result)
{
    Target source;
    if (YxError ready = isServiceReady(&source.service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Target destination;
    if (YxError folders = moveFoldersOf(args, 1, 3, source, destination); folders.getCode() != 0)
        return folders;
    const MoveEnds ends = endsOf(source.service, source.folder, destination.folder);
    YxSyncItemIdentifierList moved;
    for (const Held<YxSyncItemIdentifier>& item : messagesOf(
             source.service, source.folder, args[2], [&](const YxObject& t) { return toItem(source.service, t); })) {
        if (!item)
            continue;
        const YxResult one = moveOne(source.service, item.get(), ends, &moved, nullptr);
        if (one == yx::kOk)
            continue;
        // Whatever refused it, a move into Trash or Sent is told as the move that may not be.
        if (ends.intoTrash)
            return plain(kErrorRefusedDestination, one, kToTrash);
        if (ends.intoSent)
            return plain(kErrorRefusedDestination, one, kToSent);
        return moveFailed(one, ends);
    }
    result = syncIdListToStringList(moved);
    return YxError::ok();
}

// ---- deletions ----

YxError YxDeviceIPCMailAdapter::handleDeleteMessage(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    const YxResult deleted = deleteOne(target.service, target.item, target.folder, args[3]);
    if (yx::failed(deleted))
        return deleteFailed(deleted, isSpecial(target.service, target.folder, kOutbox), nullptr);
    checkEFSSpaceAfterDelete();
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleDeleteMessages(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(args, 1, target); found.getCode() != 0)
        return found;
    const bool fromOutbox = isSpecial(target.service, target.folder, kOutbox);
    for (const Held<YxSyncItemIdentifier>& item : messagesOf(
             target.service, target.folder, args[2], [&](const YxObject& t) { return toItem(target.service, t); })) {
        if (!item)
            continue;
        const YxResult deleted = deleteOne(target.service, item.get(), target.folder, args[3]);
        if (yx::failed(deleted)) {
            const YxString idText = syncIdToString(item.get());
            return deleteFailed(deleted, fromOutbox, &idText);
        }
    }
    checkEFSSpaceAfterDelete();
    result = YxObject();
    return YxError::ok();
}

// ---- cancellations ----

YxError YxDeviceIPCMailAdapter::handleCancelSendingMessage(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    CancelFolders folders;
    if (YxError found = cancelFoldersOf(service, isTrue(args[2]), folders); found.getCode() != 0)
        return found;
    Held<YxSyncItemIdentifier> item(toItem(service, args[1]));
    if (!item)
        return messageMissing();
    const YxResult cancelled = cancelOne(service, item.get(), folders, nullptr, &result);
    return yx::failed(cancelled) ? cancelFailed(cancelled, kCancelGoneOne) : YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCancelSendingMessages(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    CancelFolders folders;
    if (YxError found = cancelFoldersOf(service, isTrue(args[2]), folders); found.getCode() != 0)
        return found;
    YxSyncItemIdentifierList moved;
    for (const Held<YxSyncItemIdentifier>& item :
         messagesOf(service, folders.outbox.get(), args[1], [&](const YxObject& t) { return toItem(service, t); })) {
        if (!item)
            continue;
        const YxResult cancelled = cancelOne(service, item.get(), folders, &moved, nullptr);
        if (yx::failed(cancelled))
            return cancelFailed(cancelled, kCancelGoneMany);
    }
    if (moved.size() > 0)
        result = syncIdListToStringList(moved);
    return YxError::ok();
}

// ---- meeting requests ----

YxError YxDeviceIPCMailAdapter::handleRespondToMeetingNotice(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = isServiceReady(&target.service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    // Before any message is looked up: the answer lands in the calendar too.
    if (isServiceReady(nullptr, args[0], kCalendarContentId).getCode() != 0)
        return plain(kErrorBadRequest, yx::kInvalidState, u"calendar service must be enabled for this request");
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    const YxResult responded = YxMailRespondToMeetingNotice(
        target.service, target.item, target.folder, lowByte(args[3]),
        static_cast<YxAppointmentMeetingResponseRecipient>(lowByte(args[4])), YxString(args[5]), YxString(args[6]));
    if (yx::failed(responded))
        return plain(kErrorStoreChange, responded, u"failed to create response");
    return YxError::ok();
}
