// What the contacts stores need beyond the common database's context and service: the
// account's address book, the two contacts settings, and the client's contacts reset task.
// The store factory's adapter implements it over the platform context.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxDeviceAddressBook;

class YxContactsSyncStoreServices {
public:
    // Merge a server add into a contact of the same name the account already has.
    static constexpr uint32_t kMergeDuplicatesOnClient = 0x10000028;
    // Send contacts added on the phone to the server.
    static constexpr uint32_t kSyncAddsFromClient = 0x1000002A;
    // The phone's own contacts, on no server.
    static constexpr uint8_t kLocalAccount = 254;

    virtual ~YxContactsSyncStoreServices() = default;
    // The account's book; null when the platform has none.
    virtual YxDeviceAddressBook* getAddressBook() = 0;
    // One of the two settings above, with its resource default.
    virtual bool getContactsSetting(uint32_t key) = 0;
    virtual YxResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished) = 0;
};
