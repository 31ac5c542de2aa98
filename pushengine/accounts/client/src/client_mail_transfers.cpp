// The mail service's downloads: bodies and attachments asked of the transfer service under
// the mail's identifier, and what the store hears when one arrives, fails, stalls or ends.
#include "yx/base/error_string.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/core/client_context.h"
#include "yx/records/mail.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_map.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {

YxLogger* mailTransferLog() { return YxLogger::getLogger("sdapi.mail"); }

constexpr YxStringEncoding::Type kDefaultBodyEncoding = YxStringEncoding::UTF16LE;

// The native mail and its folder, each with a reference the holder drops.
struct NativeMail {
    YxSyncItemIdentifier* item = nullptr;
    YxSyncFolderIdentifier* folder = nullptr;

    NativeMail(YxSyncMap* map, int32_t syncId)
    {
        if (map && yx::succeeded(map->getNativeIdFromSyncId(syncId, &item)) && item)
            folder = map->getContainingFolder(item);
    }
    ~NativeMail()
    {
        if (folder)
            folder->release();
        if (item)
            item->release();
    }
    NativeMail(const NativeMail&) = delete;
    NativeMail& operator=(const NativeMail&) = delete;
    bool found() const { return item && folder; }
};

bool isTransferIdentifier(const YxObject& id) { return id.getType() == YX_TYPE_INT_ARRAY_MAP; }

}  // namespace

YxAutomatedDataTransferService* YxClientMailService::transfers()
{
    if (!transfers_)
        if (YxClientAccountImpl* account = getAccount())
            if ((transfers_ = account->getAutomatedDataTransferService(kServiceId))) {
                transfers_->addReceptionObserver(this);
                // A service made after the endpoint came up has not heard of it yet.
                transfers_->activate();
            }
    return transfers_;
}

void YxClientMailService::forgetDataTransferService()
{
    if (transfers_)
        transfers_->removeReceptionObserver(this);
    transfers_ = nullptr;
}

YxResult YxClientMailService::getBodyTransferId(YxSyncItemIdentifier* item, const YxString& contentType,
                                                YxMailAttachmentDataTransferIdentifier& id)
{
    int32_t syncId = 0;
    YxSyncMap* map = getSyncMap();
    const YxResult found = map ? map->getSyncIdFromNativeId(item, &syncId) : yx::kNotFound;
    if (yx::failed(found)) {
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to get sync id for mail body transfer, error %s", getYxErrorString(found).c_str());
        return found;
    }
    id = YxMailAttachmentDataTransferIdentifier();
    id.setMailId(syncId);
    id.setContentType(contentType);
    return yx::kOk;
}

void YxClientMailService::addConnectTaskUnlessQueued()
{
    if (!getTaskByType(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, Yx_TASK_STATE_NONE))
        addTaskLocked(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, YxObject(), 0, true);
}

YxResult YxClientMailService::downloadBody(YxSyncItemIdentifier* item, const YxString& contentType)
{
    YxAutomatedDataTransferService* service = transfers();
    if (!service || !getAccount()->isAccountStatusValidForDataExchange())
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getBodyTransferId(item, contentType, id);
    addConnectTaskUnlessQueued();
    return yx::succeeded(built) ? service->startDownload(id, contentType) : built;
}

YxResult YxClientMailService::cancelBodyDownload(YxSyncItemIdentifier* item, const YxString& contentType)
{
    YxAutomatedDataTransferService* service = transfers();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getBodyTransferId(item, contentType, id);
    return yx::succeeded(built) ? service->cancelDownload(id) : built;
}

void YxClientMailService::receptionFinished(YxObject id, YxObject localInfo)
{
    if (!isTransferIdentifier(id) || !transfers_)
        return;
    stalledRecoveries_ = 0;
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const NativeMail mail(getSyncMap(), transfer.getMailId());
    if (mail.found() && transfer.isBodyRequest())
        storeBody(transfer, localInfo, mail.folder, mail.item);
    // Consumed even for a mail gone meanwhile: nothing else would ever drop the received copy.
    transfers_->consumeReceivedObject(id, nullptr);
}

void YxClientMailService::storeBody(const YxMailAttachmentDataTransferIdentifier& id, const YxObject& localInfo,
                                    YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item)
{
    YxObject info;
    YxInputStream* stream = nullptr;
    long length = 0;
    YxResult result = transfers_->getReceivedData(id, nullptr, &info, &stream, &length);
    YxClientSyncDatabase* database = getSyncDatabase();
    if (yx::failed(result)) {
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to get downloaded mail body, error %s", getYxErrorString(result).c_str());
    } else {
        const auto encoding = info.getType() == YX_TYPE_INTEGER
                                  ? static_cast<YxStringEncoding::Type>(YxInteger(info).getValue())
                                  : kDefaultBodyEncoding;
        result = database ? database->setBody(folder, item, stream, encoding, static_cast<int32_t>(length), localInfo)
                          : yx::kUnsupported;
        delete stream;
        if (yx::failed(result))
            if (YxLogger* log = mailTransferLog())
                log->error("Failed to set downloaded mail body, error %s", getYxErrorString(result).c_str());
    }
    if (yx::succeeded(result)) {
        keepListedHtmlType(folder, item);
        return;
    }
    // The object goes either way; the store hears that the body is not there, so the mail
    // keeps asking for it rather than silently lacking it.
    if (database)
        database->bodyDownloadFailed(folder, item, localInfo, result);
}

void YxClientMailService::keepListedHtmlType(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item)
{
    YxClientSyncDatabase* database = getSyncDatabase();
    // Only the listed types: the whole mail would read the body just stored back in.
    YxSyncItemData wanted, read;
    wanted.putBoolean(Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES, true);
    if (!database || yx::failed(database->getItem(folder, item, read, wanted)) || read.isNull())
        return;
    const YxObjectList types = YxMail(read).getAvailableContentTypes();
    for (uint32_t i = 0; i < types.getSize(); ++i) {
        if (types.getAt(i).getType() != YX_TYPE_STRING)
            continue;
        const YxString type(types.getAt(i));
        if (qxv_wcsicmp(type.c_str(), u"text/html") != 0)
            continue;
        YxMail update;
        if (yx::succeeded(update.setContentType(type)))
            database->updateItem(folder, item, update, nullptr, nullptr, nullptr);
        return;
    }
}

void YxClientMailService::reportDownloadEnd(const YxObject& id, const YxObject& localInfo, const YxResult* failure)
{
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const NativeMail mail(getSyncMap(), transfer.getMailId());
    YxClientSyncDatabase* database = getSyncDatabase();
    if (!mail.found() || !database)
        return;
    if (transfer.isBodyRequest()) {
        if (failure)
            database->bodyDownloadFailed(mail.folder, mail.item, localInfo, *failure);
        else
            database->bodyDownloadCancelled(mail.folder, mail.item, localInfo);
    } else if (failure) {
        database->attachmentDownloadFailed(mail.folder, mail.item, transfer.getAttachmentName(),
                                           transfer.getAttachmentSize(), transfer.getApproximateAttachmentSize(),
                                           localInfo, *failure);
    } else {
        database->attachmentDownloadCancelled(mail.folder, mail.item, transfer.getAttachmentName(),
                                              transfer.getAttachmentSize(), transfer.getApproximateAttachmentSize(),
                                              localInfo);
    }
}

void YxClientMailService::receptionFailed(YxObject id, YxObject localInfo, YxError error)
{
    if (!isTransferIdentifier(id))
        return;
    if (YxLogger* log = mailTransferLog())
        log->info("Client reception failed for attachment: %ws", id.toString().c_str());
    const YxResult result = error.isNull() ? yx::kFailed : error.getResult();
    reportDownloadEnd(id, localInfo, &result);
}

void YxClientMailService::receptionCanceled(YxObject id, YxObject localInfo)
{
    if (!isTransferIdentifier(id))
        return;
    for (uint32_t i = 0; i < givenUp_.getSize(); ++i)
        if (givenUp_.getAt(i).equals(id)) {
            givenUp_.removeAt(i);  // the store heard of its failure
            return;
        }
    if (YxLogger* log = mailTransferLog())
        log->info("Client reception cancelled for attachment: %ws", id.toString().c_str());
    reportDownloadEnd(id, localInfo, nullptr);
}

void YxClientMailService::receptionStalled(YxObject id, YxObject localInfo, YxResult result)
{
    if (!isTransferIdentifier(id))
        return;
    if (++stalledRecoveries_ > kMaxStalledRecoveries) {
        stalledRecoveries_ = 0;
        if (YxLogger* log = mailTransferLog())
            log->error("Giving up a download stalled after %d recoveries: %ws", int{kMaxStalledRecoveries},
                       id.toString().c_str());
        reportDownloadEnd(id, localInfo, &result);
        if (transfers_ && yx::succeeded(givenUp_.add(id)) && yx::failed(transfers_->cancelDownload(id)))
            givenUp_.remove();
        return;
    }
    if (YxLogger* log = mailTransferLog())
        log->info("Scheduling a recovery attempt for stalled transfers in %d seconds",
                  int(kStalledRecoveryDelayMillis / 1000));
    addTaskLocked(Yx_TASK_MAIL_RECOVER_STALLED_TRANSFERS, YxObject(), kStalledRecoveryDelayMillis, true);
}

void YxClientMailService::recoverStalledTransfers(YxClientTask* task)
{
    if (YxLogger* log = mailTransferLog())
        log->info("Attempting recovery of stalled transfers");
    if (transfers_)
        transfers_->activate();
    sysTaskFinished(task, yx::kOk, true);
}
