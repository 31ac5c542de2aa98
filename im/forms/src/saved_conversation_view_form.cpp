#include "imforms/chat_bubble_item.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/saved_conversation_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String ViewText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

}  // namespace

IMUI_SavedConversationView::~IMUI_SavedConversationView()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_SavedConversationView::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    chatViewList = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    ICL_Manager* icl = pUIManager != nullptr ? pUIManager->GetICL() : nullptr;
    Entry_Account* account = icl != nullptr && icl->account_Manager ? icl->account_Manager->current_account : nullptr;
    if (chatViewList == nullptr || account == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    isp = account->GetISP();
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_SavedConversationView::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    if (viewChatdata == nullptr) {
        chatview_cnt = chatViewList->GetCount();
        if (chatview_cnt > 0) {
            viewChatdata = dynamic_cast<View_SavedConversation*>(chatViewList->GetAt(0));
        }
        if (viewChatdata != nullptr) {
            Entry_Account* account = pUIManager->GetICL()->account_Manager->current_account;
            const bool sentByMe = viewChatdata->GetAccountName() == viewChatdata->GetFromUserID();
            eb = account->GetBuddy(sentByMe ? viewChatdata->GetToUserID() : viewChatdata->GetFromUserID());
            // A copy: a roster update may replace the buddy's picture while the view is open.
            const Bitmap* picture = eb != nullptr ? eb->GetAvatarImg() : nullptr;
            if (picture != nullptr) {
                pAvatar = new Bitmap();
                if (IsFailed(
                        pAvatar->Construct(*picture, Rectangle(0, 0, picture->GetWidth(), picture->GetHeight())))) {
                    delete pAvatar;
                    pAvatar = nullptr;
                }
            }
            if (pAvatar == nullptr) {
                pAvatar = GetBitmapN(String(L"Common/65_IM_photo_id.png"), 52, 52, false);
            }
            ownsAvatar = true;
            VeiwTitle = viewChatdata->GetTitleId();
        } else {
            VeiwTitle = String(L"No View Data");
        }
    }
    InitHeaderNFooter();
    CreateViewSavedChatScreen();
    return E_SUCCESS;
}

void IMUI_SavedConversationView::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    ListenToHeaderAndFooter(pHeader, pFooter, *this);
    SetFormBackEventListener(this);
}

void IMUI_SavedConversationView::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, VeiwTitle, 0);
}

void IMUI_SavedConversationView::CreateFormFooter()
{
    // A conversation without lines offers only the way back: there is nothing to lock.
    if (viewChatdata == nullptr) {
        pFooter = SetTextButtonFooter(true, {});
    } else if (viewChatdata->GetLock()) {
        pFooter =
            SetTextButtonFooter(true, {{EVENT_SAVEDCONVERSATIONVIEW_UNLOCK, ViewText("IDS_IM_OPT2_PROTECTION_OFF")}});
    } else {
        pFooter = SetTextButtonFooter(true, {{EVENT_SAVEDCONVERSATIONVIEW_LOCK, ViewText("IDS_IM_OPT2_PROTECTION_ON")},
                                             {EVENT_SAVEDCONVERSATIONVIEW_DELETE, ViewText("IDS_IM_SK_DELETE")}});
    }
}

result IMUI_SavedConversationView::CreateViewSavedChatScreen()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    auto view = std::make_unique<ListView>();
    const result made = view->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614), false, false);
    if (IsFailed(made)) {
        return made;
    }
    pListView = view.release();
    pListView->SetItemProvider(*this);
    AddControl(*pListView);
    return E_SUCCESS;
}

result IMUI_SavedConversationView::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    if (ownsAvatar) {
        delete pAvatar;
    }
    pAvatar = nullptr;
    ownsAvatar = false;
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_SavedConversationView::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (viewChatdata == nullptr) {
        return;
    }
    String title = viewChatdata->GetTitleId();
    switch (actionId) {
        case EVENT_SAVEDCONVERSATIONVIEW_LOCK: pUIManager->im_event_process(actionId, 1, &title); return;
        case EVENT_SAVEDCONVERSATIONVIEW_UNLOCK: pUIManager->im_event_process(actionId, 0, &title); return;
        case EVENT_SAVEDCONVERSATIONVIEW_DELETE:
            if (viewChatdata->GetLock()) {
                CreateMsgPopup(String(), ViewText("IDS_IM_BODY_UNABLE_TO_DELETE_PROTECTED_ITEMS"), MSGBOX_STYLE_OK);
                return;
            }
            pUIManager->im_event_process(actionId, 0, &title);
            return;
        default: return;
    }
}

void IMUI_SavedConversationView::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList*)
{
    if (viewChatdata != nullptr && requestId == EVENT_SAVEDCONVERSATIONVIEW_LOCK_UPDATE) {
        viewChatdata->SetLock(true);
    } else if (viewChatdata != nullptr && requestId == EVENT_SAVEDCONVERSATIONVIEW_UNLOCK_UPDATE) {
        viewChatdata->SetLock(false);
    }
    CreateFormFooter();
    ReDraw();
}

void IMUI_SavedConversationView::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_SavedConversationView::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pListView == nullptr) {
        return;
    }
    const bool wide = IsLandscapeStatus(status);
    pListView->SetBounds(0, 0, wide ? 800 : 480, wide ? 300 : 614);
    pListView->UpdateList();
    pListView->Draw();
    pListView->Show();
}

int IMUI_SavedConversationView::GetItemCount() { return chatViewList != nullptr ? chatViewList->GetCount() : 0; }

ListItemBase* IMUI_SavedConversationView::CreateItem(int index, int itemWidth)
{
    if (chatViewList == nullptr || index < 0 || index >= chatViewList->GetCount()) {
        return nullptr;
    }
    const auto* line = dynamic_cast<const View_SavedConversation*>(chatViewList->GetAt(index));
    if (line == nullptr) {
        return nullptr;
    }
    Bubble bubble(pUIManager, isp, line->GetMessageType(), line->GetBody(), line->GetTimeStamp(),
                  IsLandscapeStatus(GetOrientationStatus()), pAvatar);
    return NewBubbleItem(bubble, nullptr, itemWidth);
}

bool IMUI_SavedConversationView::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}
