// The mail service's downloads: bodies and attachments asked of the transfer service under
// the mail's identifier, and what the store hears when one arrives, fails, stalls or ends.
#include "yx/base/abstract_file.h"
#include "yx/base/confidential.h"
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
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_keys.h"
#include "yx/sync/sync_map.h"
#include "yx/transport/automated_data_transfer_service.h"

#include "mail_transfer_items.h"

namespace {

YxLogger* mailTransferLog() { return YxLogger::getLogger("sdapi.mail"); }

constexpr YxStringEncoding::Type kDefaultBodyEncoding = YxStringEncoding::UTF16LE;

}  // namespace

using yx::mail_transfers::isTransferIdentifier;
using yx::mail_transfers::NativeMail;

YxAutomatedDataTransferService* YxClientMailService::transfers()
{
    if (!transfers_)
        if (YxClientAccountImpl* account = getAccount())
            if ((transfers_ = account->getAutomatedDataTransferService(kServiceId))) {
                transfers_->addReceptionObserver(this);
                transfers_->addTransmissionObserver(this);
                transfers_->addDataProvider(this);
                // A service made after the endpoint came up has not heard of it yet.
                transfers_->activate();
            }
    return transfers_;
}

void YxClientMailService::forgetDataTransferService()
{
    if (transfers_) {
        transfers_->removeDataProvider(this);
        transfers_->removeTransmissionObserver(this);
        transfers_->removeReceptionObserver(this);
    }
    transfers_ = nullptr;
    cancelling_.clear();
    askedAgain_.clear();
}

YxResult YxClientMailService::mailSyncId(YxSyncItemIdentifier* item, const char* what, int32_t* syncId)
{
    YxSyncMap* map = getSyncMap();
    const YxResult found = map ? map->getSyncIdFromNativeId(item, syncId) : yx::kNotFound;
    if (yx::failed(found))
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to get sync id for mail %s transfer, error %s", what, getYxErrorString(found).c_str());
    return found;
}

YxResult YxClientMailService::getBodyTransferId(YxSyncItemIdentifier* item, const YxString& contentType,
                                                YxMailAttachmentDataTransferIdentifier& id)
{
    int32_t syncId = 0;
    const YxResult found = mailSyncId(item, "body", &syncId);
    if (yx::failed(found))
        return found;
    id = YxMailAttachmentDataTransferIdentifier();
    id.setMailId(syncId);
    id.setContentType(contentType);
    return yx::kOk;
}

YxResult YxClientMailService::getAttachmentTransferId(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                                      YxMailAttachmentDataTransferIdentifier& id)
{
    int32_t syncId = 0;
    const YxResult found = mailSyncId(item, "attachment", &syncId);
    if (yx::failed(found))
        return found;
    if (attachment.getFilename().isNull())
        return yx::kInvalidParameter;
    const YxPartialSyncDataInfo data = attachment.getDataInfo();
    id = YxMailAttachmentDataTransferIdentifier();
    id.setMailId(syncId);
    id.setAttachmentName(attachment.getFilename());
    id.setAttachmentSize(static_cast<int32_t>(data.getFullSize()));
    id.setApproximateAttachmentSize(static_cast<int32_t>(data.getEstSize()));
    id.setContentType(attachment.getContentType());
    id.setContentUri(attachment.getContentURI());
    if (YxLogger* log = mailTransferLog())
        log->debug("returning attachment DTI: %ws", id.toString().c_str());
    return yx::kOk;
}

YxResult YxClientMailService::refuseAmbiguousAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                                        const YxMailAttachmentDataTransferIdentifier& id)
{
    YxClientSyncDatabase* database = getSyncDatabase();
    const NativeMail mail(getSyncMap(), id.getMailId());
    YxSyncItemData wanted, read;
    wanted.putBoolean(Yx_KEY_SYNC_ATTACHMENT_LIST, true);
    // What cannot be read here fails later, where it is reported.
    if (!database || !mail.found() || yx::failed(database->getItem(mail.folder, mail.item, read, wanted)))
        return yx::kOk;
    const YxObjectList list = read.getAttachmentList();
    const uint32_t size = attachment.getDataInfo().getEstSize();
    bool first = true, storedAsItself = false;
    int sameIdentifier = 0;
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        const YxSyncAttachment other(list.getAt(i));
        const YxString name = other.getFilename();
        if (name.isNull() || !(name.text() == id.getAttachmentName().text()) ||
            other.getDataInfo().getEstSize() != size)
            continue;
        YxMailAttachmentDataTransferIdentifier otherId;
        const bool same = yx::succeeded(getAttachmentTransferId(item, other, otherId)) && otherId.equals(id);
        sameIdentifier += same;
        if (first)
            storedAsItself = same;
        first = false;
    }
    if (storedAsItself && sameIdentifier == 1)
        return yx::kOk;
    if (YxLogger* log = mailTransferLog())
        log->error("Attachment '%ws' cannot be told from another of the mail with its name and size",
                   YxgetConfidentialAttachmentName(id.getAttachmentName()).c_str());
    return yx::kUnsupported;
}

void YxClientMailService::addConnectTaskUnlessQueued(bool manual)
{
    if (getTaskByType(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, Yx_TASK_STATE_NONE))
        return;
    if (manual)
        if (YxClientContext* context = dynamic_cast<YxClientContext*>(getContext()))
            context->setManualSendReceive(true);
    addTaskLocked(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, YxObject(), 0, true);
}

YxAutomatedDataTransferService* YxClientMailService::transfersForExchange()
{
    YxAutomatedDataTransferService* service = transfers();
    return service && getAccount()->isAccountStatusValidForDataExchange() ? service : nullptr;
}

YxResult YxClientMailService::downloadBody(YxSyncItemIdentifier* item, const YxString& contentType)
{
    YxAutomatedDataTransferService* service = transfersForExchange();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getBodyTransferId(item, contentType, id);
    addConnectTaskUnlessQueued(false);
    return yx::succeeded(built) ? startDownloadOrAskAgain(service, id, contentType) : built;
}

YxResult YxClientMailService::cancelBodyDownload(YxSyncItemIdentifier* item, const YxString& contentType)
{
    YxAutomatedDataTransferService* service = transfers();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getBodyTransferId(item, contentType, id);
    return yx::succeeded(built) ? cancelDownloadOf(service, id) : built;
}

YxResult YxClientMailService::downloadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                                 const YxObject& requestData)
{
    YxAutomatedDataTransferService* service = transfersForExchange();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    YxResult result = getAttachmentTransferId(item, attachment, id);
    if (yx::succeeded(result))
        result = refuseAmbiguousAttachment(item, attachment, id);
    if (yx::succeeded(result)) {
        YxClientSyncDatabase* database = getSyncDatabase();
        result = database ? database->prepareForDownload(item, attachment, requestData) : yx::kUnsupported;
    }
    addConnectTaskUnlessQueued(true);
    return yx::succeeded(result) ? startDownloadOrAskAgain(service, id, requestData) : result;
}

YxResult YxClientMailService::resumeDownloadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment)
{
    YxAutomatedDataTransferService* service = transfersForExchange();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getAttachmentTransferId(item, attachment, id);
    addConnectTaskUnlessQueued(false);
    return yx::succeeded(built) ? service->resumeDownload(id) : built;
}

YxResult YxClientMailService::cancelAttachmentDownload(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                                       const YxObject&)
{
    YxAutomatedDataTransferService* service = transfers();
    if (!service)
        return yx::kUnsupported;
    YxMailAttachmentDataTransferIdentifier id;
    const YxResult built = getAttachmentTransferId(item, attachment, id);
    return yx::succeeded(built) ? cancelDownloadOf(service, id) : built;
}

namespace {

int32_t indexIn(const YxObjectList& list, const YxObject& id)
{
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (list.getAt(i).equals(id))
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

YxResult YxClientMailService::startDownloadOrAskAgain(YxAutomatedDataTransferService* service, const YxObject& id,
                                                      const YxObject& localInfo)
{
    const YxResult started = service->startDownload(id, localInfo);
    if (started != yx::kNothingToDo || indexIn(cancelling_, id) < 0)
        return started;
    for (const auto& asked : askedAgain_)
        if (asked.first.equals(id))
            return yx::kOk;
    askedAgain_.emplace_back(id.clone(), localInfo);
    return yx::kOk;
}

YxResult YxClientMailService::cancelDownloadOf(YxAutomatedDataTransferService* service, const YxObject& id)
{
    // Cancelled again, it is no longer wanted once the earlier cancel lands.
    for (auto it = askedAgain_.begin(); it != askedAgain_.end(); ++it)
        if (it->first.equals(id)) {
            askedAgain_.erase(it);
            break;
        }
    const YxResult cancelled = service->cancelDownload(id);
    // "Ok" is a cancel that went to the server; "nothing to do" with the download still held
    // is one already out (sent by a cancel of all downloads, say). Either lands later.
    const bool out = cancelled == yx::kOk || (cancelled == yx::kNothingToDo &&
                                              yx::succeeded(service->getDownloadStatus(id, nullptr, nullptr, nullptr)));
    if (out && indexIn(cancelling_, id) < 0)
        cancelling_.add(id.clone());
    return cancelled;
}

void YxClientMailService::forgetCancel(const YxObject& id)
{
    if (const int32_t at = indexIn(cancelling_, id); at >= 0)
        cancelling_.removeAt(static_cast<uint32_t>(at));
    for (auto it = askedAgain_.begin(); it != askedAgain_.end(); ++it)
        if (it->first.equals(id)) {
            askedAgain_.erase(it);
            return;
        }
}

bool YxClientMailService::restartAskedAgain(const YxObject& id)
{
    auto it = askedAgain_.begin();
    while (it != askedAgain_.end() && !it->first.equals(id))
        ++it;
    if (it == askedAgain_.end()) {
        forgetCancel(id);
        return false;
    }
    const YxObject localInfo = it->second;
    forgetCancel(id);
    const YxResult started = transfers_ ? transfers_->startDownload(id, localInfo) : yx::kUnsupported;
    if (yx::failed(started))
        reportDownloadEnd(id, localInfo, &started);
    return true;
}

void YxClientMailService::receptionFinished(YxObject id, YxObject localInfo)
{
    if (!isTransferIdentifier(id) || !transfers_)
        return;
    forgetCancel(id);
    stalledRecoveries_ = 0;
    const YxMailAttachmentDataTransferIdentifier transfer(id);
    const NativeMail mail(getSyncMap(), transfer.getMailId());
    if (!mail.found()) {
        // Consumed even for a mail gone meanwhile: nothing else would ever drop the received copy.
        transfers_->consumeReceivedObject(id, nullptr);
        return;
    }
    const YxResult stored = transfer.isBodyRequest() ? storeBody(transfer, localInfo, mail.folder, mail.item)
                                                     : storeAttachment(transfer, localInfo, mail.folder, mail.item);
    // The store hears that the data is not there, so the mail keeps asking for it rather than
    // silently lacking it.
    if (yx::failed(stored))
        reportDownloadEnd(id, localInfo, &stored);
}

YxResult YxClientMailService::storeBody(const YxMailAttachmentDataTransferIdentifier& id, const YxObject& localInfo,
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
    transfers_->consumeReceivedObject(id, nullptr);
    if (yx::succeeded(result))
        keepListedHtmlType(folder, item);
    return result;
}

YxResult YxClientMailService::storeAttachment(const YxMailAttachmentDataTransferIdentifier& id,
                                              const YxObject& localInfo, YxSyncFolderIdentifier* folder,
                                              YxSyncItemIdentifier* item)
{
    const YxString name = id.getAttachmentName();
    YxObject info;
    YxResult result = transfers_->getReceivedData(id, nullptr, &info, nullptr, nullptr);
    if (yx::failed(result)) {
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to get information for downloaded attachment '%ws', error %s",
                       YxgetConfidentialAttachmentName(name).c_str(), getYxErrorString(result).c_str());
        transfers_->consumeReceivedObject(id, nullptr);
        return result;
    }
    YxAbstractFile* file = nullptr;
    result = transfers_->consumeReceivedObject(id, &file);
    if (yx::succeeded(result) && !file)
        result = yx::kOutOfMemory;
    if (yx::failed(result)) {
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to get downloaded attachment '%ws', error: %s",
                       YxgetConfidentialAttachmentName(name).c_str(), getYxErrorString(result).c_str());
        return result;
    }
    YxClientSyncDatabase* database = getSyncDatabase();
    const YxString contentType = info.getType() == YX_TYPE_STRING ? YxString(info) : YxString();
    if (database) {
        // The store takes the file in every case.
        result = database->setAttachmentData(folder, item, name, id.getAttachmentSize(),
                                             id.getApproximateAttachmentSize(), file, contentType, localInfo);
    } else {
        file->markForDeletion();
        file->release();
        result = yx::kUnsupported;
    }
    if (yx::failed(result))
        if (YxLogger* log = mailTransferLog())
            log->error("Failed to set data for downloaded attachment '%ws', error %s",
                       YxgetConfidentialAttachmentName(name).c_str(), getYxErrorString(result).c_str());
    return result;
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
    forgetCancel(id);
    if (YxLogger* log = mailTransferLog())
        log->info("Client reception failed for attachment: %ws", id.toString().c_str());
    const YxResult result = error.isNull() ? yx::kFailed : error.getResult();
    reportDownloadEnd(id, localInfo, &result);
}

void YxClientMailService::receptionCanceled(YxObject id, YxObject localInfo)
{
    if (!isTransferIdentifier(id))
        return;
    const bool askedAgain = restartAskedAgain(id);
    if (const int32_t at = indexIn(givenUp_, id); at >= 0) {
        givenUp_.removeAt(static_cast<uint32_t>(at));  // the store heard of its failure
        return;
    }
    if (askedAgain)
        return;
    if (YxLogger* log = mailTransferLog())
        log->info("Client reception cancelled for attachment: %ws", id.toString().c_str());
    reportDownloadEnd(id, localInfo, nullptr);
}

void YxClientMailService::receptionStalled(YxObject id, YxObject localInfo, YxResult result)
{
    if (!isTransferIdentifier(id))
        return;
    stalled(id, [&] {
        reportDownloadEnd(id, localInfo, &result);
        if (transfers_ && yx::succeeded(givenUp_.add(id)) && yx::failed(cancelDownloadOf(transfers_, id)))
            givenUp_.remove();
    });
}

void YxClientMailService::stalled(const YxObject& id, const std::function<void()>& giveUp)
{
    if (++stalledRecoveries_ > kMaxStalledRecoveries) {
        stalledRecoveries_ = 0;
        if (YxLogger* log = mailTransferLog())
            log->error("Giving up a transfer stalled after %d recoveries: %ws", int{kMaxStalledRecoveries},
                       id.toString().c_str());
        giveUp();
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
