#pragma once

// The running app on a phone of the host, shared by the app's test files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/marlo/util.h"
#include "forms/content_viewer_forms.h"
#include "forms/form_content_box.h"
#include "forms/form_content_select.h"
#include "forms/form_content_post.h"
#include "forms/form_share_friends.h"
#include "forms/popup_content_category.h"
#include "forms/popup_share.h"
#include "kwd/host/social.h"
#include "forms/web2mobile.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/host/messaging.h"
#include "kwd/host/push.h"
#include "kwd/host/write_faults.h"
#include "kwd/ui/controls/header_footer.h"
#include "app/marlo/form_helper.h"
#include "kwdhost/app_work.h"
#include "kwdhost/golden.h"
#include "kwdhost/callable_ref.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "vexel_testing/secret_places.h"
#include "vexel_testing/vexel_fixture_client.h"
#include "kwd/security/protected_storage.h"

using Kwd::Base::String;
using namespace Vexel;

namespace {

// The app with one more door: work of the test, run on the app's UI thread.
class TestVexel : public Web2Mobile {
public:
    static Kwd::App::Application* Create() { return new TestVexel(); }
    // Called on each notification change request (the first and each retry) before the app
    // takes it.
    static inline std::function<void()> onChangeRequest;

    // Told of every event the application receives, before it acts (on its UI thread).
    static inline std::function<void(Kwd::RequestId)> onEvent;

    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (kwdhost::RunAppWork(id, args)) {
            return;
        }
        if (onEvent) {
            onEvent(id);
        }
        if (id == USER_EVENT_NOTIFICATION_CHANGE && onChangeRequest) {
            onChangeRequest();
        }
        Web2Mobile::OnUserEventReceivedN(id, args);
    }
};

// The form on screen as a form of that class, or null.
template <typename FormT>
FormT* Current()
{
    return dynamic_cast<FormT*>(Web2Mobile::GetFormMain()->GetCurrentForm());
}

const char* kProfile =
    "[appcontrol-standins]\n"
    "kwd.appcontrol.BROWSER=Succeeded\n"
    "kwd.appcontrol.MESSAGE=Succeeded\n"
    "kwd.appcontrol.EMAIL=Succeeded\n"
    "kwd.appcontrol.IMAGE=Succeeded\n"
    "kwd.appcontrol.CALL=Succeeded\n"
    "kwd.appcontrol.VIDEO=Succeeded\n";

// The same phone with a platform account signed in.
const std::string kSignedInProfile = std::string(kProfile) +
                                     "[identity]\n"
                                     "user_id=u-77\n"
                                     "login_id=ann@vorn.example\n"
                                     "device_id=dev&1\n";

// A phone running the app on its own UI thread, with rows given through sqlite3 and every
// message box answered by the test (its texts kept).
class VexelApp : public ::testing::Test {
protected:
    explicit VexelApp(const std::string& profile = kProfile) : host(profile, "vexel") {}

    void SetUp() override
    {
        std::filesystem::create_directories(host.HostPath("/Res/strings"));
        std::filesystem::copy_file(std::string(VEXEL_RES) + "/strings/default.xml",
                                   host.HostPath("/Res/strings/default.xml"));
        std::filesystem::copy(std::string(VEXEL_RES) + "/layouts", host.HostPath("/Res/layouts"));
        Start();
    }
    void TearDown() override
    {
        Stop();
        TestVexel::onChangeRequest = nullptr;
        TestVexel::onEvent = nullptr;
    }

    // Starts the app on the phone (again after Stop).
    void Start()
    {
        appThread = std::thread([] {
            Kwd::Base::Collection::ArrayList args;
            Kwd::App::Application::Execute(TestVexel::Create, &args, 1);
        });
        ASSERT_TRUE(host.WaitFor([] { return Kwd::Host::IsAppRunning(); }));
        OnApp([&] {
            Web2Mobile::GetFormMain()->SetBoxAnswer([this](const String& title, const String& text) {
                boxes.push_back(title.ToUtf8() + "|" + text.ToUtf8());
                return boxAnswer;
            });
        });
    }
    // Ends the app as the user would, its exit run whole.
    void Stop()
    {
        if (appThread.joinable()) {
            Kwd::Host::RequestTerminate(false);
            appThread.join();
        }
    }

    void OnApp(kwdhost::CallableRef<void()> work) { EXPECT_TRUE(kwdhost::RunOnApp(host, work)); }

    void GiveRow(const std::string& id, int type, const std::string& description, int timestamp = 5)
    {
        const std::string sql =
            "INSERT INTO contents (cntid, typeid, timestamp, hrefpage, hrefcontent, title, itemdesc, listheight, "
            "filepath, viewcnt, sender) VALUES ('" +
            id + "'," + std::to_string(type) + "," + std::to_string(timestamp) + ",'http://p.test/" + id +
            "','http://c.test/" + id + ".jpg','Title " + id + "','" + description + "',100,'/Home/C/',0,'ann');";
        const auto outcome = vorn::tools::run_command(
            "sqlite3 -batch " + vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) + " " +
            vorn::tools::shell_quoted(sql));
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        OnApp([] { Web2Mobile::GetRunning()->GetContentManager()->RefreshCategories(); });
    }

    // A JPEG picture (a grey ramp) of width x height at a phone path, drawn by python3-pil; its bytes.
    std::string GivePicture(const std::string& phonePath, int width, int height)
    {
        const std::string path = host.HostPath(phonePath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto drawn = vorn::tools::run_command(
            "/usr/bin/python3 -c 'import sys; from PIL import Image; "
            "Image.linear_gradient(\"L\").resize((int(sys.argv[2]), "
            "int(sys.argv[3]))).convert(\"RGB\").save(sys.argv[1], \"JPEG\")' " +
            vorn::tools::shell_quoted(path) + " " + std::to_string(width) + " " + std::to_string(height));
        EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // One column of a content's row, set through sqlite3.
    void SetColumn(const std::string& id, const std::string& column, const std::string& value)
    {
        const auto outcome = vorn::tools::run_command(
            "sqlite3 -batch " + vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) + " " +
            vorn::tools::shell_quoted("UPDATE contents SET " + column + "='" + value + "' WHERE cntid='" + id + "';"));
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    }

    struct Shown {
        int type = -1;
        int previous = -1;
        Kwd::Ui::Controls::Form* form = nullptr;
    };
    Shown Switch(int type, const wchar_t* text, int arg, int previous)
    {
        Shown shown;
        OnApp([&] {
            FormMain* main = Web2Mobile::GetFormMain();
            main->SwitchForm(type, text, arg, previous);
            shown = {main->GetCurrentFormType(), main->GetPreviousFormType(), main->GetCurrentForm()};
        });
        return shown;
    }

    // The viewer of `type` for a content, made anew (a switch to the type on screen only
    // refreshes it), through the post form (the content box would fetch thumbnails).
    Shown Open(int type, const wchar_t* contentId)
    {
        Switch(19, contentId, -1, -1);
        return Switch(type, contentId, -1, 2);
    }

    // The app-control log's lines of one app control, from `after` on.
    std::vector<std::string> Started(const std::string& control)
    {
        std::vector<std::string> lines;
        for (const std::string& line : host.DeviceLog("appcontrol")) {
            if (line.find("\t" + control + "\t") != std::string::npos) {
                lines.push_back(line.substr(line.find('\t') + 1));
            }
        }
        return lines;
    }

    // Settings the app finds in its registry when it starts (lines "KEY=s:text").
    void GiveSettings(const std::string& lines)
    {
        const std::string folder = host.DeviceFolder() + "/apps/vexel";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/AppRegistry.ini") << "[AppRegistry]\n" << lines;
    }

    // How many registration requests the device's push service had.
    int PushRegistrations() const
    {
        int count = 0;
        for (const std::string& line : host.DeviceLog("push")) {
            count += line.rfind("register\t", 0) == 0 || line.find("\tregister\t") != std::string::npos;
        }
        return count;
    }

    kwdhost::Host host;
    std::thread appThread;
    std::vector<std::string> boxes;
    int boxAnswer = 1;
    std::string remaining;
};

// A phone signed in to its platform account.
class VexelSignedIn : public VexelApp {
protected:
    VexelSignedIn() : VexelApp(kSignedInProfile) {}
};

}  // namespace
