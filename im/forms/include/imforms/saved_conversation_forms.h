// The saved conversations: their list with its four orders, the protection (lock) form, the
// view of one conversation as bubbles, and the delete form. Each borrows the controller's
// list it is made with and asks the controller, by user events, to change the store.
#pragma once

#include <memory>
#include <vector>

#include "imforms/ui_base_form.h"
#include "imstore/chat_line.h"
#include "imstore/entry_buddy.h"
#include "imstore/saved_conversation_entry.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/list_view.h"

// The text of a conversation's save time (UTC) in the phone's wall-clock time: the date and
// the hour and minute, in 12-hour form with the AM/PM text unless "24HourFormatSelected".
Kwd::Base::String SavedTimeText(const Kwd::Base::DateTime& saveTime);
Kwd::Base::String SavedTimeText(const Kwd::Base::DateTime& localTime, bool twentyFour, const Kwd::Base::String& am,
                                const Kwd::Base::String& pm);

class IMUI_SavedConversationList : public UIBaseForm,
                                   public Kwd::Base::Collection::IComparer,
                                   public Kwd::Ui::IActionEventListener,
                                   public Kwd::Ui::Controls::IListViewItemEventListener,
                                   public Kwd::Ui::Controls::IListViewItemProvider,
                                   public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_SavedConversationList() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    result Compare(const Kwd::Base::Object& first, const Kwd::Base::Object& second, int& cmp) const override;
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& view, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    int Order() const { return order; }
    Kwd::Ui::Controls::ListView* List() const { return pListView; }

private:
    void Resort();
    List_SavedConversation* EntryAt(int index) const;

    Kwd::Base::Collection::LinkedList* list = nullptr;
    int count = 0;
    int order = 0;
    Kwd::Ui::Controls::ListView* pListView = nullptr;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::ContextMenu> pContextMenuOrderBy;
    Bitmap* pLockBitmap = nullptr;
    Bitmap* pBmEmpty = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    int draw_index = -1;
};

class IMUI_SavedConversationProtection : public UIBaseForm,
                                         public Kwd::Ui::IActionEventListener,
                                         public Kwd::Ui::Controls::IListViewItemProvider {
public:
    ~IMUI_SavedConversationProtection() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void CreateSavedConversationProtection();
    String GetTitle(int index);
    String GetTime(int index);
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    Kwd::Ui::Controls::ListView* List() const { return pListView; }

private:
    List_SavedConversation* EntryAt(int index) const;

    Kwd::Base::Collection::LinkedList* pLinkedList = nullptr;
    List_SavedConversation* pList_SavedConversation = nullptr;
    int count = 0;
    Kwd::Ui::Controls::ListView* pListView = nullptr;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};

class IMUI_SavedConversationView : public UIBaseForm,
                                   public Kwd::Ui::IActionEventListener,
                                   public Kwd::Ui::Controls::IListViewItemProvider,
                                   public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_SavedConversationView() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* pArgs) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    result CreateViewSavedChatScreen();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;

    Kwd::Ui::Controls::ListView* List() const { return pListView; }
    const Bitmap* Avatar() const { return pAvatar; }

private:
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::ListView* pListView = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    String VeiwTitle;
    View_SavedConversation* viewChatdata = nullptr;
    Bitmap* pAvatar = nullptr;
    bool ownsAvatar = false;
    Kwd::Base::Collection::LinkedList* chatViewList = nullptr;
    int chatview_cnt = 0;
    int isp = 10;
    Entry_Buddy* eb = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};

class IMUI_DeleteConversationList : public UIBaseForm,
                                    public Kwd::Ui::IActionEventListener,
                                    public Kwd::Ui::Controls::ICustomItemEventListener {
public:
    ~IMUI_DeleteConversationList() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void CreateDeleteConversationList_Portrait();
    void CreateDeleteConversationList_Landscape();
    String GetTitle(int index);
    String GetTime(int index);
    bool GetLock(int index);
    int GetListID(int index);
    void GetDeleteConversationsBitmapN();
    Bitmap* GetItemSelectedIMG();
    void SetAllChecked(bool checked);
    void SetAllItemsChecked(bool checked);
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, int elementId,
                            Kwd::Ui::ItemStatus status) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    Kwd::Ui::Controls::CustomList* List() const { return pCustomList; }
    int MarkedCount() const;
    String CountText() const { return countText_; }

private:
    void CreateDeleteConversationList(bool landscape);
    Kwd::Ui::Controls::CustomListItem* NewRow(int entry, const Bitmap* box);
    void SetRowPicture(int row, const Bitmap* box);
    void RefreshCountBar();
    List_SavedConversation* EntryAt(int index) const;

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::CustomList* pCustomList = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> __pItemFormat;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> __pItemFormat2;
    Kwd::Ui::Controls::Label* pSelectedLabel = nullptr;
    List_SavedConversation* pDeleteList = nullptr;
    Kwd::Base::Collection::LinkedList* list = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    int count = 0;
    int lock_item_count = 0;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    bool SelectAll_Redraw = false;
    std::vector<int> tempItemList;
    Bitmap* pSelectkBitmap = nullptr;
    Bitmap* pBGBitmap = nullptr;
    Bitmap* pLockBitmap = nullptr;
    Bitmap* pBitmap_Selected_BG = nullptr;
    String countText_;
};
