#include "music_harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

#include "kwd/host/log_sink.h"
#include "kwd/security/protected_storage.h"
#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music/request/service_settings.h"
#include "tools_common/run_command.h"

using nlohmann::json;

MelvoraFixture::MelvoraFixture() : server_({"/usr/bin/python3", MELVORA_FIXTURE, "--cert-dir"})
{
    nlohmann::json info = nlohmann::json::parse(server_.Info(), nullptr, false);
    if (info.is_object()) {
        port_ = info.value("port", 0);
        control_ = info.value("control", 0);
        cert_ = info.value("cert", "");
    }
}

nlohmann::json MelvoraFixture::Control(const nlohmann::json& command)
{
    return nlohmann::json::parse(kwdhost::ExchangeLine(control_, command.dump()), nullptr, false);
}

// A clip is made once per build tree, not once per test process: sox and lame take a second
// or two for the long ones, and files made per process were left behind in the temporary
// folder. The rename makes a clip appear whole to processes that make it at the same time.
const std::string& MakeMp3(const std::string& name, int seconds)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> hold(lock);
    auto found = made.find(name);
    if (found != made.end()) {
        return found->second;
    }
    const std::string clip = std::string(ORVANE_CLIP_DIR) + "/" + name + "-" + std::to_string(seconds) + ".mp3";
    if (!std::filesystem::exists(clip)) {
        std::filesystem::create_directories(ORVANE_CLIP_DIR);
        const std::string scratch = clip + "." + std::to_string(::getpid());
        // Test programs running at once may each make the clip: without its random dither (-R)
        // every making gives the same bytes, and the first one made stays (a link, not a rename,
        // so a clip a program already compares against is never replaced).
        const std::string make = "sox -R -n -r 44100 -c 2 -b 16 " + scratch + ".wav synth " + std::to_string(seconds) +
                                 " sine 440 && lame --quiet -b 320 --cbr -q 9 " + scratch + ".wav " + scratch;
        EXPECT_EQ(vorn::tools::run_command(make + " 2>&1").exit_code, 0);
        std::filesystem::remove(scratch + ".wav");
        std::error_code taken;
        std::filesystem::create_hard_link(scratch, clip, taken);
        std::filesystem::remove(scratch);
    }
    return made.emplace(name, clip).first->second;
}

void LineLog::Add(const std::string& line)
{
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
}

std::vector<std::string> LineLog::Lines()
{
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
}

std::vector<std::string> LineLog::Take()
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(lines_, {});
}

bool LineLog::Has(const std::string& line)
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void MelvoraFixture::Script(const std::string& path, const nlohmann::json& answers, const nlohmann::json& params)
{
    // One answer in braces is an object to the JSON library, not a list of one.
    json list = answers.is_array() ? answers : json::array({answers});
    Control({{"cmd", "script"}, {"path", path}, {"answers", list}, {"params", params}});
}

nlohmann::json MelvoraFixture::Requests() { return Control({{"cmd", "requests"}})["requests"]; }

nlohmann::json MelvoraFixture::RequestsTo(const std::string& path)
{
    // Asked of the stand-in for the path alone: tests wait on one path's count while the whole
    // list grows long.
    const nlohmann::json answer = Control({{"cmd", "requests"}, {"path", path}});
    return answer.is_object() && answer.value("requests", json()).is_array() ? answer["requests"] : json::array();
}

void MelvoraFixture::Release() { Control({{"cmd", "release"}}); }
int MelvoraFixture::MaxInFlight() { return Control({{"cmd", "connections"}}).value("max", -1); }
int MelvoraFixture::InFlight() { return Control({{"cmd", "connections"}}).value("in_flight", -1); }

void Recorder::OnRequestCompleted(RequestType type, RequestData* data)
{
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back({"completed " + std::to_string(type), *data});
}

void Recorder::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back({"error " + std::to_string(type) + " " + std::to_string(error), *data});
}

std::vector<Heard> Recorder::Events()
{
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
}

std::vector<std::string> Recorder::Lines()
{
    std::vector<std::string> lines;
    for (const Heard& heard : Events()) {
        lines.push_back(heard.line);
    }
    return lines;
}

MusicHarness::MusicHarness(const std::string& profile) : host(profile, "orvane")
{
    Kwd::Host::SetLogSink([log = log_, lock = logLock_](const Kwd::Host::LogLine& line) {
        std::lock_guard<std::mutex> hold(*lock);
        log->push_back(line.function + " " + line.text);
    });
    std::filesystem::create_directories(HostPath("/Home"));
    std::ofstream(HostPath("/Home/OrvaneConfig.ini"))
        << "[Orvane]\nApiHost=127.0.0.1:" << fixture.Port() << "\nConsumerKey=" << kConsumerKey << "\n";
    std::filesystem::copy_file(fixture.CertificatePath(), host.DeviceFolder() + "/trusted-certs.pem",
                               std::filesystem::copy_options::overwrite_existing);
    OnUi([this] {
        Kwd::Security::ProtectedStorage storage;
        storage.Construct();
        storage.SetValue(Kwd::Base::String(ServiceSettings::kSecretName), Kwd::Base::String(kConsumerSecret));
        ServiceSettings::Current().Load();
        DataManager::Create();
        RequestManager::Create();
        DataManager::ms_this->SetCountryCode(Kwd::Base::String("GB"));
        for (int type = 1; type < kRequestTypeCount; ++type) {
            RequestManager::ms_this->AddRequestEventListener(static_cast<RequestType>(type), recorder);
        }
    });
}

MusicHarness::~MusicHarness()
{
    OnUi([] {
        RequestManager::Destroy();
        DataManager::Destroy();
    });
    Kwd::Host::SetLogSink(nullptr);
}

bool MusicHarness::WaitForEvents(std::size_t count)
{
    return host.WaitFor([&] { return recorder.Events().size() >= count; });
}

std::vector<std::string> MusicHarness::LogLines()
{
    std::lock_guard<std::mutex> hold(*logLock_);
    return *log_;
}

bool MusicHarness::AnyFileHolds(const std::string& text) const
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host.DeviceFolder())) {
        // The platform's protected storage is where secrets belong.
        if (!entry.is_regular_file() ||
            entry.path().filename().string().find("protected-storage") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string MusicHarness::Base(const char* scheme) const
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(fixture.Port());
}

// `count` copies of one MP3, tagged by python3-mutagen: title "Tnn", artist and album counting
// the other way round; the odd ones on the card.
void MakeTaggedLibrary(const std::function<std::string(const std::string&)>& hostPath, int count)
{
    std::filesystem::create_directories(hostPath("/Media/Sounds"));
    std::filesystem::create_directories(hostPath("/Storagecard/Media/Sounds"));
    std::string paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = hostPath((i % 2 == 0 ? "/Media/Sounds/" : "/Storagecard/Media/Sounds/") +
                                          std::string("f") + std::to_string(i) + ".mp3");
        std::filesystem::copy_file(MakeMp3("one", 1), path);
        paths += " " + path;
    }
    const auto tagged = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys\nfrom mutagen.easyid3 import EasyID3\nfrom mutagen.id3 import ID3\n"
        "for i,p in enumerate(sys.argv[1:]):\n"
        "  ID3().save(p)\n"
        "  t=EasyID3(p); n=len(sys.argv)-2-i\n"
        "  t[\"title\"]=\"T%02d\"%i; t[\"artist\"]=\"A%02d\"%n; t[\"album\"]=\"L%02d\"%((i*7)%len(sys.argv[1:])); "
        "t.save()\n'" +
        paths);
    ASSERT_EQ(tagged.exit_code, 0) << tagged.err;
}
