#include "yx/stores/common_client_mail_sync_data_store.h"

#include <vector>

#include "mail_sync_database_helpers.h"
#include "yx/base/error_string.h"

using namespace yx::stores::mail;

namespace {

// Changes made here are the device's own bookkeeping: the server is not told.
class NotForwarded {
public:
    explicit NotForwarded(YxClientSyncDataStore& store) : store_(store), saved_(store.syncDatabaseChanges(false)) {}
    ~NotForwarded() { store_.syncDatabaseChanges(saved_); }
    NotForwarded(const NotForwarded&) = delete;
    NotForwarded& operator=(const NotForwarded&) = delete;

private:
    YxClientSyncDataStore& store_;
    bool saved_;
};

void logResult(const char* format, YxResult result) { logOn(kMailLogger, format, getYxErrorString(result).c_str()); }

}  // namespace

YxCommonClientMailSyncDataStore::YxCommonClientMailSyncDataStore(YxCommonClientMailSyncDatabase* database,
                                                                 YxSyncDataStoreService* service,
                                                                 YxMailSyncDataStoreServices* mail)
    : YxClientMailSyncDataStore(database, service, mail), mailDatabase_(database), mail_(mail)
{}

int32_t YxCommonClientMailSyncDataStore::getMinTimeBetweenMultipleUpdatesMs()
{
    const int32_t fromContext = mail_->getMinTimeBetweenMultipleUpdatesMs(256);
    return fromContext >= 0 ? fromContext : 100;
}

YxResult YxCommonClientMailSyncDataStore::deleteItem(Folder* folder, Item* item)
{
    const YxCommonClientMailSyncDatabase::SoftDeleteScope hard(*mailDatabase_, false);
    return YxClientSyncDataStore::deleteItem(folder, item);
}

YxResult YxCommonClientMailSyncDataStore::getItem(Folder* folder, Item* item, YxSyncItemData& data,
                                                  const YxSyncItemData& templateData)
{
    YxSyncItemData read;
    if (yx::failed(mailDatabase_->getItem(folder, item, read, templateData)) || read.isNull())
        return yx::kNotFound;
    YxMail mail(read.deepClone());
    if (mail.isNull())
        return yx::kOutOfMemory;
    const YxObjectList attachments = mail.getAttachmentList();
    const bool inOutbox = recordIdOf(folder) == kOutboxFolder;
    for (uint32_t i = 0; i < attachments.getSize(); ++i) {
        const YxSyncAttachment attachment(attachments.getAt(i));
        const YxPartialSyncDataInfo info = attachment.getDataInfo();
        const bool withContent = attachment.hasDataInfo() && !info.isNull() && info.isValidObject() &&
                                 (!info.hasFullSize() || info.getFullSize() != 0);
        if (!withContent || !inOutbox)
            continue;
        const YxResult uploaded = mail_->uploadAttachment(item, attachment);
        if (yx::failed(uploaded)) {
            logResult("Failed to upload attachment, error %s", uploaded);
            return uploaded == kUnsendable ? failUnsendable(folder, item) : uploaded;
        }
        mail.setPartialObject();
    }
    const uint32_t length = mail.getBody().isNull() ? 0 : mail.getBody().length();
    if (length > kBodyLimit) {
        const YxResult uploaded = mail_->uploadBody(item, YxString(u"text/plain"));
        if (yx::failed(uploaded)) {
            logResult("Failed to upload body, error %s", uploaded);
            return uploaded;
        }
        YxPartialSyncDataInfo info;
        info.setFullSize(2 * length);
        mail.setBodyInfo(info);
        mail.setBody(YxString(u""));
    }
    data = mail;
    return yx::kOk;
}

// Retrying would refuse the message again and hold back every message behind it: its sending
// fails as a refused delivery does, and once it is out of the Outbox its change is dropped
// ("Not found") so that the next one goes. A move that failed leaves it to be tried again.
YxResult YxCommonClientMailSyncDataStore::failUnsendable(Folder* outbox, Item* item)
{
    YxSyncItem none;
    return issueItemDataDeliveryNotifications(outbox, item, none, kUnsendable) ? yx::kNotFound : kUnsendable;
}

YxResult YxCommonClientMailSyncDataStore::readMail(Folder* folder, Item* item, YxMail& mail)
{
    YxSyncItemData read;
    if (yx::failed(mailDatabase_->getItem(folder, item, read, YxSyncItemData::wholeItem())) || read.isNull())
        return yx::kNotFound;
    mail = YxMail(read.deepClone());
    return mail.isNull() ? yx::kOutOfMemory : yx::kOk;
}

YxResult YxCommonClientMailSyncDataStore::getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding,
                                                      int32_t& size)
{
    YxMail mail;
    const YxResult read = readMail(folder, item, mail);
    if (yx::failed(read))
        return read;
    encoding = YxStringEncoding::UTF16LE;
    size = mail.getBody().isNull() ? 0 : static_cast<int32_t>(2 * mail.getBody().length());
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDataStore::getBodyData(Folder* folder, Item* item, const YxString&, int32_t offset,
                                                      int32_t length, YxBlob& data, int32_t& fullSize)
{
    YxMail mail;
    const YxResult read = readMail(folder, item, mail);
    return yx::failed(read) ? read : bodyRange(mail.getBody(), offset, length, data, fullSize);
}

YxResult YxCommonClientMailSyncDataStore::setBody(Folder* folder, Item* item, YxInputStream* body,
                                                  YxStringEncoding::Type encoding, int32_t, YxObject)
{
    YxMail mail;
    YxResult result = readMail(folder, item, mail);
    if (yx::failed(result))
        return result;
    YxString text;
    result = readText(body, encoding, text);
    if (yx::failed(result))
        return result;
    result = mail.setBody(text);
    if (yx::failed(result))
        return result;
    mail.remove(Yx_KEY_MAIL_BODY_INFO);
    const StReflectionGaurd fromServer(this);
    return updateItem(folder, item, mail, nullptr, nullptr, nullptr);
}

YxResult YxCommonClientMailSyncDataStore::getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t size,
                                                            int32_t, YxString& contentType, int32_t& fullSize)
{
    YxMail mail;
    const YxResult read = readMail(folder, item, mail);
    if (yx::failed(read))
        return read;
    const YxObjectList attachments = mail.getAttachmentList();
    for (uint32_t i = 0; !attachments.isNull() && i < attachments.getSize(); ++i) {
        const YxSyncAttachment attachment(attachments.getAt(i));
        const YxString fileName = attachment.getFilename();
        const YxPartialSyncDataInfo info = attachment.getDataInfo();
        if (fileName.isNull() || name.isNull() || fileName.text() != name.text() || info.isNull() ||
            info.getFullSize() != static_cast<uint32_t>(size))
            continue;
        contentType = attachment.getContentType();
        fullSize = static_cast<int32_t>(info.getFullSize());
        return yx::kOk;
    }
    return yx::kNotFound;
}

YxResult YxCommonClientMailSyncDataStore::moveTo(Folder* from, Item* item, int64_t folderId)
{
    YxSyncFolderIdentifier* to = mailDatabase_->createFolderIdentifier(folderId);
    if (!to)
        return yx::kOutOfMemory;
    const YxResult moved = mailDatabase_->updateItem(from, item, YxMail(), to, nullptr, nullptr);
    to->release();
    return moved;
}

YxResult YxCommonClientMailSyncDataStore::deleteLocally(Folder* folder, Item* item, bool soft)
{
    const YxCommonClientMailSyncDatabase::SoftDeleteScope flag(*mailDatabase_, soft && mailDatabase_->getSoftDelete());
    return mailDatabase_->deleteItem(folder, item);
}

// A local move or removal that fails leaves the change pending (false): the answer comes
// again and the step is tried again, rather than the message staying in the Outbox for good.
bool YxCommonClientMailSyncDataStore::itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem&,
                                                                   YxResult result)
{
    if (yx::stores::isRetryableDeliveryFailure(result)) {
        logOn(kMailLogger,
              "Received error code: 0x%x from connector.  This is a temporary issue and the action will be tried "
              "again later by the remote endpoint.",
              static_cast<unsigned>(result));
        return false;
    }
    const NotForwarded local(*this);
    if (recordIdOf(folder) == kOutboxFolder)
        return outboxResult(folder, item, result);
    if (result == kConsumed) {
        const YxResult removed = deleteLocally(folder, item, true);
        if (yx::failed(removed)) {
            logResult("Failed to locally delete remotely consumed item. Error: %s", removed);
            return false;
        }
    } else if (yx::failed(result)) {
        logResult(
            "Received error code: %s from connector.  There is no recoverable action so removing change and "
            "ignoring error",
            result);
    }
    return true;
}

bool YxCommonClientMailSyncDataStore::outboxResult(Folder* outbox, Item* item, YxResult result)
{
    if (result == kQueued) {
        logOn(kMailLogger,
              "Remote end received item from the outbox correctly, waiting for consumed notification "
              "before removing");
        return false;
    }
    if (yx::failed(result)) {
        logResult("Got delivery failure. Error: %s", result);
        // The notice only once the message is back in Drafts: an answer left pending comes
        // again, and the user would read one notice per try.
        const YxResult moved = moveTo(outbox, item, kDraftsFolder);
        if (yx::failed(moved)) {
            logResult("failed to move message back to drafts. Error: %s", moved);
            return false;
        }
        YxSyncFolderIdentifier* drafts = mailDatabase_->createFolderIdentifier(kDraftsFolder);
        const YxResult notice = drafts ? postDeliveryFailedEmail(drafts, item) : yx::kOutOfMemory;
        if (drafts)
            drafts->release();
        if (yx::failed(notice))
            logResult("Failed to create delivery failure notice. Error: %s", notice);
        return true;
    }
    if (result == kConsumed && isSentItemsFolderSynchronized()) {
        const YxResult removed = deleteLocally(outbox, item, false);
        if (yx::failed(removed))
            logResult("Failed to delete delivered message. Error: %s", removed);
        return yx::succeeded(removed);
    }
    if (!isSentItemsFolderSynchronized()) {
        if (result != kConsumed)
            logOn(kMailLogger,
                  "Received okay result but not Yx_S_CONSUMED for pending message in outbox.  The server has "
                  "ignored this request and the client is moving it to the sent items folder but there may have "
                  "been an issue sending such as an obsolete updat, etc.");
        YxSyncItemData read;
        const bool readable =
            yx::succeeded(mailDatabase_->getItem(outbox, item, read, YxSyncItemData::wholeItem())) && !read.isNull();
        const YxSyncItemData stored(read);
        if (readable && stored.hasLocalData() && !stored.getLocalData().getCopyToSentFlag())
            return yx::succeeded(deleteLocally(outbox, item, true));
    }
    const YxResult moved = moveTo(outbox, item, kSentFolder);
    if (yx::failed(moved))
        logResult("Failed to move delivered message to sent items. Error: %s", moved);
    return yx::succeeded(moved);
}

YxResult YxCommonClientMailSyncDataStore::postDeliveryFailedEmail(Folder* folder, Item* item)
{
    YxSyncItemData read;
    if (yx::failed(mailDatabase_->getItem(folder, item, read, YxSyncItemData::wholeItem())) || read.isNull())
        return yx::kFailed;
    const YxMail failed(read);
    YxMail notice;
    YxString subject = mail_->getCommonString(u"error.undeliverable_prefix");
    subject.append(u": ");
    if (!failed.getSubject().isNull() && failed.getSubject().length() > 0)
        subject.append(failed.getSubject());
    notice.setSubject(subject);
    const YxMailAddress sender = failed.getSender();
    notice.addRecipient(YX_MAIL_RECIPIENT_TO,
                        failed.hasSender() && !sender.isNull() ? sender : mail_->getAccountAddress(), -1);
    notice.setSender(YxMailAddress(0, mail_->getCommonString(u"general.product_name"), YxString(u""), 0));
    YxString body = mail_->getCommonString(u"error.undeliverable_notice");
    body.append(u"\n\n--------------------\n\n");
    if (!failed.getBody().isNull() && failed.getBody().length() > 0)
        body.append(failed.getBody());
    notice.setBody(body);
    notice.setDeliveryTime(YxDateTime::now(false));
    notice.setUnread(true);
    notice.setImportance(kNoticeImportance);
    YxSyncFolderIdentifier* inbox = mailDatabase_->createFolderIdentifier(kInboxFolder);
    if (!inbox)
        return yx::kOutOfMemory;
    const YxResult created = mailDatabase_->addItem(inbox, notice, nullptr, nullptr);
    inbox->release();
    return created;
}

void YxCommonClientMailSyncDataStore::remotePurgeFolderContentsCompleted(Folder* folder, YxResult result)
{
    if (yx::failed(result)) {
        logOn(kMailLogger, "Failed to purge deleted items (%#x). This should show in a message box...",
              static_cast<unsigned>(result));
        return;
    }
    const YxClientSyncDatabase::IdList items = mailDatabase_->getItemList(folder);
    if (YxLogger* log = YxLogger::getLogger(kMailLogger))
        log->info("Locally deleting %d emails", static_cast<int>(items.size()));
    for (int32_t i = items.size() - 1; i >= 0; --i)
        mailDatabase_->deleteItem(folder, items.get(i));
}
