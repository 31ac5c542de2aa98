// The conversation tables of the mail store, in the message database's file: which messages
// belong to which conversation, for threaded views. A conversation is found by a message
// identifier its thread shares (form 0), or, for a message that carries none, by its subject
// (form 1), which always starts a new one.
#pragma once

#include <cstdint>

#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxSchemaDb;

// What a message's conversation is looked up by.
struct YxConversationCriteria {
    static constexpr int32_t kByMessageId = 0;
    static constexpr int32_t kBySubject = 1;
    int32_t form = kBySubject;
    YxString criteria;
};

class YxCommonClientMailConversationManager {
public:
    // "Any message", "any folder" and "any account" of delConversationMessage.
    static constexpr int64_t kNoMessage = -1;
    static constexpr int64_t kNoFolder = -1;
    static constexpr int32_t kNoAccount = 0;

    // On failure nothing is handed out and the result is "Failed".
    static YxResult open(const YxString& path, bool create, YxCommonClientMailConversationManager** manager);

    // The first reference, else the in-reply-to, else the message's own id (each when present
    // and not empty) as form 0; else the subject (empty when null) as form 1.
    static YxConversationCriteria criteriaOf(const YxString& messageId, const YxString& inReplyTo,
                                             const YxObjectList& references, const YxString& subject);

    YxCommonClientMailConversationManager() = default;
    virtual ~YxCommonClientMailConversationManager();
    YxCommonClientMailConversationManager(const YxCommonClientMailConversationManager&) = delete;
    YxCommonClientMailConversationManager& operator=(const YxCommonClientMailConversationManager&) = delete;

    // Creates the schema where missing, all of it or none, and keeps `db` (owned) on success.
    YxResult initialize(YxSchemaDb* db);

    // The conversation of a message, made when missing and `create` is set; 0 for none.
    int64_t getConversation(const YxString& messageId, const YxString& inReplyTo, const YxObjectList& references,
                            const YxString& subject, bool create);
    YxResult addConversationMessage(int64_t conversationId, int64_t messageId, int32_t accountId, int64_t folderId);
    YxResult moveConversationMessage(int64_t messageId, int64_t folderId);
    // The message's rows, or else those of the account and folder given (every row when
    // neither is), then the conversations left without a message.
    YxResult delConversationMessage(int64_t messageId, int32_t accountId, int64_t folderId);

private:
    YxResult findConversation(const YxConversationCriteria& criteria, int64_t& conversationId);
    YxResult createConversation(const YxConversationCriteria& criteria, int64_t& conversationId);
    // Empty when there is none or they cannot be read.
    YxObjectList conversationsOfMessage(int64_t messageId);
    YxResult deleteMessageRows(int64_t messageId, int32_t accountId, int64_t folderId);
    YxResult deleteConversationIfEmpty(int64_t conversationId);

    YxSchemaDb* db_ = nullptr;
};
