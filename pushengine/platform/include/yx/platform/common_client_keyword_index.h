// The keyword index of the mail store: which messages contain which keywords, for searching
// mail. Two tables in a database of its own: "keywords" (one row per distinct text) and
// "messages" (one row per message and keyword occurrence, duplicates kept).
#pragma once

#include <cstdint>

#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/platform/keyword_search_result.h"

class YxSchemaDb;

class YxCommonClientKeywordIndex {
public:
    // The file is made when missing whatever `create` says: an index has nothing to lose by
    // starting empty. On failure nothing is handed out and the result is "Failed".
    static YxResult open(const YxString& path, bool create, YxCommonClientKeywordIndex** index);

    YxCommonClientKeywordIndex() = default;
    virtual ~YxCommonClientKeywordIndex();
    YxCommonClientKeywordIndex(const YxCommonClientKeywordIndex&) = delete;
    YxCommonClientKeywordIndex& operator=(const YxCommonClientKeywordIndex&) = delete;

    // Creates the schema where missing, all of it or none, and keeps `db` (owned) on success.
    YxResult initialize(YxSchemaDb* db);

    YxResult beginTransaction();
    YxResult commitTransaction();
    YxResult rollbackTransaction();

    // The ids (`YxLong`) of the keywords equal to the text, or with `exact` clear starting with
    // it (ASCII letters in either case); empty on any failure.
    YxObjectList hasKeyword(const YxString& keyword, bool exact);
    // Records that the message holds the keyword, the keyword's row made when it is new.
    bool addKeyword(const YxString& keyword, int64_t messageId, int32_t accountId);
    // The messages of every keyword starting with the text, keyword by keyword; empty on any
    // failure.
    KeywordSearchResult findKeyword(const YxString& keyword);
    // Forgets the message's (or the account's) keywords, and keywords no message holds any more.
    bool removeKeywords(int64_t messageId);
    bool removeKeywordsByAccount(int32_t accountId);
    YxResult removeUnreferencedKeywords();
    // Both tables to the logger "keyword".
    void dump();

private:
    bool removeMessagesWhere(const char16_t* sql, int64_t id);
    YxResult keywordIds(const YxString& keyword, bool exact, YxObjectList& ids);
    YxResult findMessages(const YxString& keyword, KeywordSearchResult& result);
    YxResult keywordIdFor(const YxString& keyword, int64_t& keywordId);

    YxSchemaDb* db_ = nullptr;
};
