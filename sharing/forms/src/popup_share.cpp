#include "forms/popup_share.h"

#include "app/marlo/util.h"
#include "forms/content_detail_viewer.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_item.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr const wchar_t* kRouteTexts[PopupShare::kItemCount] = {L"IDS_VEXL_OPT1_VEXEL", L"IDS_COM_BODY_MESSAGES",
                                                                L"IDS_VEXL_OPT1_EMAIL", L"IDS_VEXL_OPT1_FACEBOOK"};
constexpr int kFacebookItem = 3;

}  // namespace

PopupShare::PopupShare(Web2MobileContentDetailViewer* viewer, const String& contentId)
    : viewer_(viewer), contentId_(contentId)
{
    Construct(false, Kwd::Graphics::Dimension(440, 520));
    // The routes are drawn black: on white, as the list items expect.
    SetColor(Color(255, 255, 255));
    const Rectangle area = GetClientAreaBounds();
    auto* list = new ListView();
    list->Construct(Rectangle(0, 0, area.width, 4 * 100));
    list->SetBackgroundColor(Color(255, 255, 255));
    list->SetItemDividerColor(Color(214, 214, 214));
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    AddControl(*list);
    auto* cancel = new Button();
    cancel->Construct(Rectangle(20, 4 * 100 + 10, area.width - 40, 80),
                      Marlo::Util::GetStringRes(L"IDS_COM_SK_CANCEL"));
    cancel->SetActionId(kActionCancel);
    cancel->AddActionEventListener(*this);
    AddControl(*cancel);
}

PopupShare::~PopupShare() = default;

void PopupShare::Show() { SetShowState(true); }

ListItemBase* PopupShare::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= kItemCount) {
        return nullptr;
    }
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100));
    const Color black(0, 0, 0);
    item->AddElement(Rectangle(28, 28, 392, 44), SHARE_BY_VEXEL + index, Marlo::Util::GetStringRes(kRouteTexts[index]),
                     38, black, black, black);
    return item;
}

void PopupShare::Choose(int index)
{
    if (index < 0 || index >= kItemCount) {
        return;
    }
    SetShowState(false);
    Web2Mobile* app = Web2Mobile::GetRunning();
    FormMain* main = Web2Mobile::GetFormMain();
    if (index == kFacebookItem && !(app && app->IsSignedInFacebook())) {
        if (main) {
            main->MsgBox(L"IDS_VEXL_OPT1_VEXEL", L"IDS_VEXL_POP_SIGN_IN_TO_YOUR_FACEBOOK_ACCOUNT_IN_SETTINGS_FIRST",
                         MSGBOX_STYLE_OK, 0);
        }
    } else if (viewer_) {
        // The route may replace the viewer (and this popup) on a later turn; nothing of
        // either is touched after it.
        viewer_->ShareContent(SHARE_BY_VEXEL + index);
        return;
    }
    if (main && main->GetCurrentForm()) {
        main->GetCurrentForm()->Show();
    }
}

void PopupShare::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kActionCancel) {
        SetShowState(false);
        if (FormMain* main = Web2Mobile::GetFormMain(); main && main->GetCurrentForm()) {
            main->GetCurrentForm()->Show();
        }
    }
}

}  // namespace Vexel
