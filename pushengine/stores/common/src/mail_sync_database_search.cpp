// The keyword index and the conversations of the mail sync database, and the body helpers.
#include <memory>

#include "mail_sync_database_helpers.h"
#include "yx/base/hash.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/records/message_task_data.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"

using namespace yx::stores::mail;

namespace yx::stores::mail {

YxString utf16FromBytes(const YxBlob& bytes)
{
    YxString text(u"");
    const unsigned char* data = bytes.getData();
    for (uint32_t i = 0; data && i + 1 < bytes.getSize(); i += 2)
        text.append(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    return text;
}

YxResult bodyRange(const YxString& body, int32_t offset, int32_t length, YxBlob& data, int32_t& fullSize)
{
    const uint32_t units = body.isNull() ? 0 : body.length();
    fullSize = static_cast<int32_t>(2 * units);
    if (offset < 0 || length < 0)
        return yx::kInvalidParameter;
    const uint32_t from = std::min<uint32_t>(static_cast<uint32_t>(offset), 2 * units);
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(length), 2 * units - from);
    data = YxBlob(count);
    if (count > 0 && data.isNull())
        return yx::kOutOfMemory;
    unsigned char* out = data.getData();
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t unit = body.c_str()[(from + i) / 2];
        out[i] = static_cast<unsigned char>(((from + i) % 2 == 0) ? unit & 0xFF : unit >> 8);
    }
    return yx::kOk;
}

}  // namespace yx::stores::mail

namespace {

// The text the words are taken from: subject, sender, To and Cc, each part then a space.
YxString keywordTextOf(const YxMail& mail)
{
    YxString text(u"");
    const auto part = [&text](const YxString& value) {
        if (!value.isNull() && value.length() > 0)
            text.append(value).append(u' ');
    };
    part(mail.getSubject());
    part(mail.getSender().getAddress());
    part(mail.getSender().getDisplayName());
    for (const int32_t kind : {YX_MAIL_RECIPIENT_TO, YX_MAIL_RECIPIENT_CC})
        for (uint32_t i = 0; i < mail.getRecipientCount(kind); ++i) {
            part(mail.getRecipient(kind, i).getAddress());
            part(mail.getRecipient(kind, i).getDisplayName());
        }
    return text;
}

}  // namespace

void YxCommonClientMailSyncDatabase::addKeyword(const char16_t* characters, uint32_t count, int64_t messageId)
{
    if (!keywords_)
        return;
    keywords_->addKeyword(YxString(characters, static_cast<int32_t>(std::min(count, kKeywordLength))), messageId,
                          accountId_);
}

void YxCommonClientMailSyncDatabase::addKeywords(const YxSyncItemData& data, int64_t messageId)
{
    if (!keywords_ || yx::failed(keywords_->beginTransaction()))
        return;
    const YxString text = keywordTextOf(YxMail(data));
    const char16_t* c = text.c_str();
    const uint32_t length = text.length();
    uint32_t words = 0;
    bool whole = true;
    for (uint32_t i = 0; i < length && whole;) {
        if (!qxv_iswalnum(c[i])) {
            ++i;
            continue;
        }
        uint32_t end = i;
        while (end < length && qxv_iswalnum(c[end]))
            ++end;
        if (++words > kMaxKeywords) {
            whole = false;
            break;
        }
        const uint32_t count = std::min(end - i, kKeywordLength);
        whole = keywords_->addKeyword(YxString(c + i, static_cast<int32_t>(count)), messageId, accountId_);
        i = end;
    }
    if (whole)
        keywords_->commitTransaction();
    else
        keywords_->rollbackTransaction();
}

void YxCommonClientMailSyncDatabase::removeKeywordsByMessage(int64_t messageId)
{
    if (!keywords_ || yx::failed(keywords_->beginTransaction()))
        return;
    if (keywords_->removeKeywords(messageId))
        keywords_->commitTransaction();
    else
        keywords_->rollbackTransaction();
}

void YxCommonClientMailSyncDatabase::removeKeywordsByAccount()
{
    if (!keywords_ || yx::failed(keywords_->beginTransaction()))
        return;
    if (keywords_->removeKeywordsByAccount(accountId_))
        keywords_->commitTransaction();
    else
        keywords_->rollbackTransaction();
}

YxResult YxCommonClientMailSyncDatabase::buildMessageConversations()
{
    if (!messages_)
        return yx::kInvalidState;
    const YxCondition chain[] = {
        {YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)), YxComparisonOperator(Yx_COMPARE_EQUAL),
         YxLong(accountId_), Yx_LOGICAL_AND},
        {YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_CONVERSATION_ID)), YxComparisonOperator(Yx_COMPARE_EQUAL),
         YxObject(), Yx_LOGICAL_NONE},
    };
    YxObjectList ids;
    const YxResult listed = idsWhere(messages_, chain, 0, true, ids);
    if (yx::failed(listed) || ids.getSize() == 0)
        return listed;
    YxObjectList texts(ids.getSize());
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        Item* item = createItemIdentifier(ids.getLongAt(i, 0));
        if (!item)
            return yx::kOutOfMemory;
        texts.add(item->serializeToString());
        item->release();
    }
    if (YxLogger* log = YxLogger::getLogger(kMailLogger))
        log->info("Build message conversation for %d messages.", static_cast<int>(ids.getSize()));
    const YxCommonClientBuildMessageConversationTaskData data(accountId_, texts);
    return mail_->addLocalAsyncTask(kBuildConversationTask, data, kBuildConversationDelayMillis) != 0 ? yx::kOk
                                                                                                      : yx::kFailed;
}

YxResult YxCommonClientMailSyncDatabase::buildMessageConversation(Folder* folder, Item* item)
{
    if (!conversations_)
        return yx::kNothingToDo;
    if (!folder || !item)
        return yx::kInvalidParameter;
    if (!hasItem(folder, item))
        return yx::kNotFound;
    const int64_t id = recordIdOf(item);
    YxMail record;
    if (yx::failed(readRecord(id, YxObject(), record)))
        return yx::kNotFound;
    if (record.hasConversationId())
        return yx::kNothingToDo;
    const int64_t conversation = conversations_->getConversation(record.getInternetMessageId(), record.getInReplyTo(),
                                                                 record.getReferences(), record.getSubject(), true);
    if (conversation == 0) {
        logOn(kMailLogger, "Failed to create message conversation record.");
        return yx::kFailed;
    }
    record.setConversationId(conversation);
    bool written = false;
    if (YxClientSyncDataStore* store = mail_->getDataStore()) {
        StReflectionGaurd guard(store);
        written = messages_->updateRecord(id, record);
    } else {
        written = messages_->updateRecord(id, record);
    }
    if (!written) {
        logOn(kMailLogger, "Failed to update message.");
        return yx::kFailed;
    }
    if (yx::failed(conversations_->addConversationMessage(conversation, id, accountId_, recordIdOf(folder)))) {
        logOn(kMailLogger, "Failed to add message to conversation.");
        return yx::kFailed;
    }
    return yx::kOk;
}
