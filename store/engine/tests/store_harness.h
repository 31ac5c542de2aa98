#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gostra_eng_interface.h"
#include "kwdhost/host.h"
#include "kwdhost/lent_work.h"
#include "kwdhost/server_process.h"
#include "store_testing/store_fixture.h"

// What the engine's callback heard, one line per completion.
struct Completion {
    EGostraInterfaceType type;
    int tId;
    std::uint32_t errorCode;
    std::string errContent;
    int functionId;
    int listSize;  // -1: no list
    std::string path;
};

// A device with the store's configuration, the fixture, and an application running on its
// own UI thread that holds the engine facade; the test's work goes to that thread through
// OnApp.
class StoreHarness : public IGostraEngInterfaceCb {
public:
    // `settings`: more lines of the [Gostra] section (DebugMode=1, CacheSize=...).
    // `prepare` runs on the device before the engine starts.
    explicit StoreHarness(const std::string& settings = "", bool trustFixture = true,
                          const std::function<void(StoreHarness&)>& prepare = {}, const std::string& profile = "");
    ~StoreHarness() override;

    // Deletes the engine and the utility singleton (which writes the log file out) and ends
    // the application; the destructor does it when the test has not.
    void Stop();
    // Runs `work` on the application's UI thread and waits for it, up to `cap`; work that has
    // not started by then never runs.
    void OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap = kwdhost::kDefaultCap);
    bool WaitFor(kwdhost::CallableRef<bool()> condition);
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList* jobs) override;
    std::vector<Completion> Completions();
    // Each pending-jobs report: its jobs' (transaction id, product id, status, percentage).
    struct Job {
        int tId;
        std::string productId;
        int status;
        int percentage;
    };
    std::vector<std::vector<Job>> PendingReports();
    // The completions of one transaction.
    std::vector<Completion> CompletionsOf(int tId);

    // Sends a request built on the UI thread; answers SendRequest's result.
    result Send(EGostraInterfaceType type, CGostraReqBase& request);
    result SendProductList(int tId, int endNum = 15);
    result SendImage(int tId, const std::string& path);

    std::string HostPath(const std::string& platformPath) const { return host.HostPath(platformPath); }
    // The platform log's lines so far (the harness catches them from its start).
    std::vector<std::string> LogLines();
    // Whether any file under the device folder holds `text`.
    bool AnyFileHolds(const std::string& text) const;
    std::string HttpBase() const;

    kwdhost::Host host;
    StoreFixture fixture;
    CGostraEngInterface* engine = nullptr;

private:
    void Start(const std::string& settings, bool trustFixture, const std::function<void(StoreHarness&)>& prepare);
    std::thread app_;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> logLock_ = std::make_shared<std::mutex>();
    std::mutex lock_;
    std::vector<Completion> completions_;
    std::vector<std::vector<Job>> pendingReports_;
};
