// Which engine accounts have each contact of the device's book, kept as one value of a
// transactional store in the engine's data folder, so that a contact leaves the device only
// when no account is left that has it.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/core/contact_account_tag_map.h"

class IYxTransactionalStore;
class YxClientContext;

class YxDeviceAddressBookMetaDataStore {
public:
    explicit YxDeviceAddressBookMetaDataStore(YxClientContext* context) : context_(context) {}
    virtual ~YxDeviceAddressBookMetaDataStore();
    YxDeviceAddressBookMetaDataStore(const YxDeviceAddressBookMetaDataStore&) = delete;
    YxDeviceAddressBookMetaDataStore& operator=(const YxDeviceAddressBookMetaDataStore&) = delete;

    // Opens "ab_meta.bin" (and its twin "ab_meta.tmp") in the data folder and reads the tags.
    virtual YxResult intialize();
    // Each change below is kept in memory also when its commit fails; the failure is returned.
    virtual YxResult setAccountTagMap(int64_t id, const YxContactAccountTagMap& tags);
    virtual YxResult removeContactMetaData(int64_t id);

    // A tag map without data for a contact without an entry; an entry of the earlier int-map
    // form is converted and stored back.
    YxContactAccountTagMap getAccountTagMap(int64_t id);
    YxResult removeAccountMetaData(uint8_t accountId);
    // Appends (YxLong, in table order) every contact the account has.
    void getContactsForAccount(uint8_t accountId, YxObjectList& ids) const;
    // Generic meta data is not kept.
    YxObject getMetaData(int64_t) const { return YxObject(); }
    YxResult setMetaData(int64_t, const YxObject&) { return yx::kOk; }
    void dumpToLog() const;

    // Contact id (YxLong) to tag map, as stored.
    const YxArrayMap& tagTable() const { return tagTable_; }

protected:
    YxClientContext* context() const { return context_; }

private:
    // Puts the table under its key and commits; a failure is logged with the line (a format
    // of the result) when one is given.
    YxResult save(const char* failureLine);

    YxArrayMap tagTable_;
    YxClientContext* context_;
    IYxTransactionalStore* store_ = nullptr;
};
