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
#include "kwdhost/server_process.h"

// The store service stand-in (tools/gostrafix) for one test: its ports, and its control
// socket, through which a test scripts answers and reads the requests it saw.
class StoreFixture {
public:
    explicit StoreFixture(const std::string& certFolder);
    bool Started() const { return http_ != 0; }
    int HttpPort() const { return http_; }
    int HttpsPort() const { return https_; }
    const std::string& CertificatePath() const { return cert_; }
    nlohmann::json Control(const nlohmann::json& command);
    // Answers for a function name (documents), a GET path (images) or "/ods.as", in order.
    void Script(const std::string& key, const nlohmann::json& answers);
    nlohmann::json Requests();
    void Release();
    int MaxConnections();
    int InFlight();

private:
    kwdhost::ServerProcess process_;
    int http_ = 0, https_ = 0, control_ = 0;
    std::string cert_;
};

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
    // Runs `work` on the application's UI thread and waits for it.
    void OnApp(const std::function<void()>& work);
    bool WaitFor(const std::function<bool()>& condition);
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    std::vector<Completion> Completions();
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
};
