#include "music/form/basket_failure_notice.h"

#include "kwd/app/application.h"
#include "music/data/data_manager.h"
#include "music/form/account_form_parts.h"
#include "music/form/sign_in_form.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;

namespace {

constexpr Kwd::RequestId kShowBoxEvent = 1;

String BasketFailureMessage(RequestType type, RequestError error)
{
    DataManager* data = DataManager::ms_this;
    String message;
    if (type == REQUEST_BASKET_INFO && data != nullptr && data->GetErrorCode() == String(L"7001")) {
        data->DeleteBasket(String(SignInForm::kBasketPath));
        message = StringTable::Text(L"STR_INVALID_INFO_OR_BASKETID_MSG");
    } else if (error == REQUEST_ERROR_BASKET_FILE) {
        if (data != nullptr) {
            data->DeleteBasket(String(SignInForm::kBasketPath));
        }
        message = StringTable::Text(L"STR_DOWNLOAD_MSG_DISK_FULL") + String(L"\n") +
                  StringTable::Text(L"STR_APPLICATION_WILL_BE_CLOSED");
    } else {
        message = StringTable::Text(L"STR_NETWORK_ERROR") + String(L"\n") +
                  StringTable::Text(L"STR_APPLICATION_WILL_BE_CLOSED");
    }
    // The code read, it is forgotten: a later failure of another kind must not show it.
    if (data != nullptr) {
        data->SetErrorCode(String());
        data->SetErrorMessage(String());
    }
    return message;
}

}  // namespace

void BasketFailureNotice::Tell(RequestType type, RequestError error)
{
    const String message = BasketFailureMessage(type, error);
    if (pending_) {
        return;
    }
    message_ = message;
    pending_ = SendUserEvent(form_, *this, kShowBoxEvent);
    if (!pending_) {
        MUSIC_LOG(LOGTYPE_ERROR, "BasketFailureNotice", "The basket failure cannot be told");
    }
}

void BasketFailureNotice::OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList*)
{
    if (requestId != kShowBoxEvent) {
        return;
    }
    pending_ = false;
    // The form, and this with it, may be gone once the box returns.
    const String message = message_;
    if (!AccountFormParts::ShowOkBox(message)) {
        return;
    }
    if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
        app->Terminate();
    }
}
