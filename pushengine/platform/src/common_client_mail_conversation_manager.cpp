#include "yx/platform/common_client_mail_conversation_manager.h"

#include "schema_write.h"
#include "yx/stores/schema_db.h"

using namespace yx::platform;

namespace {

const char16_t* const kConversationSchema[] = {
    u"CREATE TABLE IF NOT EXISTS conversation (conv_id INTEGER PRIMARY KEY AUTOINCREMENT, conv_form INTEGER, "
    u"conv_criteria TEXT)",
    u"CREATE TABLE IF NOT EXISTS conversation_message (msg_id INTEGER, acct_id INTEGER, fld_id INTEGER, "
    u"conv_id INTEGER)",
    u"CREATE INDEX IF NOT EXISTS conv_form_idx ON conversation (conv_form ASC)",
    u"CREATE INDEX IF NOT EXISTS conv_criteria_idx ON conversation (conv_criteria ASC)",
    u"CREATE INDEX IF NOT EXISTS msg_id_idx ON conversation_message (msg_id ASC)",
    u"CREATE INDEX IF NOT EXISTS acct_id_idx ON conversation_message (acct_id ASC)",
    u"CREATE INDEX IF NOT EXISTS fld_id_idx ON conversation_message (fld_id ASC)",
    u"CREATE INDEX IF NOT EXISTS conv_id_idx ON conversation_message (conv_id ASC)",
};

bool present(const YxString& text) { return !text.isNull() && text.length() > 0; }

YxString firstReference(const YxObjectList& references)
{
    if (references.isNull() || references.isEmpty())
        return YxString(YxObject());
    const YxObject first = references.getAt(0);
    return first.getType() == YX_TYPE_STRING ? YxString(first) : YxString(YxObject());
}

// The form and criteria text as parameters 0 and 1.
YxResult bindCriteria(YxSchemaDbStmt& statement, const YxConversationCriteria& criteria)
{
    const YxResult bound = statement.bindInt(0, criteria.form);
    return yx::failed(bound) ? bound : statement.bindString(1, criteria.criteria);
}

}  // namespace

YxResult YxCommonClientMailConversationManager::open(const YxString& path, bool create,
                                                     YxCommonClientMailConversationManager** manager)
{
    return openStore(path, create, manager);
}

YxConversationCriteria YxCommonClientMailConversationManager::criteriaOf(const YxString& messageId,
                                                                         const YxString& inReplyTo,
                                                                         const YxObjectList& references,
                                                                         const YxString& subject)
{
    YxConversationCriteria chosen;
    for (const YxString& id : {firstReference(references), inReplyTo, messageId}) {
        if (present(id)) {
            chosen.form = YxConversationCriteria::kByMessageId;
            chosen.criteria = id;
            return chosen;
        }
    }
    chosen.criteria = subject.isNull() ? YxString(u"") : subject;
    return chosen;
}

YxCommonClientMailConversationManager::~YxCommonClientMailConversationManager() { delete db_; }

YxResult YxCommonClientMailConversationManager::initialize(YxSchemaDb* db)
{
    const YxResult made =
        createSchema(*db, kConversationSchema, sizeof kConversationSchema / sizeof kConversationSchema[0]);
    if (yx::succeeded(made))
        db_ = db;
    return made;
}

YxResult YxCommonClientMailConversationManager::findConversation(const YxConversationCriteria& criteria,
                                                                 int64_t& conversationId)
{
    conversationId = 0;
    Statement statement;
    YxResult r = prepare(
        *db_, u"SELECT conv_id FROM conversation WHERE conv_form = ? AND conv_criteria = ?",
        [&](YxSchemaDbStmt& s) { return bindCriteria(s, criteria); }, statement);
    YxObjectList ids;
    if (yx::succeeded(r))
        r = readIds(*db_, *statement, ids);
    if (yx::succeeded(r))
        conversationId = ids.getLongAt(0, 0);
    return r;
}

YxResult YxCommonClientMailConversationManager::createConversation(const YxConversationCriteria& criteria,
                                                                   int64_t& conversationId)
{
    int64_t made = 0;
    const YxResult r = writeAtomically(*db_, [&] {
        const YxResult added = executeWrite(*db_, u"INSERT INTO conversation (conv_form, conv_criteria) VALUES (?, ?)",
                                            [&](YxSchemaDbStmt& s) { return bindCriteria(s, criteria); });
        return yx::failed(added) ? added : db_->getLastInsertRowId(made);
    });
    conversationId = yx::succeeded(r) ? made : 0;
    return r;
}

int64_t YxCommonClientMailConversationManager::getConversation(const YxString& messageId, const YxString& inReplyTo,
                                                               const YxObjectList& references, const YxString& subject,
                                                               bool create)
{
    const YxConversationCriteria criteria = criteriaOf(messageId, inReplyTo, references, subject);
    if (criteria.form == YxConversationCriteria::kBySubject && !create)
        return 0;
    int64_t conversationId = 0;
    if (criteria.form == YxConversationCriteria::kByMessageId &&
        (yx::failed(findConversation(criteria, conversationId)) || conversationId != 0))
        return conversationId;
    if (create)
        createConversation(criteria, conversationId);
    return conversationId;
}

YxResult YxCommonClientMailConversationManager::addConversationMessage(int64_t conversationId, int64_t messageId,
                                                                       int32_t accountId, int64_t folderId)
{
    if (conversationId == 0)
        return yx::kInvalidParameter;
    return executeWrite(*db_,
                        u"INSERT INTO conversation_message (msg_id, acct_id, fld_id, conv_id) VALUES (?, ?, ?, ?)",
                        [&](YxSchemaDbStmt& s) {
                            YxResult r = s.bindInt64(0, messageId);
                            if (yx::succeeded(r))
                                r = s.bindInt(1, accountId);
                            if (yx::succeeded(r))
                                r = s.bindInt64(2, folderId);
                            return yx::succeeded(r) ? s.bindInt64(3, conversationId) : r;
                        });
}

YxResult YxCommonClientMailConversationManager::moveConversationMessage(int64_t messageId, int64_t folderId)
{
    return executeWrite(*db_, u"UPDATE conversation_message SET fld_id = ? WHERE msg_id = ?", [&](YxSchemaDbStmt& s) {
        const YxResult r = s.bindInt64(0, folderId);
        return yx::failed(r) ? r : s.bindInt64(1, messageId);
    });
}

YxObjectList YxCommonClientMailConversationManager::conversationsOfMessage(int64_t messageId)
{
    Statement statement;
    YxObjectList ids;
    if (yx::failed(prepare(
            *db_, u"SELECT DISTINCT conv_id FROM conversation_message WHERE msg_id = ?",
            [&](YxSchemaDbStmt& s) { return s.bindInt64(0, messageId); }, statement)) ||
        yx::failed(readIds(*db_, *statement, ids)))
        return YxObjectList();
    return ids;
}

YxResult YxCommonClientMailConversationManager::deleteMessageRows(int64_t messageId, int32_t accountId,
                                                                  int64_t folderId)
{
    if (messageId != kNoMessage) {
        return executeWrite(*db_, u"DELETE FROM conversation_message WHERE msg_id = ?",
                            [&](YxSchemaDbStmt& s) { return s.bindInt64(0, messageId); });
    }
    // Whole texts, never pieced together: a piece refused for memory would widen the delete.
    static const char16_t* const kByAccountAndFolder[2][2] = {
        {u"DELETE FROM conversation_message", u"DELETE FROM conversation_message WHERE fld_id = ?"},
        {u"DELETE FROM conversation_message WHERE acct_id = ?",
         u"DELETE FROM conversation_message WHERE acct_id = ? AND fld_id = ?"},
    };
    const bool byAccount = accountId != kNoAccount;
    const bool byFolder = folderId != kNoFolder;
    return executeWrite(*db_, kByAccountAndFolder[byAccount][byFolder], [&](YxSchemaDbStmt& s) {
        int32_t next = 0;
        YxResult r = byAccount ? s.bindInt(next++, accountId) : yx::kOk;
        if (yx::succeeded(r) && byFolder)
            r = s.bindInt64(next, folderId);
        return r;
    });
}

YxResult YxCommonClientMailConversationManager::deleteConversationIfEmpty(int64_t conversationId)
{
    Statement count;
    YxResult r = prepare(
        *db_, u"SELECT COUNT(*) FROM conversation_message WHERE conv_id = ?",
        [&](YxSchemaDbStmt& s) { return s.bindInt64(0, conversationId); }, count);
    YxObjectList counted;
    if (yx::succeeded(r))
        r = readIds(*db_, *count, counted);
    if (yx::failed(r) || counted.getLongAt(0, 0) != 0)
        return r;
    return executeWrite(*db_, u"DELETE FROM conversation WHERE conv_id = ?",
                        [&](YxSchemaDbStmt& s) { return s.bindInt64(0, conversationId); });
}

YxResult YxCommonClientMailConversationManager::delConversationMessage(int64_t messageId, int32_t accountId,
                                                                       int64_t folderId)
{
    return writeAtomically(*db_, [&] {
        // Every conversation the message was in, one per account and folder it is kept in: the
        // first alone would leave the others without a message, never to be dropped.
        const YxObjectList conversations = messageId != kNoMessage ? conversationsOfMessage(messageId) : YxObjectList();
        YxResult r = deleteMessageRows(messageId, accountId, folderId);
        if (yx::failed(r))
            return r;
        if (conversations.getSize() == 0)
            return executeSql(*db_,
                              u"DELETE FROM conversation WHERE conv_id NOT IN "
                              u"(SELECT conv_id FROM conversation_message WHERE conv_id IS NOT NULL)");
        for (uint32_t i = 0; yx::succeeded(r) && i < conversations.getSize(); ++i)
            r = deleteConversationIfEmpty(conversations.getLongAt(i, 0));
        return r;
    });
}
