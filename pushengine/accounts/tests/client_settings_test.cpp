// The settings on their store, checked in what "settings.bin" holds: values and flags on the
// three levels, who hears of a change and when, and the storage handlers with the defaults.
#include <functional>

#include "accounts_fixture.h"
#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_settings.h"
#include "yx/accounts/settings_storage_handler.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

constexpr auto kExternal = Yx_SETTINGS_NAMESPACE_EXTERNAL;
constexpr auto kInternal = Yx_SETTINGS_NAMESPACE_INTERNAL;

// Records each change with what "settings.bin" held under the changed map at that moment.
struct Recorder : YxClientSettingsObserver {
    explicit Recorder(std::function<std::string()> onDisk) : onDisk_(std::move(onDisk)) {}
    void settingsChanged(unsigned char account, const YxObject& key, const YxObject& value) override
    {
        heard.push_back(std::to_string(account) + " " + toJson(key) + " " + toJson(value));
        disk.push_back(onDisk_());
    }
    std::vector<std::string> heard;
    std::vector<std::string> disk;

private:
    std::function<std::string()> onDisk_;
};

struct Defaults : YxClientCommonResources {
    YxObject getDefaultSettingValue(uint8_t, uint16_t service, const YxLong& key) override
    {
        return service == 0x100 && key.getValue() == 9 ? YxObject(YxInteger(900)) : YxObject();
    }
};

class Settings : public StoreTest {
protected:
    Settings() : StoreTest("settings") {}
    void SetUp() override
    {
        context.resources = &defaults;
        reopen();
    }
    void reopen()
    {
        settings.reset();
        store = openStore();
        YxResult result = 1;
        settings = std::make_unique<YxClientSettings>(store.get(), result, &context);
        EXPECT_EQ(result, 0u);
    }
    std::string flagsOf(uint8_t account, int64_t key, YxSettingsNameSpace ns = kExternal)
    {
        uint16_t flags = 0xFFFF;
        settings->getInfo(account, YxLong(key), &flags, ns);
        return std::to_string(flags);
    }

    Defaults defaults;
    ResourcesContext context;
    StorePtr store;
    std::unique_ptr<YxClientSettings> settings;
};

}  // namespace

TEST_F(Settings, ANewStoreHoldsAnEmptyGlobalLevelInEachMap)
{
    ASSERT_EQ(settings->commit(), 0u);
    YxArrayMap fresh;
    fresh.put(YxString(u"global"), YxArrayMap());
    EXPECT_EQ(stored("internal"), toJson(fresh));
    EXPECT_EQ(stored("external"), toJson(fresh));
}

TEST_F(Settings, ValuesAndFlagsOnEachLevelSurviveACommit)
{
    ASSERT_EQ(settings->setInfo(0, YxLong(7), YxShort(62), 0x40, kExternal, false), 0u);
    ASSERT_EQ(settings->setInfo(3, YxLong(14), YxInteger(4), 1, kInternal, false), 0u);
    ASSERT_EQ(settings->setServiceInfo(3, 0x100, YxLong(5), YxBoolean(true), 2, kExternal, true), 0u);
    reopen();
    uint16_t flags = 0;
    EXPECT_EQ(toJson(settings->getInfo(0, YxLong(7), &flags, kExternal)), toJson(YxShort(62)));
    EXPECT_EQ(flags, 0x40);
    EXPECT_EQ(toJson(settings->getInfo(3, YxLong(14), &flags, kInternal)), toJson(YxInteger(4)));
    EXPECT_EQ(flags, 1);
    EXPECT_TRUE(settings->getInfo(3, YxLong(14), nullptr, kExternal).isNull());  // the other map
    EXPECT_EQ(toJson(settings->getServiceInfo(3, 0x100, YxLong(5), &flags, kExternal)), toJson(YxBoolean(true)));
    EXPECT_EQ(flags, 2);
    // Flags as the store holds them: an integer beside account values, a short beside service values.
    YxArrayMap external(YxArrayMap(store->get("external")).get(YxInteger(3)));
    YxArrayMap mail(external.get(YxShort(0x100)));
    EXPECT_EQ(toJson(YxArrayMap(mail.get(YxInteger(0x101020))).get(YxLong(5))), toJson(YxShort(2)));
    YxArrayMap global(YxArrayMap(store->get("external")).get(YxString(u"global")));
    EXPECT_EQ(toJson(YxArrayMap(global.get(YxInteger(0x101020))).get(YxLong(7))), toJson(YxInteger(0x40)));
}

TEST_F(Settings, FlagsZeroDropTheFlagsEntryAndANullValueDropsBoth)
{
    ASSERT_EQ(settings->setInfo(4, YxLong(2), YxBoolean(true), 0x41, kExternal, false), 0u);
    EXPECT_EQ(flagsOf(4, 2), "65");
    ASSERT_EQ(settings->setInfo(4, YxLong(2), YxBoolean(false), 0, kExternal, true), 0u);
    EXPECT_EQ(flagsOf(4, 2), "0");
    EXPECT_EQ(
        toJson(YxArrayMap(YxArrayMap(YxArrayMap(store->get("external")).get(YxInteger(4))).get(YxInteger(0x101020)))),
        toJson(YxArrayMap()));
    ASSERT_EQ(settings->setInfo(4, YxLong(2), YxObject(), 0x41, kExternal, true), 0u);
    EXPECT_TRUE(settings->getInfo(4, YxLong(2), nullptr, kExternal).isNull());
    EXPECT_EQ(flagsOf(4, 2), "0");
    EXPECT_FALSE(settings->getGlobalInfo(4, nullptr, kExternal).isNull());  // the level stays
    EXPECT_EQ(settings->getGlobalInfo(4, nullptr, kExternal).getCount(), 0);
    EXPECT_EQ(flagsOf(9, 2), "65535");  // no level: the flags are left alone
}

TEST_F(Settings, ObserversHearTheirAccountOnlyAndServiceChangesAfterTheCommit)
{
    Recorder three([this] { return stored("external"); });
    Recorder global([this] { return stored("external"); });
    settings->addSettingsObserver(&three, 3);
    settings->addSettingsObserver(&global, 0);
    const std::string before = stored("external");

    ASSERT_EQ(settings->setInfo(3, YxLong(11), YxInteger(1), 0, kExternal, true), 0u);
    ASSERT_EQ(settings->setInfo(4, YxLong(11), YxInteger(1), 0, kExternal, true), 0u);
    ASSERT_EQ(settings->setInfo(0, YxLong(12), YxInteger(2), 0, kExternal, false), 0u);
    const std::string beforeService = stored("external");
    ASSERT_EQ(settings->setServiceInfo(3, 0x102, YxLong(int64_t{0x77} << 32 | 4), YxBoolean(true), 0, kExternal, true),
              0u);

    EXPECT_EQ(three.heard, (std::vector<std::string>{
                               "3 " + toJson(YxLong(11)) + " " + toJson(YxInteger(1)),
                               "3 " + toJson(YxLong(int64_t{0x102} << 32 | 4)) + " " + toJson(YxBoolean(true))}));
    EXPECT_EQ(global.heard, (std::vector<std::string>{"0 " + toJson(YxLong(12)) + " " + toJson(YxInteger(2))}));
    EXPECT_EQ(three.disk[0], before);         // an account change: heard before its commit
    EXPECT_NE(three.disk[1], beforeService);  // a service change: heard after its commit
    EXPECT_EQ(three.disk[1], stored("external"));
}

TEST_F(Settings, RemovingAnObserverRemovesEveryItemOfIt)
{
    Recorder twice([] { return std::string(); });
    Recorder other([] { return std::string(); });
    settings->addSettingsObserver(&twice, 3);
    settings->addSettingsObserver(&twice, 3);
    settings->addSettingsObserver(&twice, 5);
    settings->addSettingsObserver(&other, 3);
    settings->removeSettingsObserver(&twice, 3);
    settings->setInfo(3, YxLong(1), YxInteger(1), 0, kExternal, false);
    settings->setInfo(5, YxLong(1), YxInteger(1), 0, kExternal, false);
    EXPECT_EQ(twice.heard.size(), 1u);  // account 5's item is left
    EXPECT_EQ(other.heard.size(), 1u);
    settings->removeSettingsObserver(&twice);
    settings->setInfo(5, YxLong(1), YxInteger(2), 0, kExternal, false);
    EXPECT_EQ(twice.heard.size(), 1u);
}

TEST_F(Settings, AStoredMapOfTheWrongTypeIsReplacedByAFreshOne)
{
    store->put("external", YxInteger(1));
    ASSERT_EQ(store->commit(), 0u);
    reopen();
    EXPECT_FALSE(settings->getGlobalInfo(0, nullptr, kExternal).isNull());
}

TEST_F(Settings, StorageHandlersReadWithDefaultsAndNeverLetADefaultOverrideAValue)
{
    YxClientSettingsStorageHandler mail(3, 0x100, settings.get());
    const YxSetting explicitSetting{0x100, 0, 5}, defaulted{0x100, 0, 9}, missing{0x100, 0, 10};
    YxObject value;
    uint16_t flags = 0x1234;  // whatever the caller's variable held: no level of mail yet
    EXPECT_EQ(mail.getValue(defaulted, value, flags), 0u);
    EXPECT_EQ(toJson(value), toJson(YxInteger(900)));
    EXPECT_EQ(flags, 0x40);
    EXPECT_EQ(mail.getValue(missing, value, flags), 0xC0010005u);

    ASSERT_EQ(mail.setValue(explicitSetting, YxBoolean(true), 0), 0u);
    EXPECT_EQ(mail.setValue(explicitSetting, YxBoolean(false), 0x40), 0xC0090004u);
    EXPECT_EQ(mail.setValue(missing, YxInteger(1), 0x40), 0u);  // over nothing
    EXPECT_EQ(mail.setValue(missing, YxInteger(2), 0x40), 0u);  // over another default
    EXPECT_EQ(mail.setValue(explicitSetting, YxBoolean(false), 0), 0u);
    EXPECT_EQ(mail.commit(), 0u);
    reopen();
    YxClientSettingsStorageHandler again(3, 0x100, settings.get());
    EXPECT_EQ(again.getValue(missing, value, flags), 0u);
    EXPECT_EQ(toJson(value), toJson(YxInteger(2)));
    EXPECT_EQ(flags, 0x40);
    EXPECT_EQ(again.getValue(explicitSetting, value, flags), 0u);
    EXPECT_EQ(toJson(value), toJson(YxBoolean(false)));
    YxObject low, high;
    EXPECT_EQ(again.getLocalLimits(missing, low, high), 0xC0010003u);
    EXPECT_EQ(again.setRemoteLimits(missing, low, high), 0x00010001u);

    YxClientSettingsStorageHandler account(3, 0, settings.get());
    ASSERT_EQ(account.setValue(YxSetting{0, 0, 16}, YxBoolean(true), 0), 0u);
    EXPECT_TRUE(settings->getInfo(3, YxLong(16), nullptr, kExternal).getType() == YX_TYPE_BOOLEAN);
}

TEST_F(Settings, IteratorsListTheLevelsSettingsOnly)
{
    YxClientSettingsStorageHandler mail(3, 0x100, settings.get());
    EXPECT_EQ(mail.enumerateSettings(), nullptr);
    EXPECT_EQ(mail.enumerateGlobalSettings(), nullptr);
    settings->setServiceInfo(3, 0x100, YxLong(int64_t{1} << 32 | 5), YxInteger(1), 1, kExternal, false);
    settings->setServiceInfo(3, 0x100, YxLong(6), YxInteger(2), 0, kExternal, false);
    settings->setInfo(3, YxLong(16), YxInteger(3), 0, kExternal, false);
    settings->setServiceInfo(3, 0x101, YxLong(7), YxInteger(4), 0, kExternal, false);

    const auto list = [](YxIteratorBase* iterator) {
        std::vector<std::string> seen;
        void* setting = nullptr;
        while (iterator->getNext(&setting)) {
            const auto* s = static_cast<YxSetting*>(setting);
            seen.push_back(std::to_string(s->serviceId) + ":" + std::to_string(s->context) + ":" +
                           std::to_string(s->propertyId));
        }
        iterator->release();
        return seen;
    };
    EXPECT_EQ(list(mail.enumerateSettings()), (std::vector<std::string>{"256:1:5", "256:0:6"}));
    EXPECT_EQ(list(mail.enumerateGlobalSettings()), (std::vector<std::string>{"256:0:16"}));

    YxIteratorBase* iterator = mail.enumerateSettings();
    EXPECT_FALSE(iterator->remove());  // nothing handed out yet
    void* setting = nullptr;
    ASSERT_TRUE(iterator->getNext(&setting));
    EXPECT_TRUE(iterator->remove());
    iterator->release();
    EXPECT_TRUE(settings->getServiceInfo(3, 0x100, YxLong(int64_t{1} << 32 | 5), nullptr, kExternal).isNull());
}

TEST_F(Settings, AFailedCommitLeavesBothMapsForTheNextOne)
{
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1);
    EXPECT_EQ(settings->setInfo(0, YxLong(1), YxInteger(1), 0, kInternal, true), 0xC0010004u);
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(settings->setInfo(0, YxLong(2), YxInteger(2), 0, kExternal, false), 0u);
    YxClientSettingsStorageHandler handler(0, 0, settings.get());
    EXPECT_EQ(handler.commit(), 0u);
    reopen();
    EXPECT_EQ(toJson(settings->getInfo(0, YxLong(1), nullptr, kInternal)), toJson(YxInteger(1)));
    EXPECT_EQ(toJson(settings->getInfo(0, YxLong(2), nullptr, kExternal)), toJson(YxInteger(2)));
    YxClientSettingsStorageHandler reopened(0, 0, settings.get());
    Kwd::Host::WriteFaults::FailAt(1);
    settings->setInfo(0, YxLong(3), YxInteger(3), 0, kExternal, false);
    EXPECT_EQ(reopened.commit(), 0xC0010004u);  // the handler's own answer for any failure
    Kwd::Host::WriteFaults::Reset();
}

// Short of memory at any step of a write on each level: the write fails, or the value is
// there under its key with its flags. The store keeps its map in memory here.
TEST(SettingsInMemory, AWriteShortOfMemoryLandsWholeOrFails)
{
    const StorePtr store = memoryStore();
    ASSERT_TRUE(store);
    YxResult result = 1;
    YxClientSettings settings(store.get(), result, nullptr);
    struct Level {
        uint8_t account;
        uint16_t service;  // 0: the account's own level
    };
    const Level levels[] = {{0, 0}, {4, 0}, {5, 0x100}, {0, 0x102}};
    int32_t value = 0;
    for (const Level& level : levels) {
        for (int64_t n = 0;; ++n) {
            ++value;
            const YxLong key(int64_t{7} + value % 3);
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            const YxResult written = level.service == 0
                                         ? settings.setInfo(level.account, key, YxInteger(value), 0x41, kExternal, true)
                                         : settings.setServiceInfo(level.account, level.service, key, YxInteger(value),
                                                                   0x41, kExternal, true);
            const bool reached = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            if (written == 0) {
                uint16_t flags = 0;
                const YxObject found =
                    level.service == 0 ? settings.getInfo(level.account, key, &flags, kExternal)
                                       : settings.getServiceInfo(level.account, level.service, key, &flags, kExternal);
                EXPECT_EQ(toJson(found), toJson(YxInteger(value))) << "allocation " << n;
                EXPECT_EQ(flags, 0x41) << "allocation " << n;
            }
            if (!reached)
                break;
        }
    }
}

// Short of memory at any step of the first initialisation: the settings say so, or they are
// whole.
TEST(SettingsInMemory, AnInitialisationShortOfMemorySaysSoOrIsWhole)
{
    yx::testing::runOutOfMemoryAtEachStep(
        [] {
            const StorePtr store = memoryStore();
            if (!store)
                return;
            YxResult result = 1;
            YxClientSettings settings(store.get(), result, nullptr);
            if (result != 0)
                return;
            yx::testing::allowAllocations();
            EXPECT_EQ(settings.setInfo(0, YxLong(1), YxInteger(1), 0, kInternal, true), 0u);
            EXPECT_EQ(toJson(settings.getGlobalInfo(0, nullptr, kExternal)), toJson(YxArrayMap()));
        },
        [](bool) {});
}
