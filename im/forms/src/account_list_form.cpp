#include "imforms/account_list_form.h"
#include "form_parts.h"

#include "imforms/form_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/collection/linked_list.h"

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

const Color kMainText(255, 255, 255, 255);
const Color kSecondText(144, 148, 159, 255);

using form_parts::Text;

// The frame counter lives as long as the program and is shared by every account list.
int g_frameCounter = 1;

}  // namespace

IMUI_AccountList::IMUI_AccountList() = default;

IMUI_AccountList::~IMUI_AccountList() { DestroyForm(); }

bool IMUI_AccountList::Landscape() const { return IsLandscapeStatus(pOrientationStatus); }

bool IMUI_AccountList::IsOnline(const Entry_Account* account)
{
    const int status = account->GetStatus();
    return account->GetPresetStatus() != 0 && status >= 1 && status <= 5;
}

result IMUI_AccountList::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    start_mode = wParam;
    ma = static_cast<MGR_Account*>(lParam);
    formStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE && pUIManager != nullptr) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    return Construct(formStyle);
}

result IMUI_AccountList::OnInitializing()
{
    ICL_Manager* icl = pUIManager ? pUIManager->GetICL() : nullptr;
    PremiumServiceCount = icl ? icl->serviceListCount : 0;
    if (ma != nullptr) {
        ma->current_account = nullptr;
    }
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE && pUIManager != nullptr) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    AnimationImageLoad();
    InitHeaderNFooter();
    CreateControl();
    if (start_mode == -1 && (icl == nullptr || icl->gLauchType != LAUNCH_MESSENGER)) {
        select_index = -1;
        StartAnimation();
    }
    return E_SUCCESS;
}

void IMUI_AccountList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_AccountList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, Text("IDS_IM_BODY_INSTANT_MESSENGER"), 0);
}

void IMUI_AccountList::CreateFormFooter()
{
    pFooter = GetFooter();
    if (pFooter != nullptr) {
        pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        pFooter->SetBackButton();
    }
}

void IMUI_AccountList::CreateControl()
{
    height = 0;
    SetISPList();
    pAccountListView = new ListView();
    pAccountListView->Construct(Rectangle(0, height, Landscape() ? 800 : 480, Landscape() ? 294 : 614), true, false);
    pAccountListView->SetTextOfEmptyList(Text("IDS_IM_BODY_NO_ACCOUNTS"));
    pAccountListView->SetItemProvider(*this);
    pAccountListView->AddListViewItemEventListener(*this);
    AddControl(*pAccountListView);
}

void IMUI_AccountList::SetISPList()
{
    pEntry_Account_List.clear();
    ICL_Manager* icl = pUIManager ? pUIManager->GetICL() : nullptr;
    if (icl == nullptr || ma == nullptr) {
        return;
    }
    // Online accounts first, then the other accounts, then networks without one, each in
    // the service list's order.
    for (int pass = 0; pass < 3; ++pass) {
        for (int slot = 0; slot < MSGTYPE_MAX; ++slot) {
            const int network = icl->serviceList[slot];
            if (network == -1) {
                continue;
            }
            int count = 0;
            Entry_Account* account = ma->GetAccountfromISP(network, count);
            const bool wanted = pass == 0   ? account != nullptr && IsOnline(account)
                                : pass == 1 ? account != nullptr && !IsOnline(account)
                                            : account == nullptr;
            if (!wanted) {
                continue;
            }
            auto row = std::make_unique<Entry_ISP>();
            row->ea = account;
            row->accountNum_or_isp = account != nullptr ? count : network;
            pEntry_Account_List.push_back(std::move(row));
        }
    }
}

int IMUI_AccountList::GetItemCount() { return RowCount(); }

ListItemBase* IMUI_AccountList::CreateItem(int index, int itemWidth)
{
    auto item = std::make_unique<CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight), LIST_ANNEX_STYLE_NORMAL);
    if (index < 0 || index >= RowCount()) {
        return item.release();
    }
    const Entry_ISP& row = *pEntry_Account_List[static_cast<std::size_t>(index)];
    const int W = Landscape() ? 800 : 480;
    const Rectangle statusPlace(W - 64, 24, 52, 52);
    Entry_Account* ea = row.ea;
    std::unique_ptr<Bitmap> icon(GetISPImage(ea ? ea->GetISP() : row.accountNum_or_isp));
    if (icon) {
        item->AddElement(Rectangle(12, 24, 52, 52), ID_ISP_IMG, *icon, icon.get());
    }
    if (ea == nullptr) {
        item->AddElement(Rectangle(74, 24, W - 148, 44), ID_ISP_TEXT, GetISPText(row.accountNum_or_isp), 44, kMainText,
                         kMainText, kMainText);
        if (ani_status && select_index < 0 && ani_bitmap != nullptr) {
            item->AddElement(statusPlace, ID_STATUS_IMG, *ani_bitmap, ani_bitmap);
        }
        return item.release();
    }
    const bool online = IsOnline(ea);
    String first = GetISPText(ea->GetISP());
    if (online && ea->GetunreadMessageCount() > 0) {
        first.Append(L" (");
        first.Append(std::to_wstring(ea->GetunreadMessageCount()).c_str());
        first.Append(L")");
    }
    const String second = !online && row.accountNum_or_isp >= 2
                              ? InsertvaluefromString(row.accountNum_or_isp, Text("IDS_IM_BODY_IN_PD_ACCOUNTS"))
                              : ea->GetUserID();
    item->AddElement(Rectangle(74, 10, W - 148, 44), ID_ISP_TEXT, first, 44, kMainText, kMainText, kMainText);
    item->AddElement(Rectangle(74, 54, W - 148, 30), ID_ACCOUNT_ID, second, 30, kSecondText, kMainText, kSecondText);
    if (ani_status && select_index == index && ani_bitmap != nullptr) {
        item->AddElement(statusPlace, ID_STATUS_IMG, *ani_bitmap, ani_bitmap);
    } else if (online || row.accountNum_or_isp == 1) {
        std::unique_ptr<Bitmap> status(
            GetISPStatusImage(ea->GetISP(), ea->GetnetworkStatus(), ea->GetStatus(), ea->GetPresetStatus(), true));
        if (status) {
            item->AddElement(statusPlace, ID_STATUS_IMG, *status, status.get());
        }
    }
    return item.release();
}

bool IMUI_AccountList::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

void IMUI_AccountList::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (ani_status || ma == nullptr || index < 0 || index >= RowCount()) {
        return;
    }
    for (int i = 0; i < ma->GetAccountCount(); ++i) {
        ma->GetAccount(i)->Set_ReqBuddy(false);
    }
    const Entry_ISP& row = *pEntry_Account_List[static_cast<std::size_t>(index)];
    if (row.ea == nullptr) {
        GoToMyAccountSignIn(row.accountNum_or_isp);
        return;
    }
    if (!IsOnline(row.ea) && row.accountNum_or_isp > 1) {
        CreateAccountSelectPopup(row.ea->GetISP());
        return;
    }
    select_index = index;
    if (pUIManager != nullptr) {
        pUIManager->im_event_process(EVENT_PROCESS_CHANGEACCOUNT, row.ea->GetAccountID(), nullptr);
    }
}

LinkedList* IMUI_AccountList::Create_ISPList(int network) const
{
    auto* list = new LinkedList();
    for (int i = 0; ma != nullptr && i < ma->GetAccountCount(); ++i) {
        Entry_Account* account = ma->GetAccount(i);
        if (account->GetISP() != network) {
            continue;
        }
        const String id = account->GetUserID();
        String lower = id;
        lower.ToLowerCase();
        bool placed = false;
        for (int at = 0; at < list->GetCount() && !placed; ++at) {
            const auto* there = static_cast<const Entry_Account*>(list->GetAt(at));
            String thereLower = there->GetUserID();
            thereLower.ToLowerCase();
            if (id.CompareTo(there->GetUserID()) == 0) {
                placed = true;  // an exact duplicate is listed once
            } else if (lower.CompareTo(thereLower) < 0) {
                list->InsertAt(*account, at);
                placed = true;
            }
        }
        if (!placed) {
            list->Add(*account);
        }
    }
    return list;
}

void IMUI_AccountList::CreateAccountSelectPopup(int network)
{
    isPopup = true;
    selectedISP = network;
    if (pPopup != nullptr) {
        pPopup->SetShowState(false);
        delete pPopup;
        pPopup = nullptr;
    }
    if (pAccount_List) {
        pAccount_List->RemoveAll(false);
    }
    pAccount_List.reset(Create_ISPList(network));
    const int count = pAccount_List->GetCount();
    // Landscape shows as many rows as fit the 480-pixel-high screen, two at most.
    const int rows = Landscape() ? std::min(count, 2) : std::min(count, 5);
    pPopup = new Popup();
    pPopup->Construct(true, Kwd::Graphics::Dimension(460, 100 * rows + 190));
    pPopup->SetTitleText(String(L"Select Account"));
    auto* list = new CustomList();
    list->Construct(Rectangle(0, 0, 448, 100 * rows), CUSTOM_LIST_STYLE_NORMAL, true);
    list->SetName(String(L"AccountPopup"));
    CustomListItemFormat format;
    format.Construct();
    format.AddElement(2, Rectangle(34, 31, 392, 100), 38, Color(255, 255, 255, 255), Color(113, 160, 255, 255));
    for (int i = 0; i < count; ++i) {
        auto* row = new CustomListItem();
        row->Construct(100);
        row->SetItemFormat(format);
        row->SetElement(2, static_cast<Entry_Account*>(pAccount_List->GetAt(i))->GetUserID());
        list->AddItem(*row, i);
    }
    list->AddCustomItemEventListener(*this);
    auto* add = new Button();
    add->Construct(Rectangle(50, 100 * rows + 16, 360, 80), String(L"Add Account"));
    add->SetTextColor(Color(255, 255, 255, 255));
    add->SetActionId(EVENT_ACCOUNTLIST_ADDACCOUNT);
    add->AddActionEventListener(*this);
    pPopup->AddControl(*list);
    pPopup->AddControl(*add);
    pPopup->SetShowState(true);
    pPopup->Show();
}

void IMUI_AccountList::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    if (!pAccount_List || index < 0 || index >= pAccount_List->GetCount() || pUIManager == nullptr) {
        return;
    }
    auto* account = static_cast<Entry_Account*>(pAccount_List->GetAt(index));
    pUIManager->im_event_process(EVENT_PROCESS_CHANGEACCOUNT, account->GetAccountID(), nullptr);
}

void IMUI_AccountList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == EVENT_ACCOUNTLIST_ADDACCOUNT) {
        GoToMyAccountSignIn(selectedISP);
    }
}

void IMUI_AccountList::GoToMyAccountSignIn(int network)
{
    if (ICL_Manager* icl = pUIManager ? pUIManager->GetICL() : nullptr) {
        icl->StartAccountApplication(network);
    }
}

void IMUI_AccountList::AnimationImageLoad()
{
    for (std::size_t i = 0; i < pBitmapAni.size(); ++i) {
        delete pBitmapAni[i];
        const std::wstring name = L"COMMON/00_processing_processing_ani0" + std::to_wstring(i) + L"_bg.png";
        pBitmapAni[i] = GetBitmapN(String(name.c_str()), 52, 52, false);
    }
}

void IMUI_AccountList::StartAnimation()
{
    if (ani_status) {
        return;
    }
    ani_status = true;
    DrawAnimation(0);
    if (!m_pEventTimer) {
        m_pEventTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
        m_pEventTimer->Construct(*this);
    }
    m_pEventTimer->Start(kFrameMs);
}

void IMUI_AccountList::StopAnimation()
{
    if (!ani_status) {
        return;
    }
    ani_status = false;
    if (m_pEventTimer) {
        m_pEventTimer->Cancel();
        m_pEventTimer.reset();
    }
}

void IMUI_AccountList::DrawAnimation(int index)
{
    if (index >= 0 && index < static_cast<int>(pBitmapAni.size())) {
        ani_bitmap = pBitmapAni[static_cast<std::size_t>(index)];
    }
    if (pAccountListView != nullptr) {
        pAccountListView->UpdateList();
        pAccountListView->Draw();
        pAccountListView->Show();
    }
}

void IMUI_AccountList::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    g_frameCounter = (g_frameCounter + 1) % 8;
    DrawAnimation(g_frameCounter);
    timer.Start(kFrameMs);
}

void IMUI_AccountList::Refresh()
{
    StopAnimation();
    SetISPList();
    if (pAccountListView != nullptr) {
        pAccountListView->UpdateList();
    }
    ReDraw();
    ICL_Manager* icl = pUIManager ? pUIManager->GetICL() : nullptr;
    if (icl == nullptr || !icl->firststartFlag) {
        return;
    }
    icl->firststartFlag = false;
    if (ma != nullptr && ma->GetAccountCount() == 1) {
        Entry_Account* only = ma->GetAccount(0);
        if (only != nullptr && only->GetISP() <= MSGTYPE_ICQ && only->GetnetworkStatus() && only->GetSignIn()) {
            select_index = 0;
            pUIManager->im_event_process(EVENT_PROCESS_CHANGEACCOUNT, only->GetAccountID(), nullptr);
        }
    }
}

void IMUI_AccountList::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args)
{
    delete args;
    if (requestId == EVENT_ACCOUNTLIST_REFRESH) {
        Refresh();
    } else if (requestId == EVENT_ACCOUNTLIST_GETBUDDYLIST) {
        StartAnimation();
    }
}

void IMUI_AccountList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pUIManager != nullptr) {
        pUIManager->gOrientationMode = status;
    }
    const bool ran = ani_status;
    StopAnimation();
    if (pAccountListView != nullptr) {
        pAccountListView->UpdateList();
    }
    if (ran) {
        StartAnimation();
    }
    if (pAccountListView != nullptr) {
        pAccountListView->SetBounds(Rectangle(0, height, Landscape() ? 800 : 480, Landscape() ? 294 : 614));
    }
    Draw();
    if (isPopup) {
        CreateAccountSelectPopup(selectedISP);
    }
}

void IMUI_AccountList::OnFormBackRequested(Form&)
{
    if (pUIManager != nullptr) {
        pUIManager->im_event_process(EVENT_TERMINATE, 0, nullptr);
    }
}

result IMUI_AccountList::DestroyForm()
{
    if (end_type != 0) {
        return E_SUCCESS;
    }
    RemoveOrientationEventListener(*this);
    StopAnimation();
    m_pEventTimer.reset();
    for (Bitmap*& frame : pBitmapAni) {
        delete frame;
        frame = nullptr;
    }
    ani_bitmap = nullptr;
    if (pAccount_List) {
        pAccount_List->RemoveAll(false);
        pAccount_List.reset();
    }
    if (isPopup && pPopup != nullptr) {
        pPopup->SetShowState(false);
        delete pPopup;
        pPopup = nullptr;
    }
    pEntry_Account_List.clear();
    end_type = 1;
    return E_SUCCESS;
}
