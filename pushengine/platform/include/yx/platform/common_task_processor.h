// The platform's own tasks: the contacts reset (200), worked in slices of about 200 ms so the
// phone stays responsive, each slice queued again with the same data.
#pragma once

#include <cstdint>

#include "yx/accounts/client_task_processor.h"
#include "yx/base/maps.h"
#include "yx/records/contacts_reset_task_data.h"

class YxClientContext;

// What a reset of the local contacts needs of the phone's address book.
class YxContactsResetAddressBook {
public:
    virtual ~YxContactsResetAddressBook() = default;
    // Marks the contact changed, so that it is offered to the engine again.
    virtual void touchContact(int64_t id) = 0;
    // The contact ids and the accounts that tag them (the metadata store's tag map).
    virtual YxArrayMap getTagMap() = 0;
    virtual void dumpToLog() = 0;
};

class YxCommonClientTaskProcessor : public YxClientTaskProcessor {
public:
    static constexpr uint32_t kContactsResetTask = 200;
    static constexpr uint32_t kDeletedMessageTask = 201;
    static constexpr uint32_t kBuildConversationTask = 202;
    static constexpr uint32_t kSliceMillis = 200;
    static constexpr uint32_t kNextSliceDelayMillis = 2000;
    static constexpr int32_t kIdsPerRun = 20;

    YxCommonClientTaskProcessor(YxClientContext* context, YxContactsResetAddressBook* addressBook);
    ~YxCommonClientTaskProcessor() override;

    // From 101 on; after a wrap to 0, 100 again.
    uint32_t getNextTaskId() override;
    // Types 200 to 202; any other task is left alone.
    void processTask(YxClientTask* task) override;
    YxAccountsContext* getContext() override;
    const YxAccountsContext* getContext() const override;
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}

    // Always 0. Joins a reset already queued; a pending reset of the local contacts is kept.
    YxResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished);
    void processContactsDataResetTask(YxClientTask* task);
    void processLocalContactsDataResetTask(YxCommonClientContactsResetTaskData& data);
    // Engine accounts' resets need their sync services' stores (not built yet): the entry is
    // finished and dropped.
    void processRemoteContactsDataResetTask(YxCommonClientContactsResetTaskData& data);

protected:
    // Milliseconds of a monotonic clock.
    virtual int64_t nowMillis();

private:
    bool timeIsUp(int64_t began) { return nowMillis() - began > kSliceMillis; }
    bool accountExists(uint8_t accountId) const;
    void touchIdsFromTheEnd(YxCommonClientContactsResetTaskData& data, int64_t began);
    void touchTaggedContacts(YxCommonClientContactsResetTaskData& data, int64_t began);

    YxClientContext* context_;
    YxContactsResetAddressBook* addressBook_;
    uint32_t taskIdCounter_ = 100;
};
