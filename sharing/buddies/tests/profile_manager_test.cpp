#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "buddies/profile_manager.h"
#include "buddy_test_app.h"
#include "kwd/host/social.h"
#include "kwd/host/write_faults.h"
#include "kwd/security/protected_storage.h"
#include "kwdhost/host.h"
#include "testing/child_exit.h"
#include "vexel_testing/secret_places.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Kwd::Host::SocialService;
using Vexel::VexelProfileManager;

namespace {

using Events = std::vector<RequestId>;

// Answers the contact half of every update with a failure, as a server refusing it would.
class ContactRefused : public VexelProfileManager {
public:
    using VexelProfileManager::VexelProfileManager;
    void OnMyProfileUpdated(RequestId reqId, Kwd::Social::Services::ProfileType type, Kwd::Base::Object* profile,
                            Kwd::result r, const String& errorCode, const String& errorMsg) override
    {
        if (type == Kwd::Social::Services::PROFILE_TYPE_CONTACT) {
            r = Kwd::E_SNS_SERVER_ERROR;
        }
        VexelProfileManager::OnMyProfileUpdated(reqId, type, profile, r, errorCode, errorMsg);
    }
};

class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kwd::Host::SetMyProfile({"me", "Mia Moe", "+4912345", "mia@x.example", "http://p/me"});
        Kwd::Host::SetProfileExposureLevel(2);
        host.Call([&] { manager = std::make_unique<VexelProfileManager>(app); });
    }
    void TearDown() override
    {
        host.Call([&] { manager.reset(); });
    }
    Events Run(const std::function<void()>& call)
    {
        app.toApplication.clear();
        host.Call(call);
        EXPECT_TRUE(host.RunUntilIdle());
        return app.toApplication;
    }

    kwdhost::Host host;
    BuddyTestApp app;
    std::unique_ptr<VexelProfileManager> manager;
};

TEST_F(Profile, LoadsTheOwnProfileAndItsExposure)
{
    host.Call([&] { EXPECT_TRUE(manager->IsMyProfileLoadNeeded() && manager->IsSearchableLoadNeeded()); });
    EXPECT_EQ(Run([&] { manager->LoadMyProfile(); }), (Events{9985, 9987}));
    EXPECT_EQ(Run([&] { manager->LoadSearchable(); }), (Events{9993, 9995}));
    host.Call([&] {
        String name, photo;
        manager->GetMyUserName(name);
        manager->GetMyProfilePhotoUrl(photo);
        EXPECT_EQ(name.ToUtf8(), "Mia Moe");
        EXPECT_EQ(photo.ToUtf8(), "http://p/me");
        EXPECT_EQ(manager->GetMyPhoneNumber().ToUtf8(), "+4912345");
        EXPECT_EQ(manager->GetMyEmail().ToUtf8(), "mia@x.example");
        EXPECT_TRUE(manager->GetSearchable());
        EXPECT_FALSE(manager->IsMyProfileLoadNeeded() || manager->IsSearchableLoadNeeded());
        manager->SetMyUserName(L" N/A N/A ");
        manager->GetMyUserName(name);
        EXPECT_TRUE(name.IsEmpty());
    });
    Kwd::Host::FailSocialCalls(SocialService::Profile, Kwd::E_SNS_NETWORK_ERROR);
    Kwd::Host::FailSocialCalls(SocialService::Privacy, Kwd::E_SNS_NETWORK_ERROR);
    EXPECT_EQ(Run([&] { manager->LoadMyProfile(); }), (Events{9985, 9986}));
    EXPECT_EQ(Run([&] { manager->LoadSearchable(); }), (Events{9993, 9994}));
    host.Call([&] { EXPECT_TRUE(manager->IsMyProfileLoadNeeded() && manager->IsSearchableLoadNeeded()); });
}

// Each update ends with exactly one 9990 or 9991, after both of its answers came.
TEST_F(Profile, EachUpdateEndsOnceAfterBothAnswers)
{
    Run([&] { manager->LoadMyProfile(); });
    EXPECT_EQ(Run([&] {
                  manager->SetMyEmail(L" new@x.example ");
                  manager->UpdateMyProfile();
                  manager->UpdateMyProfile();
              }),
              (Events{9989, 9989, 9991}));
    EXPECT_EQ(Kwd::Host::MyProfile().email, "new@x.example");
    EXPECT_EQ(Run([&] { manager->UpdateMyProfile(); }), (Events{9989, 9991}));
    host.Call([&] { EXPECT_FALSE(manager->IsMyProfileLoadNeeded()); });

    Kwd::Host::FailSocialCalls(SocialService::Profile, Kwd::E_SNS_SERVER_ERROR);
    EXPECT_EQ(Run([&] { manager->UpdateMyProfile(); }), (Events{9989, 9990}));
    host.Call([&] { EXPECT_TRUE(manager->IsMyProfileLoadNeeded()); });
}

TEST_F(Profile, AContactUpdateFailingAfterABasicSuccessFailsTheUpdate)
{
    host.Call([&] { manager = std::make_unique<ContactRefused>(app); });
    Run([&] { manager->LoadMyProfile(); });
    EXPECT_EQ(Run([&] { manager->UpdateMyProfile(); }), (Events{9989, 9990}));
    host.Call([&] {
        EXPECT_TRUE(manager->IsMyProfileLoadNeeded());
        EXPECT_FALSE(manager->IsProgressingLoadOrUpdateMyProfileRelated());
    });
}

TEST_F(Profile, TheSearchableSettingGoesToTheService)
{
    Run([&] { manager->LoadSearchable(); });
    EXPECT_EQ(Run([&] {
                  manager->SetSearchable(false);
                  manager->UpdateSearchable();
              }),
              (Events{9997, 9999}));
    EXPECT_EQ(Kwd::Host::ProfileExposureLevel(), 1);
    Kwd::Host::FailSocialCalls(SocialService::Privacy, Kwd::E_SNS_SERVER_ERROR);
    EXPECT_EQ(Run([&] { manager->UpdateSearchable(); }), (Events{9997, 9998}));
    host.Call([&] { EXPECT_TRUE(manager->IsSearchableLoadNeeded()); });
}

TEST_F(Profile, PhoneAndEmailEditsChangeTheFirstEntryOnly)
{
    host.Call([&] {
        EXPECT_EQ(manager->SetMyEmail(L"  "), Kwd::E_FAILURE);
        EXPECT_EQ(manager->SetMyPhoneNumber(L"+1 555"), E_SUCCESS);
        EXPECT_EQ(manager->GetMyPhoneNumber().ToUtf8(), "+1 555");
        EXPECT_NE(manager->SetMyPhoneNumber(L"call me"), E_SUCCESS);
        EXPECT_EQ(manager->GetMyPhoneNumber().ToUtf8(), "+1 555");
        EXPECT_EQ(manager->SetMyPhoneNumber(L"   "), E_SUCCESS);
        EXPECT_TRUE(manager->GetMyPhoneNumber().IsEmpty());
        EXPECT_EQ(manager->SetMyEmail(L"a@x"), E_SUCCESS);
        EXPECT_EQ(manager->SetMyEmail(L""), E_SUCCESS);
        EXPECT_TRUE(manager->GetMyEmail().IsEmpty());
    });
}

// The Facebook account: only in protected storage; "-" when none; a write failing at any
// step leaves the former account or the new one, never a mix.
TEST_F(Profile, TheFacebookAccountLivesInProtectedStorageOnly)
{
    SecretPlaces places(host.DeviceFolder());
    host.Call([&] {
        String id, password;
        EXPECT_EQ(manager->GetFacebookAccountFromReg(id, password), E_SUCCESS);
        EXPECT_EQ(id.ToUtf8() + password.ToUtf8(), "--");
        EXPECT_FALSE(manager->HasFacebookAccountInfoInReg());
        EXPECT_EQ(manager->SetFacebookAccountToReg(L"fay@x.example", L"pw-Old-1"), E_SUCCESS);
        EXPECT_TRUE(manager->HasFacebookAccountInfoInReg());
    });
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 30);
        Kwd::result r = E_SUCCESS;
        String id, password;
        host.Call([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            r = manager->SetFacebookAccountToReg(L"gus@x.example", L"pw-New-2");
            Kwd::Host::WriteFaults::Reset();
            manager->GetFacebookAccountFromReg(id, password);
        });
        if (r == E_SUCCESS) {
            EXPECT_EQ(id.ToUtf8() + " " + password.ToUtf8(), "gus@x.example pw-New-2");
            break;
        }
        EXPECT_EQ(password.ToUtf8(), "pw-Old-1");
        EXPECT_EQ(id.ToUtf8(), "fay@x.example");
        host.Call([&] { manager->SetFacebookAccountToReg(L"fay@x.example", L"pw-Old-1"); });
    }
    EXPECT_EQ(places.Holding("pw-New-2"), std::vector<std::string>{});
    EXPECT_EQ(places.Holding("pw-Old-1"), std::vector<std::string>{});
    host.Call([&] {
        EXPECT_EQ(manager->ClearFacebookAccountFromReg(), E_SUCCESS);
        EXPECT_FALSE(manager->HasFacebookAccountInfoInReg());
        String id, password;
        manager->GetFacebookAccountFromReg(id, password);
        EXPECT_EQ(id.ToUtf8() + password.ToUtf8(), "--");
    });
}

// A power cut at any step of storing a new account leaves the former account, the new one
// or none: never one account's id beside another's password, which the next start would
// try at the service.
TEST_F(Profile, APowerCutWhileTheAccountIsStoredNeverMixesTwoAccounts)
{
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 30);
        host.Call([&] { ASSERT_EQ(manager->SetFacebookAccountToReg(L"fay@x.example", L"pw-Old-1"), E_SUCCESS); });
        int code = -1;
        host.Call([&] {
            const pid_t child = fork();
            if (child == 0) {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::CutAt(step);
                _exit(IsFailed(manager->SetFacebookAccountToReg(L"gus@x.example", L"pw-New-2")) ? 1 : 0);
            }
            code = child_wait::ExitCode(child, "the account's store cut at step " + std::to_string(step)).value_or(-1);
        });
        ASSERT_GE(code, 0) << "the child did not exit";
        const bool cut = code == Kwd::Host::WriteFaults::kCutExitCode;
        ASSERT_TRUE(cut || code == 0) << code;
        String id, password;
        host.Call([&] { manager->GetFacebookAccountFromReg(id, password); });
        const std::string kept = id.ToUtf8() + " " + password.ToUtf8();
        if (!cut) {
            EXPECT_EQ(kept, "gus@x.example pw-New-2");
            break;
        }
        bool none = false;
        host.Call([&] { none = !manager->HasFacebookAccountInfoInReg(); });
        EXPECT_TRUE(kept == "fay@x.example pw-Old-1" || kept == "gus@x.example pw-New-2" || none) << kept;
    }
}

}  // namespace
