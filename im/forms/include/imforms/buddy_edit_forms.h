// The screens that change the roster by a typed id or a list: adding a buddy, blocking an id,
// the block list with its context options and the unblock list with its marks.
#pragma once

#include <memory>
#include <vector>

#include "imforms/row_tap_listener.h"
#include "imforms/input_form.h"
#include "imforms/mark_list.h"
#include "imstore/entry_account.h"
#include "imstore/entry_buddy.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/list_view.h"

// A typed user id lower-cased and split at its first "@".
struct TypedUserId {
    Kwd::Base::String whole;   // lower-cased
    Kwd::Base::String user;    // before the first "@", empty without one
    Kwd::Base::String server;  // after it, empty without one
    bool hasAt = false;
    static TypedUserId Of(const Kwd::Base::String& typed);
};

// The id a typed buddy is looked up by: the user part on the Yahoo mail domain, else the id.
Kwd::Base::String LookupIdOf(const Entry_Buddy& eb);

class IMUI_AddBuddy : public UIInputForm {
public:
    ~IMUI_AddBuddy() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    void CreateFormHeader() override;
    result CreateAddBuddyControl();
    bool CheckAddBuddyData();
    void SetAddBuddyData();
    Entry_Buddy* GetAddedBuddy() const { return eb; }
    Kwd::Ui::Controls::EditField* DomainField() const { return pEditAddress; }

protected:
    int SaveActionId() const override;
    void Save() override;
    result BuildControls() override { return CreateAddBuddyControl(); }
    void PlaceControls(bool wide) override;

private:
    Kwd::Ui::Controls::EditField* pEditAddress = nullptr;
    Entry_Buddy* eb = nullptr;
    int isp = MSGTYPE_NONE;
};

class IMUI_AddBlockBuddy : public UIInputForm {
public:
    ~IMUI_AddBlockBuddy() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    void CreateFormHeader() override;
    result CreateAddBlockBuddyControl();
    bool CheckAddBlockBuddyData();
    void SetAddBlockBuddyData();

protected:
    int SaveActionId() const override;
    Kwd::Base::String SaveText() const override;
    void Save() override;
    result BuildControls() override { return CreateAddBlockBuddyControl(); }

private:
    Entry_Buddy* eb = nullptr;
    int isp = MSGTYPE_NONE;
};

class IMUI_BlockBuddyList : public UIBaseForm,
                            public Kwd::Ui::IActionEventListener,
                            public Kwd::Ui::Controls::IListViewItemProvider,
                            public Kwd::Ui::Controls::IListViewItemEventListener,
                            public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_BlockBuddyList() override;
    result OnInitializing() override;
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int, int, Kwd::Ui::Controls::ListItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                           Kwd::Ui::Controls::ListContextItemStatus status) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    void CreateBlockBuddiesControl();

private:
    Entry_Buddy* BlockedAt(int index) const;
    // The footer as the block list stands: back, unblock when anyone is blocked, add on Yahoo.
    void SetFooterItems();
    void SetEmptyListLook();

    int isp = MSGTYPE_NONE;
    Entry_Account* ea = nullptr;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::ListView* pBlockList = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Entry_Buddy* pBlockBuddyList = nullptr;
    Entry_Buddy* pContextMenuBlockList = nullptr;
    Bitmap* pBmEmpty = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};

class IMUI_UnblockBuddyList : public UIBaseForm, public Kwd::Ui::IActionEventListener, public RowTapListener {
public:
    ~IMUI_UnblockBuddyList() override;
    result OnInitializing() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    using RowTapListener::OnItemStateChanged;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;

    void GetUnblockBuddyListBitmapN();
    void CreateUnblockBuddyListDataListControl();
    Bitmap* GetItemSelectedIMG() { return marks_.StripBitmap(); }
    void SetAllChecked(bool checked) { marks_.SetAllBox(checked); }
    void SetAllItemsChecked(bool checked) { marks_.SetAll(checked); }
    Kwd::Ui::Controls::CustomList* List() const { return marks_.List(); }
    Kwd::Base::String StripText() const { return marks_.StripText(); }

private:
    Entry_Buddy* BlockedAt(int index) const;

    MarkList marks_;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    bool SelectAll_Redraw = false;
    Entry_Account* ea = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Bitmap* pSelectkBitmap = nullptr;
    Bitmap* pBGBitmap = nullptr;
    Bitmap* pBitmap_Selected_BG = nullptr;
};
