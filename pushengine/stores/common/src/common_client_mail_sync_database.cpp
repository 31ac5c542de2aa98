#include "yx/stores/common_client_mail_sync_database.h"

#include <iterator>

#include "mail_sync_database_helpers.h"
#include "yx/base/abstract_file.h"
#include "yx/base/logger.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/records/voicemail.h"
#include "yx/stores/replaced_file.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/simple_db_field_cache.h"

using namespace yx::stores::mail;

namespace {

struct IndexRow {
    bool folderStore;
    YxKeyPath path;
    YxObjectType type;
};

// In the order they are made. The folder store's parent column is an integer one.
const IndexRow kIndexes[] = {
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), YX_TYPE_DATETIME},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_PARENT_FOLDER_ID)), YX_TYPE_LONG},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)), YX_TYPE_INTEGER},
    {true, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)), YX_TYPE_INTEGER},
    {true, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_PARENT_FOLDER_ID)), YX_TYPE_INTEGER},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SIZE)), YX_TYPE_INTEGER},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SUBJECT)), YX_TYPE_STRING},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_UNREAD)), YX_TYPE_BOOLEAN},
    {false, YxKeyPath(Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_ADDRESS, YxKeyPath::kEnd), YX_TYPE_STRING},
    {false, YxKeyPath(Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, YxKeyPath::kEnd), YX_TYPE_STRING},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_TO_SEARCH_TEXT)), YX_TYPE_STRING},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_CC_SEARCH_TEXT)), YX_TYPE_STRING},
    {false, YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_CONVERSATION_ID)), YX_TYPE_LONG},
};

constexpr int32_t kCachedFields[] = {
    Yx_KEY_MAIL_ACCOUNT_ID,    Yx_KEY_MAIL_PARENT_FOLDER_ID, Yx_KEY_MAIL_SENDER,          Yx_KEY_MAIL_SUBJECT,
    Yx_KEY_MAIL_DELIVERY_TIME, Yx_KEY_MAIL_UNREAD,           Yx_KEY_MAIL_IMPORTANCE,      Yx_KEY_MAIL_MESSAGE_TYPE,
    Yx_KEY_MAIL_SIZE,          Yx_KEY_SYNC_ATTACHMENT_LIST,  Yx_KEY_MAIL_CONVERSATION_ID,
};

// The keys the database keeps for itself, each dropped from a read unless asked for.
constexpr int32_t kOwnKeys[] = {Yx_KEY_MAIL_PARENT_FOLDER_ID, Yx_KEY_MAIL_ACCOUNT_ID, Yx_KEY_MAIL_PREVIOUS_FOLDER_ID,
                                Yx_KEY_MAIL_TO_SEARCH_TEXT, Yx_KEY_MAIL_CC_SEARCH_TEXT};

// A change to one of these re-indexes the message's keywords.
constexpr int32_t kKeywordKeys[] = {Yx_KEY_MAIL_SUBJECT, Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_RECIPIENT_TO,
                                    Yx_KEY_MAIL_RECIPIENT_CC};

// One recipient kind as search text: "address\nname" per address, addresses joined by "\n".
YxString searchTextOf(const YxMail& mail, int32_t kind)
{
    YxString text(u"");
    for (uint32_t i = 0; i < mail.getRecipientCount(kind); ++i) {
        const YxMailAddress address = mail.getRecipient(kind, i);
        if (i > 0)
            text.append(u'\n');
        const YxString a = address.getAddress(), name = address.getDisplayName();
        if (!a.isNull() && a.length() > 0)
            text.append(a);
        text.append(u'\n');
        if (!name.isNull() && name.length() > 0)
            text.append(name);
    }
    return text;
}

}  // namespace

YxCommonClientMailSyncDatabase::YxCommonClientMailSyncDatabase(YxCommonSyncDatabaseContext* context,
                                                               YxCommonSyncDatabaseService* service,
                                                               YxMailSyncDatabaseServices* mail)
    : YxCommonClientSyncDatabase(context, service), mail_(mail), accountId_(service ? service->getAccountId() : 0)
{}

YxResult YxCommonClientMailSyncDatabase::initialize(const YxString&)
{
    messages_ = mail_->getMessageDb();
    folders_ = mail_->getFolderDb();
    keywords_ = mail_->getKeywordIndex();
    conversations_ = mail_->getConversationManager();
    if (!messages_ || !folders_)
        return yx::kInvalidState;
    YxResult result = yx::kOk;
    for (const IndexRow& row : kIndexes) {
        YxSimpleDb* store = row.folderStore ? folders_ : messages_;
        if (!store->hasIndex(row.path) && !store->addIndex(row.path, row.type))
            result = yx::kFailed;
    }
    // Kept beside each message too, so that a list's read past the cache's hundred still
    // reads a few fields, not the message.
    if (!messages_->addSummaryFields(kCachedFields, static_cast<int32_t>(std::size(kCachedFields))))
        logOn(kMailLogger, "the message store keeps no summary; list reads go to whole messages");
    messages_->getFieldCache().setLimit(kCachedRecordLimit);
    if (yx::succeeded(result))
        buildMessageConversations();
    return result;
}

// ---- messages ----

YxResult YxCommonClientMailSyncDatabase::readRecord(int64_t id, const YxObject& templateObject, YxMail& record)
{
    record = YxMail(messages_->getRecord(id, templateObject));
    return record.isNull() ? yx::kFailed : yx::kOk;
}

bool YxCommonClientMailSyncDatabase::hasItem(Folder* folder, Item* item)
{
    const int64_t id = recordIdOf(item);
    if (!messages_)
        return false;
    YxIntArrayMap wanted;
    wanted.putInt(Yx_KEY_MAIL_ACCOUNT_ID, 0);
    wanted.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0);
    const YxIntArrayMap record(messages_->getRecord(id, wanted));
    // A record that is there but cannot be read still counts as present; asked only then, so
    // that a read costs one statement.
    if (record.isNull())
        return messages_->hasRecord(id);
    return record.getInt(Yx_KEY_MAIL_ACCOUNT_ID, -1) == accountId_ &&
           record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1) == recordIdOf(folder);
}

void YxCommonClientMailSyncDatabase::putSearchTexts(YxMail& mail)
{
    const int32_t keys[] = {Yx_KEY_MAIL_TO_SEARCH_TEXT, Yx_KEY_MAIL_CC_SEARCH_TEXT};
    const int32_t kinds[] = {YX_MAIL_RECIPIENT_TO, YX_MAIL_RECIPIENT_CC};
    for (int i = 0; i < 2; ++i) {
        const YxString text = searchTextOf(mail, kinds[i]);
        if (text.length() > 0)
            mail.put(keys[i], text);
        else
            mail.remove(keys[i]);
    }
}

void YxCommonClientMailSyncDatabase::giveConversation(YxMail& mail)
{
    if (mail.hasConversationId() || !conversations_)
        return;
    const int64_t conversation = conversations_->getConversation(mail.getInternetMessageId(), mail.getInReplyTo(),
                                                                 mail.getReferences(), mail.getSubject(), true);
    if (conversation == 0)
        logOn(kMailLogger, "Failed to create message conversation record.");
    else
        mail.setConversationId(conversation);
}

YxResult YxCommonClientMailSyncDatabase::addItem(Folder* folder, const YxSyncItemData& data, Item** outItem,
                                                 ChangeKey** outKey)
{
    if (!messages_)
        return yx::kInvalidState;
    YxMail mail(data);
    const int64_t folderId = recordIdOf(folder);
    mail.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, folderId);
    mail.putInt(Yx_KEY_MAIL_ACCOUNT_ID, accountId_);
    if (!mail.hasSize())
        mail.setSize(static_cast<int32_t>(mail.getCalculatedMailSize()));
    putSearchTexts(mail);
    giveConversation(mail);
    int64_t id = 0;
    if (!messages_->addRecord(id, mail)) {
        for (const int32_t key : {Yx_KEY_MAIL_TO_SEARCH_TEXT, Yx_KEY_MAIL_CC_SEARCH_TEXT})
            mail.remove(key);
        return yx::kFailed;
    }
    if (mail.hasConversationId() && conversations_ &&
        yx::failed(conversations_->addConversationMessage(mail.getConversationId(), id, accountId_, folderId)))
        logOn(kMailLogger, "Failed to add message to conversation.");
    addKeywords(mail, id);
    Item* item = createItemIdentifier(id);
    ChangeKey* key = createItemChangeKey();
    for (const int32_t searchKey : {Yx_KEY_MAIL_TO_SEARCH_TEXT, Yx_KEY_MAIL_CC_SEARCH_TEXT})
        mail.remove(searchKey);
    notifyHandlers(nullptr, item, nullptr, folder, Yx_SYNC_OP_ADDED, key, &mail);
    handOut(item, outItem);
    handOut(key, outKey);
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getItem(Folder* folder, Item* item, YxSyncItemData& data,
                                                 const YxSyncItemData& templateData)
{
    if (!messages_)
        return yx::kNotFound;
    // The record answers for its own place: one read, not a presence read and then another.
    YxIntArrayMap wanted{YxObject()};
    if (!templateData.isNull()) {
        wanted = templateData.deepClone();
        wanted.putInt(Yx_KEY_MAIL_ACCOUNT_ID, 0);
        wanted.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0);
    }
    YxMail record;
    if (yx::failed(readRecord(recordIdOf(item), wanted, record)))
        return hasItem(folder, item) ? yx::kFailed : yx::kNotFound;
    if (record.getInt(Yx_KEY_MAIL_ACCOUNT_ID, -1) != accountId_ ||
        record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1) != recordIdOf(folder))
        return yx::kNotFound;
    for (const int32_t key : kOwnKeys)
        if (templateData.isNull() || !templateData.containsKey(key))
            record.remove(key);
    if (templateData.isNull() || templateData.containsKey(Yx_KEY_MAIL_BODY) ||
        templateData.containsKey(Yx_KEY_VOICEMAIL_BODY))
        readCachedBody(record);
    dropMissingAttachmentFiles(folder, item, record);
    data = record;
    return yx::kOk;
}

void YxCommonClientMailSyncDatabase::readCachedBody(YxMail& record)
{
    const YxString path = record.getString(Yx_KEY_MAIL_BODY_LOCAL_PATH);
    if (path.isNull())
        return;
    YxBlob bytes;
    int32_t fullSize = 0;
    if (yx::failed(getDataFromFile(path, 0, 0x7FFFFFFF, bytes, fullSize)) ||
        bytes.getSize() != static_cast<uint32_t>(fullSize))
        return;
    if (!isVoicemailRecord(record)) {
        record.setBody(utf16FromBytes(bytes));
        return;
    }
    // A voicemail's downloaded text is its own text, and whole.
    YxVoicemail(record).setBody(utf16FromBytes(bytes));
    record.remove(Yx_KEY_VOICEMAIL_BODY_INFO);
}

void YxCommonClientMailSyncDatabase::dropMissingAttachmentFiles(Folder* folder, Item* item, YxMail& record)
{
    const YxObjectList list = record.getAttachmentList();
    bool changed = false;
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        YxSyncAttachment attachment(list.getAt(i));
        const YxString path = attachment.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
        if (attachment.getType() != YX_TYPE_INT_ARRAY_MAP || !attachment.getIsDownloaded() || path.isNull())
            continue;
        const yx::stores::FileHandle file = yx::stores::fileAt(path);
        if (file && file->exists())
            continue;
        logOn(kMailLogger, "missing previously downloaded attachment file - removing path from object");
        attachment.remove(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
        attachment.setIsDownloaded(false);
        changed = true;
    }
    if (!changed)
        return;
    YxMail correction;
    correction.put(Yx_KEY_SYNC_ATTACHMENT_LIST, list);
    const YxResult written = updateItem(folder, item, correction, nullptr, nullptr, nullptr);
    if (yx::failed(written))
        logOn(kMailLogger, "failed to commit new attachment data. Err=%d", static_cast<int>(written));
}

YxResult YxCommonClientMailSyncDatabase::updateItem(Folder* folder, Item* item, const YxSyncItemData& data,
                                                    Folder* newFolder, Item** outItem, ChangeKey** outKey)
{
    if (!hasItem(folder, item))
        return yx::kNotFound;
    if (data.isNull())
        return yx::kOk;
    YxMail change(data);
    const int64_t id = recordIdOf(item);
    if (newFolder) {
        change.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(newFolder));
        change.putLong(Yx_KEY_MAIL_PREVIOUS_FOLDER_ID, recordIdOf(folder));
    } else {
        change.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(folder));
    }
    YxMail stored;
    if (yx::failed(readRecord(id, YxObject(), stored)))
        return yx::kFailed;
    YxMail merged(mergeSyncItems(stored, change));
    bool rekey = false;
    for (const int32_t key : kKeywordKeys)
        rekey = rekey || change.containsKey(key);
    if (rekey)
        putSearchTexts(merged);
    if (merged.isNull() || !messages_->updateRecord(id, merged))
        return yx::kFailed;
    if (newFolder && conversations_)
        conversations_->moveConversationMessage(id, recordIdOf(newFolder));
    if (rekey) {
        removeKeywordsByMessage(id);
        addKeywords(merged, id);
    }
    Item* same = createItemIdentifier(id);
    ChangeKey* key = createItemChangeKey();
    if (newFolder)
        notifyHandlers(nullptr, same, folder, newFolder, Yx_SYNC_OP_CHANGED, key, &change);
    else
        notifyHandlers(nullptr, same, nullptr, folder, Yx_SYNC_OP_CHANGED, key, &change);
    handOut(same, outItem);
    handOut(key, outKey);
    return yx::kOk;
}

namespace {

// A copy of the stored record with the update applied by Record's rules.
template <class Record>
YxSyncItemData mergedAs(const YxSyncItemData& old, const YxSyncItemData& update)
{
    Record merged(old.deepClone());
    if (merged.isNull())
        return Record(update);
    merged.applyUpdates(update);
    return merged;
}

}  // namespace

// The store holds the account's voicemails beside its mails: each merges by its own rules.
YxSyncItemData YxCommonClientMailSyncDatabase::mergeSyncItems(const YxSyncItemData& old, const YxSyncItemData& update)
{
    if (isVoicemailRecord(old) || isVoicemailRecord(update))
        return mergedAs<YxVoicemail>(old, update);
    return mergedAs<YxMail>(old, update);
}

YxResult YxCommonClientMailSyncDatabase::getParentFolderIdentifiers(Item* item, Folder** parent, Folder** previous)
{
    YxMail record;
    if (yx::failed(readRecord(recordIdOf(item), YxObject(), record)))
        return yx::kFailed;
    const int64_t parentId = record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0);
    const int64_t previousId = record.getLong(Yx_KEY_MAIL_PREVIOUS_FOLDER_ID, 0);
    if (parent && parentId != 0)
        *parent = createFolderIdentifier(parentId);
    if (previous && previousId != 0)
        *previous = createFolderIdentifier(previousId);
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding,
                                                     int32_t& size)
{
    YxSyncItemData data;
    if (yx::failed(getItem(folder, item, data, YxSyncItemData::wholeItem())) || data.isNull())
        return yx::kNotFound;
    const YxMail mail(data);
    encoding = YxStringEncoding::UTF16LE;
    size = mail.hasBodyInfo() ? static_cast<int32_t>(mail.getBodyInfo().getFullSize())
                              : static_cast<int32_t>(2 * mail.getBody().length());
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getBodyData(Folder* folder, Item* item, const YxString& part, int32_t offset,
                                                     int32_t length, YxBlob& data, int32_t& fullSize)
{
    if (yx::succeeded(YxCommonClientSyncDatabase::getBodyData(folder, item, part, offset, length, data, fullSize)))
        return yx::kOk;
    YxMail wanted;
    wanted.putInt(Yx_KEY_MAIL_BODY, 0);
    YxSyncItemData read;
    if (yx::failed(getItem(folder, item, read, wanted)) || read.isNull())
        return yx::kNotFound;
    return bodyRange(YxMail(read).getBody(), offset, length, data, fullSize);
}
