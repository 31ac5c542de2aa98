#include "shell/gostra_yes_no_popup.h"

#include <memory>

#include "engine/gostra_log.h"
#include "kwd/ui/controls/text_box.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

// A question taller than this gets a box of its own fixed height, which scrolls.
constexpr int kTallestQuestion = 266;
constexpr int kTallQuestionBox = 300;

// The optional text under `key`; false when it is there but cannot be read.
bool ReadOptional(const GostraViewParam& param, GostraViewParamKey key, String& text)
{
    if (!param.HasParam(key)) {
        return true;
    }
    result r = param.GetParam(key, text);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return false;
    }
    return true;
}

String LabelOr(const GostraViewParam& param, GostraViewParamKey key, const wchar_t* fallbackId)
{
    String label;
    if (!param.HasParam(key) || IsFailed(param.GetParam(key, label))) {
        return GostraViewUtil::LocalizedString(fallbackId);
    }
    return label;
}

}  // namespace

result GostraYesNoPopup::CreateDetail()
{
    size_.height = 10;
    String question;
    if (!ReadOptional(param_, VP_POPUP_TITLE, title_) || !ReadOptional(param_, VP_POPUP_MESSAGE, question)) {
        return E_SUCCESS;
    }
    int measured = 0;
    if (!question.IsEmpty()) {
        GostraViewUtil::GetTextHeight(352, 34, question, measured);
    }
    const bool fits = measured <= kTallestQuestion;
    const int textHeight = fits ? measured : kTallQuestionBox;
    auto box = std::make_unique<Kwd::Ui::Controls::TextBox>();
    result r = box->Construct(Rectangle(37, 20, 392, fits ? measured + 34 : kTallQuestionBox),
                              Kwd::Ui::Controls::TEXT_BOX_BORDER_NONE);
    if (!IsFailed(r)) {
        box->SetText(question);
        box->SetTextSize(34);
        box->SetAutoLinkMask(0);
        if (IsFailed(box->SetBackgroundColor(Kwd::Graphics::Color(0, 0, 0, 0)))) {
            GostraLog("[GostraView] [%s] Failed to set TextBox color", __func__);
        }
        r = body_->AddControl(*box);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return E_SUCCESS;
    }
    box.release();
    size_.height = 10 + textHeight + 44;
    buttonRow_ = textHeight + 64;
    return E_SUCCESS;
}

result GostraYesNoPopup::CreateButton()
{
    result r = AddButton(Rectangle(28, buttonRow_, 190, 68),
                         LabelOr(param_, VP_POPUP_FIRST_BUTTON, L"IDS_VENDRA_SK_YES_ABB"), GOSTRA_BUTTON_YES, &yes_);
    if (!IsFailed(r)) {
        r = AddButton(Rectangle(230, buttonRow_, 190, 68),
                      LabelOr(param_, VP_POPUP_SECOND_BUTTON, L"IDS_VENDRA_SK_NO_ABB"), GOSTRA_BUTTON_NO, &no_);
    }
    if (IsFailed(r)) {
        return r;
    }
    buttonRow_ += 68;
    size_.height += 100;
    return E_SUCCESS;
}

result GostraYesNoPopup::resizePopup()
{
    size_.width = 448;
    return E_SUCCESS;
}

void GostraYesNoPopup::Answer(int actionId, GostraReturnValueId yes, GostraReturnValueId no, const char* failureLog)
{
    if (actionId == GOSTRA_BUTTON_YES) {
        CloseWith(yes, failureLog);
    } else if (actionId == GOSTRA_BUTTON_NO) {
        no == 0 ? Close(failureLog) : CloseWith(no, failureLog);
    }
}

void GostraYesNoPopup::HandleButtonAction(int actionId) { Answer(actionId, GOSTRA_RETURN_YES, GOSTRA_RETURN_NO); }

void GostraAddToWishlistPopup::HandleButtonAction(int actionId)
{
    Answer(actionId, GOSTRA_RETURN_WISHLIST_YES, GOSTRA_RETURN_WISHLIST_NO,
           "[GostraView] Fail to close popup!!%.0s%.0s");
}

void GostraSignInPopup::HandleButtonAction(int actionId) { Answer(actionId, GOSTRA_RETURN_SIGN_IN, 0); }

void GostraRestrictedAgeWarningPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        return;
    }
    Answer(actionId, GOSTRA_RETURN_YES, GOSTRA_RETURN_NO);
}
