#pragma once

#include <memory>

#include "engine/gostra_ad_pref_manager.h"
#include "engine/gostra_push_manager.h"
#include "engine/gostra_sns_manager.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/ui/controls/panel.h"
#include "shell/gostra_list_form_base.h"

enum MyPageItemActionId : int {
    MY_PAGE_PURCHASES = 2021,
    MY_PAGE_WISH_LIST = 2022,
    MY_PAGE_VOUCHERS = 2023,
    MY_PAGE_FACEBOOK = 2024,
    MY_PAGE_TWITTER = 2025,
    MY_PAGE_REGISTER_CARD = 2026,
    MY_PAGE_CHANGE_CARD = 2027,
    MY_PAGE_SMART = 2028,
    MY_PAGE_AD_PREFERENCES = 2029,
    MY_PAGE_PUSH = 2030,
    MY_PAGE_ABOUT = 2031,
    MY_PAGE_REGISTER_SHETAB = 2032,
    MY_PAGE_CHANGE_SHETAB = 2033,
    MY_PAGE_DEREGISTER_SHETAB = 2034
};
inline constexpr int GOSTRA_BUTTON_MY_PAGE_SIGN_IN = 4029;
inline constexpr int GOSTRA_BUTTON_MY_PAGE_SIGN_OUT = 4030;

// Form 1016, my page: the account with its sign-in or sign-out button and the account's
// items, as many as the sign-in, the store's country and the configuration allow. Items that
// need an account ask for a sign-in first and are performed after it, found again by their
// action (the table changes with the sign-in). Three items are switches (smart
// recommendations, ad preferences, push notifications) whose check follows the services'
// answers, with the configuration and the life log kept in step.
class GostraMyPageListForm : public GostraListFormBase,
                             public ISnsManagerObserver,
                             public IGostraCheckAdPrefEnableObserver {
public:
    static constexpr int kMostItems = 11;

    GostraMyPageListForm();
    ~GostraMyPageListForm() override;

    result Create() override;
    result Load() override { return E_SUCCESS; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void HandleTabAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;
    result SendRequest(EGostraInterfaceType type, CGostraReqBase& request) override;
    void RefreshSignInOutState() override;
    void OnKwdLoginFailed() override;
    void NotifySnsManagerAuthenticated(result r, bool authenticated, SnsProviderID provider) override;

    virtual result DrawDisplayPanel(bool redraw);
    virtual result DrawItem(Kwd::Ui::Controls::CustomItem* item, int index);
    virtual result RefreshList();
    virtual void OpenSNSErrorPopup(result r);
    virtual void OnKwdLoginCancelled() { rememberedAction_ = -1; }
    // The table index of the first item of this action; -1 when there is none.
    virtual int GetSpecificItemIndex(MyPageItemActionId id) const;
    virtual result ProceedByItemId(int index);
    virtual result SendDeleteCreditcardRequest();
    virtual void NotifySnsManagerLoggedInStatus(result r, bool, SnsProviderID) {}
    virtual void NotifySnsManagerUpdateStatusText(result) {}

    virtual result CreateAdPrefManager();
    virtual result CreateAdStringEnrichedText();
    virtual result CreateAdUrlEnrichedText();
    virtual result CreateRecommendStringEnrichedText();
    virtual result CreateRecommendUrlEnrichedText();
    virtual result CreatePushNotificationStringEnrichedText();
    virtual result SetLifeLoggerForRecommend(bool enabled);
    virtual result SetLifeLoggerForAdPref(bool enabled);
    void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool success) override;
    void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(RequestId reqId, result r, const Kwd::Base::String& errorCode,
                                   const Kwd::Base::String& errorMsg) override;
    bool SmartSelected() const { return smartSelected_; }
    bool AdPrefSelected() const { return adPrefSelected_; }
    // A switch's height as its item is built now: collapsed, or with its description.
    int ToggleItemHeight(MyPageItemActionId action) const;

    int ItemCount() const { return itemCount_; }
    MyPageItemActionId ActionAt(int index) const;
    GostraFormId FormAt(int index) const;
    Kwd::Base::String TitleAt(int index) const;
    // The action of the item to perform after a sign-in or an upper form; -1 for none.
    int RememberedAction() const { return rememberedAction_; }
    Kwd::Ui::Controls::Panel* DisplayPanel() const { return panel_; }

private:
    struct Item {
        Kwd::Base::String title;
        MyPageItemActionId action = MY_PAGE_ABOUT;
        GostraFormId form = -1;
    };
    void AddItem(const wchar_t* textId, MyPageItemActionId action, GostraFormId form);
    void RefreshPanelAndList();
    // Performs the remembered item, wherever the table holds it now, and forgets it.
    void ResumeRemembered();
    // Checks the item of this action; false (logged) when the table has none.
    bool CheckItem(MyPageItemActionId action, bool check);
    bool ShownChecked(int index) const;
    result ToggleSmart(int index);
    // The smart request's outcome: the asked value when accepted, the one before it else.
    result SettleSmart(bool accepted);
    result ToggleAdPref(int index);
    result TogglePush(int index);
    void StopObservingPush();
    // A text and its one run; the rich text does not own the run.
    struct RichText {
        Kwd::Graphics::EnrichedText rich;
        Kwd::Graphics::TextElement run;
    };
    result CreateText(std::unique_ptr<RichText>& slot, const wchar_t* textId, bool link, int extraHeight, int* height);
    result DrawToggle(Kwd::Ui::Controls::CustomItem* item, MyPageItemActionId action);
    // Flips the expansion of the switch whose element this is; false for any other element.
    bool ExpandByElement(int elementId);

    Item items_[kMostItems];
    int cardItemIndex_ = -1;
    // An action, not an index: the table's order changes with the sign-in.
    int rememberedAction_ = -1;
    std::unique_ptr<GostraSnsManager> sns_;
    Kwd::Ui::Controls::Panel* panel_ = nullptr;
    bool smartSelected_ = false;
    // The smart switch's request in flight: its transaction (0 for none) and the value it
    // asks; its answer, refusal or failure decides the switch, whatever the list did since.
    int smartTransaction_ = 0;
    bool smartAsked_ = false;
    bool adPrefSelected_ = true;
    // An opt-in or opt-out showed the processing indicator; the check at creation shows none.
    bool adOptShowsProcessing_ = false;
    // An opt-in or opt-out is on its way: its answer decides the switch.
    bool adOptPending_ = false;
    // The push switch's registration showed it (a login's registration shows none).
    bool pushShowsProcessing_ = false;
    std::unique_ptr<GostraAdPrefManager> adPref_;
    std::unique_ptr<RichText> adText_, adLink_, recommendText_, recommendLink_, pushText_;
    int adTextHeight_ = 0, recommendTextHeight_ = 0, pushTextHeight_ = 0;
    bool adExpanded_ = false, smartExpanded_ = false, pushExpanded_ = false;
};
