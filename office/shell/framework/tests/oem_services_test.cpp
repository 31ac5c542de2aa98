// The OEM services: each launch's app control, operation and "key:value" arguments as the
// device's log shows them (paths converted, values left out when not given), the mail's
// answers, the picture results coming back as host events with the path's record held by
// handle, and the device language by the system locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_thread.h"
#include "common/component.h"
#include "common/component_heap.h"
#include "kwd/base/numbers.h"
#include "porting/held_records.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/ph_COemApi.h"
#include "vantor/ph_CShell.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaObject.h"

namespace {

struct Posted {
    long id;
    long param1;
    long param2;
};

// An application that keeps the user events the OEM services post (through the applet form).
class OemApp final : public Kwd::App::Application {
public:
    static Kwd::App::Application* Create() { return new OemApp; }
    static inline std::vector<Posted> posted;

    bool OnAppInitializing(Kwd::App::AppRegistry&) override
    {
        tqCQuorlinShareObj::CreateShareObj();
        ph_CGlVarMgr_initialize(nullptr);
        return true;
    }
    bool OnAppTerminating(Kwd::App::AppRegistry&, bool) override
    {
        delete ph_CApplet::instance();  // its Destroy frees the host singletons
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
        return true;
    }
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (kwdhost::RunAppWork(id, args)) {
            return;
        }
        Posted event{id, 0, 0};
        if (args != nullptr && args->GetCount() >= 2) {
            event.param1 = dynamic_cast<const Kwd::Base::Long*>(args->GetAt(0))->ToValue();
            event.param2 = dynamic_cast<const Kwd::Base::Long*>(args->GetAt(1))->ToValue();
        }
        posted.push_back(event);
        xbaApplet::TakeHeldBlocks(args);  // as the form does
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    }
};

const char* kProfile =
    "[device]\n"
    "locale=ko_KR\n"
    "[appcontrol-standins]\n"
    "kwd.appcontrol.BROWSER=Succeeded\n"
    "kwd.appcontrol.AUDIO=Succeeded\n"
    "kwd.appcontrol.IMAGE=Succeeded\n"
    "kwd.appcontrol.CAMERA/kwd.appcontrol.operation.CAPTURE=Succeeded|/Media/Images/cam.jpg\n"
    "kwd.appcontrol.MEDIA/kwd.appcontrol.operation.PICK=Canceled\n";

class OemServices : public ::testing::Test {
protected:
    explicit OemServices(const std::string& profile = kProfile) : host(profile, "vantor") {}
    void SetUp() override { app = std::make_unique<app_thread::AppThread>(host, OemApp::Create); }
    void TearDown() override
    {
        app.reset();
        OemApp::posted.clear();
    }
    void OnApp(const std::function<void()>& work) { app->OnApp(work); }
    // The log's lines without the asking app's id.
    std::vector<std::string> Launches() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : host.DeviceLog("appcontrol")) {
            lines.push_back(line.substr(line.find('\t') + 1));
        }
        return lines;
    }

    kwdhost::Host host;
    std::unique_ptr<app_thread::AppThread> app;
};

TEST_F(OemServices, EachLaunchAsksItsAppControlWithItsArguments)
{
    OnApp([] {
        ph_COemApi* oem = ph_COemApi::instance();
        EXPECT_EQ(oem->SendEmail("ann@example.com", nullptr, "bob@example.com", "Hi", "Body", "hom://doc/a.txt"),
                  0x80700000u)
            << "no mail composer on this device";
        EXPECT_TRUE(oem->LaunchBrowser("http://a.example/"));
        EXPECT_TRUE(oem->LaunchBrowser(nullptr));
        EXPECT_TRUE(oem->LaunchMediaPlayer(2, "loc://Videos/v.mp4"));
        EXPECT_FALSE(oem->LaunchMediaPlayer(3, "loc://Videos/v.mp4")) << "starts nothing";
        EXPECT_TRUE(oem->LaunchGallery(7, "sdc://p.jpg"));
        EXPECT_EQ(ph_CShell::instance()->LaunchMediaPlayer(1, "loc://a.mp3"), true) << "the shell hands it on";
    });
    EXPECT_EQ(Launches(),
              (std::vector<std::string>{
                  "kwd.appcontrol.BROWSER\tkwd.appcontrol.operation.DEFAULT\turl:http://a.example/",
                  "kwd.appcontrol.BROWSER\tkwd.appcontrol.operation.DEFAULT",
                  "kwd.appcontrol.AUDIO\tkwd.appcontrol.operation.PLAY\ttype:video\tpath:/Media/Videos/v.mp4",
                  "kwd.appcontrol.IMAGE\tkwd.appcontrol.operation.VIEW\ttype:image\tpath:/Storagecard/Media/p.jpg",
                  "kwd.appcontrol.AUDIO\tkwd.appcontrol.operation.PLAY\ttype:audio\tpath:/Media/a.mp3",
              }));
}

class OemServicesWithMail : public OemServices {
protected:
    OemServicesWithMail() : OemServices(std::string(kProfile) + "kwd.appcontrol.EMAIL=Succeeded\n") {}
};

TEST_F(OemServicesWithMail, TheMailTakesTheGivenValuesInItsOrder)
{
    std::filesystem::create_directories(host.HostPath("/Home/Local/doc"));
    OnApp([] {
        EXPECT_EQ(ph_COemApi::instance()->SendEmail("ann@example.com", nullptr, "bob@example.com", "Hi", "Body",
                                                    "hom://doc/a.txt"),
                  0x40700000u);
        EXPECT_EQ(ph_COemApi::instance()->SendEmail(nullptr, nullptr, nullptr, nullptr, nullptr, "/etc/passwd"),
                  0x80700000u)
            << "the platform refuses a path outside the device";
    });
    EXPECT_EQ(Launches(), (std::vector<std::string>{"kwd.appcontrol.EMAIL\tkwd.appcontrol.operation.EDIT\tsubject:Hi\t"
                                                    "text:Body\tto:ann@example.com\tbcc:bob@example.com\t"
                                                    "attachments:/Home/Local/doc/a.txt"}));
}

// The camera's picture comes back as 4121 with the converted path held by handle; the pick,
// cancelled, as 4122 (1, 0). The receiver releases the record and frees the path.
TEST_F(OemServices, PictureResultsComeBackAsHostEvents)
{
    OnApp([] {
        ph_COemApi::instance()->CaptureCamera();
        ph_CShell::instance()->PickImage();
        EXPECT_TRUE(OemApp::posted.empty()) << "the results come on a later turn";
    });
    ASSERT_TRUE(host.WaitFor([] { return OemApp::posted.size() >= 2; }));
    std::string path;
    OnApp([&] {
        ASSERT_EQ(OemApp::posted.size(), 2u);
        const Posted camera = OemApp::posted[0];
        EXPECT_EQ(camera.id, 4121);
        EXPECT_EQ(camera.param1, 1);
        auto* buffer = static_cast<char*>(
            porting::ReleaseRecord(porting::RecordKind::PicturePath, static_cast<uint32_t>(camera.param2)));
        ASSERT_NE(buffer, nullptr);
        path = buffer;
        common_IHeapInl_Free(buffer);
        EXPECT_EQ(OemApp::posted[1].id, 4122);
        EXPECT_EQ(OemApp::posted[1].param1, 1);
        EXPECT_EQ(OemApp::posted[1].param2, 0);
    });
    EXPECT_EQ(path, "loc:///Images/cam.jpg");
}

// A result that comes after the OEM services went (the form finished) is dropped: the
// platform holds no pointer to them.
TEST_F(OemServices, AResultAfterTheServicesWentIsDropped)
{
    OnApp([] {
        ph_COemApi::instance()->CaptureCamera();
        ph_CGlVarMgr_finalize();
    });
    ASSERT_TRUE(host.RunUntilIdle());
    OnApp([] { EXPECT_TRUE(OemApp::posted.empty()); });
    EXPECT_EQ(Launches().size(), 1u);
}

// A picture result the platform no longer takes (the application is ending) keeps nothing.
TEST_F(OemServices, AResultRefusedWhileTheAppEndsFreesItsPath)
{
    const long before = common::ComponentHeapBlocksInUse();
    OnApp([] {
        Kwd::Base::Collection::ArrayList result;
        result.Construct(2);
        result.Add(new Kwd::Base::String("Succeeded"));
        result.Add(new Kwd::Base::String("/Media/Images/cam.jpg"));
        Kwd::App::Application::GetInstance()->Terminate();
        ph_COemApi::instance()->OnAppControlCompleted(Kwd::Base::String("kwd.appcontrol.CAMERA"),
                                                      Kwd::Base::String("kwd.appcontrol.operation.CAPTURE"), &result);
        result.RemoveAll(true);
    });
    app.reset();
    EXPECT_TRUE(OemApp::posted.empty());
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
}

TEST_F(OemServices, TheDeviceLanguageByTheSystemLocale)
{
    int language = 0;
    OnApp([&] { language = ph_CShell::instance()->GetDeviceLanguage(); });
    EXPECT_EQ(language, 34) << "Korean";
    struct Row {
        int platform;
        int value;
    };
    for (const Row& row : {Row{20, 4}, Row{114, 17}, Row{115, 17}, Row{157, 25}, Row{172, 27}, Row{342, 3},
                           Row{416, 12}, Row{455, 55}, Row{0, 2}, Row{21, 2}, Row{-1, 2}}) {
        EXPECT_EQ(ph_COemApi::LanguageOfPlatformCode(row.platform), row.value) << row.platform;
    }
    EXPECT_EQ(ph_COemApi::PlatformLanguageCode("he"), 172);
    EXPECT_EQ(ph_COemApi::PlatformLanguageCode("en"), 0);
    EXPECT_EQ(ph_COemApi::PlatformLanguageCode(nullptr), 0);
}

class OemServicesInEnglish : public OemServices {
protected:
    OemServicesInEnglish() : OemServices("[device]\nlocale=en_US\n") {}
};

TEST_F(OemServicesInEnglish, ALanguageWithoutANumberIsTheOtherOne)
{
    int language = 0;
    OnApp([&] { language = ph_COemApi::instance()->GetDeviceLanguage(); });
    EXPECT_EQ(language, 2);
}

}  // namespace
