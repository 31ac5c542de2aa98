// The store factory's part for the mail service: the mail sync database and its data store
// over the mail store's tables, with the links through which they reach the service, the
// account's mail settings and the client context. The links go to the service, which frees
// them after the stores.
#pragma once

#include "yx/base/result.h"

class YxClientMailService;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxCommonClientKeywordIndex;
class YxCommonClientMailConversationManager;
class YxSimpleDb;
class YxSyncServiceInfo;

// The mail store's tables, shared by every account; none is owned, each may be null.
struct YxMailStoreTables {
    YxSimpleDb* messages = nullptr;
    YxSimpleDb* folders = nullptr;
    YxCommonClientKeywordIndex* keywords = nullptr;
    YxCommonClientMailConversationManager* conversations = nullptr;
};

// The caller owns the three it is given; out of memory gives 0xC0010001 and none.
YxResult createMailServiceStores(YxClientMailService* service, const YxMailStoreTables& tables,
                                 YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                 YxSyncServiceInfo** info);
