// The home screen: one row per network the engine offers, with its account, its count of
// accounts or only the network; opening an account, picking one of several, adding one.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "imforms/ui_base_form.h"
#include "imstore/mgr_account.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/list_view.h"

// One row: the account shown with its network's count of accounts, or a network number.
class Entry_ISP : public Kwd::Base::Object {
public:
    int accountNum_or_isp = 0;
    Entry_Account* ea = nullptr;  // not owned
};

class IMUI_AccountList : public UIBaseForm,
                         public Kwd::Ui::IActionEventListener,
                         public Kwd::Ui::Controls::ICustomItemEventListener,
                         public Kwd::Base::Runtime::ITimerEventListener,
                         public Kwd::Ui::Controls::IListViewItemProvider,
                         public Kwd::Ui::Controls::IListViewItemEventListener,
                         public Kwd::Ui::Controls::IFormBackEventListener {
public:
    enum item_type { ID_ISP_IMG = 1, ID_ISP_TEXT, ID_ACCOUNT_ID, ID_STATUS_IMG };
    static constexpr int kRowHeight = 100;
    static constexpr int kFrameMs = 200;

    IMUI_AccountList();
    ~IMUI_AccountList() override;

    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void InitHeaderNFooter();
    void CreateFormFooter();
    void CreateControl();
    void SetISPList();
    void CreateAccountSelectPopup(int network);
    Kwd::Base::Collection::LinkedList* Create_ISPList(int network) const;
    void GoToMyAccountSignIn(int network);
    void AnimationImageLoad();
    void StartAnimation();
    void StopAnimation();
    void DrawAnimation(int index);
    void SetStartMode(int mode) { start_mode = mode; }
    bool IsAnimating() const { return ani_status; }
    int RowCount() const { return static_cast<int>(pEntry_Account_List.size()); }

    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, int, Kwd::Ui::ItemStatus) override {}
    void OnFormBackRequested(Kwd::Ui::Controls::Form& form) override;

private:
    static bool IsOnline(const Entry_Account* account);
    bool Landscape() const;
    void Refresh();

    Kwd::Ui::Controls::Popup* pPopup = nullptr;
    Kwd::Ui::Controls::ListView* pAccountListView = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> m_pEventTimer;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    std::vector<std::unique_ptr<Entry_ISP>> pEntry_Account_List;
    std::unique_ptr<Kwd::Base::Collection::LinkedList> pAccount_List;  // accounts not owned
    int height = 0;
    int PremiumServiceCount = 0;
    int select_index = -1;
    bool ani_status = false;
    bool isPopup = false;
    Kwd::Graphics::Bitmap* ani_bitmap = nullptr;
    int selectedISP = 0;
    MGR_Account* ma = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_NONE;
    unsigned long formStyle = 0;
    std::array<Kwd::Graphics::Bitmap*, 8> pBitmapAni{};
    int start_mode = -1;
};
