#include "account/gostra_korean_psms_purchase_form.h"

#include <memory>

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/panel.h"
#include "protocol/gostra_purchase_req.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr GostraPopupId kCarrierPopup = 2024;

String TextOf(const Kwd::Ui::Controls::EditField* field) { return field != nullptr ? field->GetText() : String(); }

}  // namespace

GostraKoreanPsmsPurchaseForm::GostraKoreanPsmsPurchaseForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PHONE_BILL");
}

GostraKoreanPsmsPurchaseForm::~GostraKoreanPsmsPurchaseForm()
{
    WipeField(front_);
    WipeField(back_);
    WipeField(code_);
}

String GostraKoreanPsmsPurchaseForm::DetectedNumber(const String& msisdn, const String& operatorName)
{
    // Only the international form loses its country code: a number without it (or shorter
    // than it) is shown as the SIM gives it.
    if (operatorName == String(L"KT") && msisdn.StartsWith(String(L"+82"), 0)) {
        String rest;
        msisdn.SubString(3, rest);
        String domestic(L"0");
        domestic.Append(rest);
        return domestic;
    }
    return msisdn;
}

result GostraKoreanPsmsPurchaseForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kPurchase, L"IDS_VENDRA_SK3_PURCHASE");
    return IsFailed(r) ? r : AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraKoreanPsmsPurchaseForm::CreateDetail()
{
    result r = GostraScrollableDetailFormBase::CreateDetail();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (IsFailed(r) || config == nullptr) {
        return IsFailed(r) ? r : E_FAILURE;
    }
    typed_ = config->GetRealMcc().IsEmpty() || config->GetRealMnc().IsEmpty();
    r = Build();
    UpdateFooter();
    return r;
}

result GostraKoreanPsmsPurchaseForm::CreateDummyTail()
{
    auto tail = std::make_unique<Kwd::Ui::Controls::Panel>();
    result r = tail->Construct(Rectangle(0, layoutY_, 1, 200));
    if (!IsFailed(r)) {
        r = scrollPanel_->AddControl(*tail);
    }
    if (!IsFailed(r)) {
        tail.release();
    }
    return r;
}

Kwd::Ui::Controls::Button* GostraKoreanPsmsPurchaseForm::AddButton(const Rectangle& rect, const String& text,
                                                                   int action)
{
    auto button = std::make_unique<Kwd::Ui::Controls::Button>();
    result r = button->Construct(rect, text);
    if (!IsFailed(r)) {
        button->SetActionId(action);
        button->AddActionEventListener(*this);
        r = scrollPanel_->AddControl(*button);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return button.release();
}

Kwd::Ui::Controls::EditField* GostraKoreanPsmsPurchaseForm::AddField(const Rectangle& rect,
                                                                     Kwd::Ui::Controls::EditFieldStyle style, int limit,
                                                                     const String& text)
{
    FieldSpec spec{rect, style, nullptr, limit};
    spec.numeric = true;
    Kwd::Ui::Controls::EditField* field = AddEditField(*scrollPanel_, spec, *this);
    if (field != nullptr) {
        field->SetText(text);
        field->AddTextEventListener(*this);
    }
    return field;
}

result GostraKoreanPsmsPurchaseForm::Build()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (scrollPanel_ == nullptr || config == nullptr) {
        return E_FAILURE;
    }
    String front = TextOf(front_), back = TextOf(back_), phone = TextOf(phone_), code = TextOf(code_);
    const String carrier = carrier_ != nullptr ? carrier_->GetText() : String(L"SKT");
    detected_ = carrier_ = nullptr;
    phone_ = front_ = back_ = code_ = nullptr;
    termsCheck_ = nullptr;
    scrollPanel_->RemoveAllControls();
    const int width = ClientRect().width - 24;
    const int half = (width - 12) / 2;
    layoutY_ = 12;
    auto label = [&](const wchar_t* id) {
        const String text = GostraViewUtil::LocalizedString(id);
        int height = 30;
        GostraViewUtil::GetTextHeight(width, 30, text, height);
        height = std::max(height, 30);
        const bool built = AddLabel(*scrollPanel_, Rectangle(12, layoutY_, width, height), text, 30) != nullptr;
        layoutY_ += height + 12;
        return built;
    };
    bool built = label(
                     L"IDS_VENDRA_BODY_PAYMENT_WILL_BE_CHARGED_TO_THE_PHONE_NUMBER_BELOW_IT_WILL_BE_ADDED_TO_YOUR_"
                     L"PHONE_BILL_NEXT_MONTH") &&
                 label(L"IDS_VENDRA_BODY_MOBILE_PHONE");
    if (typed_) {
        carrier_ = AddButton(Rectangle(12, layoutY_, 100, 60), carrier, kCarrier);
        phone_ =
            AddField(Rectangle(124, layoutY_, width - 112, 60), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, 255, phone);
        built = built && carrier_ != nullptr && phone_ != nullptr;
    } else {
        String shown = DetectedNumber(config->GetMsisdn(), config->GetOperatorName());
        shown.Append(String(L"("));
        shown.Append(config->GetOperatorName());
        shown.Append(String(L")"));
        detected_ = AddButton(Rectangle(12, layoutY_, width - 24, 60), shown, kOtherNumber);
        built = built && detected_ != nullptr;
    }
    layoutY_ += 60 + 12;
    built = built && label(L"IDS_VENDRA_BODY_RESIDENT_REGISTRATION_NUMBER");
    front_ = AddField(Rectangle(12, layoutY_, half, 60), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, 6, front);
    back_ = AddField(Rectangle(24 + half, layoutY_, half, 60), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, 7, back);
    built = built && front_ != nullptr && back_ != nullptr;
    layoutY_ += 60 + 12;
    if (typed_) {
        built = built && label(L"IDS_VENDRA_MBODY_VERIFICATION_CODE") &&
                AddButton(Rectangle(12, layoutY_, half, 60),
                          GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_REQUEST"), kRequestCode) != nullptr;
        code_ =
            AddField(Rectangle(24 + half, layoutY_, half, 60), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, 255, code);
        built = built && code_ != nullptr;
        layoutY_ += 60 + 12;
    }
    built =
        built && AddButton(Rectangle(12, layoutY_, width, 80),
                           GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK1_TERMS_AND_CONDITIONS"), kTerms) != nullptr;
    layoutY_ += 80 + 12;
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    result r = check->Construct(
        Rectangle(12, layoutY_, width, 80), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
        Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false,
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_I_HAVE_READ_AND_ACCEPT_THE_TERMS_AND_CONDITIONS"));
    if (!IsFailed(r)) {
        check->SetActionId(kAccepted, kCleared);
        check->SetSelected(termsAccepted_);
        check->AddActionEventListener(*this);
        r = scrollPanel_->AddControl(*check);
    }
    if (!IsFailed(r)) {
        termsCheck_ = check.release();
    }
    layoutY_ += 80 + 12;
    GostraWipeText(front);
    GostraWipeText(back);
    GostraWipeText(code);
    if (!built || IsFailed(r)) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    return CreateDummyTail();
}

bool GostraKoreanPsmsPurchaseForm::PurchaseEnabled() const
{
    return termsAccepted_ && front_ != nullptr && back_ != nullptr && front_->GetTextLength() >= 6 &&
           back_->GetTextLength() >= 7 && (!typed_ || (code_ != nullptr && code_->GetTextLength() > 0));
}

void GostraKoreanPsmsPurchaseForm::UpdateFooter()
{
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, PurchaseEnabled());
        footer->RequestRedraw(true);
    }
}

void GostraKoreanPsmsPurchaseForm::OnTextValueChanged(const Kwd::Ui::Control& source)
{
    if (&source == front_ && front_->GetTextLength() >= 6 && back_ != nullptr) {
        back_->SetFocus();
        back_->ShowKeypad();
    }
    UpdateFooter();
}

void GostraKoreanPsmsPurchaseForm::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    switch (actionId) {
        case kCarrier: manager->OpenPopup(kCarrierPopup, nullptr); return;
        case kOtherNumber: {
            GostraViewParam params;
            params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_CHANGE_NUMBER_KOR"));
            params.AddParam(
                VP_POPUP_MESSAGE,
                GostraViewUtil::LocalizedString(
                    L"IDS_VENDRA_POP_TO_PURCHASE_WITH_A_DIFFERENT_PHONE_NUMBER_PRESS_OK_TO_CONTINUE_MSG_KOR"));
            manager->OpenPopup(GOSTRA_POPUP_YES_NO, &params);
            return;
        }
        case kRequestCode: {
            const wchar_t* problem = carrier_ == nullptr || carrier_->GetText().IsEmpty()
                                         ? L"IDS_VENDRA_POP_SELECT_OPERATOR"
                                     : TextOf(phone_).IsEmpty() ? L"IDS_VENDRA_POP_ENTER_PHONE_NUMBER"
                                     : TextOf(front_).IsEmpty() || TextOf(back_).IsEmpty()
                                         ? L"IDS_VENDRA_POP_ENTER_NATIONAL_INSURANCE_NUMBER"
                                     : !termsAccepted_ ? L"IDS_VENDRA_POP_YOU_MUST_AGREE_TO_THE_TERMS_AND_CONDITIONS"
                                                       : nullptr;
            if (problem != nullptr) {
                manager->OpenErrorMessageBox(0, GostraViewUtil::LocalizedString(problem));
                return;
            }
            SendCertificationNumber();
            return;
        }
        case kPurchase: Purchase(); return;
        case kCancel: manager->RemoveForm(false); return;
        case kTerms: {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            if (config != nullptr && !config->GetKoreanPhoneBillTermsUrl().IsEmpty()) {
                GostraViewUtil::OpenUrlInBrowser(config->GetKoreanPhoneBillTermsUrl());
            }
            return;
        }
        case kAccepted:
        case kCleared:
            termsAccepted_ = actionId == kAccepted;
            UpdateFooter();
            return;
        default: return;
    }
}

result GostraKoreanPsmsPurchaseForm::SendCertificationNumber()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return E_FAILURE;
    }
    String nid = TextOf(front_);
    nid.Append(TextOf(back_));
    CGostraReqSpecMicroPurchase request;
    request.SetParam("productID", ParamText(ViewParam(), VP_PRODUCT_ID));
    request.SetParam("imei", config->GetImei());
    request.SetParam("guid", ParamText(ViewParam(), VP_PRODUCT_GUID));
    request.SetParam("mcc", config->GetMcc());
    request.SetParam("mnc", config->GetMnc());
    request.SetParam("authNID", nid);
    request.SetParam("authPNum", TextOf(phone_));
    request.SetParam("usimCD", String(L"K"));
    request.SetParam("agreeCD", String(L"01"));
    request.SetParam("carrier", typed_ && carrier_ != nullptr ? carrier_->GetText() : config->GetOperatorName());
    request.SetParam("typeCD", String(L"A"));
    request.SetParam("udid", config->GetImei());
    GostraWipeText(nid);
    SetShowProcessing(true);
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        SetShowProcessing(false);
    }
    return r;
}

result GostraKoreanPsmsPurchaseForm::FillForm(CGostraRespSpecBase* response)
{
    SetShowProcessing(false);
    result r = GostraScrollableDetailFormBase::FillForm(response);
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_MICRO_PURCHASE) {
        OpenMessage(0,
                    GostraViewUtil::LocalizedString(
                        L"IDS_VENDRA_POP_VERIFICATION_CODE_HAS_BEEN_SENT_CHECK_SMS_AND_ENTER_VERIFICATION_CODE"),
                    GOSTRA_RETURN_NONE);
    }
    return r;
}

void GostraKoreanPsmsPurchaseForm::SwitchToTypedMode()
{
    if (typed_) {
        return;
    }
    typed_ = true;
    if (IsFailed(Build())) {
        GostraLog("[GostraView] Failed: %s", "typed mode");
    }
    UpdateFooter();
    Redraw();
}

void GostraKoreanPsmsPurchaseForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == kCarrierPopup) {
        const wchar_t* name = returnValue == GOSTRA_RETURN_CARRIER_SKT   ? L"SKT"
                              : returnValue == GOSTRA_RETURN_CARRIER_KT  ? L"KT"
                              : returnValue == GOSTRA_RETURN_CARRIER_LGT ? L"LGT"
                                                                         : nullptr;
        if (name != nullptr && carrier_ != nullptr) {
            carrier_->SetText(String(name));
            Redraw();
        }
        return;
    }
    if (popupId == GOSTRA_POPUP_YES_NO) {
        if (returnValue == GOSTRA_RETURN_YES) {
            SwitchToTypedMode();
        }
        return;
    }
    GostraScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

void GostraKoreanPsmsPurchaseForm::Purchase()
{
    if (!PurchaseEnabled()) {
        GostraLog("[GostraView] Can't purchase");
        return;
    }
    String number = TextOf(phone_);
    if (!typed_ && detected_ != nullptr) {
        const String shown = detected_->GetText();
        int open = -1;
        if (IsFailed(shown.IndexOf(L'(', 0, open)) || open < 0) {
            GostraLog("[GostraView] Failed: %s", "no operator in the number");
            number = String();
        } else {
            shown.SubString(0, open, number);
        }
    }
    String nid = TextOf(front_);
    nid.Append(TextOf(back_));
    String code = TextOf(code_);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (GostraFormBase* lower = manager != nullptr ? manager->LowerForm(this) : nullptr) {
        lower->EditableViewParam().RemoveParam(VP_KOREAN_PSMS_MODE);
        lower->EditableViewParam().AddParam(VP_KOREAN_PSMS_MODE, typed_);
    }
    result r =
        typed_ ? WriteBackToLowerForm(*this,
                                      {{VP_KOREAN_PSMS_FIRST, number},
                                       {VP_KOREAN_PSMS_SECOND, nid},
                                       {VP_KOREAN_PSMS_EXTRA_1, code},
                                       {VP_KOREAN_PSMS_EXTRA_2, carrier_ != nullptr ? carrier_->GetText() : String()}},
                                      kGiven)
               : WriteBackToLowerForm(*this, {{VP_KOREAN_PSMS_FIRST, number}, {VP_KOREAN_PSMS_SECOND, nid}}, kGiven);
    GostraWipeText(nid);
    GostraWipeText(code);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
}
