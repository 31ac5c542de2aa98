// A test app that serves an app control in its own process, as the device's other apps do.
// The request's "behave:" argument steers it: "answer" sends back "Succeeded", the operation
// and every argument; "die" kills itself on the spot; "quit" ends without answering;
// "orphan-and-die" launches itself lingering, then dies. A plain launch records its arguments
// in its registry ("launched") and ends; when the first is "linger", only once its home holds
// "go" (or after ten seconds).
#include <signal.h>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwd/io.h"
#include "kwd/runtime.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;
using namespace Kwd::Base::Collection;

namespace {

class ProviderApp : public Application {
public:
    static Application* CreateInstance() { return new ProviderApp(); }

    void OnAppControlOperationRequestedN(const String& appControlId, const String& operationId,
                                         const IList* data) override
    {
        ArrayList results;
        results.Add(*new String(L"Succeeded"));
        results.Add(*new String(String(L"operation:") + operationId));
        bool answer = false;
        for (int i = 0; data != nullptr && i < data->GetCount(); ++i) {
            const auto& argument = *static_cast<const String*>(data->GetAt(i));
            if (argument == String(L"behave:orphan-and-die")) {
                ArrayList linger;
                linger.Add(*new String(L"linger"));
                AppManager::GetInstance()->LaunchApplication(String(L"provider"), &linger);
                linger.RemoveAll(true);
            }
            if (argument == String(L"behave:die") || argument == String(L"behave:orphan-and-die")) {
                ::raise(SIGKILL);
            }
            answer = answer || argument == String(L"behave:answer");
            results.Add(*new String(argument));
        }
        if (answer) {
            AppManager::GetInstance()->SendAppControlResult(appControlId, &results);
        }
        results.RemoveAll(true);
        const_cast<IList*>(data)->RemoveAll(true);
        delete data;
    }
    bool OnAppInitializing(AppRegistry& registry) override
    {
        String launched;
        IList* args = GetAppArgumentListN();
        for (int i = 1; i < args->GetCount(); ++i) {
            launched += *static_cast<const String*>(args->GetAt(i)) + String(L";");
        }
        args->RemoveAll(true);
        delete args;
        registry.Add(String(L"launched"), launched);
        for (int waited = 0; launched.StartsWith(String(L"linger;"), 0) && waited < 10000; waited += 20) {
            if (Io::File::IsFileExist(String(L"/Home/go"))) {
                break;
            }
            Runtime::Thread::Sleep(20);
        }
        Terminate();
        return true;
    }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
};

}  // namespace

extern "C" int KwdMain(int argc, char** argv)
{
    ArrayList args;
    for (int i = 0; i < argc; ++i) {
        args.Add(*new String(argv[i]));
    }
    result r = Application::Execute(ProviderApp::CreateInstance, &args);
    args.RemoveAll(true);
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
