#include "shell/gostra_web_ota_views.h"

#include "answer_values.h"
#include "engine/gostra_log.h"
#include "engine/gostra_push_manager.h"
#include "engine/gostra_util.h"
#include "kwd/app/application.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "shell/gostra_web_ota_helper.h"
#include "store_server_lookup.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr GostraBitmapId kWebOtaSplashBitmap = 13102;
constexpr GostraPopupId kWebOtaInformationPopup = 2022;

result WebOtaFailed(result r)
{
    GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    return r;
}

// The popup's return value from its view parameters, when they hold one.
result TakeReturnValue(const GostraViewParam& param, GostraViewBase& view)
{
    int value = 0;
    result r = param.GetParam(VP_RETURN_VALUE_ID, value);
    if (r == Kwd::E_OBJ_NOT_FOUND) {
        return E_SUCCESS;
    }
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    view.SetReturnValue(static_cast<GostraReturnValueId>(value));
    return E_SUCCESS;
}

// A centred body text at size 34 in the popup's width; its height.
result AddPopupBody(Kwd::Ui::Controls::Panel& body, int width, int y, const wchar_t* textId, int& height)
{
    const String text = GostraViewUtil::LocalizedString(textId);
    int textHeight = 0;
    GostraViewUtil::GetTextHeight(width - 20, 34, text, textHeight);
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, y, width - 20, textHeight + 20), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = body.AddControl(*label);
    }
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    height = label.release()->GetHeight();
    return E_SUCCESS;
}

}  // namespace

result GostraWebOTAProcessingForm::Create()
{
    result r = GostraFormBase::Create();
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    if (GostraResourceRepository* repository = GostraResourceRepository::Instance()) {
        background_ = repository->BitmapById(kWebOtaSplashBitmap);
    }
    return E_SUCCESS;
}

result GostraWebOTAProcessingForm::OnDraw()
{
    if (background_ == nullptr) {
        return E_SUCCESS;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    return canvas ? canvas->DrawBitmap(Kwd::Graphics::Point(0, 0), *background_) : E_SUCCESS;
}

result GostraWebOTAProcessingForm::Load()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraWebOTAHelper* helper = CGostraWebOTAHelper::GetInstance();
    if (manager == nullptr || helper == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (manager->EngInterface() == nullptr) {
        result r = manager->CreateEngInterface();
        if (IsFailed(r)) {
            return WebOtaFailed(r);
        }
    }
    helper->SetGostraEngInterface(manager->EngInterface());
    result r = SendInitialRequest();
    if (CGostraPushManager* push = CGostraPushManager::GetInstance()) {
        push->CheckUnreadPushMessages();
    }
    return r;
}

result GostraWebOTAProcessingForm::SendInitialRequest()
{
    result r = GostraStoreServer::CheckLastValues();
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    if (GostraStoreServer::UseCachedHost()) {
        CGostraWebOTAHelper::GetInstance()->SetReady(true);
        return E_SUCCESS;
    }
    CGostraReqSpecCountrySearchEx request;
    r = GostraStoreServer::PrepareCountrySearch(request);
    return IsFailed(r) ? r : SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraWebOTAProcessingForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    return response->GetFunctionId() == EGOSTRA_FUNC_COUNTRY_SEARCH_EX ? FillCountrySearchForm(response) : E_SUCCESS;
}

result GostraWebOTAProcessingForm::FillCountrySearchForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    keptResponse_ = GostraAnswer::CopyOf(*response);
    result r = GostraStoreServer::KeepCountryAnswer(*response);
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    CGostraWebOTAHelper::GetInstance()->SetReady(true);
    return E_SUCCESS;
}

result GostraWebOTAProcessingForm::FillFormError(CGostraRespSpecBase* response)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    manager->ClosePopup(GOSTRA_POPUP_ANY);
    if (response->GetFunctionId() != EGOSTRA_FUNC_COUNTRY_SEARCH_EX) {
        return GostraFormBase::FillFormError(response);
    }
    const auto* country = dynamic_cast<const CGostraRespSpecCountrySearch*>(response);
    return manager->OpenErrorMessageBox(
        response->GetErrorCode() != 0 ? response->GetErrorCode() : response->GetResultCode(),
        country ? country->GetDescription() : String());
}

void GostraWebOTAProcessingForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId)
{
    if (popupId == kWebOtaInformationPopup) {
        if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
            app->Terminate();
        }
    }
}

result GostraWebOTADownloadInfoPopup::CreateDetail()
{
    size_.height = 10;
    result r = TakeReturnValue(param_, *this);
    if (IsFailed(r)) {
        return r;
    }
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION");
    int height = 0;
    r = AddPopupBody(*body_, size_.width, size_.height,
                     L"IDS_VENDRA_POP_APP_PURCHASED_FROM_WEBSITE_HAS_NOT_BEEN_DOWNLOADED_PROPERLY_NOTI_MSG", height);
    if (!IsFailed(r)) {
        size_.height += height + 10;
    }
    return r;
}

result GostraWebOTADownloadInfoPopup::CreateButton()
{
    result r = AddButton(Rectangle(10, size_.height, size_.width - 20, 60), L"IDS_VENDRA_SK_OK", GOSTRA_BUTTON_OK);
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    size_.height += 70;
    return E_SUCCESS;
}

void GostraWebOTADownloadInfoPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_OK) {
        Close();
    }
}

GostraWebOTAProcessingPopup::~GostraWebOTAProcessingPopup()
{
    if (animation_ != nullptr) {
        animation_->Stop();
    }
}

result GostraWebOTAProcessingPopup::CreateDetail()
{
    size_.height = 112;
    result r = TakeReturnValue(param_, *this);
    if (IsFailed(r)) {
        return r;
    }
    Kwd::Ui::Controls::Animation* animation = nullptr;
    r = GetBigWaitAnimationN(Rectangle((size_.width - 88) / 2, (112 - 88) / 2, 88, 88), &animation);
    if (IsFailed(r)) {
        return WebOtaFailed(r);
    }
    if (IsFailed(r = body_->AddControl(*animation))) {
        delete animation;
        return WebOtaFailed(r);
    }
    animation_ = animation;
    animation_->Play();
    title_ = String();
    int height = 0;
    r = AddPopupBody(*body_, size_.width, size_.height, L"IDS_VENDRA_POP_PROCESSING_WEB_DOWNLOAD_ING", height);
    if (!IsFailed(r)) {
        size_.height += height + 40;
    }
    return r;
}
