// A common sync database over kwdhost's /Home for the tests: a context that lays the
// service's files out as the platform does and writes down who observes it, a sync service
// of account 3 and service 256, and a concrete database that keeps its records in memory
// (each read or write of one can be made to fail).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "tools_common/run_command.h"
#include "yx/base/streams.h"
#include "yx/stores/common_client_sync_database.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_service_info.h"

namespace yx::test {

// The sqlite3 shell's rows for a statement over a file of the host.
inline std::vector<std::string> sqliteRows(const std::string& hostFile, const std::string& sql)
{
    const auto outcome = vorn::tools::run_command("sqlite3 -batch " + vorn::tools::shell_quoted(hostFile) + " " +
                                                  vorn::tools::shell_quoted(sql) + " 2>&1");
    std::vector<std::string> rows;
    std::string line;
    for (char c : outcome.out) {
        if (c == '\n') {
            rows.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return rows;
}

inline std::string narrowText(const YxString& text) { return text.isNull() ? std::string("(null)") : narrow(text); }

// The whole text, a NUL inside it included.
inline YxString text(const std::string& utf8)
{
    return YxString(utf8.c_str(), static_cast<int32_t>(utf8.size()), YxStringEncoding::UTF8);
}

struct HostContext : YxCommonSyncDatabaseContext {
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) override
    {
        // As the platform's: whole or none.
        std::string path = "/Home/yx/a" + std::to_string(account) + "/s" + std::to_string(service) + "/";
        if (!name.isNull())
            path += narrow(name);
        const YxString made(path.c_str(), -1, YxStringEncoding::UTF8);
        return made.length() == path.size() ? made : YxString(YxObject());
    }
    YxResult addClientObserver(YxClientObserver* observer) override
    {
        observers.insert(observer);
        return yx::kOk;
    }
    YxResult removeClientObserver(YxClientObserver* observer) override
    {
        observers.erase(observer);
        return yx::kOk;
    }
    std::set<YxClientObserver*> observers;
};

struct ContentInfo : YxSyncServiceContentInfo {
    uint16_t getContentId() const override { return contentId; }
    YxString toShortString(const YxSyncItemData&, uint16_t) const override { return YxString(u""); }
    bool isObjectValid(const YxSyncItemData&, uint16_t) const override { return true; }
    uint16_t contentId = 256;
};

// Makes this platform's identifiers and change keys again from their stored bytes, as the
// sync map asks.
struct CommonServiceInfo : YxSyncServiceInfo {
    uint8_t getLocalInstanceId() override { return instanceId; }
    const YxSyncServiceContentInfo* getServiceContentInfo() override { return withContent ? &content : nullptr; }
    YxResult createPlatformIdFromStream(uint16_t type, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        YxSyncItemIdentifier* id = type == YxCommonClientSyncFolderIdentifier::kDataType
                                       ? static_cast<YxSyncItemIdentifier*>(new YxCommonClientSyncFolderIdentifier)
                                       : new YxCommonClientSyncItemIdentifier;
        const YxResult read = id->deserialize(in);
        if (yx::failed(read)) {
            id->release();
            id = nullptr;
        }
        *out = id;
        return read;
    }
    YxResult createPlatformChangeKeyFromBuffer(uint16_t, const unsigned char* bytes, uint32_t length,
                                               YxSyncItemChangeKey** out) override
    {
        auto* key = new YxCommonClientSyncItemChangeKey;
        if (bytes && length) {
            YxMemoryBufferInputStream in(bytes, length);
            key->deserialize(&in);
        }
        *out = key;
        return yx::kOk;
    }
    uint8_t instanceId = 3;
    bool withContent = true;
    ContentInfo content;
};

struct HostService : YxCommonSyncDatabaseService {
    uint8_t getAccountId() const override { return account; }
    uint16_t getServiceId() const override { return service; }
    YxSyncServiceInfo* getServiceInfo() const override { return info; }
    YxSyncMap* getSyncMap() const override { return map; }
    uint8_t account = 3;
    uint16_t service = 256;
    YxSyncServiceInfo* info = nullptr;
    YxSyncMap* map = nullptr;
};

// Records by number; the item and folder identifiers are this platform's.
class RecordDatabase : public YxCommonClientSyncDatabase {
public:
    using YxCommonClientSyncDatabase::createFolderIdentifier;
    using YxCommonClientSyncDatabase::createItemIdentifier;
    using YxCommonClientSyncDatabase::getAttachmentInfo;
    using YxCommonClientSyncDatabase::YxCommonClientSyncDatabase;

    static int64_t idOf(const YxSyncItemIdentifier* id)
    {
        return static_cast<const YxCommonClientSyncItemIdentifier*>(id)->getId();
    }

    YxResult addItem(Folder*, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override
    {
        const int64_t id = nextId++;
        records[id] = data.clone();
        if (outItem)
            *outItem = createItemIdentifier(id);
        if (outKey)
            *outKey = createItemChangeKey();
        return yx::kOk;
    }
    bool hasItem(Folder*, Item* item) override { return records.count(idOf(item)) != 0; }
    // As the platform's stores read: a template gives only the keys it names, a null one all.
    YxResult getItem(Folder*, Item* item, YxSyncItemData& data, const YxSyncItemData& wanted) override
    {
        ++reads;
        if (failReads)
            return readFailure;
        const auto found = records.find(idOf(item));
        if (found == records.end())
            return yx::kNotFound;
        data = found->second.clone();
        if (data.isNull() != found->second.isNull())
            return yx::kOutOfMemory;
        for (int32_t i = data.getCount() - 1; !wanted.isNull() && i >= 0; --i)
            if (!wanted.containsKey(data.getKeyAt(i)))
                data.removeAt(i);
        return yx::kOk;
    }
    YxResult updateItem(Folder*, Item* item, const YxSyncItemData& data, Folder*, Item** outItem,
                        ChangeKey** outKey) override
    {
        updates.push_back(idOf(item));
        if (failUpdates)
            return yx::kFailed;
        // Short of memory the record stays as it was.
        const YxSyncItemData copy = data.clone();
        if (copy.isNull() != data.isNull() || copy.getCount() != data.getCount())
            return yx::kOutOfMemory;
        records[idOf(item)] = copy;
        if (outItem)
            *outItem = createItemIdentifier(idOf(item));
        if (outKey)
            *outKey = createItemChangeKey();
        return yx::kOk;
    }
    YxResult deleteItem(Folder*, Item* item) override
    {
        records.erase(idOf(item));
        return yx::kOk;
    }
    YxResult resetData() override { return yx::kOk; }
    void onSyncComplete() override { ++syncsCompleted; }

    std::map<int64_t, YxSyncItemData> records;
    std::vector<int64_t> updates;
    int64_t nextId = 1;
    int reads = 0;
    int syncsCompleted = 0;
    bool failReads = false;
    YxResult readFailure = yx::kFailed;
    bool failUpdates = false;
};

// Releases an identifier or key at the end of its scope.
template <typename T>
struct Ref {
    explicit Ref(T* p = nullptr) : ptr(p) {}
    ~Ref()
    {
        if (ptr)
            ptr->release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return ptr; }
    T* get() const { return ptr; }
    T* ptr;
};

class CommonDatabaseTest : public PortTest {
protected:
    CommonDatabaseTest() { syncService.info = &serviceInfo; }
    std::unique_ptr<RecordDatabase> openDatabase() { return std::make_unique<RecordDatabase>(&platform, &syncService); }

    HostContext platform;
    CommonServiceInfo serviceInfo;
    HostService syncService;
};

}  // namespace yx::test
