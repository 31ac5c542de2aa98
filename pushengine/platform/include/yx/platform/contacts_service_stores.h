// The store factory's part for the contacts services: the contacts database and data store over
// the account's address book (services 258 and 278), and the recent-contacts database with a
// plain data store (279), with the links through which they reach the service and the client
// context. The links go to the service, which frees them after the stores.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxClientSyncService;
class YxSyncServiceInfo;

// Whether the service is one of the three.
bool isContactsStoreService(uint16_t serviceId);
// The caller owns the three it is given; out of memory gives 0xC0010001 and none.
YxResult createContactsServiceStores(YxClientSyncService* service, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** dataStore, YxSyncServiceInfo** info);
