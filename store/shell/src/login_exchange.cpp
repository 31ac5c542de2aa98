#include "login_exchange.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "engine/gostra_push_manager.h"
#include "kwd/base/numbers.h"
#include "kwd/system/info.h"
#include "kwd/security/identity_info.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace GostraLoginExchange {

String Identity(int property)
{
    String value;
    Kwd::Security::Identity::IdentityInfo::GetValue(property, value);
    return value;
}

bool MakeLoginRequest(CGostraReqSpecLogin& login)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return false;
    }
    const String loginId = Identity(kLoginIdProperty);
    String password = Identity(kPasswordProperty);
    if (loginId.IsEmpty() || password.IsEmpty()) {
        return false;
    }
    GostraViewUtil::EscapeForXmlNode(password);
    login.SetEmailId(loginId);
    login.SetPassword(password);
    login.SetReqCardInfo(false);
    login.SetImei(config->GetImei());
    login.SetTestPurchase(config->testPurchase);
    return true;
}

void MakeJoinRegisterRequest(CGostraReqSpecJoinRegister& join, const String& userId)
{
    String password = Identity(kPasswordProperty);
    GostraViewUtil::EscapeForXmlNode(password);
    const String birth = Identity(kBirthDateProperty);
    String year, month, day;
    birth.SubString(0, 4, year);
    birth.SubString(4, 2, month);
    birth.SubString(6, 2, day);
    join.SetEmailId(Identity(kLoginIdProperty));
    join.SetPassword(password);
    join.SetRePassword(password);
    join.SetBirthYear(year);
    join.SetBirthMonth(month);
    join.SetBirthDay(day);
    join.SetEmailCheck(true);
    join.SetUserId(userId);
    if (const CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        join.SetTestPurchase(config->testPurchase);
    }
}

bool MakeRegisterWebOTAServiceRequest(CGostraReqSpecRegisterWebOTAService& request)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraPushManager* push = CGostraPushManager::Existing();
    const String registrationId = push != nullptr ? push->GetPushRegisterId() : String();
    if (config == nullptr || registrationId.IsEmpty()) {
        GostraLog("[GOSTRA][WEBOTA] No Push Register Id");
        return false;
    }
    String osVersion;
    Kwd::System::SystemInfo::GetValue(String(L"APIVersion"), osVersion);
    request.SetRegId(registrationId);
    request.SetDeviceOSType(0);
    request.SetDeviceOSVersion(osVersion);
    request.SetImei(config->GetImei());
    request.SetEmailId(Identity(kLoginIdProperty));
    return true;
}

result StoreLoginAnswer(const CGostraRespSpecBase& response, CGostraEngInterface* engine)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    config->SetLoggedIn(true);
    config->SetUserId(String(response.Value("userID").c_str()));
    config->SetAutoLogin(true, true);
    int age = -1;
    Kwd::Base::Integer::Parse(String(response.Value("realAge").c_str()), age);
    config->SetRealAge(age);
    config->SetNameAuth(response.Value("nameAuth") == "1");
    config->SetSmartEnable(response.Value("smartEnable") == "1");
    int gender = 2;
    Kwd::Base::Integer::Parse(String(response.Value("gender").c_str()), gender);
    config->SetGender(gender);
    config->SetIranDebitUrl(String(response.Value("iranDebitUrl").c_str()));
    if (age < 0) {
        return E_SUCCESS;
    }
    const int ageGroup = GostraViewUtil::GetAgeGroup(age);
    if (config->smartEnable && engine != nullptr) {
        GostraLog("[GOSTRA] smart enabled, registering recommend info, age group %d", ageGroup);
        engine->RequestBdRegisterRecommendInfo(config->gender, ageGroup, config->GetUserId());
    } else {
        GostraLog("[GOSTRA] smart disabled, age group %d", ageGroup);
    }
    config->SetLastLoginId(Identity(kLoginIdProperty));
    return E_SUCCESS;
}

}  // namespace GostraLoginExchange
