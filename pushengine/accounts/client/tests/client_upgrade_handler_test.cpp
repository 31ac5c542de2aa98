// The upgrade handler over the context's configuration, with a resource transfer that
// records what it is asked: what is stored under key 12 (read back by the Python judge of
// the configuration file), when an upgrade counts as available, downloading or downloaded,
// which downloaded file is newer than the device, and the forced upgrade's pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "connection_fixture.h"
#include "cut_sweep.h"
#include "kwd/host/write_faults.h"
#include "python_judge.h"
#include "yx/client_accounts/client_upgrade_handler.h"
#include "yx/sync/transactional_store.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace yx::test {
namespace {

using namespace yx::upgrade;

// The resource transfer as the handler uses it: downloads started, cancelled and asked for.
class RecordingResources : public YxAutomatedDataTransferService {
public:
    YxResult activate() override { return yx::kOk; }
    YxResult startDownload(YxObject id, YxObject) override
    {
        calls.push_back("start:" + std::to_string(YxLong(id).getValue()));
        if (yx::succeeded(startResult))
            active[YxLong(id).getValue()] = true;
        return startResult;
    }
    YxResult pauseDownload(YxObject) override { return yx::kOk; }
    YxResult resumeDownload(YxObject) override { return yx::kOk; }
    YxResult cancelDownload(YxObject id) override
    {
        calls.push_back("cancel:" + std::to_string(YxLong(id).getValue()));
        active.erase(YxLong(id).getValue());
        return yx::kOk;
    }
    YxResult getDownloadStatus(YxObject id, bool* paused, long* got, long* total) override
    {
        if (!active.count(YxLong(id).getValue()))
            return yx::kNotFound;
        *paused = false;
        *got = received;
        *total = 1000;
        return yx::kOk;
    }
    YxObjectList getPendingDownloads() override { return YxObjectList(); }
    YxResult cancelAllDownloads() override { return yx::kOk; }
    bool hasPendingDownloads() const override { return !active.empty(); }
    YxResult startUpload(YxObject, YxObject) override { return yx::kUnsupported; }
    YxResult pauseUpload(YxObject) override { return yx::kUnsupported; }
    YxResult resumeUpload(YxObject) override { return yx::kUnsupported; }
    YxResult cancelUpload(YxObject) override { return yx::kUnsupported; }
    YxResult cancelAllUploads() override { return yx::kUnsupported; }
    YxResult getUploadStatus(YxObject, bool*, long*, long*) override { return yx::kUnsupported; }
    YxObjectList getPendingUploads() override { return YxObjectList(); }
    bool hasPendingUploads() const override { return false; }
    YxObjectList getReceivedObjects() override { return YxObjectList(); }
    YxResult getReceivedData(YxObject, YxObject*, YxObject*, YxInputStream**, long*) override
    {
        return yx::kUnsupported;
    }
    YxResult consumeReceivedObject(YxObject, YxAbstractFile** file) override
    {
        *file = consumable ? YxAbstractFile::instantiate(YxString(u"/Home/received.pkg")) : nullptr;
        return consumable ? yx::kOk : yx::kNotFound;
    }
    void addReceptionObserver(YxDataTransferReceptionObserver*) override {}
    void removeReceptionObserver(YxDataTransferReceptionObserver*) override {}
    void addTransmissionObserver(YxDataTransferTransmissionObserver*) override {}
    void removeTransmissionObserver(YxDataTransferTransmissionObserver*) override {}
    void addDataProvider(YxDataTransferDataProvider*) override {}
    void removeDataProvider(YxDataTransferDataProvider*) override {}

    std::vector<std::string> calls;
    std::map<int64_t, bool> active;
    YxResult startResult = yx::kOk;
    long received = 0;
    bool consumable = true;
};

// The platform's hooks as doubles: the device's build, and what was launched.
class PlatformUpgrades : public YxClientUpgradeHandlerImpl {
public:
    using YxClientUpgradeHandlerImpl::YxClientUpgradeHandlerImpl;
    YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override
    {
        return new YxCheckUpdateAvailabilityRequest(binary, brand, YxString(u"vorn"), YxString(u"p"), YxString(u"en"));
    }
    void launchUpgrade(const YxString& path) override { launched.push_back(path); }
    void downloadUpgradeFailedCallback(const YxCheckUpdateAvailabilityResponse&, const YxError& error) override
    {
        failures.push_back(error.isNull() ? -1 : error.getCode());
    }
    void downloadUpgradeCompletedCallback(const YxCheckUpdateAvailabilityResponse&, YxAbstractFile* file) override
    {
        completed.push_back(file != nullptr);
    }
    YxUpgradeVersion binary = YxUpgradeVersion{4, 2, 17};
    YxUpgradeVersion brand = YxUpgradeVersion{1, 0, 5};
    std::vector<YxString> launched;
    std::vector<int32_t> failures;
    std::vector<bool> completed;
};

constexpr int64_t kPackageId = (int64_t{5} << 32) | 9;

class UpgradeHandler : public ConnectionManagerTest {
protected:
    UpgradeHandler() : ConnectionManagerTest("[storage]\nHome=200000\n", true)
    {
        ui([&] { handler = std::make_unique<PlatformUpgrades>(ctx().transport(), context.get(), &resources); });
        observer.events.clear();
    }
    ~UpgradeHandler() override
    {
        ui([&] { handler.reset(); });
    }
    static YxIntArrayMap response(int32_t type, int resources, YxUpgradeVersion binary = YxUpgradeVersion{4, 3, 0},
                                  YxUpgradeVersion brand = YxUpgradeVersion{1, 0, 6})
    {
        YxIntArrayMap record;
        record.put(kLatestBinaryVersion, binary.toMap());
        record.put(kLatestBrandVersion, brand.toMap());
        record.putInt(kUpdateType, type);
        YxObjectList ids;
        for (int i = 0; i < resources; ++i)
            ids.addLong(kPackageId + i);
        record.put(kUpdateResources, ids);
        return record;
    }
    std::map<std::string, std::string> judged()
    {
        std::map<std::string, std::string> fields;
        for (const std::string& line :
             runPython("upgrade_ping_judge.py '" + hostPath("/Home/cfg.bin") + "' upgrades")) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }
    int notifications()
    {
        const int n =
            static_cast<int>(std::count(observer.events.begin(), observer.events.end(), call("notification", 8)));
        observer.events.clear();
        return n;
    }
    void writeFile(const std::string& path, const std::string& bytes = "package")
    {
        std::ofstream(hostPath(path), std::ios::binary) << bytes;
    }
    bool fileExists(const std::string& path) { return std::ifstream(hostPath(path)).good(); }
    // A downloaded upgrade of the type at the path, as the completed-download hook records it.
    void downloaded(int32_t type, const std::string& path, YxUpgradeVersion binary = YxUpgradeVersion{4, 3, 0},
                    YxUpgradeVersion brand = YxUpgradeVersion{1, 0, 6})
    {
        ui([&] {
            handler->setDownloadedUpgradeInfo(YxCheckUpdateAvailabilityResponse(response(type, 1, binary, brand)),
                                              YxString(path.c_str(), -1, YxStringEncoding::UTF8));
        });
    }

    RecordingResources resources;
    std::unique_ptr<PlatformUpgrades> handler;
};

TEST_F(UpgradeHandler, AnAvailableUpgradeIsStoredInTheConfigurationAndAnnounced)
{
    ui([&] { handler->updateLastAvailableUpgradeCheckTime(); });
    EXPECT_EQ(notifications(), 0) << "the check time is stored quietly";
    ui([&] {
        handler->setAvailableUpgradeInfo(YxIntArrayMap());
        handler->setAvailableUpgradeInfo(YxIntArrayMap(YxObject()));
    });
    EXPECT_EQ(notifications(), 0) << "an empty or null answer is not an upgrade";
    ui([&] { handler->setAvailableUpgradeInfo(response(1, 1)); });
    EXPECT_EQ(notifications(), 1);
    auto fields = judged();
    EXPECT_EQ(fields["format"], "1");
    EXPECT_EQ(fields["available.type"], "1");
    EXPECT_EQ(fields["available.ids"], std::to_string(kPackageId));
    EXPECT_EQ(fields["checked"], "true");
    ui([&] {
        EXPECT_TRUE(handler->isUpgradeAvailable());
        EXPECT_FALSE(handler->isForcedUpgradeAvailable());
    });
}

TEST_F(UpgradeHandler, AnAvailableUpgradeWithoutExactlyOneResourceIsCleared)
{
    for (const int count : {0, 2}) {
        SCOPED_TRACE(count);
        ui([&] {
            handler->setAvailableUpgradeInfo(response(0, count));
            EXPECT_FALSE(handler->isForcedUpgradeAvailable());
            EXPECT_FALSE(handler->isUpgradeAvailable());
        });
        EXPECT_EQ(judged()["available.type"], "null");
    }
}

TEST_F(UpgradeHandler, ADownloadStartsTracksProgressAndCancels)
{
    ui([&] { EXPECT_EQ(handler->downloadUpgrade(), YxResult{0xC0010005}) << "nothing available"; });
    ui([&] { EXPECT_EQ(handler->cancelDownloadUpgrade(), YxResult{0xC0010005}) << "nothing downloading"; });
    EXPECT_TRUE(resources.calls.empty());

    ui([&] { handler->setAvailableUpgradeInfo(response(0, 1)); });
    const uint32_t before = ctx().manager()->connectionRequirements;
    ui([&] { EXPECT_EQ(handler->downloadUpgrade(), yx::kOk); });
    EXPECT_EQ(resources.calls, std::vector<std::string>{"start:" + std::to_string(kPackageId)});
    EXPECT_EQ(ctx().manager()->connectionRequirements, before + 1);
    EXPECT_EQ(judged()["downloading.id"], std::to_string(kPackageId));
    ui([&] {
        EXPECT_TRUE(handler->isDownloadingUpgrade());
        EXPECT_TRUE(handler->isDownloadingForcedUpgrade());
    });

    notifications();
    ui([&] { handler->receptionProgressed(YxLong(kPackageId + 1), YxObject(), 10, 1000); });
    EXPECT_EQ(notifications(), 0) << "another resource's progress only logs";
    ui([&] { handler->receptionProgressed(YxLong(kPackageId), YxObject(), 480, 1000); });
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(judged()["downloading.bytes"], "480");
    resources.received = 480;
    ui([&] {
        bool started = true;
        long got = 0, total = 0;
        EXPECT_TRUE(handler->getDownloadingUpgradeProgress(&started, &got, &total));
        EXPECT_EQ(got, 480);
        EXPECT_EQ(total, 1000);
        EXPECT_EQ(handler->cancelDownloadUpgrade(), yx::kOk);
        EXPECT_FALSE(handler->isDownloadingUpgrade());
    });
    EXPECT_EQ(resources.calls.back(), "cancel:" + std::to_string(kPackageId));
    EXPECT_EQ(ctx().manager()->connectionRequirements, before);
    EXPECT_EQ(judged()["downloading.id"], "null");
}

TEST_F(UpgradeHandler, AFailedStartIsStillRecordedAndAGoneDownloadIsForgotten)
{
    ui([&] { handler->setAvailableUpgradeInfo(response(1, 1)); });
    resources.startResult = yx::kFailed;
    const uint32_t before = ctx().manager()->connectionRequirements;
    ui([&] { EXPECT_EQ(handler->downloadUpgrade(), yx::kFailed); });
    EXPECT_EQ(ctx().manager()->connectionRequirements, before) << "no requirement for a download that did not start";
    EXPECT_EQ(judged()["downloading.id"], std::to_string(kPackageId));
    ui([&] { EXPECT_FALSE(handler->isDownloadingUpgrade()) << "the transfer does not know it"; });
    EXPECT_EQ(judged()["downloading.id"], "null");
}

TEST_F(UpgradeHandler, ReceptionEndsFailOrFinishOnlyTheDownloadingResource)
{
    struct Row {
        const char* why;
        std::function<void(PlatformUpgrades&)> end;
        std::vector<int32_t> failures;
        std::vector<bool> completed;
    };
    const Row rows[] = {
        {"failed",
         [](PlatformUpgrades& h) { h.receptionFailed(YxLong(kPackageId), YxObject(), YxError(104)); },
         {104},
         {}},
        {"canceled", [](PlatformUpgrades& h) { h.receptionCanceled(YxLong(kPackageId), YxObject()); }, {-1}, {}},
        {"another resource failed",
         [](PlatformUpgrades& h) { h.receptionFailed(YxLong(kPackageId + 1), YxObject(), YxError(104)); },
         {},
         {}},
        {"another resource canceled",
         [](PlatformUpgrades& h) { h.receptionCanceled(YxLong(kPackageId + 1), YxObject()); },
         {},
         {}},
        // Another object of the resource transfer is not the package, whatever it holds.
        {"another resource finished",
         [](PlatformUpgrades& h) { h.receptionFinished(YxLong(kPackageId + 1), YxObject()); },
         {},
         {}},
        {"a resource named by an integer finished",
         [](PlatformUpgrades& h) { h.receptionFinished(YxInteger(9), YxObject()); },
         {},
         {}},
        {"finished", [](PlatformUpgrades& h) { h.receptionFinished(YxLong(kPackageId), YxObject()); }, {}, {true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ui([&] {
            handler->setAvailableUpgradeInfo(response(2, 1));
            handler->setDownloadingInfo(YxLong(kPackageId), YxCheckUpdateAvailabilityResponse(response(2, 1)));
            handler->failures.clear();
            handler->completed.clear();
            row.end(*handler);
        });
        EXPECT_EQ(handler->failures, row.failures);
        EXPECT_EQ(handler->completed, row.completed);
    }
    resources.consumable = false;
    ui([&] {
        handler->failures.clear();
        handler->receptionFinished(YxLong(kPackageId), YxObject());
    });
    EXPECT_EQ(handler->failures, std::vector<int32_t>{100}) << "a file that cannot be taken fails the download";
}

// The device at 4.2.17 (brand 1.0.5): a package is newer only when both its binary and its
// brand version are ahead, compared major, then build high, then build low.
TEST_F(UpgradeHandler, OnlyANewerDownloadedPackageIsKept)
{
    struct Row {
        const char* why;
        YxUpgradeVersion binary, brand;
        bool kept;
    };
    const Row rows[] = {
        {"newer build low", YxUpgradeVersion{4, 2, 18}, YxUpgradeVersion{1, 0, 6}, true},
        {"newer build high", YxUpgradeVersion{4, 3, 0}, YxUpgradeVersion{1, 1, 0}, true},
        {"newer major, lower builds", YxUpgradeVersion{5, 0, 0}, YxUpgradeVersion{2, 0, 0}, true},
        {"the same binary", YxUpgradeVersion{4, 2, 17}, YxUpgradeVersion{1, 0, 6}, false},
        {"older brand", YxUpgradeVersion{4, 3, 0}, YxUpgradeVersion{1, 0, 4}, false},
        {"lower major with a higher build: a downgrade", YxUpgradeVersion{3, 9, 9999}, YxUpgradeVersion{1, 0, 6},
         false},
        {"build low beyond four digits is no build high", YxUpgradeVersion{4, 1, 20000}, YxUpgradeVersion{1, 0, 6},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        writeFile("/Home/upgrade.pkg");
        downloaded(2, "/Home/upgrade.pkg", row.binary, row.brand);
        bool isDownloaded = false;
        ui([&] { isDownloaded = handler->isUpgradeDownloaded(); });
        EXPECT_EQ(isDownloaded, row.kept);
        EXPECT_EQ(fileExists("/Home/upgrade.pkg"), row.kept) << "a package not newer is deleted";
        EXPECT_EQ(judged()["downloaded.path"], row.kept ? "/Home/upgrade.pkg" : "null");
    }
}

TEST_F(UpgradeHandler, ADownloadedRecordWithoutItsFileOrWithAFolderIsDropped)
{
    downloaded(2, "/Home/missing.pkg");
    ui([&] { EXPECT_FALSE(handler->isUpgradeDownloaded()); });
    EXPECT_EQ(judged()["downloaded.path"], "null");
    std::filesystem::create_directories(hostPath("/Home/pkgdir"));
    downloaded(2, "/Home/pkgdir");
    ui([&] { EXPECT_FALSE(handler->isUpgradeDownloaded()); });
    EXPECT_TRUE(std::filesystem::is_directory(hostPath("/Home/pkgdir"))) << "a folder is never deleted";
}

TEST_F(UpgradeHandler, AForcedDownloadPausesUntilLaunchedOrCleared)
{
    unpause();
    writeFile("/Home/forced.pkg");
    downloaded(0, "/Home/forced.pkg");
    ui([&] {
        EXPECT_TRUE(context->isPaused());
        EXPECT_EQ(context->getPauseReason(), Yx_PAUSE_REASON_FORCED_UPGRADE);
        EXPECT_TRUE(handler->isForcedUpgradeDownloaded());
        EXPECT_TRUE(handler->isForcedUpgradeAvailable()) << "no available record: the downloaded one answers";
    });
    EXPECT_EQ(judged()["available.type"], "null") << "a download replaces the available record";
    ui([&] { handler->launchPendingUpgrade(); });
    ASSERT_EQ(handler->launched.size(), 1u);
    EXPECT_EQ(std::u16string(handler->launched[0].c_str()), u"/Home/forced.pkg");
    EXPECT_EQ(judged()["downloaded.path"], "null");
    ui([&] {
        handler->launchPendingUpgrade();
        EXPECT_EQ(handler->launched.size(), 1u) << "nothing left to run";
        EXPECT_FALSE(context->isPaused()) << "nothing pending: the pause for it ends";
    });
}

// The install task runs a package only while its record still holds: the file is there, it
// names the upgrade it came for and that upgrade is newer than the device.
TEST_F(UpgradeHandler, OnlyAValidDownloadedPackageIsLaunched)
{
    YxIntArrayMap withoutId = response(2, 1);
    withoutId.remove(kUpdateResources);
    struct Row {
        const char* why;
        std::function<void()> record;
        bool launched;
        bool namesTheFile = true;
    };
    const Row rows[] = {
        {"a newer package", [&] { downloaded(2, "/Home/upgrade.pkg"); }, true},
        {"not newer",
         [&] {
             downloaded(2, "/Home/upgrade.pkg", YxUpgradeVersion{4, 2, 17});
         },
         false},
        {"a downgrade",
         [&] {
             downloaded(2, "/Home/upgrade.pkg", YxUpgradeVersion{3, 9, 9999});
         },
         false},
        {"its file gone",
         [&] {
             downloaded(2, "/Home/upgrade.pkg");
             std::filesystem::remove(hostPath("/Home/upgrade.pkg"));
         },
         false},
        {"an empty path", [&] { downloaded(2, ""); }, false, false},
        {"no resource id",
         [&] {
             ui([&] {
                 handler->setDownloadedUpgradeInfo(YxCheckUpdateAvailabilityResponse(withoutId),
                                                   YxString(u"/Home/upgrade.pkg"));
             });
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        writeFile("/Home/upgrade.pkg");
        row.record();
        ui([&] {
            handler->launched.clear();
            handler->launchPendingUpgrade();
        });
        EXPECT_EQ(handler->launched.size(), row.launched ? 1u : 0u);
        EXPECT_EQ(judged()["downloaded.path"], "null") << "launched or found invalid, the record goes";
        if (!row.launched && row.namesTheFile) {
            EXPECT_FALSE(fileExists("/Home/upgrade.pkg")) << "an invalid package is deleted, not kept";
        }
    }
}

TEST_F(UpgradeHandler, ANewDownloadDeletesTheOldPackage)
{
    writeFile("/Home/old.pkg");
    downloaded(2, "/Home/old.pkg");
    ui([&] {
        handler->setAvailableUpgradeInfo(response(2, 1));
        EXPECT_EQ(handler->downloadUpgrade(), yx::kOk);
    });
    EXPECT_FALSE(fileExists("/Home/old.pkg"));
    EXPECT_EQ(judged()["downloaded.path"], "null");
}

TEST_F(UpgradeHandler, TheCheckTaskTakesTheAnswer)
{
    unpause();
    uint32_t id = 0;
    ui([&] { id = context->addLocalAsyncTask(Yx_TASK_CHECK_FOR_UPGRADES, YxBoolean(false), 3600000, true); });
    ui([&] {
        YxClientTask* task = context->getTask(id);
        context->taskInProgress(task, 60000, false);
        handler->checkUpgradeAvailabilityCompletedCallback(reinterpret_cast<void*>(uintptr_t{id}),
                                                           YxCheckUpdateAvailabilityResponse(response(0, 1)));
        EXPECT_EQ(task->state, Yx_TASK_STATE_COMPLETED);
        EXPECT_EQ(YxIntArrayMap(task->getTaskResponseData()).getInt(kUpdateType, -1), 0);
        // A late or unknown answer finds no task to complete.
        handler->checkUpgradeAvailabilityFailedCallback(reinterpret_cast<void*>(uintptr_t{id}), YxError(105));
        EXPECT_EQ(task->state, Yx_TASK_STATE_COMPLETED);
        handler->checkUpgradeAvailabilityFailedCallback(reinterpret_cast<void*>(uintptr_t{99999}), YxError(105));
    });
}

// Over the transport manager alone, as the platform makes it: the manager's multiplexer and
// resource transfer, which takes the download.
TEST_F(UpgradeHandler, TheTransportManagersPartsServeAHandlerMadeFromIt)
{
    ui([&] {
        ASSERT_NE(ctx().transport()->getResourceDataTransferService(), nullptr);
        YxClientUpgradeHandlerImpl made(ctx().transport());
        const YxTransportAddress service(15, 7, 0);
        EXPECT_TRUE(made.getUpgradeServiceAddress()->equals(&service));
        made.setAvailableUpgradeInfo(response(1, 1));
        const uint32_t before = ctx().manager()->connectionRequirements;
        EXPECT_EQ(made.downloadUpgrade(), yx::kOk) << "queued until the link is up";
        EXPECT_EQ(made.getDownloadingUpgradeResourceId().getValue(), kPackageId);
        EXPECT_EQ(ctx().manager()->connectionRequirements, before + 1);
        EXPECT_TRUE(yx::succeeded(made.cancelDownloadUpgrade()));
        EXPECT_EQ(ctx().manager()->connectionRequirements, before);
    });
}

// A write of key 12 that fails at any step leaves the file with the old or the new map (or
// the store's journal with it), and the next write brings the file to what the handler
// holds: nothing recorded is lost.
TEST_F(UpgradeHandler, AFailedWriteOfTheUpgradeMapLosesNothing)
{
    ui([&] { handler->setAvailableUpgradeInfo(response(2, 1)); });
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        const std::string before = judged()["available.type"];
        const std::string wanted = before == "1" ? "2" : "1";
        long taken = 0;
        ui([&] {
            Kwd::Host::WriteFaults::FailAt(step);
            handler->setAvailableUpgradeInfo(response(std::stoi(wanted), 1));
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
        });
        // Cut between the journal and its replacing the file, the journal holds the state.
        if (fileExists("/Home/cfg.bin")) {
            const std::string now = judged()["available.type"];
            EXPECT_TRUE(now == before || now == wanted) << now;
        } else {
            EXPECT_TRUE(fileExists("/Home/cfg.tmp"));
        }
        ui([&] { handler->updateLastAvailableUpgradeCheckTime(); });
        EXPECT_EQ(judged()["available.type"], wanted) << "the next write carries it";
        if (step > taken)
            break;
    }
}

// The end of a download moves the package from downloading to downloaded and drops the
// available record: a write failing at any step leaves the file before the move or after it.
TEST_F(UpgradeHandler, AFailedWriteEndingADownloadLeavesTheOldStateOrTheNew)
{
    const YxCheckUpdateAvailabilityResponse offered(response(2, 1));
    const std::vector<std::string> before{"2", std::to_string(kPackageId), "null"},
        after{"null", "null", "/Home/upgrade.pkg"};
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        ui([&] {
            handler->clearDownloadedUpgradeInfo();
            handler->setAvailableUpgradeInfo(offered);
            handler->setDownloadingInfo(YxLong(kPackageId), offered);
        });
        long taken = 0;
        ui([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            handler->setDownloadedUpgradeInfo(offered, YxString(u"/Home/upgrade.pkg"));
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
        });
        if (fileExists("/Home/cfg.bin")) {
            auto fields = judged();
            const std::vector<std::string> now{fields["available.type"], fields["downloading.id"],
                                               fields["downloaded.path"]};
            EXPECT_TRUE(now == before || now == after) << ::testing::PrintToString(now);
        }
        if (step > taken)
            break;
    }
}

// A power cut at any write of key 12: the configuration opened afterwards, as at the next
// start, finds the old map or the new one, whole.
TEST_F(UpgradeHandler, ACutAtAnyWriteOfTheUpgradeMapLeavesTheOldOrTheNew)
{
    ui([&] { handler->setAvailableUpgradeInfo(response(2, 1)); });
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        ui([&] {
            cut = cutAt(step, [&] {
                handler->setAvailableUpgradeInfo(response(1, 1));
                return true;
            });
        });
        IYxTransactionalStore* store = nullptr;
        ASSERT_EQ(createYxTransactionalStore(engineFile("/Home/cfg.bin").release(),
                                             engineFile("/Home/cfg.tmp").release(), &store),
                  0u);
        const YxObject stored = store->get(YxClientConfig::globalKeyName(Yx_CFG_AVAILABLE_UPGRADES));
        destroyYxTransactionalStore(store);
        ASSERT_EQ(stored.getType(), YX_TYPE_INT_ARRAY_MAP) << "key 12 is never lost";
        const YxCheckUpdateAvailabilityResponse available(YxIntArrayMap(stored).getIntArrayMap(kInfoAvailable));
        ASSERT_FALSE(available.isNull()) << "the available record is never half written";
        const int32_t type = available.getUpdateType();
        EXPECT_TRUE(type == 2 || type == 1) << type;
        EXPECT_EQ(available.getAvailableUpgradeId().getValue(), kPackageId) << "the map is whole";
        if (!cut) {
            EXPECT_EQ(type, 1) << "uncut, the new map";
            EXPECT_GT(step, 1) << "the sweep reached the writes";
        }
    }
}

// Key 12 is read back from the file: a downloading record that lost its answer is no forced
// download, and its end records nothing that could run.
TEST_F(UpgradeHandler, ADownloadingRecordWithoutItsAnswerIsNeitherForcedNorRun)
{
    YxIntArrayMap downloading;
    downloading.put(kInfoDownloadingId, YxLong(kPackageId));
    downloading.putInt(kInfoBytesReceived, 0);
    YxIntArrayMap map;
    map.putInt(kInfoFormat, kInfoFormatVersion);
    map.put(kInfoDownloading, downloading);
    resources.active[kPackageId] = true;
    writeFile("/Home/upgrade.pkg");
    ui([&] {
        handler->setCurUpgradeInfoMap(map, false);
        EXPECT_TRUE(handler->isDownloadingUpgrade());
        EXPECT_FALSE(handler->isDownloadingForcedUpgrade());
        handler->receptionFinished(YxLong(kPackageId), YxObject());
        handler->setDownloadedUpgradeInfo(handler->getDownloadingUpgradeResponse(), YxString(u"/Home/upgrade.pkg"));
        EXPECT_FALSE(handler->isUpgradeDownloaded());
        handler->launchPendingUpgrade();
    });
    EXPECT_TRUE(handler->launched.empty());
}

}  // namespace
}  // namespace yx::test
