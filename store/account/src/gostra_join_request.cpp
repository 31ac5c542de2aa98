#include "gostra_join_request.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;

String GostraFormatted(const wchar_t* format, int value)
{
    String text;
    text.Format(255, format, value);
    return text;
}

bool GostraMakeJoinFromParams(const GostraViewParam& params, CGostraReqSpecJoinRegister& join)
{
    String userId, email, password;
    int day = 0, month = 0, year = 0;
    bool emailCheck = false;
    result r = params.HasParam(VP_USER_ID) ? params.GetParam(VP_USER_ID, userId) : E_SUCCESS;
    r = IsFailed(r) ? r : params.GetParam(VP_EMAIL_ID, email);
    r = IsFailed(r) ? r : params.GetParam(VP_PASSWORD, password);
    for (auto [key, number] :
         {std::pair{VP_BIRTH_DAY, &day}, std::pair{VP_BIRTH_MONTH, &month}, std::pair{VP_BIRTH_YEAR, &year}}) {
        r = IsFailed(r) ? r : params.GetParam(key, *number);
    }
    r = IsFailed(r) ? r : params.GetParam(VP_EMAIL_CHECK, emailCheck);
    if (IsFailed(r)) {
        GostraWipeText(password);
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return false;
    }
    join.SetUserId(userId);
    join.SetEmailId(email);
    join.SetPassword(password);
    join.SetRePassword(password);
    join.SetBirthDay(GostraFormatted(L"%02d", day));
    join.SetBirthMonth(GostraFormatted(L"%02d", month));
    join.SetBirthYear(GostraFormatted(L"%d", year));
    join.SetEmailCheck(emailCheck);
    if (const CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        join.SetTestPurchase(config->testPurchase);
    }
    GostraWipeText(password);
    return true;
}

result GostraStoreJoinAnswer(const CGostraRespSpecBase* response, bool cardStillNeeded)
{
    const auto* joined = dynamic_cast<const CGostraRespSpecJoinRegister*>(response);
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (joined == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    config->SetCreditCardInfoNeeded(cardStillNeeded);
    config->SetLoggedIn(true);
    config->SetUserId(joined->GetUserId());
    config->SetAutoLogin(true, true);
    config->SetIranDebitUrl(joined->GetIranDebitUrl());
    return E_SUCCESS;
}
