#include "store_harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/gostra_util.h"
#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/app_work.h"

namespace {

CGostraEventHandler* handler = nullptr;

class StoreTestApp : public Kwd::App::Application {
public:
    static Kwd::App::Application* Create() { return new StoreTestApp(); }
    bool OnAppInitializing(Kwd::App::AppRegistry&) override
    {
        handler = new CGostraEventHandler();
        handler->Construct();
        CGostraUtil::SetEventHandler(handler);
        return true;
    }
    bool OnAppTerminating(Kwd::App::AppRegistry&, bool) override
    {
        CGostraUtil::SetEventHandler(nullptr);
        delete handler;
        handler = nullptr;
        return true;
    }
    void OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            handler->HandleAppEvent(id, args);
        }
    }
};

}  // namespace

StoreHarness::StoreHarness(const std::string& settings, bool trustFixture,
                           const std::function<void(StoreHarness&)>& prepare, const std::string& profile)
    : host(profile, "gostra")
{
    Start(settings, trustFixture, prepare);
}

std::string StoreHarness::HttpBase() const { return "http://127.0.0.1:" + std::to_string(fixture.HttpPort()); }

void StoreHarness::Start(const std::string& settings, bool trustFixture,
                         const std::function<void(StoreHarness&)>& prepare)
{
    Kwd::Host::SetLogSink([log = log_, lock = logLock_](const Kwd::Host::LogLine& line) {
        std::lock_guard<std::mutex> hold(*lock);
        log->push_back(line.function + " " + line.text);
    });
    std::filesystem::create_directories(HostPath("/Home"));
    std::ofstream(HostPath("/Home/GostraConfig.ini")) << "[Gostra]\nHostAddr=" << HttpBase() << "/store/api\n"
                                                      << "DocHostAddr=" << HttpBase() << "/store/api\n"
                                                      << "HubUrl=127.0.0.1:" << fixture.HttpPort() << "\n"
                                                      << "AdPrefHost=127.0.0.1:" << fixture.HttpPort() << "\n"
                                                      << settings;
    if (trustFixture) {
        std::filesystem::copy_file(fixture.CertificatePath(), host.DeviceFolder() + "/trusted-certs.pem",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    if (prepare) {
        prepare(*this);
    }
    app_ = std::thread([] {
        Kwd::Base::Collection::ArrayList args;
        Kwd::App::Application::Execute(StoreTestApp::Create, &args);
    });
    host.WaitFor([] { return Kwd::Host::IsAppRunning(); });
    OnApp([this] {
        engine = new CGostraEngInterface();
        if (IsFailed(engine->Construct()) || IsFailed(engine->AppendInterfaceCb(this))) {
            delete engine;
            engine = nullptr;
        }
    });
}

StoreHarness::~StoreHarness() { Stop(); }

void StoreHarness::Stop()
{
    if (!app_.joinable()) {
        return;
    }
    OnApp([this] {
        delete engine;
        engine = nullptr;
        CGostraUtil::RemoveInstance();
    });
    Kwd::Host::RequestTerminate(false);
    app_.join();
    Kwd::Host::SetLogSink(nullptr);
}

std::vector<std::string> StoreHarness::LogLines()
{
    std::lock_guard<std::mutex> hold(*logLock_);
    return *log_;
}

bool StoreHarness::AnyFileHolds(const std::string& text) const
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host.DeviceFolder())) {
        if (!entry.is_regular_file()) {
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

void StoreHarness::OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap)
{
    kwdhost::RunOnApp(host, work, cap);
}

bool StoreHarness::WaitFor(kwdhost::CallableRef<bool()> condition) { return host.WaitFor(condition); }

void StoreHarness::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    Completion c{type, response->GetTransactionId(), static_cast<std::uint32_t>(response->GetErrorCode()),
                 "",   response->GetFunctionId(),    -1,
                 ""};
    if (auto* error = dynamic_cast<CGostraRespErrorBase*>(response)) {
        c.errorCode = error->GetLocalErrorCode();
        c.errContent = error->GetErrContent().ToUtf8();
    }
    if (auto* spec = dynamic_cast<CGostraRespSpecBase*>(response); spec && spec->GetList()) {
        c.listSize = static_cast<int>(spec->GetList()->size());
    }
    if (auto* image = dynamic_cast<CGostraRespImgBase*>(response)) {
        c.path = image->GetImgPath().ToUtf8();
    }
    std::lock_guard<std::mutex> hold(lock_);
    completions_.push_back(c);
}

void StoreHarness::ReportPendingJobs(Kwd::Base::Collection::ArrayList* jobs)
{
    std::vector<Job> report;
    for (int i = 0; jobs && i < jobs->GetCount(); ++i) {
        auto* job = static_cast<CGostraReqAppBase*>(jobs->GetAt(i));
        report.push_back(
            {job->GetTransactionId(), job->GetProductId().ToUtf8(), job->GetReqStatus(), job->GetDownloadPercentage()});
    }
    std::lock_guard<std::mutex> hold(lock_);
    pendingReports_.push_back(report);
}

std::vector<std::vector<StoreHarness::Job>> StoreHarness::PendingReports()
{
    std::lock_guard<std::mutex> hold(lock_);
    return pendingReports_;
}

std::vector<Completion> StoreHarness::Completions()
{
    std::lock_guard<std::mutex> hold(lock_);
    return completions_;
}

std::vector<Completion> StoreHarness::CompletionsOf(int tId)
{
    std::vector<Completion> of;
    for (const Completion& c : Completions()) {
        if (c.tId == tId) {
            of.push_back(c);
        }
    }
    return of;
}

result StoreHarness::Send(EGostraInterfaceType type, CGostraReqBase& request)
{
    result r = E_FAILURE;
    OnApp([&] { r = engine->SendRequest(type, &request); });
    return r;
}

result StoreHarness::SendProductList(int tId, int endNum)
{
    CGostraReqSpecProductList list;
    list.SetFunctionId(EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST);
    list.SetEndNum(endNum);
    list.SetTransactionId(tId);
    return Send(EGOSTRA_INTERFACE_SPEC, list);
}

result StoreHarness::SendImage(int tId, const std::string& path)
{
    CGostraReqImgBase image(Kwd::Base::String((HttpBase() + path).c_str()), 0);
    image.SetTransactionId(tId);
    return Send(EGOSTRA_INTERFACE_IMG, image);
}
