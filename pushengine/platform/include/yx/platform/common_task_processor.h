// The platform's own tasks: the contacts reset (200), worked in slices of about 200 ms so the
// phone stays responsive, each slice queued again with the same data; a message deleted on
// the phone (201); messages placed into their conversations one per run (202).
#pragma once

#include <cstdint>

#include "yx/accounts/client_task_processor.h"
#include "yx/base/maps.h"
#include "yx/records/contacts_reset_task_data.h"
#include "yx/records/message_task_data.h"

class YxClientContext;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxDeviceAddressBook;
class YxString;
class YxSyncContentHandler;
class YxSyncItemIdentifier;
class YxSyncMap;

// The stores behind one active synchronising service of an account; any may be missing.
struct YxServiceSyncStores {
    YxClientSyncDatabase* database = nullptr;
    YxClientSyncDataStore* dataStore = nullptr;
    YxSyncContentHandler* contentHandler = nullptr;
    YxSyncMap* syncMap = nullptr;
};

class YxCommonClientTaskProcessor : public YxClientTaskProcessor {
public:
    static constexpr uint32_t kContactsResetTask = 200;
    static constexpr uint32_t kDeletedMessageTask = 201;
    static constexpr uint32_t kBuildConversationTask = 202;
    static constexpr uint32_t kSliceMillis = 200;
    static constexpr uint32_t kNextSliceDelayMillis = 2000;
    static constexpr uint32_t kNextConversationDelayMillis = 200;
    static constexpr int32_t kIdsPerRun = 20;
    static constexpr uint16_t kMailService = 256;
    static constexpr uint16_t kContactsService = 258;
    static constexpr uint32_t kMergeOnServerSetting = 0x10000029;
    static constexpr uint32_t kSendPhoneAdditionsSetting = 0x1000002A;
    static constexpr uint32_t kHoldServerUpdatesSetting = 4;
    static constexpr uint32_t kMergeOnServerFlag = 4;

    // The platform's own; this platform's comes from newClientTaskProcessor.
    static YxCommonClientTaskProcessor* newClientTaskProcessor(YxClientContext* context);

    // The address book is the context's (getAddressBook).
    explicit YxCommonClientTaskProcessor(YxClientContext* context);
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
    void processRemoteContactsDataResetTask(YxCommonClientContactsResetTaskData& data);
    void processDeletedMessageTask(YxClientTask* task);
    void processBuildMessageConversationTask(YxClientTask* task);
    // One message per call, "Not finished" (0x10002) after each; 0 once the list is empty.
    YxResult buildMessageConversations(YxCommonClientBuildMessageConversationTaskData& data);

protected:
    // Milliseconds of a monotonic clock.
    virtual int64_t nowMillis();
    // The stores of the account's active service; false when the account (not being removed)
    // or the service is missing.
    virtual bool getServiceSyncStores(uint8_t accountId, uint16_t service, YxServiceSyncStores& stores);
    // The account's contacts setting 4: while on, the server keeps its updates back.
    virtual YxResult holdServerUpdates(uint8_t accountId, bool hold);

private:
    bool timeIsUp(int64_t began) { return nowMillis() - began > kSliceMillis; }
    bool accountExists(uint8_t accountId) const;
    YxDeviceAddressBook* addressBook();
    bool settingIsOn(uint32_t key);
    void touchIdsFromTheEnd(YxCommonClientContactsResetTaskData& data, int64_t began);
    void touchTaggedContacts(YxCommonClientContactsResetTaskData& data, int64_t began);
    void startRemoteReset(YxCommonClientContactsResetTaskData& data, uint8_t account, const YxServiceSyncStores& sync);
    void resetRemoteContacts(YxCommonClientContactsResetTaskData& data, uint8_t account,
                             const YxServiceSyncStores& sync, int64_t began);
    void offerContactToServer(int64_t id, uint8_t account, const YxServiceSyncStores& sync);
    void dropAccountFromContact(int64_t id, uint8_t account, bool deleteData);
    void finishRemoteReset(YxCommonClientContactsResetTaskData& data, uint8_t account, const YxServiceSyncStores& sync);
    // The store's identifier read from its text form (the caller takes the reference); null
    // without a store or text, or when the text does not read.
    static YxSyncItemIdentifier* identifierFromText(YxClientSyncDataStore* store, const YxString& text);

    YxClientContext* context_;
    uint32_t taskIdCounter_ = 100;
};
