#include "shell/gostra_error_popup.h"

#include <memory>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/check_button.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

struct CodeRange {
    int first, last;
    const wchar_t* id;
};

// First match wins: the credit-card range comes after the single codes inside it.
const CodeRange kMessages[] = {
    {3001, 3001, L"IDS_VENDRA_POP_EMAIL_ADDRESS_ALREADY_IN_USE"},
    {3002, 3002, L"IDS_VENDRA_POP_INVALID_EMAIL_ADDRESS"},
    {3005, 3006, L"IDS_VENDRA_POP_INVALID_EMAIL_ADDRESS"},
    {3011, 3011, L"IDS_VENDRA_POP_INVALID_EMAIL_ADDRESS"},
    {3003, 3004, L"IDS_VENDRA_POP_INVALID_PASSWORD"},
    {3007, 3007, L"IDS_VENDRA_POP_INVALID_PASSWORD"},
    {5300, 5300, L"IDS_VENDRA_POP_INVALID_PASSWORD"},
    {5511, 5511, L"IDS_VENDRA_POP_INVALID_PASSWORD"},
    {3013, 3013, L"IDS_VENDRA_POP_THIS_ACCOUNT_CANNOT_BE_USED_IN_THIS_COUNTRY_USE_A_DIFFERENT_ACCOUNT_TO_SIGN_IN"},
    {4001, 4001, L"IDS_VENDRA_POP_THIS_COMMENT_CONTAINS_AT_LEAST_1_PROHIBITED_WORD"},
    {4002, 4002, L"IDS_VENDRA_POP_PRODUCT_DOES_NOT_EXIST_IN_THIS_STORE"},
    {4006, 4006, L"IDS_VENDRA_POP_APPLICATION_ALREADY_SAVED_IN_WISH_LIST"},
    {5001, 5001, L"IDS_VENDRA_POP_CREDIT_CARDS_COUNTRY_CODE_NOT_SUPPORTED_BY_THIS_STORE_PLEASE_USE_ANOTHER_CARD"},
    {5003, 5003, L"IDS_VENDRA_POP_ENTER_EXPIRY_DATE"},
    {5004, 5004, L"IDS_VENDRA_POP_CREDIT_CARD_NOT_RECOGNISED_PLEASE_CHECK_ENTERED_CARD_DETAILS_OR_USE_ANOTHER_ONE"},
    {5005, 5005, L"IDS_VENDRA_POP_INVALID_SECURITY_CODE"},
    {5016, 5016, L"IDS_VENDRA_POP_INVALID_SECURITY_CODE"},
    {5008, 5008, L"IDS_VENDRA_POP_INVALID_CARD_NUMBER"},
    {5513, 5513, L"IDS_VENDRA_POP_INVALID_CARD_NUMBER"},
    {5017, 5017, L"IDS_VENDRA_POP_INVALID_CREDIT_CARD"},
    {5001, 5100, L"IDS_VENDRA_HEADER_CREDIT_CARD_ERROR"},
    {5400, 5400, L"IDS_VENDRA_POP_NOT_ENOUGH_BALANCE"},
    {5601, 5601, L"IDS_VENDRA_POP_NOT_ENOUGH_BALANCE"},
    {5500, 5500, L"IDS_VENDRA_POP_INVALID_USER_ID"},
    {5510, 5510, L"IDS_VENDRA_POP_FAILED_TO_REGISTER_PREPAID_CARD"},
    {5512, 5512, L"IDS_VENDRA_POP_FAILED_TO_REGISTER_PREPAID_CARD"},
    {5514, 5514, L"IDS_VENDRA_POP_INVALID_VALUE"},
    {5515, 5515, L"IDS_VENDRA_POP_CARD_NUMBER_ALREADY_REGISTERED"},
    {5521, 5521, L"IDS_VENDRA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"},
    {5522, 5522, L"IDS_VENDRA_POP_PREPAID_CARD_ERROR"},
    {5800, 5800, L"IDS_VENDRA_POP_PAYMENT_ERROR_OCCURRED"},
    {5801, 5801, L"IDS_VENDRA_POP_SERVICE_PROVIDER_SELECTION_ERROR_OCCURRED"},
    {5802, 5802, L"IDS_VENDRA_POP_INVALID_RESIDENT_REGISTRATION_NUMBER"},
    {5803, 5803, L"SS_INCORRECT_VERIFICATION_CODE"},
    {5804, 5804, L"IDS_VENDRA_POP_TRANSACTION_CANCELLED_TIMED_OUT"},
    {5805, 5805, L"IDS_VENDRA_POP_AGE_LIMIT_ERROR_YOU_MUST_BE_AN_ADULT_TO_USE_TELEDIT_SERVICE"},
    {6001, 6001, L"IDS_VENDRA_POP_PURCHASE_FAILED_TRY_LATER"},
    {6003, 6003, L"IDS_VENDRA_POP_ALREADY_PURCHASED"},
    {7001, 7001, L"IDS_VENDRA_POP_INVALID_VOUCHER_CODE"},
    {7003, 7005, L"IDS_VENDRA_POP_INVALID_VOUCHER_CODE"},
    {7002, 7002, L"IDS_VENDRA_POP_VOUCHER_EXPIRED"},
    {7006, 7006, L"IDS_VENDRA_HEADER_USED_VOUCHER"},
    {8000, 8000, L"IDS_VENDRA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_SUPPORTED_BY_YOUR_DEVICE"},
    {8001, 8001, L"IDS_VENDRA_POP_INCOMPATIBLE_OS_UPDATE_FIRMWARE_TO_DOWNLOAD_APPLICATION"},
    {65281, 65283, L"IDS_VENDRA_POP_NETWORK_UNAVAILABLE"},
    {65286, 65286, L"IDS_VENDRA_POP_NETWORK_UNAVAILABLE"},
    {65284, 65284, L"IDS_VENDRA_POP_INTERNAL_ERROR"},
    {65287, 65291, L"IDS_VENDRA_POP_INTERNAL_ERROR"},
    {65295, 65295, L"IDS_VENDRA_POP_INTERNAL_ERROR"},
    {65303, 65303, L"IDS_VENDRA_POP_INTERNAL_ERROR"},
    {65285, 65285, L"IDS_VENDRA_POP_NO_SIM_UNABLE_TO_LAUNCH_APPLICATION"},
    {65292, 65292, L"IDS_VENDRA_POP_MAXIMUM_NUMBER_OF_APPLICATIONS_REACHED_UNINSTALL_SOME_APPLICATIONS_AND_TRY_AGAIN"},
    {65293, 65293, L"IDS_VENDRA_POP_UNABLE_TO_DOWNLOAD_WIDGET_MAXIMUM_NUMBER_OF_WIDGETS_REACHED"},
    {65294, 65294, L"IDS_VENDRA_POP_UNABLE_TO_DOWNLOAD_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS"},
    {65296, 65296, L"IDS_VENDRA_POP_INSTALLATION_FAILED_TRY_LATER"},
    {65298, 65298, L"IDS_VENDRA_POP_READ_AND_ACCEPT_ALL_TERMS_TO_PROCEED"},
    {65299, 65299, L"IDS_VENDRA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_ENOUGH_MEMORY_MSG"},
    {65300, 65300,
     L"IDS_VENDRA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_ENOUGH_SPACE_IN_MEMORY_CARD_DELETE_SOME_ITEMS_AND_TRY_AGAIN"},
    {65301, 65301, L"IDS_VENDRA_POP_AT_LEAST_PDMB_IS_REQUIRED_TO_RUN_MSG"},
    {65304, 65304, L"IDS_VENDRA_POP_WRITE_YOUR_COMMENT"},
    {65305, 65305, L"IDS_VENDRA_POP_UNABLE_TO_ADD_COMMENT_GIVE_RATING_AND_INPUT_COMMENT"},
    {65310, 65310, L"IDS_VENDRA_POP_NETWORK_ERROR_OCCURRED_TRY_LATER"},
    {65311, 65311, L"IDS_VENDRA_POP_SERVER_ERROR_OCCURRED_TRY_LATER"},
    {65312, 65312, L"IDS_VENDRA_POP_AUTHENTICATION_FAILED"},
    {65313, 65313, L"IDS_VENDRA_POP_ENTER_CVC_CODE"},
    {65320, 65320, L"IDS_VENDRA_POP_UNABLE_TO_VERIFY_NAME_CHECK_INPUT_AND_TRY_AGAIN"},
};

}  // namespace

const wchar_t* GostraErrorPopup::ErrorMessageIdByCode(int code)
{
    for (const CodeRange& range : kMessages) {
        if (code >= range.first && code <= range.last) {
            return range.id;
        }
    }
    return code == 3008 || code == 65309 ? L"" : L"IDS_VENDRA_POP_SERVICE_UNAVAILABLE";
}

String GostraErrorPopup::ErrorMessageByCode(int code) const
{
    if (code == 65309) {
        return String();
    }
    if (code == 3008) {
        return GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_INVALID_DATE") + String(L"  (") +
               GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_DATE_OF_BIRTH") + String(L")");
    }
    String text = GostraViewUtil::LocalizedString(ErrorMessageIdByCode(code));
    if (code == 65301) {
        String formatted;
        std::wstring format(text.GetPointer());
        formatted.Format(255, format.c_str(), 10);
        return formatted;
    }
    return text;
}

String GostraErrorPopup::CodeLine(int code)
{
    String line;
    if (code < 65280) {
        line.Format(255, L"\n(%d)", code);
    } else {
        line.Format(255, L"\n(0x%x)", code);
    }
    return line;
}

result GostraErrorPopup::CreateDetail()
{
    size_.height = 10;
    int code = 0;
    if (param_.HasParam(VP_RETURN_VALUE_ID)) {
        int value = GOSTRA_RETURN_NONE;
        result r = param_.GetParam(VP_RETURN_VALUE_ID, value);
        if (IsFailed(r)) {
            return r;
        }
        SetReturnValue(static_cast<GostraReturnValueId>(value));
    }
    if (param_.HasParam(VP_ERROR_CODE)) {
        result r = param_.GetParam(VP_ERROR_CODE, code);
        if (IsFailed(r)) {
            return r;
        }
    }
    if (!param_.HasParam(VP_MESSAGE_TEXT) || IsFailed(param_.GetParam(VP_MESSAGE_TEXT, message_))) {
        message_ = ErrorMessageByCode(code);
    }
    if (code != 0) {
        title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_ERROR");
        message_ += CodeLine(code);
    } else {
        title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION");
    }
    int textHeight = 34;
    GostraViewUtil::GetTextHeight(size_.width - 20, 34, message_, textHeight);
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, size_.height, size_.width - 20, textHeight + 20), message_);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = body_->AddControl(*label);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    size_.height += label.release()->GetHeight() + 10;
    return E_SUCCESS;
}

result GostraErrorPopup::CreateButton()
{
    result r = AddButton(Rectangle(10, size_.height, size_.width - 20, 60), L"IDS_VENDRA_SK_OK", GOSTRA_BUTTON_OK);
    size_.height += 70;
    return r;
}

void GostraErrorPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_OK) {
        CloseWith(ReturnValue());
    }
}

GostraZirozuvIdirNotiPopup::GostraZirozuvIdirNotiPopup()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION");
}

result GostraZirozuvIdirNotiPopup::CreateDetail()
{
    const String text = GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_LAUNCH_TARVINE_APPS_NOTI_MSG");
    int height = 34;
    GostraViewUtil::GetTextHeight(size_.width - 10, 34, text, height);
    size_.height = 10;
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, 10, size_.width - 10, height), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        r = body_->AddControl(*label);
    }
    if (IsFailed(r)) {
        return r;
    }
    size_.height += label.release()->GetHeight() + 34;
    return E_SUCCESS;
}

result GostraZirozuvIdirNotiPopup::CreateButton()
{
    int measured = 0;
    GostraViewUtil::GetTextHeight(300, 34, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_CONFIRM"), measured);
    const int buttonHeight = measured <= 59 ? 60 : measured + 10;
    result r = AddButton(Rectangle(10, size_.height, size_.width - 10, buttonHeight), L"IDS_VENDRA_SK3_CONFIRM",
                         GOSTRA_BUTTON_OK);
    if (IsFailed(r)) {
        return r;
    }
    size_.height += buttonHeight + 10;
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    r = check->Construct(Rectangle(10, size_.height, size_.width - 10, 72), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
                         Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false,
                         GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NEVER_SHOW_AGAIN"));
    if (!IsFailed(r)) {
        r = body_->AddControl(*check);
    }
    if (IsFailed(r)) {
        return r;
    }
    check_ = check.release();
    size_.height += 82;
    return E_SUCCESS;
}

void GostraZirozuvIdirNotiPopup::HandleButtonAction(int actionId)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (actionId != GOSTRA_BUTTON_OK || config == nullptr || check_ == nullptr) {
        return;
    }
    config->SetDoNotShowZirozuvIdirNoti(check_->IsSelected(), true);
    CloseWith(GOSTRA_RETURN_NOTICE_CONFIRMED);
}
