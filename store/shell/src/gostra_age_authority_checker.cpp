#include "shell/gostra_age_authority_checker.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

result GostraAgeAuthorityChecker::Construct(IGostraAgeAuthorityCheckerObserver* observer)
{
    observer_ = observer;
    return E_SUCCESS;
}

result GostraAgeAuthorityChecker::CheckAgeAuthority(int requiredAge)
{
    requiredAge_ = requiredAge;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (!config->loggedIn) {
        if (observer_) {
            observer_->NotifyAgeAuthorityStatus(EGOSTRA_AGE_AUTHORITY_LOGGED_OUT);
        }
        return E_SUCCESS;
    }
    AppLog("[GostraView] real age = %d, name checked = %d", config->realAge, config->nameAuth ? 1 : 0);
    if (config->realAge >= 0 && config->nameAuth) {
        if (observer_) {
            observer_->NotifyAgeAuthorityStatus(config->realAge < requiredAge ? EGOSTRA_AGE_AUTHORITY_TOO_YOUNG
                                                                              : EGOSTRA_AGE_AUTHORITY_ALLOWED);
        }
        return E_SUCCESS;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    return manager->StackForm(kNameCheckFormId, nullptr);
}

void GostraAgeAuthorityChecker::NotifyNameAuthClosed(EGostraNameAuthResult nameAuthResult)
{
    switch (nameAuthResult) {
        case EGOSTRA_NAME_AUTH_NOTHING: return;
        case EGOSTRA_NAME_AUTH_VERIFIED: CheckAgeAuthority(requiredAge_); return;
        case EGOSTRA_NAME_AUTH_TOO_YOUNG:
            OpenRefusal(L"IDS_VENDRA_POP_YOU_MUST_BE_OLDER_THAN_PD_TO_VERIFY_YOUR_REAL_NAME", true);
            return;
        default: OpenRefusal(L"IDS_VENDRA_POP_UNABLE_TO_VERIFY_NAME_CHECK_INPUT_AND_TRY_AGAIN", false); return;
    }
}

void GostraAgeAuthorityChecker::OpenRefusal(const wchar_t* textId, bool withAge)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    String text = GostraViewUtil::LocalizedString(textId);
    if (withAge) {
        String format = text;
        text.Format(255, format.GetPointer(), kNameCheckMinimumAge);
    }
    GostraViewParam param;
    param.AddParam(VP_RETURN_VALUE_ID, -1);
    param.AddParam(VP_ERROR_CODE, 0);
    param.AddParam(VP_MESSAGE_TEXT, text);
    manager->OpenPopup(GOSTRA_POPUP_ERROR, &param);
}
