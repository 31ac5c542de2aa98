#include "shell/gostra_popup_base.h"

#include <memory>

#include "engine/gostra_log.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Graphics::Rectangle;

result GostraPopupBase::Create()
{
    auto body = std::make_unique<Kwd::Ui::Controls::Panel>();
    result r = body->Construct(Rectangle(0, 0, 388, 10));
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    body_ = body.get();
    size_ = Kwd::Graphics::Dimension(388, 10);
    for (auto step :
         {&GostraPopupBase::CreateDetail, &GostraPopupBase::CreateButton, &GostraPopupBase::CreateRetrievingLabel,
          &GostraPopupBase::CreateWaitingLabel, &GostraPopupBase::resizePopup}) {
        r = (this->*step)();
        if (IsFailed(r)) {
            body_ = nullptr;
            return r;
        }
    }
    size_.width += 18;
    if (hasTitle_) {
        size_.height += 88;
    }
    r = Construct(hasTitle_, size_);
    if (!IsFailed(r) && hasTitle_ && !title_.IsEmpty()) {
        SetTitleText(title_);
    }
    if (!IsFailed(r)) {
        r = body->SetSize(size_.width, size_.height);
    }
    if (!IsFailed(r)) {
        r = AddControl(*body);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        body_ = nullptr;
        return r;
    }
    body.release();
    return E_SUCCESS;
}

result GostraPopupBase::GetBigWaitAnimationN(const Rectangle& bounds, Kwd::Ui::Controls::Animation** out)
{
    return GostraViewUtil::MakeAnimationN(bounds, GOSTRA_BITMAP_BIG_WAIT_FIRST, out);
}

result GostraPopupBase::CreateRetrievingLabel()
{
    if (body_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    Kwd::Ui::Controls::Animation* animation = nullptr;
    result r = GetBigWaitAnimationN(Rectangle((size_.width - 88) / 2, (size_.height - 88) / 2, 88, 88), &animation);
    if (IsFailed(r)) {
        return r;
    }
    if (IsFailed(body_->AddControl(*animation))) {
        delete animation;
        return E_SUCCESS;
    }
    if (IsFailed(animation->SetShowState(false))) {
        body_->RemoveControl(*animation);
        return E_SUCCESS;
    }
    waitAnimation_ = animation;
    return E_SUCCESS;
}

void GostraPopupBase::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId >= GOSTRA_BUTTON_POPUP_FIRST && actionId <= GOSTRA_BUTTON_POPUP_LAST) {
        HandleButtonAction(actionId);
    }
}

result GostraPopupBase::SetShowRetrieving(bool show)
{
    if (waitAnimation_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = waitAnimation_->SetShowState(show);
    if (!IsFailed(r)) {
        show ? waitAnimation_->Play() : waitAnimation_->Stop();
        Redraw();
    }
    return r;
}

result GostraPopupBase::SetShowProcessing(bool show)
{
    if (body_ == nullptr || waitAnimation_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    for (int i = 0; i < body_->GetControlCount(); ++i) {
        body_->GetControl(i)->SetShowState(!show);
    }
    result r = SetShowRetrieving(show);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraPopupBase::CleanControls()
{
    if (body_ == nullptr) {
        return;
    }
    for (int i = body_->GetControlCount() - 1; i >= 0; --i) {
        if (body_->GetControl(i) != waitAnimation_) {
            body_->RemoveControl(i);
        }
    }
}

void GostraPopupBase::CloseWith(GostraReturnValueId value, const char* failureLog)
{
    SetReturnValue(value);
    Close(failureLog);
}

void GostraPopupBase::Close(const char* failureLog)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    result r = manager->ClosePopup(popupId_);
    if (IsFailed(r)) {
        GostraLog(failureLog, "HandleButtonAction", Kwd::GetErrorMessage(r));
    }
}

result GostraPopupBase::AddButton(const Rectangle& rect, const wchar_t* textId, int actionId)
{
    return AddButton(rect, GostraViewUtil::LocalizedString(textId), actionId, nullptr);
}

result GostraPopupBase::AddButton(const Rectangle& rect, const Kwd::Base::String& text, int actionId,
                                  Kwd::Ui::Controls::Button** added)
{
    auto button = std::make_unique<Kwd::Ui::Controls::Button>();
    result r = button->Construct(rect, text);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        r = body_->AddControl(*button);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    if (added != nullptr) {
        *added = button.get();
    }
    button.release();
    return E_SUCCESS;
}

result GostraScrollablePopupBase::CreateDetail()
{
    auto scroll = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    result r = scroll->Construct(Rectangle(10, size_.height, size_.width - 20, 300));
    if (!IsFailed(r)) {
        r = body_->AddControl(*scroll);
    }
    if (IsFailed(r)) {
        return r;
    }
    scroll_ = scroll.release();
    size_.height += scroll_->GetHeight() + 10;
    return CreateScrollPanelDetail();
}

void GostraScrollablePopupBase::CleanControls()
{
    if (scroll_ != nullptr) {
        scroll_->RemoveAllControls();
    }
}

result GostraWaitPopup::CreateDetail()
{
    size_.height = 112;
    return E_SUCCESS;
}

result GostraWaitPopup::CreateWaitingLabel()
{
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, size_.height, size_.width - 20, 34),
                                GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_WAITING"));
    if (!IsFailed(r)) {
        label->SetTextConfig(34, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = body_->AddControl(*label);
    }
    if (IsFailed(r)) {
        return r;
    }
    size_.height += label.release()->GetHeight() * 2 + 40;
    return E_SUCCESS;
}

result GostraStandInPopup::CreateButton()
{
    result r = AddButton(Rectangle(10, size_.height, size_.width - 20, 60), L"IDS_VENDRA_SK_OK", GOSTRA_BUTTON_OK);
    size_.height += 70;
    return r;
}

void GostraStandInPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_OK) {
        CloseWith(GOSTRA_RETURN_NONE);
    }
}
