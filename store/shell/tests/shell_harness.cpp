#include "shell_harness.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/host/device.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/app_work.h"
#include "shell/gostra_app.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "kwdhost/ini_judge.h"

namespace {

// The store with one more door: work of the test, run on the store's UI thread.
class TestGostra : public Gostra {
public:
    static Kwd::App::Application* Create() { return new TestGostra(); }
    void OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            Gostra::OnUserEventReceivedN(id, args);
        }
    }
};

std::string WithStore(std::string text, const std::string& url)
{
    for (std::size_t at; (at = text.find("@STORE@")) != std::string::npos;) {
        text.replace(at, 7, url);
    }
    return text;
}

long long FolderBytes(const std::string& folder)
{
    long long used = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            used += static_cast<long long>(entry.file_size());
        }
    }
    return used;
}

}  // namespace

nlohmann::json OneAnswer(const std::vector<std::pair<std::string, std::string>>& values)
{
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [name, value] : values) {
        pairs.push_back(nlohmann::json::array({name, value}));
    }
    nlohmann::json answer = nlohmann::json::object();
    answer["values"] = pairs;
    return nlohmann::json::array({answer});
}

ShellSetup ReadyStoreSetup()
{
    ShellSetup setup;
    setup.settings =
        "CachedHostAddr=@STORE@\nLastMcc=450\nLastMnc=5\nLastCsc=EUR\nPrevMcc=450\nPrevMnc=5\n"
        "PrevCsc=EUR\nLastCountryCode=GBR\n";
    setup.answers = {{"checkAppUpgrade", OneAnswer({{"freeStoreClsf", "1"}, {"ClientType", "qdv"}})}};
    return setup;
}

std::string ShellProfile(const ShellSetup& setup)
{
    std::ostringstream profile;
    profile << "[system]\nModelName=" << setup.model << "\nCSC=EUR\n"
            << setup.system << "[packages]\ngostra=1:2.0.1\n"
            << setup.packages;
    if (setup.imei) {
        profile << "[telephony]\nimei=356938035643809\n";
    }
    if (setup.sim) {
        profile << "[sim]\nmcc=450\nmnc=5\n";
    }
    profile << setup.profile;
    return profile.str();
}

ShellHarness::ShellHarness(const ShellSetup& setup)
    : host(ShellProfile(setup), setup.appId),
      log_(std::make_shared<std::vector<std::string>>()),
      logLock_(std::make_shared<std::mutex>())
{
    Kwd::Host::SetLogSink([log = log_, lock = logLock_](const Kwd::Host::LogLine& line) {
        std::lock_guard<std::mutex> hold(*lock);
        log->push_back(line.function + " " + line.text);
    });
    std::filesystem::copy(GOSTRA_RES, host.HostPath("/Res"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(fixture.CertificatePath(), host.DeviceFolder() + "/trusted-certs.pem",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(host.HostPath("/Home"));
    std::ofstream(host.HostPath("/Home/GostraConfig.ini")) << "[Gostra]\nHubUrl=127.0.0.1:" << fixture.HttpPort()
                                                           << "\nAdPrefHost=127.0.0.1:" << fixture.HttpPort() << "\n"
                                                           << WithStore(setup.settings, StoreUrl());
    if (setup.freeHomeBytes >= 0) {
        const long long used = FolderBytes(host.HostPath("/Home"));
        std::ofstream(host.DeviceFolder() + "/device.ini")
            << ShellProfile(setup) << "\n[storage]\nHome=" << used + setup.freeHomeBytes << "\n";
        Kwd::Host::Device::Open(host.DeviceFolder(), setup.appId);
    }
    for (const auto& [name, answers] : setup.answers) {
        fixture.Script(name, nlohmann::json::parse(WithStore(answers.dump(), StoreUrl())));
    }
    app_ = std::thread([launchArgs = setup.launchArgs] {
        Kwd::Base::Collection::ArrayList args;
        for (const std::string& text : launchArgs) {
            args.Add(*new Kwd::Base::String(text.c_str()));
        }
        Kwd::App::Application::Execute(TestGostra::Create, &args, 1);
        args.RemoveAll(true);
    });
    host.WaitFor([] { return Kwd::Host::IsAppRunning(); });
}

ShellHarness::~ShellHarness()
{
    // The store's log, for a test that fails in a way its assertions do not explain.
    if (std::getenv("GOSTRA_TEST_LOG") != nullptr) {
        for (const std::string& line : LogLines()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    if (app_.joinable()) {
        Kwd::Host::RequestTerminate(false);
        app_.join();
    }
    Kwd::Host::SetLogSink(nullptr);
}

bool ShellHarness::AppRunning() const { return Kwd::Host::IsAppRunning(); }

bool ShellHarness::WaitForEnd()
{
    bool ended = host.WaitFor([] { return !Kwd::Host::IsAppRunning(); });
    if (ended && app_.joinable()) {
        app_.join();
    }
    return ended;
}

void ShellHarness::OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap)
{
    kwdhost::RunOnApp(host, work, cap);
}

bool ShellHarness::WaitFor(kwdhost::CallableRef<bool()> condition) { return host.WaitFor(condition); }

void ShellHarness::Settle()
{
    host.WaitFor([&] { return fixture.InFlight() == 0; });
    host.RunUntilIdle();
    OnApp([] {});
}

std::string ShellHarness::SavedSetting(const std::string& key)
{
    const kwdhost::IniJudgement judged =
        kwdhost::JudgeIni(host.HostPath("/Home/GostraConfig.ini"),
                          "print(c['Gostra'].get(args[0], '') if c.has_section('Gostra') else '')", false, {key});
    // A file that does not parse is compared as its error: the difference names it.
    return judged.ok ? judged.out.substr(0, judged.out.find('\n')) : judged.error;
}

std::vector<nlohmann::json> ShellHarness::RequestsNamed(const std::string& name)
{
    std::vector<nlohmann::json> named;
    for (const nlohmann::json& request : fixture.Requests()) {
        if (request.contains("document") && request["document"].value("name", "") == name) {
            named.push_back(request);
        }
    }
    return named;
}

std::string ShellHarness::Param(const nlohmann::json& request, const std::string& name)
{
    for (const auto& pair : request["document"]["params"]) {
        if (pair[0] == name) {
            return pair[1];
        }
    }
    return "<absent>";
}

GostraFormId ShellHarness::TopFormId()
{
    GostraFormId id = -1;
    OnApp([&] {
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            id = manager->GetUpperFormId();
        }
    });
    return id;
}

GostraPopupId ShellHarness::PopupId()
{
    GostraPopupId id = -1;
    OnApp([&] {
        GostraViewManager* manager = GostraViewManager::Existing();
        if (manager != nullptr && manager->CurrentPopup() != nullptr) {
            id = manager->CurrentPopup()->PopupId();
        }
    });
    return id;
}

std::string ShellHarness::ConfigFileText() const
{
    std::ifstream in(host.HostPath("/Home/GostraConfig.ini"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ShellHarness::LogLines()
{
    std::lock_guard<std::mutex> hold(*logLock_);
    return *log_;
}

bool ShellHarness::LogHas(const std::string& text)
{
    for (const std::string& line : LogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}
