#include "yx/platform/common_client_keyword_index.h"

#include "schema_write.h"
#include "yx/base/logger.h"
#include "yx/stores/schema_db.h"

using namespace yx::platform;

namespace {

const char16_t* const kKeywordSchema[] = {
    u"CREATE TABLE IF NOT EXISTS keywords (keyword_id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT)",
    u"CREATE INDEX IF NOT EXISTS keywords_idx ON keywords (keyword ASC)",
    u"CREATE TABLE IF NOT EXISTS messages (message_id INTEGER, account_id INTEGER, keyword_id INTEGER)",
    u"CREATE INDEX IF NOT EXISTS messages_idx_keyword_id ON messages (keyword_id ASC)",
    u"CREATE INDEX IF NOT EXISTS messages_idx_message_id ON messages (message_id ASC)",
};

YxLogger* keywordLog() { return YxLogger::getLogger("keyword"); }

}  // namespace

YxResult YxCommonClientKeywordIndex::open(const YxString& path, bool /*create*/, YxCommonClientKeywordIndex** index)
{
    return openStore(path, true, index);
}

YxCommonClientKeywordIndex::~YxCommonClientKeywordIndex() { delete db_; }

YxResult YxCommonClientKeywordIndex::initialize(YxSchemaDb* db)
{
    const YxResult made = createSchema(*db, kKeywordSchema, sizeof kKeywordSchema / sizeof kKeywordSchema[0]);
    if (yx::succeeded(made))
        db_ = db;
    return made;
}

YxResult YxCommonClientKeywordIndex::beginTransaction() { return db_->beginTransaction(); }
YxResult YxCommonClientKeywordIndex::commitTransaction() { return db_->commitTransaction(); }
YxResult YxCommonClientKeywordIndex::rollbackTransaction() { return db_->rollbackTransaction(); }

YxResult YxCommonClientKeywordIndex::keywordIds(const YxString& keyword, bool exact, YxObjectList& ids)
{
    const char16_t* sql = exact ? u"SELECT keyword_id FROM keywords WHERE keyword = ?"
                                : u"SELECT keyword_id FROM keywords WHERE keyword LIKE ? ESCAPE '\\'";
    YxString value = keyword;
    YxResult r = exact ? yx::kOk : prefixPattern(keyword, value);
    Statement statement;
    if (yx::succeeded(r))
        r = prepare(
            *db_, sql, [&](YxSchemaDbStmt& s) { return s.bindString(0, value); }, statement);
    return yx::failed(r) ? r : readIds(*db_, *statement, ids);
}

YxObjectList YxCommonClientKeywordIndex::hasKeyword(const YxString& keyword, bool exact)
{
    YxObjectList ids;
    return yx::succeeded(keywordIds(keyword, exact, ids)) ? ids : YxObjectList();
}

YxResult YxCommonClientKeywordIndex::keywordIdFor(const YxString& keyword, int64_t& keywordId)
{
    // A failed lookup is not an absent keyword: taken as one, it would store the text twice.
    YxObjectList known;
    const YxResult looked = keywordIds(keyword, true, known);
    if (yx::failed(looked))
        return looked;
    if (known.getSize() > 0) {
        keywordId = known.getLongAt(0, 0);
        return yx::kOk;
    }
    const YxResult added = executeWrite(*db_, u"INSERT INTO keywords (keyword) VALUES (?)",
                                        [&](YxSchemaDbStmt& s) { return s.bindString(0, keyword); });
    return yx::failed(added) ? added : db_->getLastInsertRowId(keywordId);
}

bool YxCommonClientKeywordIndex::addKeyword(const YxString& keyword, int64_t messageId, int32_t accountId)
{
    // The keyword's row and the message's go in together: a keyword left without its message
    // would be found by no search and kept until the next removal.
    const YxResult added = writeAtomically(*db_, [&] {
        int64_t keywordId = 0;
        const YxResult found = keywordIdFor(keyword, keywordId);
        if (yx::failed(found) || keywordId == 0)
            return found;
        return executeWrite(*db_, u"INSERT INTO messages (message_id, account_id, keyword_id) VALUES (?, ?, ?)",
                            [&](YxSchemaDbStmt& s) {
                                YxResult r = s.bindInt64(0, messageId);
                                if (yx::succeeded(r))
                                    r = s.bindInt(1, accountId);
                                return yx::succeeded(r) ? s.bindInt64(2, keywordId) : r;
                            });
    });
    return yx::succeeded(added);
}

KeywordSearchResult YxCommonClientKeywordIndex::findKeyword(const YxString& keyword)
{
    // All or nothing: a search cut short would pass for one that found fewer messages.
    KeywordSearchResult result;
    if (yx::failed(findMessages(keyword, result)))
        result.clearResults();
    return result;
}

YxResult YxCommonClientKeywordIndex::findMessages(const YxString& keyword, KeywordSearchResult& result)
{
    YxObjectList keywordIds;
    YxResult r = this->keywordIds(keyword, false, keywordIds);
    if (yx::failed(r) || keywordIds.getSize() == 0)
        return r;
    Statement statement;
    r = prepare(*db_, u"SELECT message_id FROM messages WHERE keyword_id = ?", nullptr, statement);
    for (uint32_t i = 0; yx::succeeded(r) && i < keywordIds.getSize(); ++i) {
        YxObjectList messageIds;
        r = statement->bindInt64(0, keywordIds.getLongAt(i, 0));
        if (yx::succeeded(r))
            r = readIds(*db_, *statement, messageIds);
        for (uint32_t m = 0; yx::succeeded(r) && m < messageIds.getSize(); ++m)
            r = result.addResult(messageIds.getLongAt(m, 0)) ? yx::kOk : yx::kOutOfMemory;
    }
    return r;
}

bool YxCommonClientKeywordIndex::removeMessagesWhere(const char16_t* sql, int64_t id)
{
    // Both steps in one: a cut between them would leave keywords no message holds.
    const YxResult removed = writeAtomically(*db_, [&] {
        const YxResult r = executeWrite(*db_, sql, [id](YxSchemaDbStmt& s) { return s.bindInt64(0, id); });
        return yx::failed(r) ? r : removeUnreferencedKeywords();
    });
    return yx::succeeded(removed);
}

bool YxCommonClientKeywordIndex::removeKeywords(int64_t messageId)
{
    return removeMessagesWhere(u"DELETE FROM messages WHERE message_id = ?", messageId);
}

bool YxCommonClientKeywordIndex::removeKeywordsByAccount(int32_t accountId)
{
    return removeMessagesWhere(u"DELETE FROM messages WHERE account_id = ?", accountId);
}

YxResult YxCommonClientKeywordIndex::removeUnreferencedKeywords()
{
    return executeSql(*db_,
                      u"DELETE FROM keywords WHERE keyword_id NOT IN "
                      u"(SELECT keyword_id FROM messages WHERE keyword_id IS NOT NULL)");
}

void YxCommonClientKeywordIndex::dump()
{
    YxLogger* log = keywordLog();
    if (!log)
        return;
    long count = 0;
    Statement keywords;
    log->debug("------ KEYWORDS ------");
    if (yx::succeeded(prepare(*db_, u"SELECT keyword_id, keyword FROM keywords", nullptr, keywords))) {
        forEachRow(*db_, *keywords, [&](YxSchemaDbCursor& row) {
            int64_t id = 0;
            YxString text;
            row.getAt(0, id);
            row.getAt(1, text);
            log->debug("%lld: %ws", static_cast<long long>(id), text.c_str() ? text.c_str() : u"");
            ++count;
            return yx::kOk;
        });
    }
    log->debug("%ld total keywords", count);
    log->debug("----------------------");
    count = 0;
    Statement messages;
    log->debug("------ MESSAGES ------");
    if (yx::succeeded(prepare(*db_, u"SELECT message_id, keyword_id FROM messages", nullptr, messages))) {
        forEachRow(*db_, *messages, [&](YxSchemaDbCursor& row) {
            int64_t message = 0;
            int64_t keyword = 0;
            row.getAt(0, message);
            row.getAt(1, keyword);
            log->debug("message:%lld  keyword:%lld", static_cast<long long>(message), static_cast<long long>(keyword));
            ++count;
            return yx::kOk;
        });
    }
    log->debug("%ld total messages", count);
    log->debug("----------------------");
}
