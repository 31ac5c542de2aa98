// The store factory's part for the calendar service: the sync database over the account's
// platform calendars and the platform data store that listens to them, with the links
// through which they reach the service, the account's calendar settings, the meeting mails
// and the client context. The links go to the service, which frees them after the stores.
#pragma once

#include "yx/base/result.h"

class YxClientCalendarService;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxQXVCalendarBookManager;
class YxSyncServiceInfo;

// The caller owns the three it is given; the manager (not owned) must outlive them. Out of
// memory gives 0xC0010001 and none.
YxResult createCalendarServiceStores(YxClientCalendarService* service, YxQXVCalendarBookManager* manager,
                                     YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                     YxSyncServiceInfo** info);
