// The mail service's uploads: a large outgoing body and the Outbox's attachments go up through
// the transfer service, which asks the service for their bytes; the end of a mail's last
// upload schedules the resend of its change, and a failed one fails the mail's sending.
#include "yx/base/blob.h"
#include "yx/base/confidential.h"
#include "yx/base/error.h"
#include "yx/base/file_results.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_item.h"
#include "yx/transport/automated_data_transfer_service.h"

#include "mail_transfer_items.h"

using yx::mail_transfers::isTransferIdentifier;
using yx::mail_transfers::namesMail;
using yx::mail_transfers::NativeMail;

YxResult YxClientMailService::uploadBody(YxSyncItemIdentifier* item, const YxString& contentType)
{
    YxAutomatedDataTransferService* service = transfersForExchange();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getBodyTransferId(item, contentType, id);
    return yx::succeeded(built) ? service->startUpload(id, contentType) : built;
}

YxResult YxClientMailService::uploadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                               const YxObject& data)
{
    YxAutomatedDataTransferService* service = transfersForExchange();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getAttachmentTransferId(item, attachment, id);
    if (yx::failed(built))
        return built;
    if (yx::failed(refuseAmbiguousAttachment(item, attachment, id))) {
        // No retry can tell the two apart: the mail cannot go as it stands, and an upload of
        // it already started would only send bytes for nothing.
        cancelAllUploads(item);
        return yx::kInvalidData;
    }
    return service->startUpload(id, data);
}

bool YxClientMailService::pendingOfMail(YxSyncItemIdentifier* item, bool downloads, YxObjectList& found)
{
    int32_t syncId = 0;
    if (yx::failed(mailSyncId(item, "body", &syncId)))
        return false;
    const YxObjectList pending = downloads ? transfers_->getPendingDownloads() : transfers_->getPendingUploads();
    for (uint32_t i = 0; i < pending.getSize(); ++i)
        if (namesMail(pending.getAt(i), syncId))
            found.add(pending.getAt(i));
    if (downloads) {
        const YxObjectList received = transfers_->getReceivedObjects();
        for (uint32_t i = 0; i < received.getSize(); ++i)
            if (namesMail(received.getAt(i), syncId))
                found.add(received.getAt(i));
    }
    return true;
}

bool YxClientMailService::hasPendingUploads(YxSyncItemIdentifier* item)
{
    YxObjectList uploads;
    return transfers() && pendingOfMail(item, false, uploads) && !uploads.isEmpty();
}

YxResult YxClientMailService::cancelAllUploads(YxSyncItemIdentifier* item)
{
    YxObjectList uploads;
    if (!transfers())
        return yx::kOk;
    if (!pendingOfMail(item, false, uploads))
        return yx::kNotFound;
    for (uint32_t i = 0; i < uploads.getSize(); ++i)
        transfers_->cancelUpload(uploads.getAt(i));
    return yx::kOk;
}

YxResult YxClientMailService::cancelAllDownloads(YxSyncItemIdentifier* item)
{
    YxObjectList downloads;
    if (!transfers())
        return yx::kOk;
    if (!pendingOfMail(item, true, downloads))
        return yx::kNotFound;
    // A received object is no longer pending: its cancel finds nothing and it is dropped.
    for (uint32_t i = 0; i < downloads.getSize(); ++i)
        if (yx::failed(cancelDownloadOf(transfers_, downloads.getAt(i))))
            transfers_->consumeReceivedObject(downloads.getAt(i), nullptr);
    return yx::kOk;
}

namespace {

// What the store answers for the mail an upload's identifier names: 0x00010001 for an identifier
// that is not the mail's, the lookup's failure, or `read`'s answer.
template <typename Read>
YxResult readForUpload(YxSyncMap* map, YxClientSyncDatabase* database, const YxObject& id, Read read)
{
    if (!isTransferIdentifier(id))
        return yx::kNothingToDo;
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const NativeMail mail(map, transfer.getMailId());
    if (!mail.found())
        return yx::kNotFound;
    return database ? read(transfer, mail, *database) : yx::kUnsupported;
}

}  // namespace

YxResult YxClientMailService::getObjectInfo(YxObject id, long* totalSize, YxObject* info)
{
    return readForUpload(getSyncMap(), getSyncDatabase(), id,
                         [&](const auto& transfer, const NativeMail& mail, YxClientSyncDatabase& database) {
                             int32_t size = 0;
                             YxResult result;
                             if (transfer.isBodyRequest()) {
                                 YxStringEncoding::Type encoding = YxStringEncoding::UTF16LE;
                                 result = database.getBodyInfo(mail.folder, mail.item, encoding, size);
                                 if (yx::succeeded(result) && info)
                                     *info = YxInteger(static_cast<int32_t>(encoding));
                             } else {
                                 YxString contentType;
                                 result = database.getAttachmentInfo(
                                     mail.folder, mail.item, transfer.getAttachmentName(), transfer.getAttachmentSize(),
                                     transfer.getApproximateAttachmentSize(), contentType, size);
                                 if (yx::succeeded(result) && info)
                                     *info = contentType;
                             }
                             if (yx::succeeded(result) && totalSize)
                                 *totalSize = size;
                             return result;
                         });
}

YxResult YxClientMailService::getObjectData(YxObject id, long offset, long length, YxBlob* data, long* totalSize, bool*)
{
    // The store reads 32-bit ranges: a range past them is none of its objects'.
    if (isTransferIdentifier(id) && (!data || offset < 0 || length < 0 || offset > INT32_MAX || length > INT32_MAX))
        return yx::kInvalidParameter;
    return readForUpload(
        getSyncMap(), getSyncDatabase(), id,
        [&](const auto& transfer, const NativeMail& mail, YxClientSyncDatabase& database) {
            int32_t size = 0;
            const auto at = static_cast<int32_t>(offset), count = static_cast<int32_t>(length);
            const YxResult result =
                transfer.isBodyRequest()
                    ? database.getBodyData(mail.folder, mail.item, transfer.getContentType(), at, count, *data, size)
                    : database.getAttachmentData(mail.folder, mail.item, transfer.getAttachmentName(),
                                                 transfer.getAttachmentSize(), transfer.getApproximateAttachmentSize(),
                                                 at, count, *data, size);
            if (yx::succeeded(result) && totalSize)
                *totalSize = size;
            return result;
        });
}

YxString YxClientMailService::getObjectIdString(YxObject id)
{
    // A null string (not an empty one) where there is nothing to show.
    if (!isTransferIdentifier(id))
        return YxString(YxObject());
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    if (transfer.isBodyRequest())
        return YxString(YxObject());
    YxString text;
    const YxResult made =
        text.format(u"{SyncID=%d, Name=\"%ws\", FullSize=%d, ApproximateSize=%d, Type=\"Mail\"}", transfer.getMailId(),
                    YxgetConfidentialAttachmentName(transfer.getAttachmentName()).c_str(), transfer.getAttachmentSize(),
                    transfer.getApproximateAttachmentSize());
    return yx::succeeded(made) ? text : YxString(YxObject());
}

YxResult YxClientMailService::releaseProviderResources(YxObject id)
{
    return isTransferIdentifier(id) ? yx::kOk : yx::kNothingToDo;
}

void YxClientMailService::transmissionFinished(YxObject id, YxObject)
{
    if (!isTransferIdentifier(id) || !transfers_)
        return;
    stalledRecoveries_ = 0;
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const int32_t syncId = transfer.getMailId();
    const YxObjectList pending = transfers_->getPendingUploads();
    for (uint32_t i = 0; i < pending.getSize(); ++i)
        if (!pending.getAt(i).equals(id) && namesMail(pending.getAt(i), syncId))
            return;  // the mail's last upload is still to end
    const NativeMail mail(getSyncMap(), syncId);
    if (!mail.found())
        return;
    if (YxClientSyncDatabase* database = getSyncDatabase())
        database->allUploadsFinished(mail.folder, mail.item);
    addTaskLocked(Yx_TASK_MAIL_RESEND, YxInteger(syncId), kResendDelayMillis, true);
}

void YxClientMailService::transmissionFailed(YxObject id, YxObject, YxError error)
{
    if (isTransferIdentifier(id))
        failUpload(id, error.isNull() ? yx::kFailed : error.getResult());
}

void YxClientMailService::failUpload(const YxObject& id, YxResult result)
{
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const NativeMail mail(getSyncMap(), transfer.getMailId());
    if (!mail.found())
        return;
    cancelAllUploads(mail.item);
    auto* store = dynamic_cast<YxClientMailSyncDataStore*>(getDataStore());
    if (!store)
        return;
    if (transfer.isBodyRequest())
        store->bodyUploadFailed(mail.folder, mail.item, transfer.getContentType(), result);
    else
        store->attachmentUploadFailed(mail.folder, mail.item, transfer.getAttachmentName(),
                                      transfer.getAttachmentSize(), transfer.getApproximateAttachmentSize(), result);
}

void YxClientMailService::transmissionStalled(YxObject id, YxObject, YxResult result)
{
    if (isTransferIdentifier(id))
        stalled(id, [&] { failUpload(id, result); });
}
