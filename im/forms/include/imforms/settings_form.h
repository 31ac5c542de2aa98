// The settings screen of the signed-in account: the profile rows, the show-offline switch,
// the ways to saved conversations and the block list, and sign-out.
#pragma once

#include <array>
#include <memory>

#include "imforms/row_tap_listener.h"
#include "imforms/ui_base_form.h"
#include "imstore/entry_account.h"
#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/panel.h"

// The element of a settings row: its whole picture.
enum _LISTFORMAT { MENU_ITEM_IMG = 0 };

class IMUI_Setting : public UIBaseForm,
                     public Kwd::Ui::IActionEventListener,
                     public RowTapListener,
                     public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_Setting() override;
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
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    Kwd::Ui::Controls::CustomList* ProfileList() const { return pCustomList; }
    Kwd::Ui::Controls::CheckButton* ShowOfflineSwitch() const { return pShowOfflineCheckBtn; }
    Kwd::Ui::Controls::Button* SignOutButton() const { return pSignOutButton; }
    String CreateBuddySignOutPopup() const;

private:
    void CreateSettingsControl();
    void GetSettingsIMG();
    void ReLoadSettingsNinePatchIMG();
    Bitmap* GetNameIMG(bool background);
    Bitmap* GetPersonalMessageIMG(bool background);
    Bitmap* GetStatusIMG(bool background);
    Bitmap* GetCenterTextIMG(String str, bool background);
    void GetStatusTextNIMG(Kwd::Graphics::Canvas* pCanvas, bool background);
    void GetStatusTextNIMGMSN(Kwd::Graphics::Canvas* pCanvas, bool background);
    void GetStatusTextNIMGYahoo(Kwd::Graphics::Canvas* pCanvas, bool background);
    void GetStatusTextNIMGGtalk(Kwd::Graphics::Canvas* pCanvas, bool background);
    void GetStatusTextNIMGAim(Kwd::Graphics::Canvas* pCanvas, bool background);
    void GetStatusTextNIMGIcq(Kwd::Graphics::Canvas* pCanvas, bool background);
    // The account's presence by its network's table (the same drawing for every network).
    void DrawOwnPresence(Kwd::Graphics::Canvas* pCanvas, bool background);
    // The presence text and icon drawn right-aligned into the status row.
    void DrawPresence(Kwd::Graphics::Canvas& canvas, bool background, const char* text, const Bitmap* icon);
    Bitmap* CaptionRow(bool background, Bitmap* normal, Bitmap* press, const String& caption, const String& value);
    Kwd::Ui::Controls::Label* NewCaption(int y, const char* text);
    Kwd::Ui::Controls::Button* NewImageButton(int y, int actionId, const char* text, Bitmap*& normal, Bitmap*& press);
    void AddProfileRow(int itemId, Bitmap*& normal, Bitmap*& press, Bitmap* (IMUI_Setting::*image)(bool));
    // Writes the switch's new position; a failed write puts the switch back and says so.
    void WriteShowOffline(bool on);
    int W() const;
    bool Wide() const { return IsLandscapeStatus(pOrientationStatus); }

    Entry_Account* ea = nullptr;
    Kwd::Ui::Controls::ScrollPanel* pScrollPanel = nullptr;
    Kwd::Ui::Controls::CustomList* pCustomList = nullptr;
    Kwd::Ui::Controls::CheckButton* pShowOfflineCheckBtn = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> pCSettingsMainItemFormat;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::Controls::Label* pLabelMyProfile = nullptr;
    Kwd::Ui::Controls::Label* pBackup = nullptr;
    Kwd::Ui::Controls::Label* pBlock = nullptr;
    Kwd::Ui::Controls::Button* pButtonRestoreConversation = nullptr;
    Kwd::Ui::Controls::Button* pButtonBlocklist = nullptr;
    Kwd::Ui::Controls::Button* pSignOutButton = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Bitmap* pTable_IMG_Top = nullptr;
    Bitmap* pTable_IMG_Top_press = nullptr;
    Bitmap* pTable_IMG_Middle = nullptr;
    Bitmap* pTable_IMG_Middle_press = nullptr;
    Bitmap* pTable_IMG_Bottom = nullptr;
    Bitmap* pTable_IMG_Bottom_press = nullptr;
    Bitmap* pTable_IMG_One = nullptr;
    Bitmap* pTable_IMG_One_press = nullptr;
    // The presence icons of the account's network, by presence value (null where none).
    std::array<Bitmap*, 12> presenceIcons_{};
    Bitmap* pBmNameNormal = nullptr;
    Bitmap* pBmNamePress = nullptr;
    Bitmap* pBmPersonalNormal = nullptr;
    Bitmap* pBmPersonalPress = nullptr;
    Bitmap* pBmStatusNormal = nullptr;
    Bitmap* pBmStatusPress = nullptr;
    Bitmap* pBmRestoreNormal = nullptr;
    Bitmap* pBmRestorePress = nullptr;
    Bitmap* pBmBlockNormal = nullptr;
    Bitmap* pBmBlockPress = nullptr;
};
