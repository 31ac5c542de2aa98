// The adapter "Contacts": the phone's contacts and categories of one store (an account's
// contacts service, the phone's own address book or its recent contacts), a type-ahead search
// of a store, and the searches of the accounts' server directories with the details of what
// they found.
#pragma once

#include <memory>

#include "yx/ipc/server_adapter.h"
#include "yx/records/contact.h"

extern const YxIPCFunctionDesc g_contactsFunctionDefs[26];

class YxDeviceIPCContactsRemoteSearchSearchTask;
class YxDeviceIPCContactsRemoteContactDetailsMgr;
class YxClientContactSearchService;

class YxDeviceIPCContactsAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr uint16_t kContentId = 258;
    static constexpr uint16_t kSearchContentId = 261;
    // The source ids of the phone's own stores, both on the internal account.
    static constexpr int16_t kLocalAddressBookSource = -1;
    static constexpr int16_t kRecentContactsSource = -2;
    static constexpr uint8_t kLocalAccount = 254;
    static constexpr uint16_t kLocalAddressBookService = 278;
    static constexpr uint16_t kRecentContactsService = 279;
    // The search keys of the stores' lists and conditions.
    static constexpr uint32_t kGivenNameKey = 0x102013;
    static constexpr uint32_t kFamilyNameKey = 0x102014;
    static constexpr uint32_t kLastUsedKey = 0x10201F;
    static constexpr int32_t kSyncIdKey = 0x100C01;

    explicit YxDeviceIPCContactsAdapter(YxClientContext* context);
    ~YxDeviceIPCContactsAdapter() override;

    void handleTaskCompletion(YxClientTask* task) override;
    bool isAdapterForContentId(uint16_t contentId) override { return contentId == kContentId; }

    // The map with its contact keys turned into field kinds (or back), values shared; every
    // key outside the table passes unchanged. A null map stays null.
    static YxIntArrayMap mapContactKeys(const YxIntArrayMap& map, bool toFieldKinds);
    // -1 the address book, -2 the recent contacts, else the low byte's account's contacts
    // service, found even when it is not yet initialised; null when there is none.
    YxClientService* getContactsServiceFromSourceId(const YxObject& sourceId);
    // CreateContact's answer, shared with the remote contacts saved to the address book.
    YxError createContact(YxClientService* service, const YxContact& contact, const YxObject& checkDuplicates,
                          YxObject& result);

    YxDeviceIPCContactsRemoteContactDetailsMgr* getDetailsMgr() const { return details_.get(); }

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    using Handler = YxError (YxDeviceIPCContactsAdapter::*)(const YxObjectList& args, YxObject& result);
    struct Route {
        const char16_t* name;
        Handler handler;
    };
    static const Route kRoutes[26];

    YxError handleReload(const YxObjectList& args, YxObject& result);
    YxError handleGetUpdates(const YxObjectList& args, YxObject& result);
    YxError handleCreateContact(const YxObjectList& args, YxObject& result);
    YxError handleDeleteContact(const YxObjectList& args, YxObject& result);
    YxError handleUpdateContact(const YxObjectList& args, YxObject& result);
    YxError handleGetContact(const YxObjectList& args, YxObject& result);
    YxError handleGetCapabilities(const YxObjectList& args, YxObject& result);
    YxError handleGetContactList(const YxObjectList& args, YxObject& result);
    YxError handleGetContactSummaries(const YxObjectList& args, YxObject& result);
    YxError handleLocalSearch(const YxObjectList& args, YxObject& result);
    YxError handleRemoteSearch(const YxObjectList& args, YxObject& result);
    YxError handleRemoteSearchAll(const YxObjectList& args, YxObject& result);
    YxError handleGetRemoteSearchAllContactSummaries(const YxObjectList& args, YxObject& result);
    YxError handleRefineRemoteSearchAllResults(const YxObjectList& args, YxObject& result);
    YxError handleCancelRemoteSearchAll(const YxObjectList& args, YxObject& result);
    YxError handleGetByPhoneNumber(const YxObjectList& args, YxObject& result);
    YxError handleGetRemoteContact(const YxObjectList& args, YxObject& result);
    YxError handleAddRemoteContact(const YxObjectList& args, YxObject& result);
    YxError handleGetCategoryList(const YxObjectList& args, YxObject& result);
    YxError handleGetCategory(const YxObjectList& args, YxObject& result);
    YxError handleGetCategorySummaries(const YxObjectList& args, YxObject& result);
    YxError handleCreateCategory(const YxObjectList& args, YxObject& result);
    YxError handleDeleteCategory(const YxObjectList& args, YxObject& result);
    YxError handleUpdateCategory(const YxObjectList& args, YxObject& result);
    YxError handleGetServerExtraFeatures(const YxObjectList& args, YxObject& result);
    YxError handleSetClientExtraFeatures(const YxObjectList& args, YxObject& result);

    // One record of the store read with the template, answered with its "sync_id".
    YxError readRecord(const YxObjectList& args, bool category, YxObject& result);
    YxError updateRecord(const YxObjectList& args, bool category);
    YxError deleteRecord(const YxObjectList& args, bool category);
    YxError summariesOf(const YxObjectList& args, bool category, YxObject& result);

    // The remote searches' and details' completions.
    void handleRemoteContactSearchAllTaskCompletion(YxClientTask* task);
    void handleRemoteContactSearchTaskCompletion(YxClientTask* task);
    void handleRemoteContactDetailsTaskCompletion(YxClientTask* task);
    // Shared by GetRemoteContact and AddRemoteContact: the account's search service and the
    // decoded id, or the error that ends the command.
    YxError remoteContactTarget(const YxObjectList& args, YxClientContactSearchService** service, YxBlob& id);
    YxError queueRemoteContactDetails(YxClientContactSearchService* service, const YxBlob& id, int32_t reason,
                                      const YxObject& extra, YxObject& result);

    std::unique_ptr<YxDeviceIPCContactsRemoteSearchSearchTask> searchAll_;
    std::unique_ptr<YxDeviceIPCContactsRemoteContactDetailsMgr> details_;
};
