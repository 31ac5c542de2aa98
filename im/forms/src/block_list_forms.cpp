// The block list (each blocked buddy with its context options) and the unblock list (marks
// over the blocked buddies, handed to the controller at once).
#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/buddy_edit_forms.h"
#include "imforms/form_manager.h"
#include "kwd/base/collection/array_list.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

const Color kBlockWhite(255, 255, 255);

// A blocked buddy's row text: its nickname, else its id up to the last "@".
String BlockedName(const Entry_Buddy& buddy)
{
    const String nick = buddy.GetUserNickName();
    return nick.IsEmpty() ? form_parts::BeforeLastAt(buddy.GetBuddyID()) : nick;
}

Entry_Buddy* BlockedEntry(const Entry_Account* ea, int index)
{
    if (ea == nullptr || ea->block_List == nullptr || index < 0 || index >= ea->block_List->GetCount()) {
        return nullptr;
    }
    return static_cast<Entry_Buddy*>(ea->block_List->GetAt(index));
}

int BlockedCount(const Entry_Account* ea)
{
    return ea != nullptr && ea->block_List != nullptr ? ea->block_List->GetCount() : 0;
}

}  // namespace

IMUI_BlockBuddyList::~IMUI_BlockBuddyList()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete pBmEmpty;
}

result IMUI_BlockBuddyList::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    isp = wParam;
    ea = static_cast<Entry_Account*>(lParam);
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_BlockBuddyList::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    InitHeaderNFooter();
    CreateBlockBuddiesControl();
    return E_SUCCESS;
}

void IMUI_BlockBuddyList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_BlockBuddyList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_BLOCK_LIST"), 0);
}

void IMUI_BlockBuddyList::CreateFormFooter() { SetFooterItems(); }

void IMUI_BlockBuddyList::SetFooterItems()
{
    int blocked = 0;
    {
        GlobalLock lock;
        blocked = BlockedCount(ea);
    }
    const bool yahoo = ea != nullptr && ea->GetISP() == MSGTYPE_YAHOO;
    pFooter = SetTextButtonFooter(true, {});
    if (pFooter == nullptr) {
        return;
    }
    auto add = [&](int actionId, const char* text) {
        FooterItem item;
        item.Construct(actionId);
        item.SetText(form_parts::Text(text));
        pFooter->AddItem(item);
    };
    if (blocked > 0) {
        add(EVENT_MOVE_UNBLOCKBUDDYLIST, "IDS_IM_OPT_UNBLOCK");
    }
    if (yahoo) {
        add(EVENT_MOVE_ADDBLOCKBUDDY, "IDS_IM_SK1_ADD_TO_BLOCK_LIST");
    }
}

void IMUI_BlockBuddyList::SetEmptyListLook()
{
    if (pBlockList == nullptr) {
        return;
    }
    delete pBmEmpty;
    pBmEmpty = GetBitmapN(String(L"COMMON/00_noitems_no_contacts.png"), 0, 0, false);
    pBlockList->SetBitmapOfEmptyList(pBmEmpty);
    pBlockList->SetTextOfEmptyList(form_parts::Text("IDS_IM_BODY_NO_CONTACTS"));
}

void IMUI_BlockBuddyList::CreateBlockBuddiesControl()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pBlockList = new ListView();
    pBlockList->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614), true, false);
    if (GetItemCount() == 0) {
        SetEmptyListLook();
    }
    pBlockList->SetItemProvider(*this);
    pBlockList->AddListViewItemEventListener(*this);
    AddControl(*pBlockList);
}

result IMUI_BlockBuddyList::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    end_type = 1;
    return E_SUCCESS;
}

Entry_Buddy* IMUI_BlockBuddyList::BlockedAt(int index) const { return BlockedEntry(ea, index); }

int IMUI_BlockBuddyList::GetItemCount()
{
    GlobalLock lock;
    return BlockedCount(ea);
}

ListItemBase* IMUI_BlockBuddyList::CreateItem(int index, int itemWidth)
{
    String name;
    {
        GlobalLock lock;  // roster updates change the block list on the receive thread
        pBlockBuddyList = BlockedAt(index);
        if (pBlockBuddyList == nullptr) {
            return nullptr;
        }
        name = BlockedName(*pBlockBuddyList);
    }
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    auto item = std::make_unique<CustomItem>();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(12, 33, wide ? 776 : 456, 44), index, name, 44, kBlockWhite, kBlockWhite, kBlockWhite,
                     true);
    ListContextItem menu;
    menu.Construct();
    menu.AddElement(EVENT_UNBLOCK, form_parts::Text("IDS_IM_OPT_UNBLOCK"), true);
    if (isp != MSGTYPE_YAHOO) {
        menu.AddElement(EVENT_DELETE_BUDDY, form_parts::Text("IDS_IM_OPT_DELETE"), true);
    }
    item->SetContextItem(&menu);
    return item.release();
}

bool IMUI_BlockBuddyList::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void IMUI_BlockBuddyList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    pUIManager->im_event_process(actionId, 0, ea);
}

void IMUI_BlockBuddyList::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, ea); }

void IMUI_BlockBuddyList::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus)
{
    // Held until the controller has read the entry: a roster update deletes it under it.
    GlobalLock lock;
    pContextMenuBlockList = BlockedAt(index);
    if (pContextMenuBlockList == nullptr) {
        return;
    }
    if (elementId == EVENT_UNBLOCK) {
        auto* buddies = new Kwd::Base::Collection::ArrayList();
        buddies->Construct(5);
        unblockCount = 0;
        buddies->Add(*pContextMenuBlockList);
        ++unblockCount;
        pUIManager->im_event_process(EVENT_UNBLOCK, 0, buddies);
    } else if (elementId == EVENT_DELETE_BUDDY) {
        pUIManager->im_event_process(EVENT_DELETE_BUDDY, 0, pContextMenuBlockList);
    }
}

void IMUI_BlockBuddyList::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList*)
{
    if (requestId != EVENT_BUDDYLIST_OPTION_EXPIRED_UPDATE) {
        return;
    }
    if (GetItemCount() == 0) {
        SetEmptyListLook();
    }
    SetFooterItems();
    if (pBlockList != nullptr) {
        pBlockList->UpdateList();
    }
    ReDraw();
}

void IMUI_BlockBuddyList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    const bool wide = IsLandscapeStatus(status);
    if (pBlockList != nullptr) {
        pBlockList->SetBounds(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614));
        pBlockList->UpdateList();
    }
    Draw();
}

IMUI_UnblockBuddyList::~IMUI_UnblockBuddyList()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_UnblockBuddyList::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    ea = static_cast<Entry_Account*>(lParam);
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_UnblockBuddyList::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    GetUnblockBuddyListBitmapN();
    InitHeaderNFooter();
    CreateUnblockBuddyListDataListControl();
    return E_SUCCESS;
}

void IMUI_UnblockBuddyList::GetUnblockBuddyListBitmapN()
{
    marks_.LoadPictures(*this, pBGBitmap, pSelectkBitmap, pBitmap_Selected_BG);
}

void IMUI_UnblockBuddyList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

void IMUI_UnblockBuddyList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_UNBLOCK"), 0);
}

void IMUI_UnblockBuddyList::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(false, {{EVENT_UNBLOCK, form_parts::Text("IDS_IM_SK_UNBLOCK")},
                                          {EVENT_BACK, form_parts::Text("IDS_IM_SK_CANCEL")}});
    marks_.SetFooter(pFooter);
    if (pFooter != nullptr && (List() == nullptr || List()->GetItemCount() == 0)) {
        pFooter->SetItemEnabled(0, false);
    }
}

result IMUI_UnblockBuddyList::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    marks_.SetPictures(nullptr, nullptr, nullptr);
    form_parts::DeleteBitmaps({&pSelectkBitmap, &pBGBitmap, &pBitmap_Selected_BG});
    end_type = 1;
    return E_SUCCESS;
}

Entry_Buddy* IMUI_UnblockBuddyList::BlockedAt(int index) const { return BlockedEntry(ea, index); }

void IMUI_UnblockBuddyList::CreateUnblockBuddyListDataListControl()
{
    std::vector<String> names;
    {
        GlobalLock lock;  // roster updates change the block list on the receive thread
        for (int i = 0; i < BlockedCount(ea); ++i) {
            if (const Entry_Buddy* buddy = BlockedAt(i)) {
                names.push_back(BlockedName(*buddy));
            }
        }
    }
    const MarkList::Look look{44, Color(86, 153, 216), kBlockWhite, 44, kBlockWhite, kBlockWhite};
    marks_.Build(*this, *this, IsLandscapeStatus(pOrientationStatus), look, String(), names, SelectAll_Redraw);
}

void IMUI_UnblockBuddyList::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    marks_.Toggled(index);
    ReDraw();
}

void IMUI_UnblockBuddyList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == EVENT_BACK) {
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
        return;
    }
    if (actionId != EVENT_UNBLOCK || List() == nullptr) {
        return;
    }
    auto buddies = std::make_unique<Kwd::Base::Collection::ArrayList>();
    buddies->Construct(5);
    unblockCount = 0;
    const std::vector<bool> marked = marks_.RowMarks();
    // Held until the controller has read the entries: a roster update deletes them under it.
    GlobalLock lock;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        Entry_Buddy* buddy = marked[i] ? BlockedAt(static_cast<int>(i)) : nullptr;
        if (buddy != nullptr) {
            buddies->Add(*buddy);
            ++unblockCount;
        }
    }
    if (unblockCount > 0) {
        pUIManager->im_event_process(EVENT_UNBLOCK, 0, buddies.release());
    }
}

void IMUI_UnblockBuddyList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (IsLandscapeStatus(status) == IsLandscapeStatus(pOrientationStatus)) {
        return;
    }
    pOrientationStatus = status;
    marks_.Rebuild(*this, *this, [&](bool allMarked) {
        SelectAll_Redraw = allMarked;
        CreateFormHeader();
        CreateFormFooter();
        CreateUnblockBuddyListDataListControl();
        SelectAll_Redraw = false;
    });
    Draw();
}
