// The Mail adapter's downloads: an attachment fetched from the server, or copied at once into
// a file the client names when the store holds it; the rest of a body read on; the cached
// attachment files purged; and the transfer's reports on each download the clients follow.
#include <algorithm>
#include <memory>
#include <new>

#include "mail_adapter_access.h"
#include "yx/base/abstract_file.h"
#include "yx/base/error_string.h"
#include "yx/base/file_results.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/mail_transfer_identifier.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/replaced_file.h"
#include "yx/sync/sync_attachment.h"
#include "yx/transport/automated_data_transfer_service.h"

using namespace yx::ipc::mail;
using yx::stores::fileAt;
using yx::stores::FileHandle;

namespace {

constexpr YxResult kDestinationExists = 0xC0080004;
constexpr YxResult kNoParentFolder = 0xC0080006;
constexpr YxResult kEndOfStream = 0x30001;
constexpr uint32_t kLeastBuffer = 1024;

// A plain error whose text names the result ("... Err = %hs").
YxError naming(int32_t code, YxResult result, const char* lead)
{
    YxString text;
    text.format(u"%hs%hs", lead, getYxErrorString(result).c_str());
    return YxError(code, result, text);
}

YxClientMailService* mailServiceOf(YxClientService* service) { return dynamic_cast<YxClientMailService*>(service); }

// As large as what is left to read (one read and one write for most attachments), smaller
// halves while memory is short; empty when none can be had.
std::unique_ptr<unsigned char[]> copyBuffer(YxInputStream* stream, uint32_t& size)
{
    const uint32_t available = stream->getAvailableBytes();
    size = available > kLeastBuffer ? available : kLeastBuffer;
    for (; size > 0; size /= 2)
        if (std::unique_ptr<unsigned char[]> buffer{new (std::nothrow) unsigned char[size]})
            return buffer;
    return nullptr;
}

// Every byte of the stream written to the open file.
YxResult pour(YxInputStream* stream, YxAbstractFile& file)
{
    uint32_t size = 0;
    const std::unique_ptr<unsigned char[]> buffer = copyBuffer(stream, size);
    if (!buffer)
        return yx::kOutOfMemory;
    for (;;) {
        uint32_t got = 0;
        const YxResult read = stream->read(buffer.get(), size, &got);
        if (got == 0 || yx::failed(read))
            return read == kEndOfStream || yx::succeeded(read) ? yx::kOk : read;
        if (file.write(buffer.get(), static_cast<int32_t>(got)) != static_cast<int32_t>(got))
            return yx::stores::fileFailure(file);
    }
}

// The destination's folder, made when it is missing (one level only); `made` when it was.
YxResult ensureParentFolder(YxAbstractFile& destination, const YxString& path, bool& made)
{
    made = false;
    const FileHandle parent(destination.getParentFolder());
    if (!parent) {
        const int32_t separator = path.findLast(destination.getPathSeparatorChar());
        return separator < 0 || separator == static_cast<int32_t>(path.length()) - 1 ? kNoParentFolder
                                                                                     : yx::kOutOfMemory;
    }
    if (parent->exists())
        return parent->isDirectory() ? yx::kOk : yx::kFileError;
    // One level only: a path that names folders nobody made is a mistake, not a plan.
    const FileHandle grandparent(parent->getParentFolder());
    if (!grandparent || !grandparent->isDirectory())
        return yx::kFileNotFound;
    if (!parent->createDir()) {
        const YxResult code = yx::stores::fileFailure(*parent);
        if (YxLogger* log = mailLog())
            log->error("Error: %d failed to create folder", static_cast<int>(code));
        return code;
    }
    made = true;
    return yx::kOk;
}

YxError destinationExists()
{
    return plain(kErrorStoreChange, kDestinationExists, u"destination file already exists.");
}

// What a failed replacement can leave beside the destination, removed.
void removeLeftovers(const YxString& path)
{
    for (const YxString& beside : {yx::stores::partialFilePath(path), yx::stores::wholeFilePath(path)})
        if (FileHandle file = fileAt(beside); file && file->exists())
            file->deleteFile();
}

}  // namespace

YxResult YxDeviceIPCMailAdapter::getMessageAttachment(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      YxSyncItemIdentifier* item, uint32_t index,
                                                      YxSyncAttachment& attachment)
{
    YxLogger* log = mailLog();
    const YxMail mail = YxMailGetMessage(service, item, folder, YxObject());
    if (mail.isNull()) {
        if (log)
            log->error("YxDeviceIPCMailAdapter::getMessageAttachment: unable to extract mail message (sid=%ws fid=%ws)",
                       syncIdToString(item).c_str(), syncIdToString(folder).c_str());
        return yx::kNotFound;
    }
    const YxObjectList list = mail.getAttachmentList();
    if (list.isNull()) {
        if (log)
            log->error("YxDeviceIPCMailAdapter::getMessageAttachment: attachment list is null");
        return yx::kNotFound;
    }
    if (index >= list.getSize()) {
        if (log)
            log->error("YxDeviceIPCMailAdapter::downloadAttachment: no attachment for mail message ID %ws at index %d",
                       syncIdToString(item).c_str(), static_cast<int>(index));
        return yx::kNotFound;
    }
    attachment = YxSyncAttachment(list.getAt(index));
    return yx::kOk;
}

YxResult YxDeviceIPCMailAdapter::copyAttachmentData(YxInputStream* stream, const YxString& path)
{
    // A client names the file, but the engine writes it: only where every application may.
    if (!liesInSharedFolder(path))
        return yx::kAccessDenied;
    const FileHandle destination = fileAt(path);
    if (!destination)
        return yx::kOutOfMemory;
    if (destination->isDirectory())
        return kDestinationExists;
    bool madeFolder = false;
    if (const YxResult parent = ensureParentFolder(*destination, path, madeFolder); yx::failed(parent))
        return parent;
    // Written beside, flushed and renamed: the file is the whole attachment or what it was.
    const YxResult copied = yx::stores::replaceFile(path, [&](YxAbstractFile& file) { return pour(stream, file); });
    if (yx::failed(copied)) {
        if (YxLogger* log = mailLog())
            log->error("Error: %d pDestFile create error", static_cast<int>(copied));
        removeLeftovers(path);
        if (madeFolder)
            if (FileHandle parent{destination->getParentFolder()})
                parent->deleteFile();
    }
    return copied;
}

YxError YxDeviceIPCMailAdapter::attachmentTargetOf(const Args& args, Target& target, YxSyncAttachment& attachment)
{
    if (YxError found = messageTargetOf(args, target); found.getCode() != 0)
        return found;
    // A negative index is past every list.
    const uint32_t index = args[3].getType() == YX_TYPE_INTEGER ? static_cast<uint32_t>(YxInteger(args[3]).getValue())
                                                                : static_cast<uint32_t>(-1);
    if (yx::failed(getMessageAttachment(target.service, target.folder, target.item, index, attachment)))
        return plain(kErrorBadRequest, yx::kNotFound, u"message or attachment not found");
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleDownloadAttachment(const Args& args, YxObject& result)
{
    Target target;
    YxSyncAttachment attachment{YxObject()};
    if (YxError found = attachmentTargetOf(args, target, attachment); found.getCode() != 0)
        return found;
    const bool downloaded = attachment.getIsDownloaded();

    YxDeviceIPCObjectDownloadInfo record;
    record.setAccountId(lowByte(args[0]));
    record.setContentId(kContentId);
    record.setCurrentSize(0);
    record.setIsBody(false);
    record.setItemId(syncIdToString(target.item));
    record.put(YxDeviceIPCObjectDownloadInfo::kItemFolderId, args[1]);
    record.setReceptionStatus(Yx_DOWNLOAD_STARTED);
    record.putInt(YxDeviceIPCObjectDownloadInfo::kAttachmentIndex, YxInteger(args[3]).getValue());
    record.put(YxDeviceIPCObjectDownloadInfo::kDestinationPath,
               args[4].getType() == YX_TYPE_STRING ? args[4] : YxObject());
    record.put(YxDeviceIPCObjectDownloadInfo::kFileName, attachment.getFilename());

    const YxString path = record.getDestinationFilePath();
    const bool keep = args[5].getType() == YX_TYPE_BOOLEAN && !isTrue(args[5]);
    if (!path.isNull()) {
        if (!liesInSharedFolder(path))
            return YxError::create(kErrorBadRequest, yx::kInvalidParameter,
                                   u"destination file %ws is not in a folder it may be written to", path.c_str());
        const FileHandle existing = fileAt(path);
        if (keep && existing && existing->exists())
            return destinationExists();
        YxInputStream* stream = nullptr;
        YxClientSyncDatabase* database = databaseOf(target.service);
        const YxResult opened = database
                                    ? database->getAttachmentDataStream(target.folder, target.item, attachment, &stream)
                                    : yx::kUnsupported;
        const std::unique_ptr<YxInputStream> held(stream);
        if (yx::succeeded(opened) && stream && downloaded) {
            const YxResult copied = copyAttachmentData(stream, path);
            if (yx::failed(copied))
                return naming(kErrorStoreChange, copied, "failed to copy attachment to destination file. Err = ");
            record.setReceptionStatus(Yx_DOWNLOAD_FINISHED);
            result = record;
            broadcastEvent(u"DownloadProgress", record);
            return YxError::ok();
        }
    }
    // Noted before the start: a transfer may end within it.
    if (keep && !path.isNull())
        keptDestinations_.emplace_back(path.c_str());
    YxClientMailService* mail = mailServiceOf(target.service);
    const YxResult started = mail ? mail->downloadAttachment(target.item, attachment, record) : yx::kUnsupported;
    if (yx::failed(started)) {
        forgetKeptDestination(record);
        return naming(kErrorStoreChange, started, "failed to download attachment. Err = ");
    }
    result = record;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCancelAttachmentDownload(const Args& args, YxObject&)
{
    Target target;
    YxSyncAttachment attachment{YxObject()};
    if (YxError found = attachmentTargetOf(args, target, attachment); found.getCode() != 0)
        return found;
    YxClientMailService* mail = mailServiceOf(target.service);
    const YxResult cancelled =
        mail ? mail->cancelAttachmentDownload(target.item, attachment, YxObject()) : yx::kUnsupported;
    if (yx::failed(cancelled))
        return naming(kErrorStoreChange, cancelled, "failed to cancel attachment download. Err = ");
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleReadMore(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Held<YxSyncItemIdentifier> item(toItem(service, args[1]));
    if (!item)
        return messageMissing();
    downloadInfo_.clear();
    downloadInfo_.setAccountId(lowByte(args[0]));
    downloadInfo_.setContentId(kContentId);
    downloadInfo_.setItemId(YxString(args[1]));
    downloadInfo_.setReceptionStatus(Yx_DOWNLOAD_STARTED);
    downloadInfo_.setCurrentSize(0);
    downloadInfo_.setIsBody(true);
    const YxResult started = YxMailReadMore(service, item.get(), nullptr);
    if (yx::failed(started))
        return formatted(kErrorFailed, started, u"failed to start download");
    result = downloadInfo_;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCancelReadMore(const Args& args, YxObject&)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Held<YxSyncItemIdentifier> item(toItem(service, args[1]));
    if (!item)
        return messageMissing();
    const YxResult cancelled = YxMailCancelReadMore(service, item.get(), nullptr);
    if (cancelled != yx::kOk)
        return plain(kErrorBadRequest, cancelled, u"failed to cancel read-more request");
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handlePurgeAttachments(const Args&, YxObject&)
{
    YxClientContext* context = getClientContext();
    const YxResult purged = context ? context->clearAttachmentCache(false) : yx::kOk;
    if (purged != yx::kOk)
        return formatted(kErrorFailed, purged, u"failed to purge attachments");
    checkEFSSpaceAfterDelete();
    return YxError::ok();
}

// ---- the transfer's reports ----

bool YxDeviceIPCMailAdapter::recordOf(const YxObject& id, const YxObject& userData,
                                      YxDeviceIPCObjectDownloadInfo& record)
{
    if (!id.isNull() && id.getType() == YX_TYPE_INT_ARRAY_MAP &&
        YxMailAttachmentDataTransferIdentifier(id).isBodyRequest()) {
        record = downloadInfo_;
        return true;
    }
    if (userData.getType() != YX_TYPE_INT_ARRAY_MAP)
        return false;
    record = YxDeviceIPCObjectDownloadInfo(userData);
    return true;
}

void YxDeviceIPCMailAdapter::receptionStarted(YxObject id, YxObject userData, long totalSize, bool*)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    record.setTotalSize(static_cast<uint32_t>(totalSize));
    record.setCurrentSize(0);
    record.setReceptionStatus(Yx_DOWNLOAD_STARTED);
    broadcastEvent(u"DownloadProgress", record);
}

void YxDeviceIPCMailAdapter::receptionProgressed(YxObject id, YxObject userData, long received, long totalSize)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    record.setTotalSize(static_cast<uint32_t>(totalSize));
    record.setCurrentSize(static_cast<uint32_t>(received));
    record.setReceptionStatus(Yx_DOWNLOAD_IN_PROGRESS);
    broadcastEvent(u"DownloadProgress", record);
}

void YxDeviceIPCMailAdapter::receptionCanceled(YxObject id, YxObject userData)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    forgetKeptDestination(record);
    record.setReceptionStatus(Yx_DOWNLOAD_CANCELED);
    broadcastEvent(u"DownloadProgress", record);
}

void YxDeviceIPCMailAdapter::receptionFailed(YxObject id, YxObject userData, YxError error)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    forgetKeptDestination(record);
    record.setReceptionStatus(Yx_DOWNLOAD_FAILED);
    record.setReceptionError(error);
    broadcastEvent(u"DownloadProgress", record);
}

void YxDeviceIPCMailAdapter::receptionStalled(YxObject id, YxObject userData, YxResult result)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    record.setReceptionStatus(Yx_DOWNLOAD_STALLED);
    record.setReceptionError(YxError(kErrorFailed, result));
    broadcastEvent(u"DownloadProgress", record);
}

void YxDeviceIPCMailAdapter::receptionFinished(YxObject id, YxObject userData)
{
    YxDeviceIPCObjectDownloadInfo record;
    if (!recordOf(id, userData, record))
        return;
    const bool body = record.getBoolean(YxDeviceIPCObjectDownloadInfo::kIsBody, false);
    const YxString path = record.getDestinationFilePath();
    // A file that appeared while the bytes came is the user's, when overwrite was false.
    if (!body && !path.isNull() && forgetKeptDestination(record))
        if (const FileHandle existing = fileAt(path); existing && existing->exists()) {
            record.setReceptionError(destinationExists());
            record.setReceptionStatus(Yx_DOWNLOAD_FAILED);
            broadcastEvent(u"DownloadProgress", record);
            return;
        }
    const YxResult copied = body || path.isNull() ? yx::kOk : copyFinishedAttachment(id, record);
    if (yx::succeeded(copied)) {
        record.setReceptionStatus(Yx_DOWNLOAD_FINISHED);
    } else {
        record.setReceptionError(
            naming(kErrorStoreChange, copied, "failed to copy attachment to destination file. Err = "));
        record.setReceptionStatus(Yx_DOWNLOAD_FAILED);
    }
    broadcastEvent(u"DownloadProgress", record);
}

bool YxDeviceIPCMailAdapter::forgetKeptDestination(const YxDeviceIPCObjectDownloadInfo& record)
{
    const YxString path = record.getDestinationFilePath();
    if (path.isNull())
        return false;
    const auto kept = std::find(keptDestinations_.begin(), keptDestinations_.end(), path.c_str());
    if (kept == keptDestinations_.end())
        return false;
    keptDestinations_.erase(kept);
    return true;
}

YxResult YxDeviceIPCMailAdapter::copyFinishedAttachment(const YxObject& id, const YxDeviceIPCObjectDownloadInfo& record)
{
    const YxShort account(record.getShort(YxDeviceIPCObjectDownloadInfo::kAccountId, 0));
    YxClientService* service = nullptr;
    // An account gone meanwhile ends the download failed; its service is never used.
    if (isServiceReady(&service, account, kContentId).getCode() != 0)
        return yx::kNotFound;
    Held<YxSyncItemIdentifier> item(toItem(service, record.get(YxDeviceIPCObjectDownloadInfo::kItemId)));
    Held<YxSyncFolderIdentifier> folder(toFolder(service, record.get(YxDeviceIPCObjectDownloadInfo::kItemFolderId)));
    if (!item || !folder)
        return yx::kNotFound;
    // The transfer tells the adapter before the mail service stores what arrived: the bytes
    // come from the transfer while it holds them, from the store once it took them.
    YxClientAccountImpl* owner = service->getAccount();
    YxAutomatedDataTransferService* transfers = owner ? owner->getAutomatedDataTransferService(kContentId) : nullptr;
    YxInputStream* stream = nullptr;
    if (!transfers || yx::failed(transfers->getReceivedData(id, nullptr, nullptr, &stream, nullptr)) || !stream) {
        const uint32_t index = static_cast<uint32_t>(record.getInt(YxDeviceIPCObjectDownloadInfo::kAttachmentIndex, 0));
        YxSyncAttachment attachment{YxObject()};
        const YxResult found = getMessageAttachment(service, folder.get(), item.get(), index, attachment);
        if (yx::failed(found))
            return found;
        YxClientSyncDatabase* database = databaseOf(service);
        const YxResult opened = database
                                    ? database->getAttachmentDataStream(folder.get(), item.get(), attachment, &stream)
                                    : yx::kUnsupported;
        if (yx::failed(opened)) {
            delete stream;
            return opened;
        }
    }
    const std::unique_ptr<YxInputStream> held(stream);
    return copyAttachmentData(stream, record.getDestinationFilePath());
}
