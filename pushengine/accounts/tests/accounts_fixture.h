// What the accounts tests share: a transactional store over two files of kwdhost's device
// folder, opened and reopened as the context would, and the values its primary file holds.
#pragma once

#include <memory>
#include <string>

#include "port_fixture.h"
#include "yx/accounts/accounts_context.h"
#include "value_json.h"
#include "yx/base/file_utils.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {

struct StoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};
using StorePtr = std::unique_ptr<IYxTransactionalStore, StoreDeleter>;

// A store that keeps its map in memory, for the tests of what lies above the files; null
// when memory runs out.
inline StorePtr memoryStore()
{
    IYxTransactionalStore* made = nullptr;
    createYxMemTransactionalStore(&made);
    return StorePtr(made);
}

// A context that offers only the common resources: what the configuration and the settings
// ask of it.
struct ResourcesContext : YxAccountsContext {
    YxClientCommonResources* getCommonResources() override { return resources; }
    YxClientTaskProcessor* getRootProcessor() override { return nullptr; }
    YxResult scheduleCallbackPlat(YxClientTask*, uint32_t) override { return yx::kFailed; }
    YxResult scheduleCallbackAbsPlat(YxClientTask*, const YxDateTime&) override { return yx::kFailed; }
    YxResult taskCancelledPlat(YxClientTask*) override { return yx::kFailed; }
    int32_t getTaskMaxDelayCount(YxClientTask*) override { return 8; }
    void callAsyncCompletionHandler(YxClientTask*) override {}
    int32_t getConnectionState() override { return 1; }
    void establishConnection(int32_t) override {}

    YxClientCommonResources* resources = nullptr;
};

class StoreTest : public PortTest {
protected:
    explicit StoreTest(std::string name) : primary_("/Home/" + name + ".bin"), temporary_("/Home/" + name + ".tmp") {}

    StorePtr openStore()
    {
        IYxTransactionalStore* store = nullptr;
        EXPECT_EQ(createYxTransactionalStore(engineFile(primary_).release(), engineFile(temporary_).release(), &store),
                  0u);
        return StorePtr(store);
    }
    // What the primary file holds under the key, read back from the disk.
    std::string stored(const char* key)
    {
        YxObject map;
        EXPECT_EQ(YxFileUtils::readFromBinaryFile(engineFile(primary_).get(), map), 0u);
        return toJson(YxArrayMap(map).get(yx::sync::storeKey(key)));
    }
    const std::string& primaryPath() const { return primary_; }

private:
    std::string primary_;
    std::string temporary_;
};

}  // namespace yx::test
