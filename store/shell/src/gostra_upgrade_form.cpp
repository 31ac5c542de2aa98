#include "shell/gostra_upgrade_form.h"

#include <memory>

#include "engine/gostra_log.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kUpgradeInstalling = 255;
constexpr int kUpgradeMargin = 12;

// The phase's bitmap, or the splash picture when it is missing.
Kwd::Graphics::Bitmap* PhaseBitmap(SelfUpdateSplashPhase phase)
{
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    if (repository == nullptr) {
        return nullptr;
    }
    Kwd::Graphics::Bitmap* bitmap = repository->BitmapById(13075 + phase);
    return bitmap ? bitmap : repository->BitmapById(GOSTRA_BITMAP_SPLASH);
}

}  // namespace

result GostraUpgradeForm::CreateDetail()
{
    Kwd::Graphics::Bitmap* bitmap = PhaseBitmap(1);
    if (bitmap == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    auto picture = std::make_unique<Label>();
    int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    result r = picture->Construct(Kwd::Graphics::Rectangle((formBounds_.width - width) / 2,
                                                           (formBounds_.height - height) / 2 - client.y, width, height),
                                  String());
    if (!IsFailed(r)) {
        r = picture->SetBackgroundBitmap(*bitmap);
    }
    if (!IsFailed(r)) {
        r = AddControl(*picture);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    pictureLabel_ = picture.release();
    progressTop_ = kUpgradeMargin;
    r = CreateProgress();
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraUpgradeForm::CreateProgress()
{
    Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    auto status = std::make_unique<Label>();
    result r = status->Construct(Kwd::Graphics::Rectangle(0, progressTop_, client.width - 2 * kUpgradeMargin, 34),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_WAITING_ING"));
    if (!IsFailed(r)) {
        status->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        status->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
        status->SetTextVerticalAlignment(ALIGNMENT_BOTTOM);
        r = AddControl(*status);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    statusLabel_ = status.release();
    auto bar = std::make_unique<Progress>();
    r = bar->Construct(Kwd::Graphics::Rectangle(kUpgradeMargin, progressTop_ + 34 + kUpgradeMargin,
                                                client.width - 2 * kUpgradeMargin, 20),
                       0, 100);
    if (!IsFailed(r)) {
        r = AddControl(*bar);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    progressBar_ = bar.release();
    return E_SUCCESS;
}

void GostraUpgradeForm::ReportAppDownloadProgress(EGostraProgressType type, String&, int percent)
{
    if (type != EGOSTRA_PROGRESS_UPGRADE || statusLabel_ == nullptr) {
        return;
    }
    statusLabel_->SetText(GostraViewUtil::LocalizedString(
        percent == kUpgradeInstalling ? L"IDS_VENDRA_BODY_INSTALLING_ING" : L"IDS_VENDRA_BODY_DOWNLOADING_ING"));
    statusLabel_->Invalidate(false);
    if (progressBar_ == nullptr) {
        return;
    }
    SelfUpdateSplashPhase phase = percent > 66 ? 3 : percent >= 34 ? 2 : phase_;
    if (phase != phase_ && IsFailed(ReDrawUpdateSplashImage(phase))) {
        GostraLog("[Gostra] Fail to ReDrawUpdateSplashImage()");
    }
    progressBar_->SetValue(percent);
    progressBar_->Invalidate(false);
}

result GostraUpgradeForm::ReDrawUpdateSplashImage(SelfUpdateSplashPhase phase)
{
    if (phase < 1 || phase > 3) {
        return E_SUCCESS;
    }
    Kwd::Graphics::Bitmap* bitmap = PhaseBitmap(phase);
    if (pictureLabel_ == nullptr || bitmap == nullptr) {
        return E_FAILURE;
    }
    result r = pictureLabel_->SetBackgroundBitmap(*bitmap);
    if (!IsFailed(r)) {
        phase_ = phase;
        pictureLabel_->Invalidate(false);
    }
    return r;
}

void GostraUpgradeForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == 7000) {
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveAllForms(0);
        }
        return;
    }
    GostraFormBase::OnPopupClosed(popupId, returnValue);
}

void GostraUpgradeForm::CleanControls()
{
    GostraDetailFormBase::CleanControls();
    statusLabel_ = nullptr;
    progressBar_ = nullptr;
    pictureLabel_ = nullptr;
}
