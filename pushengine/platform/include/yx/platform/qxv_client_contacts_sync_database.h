// This platform's contacts database: the phone's book keeps its own values, so an update is
// written as it comes rather than merged into the stored contact first.
#pragma once

#include "yx/stores/common_client_contacts_sync_database.h"

class YxQXVClientContactsSyncDatabase : public YxCommonClientContactsSyncDatabase {
public:
    using YxCommonClientContactsSyncDatabase::YxCommonClientContactsSyncDatabase;
    bool isContactMergeNeeded() override { return false; }
};
