// The upgrade handler against the test relay: the context's check (kind 26) answered by the
// relay's upgrade service, the package fetched from its transfer peer through the resource
// transfer, what the configuration file keeps under key 12 (read by the Python judge), the
// forced upgrade's pause and the launch (kind 27).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine_on_relay.h"
#include "yx/client_accounts/client_upgrade_handler.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace yx::test {
namespace {

using namespace yx::upgrade;

const YxTransportAddress kResourcePeer(15, 7, 0);
constexpr int64_t kPackageId = (int64_t{3} << 32) | 17;

// The platform's hooks: the running build, and a completed download kept as the platform
// keeps it (the package moved to /Home/upgrade.pkg and recorded), and the launches.
class PlatformUpgrades : public YxClientUpgradeHandlerImpl {
public:
    PlatformUpgrades(YxClientTransportManager* transport, YxClientContext* context,
                     YxAutomatedDataTransferService* resources, kwdhost::Host& h)
        : YxClientUpgradeHandlerImpl(transport, context, resources), host(h)
    {}
    YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override
    {
        return new YxCheckUpdateAvailabilityRequest(YxUpgradeVersion{4, 2, 17, 3}, YxUpgradeVersion{1, 0, 5},
                                                    YxString(u"vorn-x1"), YxString(u"prov-9"), YxString(u"en_GB"));
    }
    void downloadUpgradeCompletedCallback(const YxCheckUpdateAvailabilityResponse& response,
                                          YxAbstractFile* file) override
    {
        std::ifstream in(host.HostPath(narrowOf(file->getFullFileName())), std::ios::binary);
        package.assign(std::istreambuf_iterator<char>(in), {});
        in.close();
        std::ofstream(host.HostPath("/Home/upgrade.pkg"), std::ios::binary) << package;
        file->deleteFile();
        setDownloadedUpgradeInfo(response, YxString(u"/Home/upgrade.pkg"));
    }
    void downloadUpgradeFailedCallback(const YxCheckUpdateAvailabilityResponse&, const YxError& error) override
    {
        failures.push_back(error.isNull() ? -1 : error.getCode());
    }
    // What the map says at each progress report: the bytes received so far, stored before.
    void downloadUpgradeProgressedCallback(const YxCheckUpdateAvailabilityResponse&, long received, long) override
    {
        progress.push_back(received);
        const YxIntArrayMap downloading = getCurUpgradeInfoMap().getIntArrayMap(kInfoDownloading);
        storedProgress.push_back(downloading.isNull() ? -1 : downloading.getInt(kInfoBytesReceived, -1));
    }
    void launchUpgrade(const YxString& path) override { launched.push_back(narrowOf(path)); }

    kwdhost::Host& host;
    std::string package;
    std::vector<int32_t> failures;
    std::vector<long> progress;
    std::vector<long> storedProgress;
    std::vector<std::string> launched;
};

class UpgradeOnRelay : public EngineOnRelay {
public:
    void SetUp() override
    {
        EngineOnRelay::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            simple = std::make_unique<YxSimpleDataTransferServiceProvider>(mux.get(), 0, kResourcePeer);
            mux->setContentHandler(0, yx::transfer::kDataTransferContentId, simple.get());
            creator = std::make_unique<YxAutomatedDataTransferServiceTemporaryFileCreator>(YxString(u"/Home/adt"));
            automated = std::make_unique<YxAutomatedDataTransferServiceProvider>(simple.get(), creator.get());
            resources = automated->getAutomatedDataTransferService(6, 0, &kResourcePeer);
            automated->setConnectionAvailable(true);
            automated->setEndpointAvailable(true);
            makeHandler();
        });
    }
    void TearDown() override
    {
        ui([&] {
            context->transport()->realUpgrade = nullptr;
            handler.reset();
            automated.reset();
            mux->setContentHandler(0, yx::transfer::kDataTransferContentId, nullptr);
        });
        ui([&] { simple.reset(); });
        creator.reset();
        EngineOnRelay::TearDown();
    }
    // A new handler over the same configuration, as after a restart; on the UI thread.
    void makeHandler()
    {
        context->transport()->realUpgrade = nullptr;
        handler.reset();
        handler = std::make_unique<PlatformUpgrades>(context->getTransportManager(), context.get(), resources, host);
        context->transport()->realUpgrade = handler.get();
    }
    static YxIntArrayMap answer(int32_t type, int resourceCount, YxUpgradeVersion binary = YxUpgradeVersion{4, 3, 0})
    {
        YxIntArrayMap record;
        record.put(kLatestBinaryVersion, binary.toMap());
        record.put(kLatestBrandVersion, YxUpgradeVersion{1, 0, 6}.toMap());
        record.putInt(kUpdateType, type);
        YxObjectList ids;
        for (int i = 0; i < resourceCount; ++i)
            ids.addLong(kPackageId + i);
        record.put(kUpdateResources, ids);
        record.putInt(kTotalSize, 40000);
        return record;
    }
    void script(const nlohmann::json& request)
    {
        nlohmann::json r = request;
        r["op"] = "upgrade";
        relay.require(r);
    }
    void scriptAnswer(const YxIntArrayMap& record)
    {
        // The relay reads typed values from its JSON form; the engine's bytes give it exactly.
        const auto described = runPythonValue(TypedObject(record).bytes());
        script({{"mode", "answer"}, {"response", described}});
    }
    // The relay's JSON description of a typed value, from its wire bytes.
    nlohmann::json runPythonValue(const Bytes& bytes)
    {
        const auto outcome = vorn::tools::run_command("cd '" + std::string(YX_RELAY_DIR) +
                                                      "' && python3 -c 'import json,sys; from yxrelay import yxwire; "
                                                      "print(json.dumps(yxwire.to_json(yxwire.decode(bytes.fromhex("
                                                      "sys.argv[1]))[0])))' " +
                                                      hexOf(bytes));
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        return nlohmann::json::parse(outcome.out);
    }
    // Runs a check to its end; the check task's final state.
    uint8_t check(bool manual)
    {
        const int before = reported(Yx_TASK_CHECK_FOR_UPGRADES);
        ui([&] { context->checkForUpgrades(manual); });
        EXPECT_TRUE(waitFor([&] {
            settle();
            return reported(Yx_TASK_CHECK_FOR_UPGRADES) > before;
        }));
        return lastState(Yx_TASK_CHECK_FOR_UPGRADES);
    }
    int upgradeNotifications()
    {
        int n = 0;
        ui([&] {
            for (const auto& [id, data] : taskLog.notifications)
                n += id == kNotifyUpgradeInformation;
            taskLog.notifications.clear();
        });
        return n;
    }
    void servePackage(const std::string& bytes)
    {
        relay.require(
            {{"op", "transfer"}, {"objects", {{{"id", {{"t", "long"}, {"v", kPackageId}}}, {"data", hexOf(bytes)}}}}});
    }
    // Waits until the download ended one way or the other.
    bool downloadEnded()
    {
        return waitFor([&] {
            bool ended = false;
            ui([&] { ended = !handler->package.empty() || !handler->failures.empty(); });
            return ended;
        });
    }

    std::unique_ptr<YxSimpleDataTransferServiceProvider> simple;
    std::unique_ptr<YxAutomatedDataTransferServiceTemporaryFileCreator> creator;
    std::unique_ptr<YxAutomatedDataTransferServiceProvider> automated;
    YxAutomatedDataTransferServiceImpl* resources = nullptr;
    std::unique_ptr<PlatformUpgrades> handler;
};

TEST_F(UpgradeOnRelay, ACheckCarriesTheBuildAndStoresWhatIsAvailable)
{
    for (const int32_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        scriptAnswer(answer(type, 1));
        upgradeNotifications();
        const std::size_t since = relay.eventCount();
        EXPECT_EQ(check(type == 1), Yx_TASK_STATE_COMPLETED);
        const auto seen = relay.wait({{"kind", "upgrade-check"}}, 1000, since);
        ASSERT_TRUE(seen);
        EXPECT_EQ((*seen)["silent"], type == 1) << "the manual flag travels as the silent flag";
        const auto unit = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 7}, {"command", 1}}, 1000, since);
        ASSERT_TRUE(unit);
        EXPECT_EQ((*unit)["to"]["host"], 7);
        EXPECT_EQ((*unit)["to"]["instance"], 0);
        const auto fields = judgedFields("upgrades");
        EXPECT_EQ(fields.at("format"), "1");
        EXPECT_EQ(fields.at("available.type"), std::to_string(type));
        EXPECT_EQ(fields.at("available.ids"), std::to_string(kPackageId));
        EXPECT_EQ(fields.at("checked"), "true");
        EXPECT_GE(upgradeNotifications(), 1);
    }
}

TEST_F(UpgradeOnRelay, FailedChecksNotifyAndStoreNothing)
{
    YxIntArrayMap withError = answer(1, 1);
    withError.put(kError, YxError(321));
    struct Row {
        const char* why;
        std::function<void()> script;
        long long wait;
    };
    const Row rows[] = {
        {"two resources", [&] { scriptAnswer(answer(1, 2)); }, 0},
        {"an error under key 0", [&] { scriptAnswer(withError); }, 0},
        {"a NACK",
         [&] {
             script({{"mode", "nack"}, {"reason", 23}});
         },
         0},
        {"silence",
         [&] {
             script({{"mode", "silent"}});
         },
         120001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        row.script();
        upgradeNotifications();
        const int before = reported(Yx_TASK_CHECK_FOR_UPGRADES);
        const std::size_t since = relay.eventCount();
        ui([&] { context->checkForUpgrades(true); });
        settle();
        ASSERT_TRUE(relay.wait({{"kind", "upgrade-check"}}, 5000, since));
        if (row.wait)
            advance(row.wait);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return reported(Yx_TASK_CHECK_FOR_UPGRADES) > before;
        }));
        EXPECT_NE(lastState(Yx_TASK_CHECK_FOR_UPGRADES), Yx_TASK_STATE_COMPLETED);
        EXPECT_EQ(upgradeNotifications(), 1) << "notification 8 for the failure";
        EXPECT_EQ(judgedFields("upgrades").at("available.type"), "null");
    }
}

TEST_F(UpgradeOnRelay, TheDownloadedPackageIsThePeersByteForByte)
{
    const std::string package = pattern(100000, 5);
    servePackage(package);
    scriptAnswer(answer(2, 1));
    ASSERT_EQ(check(false), Yx_TASK_STATE_COMPLETED);
    const uint32_t requirements = context->connection()->connectionRequirements;
    upgradeNotifications();
    // Read in the same turn of the loop: on a slow machine the whole download can end, and give
    // its requirement back, before this thread looks again.
    ui([&] {
        EXPECT_EQ(context->downloadUpgrade(), yx::kOk);
        EXPECT_EQ(context->connection()->connectionRequirements, requirements + 1);
    });
    ASSERT_TRUE(downloadEnded());
    ui([&] { EXPECT_TRUE(handler->failures.empty()); });
    EXPECT_TRUE(handler->package == package) << "byte for byte";
    ASSERT_FALSE(handler->progress.empty());
    EXPECT_EQ(handler->storedProgress, handler->progress) << "each report's bytes are in key 12 first";
    EXPECT_EQ(handler->progress.back(), static_cast<long>(package.size()));
    EXPECT_GE(upgradeNotifications(), 2) << "the download's progress is announced";
    const auto fields = judgedFields("upgrades");
    EXPECT_EQ(fields.at("downloaded.path"), "/Home/upgrade.pkg");
    EXPECT_EQ(fields.at("downloading.id"), "null");
    EXPECT_EQ(fields.at("available.type"), "null");
    EXPECT_EQ(context->connection()->connectionRequirements, requirements) << "released when it finished";

    // A restart finds it; the install task launches it and the record goes.
    ui([&] {
        makeHandler();
        EXPECT_TRUE(handler->isUpgradeDownloaded());
        context->realInstall = true;
        context->installDownloadedUpgrade();
    });
    settle();
    settle();
    EXPECT_EQ(handler->launched, std::vector<std::string>{"/Home/upgrade.pkg"});
    EXPECT_EQ(judgedFields("upgrades").at("downloaded.path"), "null");
}

TEST_F(UpgradeOnRelay, AForcedDownloadPausesAndEndsTheLink)
{
    servePackage(pattern(5000, 6));
    scriptAnswer(answer(0, 1));
    ASSERT_EQ(check(false), Yx_TASK_STATE_COMPLETED);
    ui([&] {
        context->connection()->calls.clear();
        EXPECT_EQ(context->downloadUpgrade(), yx::kOk);
    });
    ASSERT_TRUE(downloadEnded());
    ui([&] {
        const Calls& calls = context->connection()->calls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), call("disableConnectivity", 7, -1)), calls.end());
        EXPECT_TRUE(context->isPaused());
        EXPECT_EQ(context->getPauseReason(), Yx_PAUSE_REASON_FORCED_UPGRADE);
        EXPECT_TRUE(handler->isForcedUpgradeDownloaded());
    });
}

TEST_F(UpgradeOnRelay, ADownloadThatFailsOrIsCancelledLeavesNothingBehind)
{
    scriptAnswer(answer(1, 1));
    ASSERT_EQ(check(false), Yx_TASK_STATE_COMPLETED);
    // The peer does not have it: the download fails and its records go.
    ui([&] { EXPECT_EQ(context->downloadUpgrade(), yx::kOk); });
    ASSERT_TRUE(downloadEnded());
    ui([&] { EXPECT_EQ(handler->failures.size(), 1u); });
    EXPECT_EQ(judgedFields("upgrades").at("downloading.id"), "null");

    // Held by a silent peer, then cancelled.
    relay.require({{"op", "transfer"}, {"silent", true}});
    servePackage(pattern(5000, 7));
    ui([&] {
        handler->failures.clear();
        EXPECT_EQ(context->downloadUpgrade(), yx::kOk);
        EXPECT_TRUE(handler->isDownloadingUpgrade());
    });
    EXPECT_EQ(judgedFields("upgrades").at("downloading.id"), std::to_string(kPackageId));
    ui([&] {
        EXPECT_EQ(context->cancelDownloadUpgrade(), yx::kOk);
        EXPECT_FALSE(handler->isDownloadingUpgrade());
        EXPECT_EQ(context->cancelDownloadUpgrade(), YxResult{0xC0010005}) << "nothing left to cancel";
    });
    EXPECT_EQ(judgedFields("upgrades").at("downloading.id"), "null");
}

TEST_F(UpgradeOnRelay, ADownloadedPackageNotNewerIsDeleted)
{
    servePackage(pattern(3000, 8));
    // Lower major, higher builds: a downgrade.
    scriptAnswer(answer(2, 1, YxUpgradeVersion{3, 9, 9999}));
    ASSERT_EQ(check(false), Yx_TASK_STATE_COMPLETED);
    ui([&] { EXPECT_EQ(context->downloadUpgrade(), yx::kOk); });
    ASSERT_TRUE(downloadEnded());
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/upgrade.pkg")));
    ui([&] { EXPECT_FALSE(handler->isUpgradeDownloaded()); });
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/upgrade.pkg")));
    EXPECT_EQ(judgedFields("upgrades").at("downloaded.path"), "null");
}

}  // namespace
}  // namespace yx::test
