#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kwd/host/messaging.h"
#include "kwd/messaging.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Messaging;
using Kwd::Host::MessageChannel;

namespace {

struct Reports : ISmsListener, IEmailListener {
    void OnSmsMessageSent(result r) override { sms.push_back(r); }
    void OnEmailMessageSent(result r) override { email.push_back(r); }
    std::vector<result> sms;
    std::vector<result> email;
};

struct Inbox : ISmsEventListener {
    void OnSmsMessageReceived(int port, const Base::DateTime& time, const SmsMessage& message) override
    {
        seen.push_back(std::to_string(port) + " " + message.GetSenderAddress().ToUtf8() + " " +
                       message.GetText().ToUtf8() + " " + std::to_string(time.GetYear()));
    }
    std::vector<std::string> seen;
};

SmsMessage Sms(const wchar_t* text)
{
    SmsMessage message;
    message.SetText(Base::String(text));
    return message;
}

RecipientList To(const wchar_t* address)
{
    RecipientList list;
    list.Add(RECIPIENT_TYPE_TO, Base::String(address));
    return list;
}

}  // namespace

TEST(Messaging, SmsSendsAreLoggedAndReportedAsTheHostDecides)
{
    kwdhost::Host host;
    Reports reports;
    SmsManager sms;
    EXPECT_EQ(sms.Send(Sms(L"early"), To(L"1234"), false), E_INVALID_STATE);
    host.Call([&] {
        ASSERT_EQ(sms.Construct(reports), E_SUCCESS);
        EXPECT_EQ(sms.Construct(reports), E_INVALID_STATE);
        EXPECT_EQ(sms.Send(Sms(L"PAY 100"), To(L"+8260001"), false), E_SUCCESS);
        EXPECT_TRUE(reports.sms.empty());  // the report comes on a later turn
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(reports.sms, std::vector<result>{E_SUCCESS});

    // A failed network report is a failure, never a success.
    Host::FailMessageSends(MessageChannel::Sms, E_NETWORK_FAILED);
    host.Call([&] { EXPECT_EQ(sms.Send(Sms(L"PAY 200"), To(L"60001"), true), E_SUCCESS); });
    // A held report waits until released.
    Host::FailMessageSends(MessageChannel::Sms, E_SUCCESS);
    Host::HoldMessageReports(MessageChannel::Sms);
    host.Call([&] { EXPECT_EQ(sms.Send(Sms(L"PAY 300"), To(L"60001"), false), E_SUCCESS); });
    ASSERT_TRUE(host.Advance(120000));
    EXPECT_EQ(reports.sms, (std::vector<result>{E_SUCCESS, E_NETWORK_FAILED}));
    EXPECT_EQ(Host::HeldMessageReports(MessageChannel::Sms), 1);
    EXPECT_EQ(Host::ReleaseMessageReports(MessageChannel::Sms), 1);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(reports.sms.back(), E_SUCCESS);
    // A send the service refuses at once is answered at once and reported never.
    Host::RefuseMessageSends(MessageChannel::Sms, E_SERVICE_BUSY);
    host.Call([&] { EXPECT_EQ(sms.Send(Sms(L"PAY 400"), To(L"60001"), false), E_SERVICE_BUSY); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(reports.sms.size(), 3u);

    EXPECT_EQ(host.DeviceLog("sms"),
              (std::vector<std::string>{"send\t1\t+8260001\t\t\tPAY 100\tunsaved", "report\t1\tE_SUCCESS",
                                        "send\t2\t60001\t\t\tPAY 200\tsentbox", "report\t2\tE_NETWORK_FAILED",
                                        "send\t3\t60001\t\t\tPAY 300\tunsaved", "report\t3\tE_SUCCESS",
                                        "refused\t60001\t\t\tPAY 400\tunsaved\tE_SERVICE_BUSY"}));
}

TEST(Messaging, ASendTheLogCannotRecordFailsAndIsNeverReported)
{
    kwdhost::Host host("[email]\naccount=me@example.com\n");
    Reports reports;
    SmsManager sms;
    EmailManager email;
    EmailMessage mail;
    mail.SetSubject(Base::String(L"Hello"));
    host.Call([&] {
        ASSERT_EQ(sms.Construct(reports), E_SUCCESS);
        ASSERT_EQ(email.Construct(reports), E_SUCCESS);
    });
    // Where each log would be stands a folder: no line can be added.
    for (const char* log : {"sms", "email"}) {
        std::filesystem::create_directories(host.DeviceFolder() + "/logs/" + log + ".log");
    }
    host.Call([&] {
        EXPECT_TRUE(IsFailed(sms.Send(Sms(L"PAY 100"), To(L"60001"), false)));
        EXPECT_TRUE(IsFailed(email.Send(mail, To(L"kim@example.com"), false)));
    });
    ASSERT_TRUE(host.Advance(120000));
    EXPECT_TRUE(reports.sms.empty());
    EXPECT_TRUE(reports.email.empty());
}

TEST(Messaging, BadSmsSendsAreRefusedBeforeAnythingLeaves)
{
    kwdhost::Host host;
    Reports reports;
    SmsManager sms;
    RecipientList ccOnly;
    ccOnly.Add(RECIPIENT_TYPE_CC, Base::String(L"1234"));
    struct Case {
        SmsMessage message;
        RecipientList recipients;
        result expected;
    };
    std::vector<Case> cases = {
        {Sms(L""), To(L"1234"), E_INVALID_ARG},
        {Sms(L"hi"), RecipientList(), E_INVALID_ARG},
        {Sms(L"hi"), ccOnly, E_INVALID_ARG},
        {Sms(L"hi"), To(L"12a4"), E_INVALID_ADDRESS},
        {Sms(L"hi"), To(L"+"), E_INVALID_ADDRESS},
        {Sms(L"hi"), To(L"1234;rm -rf"), E_INVALID_ADDRESS},
        {Sms(L"hi"), To(L"123456789012345678901"), E_INVALID_ADDRESS},
    };
    host.Call([&] {
        ASSERT_EQ(sms.Construct(reports), E_SUCCESS);
        for (const Case& c : cases) {
            EXPECT_EQ(sms.Send(c.message, c.recipients, false), c.expected) << c.message.GetText().ToUtf8();
        }
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(reports.sms.empty());
    EXPECT_TRUE(host.DeviceLog("sms").empty());

    SmsMessage tooLong;
    EXPECT_EQ(tooLong.SetText(Base::String(std::string(SmsMessage::MAX_LENGTH + 1, 'x').c_str())), E_INVALID_ARG);
    EXPECT_EQ(tooLong.SetText(Base::String(std::string(SmsMessage::MAX_LENGTH, 'x').c_str())), E_SUCCESS);
    RecipientList list;
    EXPECT_EQ(list.Add(RECIPIENT_TYPE_TO, Base::String()), E_INVALID_ARG);
    EXPECT_EQ(list.Add(static_cast<RecipientType>(7), Base::String(L"1")), E_INVALID_ARG);
    EXPECT_EQ(list.GetAt(RECIPIENT_TYPE_TO, 0), Base::String());
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);
}

TEST(Messaging, AReportForAManagerDeletedMeanwhileIsDropped)
{
    kwdhost::Host host;
    Reports reports;
    Host::HoldMessageReports(MessageChannel::Sms);
    host.Call([&] {
        auto* sms = new SmsManager();
        ASSERT_EQ(sms->Construct(reports), E_SUCCESS);
        EXPECT_EQ(sms->Send(Sms(L"bye"), To(L"1234"), false), E_SUCCESS);
        delete sms;
    });
    EXPECT_EQ(Host::ReleaseMessageReports(MessageChannel::Sms), 1);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(reports.sms.empty());
}

TEST(Messaging, SmsOnAPortReachItsListenersOnly)
{
    kwdhost::Host host;
    Reports reports;
    Inbox trigger;
    Inbox other;
    auto* sms = new SmsManager();
    host.Call([&] {
        ASSERT_EQ(sms->Construct(reports), E_SUCCESS);
        for (int bad : {0, -1, 65536}) {
            EXPECT_EQ(sms->AddSmsEventListener(bad, trigger), E_INVALID_ARG);
        }
        EXPECT_EQ(sms->AddSmsEventListener(7275, trigger), E_SUCCESS);
        EXPECT_EQ(sms->AddSmsEventListener(7275, trigger), E_OBJ_ALREADY_EXIST);
        EXPECT_EQ(sms->AddSmsEventListener(16001, other), E_SUCCESS);
    });
    EXPECT_EQ(Host::InjectSms(7275, "+8210", "x//SV wake //VS"), 1);
    EXPECT_EQ(Host::InjectSms(9, "+8210", "nobody"), 0);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(trigger.seen, std::vector<std::string>{"7275 +8210 x//SV wake //VS 2011"});
    EXPECT_TRUE(other.seen.empty());

    host.Call([&] {
        EXPECT_EQ(sms->RemoveSmsEventListener(7275, other), E_OBJ_NOT_FOUND);
        EXPECT_EQ(sms->RemoveSmsEventListener(7275, trigger), E_SUCCESS);
    });
    EXPECT_EQ(Host::InjectSms(7275, "+8210", "late"), 0);
    // The manager's end removes the listeners it added.
    host.Call([&] { delete sms; });
    EXPECT_EQ(Host::InjectSms(16001, "+8210", "late"), 0);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(trigger.seen.size(), 1u);
    EXPECT_TRUE(other.seen.empty());
}

TEST(Messaging, EmailSendsNeedAnAccountAndAddressesAndLandInTheMailLog)
{
    Reports reports;
    EmailMessage mail;
    mail.SetSubject(Base::String(L"Welcome"));
    mail.SetText(Base::String(L"Get it at http://example.com/x\n"));
    {
        kwdhost::Host host;  // no account
        EmailManager email;
        host.Call([&] {
            ASSERT_EQ(email.Construct(reports), E_SUCCESS);
            EXPECT_EQ(email.Send(mail, To(L"kim@example.com"), true), E_ACCOUNT_NOT_SET);
        });
    }
    kwdhost::Host host("[email]\naccount=me@example.com\n");
    EmailManager email;
    host.Call([&] {
        ASSERT_EQ(email.Construct(reports), E_SUCCESS);
        for (const wchar_t* bad :
             {L"kim", L"@example.com", L"kim@", L"kim@example", L"kim@@example.com", L"kim@example..com",
              L"kim@example.com.", L"kim @example.com", L"kim@example.com\nBcc: x@y.z", L"kim\x01@example.com"}) {
            EXPECT_EQ(email.Send(mail, To(bad), true), E_INVALID_EMAIL_ADDRESS) << Base::String(bad).ToUtf8();
        }
        RecipientList list = To(L"kim@example.com");
        list.Add(RECIPIENT_TYPE_BCC, Base::String(L"lee@example.org"));
        EXPECT_EQ(email.Send(mail, list, true), E_SUCCESS);
    });
    // The results an app must tell apart reach it as they are.
    for (result injected : {E_ACCOUNT_NOT_SET, E_INVALID_EMAIL_ADDRESS}) {
        Host::RefuseMessageSends(MessageChannel::Email, injected);
        host.Call([&] { EXPECT_EQ(email.Send(mail, To(L"kim@example.com"), true), injected); });
    }
    Host::RefuseMessageSends(MessageChannel::Email, E_SUCCESS);
    Host::FailMessageSends(MessageChannel::Email, E_NETWORK_FAILED);
    host.Call([&] { EXPECT_EQ(email.Send(mail, To(L"kim@example.com"), false), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(reports.email, (std::vector<result>{E_SUCCESS, E_NETWORK_FAILED}));
    std::vector<std::string> log = host.DeviceLog("email");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0],
              "send\t1\tme@example.com\tkim@example.com\t\tlee@example.org\tWelcome\t"
              "Get it at http://example.com/x\\n\tsentbox");
    EXPECT_EQ(log[1], "report\t1\tE_SUCCESS");
    EXPECT_EQ(log[2].substr(0, 8), "refused\t");
}
