#include "shell/gostra_splash_form.h"

#include "answer_values.h"
#include "store_server_lookup.h"

#include <memory>

#include "engine/gostra_log.h"
#include "engine/gostra_push_manager.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "kwd/io/file.h"
#include "kwd/security/identity_info.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "shell/gostra_web_ota_helper.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

void OpenGostraInitialTarget(GostraViewManager& manager);

namespace {

constexpr long long kLeastFreeBytes = 10485760;  // 10 MiB

String Trimmed(String text)
{
    text.Trim();
    return text;
}

result Failed(result r)
{
    GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    return r;
}

// Major, minor and patch of a terms version; missing or unparsable parts count 0.
void TermsParts(const String& version, int parts[3])
{
    std::u16string piece;
    int at = 0;
    parts[0] = parts[1] = parts[2] = 0;
    const std::u16string& units = version.GetUnits();
    for (std::size_t i = 0; i <= units.size() && at < 3; ++i) {
        if (i == units.size() || units[i] == u'.') {
            int value = 0;
            if (!IsFailed(Kwd::Base::Integer::Parse(String(piece), value))) {
                parts[at] = value;
            }
            ++at;
            piece.clear();
        } else {
            piece += units[i];
        }
    }
}

}  // namespace

using GostraAnswer::CopyOf;
using GostraAnswer::FlagOf;
using GostraAnswer::IntOf;

result GostraSplashForm::Create()
{
    result r = GostraDetailFormBase::Create();
    if (!IsFailed(r)) {
        r = timer_.Construct(*this);
    }
    return IsFailed(r) ? Failed(r) : E_SUCCESS;
}

result GostraSplashForm::CaptionAt(Kwd::Graphics::Canvas& canvas, const Rectangle& box, const String& text)
{
    using namespace Kwd::Graphics;
    EnrichedText caption;
    TextElement element;
    Font font;
    result r = caption.Construct(Dimension(box.width, box.height));
    if (!IsFailed(r)) {
        r = element.Construct(text.IsEmpty() ? String(L" ") : text);
    }
    if (!IsFailed(r)) {
        r = font.Construct(FONT_STYLE_PLAIN, 24);
    }
    if (IsFailed(r)) {
        return r;
    }
    element.SetFont(font);
    element.SetTextColor(Color(255, 255, 255));
    caption.SetHorizontalAlignment(TEXT_ALIGNMENT_CENTER);
    caption.SetVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
    caption.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    caption.Add(element);
    r = canvas.DrawText(Point(box.x, box.y), caption);
    caption.RemoveAll(false);
    return r;
}

result GostraSplashForm::CreateDetail()
{
    Kwd::Graphics::Bitmap* picture = GostraResourceRepository::Instance()->BitmapById(GOSTRA_BITMAP_SPLASH);
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (picture == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const Rectangle client = ClientRect();
    Kwd::Graphics::Canvas canvas;
    result r = canvas.Construct(Rectangle(0, 0, client.width, client.height));
    if (!IsFailed(r)) {
        r = canvas.DrawBitmap(Rectangle(0, 0, client.width, client.height), *picture);
    }
    const String flexible = config->GetFlexibleTab();
    const struct {
        Rectangle box;
        String text;
    } captions[] = {
        {Rectangle(10, 24, 153, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_HOT_M_POPULAR")},
        {Rectangle(163, 24, 153, 24),
         flexible.IsEmpty() ? GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_NEW") : flexible},
        {Rectangle(316, 24, 153, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_SMART")},
        {Rectangle(3, client.height - 29, 119, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_FEATUED")},
        {Rectangle(122, client.height - 29, 119, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_TOP")},
        {Rectangle(241, client.height - 29, 119, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_CATEGORY")},
        {Rectangle(360, client.height - 29, 119, 24), GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_MY_PAGE")},
    };
    for (const auto& caption : captions) {
        if (!IsFailed(r)) {
            r = CaptionAt(canvas, caption.box, caption.text);
        }
    }
    Kwd::Graphics::Bitmap drawn;
    if (!IsFailed(r)) {
        r = drawn.Construct(canvas, Rectangle(0, 0, client.width, client.height));
    }
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    if (!IsFailed(r)) {
        r = label->Construct(client, String());
    }
    if (!IsFailed(r)) {
        label->SetBackgroundBitmap(drawn);
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        return Failed(r);
    }
    label.release();
    r = GostraFormBase::CreateRetrievingLabel();
    if (IsFailed(r) || WaitAnimation() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_SUCCESS;
    }
    Refresh();
    return E_SUCCESS;
}

result GostraSplashForm::Load()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    manager->SetReadyToUse(false);
    if (IsFailed(CheckConfig())) {
        return E_SUCCESS;
    }
    if (manager->EngInterface() == nullptr) {
        result r = manager->CreateEngInterface();
        if (IsFailed(r)) {
            return Failed(r);
        }
    }
    if (Kwd::Io::File::IsFileExist(String(L"/Media/415263.pc"))) {
        return manager->StackForm(GOSTRA_FORM_ZARADIRUR_COORDINATE, nullptr);
    }
    return GostraFormBase::Load();
}

result GostraSplashForm::CheckSafeToRunGostra()
{
    long long free = 0;
    if (IsFailed(GostraViewUtil::GetAvailableInternalStorage(free))) {
        free = 0;
    }
    if (free >= kLeastFreeBytes) {
        return E_SUCCESS;
    }
    GostraLog("[GostraView] Not enough free space on disk.");
    return E_FAILURE;
}

result GostraSplashForm::CheckConfig()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (IsFailed(CheckSafeToRunGostra())) {
        manager->OpenErrorMessageBox(0xFF15, String());
        return E_FAILURE;
    }
    if (config->GetImei().IsEmpty() || config->GetModel().IsEmpty()) {
        manager->OpenErrorMessageBox(0xFF0F, String());
        return E_FAILURE;
    }
    if (config->GetMcc().IsEmpty() || config->GetMnc().IsEmpty()) {
        manager->OpenErrorMessageBox(0xFF05, String());
        return E_FAILURE;
    }
    if (GostraIsSpecialModel()) {
        String id, password;
        Kwd::Security::Identity::IdentityInfo::GetValue(1, id);
        Kwd::Security::Identity::IdentityInfo::GetValue(3, password);
        if (!id.IsEmpty() && !password.IsEmpty() && !config->SetAutoLogin(true, true)) {
            GostraLog("[GOSTRA] Failed to set auto sign in!!");
        }
    }
    return E_SUCCESS;
}

result GostraSplashForm::CheckLastValues() { return GostraStoreServer::CheckLastValues(); }

result GostraSplashForm::SendInitialRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = CheckLastValues();
    if (IsFailed(r)) {
        return Failed(r);
    }
    if (GostraStoreServer::UseCachedHost()) {
        MarkWebDownloadReady();
    } else {
        r = SendCountrySearchExRequest();
        countryAwaited_ = !IsFailed(r);
    }
    if (!IsFailed(r)) {
        r = SendTermInfoRequest();
    }
    if (IsFailed(r)) {
        return Failed(r);
    }
    manager->SetStartRequestsSent(true);
    return E_SUCCESS;
}

result GostraSplashForm::SendTermInfoRequest()
{
    CGostraReqSpecTermInformation request;
    request.SetFlag(2);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraSplashForm::SendCountrySearchExRequest()
{
    CGostraReqSpecCountrySearchEx request;
    result r = GostraStoreServer::PrepareCountrySearch(request);
    return IsFailed(r) ? r : SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraSplashForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return E_FAILURE;
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_COUNTRY_SEARCH_EX: {
            countryAwaited_ = false;
            result r = FillCountrySearchForm(response);
            if (IsFailed(r) || heldTerms_ == nullptr) {
                return r;
            }
            const std::unique_ptr<CGostraRespSpecBase> terms = std::move(heldTerms_);
            return CheckTermInfoVersion(terms.get());
        }
        case EGOSTRA_FUNC_TERM_INFORMATION:
            if (countryAwaited_) {
                heldTerms_ = CopyOf(*response);
                return E_SUCCESS;
            }
            return CheckTermInfoVersion(response);
        default: return GostraDetailFormBase::FillForm(response);
    }
}

result GostraSplashForm::FillCountrySearchForm(CGostraRespSpecBase* response)
{
    if (response == nullptr || dynamic_cast<const CGostraRespSpecCountrySearch*>(response) == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return Failed(E_FAILURE);
    }
    keptResponse_ = CopyOf(*response);
    result r = GostraStoreServer::KeepCountryAnswer(*response);
    if (IsFailed(r)) {
        return Failed(r);
    }
    MarkWebDownloadReady();
    return E_SUCCESS;
}

void GostraSplashForm::MarkWebDownloadReady()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraWebOTAHelper* helper = CGostraWebOTAHelper::GetInstance();
    if (manager == nullptr || helper == nullptr || manager->EngInterface() == nullptr) {
        return;
    }
    helper->SetGostraEngInterface(manager->EngInterface());
    helper->SetReady(true);
}

result GostraSplashForm::CheckTermInfoVersion(CGostraRespSpecBase* response)
{
    GostraLog("[Gostra][terms] CheckTermInfoVersion");
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (Trimmed(config->GetPrevMcc()) != Trimmed(config->GetMcc()) ||
        Trimmed(config->GetPrevMnc()) != Trimmed(config->GetMnc()) ||
        Trimmed(config->GetPrevCsc()) != Trimmed(config->GetCsc())) {
        GostraLog("[Gostra][terms] Different counry");
        return manager->StackForm(GOSTRA_FORM_DISCLAIMER, nullptr);
    }
    const String server(response->Value("disclaimerVersion").c_str());
    GostraLog("[Gostra][terms] Server TermsVer : %ls", server.GetPointer());
    if (server.GetLength() <= 4) {
        GostraLog("[Gostra][terms] Server TermsVer lengtn <= 5");
        return ProceedToInitialForm();
    }
    GostraLog("[Gostra][terms] Server TermsVer lengtn > 5");
    int serverParts[3];
    TermsParts(server, serverParts);
    const String client = config->GetCurrentTermsVersion();
    GostraLog("[Gostra][terms] Client TermsVer : %ls", client.GetPointer());
    if (client.GetLength() <= 4) {
        GostraLog("[Gostra][terms] Client TermsVer lengtn <= 5");
        return manager->StackForm(GOSTRA_FORM_DISCLAIMER, nullptr);
    }
    int clientParts[3];
    TermsParts(client, clientParts);
    for (int i = 0; i < 3; ++i) {
        if (clientParts[i] != serverParts[i]) {
            if (clientParts[i] < serverParts[i]) {
                GostraLog("[Gostra][terms] Server terms verion is high");
                return manager->StackForm(GOSTRA_FORM_DISCLAIMER, nullptr);
            }
            break;
        }
    }
    GostraLog("[Gostra][terms] Server terms verion is same");
    return ProceedToInitialForm();
}

result GostraSplashForm::SwitchToFirstForm()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r =
        manager->SwitchForm(config->miniMode ? GOSTRA_FORM_MINI_PRODUCT_LIST : GOSTRA_FORM_FEATURED_LIST, nullptr);
    return IsFailed(r) ? Failed(r) : E_SUCCESS;
}

result GostraSplashForm::ProceedToInitialForm()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if ((GostraViewUtil::IsTurkishStore() || GostraViewUtil::IsKoreanStore()) && !config->usingWifi &&
        !config->doNotShowZirozuvIdirNoti) {
        return manager->OpenPopup(GOSTRA_POPUP_ZIROZUV_IDIR_NOTI, nullptr);
    }
    result r = SwitchToFirstForm();
    if (IsFailed(r)) {
        return r;
    }
    manager->SetReadyToUse(true);
    if (CGostraPushManager* push = CGostraPushManager::GetInstance()) {
        push->CheckUnreadPushMessages();
    }
    return E_SUCCESS;
}

void GostraSplashForm::OnTimerExpired(Kwd::Base::Runtime::Timer&) { ProceedToInitialForm(); }

void GostraSplashForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == GOSTRA_RETURN_NONE) {
        manager->RemoveAllForms(0);
        return;
    }
    if (popupId == GOSTRA_POPUP_ZIROZUV_IDIR_NOTI && returnValue == GOSTRA_RETURN_NOTICE_CONFIRMED) {
        // The switch away from this form opens the stored launch target (the view manager's
        // switch handling), so it is not opened here a second time.
        if (!IsFailed(SwitchToFirstForm())) {
            manager->SetReadyToUse(true);
        }
        return;
    }
    GostraDetailFormBase::OnPopupClosed(popupId, returnValue);
}

void GostraSplashForm::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue)
{
    if (formId == GOSTRA_FORM_ZARADIRUR_COORDINATE) {
        GostraFormBase::Load();
    } else if (formId == GOSTRA_FORM_DISCLAIMER) {
        if (returnValue == GOSTRA_RETURN_TERMS_ACCEPTED) {
            ProceedToInitialForm();
        }
    } else {
        GostraDetailFormBase::OnUpperFormClosed(formId, returnValue);
    }
}

result GostraSplashForm::FillFormError(CGostraRespSpecBase* response)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_COUNTRY_SEARCH_EX:
            countryAwaited_ = false;
            if (const auto* country = dynamic_cast<const CGostraRespSpecCountrySearch*>(response)) {
                return manager->OpenErrorMessageBox(response->GetResultCode(), country->GetDescription());
            }
            return manager->OpenErrorMessageBox(response->GetResultCode(), String());
        case EGOSTRA_FUNC_TERM_INFORMATION: return manager->OpenErrorMessageBox(response->GetResultCode(), String());
        default: return GostraDetailFormBase::FillFormError(response);
    }
}

result GostraSplashForm::FillError(CGostraRespErrorBase* error)
{
    Refresh();
    return GostraDetailFormBase::FillError(error);
}
