#include "message_calls.h"

#include "mail_api_access.h"
#include "yx/api/wide_text.h"
#include "yx/sync/sync_attachment.h"

namespace yx::api::messages {

using yx::mail_api::handedOut;
using yx::mail_api::warnedOnFailure;

YxSyncItemData read(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                    const YxObject& templateData)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxSyncItemData(YxObject());
    YxSyncItemData data;
    const YxResult r = database->getItem(folder, item, data, YxSyncItemData(templateData));
    if (yx::failed(r) || data.isNull()) {
        warnedOnFailure(yx::failed(r) ? r : yx::kNotFound, "get message failed. Err = %s");
        return YxSyncItemData(YxObject());
    }
    return data;
}

YxResult update(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                const YxSyncItemData& data)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedOnFailure(database->updateItem(folder, item, data, nullptr, nullptr, nullptr),
                           "update message failed. Err = %s");
}

YxResult create(YxClientService* service, YxSyncFolderIdentifier* folder, const YxSyncItemData& data,
                YxSyncItemIdentifier** newItem)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncItemIdentifier* made = nullptr;
    const YxResult r =
        warnedOnFailure(database->addItem(folder, data, &made, nullptr), "create message failed. Err = %s");
    return handedOut(r, made, newItem);
}

YxResult prune(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedOnFailure(database->pruneItem(folder, item), "prune message failed. Err = %s");
}

YxResult remove(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedOnFailure(database->deleteItem(folder, item), "delete message failed. Err = %s");
}

YxResult readMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType)
{
    YxClientMailService* mail = yx::mail_api::mailServiceOf(service);
    if (!databaseOf(service) || !mail)
        return yx::kNotFound;
    return mail->downloadBody(item, contentType ? yx::api::fromWide(contentType) : YxString(u""));
}

YxResult cancelDownloads(YxClientService* service, YxSyncItemIdentifier* item)
{
    YxClientMailService* mail = yx::mail_api::mailServiceOf(service);
    if (!databaseOf(service) || !mail)
        return yx::kNotFound;
    return mail->cancelAllDownloads(item);
}

YxResult downloadAttachmentAt(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                              int32_t index, const YxObject& requestData)
{
    YxClientSyncDatabase* database = databaseOf(service);
    YxClientMailService* mail = yx::mail_api::mailServiceOf(service);
    if (!database || !mail)
        return yx::kNotFound;
    YxSyncItemData read;
    const YxResult got = database->getItem(folder, item, read, YxSyncItemData::wholeItem());
    if (yx::failed(got))
        return got;
    const YxObjectList attachments = read.getAttachmentList();
    // An index the message has no attachment at names none.
    if (index < 0 || attachments.isNull() || static_cast<uint32_t>(index) >= attachments.getSize())
        return yx::kNotFound;
    return mail->downloadAttachment(item, YxSyncAttachment(attachments.getAt(static_cast<uint32_t>(index))),
                                    requestData);
}

}  // namespace yx::api::messages
