// A buddy's read-only card and the user's own profile, presence, display name and personal
// message. Every edit works on a copy of the account that the controller applies once the
// engine confirms it.
#pragma once

#include <memory>

#include "imforms/row_tap_listener.h"
#include "imforms/input_form.h"
#include "imstore/entry_account.h"
#include "imstore/entry_buddy.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/panel.h"

// The presence rows a network offers, in list order.
struct StatusRow {
    const char* text;
    const char* icon;         // as the change-status list shows it
    const char* profileIcon;  // as the profile shows it
    int presence;             // what choosing the row sets
};
// The rows of a network (0 to 4); none for another.
int StatusRowCount(int isp);
const StatusRow* StatusRowAt(int isp, int row);
// The row that shows a presence checked: row 0 for a value or network outside the table.
int StatusRowOf(int isp, int presence);

class IMUI_BuddyDetail : public UIBaseForm,
                         public Kwd::Ui::IActionEventListener,
                         public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_BuddyDetail() override;
    result OnInitializing() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    void CreateBuddyDetailControl();
    void CreateAvatar();
    void CreateDisplayName();
    void CreatePersonalMessage();
    void CreateEmailAddress();
    void CreateStatus();
    Bitmap* GetAvatarImage();
    Bitmap* GetDisplayNameBG(bool normal, int width, int height);
    Bitmap* GetPersonalMessageBG(bool normal, int width, int height);
    Bitmap* GetEmailAddressBG(bool normal, int width, int height);
    Bitmap* GetStatusBG(bool normal, int width, int height);
    void GetDisplayNameNinePatchIMG(int width, int height);
    void GetPersonalMessageNinePatchIMG(int width, int height);
    void GetEmailAddressNinePatchIMG(int width, int height);
    void GetStatusNinePatchIMG(int width, int height);
    Kwd::Ui::Controls::ScrollPanel* Panel() const { return pPanel; }

private:
    // One text row: its place, label, value and background pair.
    struct Row {
        Kwd::Ui::Controls::Button* button = nullptr;
        Bitmap* normalBG = nullptr;
        Bitmap* pressBG = nullptr;
        Bitmap* ninepatchNormal = nullptr;
        Bitmap* ninepatchPress = nullptr;
    };
    void Stretch(Row& row, const wchar_t* normalFile, const wchar_t* pressFile, int width, int height);
    Bitmap* Render(const Row& row, bool normal, int width, int height, const String& label, const String& value);
    void CreateRow(Row& row, const Kwd::Graphics::Rectangle& rect, void (IMUI_BuddyDetail::*stretch)(int, int),
                   Bitmap* (IMUI_BuddyDetail::*render)(bool, int, int));
    String Value(String (Entry_Buddy::*getter)() const) const;
    // The buddy shown, looked up again by its id (the lock held): null once a roster update
    // deleted it.
    const Entry_Buddy* Shown() const;

    Entry_Buddy* eb = nullptr;
    String buddyId_;
    Kwd::Ui::OrientationStatus nOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    int isp = MSGTYPE_NONE;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::Controls::ScrollPanel* pPanel = nullptr;
    Kwd::Ui::Controls::Button* pButtonAvatar = nullptr;
    Bitmap* pBmAvatar = nullptr;
    Row displayName_, personalMessage_, emailAddress_, status_;
};

class IMUI_MyProfile : public UIBaseForm,
                       public Kwd::Ui::IActionEventListener,
                       public RowTapListener,
                       public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_MyProfile() override;
    result OnInitializing() override;
    void OnUserEventReceivedN(RequestId, Kwd::Base::Collection::IList*) override {}
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    using RowTapListener::OnItemStateChanged;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    void CreateMyProfileControl();
    void CreateAvatar();
    void CreateDisplayName();
    void CreatePersonalMessage();
    void CreateStatus();
    Bitmap* GetDisplayNameBG(bool normal, int width, int height);
    Bitmap* GetPersonalMessageBG(bool normal, int width, int height);
    Bitmap* GetAvatarImage();
    void GetMyProfileDisplayNameNinePatchIMG(int width, int height);
    void GetMyProfilePersonalMessageNinePatchIMG(int width, int height);
    static int GetStatusMaxCount(int network);
    int GetMyStatusIndex();
    void SetMyStatusIndex(int row);

    Kwd::Ui::Controls::CustomList* StatusList() const { return pListStatus; }
    const Entry_Account* EditedAccount() const { return edited_.get(); }

private:
    Kwd::Ui::Controls::Button* NewFaceButton(const Kwd::Graphics::Rectangle& rect, int actionId, Bitmap*& normal,
                                             Bitmap*& press, Bitmap* (IMUI_MyProfile::*face)(bool, int, int));
    Bitmap* Face(Bitmap* normalBG, Bitmap* pressBG, bool normal, int width, int height, const char* caption,
                 const String& value);
    bool Wide() const { return IsLandscapeStatus(nOrientationStatus); }

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Entry_Account* pEntryAccount = nullptr;
    // The copy every choice is made on; the controller applies it on the engine's answer.
    std::unique_ptr<Entry_Account> edited_;
    Entry_Buddy* pEntryBuddy = nullptr;
    Kwd::Ui::Controls::ScrollPanel* pScrollPanel = nullptr;
    Kwd::Ui::Controls::Button* pButtonAvatar = nullptr;
    Bitmap* pBmAvatar = nullptr;
    Kwd::Ui::Controls::Button* pButtonDisplayName = nullptr;
    Bitmap* pBmDisplayNameNormalBG = nullptr;
    Bitmap* pBmDisplayNamePressBG = nullptr;
    Kwd::Ui::Controls::Button* pButtonPersonalMessage = nullptr;
    Bitmap* pBmPersonalMessageNormalBG = nullptr;
    Bitmap* pBmPersonalMessagePressBG = nullptr;
    Kwd::Ui::Controls::Label* pLabelStatus = nullptr;
    Kwd::Ui::Controls::CustomList* pListStatus = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> pListStatusItemFormat;
    Kwd::Ui::OrientationStatus nOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    int nBeforeStatusIndex = 0;
    int nSelectStatusIndex = 0;
    Bitmap* pBmDisplayNameNinepatchNormalBG = nullptr;
    Bitmap* pBmDisplayNameNinepatchPressBG = nullptr;
    Bitmap* pBmPersonalMessageNinepatchNormalBG = nullptr;
    Bitmap* pBmPersonalMessageNinepatchPressBG = nullptr;
};

class IMUI_ChangeMyStatus : public UIBaseForm,
                            public Kwd::Ui::IActionEventListener,
                            public RowTapListener,
                            public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_ChangeMyStatus() override;
    result OnInitializing() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
    using RowTapListener::OnItemStateChanged;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    void SetStatusTitles();
    result CreateChangeMyControl() { return E_SUCCESS; }
    void CreateSelectMyStatusList();
    int CheckMyStatus();
    void SetMyStatusToYxEvent(int row);
    void VirtualKeypadUp() {}
    Kwd::Ui::Controls::CustomList* StatusList() const { return pStatusCustomList; }
    const Entry_Account* EditedAccount() const { return m_ea; }

private:
    Kwd::Ui::Controls::CustomList* pStatusCustomList = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> pStatusItemFormat;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Entry_Account* m_ea = nullptr;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    int statusTextMaxCnt = 0;
    int statusTextSelIndex = 0;
    int backupStatusIndex = 0;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};

// The display-name and personal-message forms: one field over the account's copy.
class IMUI_ChangeDisplayName : public UIInputForm {
public:
    ~IMUI_ChangeDisplayName() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    void CreateFormHeader() override;
    result CreateChangeDisplayNameControl();
    const Entry_Account* EditedAccount() const { return ea; }

protected:
    int SaveActionId() const override;
    void Save() override;
    result BuildControls() override { return CreateChangeDisplayNameControl(); }

private:
    Entry_Account* ea = nullptr;
};

class IMUI_ChangePersonalMessage : public UIInputForm {
public:
    ~IMUI_ChangePersonalMessage() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    void CreateFormHeader() override;
    result CreateChangePersonalMessageControl();
    const Entry_Account* EditedAccount() const { return ea; }

protected:
    int SaveActionId() const override;
    void Save() override;
    result BuildControls() override { return CreateChangePersonalMessageControl(); }

private:
    Entry_Account* ea = nullptr;
};

// A copy of an account's sixteen stored values; the lists stay empty.
std::unique_ptr<Entry_Account> CopyOfAccount(const Entry_Account& account);
