// What the Contacts adapter keeps of a search of every account's server directory: one record
// per account tried, the contacts found so far in one sorted cache, and the details of found
// contacts fetched lately.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "yx/base/blob.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/records/contact_search.h"

class YxClientContext;

// Every contact a server sends: for each field kind, its null and empty values gone (and the
// empty entries of a structured value); a field left without values goes.
void purgeEmptyFields(YxContact& contact);
// Only the contact's fields whose keys the filter holds.
YxContact applyFilterToContact(const YxContact& contact, const YxIntArrayMap& filter);
// Case-blind order of two texts (Latin-1 letters folded), as the lists and the cache sort.
int32_t compareTextsIgnoringCase(const YxString& a, const YxString& b);

// A contact a directory search found, with its search result id, the account that found it
// and where the search text matched it.
class YxDeviceIPCContactsRemoteSearchMatchedContact : public YxContactEx {
public:
    static constexpr int32_t kSearchResultIdKey = 0x1001;
    static constexpr int32_t kSearchAccountKey = 0x1020CC;
    static constexpr int32_t kMatchedFieldsKey = 0x1020D1;

    YxDeviceIPCContactsRemoteSearchMatchedContact() = default;
    explicit YxDeviceIPCContactsRemoteSearchMatchedContact(const YxObject& other) : YxContactEx(other) {}

    int32_t getSearchResultId() const { return getInt(kSearchResultIdKey, -1); }
    void setSearchResultId(int32_t id) { putInt(kSearchResultIdKey, id); }
    bool hasAccountId() const { return containsKey(kSearchAccountKey); }
    int16_t getAccountId() const { return getShort(kSearchAccountKey, 0); }
    void setAccountId(uint8_t id) { putShort(kSearchAccountKey, static_cast<int16_t>(id)); }
    // Where the text occurs, ignoring case, in the default name's given, middle and family
    // name, every e-mail and every nickname; whether any field matched.
    bool computeMatchedFields(const YxString& text);
    // The text the cache orders by (null: none), given the name order (1: family first).
    YxString getSortField(int32_t nameOrder) const;
    // a before b: both have a sort text and a's is less, ignoring case.
    static bool comesBefore(const YxDeviceIPCContactsRemoteSearchMatchedContact& a,
                            const YxDeviceIPCContactsRemoteSearchMatchedContact& b, int32_t nameOrder);
};

enum ContactSearchAccountErrorCode : uint8_t {
    kSearchErrorNone = 0,
    kSearchErrorNotAnswered = 1,
    kSearchErrorPasswordExpired = 4,
    kSearchErrorNoConnection = 5,
};

enum SearchTaskStatus : uint8_t {
    kSearchNotStarted = 1,
    kSearchRunning = 2,
    kSearchAnswered = 3,
    kSearchFailed = 4,
};

struct YxDeviceIPCContactsRemoteSearchSearchedAccountDetails {
    uint8_t searchError = kSearchErrorNone;
    uint32_t taskId = 2;
    uint32_t contactDetailsTaskId = 0;
    uint8_t accountId = 0;
    uint8_t taskStatus = kSearchNotStarted;
    int32_t resultSize = -1;
    int32_t totalResultSize = -1;
};

// The found contacts of one run in sort order, at most kMaxCachedContacts of them: a batch
// that would take the cache past the bound leaves out the contacts that sort last.
class YxDeviceIPCContactsRemoteSearchSearchResultCache {
public:
    static constexpr size_t kMaxCachedContacts = 1000;
    using Contact = YxDeviceIPCContactsRemoteSearchMatchedContact;

    YxString searchText;
    int32_t lastSearchResultId = 0;
    std::vector<Contact> contacts;

    // The batch sorted, then merged into the cache; equal texts put the batch's first.
    void writeCachedContacts(std::vector<Contact> batch, int32_t nameOrder);
    static std::vector<Contact> mergeContactArrays(std::vector<Contact>& cached, std::vector<Contact>& batch,
                                                   int32_t nameOrder);
    // In place, without recursion: a batch of any length costs no stack.
    static void sortBatch(std::vector<Contact>& batch, int32_t nameOrder);
    const Contact* findBySearchResultId(int32_t id) const;
};

// One search of every account: started by RemoteSearchAll, answered when no account's task is
// left running.
class YxDeviceIPCContactsRemoteSearchSearchTask {
public:
    using Account = YxDeviceIPCContactsRemoteSearchSearchedAccountDetails;

    explicit YxDeviceIPCContactsRemoteSearchSearchTask(YxClientContext* context) : context_(context) {}
    ~YxDeviceIPCContactsRemoteSearchSearchTask() { stopSearch(); }

    // Tries the account: whether its search task was queued.
    bool ContactSearch(uint8_t accountId);
    // Cancels every running account task.
    void stopSearch();
    YxIntArrayMap formResultObject() const;
    Account* recordForTask(uint32_t taskId);
    Account* recordForAccount(uint8_t accountId);
    bool isRunTask(uint32_t taskId) const;
    void taskAnswered() { runningTasks_ = runningTasks_ > 0 ? runningTasks_ - 1 : 0; }
    int32_t runningTasks() const { return runningTasks_; }

    YxDeviceIPCContactsRemoteSearchSearchResultCache cache;
    uint32_t pendingId = 0;

private:
    YxClientContext* context_;
    std::vector<Account> accounts_;
    int32_t runningTasks_ = 0;
};

// The last five contacts fetched from a server, the newest first, and what each details task
// is to do when it ends.
class YxDeviceIPCContactsRemoteContactDetailsMgr {
public:
    static constexpr size_t kMaxRecentDetails = 5;
    static constexpr int32_t kReasonKey = 1, kExtraKey = 2;
    static constexpr int32_t kReasonGet = 1, kReasonAdd = 2;

    void addContactDetail(YxContactEx contact);
    // The contact whose id is the whole blob (never one that merely starts with it).
    YxContactEx getContactDetail(const YxBlob& id) const;
    void addPendingData(uint32_t taskId, const YxIntArrayMap& data)
    {
        pending_.put(static_cast<int32_t>(taskId), data);
    }
    YxIntArrayMap getTaskPendingData(uint32_t taskId, bool remove);

private:
    std::deque<YxContactEx> recent_;
    YxIntArrayMap pending_;
};
