#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;
using namespace Kwd::Base::Collection;

namespace {

const std::string kProfile = std::string("[apps]\nprovider=") + KWD_PROVIDER_APP +
                             "\n"
                             "[appcontrol-providers]\n"
                             "kwd.test.SERVE=provider\n"
                             "kwd.appcontrol.SIGNIN/kwd.appcontrol.operation.SIGNIN=notinstalled\n"
                             "[appcontrol-standins]\n"
                             "kwd.appcontrol.BROWSER=Succeeded\n"
                             "kwd.appcontrol.CAMERA=Canceled\n"
                             "kwd.appcontrol.CAMERA/kwd.appcontrol.operation.CAPTURE=Succeeded|/Media/Images/cam.jpg\n";

// What an app control answered, and on which thread.
struct Answers : IAppControlEventListener {
    void OnAppControlCompleted(const String& appControlId, const String& operationId, const IList* results) override
    {
        std::vector<std::string> answer = {appControlId.ToUtf8(), operationId.ToUtf8()};
        for (int i = 0; i < results->GetCount(); ++i) {
            answer.push_back(static_cast<const String*>(results->GetAt(i))->ToUtf8());
        }
        answers.push_back(answer);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::vector<std::string>> answers;
    std::vector<std::thread::id> threads;
};

class AppControls : public testing::Test {
protected:
    AppControls() : host(kProfile) {}

    // Finds the app control and starts it on the UI thread with the texts as arguments.
    result Start(const wchar_t* appControlId, const wchar_t* operationId, const std::vector<std::string>& data,
                 IAppControlEventListener* listener)
    {
        result r = E_FAILURE;
        host.Call([&] {
            std::unique_ptr<AppControl> control(AppManager::FindAppControlN(String(appControlId), String(operationId)));
            ASSERT_NE(control, nullptr) << appControlId;
            ArrayList list;
            for (const std::string& text : data) {
                list.Add(*new String(text.c_str()));
            }
            r = control->Start(&list, listener);
            list.RemoveAll(true);
        });
        return r;
    }

    std::thread::id UiThread()
    {
        std::thread::id ui;
        host.Call([&] { ui = std::this_thread::get_id(); });
        return ui;
    }

    kwdhost::Host host;
    Answers answers;
};

}  // namespace

TEST_F(AppControls, TheBrowserLandsInTheLogAndItsAnswerComesOnTheUiThread)
{
    ASSERT_EQ(Start(L"kwd.appcontrol.BROWSER", L"kwd.appcontrol.operation.DEFAULT", {"url:http://example.com/a?b=1"},
                    &answers),
              E_SUCCESS);
    ASSERT_EQ(Start(L"kwd.appcontrol.BROWSER", L"", {"url:http://example.com/tab\there"}, nullptr), E_SUCCESS);
    ASSERT_TRUE(host.WaitFor([&] { return answers.answers.size() == 1; }));
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(answers.answers, (std::vector<std::vector<std::string>>{
                                   {"kwd.appcontrol.BROWSER", "kwd.appcontrol.operation.DEFAULT", "Succeeded"}}));
    EXPECT_EQ(answers.threads.front(), UiThread());
    EXPECT_EQ(host.DeviceLog("appcontrol"),
              (std::vector<std::string>{
                  "kwdtest\tkwd.appcontrol.BROWSER\tkwd.appcontrol.operation.DEFAULT\turl:http://example.com/a?b=1",
                  "kwdtest\tkwd.appcontrol.BROWSER\t\turl:http://example.com/tab\\there"}));
}

TEST_F(AppControls, TheProfileSaysWhoServesWhat)
{
    ASSERT_EQ(Start(L"kwd.appcontrol.CAMERA", L"kwd.appcontrol.operation.CAPTURE", {"type:camera"}, &answers),
              E_SUCCESS);
    ASSERT_EQ(Start(L"kwd.appcontrol.CAMERA", L"kwd.appcontrol.operation.OTHER", {"type:camera"}, &answers), E_SUCCESS);
    ASSERT_TRUE(host.WaitFor([&] { return answers.answers.size() == 2; }));
    EXPECT_EQ(answers.answers[0], (std::vector<std::string>{"kwd.appcontrol.CAMERA", "kwd.appcontrol.operation.CAPTURE",
                                                            "Succeeded", "/Media/Images/cam.jpg"}));
    EXPECT_EQ(answers.answers[1].at(2), "Canceled");
    // clang-format off
    struct { const wchar_t* appControl; const wchar_t* operation; } missing[] = {
        {L"kwd.appcontrol.EMAIL",  L"kwd.appcontrol.operation.EDIT"},   // nothing serves it
        {L"kwd.appcontrol.SIGNIN", L"kwd.appcontrol.operation.SIGNIN"}, // its app is not installed
    };
    // clang-format on
    for (const auto& c : missing) {
        EXPECT_EQ(AppManager::FindAppControlN(String(c.appControl), String(c.operation)), nullptr) << c.appControl;
        EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    }
}

TEST_F(AppControls, ArgumentsAreTextsAndPathsStayInTheRoots)
{
    // clang-format off
    struct { const char* argument; result r; } cases[] = {
        {"url:http://example.com",            E_SUCCESS},
        {"path:/Share/kwdtest/extimg.jpg",    E_SUCCESS},
        {"path:rtsp://media.example/clip",    E_SUCCESS},  // a URL, not a path of the device
        {"gmail",                             E_SUCCESS},  // a bare value
        {":no key",                           E_SUCCESS},
        {"",                                  E_SUCCESS},
        {"path:/Home/../../../etc/passwd",    E_ILLEGAL_ACCESS},
        {"attachments:/Share/kwdtest/../../x", E_ILLEGAL_ACCESS},
        {"path:/etc/passwd",                  E_INVALID_ARG},  // no root of the device
        {"path:extimg.jpg",                   E_INVALID_ARG},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(Start(L"kwd.appcontrol.BROWSER", L"", {c.argument}, nullptr), c.r) << c.argument;
    }
    EXPECT_EQ(host.DeviceLog("appcontrol").size(), 6u);  // refused starts land nowhere
    host.Call([&] {
        std::unique_ptr<AppControl> control(AppManager::FindAppControlN(String(L"kwd.appcontrol.BROWSER"), String()));
        ArrayList notTexts;
        notTexts.Add(*new Integer(1));
        EXPECT_EQ(control->Start(&notTexts, nullptr), E_INVALID_ARG);
        notTexts.RemoveAll(true);
    });
    std::unique_ptr<AppControl> control(AppManager::FindAppControlN(String(L"kwd.appcontrol.BROWSER"), String()));
    EXPECT_EQ(control->Start(nullptr, &answers), E_INVALID_STATE);  // this thread runs no loop
}

TEST_F(AppControls, AProviderAppRunsInAChildApphostAndItsResultsReturn)
{
    ASSERT_EQ(Start(L"kwd.test.SERVE", L"kwd.test.operation.ECHO", {"behave:answer", "name:한글 값"}, &answers),
              E_SUCCESS);
    ASSERT_TRUE(host.WaitFor([&] { return !answers.answers.empty(); }));
    EXPECT_EQ(answers.answers.front(),
              (std::vector<std::string>{"kwd.test.SERVE", "kwd.test.operation.ECHO", "Succeeded",
                                        "operation:kwd.test.operation.ECHO", "behave:answer", "name:한글 값"}));
    EXPECT_EQ(answers.threads.front(), UiThread());
    EXPECT_EQ(host.DeviceLog("appcontrol").size(), 1u);
}

TEST_F(AppControls, AProviderThatEndsWithoutAnAnswerAnswersFailed)
{
    for (const char* behaviour : {"behave:die", "behave:quit"}) {
        Answers heard;
        ASSERT_EQ(Start(L"kwd.test.SERVE", L"kwd.test.operation.ECHO", {behaviour}, &heard), E_SUCCESS);
        ASSERT_TRUE(host.WaitFor([&] { return !heard.answers.empty(); })) << behaviour;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(heard.answers,
                  (std::vector<std::vector<std::string>>{{"kwd.test.SERVE", "kwd.test.operation.ECHO", "Failed"}}))
            << behaviour;
    }
}

namespace {

// The apphost of `appId` (of any app when empty) on the device in `deviceFolder`, from the
// processes' command lines; 0 when none runs.
pid_t AppHostOf(const std::string& deviceFolder, const std::string& appId)
{
    std::string wanted = std::string("--device") + '\0' + deviceFolder + '\0';
    if (!appId.empty()) {
        wanted += std::string("--app-id") + '\0' + appId + '\0';
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline");
        std::string line;
        try {
            line.assign(std::istreambuf_iterator<char>(file), {});
        } catch (const std::ios_base::failure&) {
            continue;  // the process ended while its line was read
        }
        if (line.find(KWD_APPHOST) == 0 && line.find(wanted) != std::string::npos) {
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
        }
    }
    return 0;
}

}  // namespace

// The provider's answer channel is its own: an app it launched in turn does not hold it open, so
// the provider's death is heard at once, not when that app ends.
TEST_F(AppControls, AProviderThatDiesAnswersFailedThoughAnAppItLaunchedLivesOn)
{
    ASSERT_EQ(Start(L"kwd.test.SERVE", L"kwd.test.operation.ECHO", {"behave:orphan-and-die"}, &answers), E_SUCCESS);
    // The launched app lingers until the test lets it go.
    bool heard = host.WaitFor([&] { return !answers.answers.empty(); }, std::chrono::milliseconds(5000));
    std::ofstream(host.DeviceFolder() + "/apps/provider/Home/go").put('\n');
    ASSERT_TRUE(heard) << "the death was heard only when the launched app ended";
    EXPECT_EQ(answers.answers.front().at(2), "Failed");
    EXPECT_TRUE(host.WaitFor([&] {
        std::ifstream registry(host.DeviceFolder() + "/apps/provider/AppRegistry.ini");
        return std::string(std::istreambuf_iterator<char>(registry), {}).find("linger;") != std::string::npos;
    }));
    // Not launched by the host, it is not ended with it: let it end before the device folder
    // goes, or its last write brings the folder back.
    EXPECT_TRUE(host.WaitFor([&] { return AppHostOf(host.DeviceFolder(), "") == 0; }, std::chrono::seconds(10)));
}

TEST_F(AppControls, AnInstalledAppIsLaunchedInAProcessOfItsOwn)
{
    AppManager* manager = AppManager::GetInstance();
    ArrayList arguments;
    arguments.Add(*new String(L"first"));
    arguments.Add(*new String(L"second"));
    EXPECT_EQ(manager->LaunchApplication(String(L"notinstalled"), &arguments), E_OBJ_NOT_FOUND);
    ASSERT_EQ(manager->LaunchApplication(String(L"provider"), &arguments), E_SUCCESS);
    arguments.RemoveAll(true);
    EXPECT_TRUE(host.WaitFor([&] { return !manager->IsApplicationRunning(String(L"provider")); }));
    std::ifstream registry(host.DeviceFolder() + "/apps/provider/AppRegistry.ini");
    std::string saved(std::istreambuf_iterator<char>(registry), {});
    EXPECT_NE(saved.find("first;second;"), std::string::npos) << saved;
}

// Switching the host off ends the apps it launched: one left running would hold what it
// inherited (a test runner waits on its output pipe until its time-out).
TEST(AppsAtTheEnd, NoAppTheHostLaunchedOutlivesIt)
{
    pid_t child = 0;
    {
        kwdhost::Host host(kProfile);
        ArrayList linger;
        linger.Add(*new String(L"linger"));
        ASSERT_EQ(AppManager::GetInstance()->LaunchApplication(String(L"provider"), &linger), E_SUCCESS);
        linger.RemoveAll(true);
        // Its registry is written only as it ends: the process itself shows that it runs.
        ASSERT_TRUE(host.WaitFor([&] { return (child = AppHostOf(host.DeviceFolder(), "provider")) > 0; }))
            << "the lingering app runs";
    }  // it lingers ten seconds unless told to go
    EXPECT_NE(::kill(child, 0), 0) << "the launched app outlived its host";
}
