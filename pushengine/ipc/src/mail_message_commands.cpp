// The Mail adapter's messages as a client reads them: one message, one prepared for display
// with the links of its body, and the summaries of one folder or of several accounts.
#include <algorithm>
#include <string>

#include "mail_adapter_access.h"
#include "yx/api/mail_api.h"
#include "yx/core/client_context.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_keys.h"

using namespace yx::ipc::mail;

namespace {

constexpr uint32_t kDefaultLinkMask = 15;
constexpr int32_t kSummaryFields[] = {
    Yx_KEY_MAIL_SENDER,     Yx_KEY_MAIL_SUBJECT,      Yx_KEY_MAIL_DELIVERY_TIME,   Yx_KEY_MAIL_UNREAD,
    Yx_KEY_MAIL_IMPORTANCE, Yx_KEY_MAIL_MESSAGE_TYPE, Yx_KEY_SYNC_ATTACHMENT_LIST,
};

YxIntArrayMap defaultSummaryFields()
{
    YxIntArrayMap fields;
    for (int32_t key : kSummaryFields)
        fields.put(key, YxObject());
    return fields;
}

// Every CR LF pair of the text replaced, the search resuming after each pair.
YxString replaceCrLf(const YxString& text, const char16_t* replacement)
{
    if (text.isNull())
        return YxString(u"");
    std::u16string out;
    const char16_t* at = text.c_str();
    const uint32_t length = text.length();
    out.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        if (at[i] == u'\r' && i + 1 < length && at[i + 1] == u'\n') {
            out += replacement;
            ++i;
        } else {
            out += at[i];
        }
    }
    return YxString(out.c_str(), static_cast<int32_t>(out.size()));
}

// The message id in its text form, and the original message's id text when it has one.
void setIds(YxMail& mail, YxClientService* service, const YxSyncItemIdentifier* item, bool withOriginal)
{
    mail.put(kKeySyncId, YxDeviceIPCServerAdapter::syncIdToString(item));
    if (withOriginal && mail.hasOriginalMessageId() && mail.getOriginalMessageId() != 0)
        mail.put(Yx_KEY_MAIL_ORIGINAL_MSG_ID,
                 YxDeviceIPCServerAdapter::syncIdToString(syncOf(service), YxDeviceIPCServerAdapter::kItemIdKind,
                                                          mail.getOriginalMessageId()));
}

}  // namespace

void yx::ipc::mail::cutBody(YxMail& mail, const YxObject& maxLength)
{
    const YxString body = mail.getBody();
    if (body.isNull())
        return;
    uint32_t limit = YxDeviceIPCMailAdapter::kMaxAnswerBodyChars;
    if (maxLength.getType() == YX_TYPE_INTEGER)
        limit = std::min(limit, static_cast<uint32_t>(YxInteger(maxLength).getValue()));
    if (body.length() <= limit)
        return;
    if (limit == YxDeviceIPCMailAdapter::kMaxAnswerBodyChars) {
        YxPartialSyncDataInfo info = mail.getBodyInfo();
        info = info.isNull() ? YxPartialSyncDataInfo() : info.clone();
        info.setFullSize(std::max(info.hasFullSize() ? info.getFullSize() : 0u, body.length()));
        mail.setBodyInfo(info);
    }
    mail.setBody(YxString(body.c_str(), static_cast<int32_t>(limit)));
}

YxError YxDeviceIPCMailAdapter::handleGetMessage(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    YxClientService* service = target.service;
    YxMail mail = YxMailGetMessage(service, target.item, target.folder, args[3]);
    if (mail.isNull()) {
        if (YxLogger* log = mailLog())
            log->warning("handleGetMessage - failed to load message from the store");
        return messageMissing();
    }
    setIds(mail, service, target.item, true);
    cutBody(mail, args[4]);
    result = mail;
    return YxError::ok();
}

YxMail YxDeviceIPCMailAdapter::checkEmailDisplayName(YxClientService* service, const YxMail& source)
{
    YxMail prepared = source.clone();
    auto complete = [&](YxMailAddress address) {
        if (address.isNull())
            return;
        const YxString name = address.getDisplayName();
        if (!name.isNull() && name.length() > 0)
            return;
        const YxString found = getLocalContactFromEmail(service, address.getAddress());
        if (found.length() > 0)
            address.setDisplayName(found);
    };
    if (prepared.hasRecipients())
        for (int32_t kind = 0; kind <= 2; ++kind)
            for (uint32_t i = 0; i < prepared.getRecipientCount(kind); ++i)
                complete(prepared.getRecipient(kind, i));
    const YxObject sender = prepared.get(Yx_KEY_MAIL_SENDER);
    if (sender.getType() == YX_TYPE_INT_ARRAY_MAP)
        complete(YxMailAddress(sender));
    return prepared;
}

YxError YxDeviceIPCMailAdapter::handleGetMessageWithLinks(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    YxClientService* service = target.service;
    const YxMail loaded = YxMailGetMessage(service, target.item, target.folder, args[3]);
    if (loaded.isNull())
        return YxError::create(kErrorBadRequest, yx::kNotFound, u"failed to load message");
    YxMail prepared = checkEmailDisplayName(service, loaded);
    setIds(prepared, service, target.item, true);
    prepared.setSubject(replaceCrLf(prepared.getSubject(), u" "));
    if (prepared.getBody().isNull())
        prepared.setBody(YxString(u""));
    cutBody(prepared, args[4]);
    YxString body = replaceCrLf(prepared.getBody(), u"\r");
    const YxObject mask = args[5];
    const YxObjectList links = yx::ipc::bodyLinksOf(
        getClientContext(), body,
        mask.getType() == YX_TYPE_INTEGER ? static_cast<uint32_t>(YxInteger(mask).getValue()) : kDefaultLinkMask);
    prepared.setBody(body);
    YxIntArrayMap markup;
    markup.put(Yx_KEY_IPC_MARKUP_MSG, prepared);
    markup.put(Yx_KEY_IPC_MARKUP_LINKLIST, links);
    result = markup;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetMessageSummaries(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = targetOf(args, 1, target); ready.getCode() != 0)
        return ready;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    const bool listed = args[3].isNull();
    const YxObjectList clientIds(args[3]);
    YxSyncItemIdentifierList ids =
        listed ? YxMailGetMessageList(service, folder, sortKeyOr(args[4]), isTrue(args[5]), nullptr, 0, -1, nullptr)
               : stringListToSyncIdList(syncOf(service), clientIds, kItemIdKind);
    // Each summary makes a value at least: a folder past that many is refused unread.
    if (!fitsOnePacket(uint64_t(ids.size()) + 1))
        return tooLargeForOnePacket();
    const YxObject fields = args[2].isNull() ? YxObject(defaultSummaryFields()) : args[2];
    YxObjectList summaries;
    AnswerBudget budget;
    for (int32_t i = 0; i < ids.size(); ++i) {
        YxSyncItemIdentifier* item = ids.get(i);
        YxMail mail = item ? YxMailGetMessage(service, item, folder, fields) : YxMail(YxObject());
        if (mail.isNull()) {
            if (YxLogger* log = mailLog())
                log->warning("failed to load message from the store");
            const YxObject given = clientIds.getAt(static_cast<uint32_t>(i));
            const YxString text = item                                ? syncIdToString(item)
                                  : given.getType() == YX_TYPE_STRING ? YxString(given)
                                                                      : YxString(u"");
            if (listed)
                return YxError::create(
                    kErrorFailed, yx::kOutOfMemory,
                    u"failed to load message from the store - possibly due to lack of memory. id=%ws", text.c_str());
            return YxError::create(kErrorBadRequest, yx::kNotFound, u"message not found. id=%ws", text.c_str());
        }
        cutBody(mail, args[6]);
        setIds(mail, service, item, true);
        if (!budget.take(mail))
            return tooLargeForOnePacket();
        summaries.add(mail);
    }
    result = summaries;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetAllInboxMessageSummaries(const Args& args, YxObject& result)
{
    const YxObjectList ids(args[1]);
    const YxObjectList accounts(args[2]);
    if (ids.getSize() != accounts.getSize())
        return YxError::create(kErrorBadRequest, yx::kInvalidParameter,
                               u"message id and account id lists are of different size");
    return summariesOf(ids, nullptr, accounts, args[0], args[3], result);
}

YxError YxDeviceIPCMailAdapter::handleGetAllMessageSummaries(const Args& args, YxObject& result)
{
    const YxObjectList ids(args[1]);
    const YxObjectList folders(args[2]);
    const YxObjectList accounts(args[3]);
    if (ids.getSize() != folders.getSize() || ids.getSize() != accounts.getSize())
        return YxError::create(kErrorBadRequest, yx::kInvalidParameter,
                               u"message id, folder id and account id lists are of different size");
    return summariesOf(ids, &folders, accounts, args[0], args[4], result);
}

YxError YxDeviceIPCMailAdapter::summariesOf(const YxObjectList& ids, const YxObjectList* folders,
                                            const YxObjectList& accounts, const YxObject& fields,
                                            const YxObject& maxLength, YxObject& result)
{
    YxObjectList summaries;
    AnswerBudget budget;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        const YxObject id = ids.getAt(i);
        const YxObject folderText = folders ? folders->getAt(i) : YxObject();
        const YxObject account = accounts.getAt(i);
        if (id.getType() != YX_TYPE_STRING || account.getType() != YX_TYPE_SHORT ||
            (folders && folderText.getType() != YX_TYPE_STRING))
            return YxError::create(kErrorBadRequest, yx::kInvalidParameter,
                                   folders ? u"message id or folder id or account id at index [%d] is invalid type"
                                           : u"message id or account id at index [%d] is invalid type",
                                   static_cast<int>(i));
        YxClientService* service = nullptr;
        YxError ready = isServiceReady(&service, account, kContentId);
        if (ready.getCode() != 0)
            return ready;
        Held<YxSyncItemIdentifier> item(toItem(service, id));
        if (!item)
            return messageMissing();
        Held<YxSyncFolderIdentifier> folder(folders ? toFolder(service, folderText)
                                                    : YxMailGetSpecialFolderIdentifier(service, kInbox));
        if (!folder)
            return folderMissing();
        YxMail mail = YxMailGetMessage(service, item.get(), folder.get(), fields);
        if (!mail.isNull()) {
            setIds(mail, service, item.get(), false);
            mail.put(kKeyEntryAccountId, account);
            cutBody(mail, maxLength);
            if (folders)
                mail.put(kKeyParentFolderId, syncIdToString(folder.get()));
        }
        if (!budget.take(mail))
            return tooLargeForOnePacket();
        summaries.add(mail);
    }
    result = summaries;
    return YxError::ok();
}
