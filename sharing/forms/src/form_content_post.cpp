#include "forms/form_content_post.h"

#include <string>

#include "app/facebook.h"
#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

FormContentPost::FormContentPost(Web2MobileContentManager* manager, const wchar_t* contentId)
    : manager_(manager), contentId_(contentId ? contentId : L"")
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

FormContentPost::~FormContentPost() = default;

void FormContentPost::CreateFacebookPublisher()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    publisher_ = app ? app->GetFacebookPublisher() : nullptr;
}

result FormContentPost::OnInitializing()
{
    CreateFacebookPublisher();
    const int lines = Web2Mobile::GetLines(
        L"WORD", Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_WRITE_COMMENT_BEFORE_YOU_POST_CONTENT_ON_FACEBOOK_WALL"), 30,
        456, Kwd::Graphics::FONT_STYLE_PLAIN);
    const bool threeLines = lines == 3;
    auto* instruction = new Label();
    instruction->Construct(
        Kwd::Graphics::Rectangle(12, 12, 456, threeLines ? 90 : 60),
        Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_WRITE_COMMENT_BEFORE_YOU_POST_CONTENT_ON_FACEBOOK_WALL"));
    AddControl(*instruction);
    remaining_ = new Label();
    remaining_->Construct(Kwd::Graphics::Rectangle(330, threeLines ? 105 : 75, 138, 30),
                          String(std::to_string(kCommentLimit).c_str()));
    AddControl(*remaining_);
    comment_ = new EditArea();
    comment_->Construct(
        threeLines ? Kwd::Graphics::Rectangle(12, 150, 456, 452) : Kwd::Graphics::Rectangle(12, 120, 456, 482),
        INPUT_STYLE_OVERLAY, 1000);
    comment_->SetGuideText(Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_TAP_TO_ENTER_ABB"));
    comment_->SetTextSize(38);
    InitializeLayout();
    return E_SUCCESS;
}

result FormContentPost::_Set_LinkedControls()
{
    if (!comment_ || !remaining_) {
        return Kwd::E_FAILURE;
    }
    AddControl(*comment_);
    comment_->SetFocus();
    remaining_->SetText(String(std::to_string(kCommentLimit).c_str()));
    return E_SUCCESS;
}

result FormContentPost::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, Marlo::Util::GetStringRes(L"IDS_VEXL_HEADER_FACEBOOK"));
}

result FormContentPost::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_SHARE_CANCEL, FormHelper::FOOTER_TAB_NONE);
}

void FormContentPost::UpdateRemaining()
{
    if (remaining_ && comment_) {
        remaining_->SetText(String(std::to_string(kCommentLimit - comment_->GetTextLength()).c_str()));
        remaining_->RequestRedraw();
    }
}

void FormContentPost::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == FormHelper::ACTION_SHARE) {
        OnBtnClickedShareViaFacebook();
    } else if (actionId == FormHelper::ACTION_CANCEL) {
        OnHandleCancel();
    }
}

void FormContentPost::OnBtnClickedShareViaFacebook()
{
    UpdateRemaining();
    if (comment_ && comment_->GetTextLength() <= kCommentLimit) {
        if (Web2Mobile* app = Web2Mobile::GetRunning()) {
            app->SendUserEventToActiveForm(USER_EVENT_POST_REQUEST, nullptr);
        }
        return;
    }
    std::string text =
        Marlo::Util::GetStringRes(L"IDS_PRAVEN_POP_MESSAGES_MUST_CONTAIN_NO_MORE_THAN_PD_CHARACTERS").ToUtf8();
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(kCommentLimit));
    }
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->MsgBoxDirectStr(L"", String(text.c_str()), MSGBOX_STYLE_OK, 0);
    }
}

void FormContentPost::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    switch (id) {
        case USER_EVENT_POST_REQUEST: OnHandleRequestContentToFacebook(); break;
        case USER_EVENT_FACEBOOK_PUBLISH_PROGRESSING: OnHandleProgressingContentToFacebook(); break;
        case USER_EVENT_FACEBOOK_PUBLISH_FAILED: OnHandleDone(false); break;
        case USER_EVENT_FACEBOOK_PUBLISHED: OnHandleDone(true); break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

void FormContentPost::OnHandleRequestContentToFacebook()
{
    post_.reset();
    if (manager_ && comment_) {
        post_ = manager_->MakeFacebookContent(contentId_, comment_->GetText());
    }
    if (!post_ || !publisher_ || IsFailed(publisher_->RequestPublishContentToFacebook(*post_))) {
        if (Web2Mobile* app = Web2Mobile::GetRunning()) {
            app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_PUBLISH_FAILED, nullptr);
        }
    }
}

void FormContentPost::OnHandleProgressingContentToFacebook()
{
    if (comment_) {
        comment_->SetEnabled(false);
    }
    SetShareAndCancelButtonEnable(false);
}

void FormContentPost::OnHandleDone(bool published)
{
    if (comment_) {
        comment_->SetEnabled(true);
    }
    SetShareAndCancelButtonEnable(true);
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        if (published) {
            main->MsgBox(L"", L"IDS_VEXL_BODY_CONTENT_SHARED_ON_YOUR_WALL", MSGBOX_STYLE_NONE, 2000);
        } else {
            main->MsgBox(L"", L"IDS_VEXL_POP_SHARE_FAILED_TRY_LATER", MSGBOX_STYLE_OK, 0);
        }
    }
    OnHandleCancel();
}

void FormContentPost::SetShareAndCancelButtonEnable(bool enable)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enable);
        footer->SetItemEnabled(1, enable);
        footer->RequestRedraw();
    }
}

void FormContentPost::OnHandleCancel()
{
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        // The viewer shown next goes back to the content box on its own back action.
        main->SwitchForm(main->GetPreviousFormType(), nullptr, -1, FORM_TYPE_CONTENT_BOX);
    }
}

}  // namespace Vexel
