// The Mail adapter's whole messages written into the store: created in a folder, sent through
// the Outbox, updated and copied, with the fields a new message is given, its recipients kept
// as recent contacts and its attachments checked before the store sees them.
#include <functional>
#include <memory>

#include "mail_adapter_access.h"
#include "yx/api/contacts_api.h"
#include "yx/api/mail_list_api.h"
#include "yx/base/abstract_file.h"
#include "yx/base/blob.h"
#include "yx/core/client_context.h"
#include "yx/records/contact.h"
#include "yx/records/contact_capabilities.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_content_handler.h"
#include "yx/sync/sync_keys.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::ipc::mail;

namespace {

constexpr YxResult kAlreadySaved = 0xC001000F;
constexpr YxResult kNothingToDo = 0x10001;
constexpr int32_t kRecipientKinds = 3;
constexpr uint32_t kInboxHash = 1;
// A file the client attaches by its path: it must be one the client may read, and exist.
YxError attachLocalFile(YxIntArrayMap& element, const std::function<bool(const YxString&)>& readable)
{
    const YxObject pathValue = element.get(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
    element.put(Yx_KEY_SYNC_CONTENT_URI, pathValue);
    if (pathValue.getType() != YX_TYPE_STRING)
        return formatted(kErrorBadRequest, yx::kInvalidParameter, u"attachment file doesn't have path");
    const YxString path(pathValue);
    if (!readable(path))
        return YxError::create(kErrorBadRequest, yx::kInvalidParameter,
                               u"attachment file %ws is not in a folder it may be read from", path.c_str());
    std::unique_ptr<YxAbstractFile> file(YxAbstractFile::instantiate(path));
    if (!file)
        return formatted(kErrorFailed, yx::kOutOfMemory, u"failed to instantiate file objects");
    if (!file->exists() || file->isDirectory())
        return YxError::create(kErrorBadRequest, yx::kInvalidParameter, u"attachment file %ws not found", path.c_str());
    YxSyncAttachment attachment(element);
    if (!attachment.hasDataInfo()) {
        YxPartialSyncDataInfo info;
        info.setFullSize(static_cast<uint32_t>(file->getSize()));
        info.setEstSize(static_cast<uint32_t>(file->getSize()));
        attachment.setDataInfo(info);
    }
    if (!attachment.hasFilename())
        attachment.setFilename(file->getFileName());
    if (!element.containsKey(Yx_KEY_SYNC_ATTACHMENT_DATA))
        element.put(Yx_KEY_SYNC_ATTACHMENT_DATA, YxBlob());
    return YxError::ok();
}

}  // namespace

YxSyncAttachment YxDeviceIPCMailAdapter::getOriginalAttachment(YxClientService* service, const YxMail& mail,
                                                               const YxSyncAttachment& attachment)
{
    const YxSyncAttachment none{YxObject()};
    const int32_t originalId = mail.getOriginalMessageId();
    YxClientSyncService* sync = syncOf(service);
    YxSyncContentHandler* handler = sync && originalId != 0 ? sync->getSyncContentHandler() : nullptr;
    YxSyncMap* map = handler ? handler->getSyncMap() : nullptr;
    YxSyncItemIdentifier* found = nullptr;
    if (!map || yx::failed(map->getNativeIdFromSyncId(originalId, &found)) || !found)
        return none;
    Held<YxSyncItemIdentifier> item(found);
    Held<YxSyncFolderIdentifier> inbox(YxMailGetSpecialFolderIdentifier(service, kInbox));
    YxIntArrayMap fields;
    fields.put(Yx_KEY_SYNC_ATTACHMENT_LIST, YxObject());
    const YxMail original = YxMailGetMessage(service, item.get(), inbox.get(), fields);
    if (original.isNull())
        return none;
    uint32_t size = static_cast<uint32_t>(-1);
    if (attachment.hasDataInfo()) {
        const YxPartialSyncDataInfo info = attachment.getDataInfo();
        size = info.getEstSize() != 0 ? info.getEstSize() : info.getFullSize();
    }
    return original.getAttachment(attachment.getFilename(), size);
}

// An attachment carried over from another message: its name and size go on, and from the
// original message its content id and location, which the body may refer to.
YxError YxDeviceIPCMailAdapter::carryOverAttachment(YxClientService* service, const YxMail& mail, YxObjectList& list,
                                                    uint32_t index)
{
    const YxSyncAttachment given(list.getAt(index));
    const YxString name = given.getFilename();
    if (name.isNull() || name.length() == 0)
        return formatted(kErrorBadRequest, yx::kInvalidParameter, u"null or empty attachment file name");
    YxSyncAttachment carried = carriedAttachment(given);
    if (mail.getOriginalMessageAction() != 0) {
        const YxSyncAttachment original = getOriginalAttachment(service, mail, carried);
        if (!original.isNull() && original.hasContentId())
            carried.setContentId(original.getContentId());
        if (!original.isNull() && original.hasContentLocation())
            carried.setContentLocation(original.getContentLocation());
    }
    list.setAt(index, carried);
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::validateAttachmentData(YxMail& mail, YxClientService* service)
{
    return checkAttachments(mail, liesInSharedFolder, [&](YxObjectList& list, uint32_t index) {
        return carryOverAttachment(service, mail, list, index);
    });
}

YxSyncAttachment yx::ipc::mail::carriedAttachment(const YxSyncAttachment& given)
{
    YxSyncAttachment carried(given.getFilename(), 0, YxString(YxObject()));
    if (given.hasDataInfo()) {
        const YxPartialSyncDataInfo info = given.getDataInfo();
        const uint32_t full = info.hasFullSize() ? info.getFullSize() : 0;
        YxPartialSyncDataInfo kept = carried.getDataInfo();
        kept.setEstSize(full != 0 ? full : info.getEstSize());
        carried.setDataInfo(kept);
    }
    return carried;
}

YxError yx::ipc::mail::checkAttachments(YxMail& mail, const std::function<bool(const YxString&)>& readable,
                                        const std::function<YxError(YxObjectList& list, uint32_t index)>& other)
{
    if (!mail.containsKey(Yx_KEY_SYNC_ATTACHMENT_LIST))
        return YxError::ok();
    const YxObject listValue = mail.get(Yx_KEY_SYNC_ATTACHMENT_LIST);
    if (listValue.getType() != YX_TYPE_LIST)
        return formatted(kErrorBadRequest, yx::kInvalidParameter, u"malformed attachment list");
    YxObjectList list(listValue);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxObject value = list.getAt(i);
        if (value.getType() != YX_TYPE_INT_ARRAY_MAP)
            return formatted(kErrorBadRequest, yx::kInvalidParameter, u"malformed attachment");
        YxIntArrayMap element(value);
        YxError checked = element.containsKey(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH) ? attachLocalFile(element, readable)
                                                                                 : other(list, i);
        if (checked.getCode() != 0)
            return checked;
    }
    return YxError::ok();
}

void YxDeviceIPCMailAdapter::processAllRecipients(const YxMail& mail)
{
    YxClientService* recent = YxContactsGetRecentContactsService(getClientContext());
    if (!recent || !mail.hasRecipients())
        return;
    for (int32_t kind = 0; kind < kRecipientKinds; ++kind)
        for (uint32_t i = 0; i < mail.getRecipientCount(kind); ++i) {
            const YxMailAddress recipient = mail.getRecipient(kind, i);
            if (recipient.isNull())
                continue;
            YxContact contact;
            contact.setValueAt(VCARD_VALUE_EMAIL, 0, recipient.getAddress());
            const YxString name = recipient.getDisplayName();
            if (!name.isNull() && name.length() > 0)
                contact.setValueAt(VCARD_VALUE_FORMATTED_NAME, 0, name);
            // A contact that will not go is no reason to refuse the message.
            YxContactsCreateContact(recent, contact, nullptr);
        }
}

namespace {

void normaliseNewMessage(YxMail& mail)
{
    if (mail.getSubject().isNull())
        mail.setSubject(YxString(u""));
    if (mail.getBody().isNull())
        mail.setBody(YxString(u""));
    mail.setDeliveryTime(YxDateTime::now(false));
    if (mail.containsKey(Yx_KEY_MAIL_MEETING_DATA) && mail.get(Yx_KEY_MAIL_MEETING_DATA).isNull())
        mail.remove(Yx_KEY_MAIL_MEETING_DATA);
    if (!mail.hasRecipients())
        return;
    for (int32_t kind = 0; kind < kRecipientKinds; ++kind)
        for (uint32_t i = mail.getRecipientCount(kind); i-- > 0;) {
            YxMailAddress recipient = mail.getRecipient(kind, i);
            if (recipient.isNull() || recipient.getAddress().isNull())
                continue;
            YxString address = recipient.getAddress();
            recipient.setAddress(address.trim());
        }
}

}  // namespace

YxResult YxDeviceIPCMailAdapter::setMessageIdFields(YxClientService* service, YxMail& mail)
{
    if (!mail.hasOriginalMessageId() || !YxMailConnectorExtraFeatureSupported(service, YxString(u"id-fields")))
        return kNothingToDo;
    YxClientSyncService* sync = syncOf(service);
    YxSyncContentHandler* handler = sync ? sync->getSyncContentHandler() : nullptr;
    YxSyncMap* map = handler ? handler->getSyncMap() : nullptr;
    Held<YxSyncMapItem> entry(map ? map->getItem(mail.getOriginalMessageId()) : nullptr);
    if (!entry || !entry->nativeId())
        return yx::kFailed;
    YxSyncFolderIdentifier* found = nullptr;
    if (yx::failed(map->getNativeFolderIdFromSyncFolderId(entry->parentSyncId(), &found)) || !found)
        return yx::kFailed;
    Held<YxSyncFolderIdentifier> folder(found);
    YxIntArrayMap fields;
    for (int32_t key : {Yx_KEY_MAIL_INTERNET_MESSAGE_ID, Yx_KEY_MAIL_IN_REPLY_TO, Yx_KEY_MAIL_REFERENCES,
                        Yx_KEY_MAIL_CONVERSATION_ID})
        fields.put(key, YxObject());
    const YxMail original = YxMailGetMessage(service, entry->nativeId(), folder.get(), fields);
    if (original.isNull())
        return yx::kFailed;
    // As a reply's headers are built: the original's references (or, lacking them, what it
    // answered) followed by its own message id, which is what the reply answers.
    YxObjectList references = original.hasReferences() ? original.getReferences().deepClone() : YxObjectList();
    YxString inReplyTo = original.getInReplyTo().isNull() ? YxString(u"") : YxString(original.getInReplyTo().text());
    if (references.isEmpty() && inReplyTo.length() > 0)
        references.add(inReplyTo);
    const YxString messageId = original.getString(Yx_KEY_MAIL_INTERNET_MESSAGE_ID);
    if (!messageId.isNull() && messageId.length() > 0) {
        references.add(messageId);
        inReplyTo = messageId;
    }
    if (!references.isEmpty())
        mail.setReferences(references);
    if (inReplyTo.length() > 0)
        mail.setInReplyTo(inReplyTo);
    if (original.getConversationId() != 0)
        mail.setConversationId(original.getConversationId());
    return yx::kOk;
}

YxError YxDeviceIPCMailAdapter::createIn(YxClientService* service, YxSyncFolderIdentifier* folder, YxMail& mail,
                                         YxObject& result)
{
    normaliseNewMessage(mail);
    if (mail.hasOriginalMessageId() && mail.get(Yx_KEY_MAIL_ORIGINAL_MSG_ID).getType() == YX_TYPE_STRING) {
        const YxString original(mail.get(Yx_KEY_MAIL_ORIGINAL_MSG_ID));
        int32_t syncId = 0;
        const YxResult mapped = stringToSyncId(syncOf(service), original, kItemIdKind, &syncId);
        if (yx::failed(mapped)) {
            if (YxLogger* log = mailLog())
                log->warning("failed to map reference message id %ws. Err = %d", original.c_str(),
                             static_cast<int>(mapped));
            return formatted(kErrorBadRequest, yx::kInvalidParameter, u"invalid reference message id");
        }
        mail.setOriginalMessageId(syncId);
    }
    if (mail.hasOriginalMessageId() && (!mail.hasInReplyTo() || !mail.hasReferences()))
        setMessageIdFields(service, mail);
    const bool drafts = isSpecial(service, folder, kDrafts);
    if (!drafts)
        processAllRecipients(mail);
    if (YxError checked = validateAttachmentData(mail, service); checked.getCode() != 0)
        return checked;
    checkEFSSpaceBeforeCreate();
    if (drafts || isSpecial(service, folder, kOutbox))
        mail.setSize(static_cast<int32_t>(getCalculatedMailSize(mail)));
    YxSyncItemIdentifier* made = nullptr;
    const YxResult created = YxMailCreateMessage(service, folder, mail, &made);
    Held<YxSyncItemIdentifier> item(made);
    if (yx::failed(created))
        return plain(kErrorStoreChange, created, u"failed to create message");
    if (item)
        result = syncIdToString(item.get());
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCreateMessage(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(args, 1, target); found.getCode() != 0)
        return found;
    YxMail mail(args[2]);
    return createIn(target.service, target.folder, mail, result);
}

YxError YxDeviceIPCMailAdapter::handleSendMessage(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    YxMail mail(args[1]);
    if (args[2].getType() == YX_TYPE_BOOLEAN) {
        YxSyncItemLocalData local = mail.getLocalData();
        if (local.isNull())
            local = YxSyncItemLocalData(YxIntArrayMap());
        local.setCopyToSentFlag(YxBoolean(args[2]).getValue());
        mail.put(Yx_KEY_SYNC_LOCAL_DATA, local);
    }
    Held<YxSyncFolderIdentifier> outbox(YxMailGetSpecialFolderIdentifier(service, kOutbox));
    if (!outbox)
        return formatted(kErrorBadRequest, yx::kUnsupported, u"there is no outbox.");
    return createIn(service, outbox.get(), mail, result);
}

YxError YxDeviceIPCMailAdapter::handleUpdateMessage(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    YxMail fields(args[3]);
    if (!isSpecial(target.service, target.folder, kDrafts))
        processAllRecipients(fields);
    if (YxError checked = validateAttachmentData(fields, target.service); checked.getCode() != 0)
        return checked;
    if (isTrue(args[4]))
        fields.setCompleteObject();
    const YxResult updated = YxMailUpdateMessage(target.service, target.item, target.folder, fields);
    if (updated == yx::kNotFound)
        return formatted(kErrorBadRequest, updated, u"the specified message does not exist");
    if (yx::failed(updated))
        return formatted(kErrorStoreChange, updated, u"failed to update message");
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCopyMessage(const Args& args, YxObject& result)
{
    Target source;
    if (YxError ready = isServiceReady(&source.service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    YxClientService* service = source.service;
    source.item = toItem(service, args[2]);
    if (!source.item)
        return messageMissing();
    source.folder = toFolder(service, args[1]);
    if (!source.folder || getFolderObject(service, source.folder).isNull())
        return plain(kErrorBadRequest, yx::kNotFound, u"the specified source folder does not exist");
    Target destination;
    destination.folder = toFolder(service, args[3]);
    if (!destination.folder || getFolderObject(service, destination.folder).isNull())
        return plain(kErrorBadRequest, yx::kNotFound, u"the specified destination folder does not exist");

    YxMail copy = YxMailGetMessage(service, source.item, source.folder, YxObject());
    if (copy.isNull())
        return plain(kErrorStoreChange, yx::kNotFound, u"original message not found");
    int32_t sourceNumber = static_cast<int32_t>(source.item->getHashCode());
    if (source.folder->getHashCode() == kInboxHash) {
        const YxString idText = syncIdToString(source.item);
        int32_t syncId = 0;
        const YxResult mapped = stringToSyncId(syncOf(service), idText, kItemIdKind, &syncId);
        if (yx::failed(mapped)) {
            if (YxLogger* log = mailLog())
                log->warning("failed to map reference message id %d. Err = %d", sourceNumber, static_cast<int>(mapped));
        } else {
            sourceNumber = syncId;
        }
        copy.setOriginalMessageId(sourceNumber);
        copy.setOriginalMessageAction(0);
    }
    const YxCondition sameSource{YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SOURCE_MSG_ID)),
                                 YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(sourceNumber), Yx_LOGICAL_NONE};
    const YxSyncItemIdentifierList saved =
        YxMailGetMessageList(service, destination.folder, static_cast<uint32_t>(Yx_KEY_MAIL_SOURCE_MSG_ID), false,
                             &sameSource, 0, -1, nullptr);
    if (saved.size() > 0)
        return plain(kErrorStoreChange, kAlreadySaved, u"message already saved");
    yx::sync::putInt(copy, Yx_KEY_MAIL_SOURCE_MSG_ID, sourceNumber);
    checkEFSSpaceBeforeCreate();
    YxSyncItemIdentifier* made = nullptr;
    const YxResult created = YxMailCreateMessage(service, destination.folder, copy, &made);
    Held<YxSyncItemIdentifier> item(made);
    if (yx::failed(created))
        return plain(kErrorStoreChange, created, u"failed to create copy of the message");
    if (item)
        result = syncIdToString(item.get());
    return YxError::ok();
}
