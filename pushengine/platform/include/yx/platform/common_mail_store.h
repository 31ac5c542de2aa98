// The mail store of the phone: the message and folder databases, the keyword index and the
// conversation tables, opened at start-up and held for the mail sync database. One that
// cannot be opened is logged and left out; its users cope without it.
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/sync/sync_keys.h"

class YxCommonClientPlatformContext;
class YxSimpleDb;
class YxCommonClientKeywordIndex;
class YxCommonClientMailConversationManager;

class YxCommonClientMailStore {
public:
    // Record ids of each database start past its base, so messages and folders never share one.
    static constexpr int64_t kMessageDbBase = 1048576;
    static constexpr int64_t kFolderDbBase = 4096;
    // The fields of a message its list views show, kept in the cache for the latest hundred.
    static constexpr int32_t kCachedMessageFields[] = {
        0x101805,  // mail_from
        0x101801,  // mail_subject
        0x101803,  // mail_deliveryTime
        0x101804,  // mail_isUnread
        0x10180C,  // mail_importance
        0x101819,  // mail_mtgData
        Yx_KEY_SYNC_ATTACHMENT_LIST,
    };
    static constexpr int32_t kCachedMessageLimit = 100;

    YxCommonClientMailStore(YxCommonClientPlatformContext* context, bool keywordIndex, bool conversations);
    virtual ~YxCommonClientMailStore();
    YxCommonClientMailStore(const YxCommonClientMailStore&) = delete;
    YxCommonClientMailStore& operator=(const YxCommonClientMailStore&) = delete;

    // Opens what it can; 0 in every case.
    virtual YxResult initialize();

    YxCommonClientPlatformContext* getContext() const { return context_; }
    bool hasKeywordIndex() const { return keywordIndex_; }
    bool hasConversations() const { return conversations_; }
    // Each null when it could not be opened (or was not asked for).
    YxSimpleDb* getMessageDb() const { return messageDb_; }
    YxSimpleDb* getFolderDb() const { return folderDb_; }
    YxCommonClientKeywordIndex* getKeywordIndex() const { return keywordDb_; }
    YxCommonClientMailConversationManager* getConversationManager() const { return conversationDb_; }

private:
    YxString databasePath(const char16_t* name) const;
    void cacheMessageFields();

    YxCommonClientPlatformContext* context_;
    YxSimpleDb* messageDb_ = nullptr;
    YxSimpleDb* folderDb_ = nullptr;
    YxCommonClientKeywordIndex* keywordDb_ = nullptr;
    YxCommonClientMailConversationManager* conversationDb_ = nullptr;
    bool keywordIndex_;
    bool conversations_;
};
