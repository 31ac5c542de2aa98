#include "forms/form_buddy_detail.h"

#include "app/marlo/util.h"
#include "forms/form_content_select.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

String WithoutTrailingSeparators(String list)
{
    if (list.EndsWith(L";")) {
        list.Replace(L";", L"");
    }
    return list;
}

FormBuddyListDetail::FormBuddyListDetail(int currentFormType, const String& userId, bool remember) : userId_(userId)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER);
    if (remember) {
        prevform = currentFormType;
    }
}

result FormBuddyListDetail::OnInitializing()
{
    auto* title = new Label();
    title->Construct(Rectangle(24, 12, 432, 40), L"Friends Name");
    AddControl(*title);
    Label** labels[] = {&name_, &email_, &phone_};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new Label();
        (*labels[i])->Construct(Rectangle(24, 60 + 50 * i, 432, 44), L"");
        AddControl(**labels[i]);
    }
    const std::pair<int, const wchar_t*> buttons[] = {{kActionDelete, L"IDS_COM_SK_DELETE"},
                                                      {kActionShare, L"IDS_VEXL_SK4_SHARE"},
                                                      {kActionBack, L"IDS_COM_SK_CANCEL"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new Button();
        button->Construct(Rectangle(24 + 148 * i, 260, 136, 80), Marlo::Util::GetStringRes(buttons[i].second));
        button->SetActionId(buttons[i].first);
        button->AddActionEventListener(*this);
        button->SetEnabled(buttons[i].first != kActionDelete);
        AddControl(*button);
    }
    DisplayElementInfo(true);
    if (Web2Mobile* app = Web2Mobile::GetRunning()) {
        app->SendUserEventToActiveForm(USER_EVENT_BUDDY_DETAIL_REFRESH, nullptr);
    }
    return E_SUCCESS;
}

result FormBuddyListDetail::DisplayElementInfo(bool)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    std::unique_ptr<BuddyItemModel> model =
        app && app->GetBuddyManager() ? app->GetBuddyManager()->GetBuddyItemModel(userId_) : nullptr;
    if (!model) {
        return Kwd::E_FAILURE;
    }
    name_->SetText(model->GetUserName());
    email_->SetText(WithoutTrailingSeparators(model->GetEmail()));
    phone_->SetText(WithoutTrailingSeparators(model->GetPhone()));
    RequestRedraw();
    return E_SUCCESS;
}

void FormBuddyListDetail::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main) {
        return;
    }
    if (actionId == kActionShare) {
        FormContentSelect::ClearSelectedBuddies();
        FormContentSelect::AddSelectedBuddies(userId_.GetPointer());
        main->SwitchForm(FORM_TYPE_CONTENT_SELECT, nullptr, 2, -1);
    } else if (actionId == kActionBack) {
        main->SwitchForm(prevform, nullptr, -1, -1);
    }
}

void FormBuddyListDetail::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == USER_EVENT_BUDDY_DETAIL_REFRESH) {
        Web2Mobile* app = Web2Mobile::GetRunning();
        if (app && app->GetBuddyManager()) {
            app->GetBuddyManager()->RequestBuddyList();
        }
        DisplayElementInfo(false);
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
