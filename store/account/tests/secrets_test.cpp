// The promise of the card and account forms: card numbers, codes, PIN2, the account's
// password and the registration number reach the store's server and nothing else. Every
// flow runs in each debug mode (3 keeps a log file), then every file of the device folder
// is searched for each secret, plain and in every escaped form it could take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "account/account_controls.h"
#include "account/gostra_login_confirm_form.h"
#include "account/gostra_name_auth_form.h"
#include "account/gostra_payment_information_form.h"
#include "account/gostra_payment_register_form.h"
#include "account/gostra_prepaid_and_cash_forms.h"
#include "account/gostra_prepaid_card_helper.h"
#include "account/gostra_korean_psms_helper.h"
#include "account/gostra_integrated_billing_form.h"
#include "account/gostra_terms_form.h"
#include "account_harness.h"
#include "purchase_harness.h"
#include "kwd/host/app_run.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

struct Card {
    const char* number;
    const char* code;
};
constexpr Card kJoinCard{"4111999988887777", "987"};
constexpr Card kSignInCard{"5500111122223333", "654"};
constexpr Card kChangedCard{"6011000099990000", "321"};
constexpr const char* kPin2 = "8642";
constexpr const char* kRegistrationNumber = "8012311234568";

// A secret as it could lie in a file: plain, escaped for XML once or twice, percent-encoded,
// and as UTF-16.
std::vector<std::string> Forms(const std::string& secret)
{
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    const std::string once = replace(replace(secret, "&", "&amp;"), "<", "&lt;");
    const std::string percent = replace(replace(secret, "&", "%26"), "<", "%3C");
    std::string utf16;
    for (char c : secret) {
        utf16 += c;
        utf16 += '\0';
    }
    return {secret, once, replace(once, "&", "&amp;"), percent, utf16};
}

void EnterCard(AccountShell& account, GostraPaymentRegisterForm* card, const Card& value)
{
    account.shell.OnApp([&] {
        card->EditableViewParam().AddParam(VP_CARD_TYPE, String(L"V1"));
        card->EditableViewParam().AddParam(VP_CARD_TYPE_NAME, String(L"Visa"));
        card->OnUpperFormClosed(1050, 7060);
    });
    account.EnterValue(card, 0, 1, value.number);
    account.EnterValue(card, 0, 2, value.code);
    account.EnterExpiry(card, "11", "2016");
}

void Dismiss(AccountShell& account)
{
    account.shell.WaitFor([&] { return account.ErrorPopupCode() >= 0; });
    account.PressPopup(GOSTRA_BUTTON_OK);
}

// Every flow that handles a secret, each to its end.
void RunEveryFlow(AccountShell& account)
{
    ProbeForm* probe = account.StackProbe();
    // The sign-in confirmed with the account's password.
    account.shell.OnApp([&] { probe->Login(); });
    account.shell.Settle();
    auto* confirm = account.Top<GostraLoginConfirmForm>();
    ASSERT_NE(confirm, nullptr);
    account.Type(confirm->PasswordField(), AccountShell::kPassword);
    account.Press(GostraLoginConfirmForm::kConfirm);
    account.shell.WaitFor([&] { return account.shell.TopFormId() == GOSTRA_FORM_TERMS; });
    // Joining with a card.
    account.shell.OnApp([&] {
        auto* terms = dynamic_cast<GostraTermsForm*>(GostraViewManager::Existing()->CurrentForm());
        terms->AccountTerms()->SetSelected(true);
        terms->StoreTerms()->SetSelected(true);
        terms->PrivacyTerms()->SetSelected(true);
    });
    account.Press(GostraTermsForm::kNext);
    auto* join = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(join, nullptr);
    EnterCard(account, join, kJoinCard);
    account.Press(GostraPaymentRegisterForm::kSave);
    Dismiss(account);
    // A card with a sign-in, and a card change.
    GostraViewParam keys;
    keys.AddParam(VP_EMAIL_ID, String(L"me@example.com"));
    keys.AddParam(VP_PASSWORD, String(AccountShell::kEscapedPassword));
    account.Stack(1026, &keys);
    auto* atSignIn = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(atSignIn, nullptr);
    EnterCard(account, atSignIn, kSignInCard);
    account.Press(GostraPaymentRegisterForm::kSave);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != 1026; });
    account.Stack(1028);
    auto* change = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(change, nullptr);
    EnterCard(account, change, kChangedCard);
    account.Press(GostraPaymentRegisterForm::kSave);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != 1028; });
    // PIN2 before a purchase in the Iranian store.
    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"IRN"), false); });
    account.Stack(1027);
    auto* pin = account.Top<GostraPaymentInformationForm>();
    ASSERT_NE(pin, nullptr);
    account.Type(pin->Field(), kPin2);
    account.Press(GostraPaymentInformationForm::kConfirm);
    // The real name.
    account.Stack(GOSTRA_FORM_NAME_AUTH);
    auto* name = account.Top<GostraNameAuthForm>();
    ASSERT_NE(name, nullptr);
    account.Type(name->LastName(), "Hong");
    account.Type(name->FirstName(), "Gil");
    account.Type(name->RegistrationFirst(), std::string(kRegistrationNumber).substr(0, 6));
    account.Type(name->RegistrationSecond(), std::string(kRegistrationNumber).substr(6));
    account.Press(GostraNameAuthForm::kConfirm);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != GOSTRA_FORM_NAME_AUTH; });
    account.shell.Settle();
}

// A file's bytes with what is random in them masked, since it can hold a three-digit card code
// by chance: the stand-in's port numbers, and hexadecimal identifiers (push registrations,
// digests: runs of 20 or more hexadecimal characters with a letter among them, which no
// secret of these flows is).
std::string Bytes(const std::filesystem::path& path, const StoreFixture& fixture)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    for (const int port : {fixture.HttpPort(), fixture.HttpsPort()}) {
        const std::string address = "127.0.0.1:" + std::to_string(port);
        for (std::size_t at = bytes.find(address); at != std::string::npos; at = bytes.find(address, at)) {
            bytes.replace(at, address.size(), "127.0.0.1:port");
        }
    }
    static const std::regex identifier("[0-9a-fA-F]*[a-fA-F][0-9a-fA-F]*");
    std::string masked;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), identifier); it != std::sregex_iterator(); ++it) {
        if (it->length() >= 20) {
            masked.append(bytes, from, static_cast<std::size_t>(it->position()) - from).append("<id>");
            from = static_cast<std::size_t>(it->position() + it->length());
        }
    }
    return masked.append(bytes, from, std::string::npos);
}

// The device's copy of the test server's certificate (the server keeps its own, and its key,
// in a folder of its own).
bool TrustedCopy(const std::filesystem::path& path) { return path.filename() == "trusted-certs.pem"; }

// Ends the store (so that what it keeps in memory, the log's buffer, is written too) and
// searches every file of the device for each secret; true when a file holds `marker`, the
// name of a request the flow sent (debug mode 3 logs the requests, masked).
bool ExpectNoFileHolds(AccountShell& account, const std::vector<std::string>& secrets, const std::string& marker)
{
    Kwd::Host::RequestTerminate(false);
    EXPECT_TRUE(account.shell.WaitForEnd());
    bool logged = false;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(account.shell.host.DeviceFolder())) {
        // The device's copy of the certificate is random text, where a short code can stand by
        // chance; the store writes nothing there.
        if (!entry.is_regular_file() || TrustedCopy(entry.path())) {
            continue;
        }
        // The device's profile is where the platform itself keeps its account's password;
        // nothing of the store may join it there.
        const bool platformAccount = entry.path().filename() == "device.ini";
        ++files;
        const std::string bytes = Bytes(entry.path(), account.shell.fixture);
        logged = logged || bytes.find(marker) != std::string::npos;
        for (const std::string& secret : secrets) {
            if (platformAccount && secret == AccountShell::kPassword) {
                continue;
            }
            for (const std::string& form : Forms(secret)) {
                EXPECT_EQ(bytes.find(form), std::string::npos) << entry.path() << " holds " << secret;
            }
        }
    }
    EXPECT_GT(files, 0);
    return logged;
}

// The purchases' secrets: a prepaid card's number and password, a CyberCash password, the
// Korean buyer's registration number, phone number and one-time code.
constexpr const char* kPrepaidNumber = "918273645501";
constexpr const char* kPrepaidPassword = "Qz7pw91x";
constexpr const char* kCashPassword = "Cc9secret4";
constexpr const char* kKoreanId = "8101011234561";
constexpr const char* kKoreanPhone = "01099887766";
constexpr const char* kKoreanCode = "482913";

// Deletes a helper from inside its final report, as the billing form does.
struct PurchaseEnd : IGostraPrepaidCardHelperObserver, IGostraKoreanPsmsHelperObserver {
    void NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState, CGostraRespBase*) override
    {
        prepaid.reset();
        ++reports;
    }
    void NotifyKoreanPsmsHelperStatus(EGostraKoreanPsmsHelperState, CGostraRespBase*) override
    {
        korean.reset();
        ++reports;
    }
    std::unique_ptr<CGostraPrepaidCardHelper> prepaid;
    std::unique_ptr<GostraKoreanPsmsHelper> korean;
    int reports = 0;
};

void RunEveryPurchase(AccountShell& account, PurchaseEnd& end)
{
    account.shell.OnApp([&] {
        CGostraEngInterface* engine = GostraViewManager::Existing()->EngInterface();
        end.prepaid = std::make_unique<CGostraPrepaidCardHelper>();
        ASSERT_EQ(end.prepaid->Construct(engine, &end), E_SUCCESS);
        end.prepaid->RegisterPrepaidCard(String(L"7"), String(kPrepaidNumber), String(kPrepaidPassword),
                                         String(L"10.00"));
        end.korean = std::make_unique<GostraKoreanPsmsHelper>();
        ASSERT_EQ(end.korean->Construct(engine, &end), E_SUCCESS);
        end.korean->PsmsPurchase(String(L"P1"), String(L"G1"), String(kKoreanId), String(kKoreanPhone), true,
                                 String(kKoreanCode), String(L"SKT"), String());
    });
    SettlePurchase(account);
    account.StackProbe();
    GostraViewParam params;
    params.AddParam(VP_PAY_CYBER_CASH, true);
    params.AddParam(VP_PRODUCT_ID, String(L"P1"));
    params.AddParam(VP_SELLING_PRICE, String(L"12.50"));
    params.AddParam(VP_CYBER_CASH, String(L"A@a1@u1"));
    account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
    account.Press(GostraIntegratedBillingForm::kCyberCash);
    auto* form = account.Top<GostraCyberCashPurchaseForm>();
    ASSERT_NE(form, nullptr);
    account.Type(form->IdField(), "me");
    account.Type(form->PasswordField(), kCashPassword);
    account.Press(GostraCyberCashPurchaseForm::kPurchase);
    SettlePurchase(account);
}

}  // namespace

// The purchases keep their secrets off the device as the account forms do, in every debug
// mode, whether the store answers or not.
TEST(StorePurchaseSecrets, NoFileOfTheDeviceHoldsOneInAnyDebugMode)
{
    const std::vector<std::string> secrets = {kPrepaidNumber, kPrepaidPassword, kCashPassword,
                                              kKoreanId,      kKoreanPhone,     kKoreanCode};
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("debug mode " + std::to_string(mode));
        ShellSetup setup = PurchaseSetup();
        setup.settings += "DebugMode=" + std::to_string(mode) + "\n";
        AccountShell account(setup);
        PurchaseEnd end;
        RunEveryPurchase(account, end);
        EXPECT_EQ(end.reports, 2);
        for (const char* name : {"registerPrepaidCard", "MicroPurchase", "CyberCashPurchase"}) {
            EXPECT_EQ(account.shell.RequestsNamed(name).size(), 1u) << name;
        }
        const bool logged = ExpectNoFileHolds(account, secrets, "CyberCashPurchase");
        if (mode == 3) {
            EXPECT_TRUE(logged);
        }
    }
}

TEST(StoreAccountSecrets, NoFileOfTheDeviceHoldsOneInAnyDebugMode)
{
    const std::vector<std::string> secrets = {
        kJoinCard.number,  kJoinCard.code, kSignInCard.number,  kSignInCard.code,        kChangedCard.number,
        kChangedCard.code, kPin2,          kRegistrationNumber, AccountShell::kPassword,
    };
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("debug mode " + std::to_string(mode));
        ShellSetup setup = AccountSetup();
        setup.settings += "DebugMode=" + std::to_string(mode) + "\n";
        setup.answers.emplace_back(
            "login", json::array({json::object({{"returnCode", 3001}}),
                                  json::object({{"values", json::array({json::array({"userID", "u-1"})})}})}));
        AccountShell account(setup);
        RunEveryFlow(account);
        ASSERT_EQ(account.shell.RequestsNamed("joinRegister").size(), 1u);
        ASSERT_EQ(account.shell.RequestsNamed("creditCardRegister").size(), 1u);
        ASSERT_EQ(account.shell.RequestsNamed("nameAuthSetting").size(), 1u);
        const bool logged = ExpectNoFileHolds(account, secrets, "nameAuthSetting");
        // Debug mode 3 logs the requests (masked): the search looked where they are.
        if (mode == 3) {
            EXPECT_TRUE(logged);
        }
    }
}
