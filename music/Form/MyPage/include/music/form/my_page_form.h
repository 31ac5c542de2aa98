#pragma once

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_tab_form.h"
#include "music/form/form_listening.h"

// The account tab: the basket with its counts, the purchased list, the payment cards and the
// help page as four rows, then the signed-in address with sign-out, or sign-in and sign-up.
// It holds nothing of its own and is rebuilt each time it is shown.
class MyPageForm : public BaseTabForm,
                   public Kwd::Ui::Controls::IListViewItemProvider,
                   public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_SIGN_IN = 200, ACTION_SIGN_UP = 300, ACTION_SIGN_OUT = 400, ACTION_PLAYER = 3100 };
    enum Row { ROW_BASKET = 0, ROW_PURCHASED = 1, ROW_PAYMENT = 2, ROW_HELP = 3, ROW_COUNT = 4 };
    static constexpr int kTabIndex = 3;
    static constexpr int kRowHeight = 100;

    MyPageForm() = default;
    ~MyPageForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetItemCount() override { return ROW_COUNT; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    void InitializeHeader(Kwd::Ui::Controls::Header* header);
    void InitializeFooter(Kwd::Ui::Controls::Footer*) {}
    Kwd::result CreateListView();
    Kwd::result CreateButtons(bool signedIn);
    // Starts the device's browser on the page; nothing happens without a browser.
    void LaunchBrowserControl(const Kwd::Base::String& url);

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::Label* GetUserLabel() const { return m_pUserLabel; }
    Kwd::Ui::Controls::Button* GetSignOutButton() const { return m_pSignOutButton; }
    Kwd::Ui::Controls::Button* GetSignInButton() const { return m_pSignInButton; }
    Kwd::Ui::Controls::Button* GetSignUpButton() const { return m_pSignUpButton; }

private:
    Kwd::Ui::Controls::Button* AddButton(const Kwd::Graphics::Rectangle& rect, const wchar_t* textId, int action);
    void RemoveFromPanel(Kwd::Ui::Control*& control);
    void SetPlayerButton(Kwd::Ui::Controls::Header& header, bool pressedIcon);

    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    Kwd::Ui::Controls::Label* m_pUserLabel = nullptr;
    Kwd::Ui::Controls::Button* m_pSignOutButton = nullptr;
    Kwd::Ui::Controls::Button* m_pSignInButton = nullptr;
    Kwd::Ui::Controls::Button* m_pSignUpButton = nullptr;
    FormListening m_listening{nullptr, this};
};
