// What the mail sync database needs beyond the common database's two interfaces: the mail
// store's four databases, which folders the mail service synchronises, the client context's
// task queue, the account's days of mail to keep and the data store whose reflection guard
// keeps local moves from the server. The mail service and the platform context implement it
// (they build on the stores).
#pragma once

#include <cstdint>

#include "yx/base/object.h"

class YxSimpleDb;
class YxCommonClientKeywordIndex;
class YxCommonClientMailConversationManager;
class YxClientSyncDataStore;

class YxMailSyncDatabaseServices {
public:
    virtual ~YxMailSyncDatabaseServices() = default;
    // Each null when the mail store could not open it; none is owned.
    virtual YxSimpleDb* getMessageDb() = 0;
    virtual YxSimpleDb* getFolderDb() = 0;
    virtual YxCommonClientKeywordIndex* getKeywordIndex() = 0;
    virtual YxCommonClientMailConversationManager* getConversationManager() = 0;
    // The mail data store's answer for a folder id (special folders by number).
    virtual bool isFolderSynchronized(int64_t folderId) = 0;
    // A local asynchronous task of the client context's processor, due after delayMillis; its
    // id, 0 when it could not be queued.
    virtual uint32_t addLocalAsyncTask(uint32_t type, const YxObject& data, uint32_t delayMillis) = 0;
    // The integer value of the account's settings mediator for the mail service.
    virtual int32_t getDaysOfMailToKeep() = 0;
    // Null while the service has none; then nothing needs guarding.
    virtual YxClientSyncDataStore* getDataStore() = 0;
};
