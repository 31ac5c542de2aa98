#include <mutex>

#include "app/marlo/form_helper.h"
#include "forms/form_myaccount.h"
#include "kwd/host/motion.h"
#include "kwd/host/social.h"
#include "vexel_app_fixture.h"

namespace {

using Kwd::Host::SocialService;
namespace FormHelper = Marlo::FormHelper;

// A signed-in phone whose profile service knows the user with a messy phone number and no
// e-mail address, hidden from search.
class VexelAccount : public VexelSignedIn {
protected:
    VexelAccount()
    {
        Kwd::Host::SetMyProfile({"u-77", "Mia Moe", "+49 (123) 45", "", ""});
        Kwd::Host::SetProfileExposureLevel(1);
        TestVexel::onEvent = [this](Kwd::RequestId id) {
            std::lock_guard<std::mutex> hold(lock);
            events.push_back(id);
        };
    }
    int Seen(Kwd::RequestId id)
    {
        std::lock_guard<std::mutex> hold(lock);
        return static_cast<int>(std::count(events.begin(), events.end(), id));
    }
    void Open()
    {
        Switch(FORM_TYPE_PROFILE, nullptr, -1, FORM_TYPE_SETTINGS);
        host.RunUntilIdle();
    }
    struct Fields {
        std::string name, email, phone;
        bool searchable = false;
        bool operator==(const Fields&) const = default;
    };
    Fields Shown()
    {
        Fields shown;
        OnApp([&] {
            auto* form = Current<FormMyaccount>();
            ASSERT_NE(form, nullptr);
            shown = {form->NameField()->GetText().ToUtf8(), form->EmailField()->GetText().ToUtf8(),
                     form->PhoneField()->GetText().ToUtf8(), form->IsSearchableTicked()};
        });
        return shown;
    }
    void Type(const char* name, const char* email, const char* phone)
    {
        OnApp([&] {
            auto* form = Current<FormMyaccount>();
            form->NameField()->SetText(String(name));
            form->EmailField()->SetText(String(email));
            form->PhoneField()->SetText(String(phone));
        });
    }
    void Press(int action)
    {
        OnApp([&] {
            auto* form = Current<FormMyaccount>();
            ASSERT_NE(form, nullptr);
            form->OnActionPerformed(*form, action);
        });
        host.RunUntilIdle();
    }
    int ShownType()
    {
        int type = -1;
        OnApp([&] { type = Web2Mobile::GetFormMain()->GetCurrentFormType(); });
        return type;
    }
    // The message boxes answer in turn from `answers`, then Cancel.
    void AnswerBoxes(std::vector<int> answers)
    {
        OnApp([this, answers] {
            auto left = std::make_shared<std::vector<int>>(answers);
            Web2Mobile::GetFormMain()->SetBoxAnswer([this, left](const String& title, const String& text) {
                boxes.push_back(title.ToUtf8() + "|" + text.ToUtf8());
                if (left->empty()) {
                    return static_cast<int>(Kwd::Ui::Controls::MSGBOX_RESULT_CANCEL);
                }
                const int answer = left->front();
                left->erase(left->begin());
                return answer;
            });
        });
    }

    std::mutex lock;
    std::vector<Kwd::RequestId> events;
};

// Opening loads the profile; the e-mail falls back to the account's login id, the phone
// number is cleaned, and the first launch ticks searchable.
TEST_F(VexelAccount, OpeningLoadsTheProfileIntoTheFields)
{
    Open();
    EXPECT_EQ(Seen(USER_EVENT_LOAD_PROFILE), 1);
    EXPECT_EQ(Seen(USER_EVENT_LOAD_SEARCHABLE), 1);
    EXPECT_EQ(Shown(), (Fields{"Mia Moe", "ann@vorn.example", "+4912345", true}));
}

// Wrong input keeps the user on the form and sends nothing.
TEST_F(VexelAccount, InputErrorsKeepTheUserOnTheForm)
{
    Open();
    const struct {
        const char* name;
        const char* email;
        const char* box;
    } cases[] = {
        {"  ", "a@b.example", "Vexel|Enter your name."},  {"Mia", " ", "Vexel|Enter your e-mail address."},
        {"Mia", "a@b", "Vexel|Invalid e-mail address"},   {"Mia", "a@b.c1", "Vexel|Invalid e-mail address"},
        {"Mia", "a@b.c", "Vexel|Invalid e-mail address"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        Type(c.name, c.email, "");
        Press(FormHelper::ACTION_OK);
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box})) << c.name << " " << c.email;
        EXPECT_EQ(ShownType(), FORM_TYPE_PROFILE);
    }
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_PROFILE), 0);
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_SEARCHABLE), 0);
    EXPECT_EQ(Kwd::Host::MyProfile().name, "Mia Moe");
}

// A changed profile is updated, then the searchable flag (forced on at the first launch);
// the first launch goes on to the about form, and a later unchanged OK sends nothing.
TEST_F(VexelAccount, OkUpdatesTheProfileThenTheSearchableFlag)
{
    Open();
    Type(" Neo ", "neo@x.example", "+1 (555) 01");
    Press(FormHelper::ACTION_OK);
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_PROFILE), 1);
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_SEARCHABLE), 1);
    const auto me = Kwd::Host::MyProfile();
    EXPECT_EQ(me.name, "Neo");
    EXPECT_EQ(me.email, "neo@x.example");
    EXPECT_EQ(Kwd::Host::ProfileExposureLevel(), 2);
    EXPECT_EQ(ShownType(), FORM_TYPE_ABOUT);

    Open();
    EXPECT_EQ(Shown(), (Fields{"Neo", "neo@x.example", "+155501", true}));
    Press(FormHelper::ACTION_OK);
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_PROFILE), 1);
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_SEARCHABLE), 1);
    EXPECT_EQ(ShownType(), FORM_TYPE_SETTINGS);
}

// A failed update asks to retry: OK retries; Cancel leaves and marks both for a reload, so
// that the next opening loads again.
TEST_F(VexelAccount, AFailedUpdateAsksToRetryAndCancelMarksAReload)
{
    Open();
    Kwd::Host::FailSocialCalls(SocialService::Profile, Kwd::E_SNS_NETWORK_ERROR);
    AnswerBoxes({Kwd::Ui::Controls::MSGBOX_RESULT_OK});
    Type("Neo", "neo@x.example", "");
    Press(FormHelper::ACTION_OK);
    host.RunUntilIdle();
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_PROFILE), 2);
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Vexel|Network error. Try again?")));
    EXPECT_EQ(Seen(USER_EVENT_UPDATE_SEARCHABLE), 0);
    EXPECT_EQ(ShownType(), FORM_TYPE_ABOUT);
    EXPECT_EQ(Kwd::Host::MyProfile().name, "Mia Moe");

    Kwd::Host::FailSocialCalls(SocialService::Profile, Kwd::E_SUCCESS);
    Open();
    EXPECT_EQ(Seen(USER_EVENT_LOAD_PROFILE), 2);
    EXPECT_EQ(Shown().name, "Mia Moe");

    // A shake on the idle form loads both again.
    EXPECT_GE(Kwd::Host::Shake(), 1);
    host.RunUntilIdle();
    EXPECT_EQ(Seen(USER_EVENT_LOAD_PROFILE), 3);
    EXPECT_EQ(Seen(USER_EVENT_LOAD_SEARCHABLE), 3);
}

// The debug code toggles debug mode and never stays in the name field; keypad Cancel puts
// the stored value back.
TEST_F(VexelAccount, TheDebugCodeTogglesDebugMode)
{
    Open();
    for (const bool expected : {true, false}) {
        OnApp([&] {
            auto* form = Current<FormMyaccount>();
            form->NameField()->SetText(String(FormMyaccount::kDebugCode));
            form->OnTextValueChanged(*form->NameField());
            EXPECT_EQ(Web2Mobile::GetRunning()->IsDebugMode(), expected);
            EXPECT_EQ(form->NameField()->GetText().ToUtf8(), "Mia Moe");
        });
    }
    OnApp([&] {
        auto* form = Current<FormMyaccount>();
        form->PhoneField()->SetText(String(L"999"));
        form->OnActionPerformed(*form->PhoneField(), FormMyaccount::kActionKeypadCancel);
        EXPECT_EQ(form->PhoneField()->GetText().ToUtf8(), "+4912345");
        form->PhoneField()->SetText(String(L" 0 (30) 12-3 "));
        form->OnActionPerformed(*form->PhoneField(), FormMyaccount::kActionKeypadOk);
        EXPECT_EQ(form->PhoneField()->GetText().ToUtf8(), "030123");
    });
}

}  // namespace
