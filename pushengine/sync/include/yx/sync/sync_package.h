// One message of the sync protocol for one content type: a small header and a list of
// changes or of results, travelling as one typed map. Outgoing "updates" packages are filled
// from the transaction log under fixed limits; received ones are processed one item per call
// so that a long package never holds the event loop.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/serializable.h"
#include "yx/base/streams.h"
#include "yx/sync/sync_item.h"

class YxSyncContentHandler;
class YxTransportAddress;

// The header keys; none has a key name.
inline constexpr int32_t Yx_KEY_SYNC_PACKAGE_TYPE = 0x100C09;
inline constexpr int32_t Yx_KEY_SYNC_PACKAGE_FLAGS = 0x100C0A;
inline constexpr int32_t Yx_KEY_SYNC_SESSION_ID = 0x100C0B;
inline constexpr int32_t Yx_KEY_SYNC_TRANSACTION_ID = 0x100C0C;
inline constexpr int32_t Yx_KEY_SYNC_ITEM_LIST = 0x100C0D;
inline constexpr int32_t Yx_KEY_SYNC_VERSION = 0x100C1C;
inline constexpr int32_t Yx_KEY_SYNC_REMAINING_ITEM_COUNT = 0x100C20;
inline constexpr int32_t Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT = 0x100C21;

enum YxSyncPackageType : uint8_t {
    YX_SYNC_PACKAGE_GET_UPDATES = 1,
    YX_SYNC_PACKAGE_UPDATES = 2,
    YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH = 3,
    YX_SYNC_PACKAGE_FULL_ITEM_REFRESH = 4,
    YX_SYNC_PACKAGE_RESULTS = 5,
    YX_SYNC_PACKAGE_GET_ITEM_DATA = 6,
    YX_SYNC_PACKAGE_ITEM_DATA = 7,
    YX_SYNC_PACKAGE_CHECK_FOR_UPDATES = 8,
    YX_SYNC_PACKAGE_GET_INCONSISTENT_ITEMS = 9,
    YX_SYNC_PACKAGE_INCONSISTENT_ITEMS = 10,
    YX_SYNC_PACKAGE_PURGE_FOLDER = 11,
};

enum YxSyncPackageFlags : uint16_t {
    // The sender treats the package as delivered only once the results package came.
    YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS = 1,
    YX_SYNC_PACKAGE_FLAG_END_OF_DATA = 2,
};

enum YxSyncCallType : uint8_t {
    YX_SYNC_CALL_DATA = 1,
    YX_SYNC_CALL_REQUEST = 2,
    YX_SYNC_CALL_RESPONSE = 3,
    YX_SYNC_CALL_UNTRACKED = 4,
};

class YxLogger;

namespace yx::sync {

YxLogger* handlerLogger();

inline constexpr uint32_t kMaxPackageItems = 40;
inline constexpr uint32_t kMaxPackageBytes = 0xFFFF;
inline constexpr uint32_t kMaxSerializedItemBytes = 0x20000;
inline constexpr YxResult kInvalidSyncUpdate = 0xC0060001;
inline constexpr YxResult kOldSyncUpdate = 0xC0060002;
inline constexpr YxResult kSyncItemTooLarge = 0xC0060003;
inline constexpr YxResult kSyncConflictDetected = 0xC0060004;
inline constexpr YxResult kSyncConflictResolved = 0xC0060005;
inline constexpr YxResult kTemporaryFailure = 0xC0010011;
inline constexpr YxResult kNotReady = 0xC001000C;

// The name written to the log; "unknown (%d)" outside 1..11 (buffer of 24 at least).
const char* packageTypeName(uint32_t type, char* buffer, uint32_t size);
// Whether the type carries a list on the wire.
bool packageTypeCarriesItems(uint32_t type);
// Facility 5, "Temporary failure" or "Not ready": the item is tried again later.
bool isTemporaryFailure(YxResult result);

}  // namespace yx::sync

// Measures what a serialisation would write without storing it.
class YxCountingOutputStream : public YxOutputStream {
public:
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    uint32_t getCount() const { return count_; }

private:
    uint32_t count_ = 0;
};

class YxSyncPackage : public YxSerializable {
public:
    YxSyncPackage(YxSyncContentHandler* handler, uint8_t type, uint8_t callType, uint32_t dataStoreChangeCount);
    YxSyncPackage(const YxSyncPackage&) = delete;
    YxSyncPackage& operator=(const YxSyncPackage&) = delete;

    YxResult serialize(YxOutputStream* out) const override;
    ~YxSyncPackage() override = default;

    // Keeps the map read as the received package; the reader's result.
    YxResult deserialize(YxInputStream* in);

    YxResult addItem(const YxSyncItem& item);
    const YxObjectList& getItemList() const { return items_; }
    const YxObjectList& getResultsList() const { return results_; }

    YxResult setPackageParameter(int32_t key, const YxObject& value);
    YxObject getPackageParameter(int32_t key) const;
    bool hasPackageParameter(int32_t key) const;

    // Fills an "updates" package from the transaction log; moreData tells whether changes
    // remain for another package.
    YxResult prepareForSend(bool& moreData);

    bool isSyncPackageValid(const YxIntArrayMap& received) const;

    // One step of a received package; true while steps remain. allowAbort lets a temporary
    // failure stop at its item, which the next call tries again.
    bool processReceivedData(YxSyncContentHandler* handler, YxResult& result, YxObjectList& resultsOut,
                             bool allowAbort);

    // The protocol trace on "Sync.Handler"; the content id and items' short texts come from
    // the content type's information (the handler's when null).
    void dumpToLog(const YxSyncServiceContentInfo* info, bool sending, const YxTransportAddress* peer,
                   bool triggerEnabled) const;

    uint8_t getType() const { return type_; }
    uint16_t getVersion() const { return version_; }
    uint16_t getFlags() const { return flags_; }
    void setFlags(uint16_t flags) { flags_ = flags; }
    uint16_t getSessionId() const { return sessionId_; }
    uint32_t getTransactionId() const { return transactionId_; }
    uint32_t getDataStoreChangeCount() const { return dataStoreChangeCount_; }
    uint32_t getRemainingItemCount() const { return remainingItemCount_; }
    uint8_t getCallType() const { return callType_; }
    void* getRequestToken() const { return requestToken_; }
    void setRequestToken(void* token) { requestToken_ = token; }
    YxSyncContentHandler* getContentHandler() const { return handler_; }
    uint32_t getCurrentItemIndex() const { return currentItemIndex_; }
    // The items a received package carries, counted before its processing takes them; 0
    // without a list.
    uint32_t getReceivedItemCount() const;
    bool isOutdated() const { return outdated_; }
    bool isStarted() const { return started_; }
    bool isFull() const { return full_; }

private:
    enum class Fill { kAdded, kSkipped, kStop };

    YxResult addPendingChanges(bool& moreData);
    Fill addPendingChange(const YxSyncItem& change, YxResult& result, bool& moreData);
    YxResult withItemData(const YxSyncItem& change, YxSyncItem& ready, bool& drop);
    void dropChange(const YxSyncItem& change);
    void setRemainingItemCount(bool moreData);
    YxResult serializeHeader(YxIntArrayMap& map, bool withItems) const;
    void startReceived(YxSyncContentHandler* handler);
    void checkDataStoreChangeCount();
    bool dispatchByType(YxResult& result);
    bool processItemStep(YxResult& result, YxObjectList& resultsOut, bool allowAbort);
    void finishItems(YxObjectList& resultsOut);
    void dumpItem(const YxSyncServiceContentInfo* info, const YxSyncItem& item, bool sending) const;

    uint8_t type_;
    uint16_t version_ = 0;
    uint16_t flags_ = 0;
    uint16_t sessionId_ = 0;
    uint32_t transactionId_ = 0;
    uint32_t dataStoreChangeCount_;
    YxSyncContentHandler* handler_;
    YxObjectList items_;
    YxIntArrayMap parameters_;
    uint32_t countedSize_ = 0;
    bool full_ = false;
    YxObjectList results_;
    uint8_t callType_;
    void* requestToken_ = nullptr;
    YxIntArrayMap received_{YxObject()};
    uint32_t currentItemIndex_ = 0;
    uint32_t remainingItemCount_ = 0;
    bool outdated_ = false;
    bool started_ = false;
    bool itemsTaken_ = false;
};
