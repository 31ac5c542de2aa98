#include "gostra_card_request.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;

result GostraSetStoredCard(const GostraViewParam& params, CGostraReqSpecCreditCardRegister& request)
{
    String type, number, year, month, code;
    result r = E_SUCCESS;
    for (auto [key, text] :
         {std::pair{VP_CARD_TYPE, &type}, std::pair{VP_CARD_NUMBER, &number}, std::pair{VP_CARD_EXPIRY_YEAR, &year},
          std::pair{VP_CARD_EXPIRY_MONTH, &month}, std::pair{VP_CARD_SECURITY_CODE, &code}}) {
        r = IsFailed(r) ? r : params.GetParam(key, *text);
    }
    if (!IsFailed(r)) {
        request.SetCardType(type);
        request.SetCardNum(number);
        request.SetExpirationYear(year);
        request.SetExpirationMonth(month);
        request.SetCvs(code);
        if (const CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
            request.SetTestPurchase(config->testPurchase);
        }
    } else {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    GostraWipeText(number);
    GostraWipeText(code);
    return r;
}
