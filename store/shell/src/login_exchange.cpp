#include "login_exchange.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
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
