#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kwdhost/host.h"
#include "kwdhost/lent_server.h"
#include "music/request/request_data.h"

// The music service stand-in (tools/melvora_fixture) for one test, as it was when it started,
// and its control socket. The test program's tests take one stand-in in turn.
class MelvoraFixture {
public:
    MelvoraFixture();
    int Port() const { return port_; }
    const std::string& CertificatePath() const { return cert_; }
    nlohmann::json Control(const nlohmann::json& command);
    // Answers for a path, in order; each request of the path takes the next. With `params`,
    // only requests carrying those parameters take them.
    void Script(const std::string& path, const nlohmann::json& answers,
                const nlohmann::json& params = nlohmann::json::object());
    nlohmann::json Requests();
    nlohmann::json RequestsTo(const std::string& path);
    void Release();
    int MaxInFlight();
    int InFlight();

private:
    kwdhost::LentServer server_;
    int port_ = 0, control_ = 0;
    std::string cert_;
};

// An MP3 of a 440 Hz tone made by sox and lame (320 kbit/s), once per run and name.
const std::string& MakeMp3(const std::string& name, int seconds);
// `count` copies of a one-second MP3 under /Media/Sounds (even) and the card (odd), tagged by
// python3-mutagen: title "Tnn", artist and album counting the other way round.
void MakeTaggedLibrary(const std::function<std::string(const std::string&)>& hostPath, int count);

// Lines that listeners add on the UI thread and a test reads on its own.
class LineLog {
public:
    void Add(const std::string& line);
    std::vector<std::string> Lines();
    // The lines so far, which are then forgotten.
    std::vector<std::string> Take();
    bool Has(const std::string& line);

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

// What the listeners heard, one line an event: "completed 3", "error 3 1".
struct Heard {
    std::string line;
    RequestData data;
};

class Recorder : public IRequestEventListener {
public:
    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    std::vector<Heard> Events();
    std::vector<std::string> Lines();

private:
    std::mutex lock_;
    std::vector<Heard> events_;
};

// A device with the music app's settings, the fixture, and the data and request managers on
// the host's UI thread; a recorder listens to every request type.
class MusicHarness {
public:
    static constexpr const char* kConsumerKey = "orvanekey";
    static constexpr const char* kConsumerSecret = "0123456789abcdef";

    // `profile` is the device's device.ini.
    explicit MusicHarness(const std::string& profile = std::string());
    ~MusicHarness();

    void OnUi(kwdhost::CallableRef<void()> work) { host.Call(work); }
    // Waits until the recorder holds `count` events.
    bool WaitForEvents(std::size_t count);
    std::string HostPath(const std::string& platformPath) const { return host.HostPath(platformPath); }
    std::vector<std::string> LogLines();
    bool AnyFileHolds(const std::string& text) const;
    std::string Base(const char* scheme = "http") const;

    kwdhost::Host host;
    MelvoraFixture fixture;
    Recorder recorder;

private:
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> logLock_ = std::make_shared<std::mutex>();
};
