// The base of every IM form: resource images, the header by title type, the message,
// network and progress popups, the network names, icons and presence images, and text
// helpers.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/popup.h"
#include "imstore/im_types.h"

class IMUI_FormManager;

enum _TITLETYPE { ONLY_TITLE = 0, LOGOUT_TITLE_CONFIG, CONFIG_TITLE_BACK, TITLE_BACK, LIST_TITLE, IMAGE_TITLE };

class UIBaseForm;

// The network popup's OK button closes the popup of the form that owns it.
class POPUP_ACTION : public Kwd::Ui::IActionEventListener {
public:
    ~POPUP_ACTION() override = default;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void setParentsPtr(void* p) { pParentsPtr = p; }

private:
    void* pParentsPtr = nullptr;
};

class UIBaseForm : public Kwd::Ui::Controls::Form, public Kwd::Ui::IOrientationEventListener {
public:
    using String = Kwd::Base::String;
    using Bitmap = Kwd::Graphics::Bitmap;

    UIBaseForm();
    ~UIBaseForm() override;
    UIBaseForm(const UIBaseForm&) = delete;
    UIBaseForm& operator=(const UIBaseForm&) = delete;

    virtual result CreateForm(void* manager, int wParam, void* lParam) = 0;
    virtual result DestroyForm() = 0;
    virtual void CreateFormHeader() {}
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override {}
    result OnTerminating() override { return Terminating(); }
    result Terminating();
    void ReDraw();

    // Images below "/Res/Image_480x800/"; the caller deletes them.
    Bitmap* GetBitmapN(const String& name, int width, int height, bool resize);
    Bitmap* GetNinePatchedBitmap(const String& filename, int out_width, int out_height);

    int CreateMsgPopup(String title, String msg, Kwd::Ui::Controls::MessageBoxStyle style);
    // False once the form is deleted. A modal wait runs the UI loop, which may replace and
    // delete the form: taken before the wait, read after it, before anything of the form.
    std::shared_ptr<const bool> Life() const { return life_; }
    int CreateNetworkMsgPopup(String title, String msg, Kwd::Ui::Controls::MessageBoxStyle style);
    void DeleteNetworkMsgPopup();
    void Create_Popup(String title, String Text);
    void TimerStop_Popup();
    void Delete_Popup();
    bool HasProgressPopup() const { return pPopupProgress != nullptr; }
    bool HasNetworkPopup() const { return pPopupNetwork != nullptr; }
    int Popup_GetTextLine(int LabelWidth, const String& str, int fntSize);

    void SetHeaderType(Kwd::Ui::Controls::Header* pHeader, _TITLETYPE type, String TitleText, int isp);
    // The form's footer with text buttons `items` (action id, text) in order, a back button
    // or none; null when the form has no footer.
    Kwd::Ui::Controls::Footer* SetTextButtonFooter(bool back, std::initializer_list<std::pair<int, String>> items);
    // The header's and the footer's actions, where the form has them, go to `listener`.
    static void ListenToHeaderAndFooter(Kwd::Ui::Controls::Header* header, Kwd::Ui::Controls::Footer* footer,
                                        Kwd::Ui::IActionEventListener& listener);
    int GetFormTitleHeight() const { return form_height; }

    String SplitAtString(const String& sourceString) const;
    static String InsertvaluefromString(int intval, String srcString);
    static String InsertvaluefromString(String strval, String srcString);

    // Network names, icons and presence images.
    String GetISPText(int isp) const;
    Bitmap* GetISPImage(int isp);
    Bitmap* GetISPStatusImage(int isp, bool netEnable, int status, int size, bool bLarge);
    static String GetDefaultStatusText(int isp, int status);

    int unblockCount = 0;

    static bool IsLandscapeStatus(Kwd::Ui::OrientationStatus status);
    // Turns with the phone, the form its own orientation listener: the status it starts in,
    // the form manager's last one when the form's own reads none yet.
    Kwd::Ui::OrientationStatus FollowOrientation();
    // Whether a turn to `status` changes the layout of one built for `built`: a status and
    // a turn within portrait or within landscape change nothing.
    static bool ChangesLayout(Kwd::Ui::OrientationStatus built, Kwd::Ui::OrientationStatus status);

private:
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);

protected:
    bool IsLandscape() const;

    IMUI_FormManager* pUIManager = nullptr;
    POPUP_ACTION pa;
    Kwd::Ui::Controls::Popup* pPopupNetwork = nullptr;
    Kwd::Ui::Controls::Popup* pPopupProgress = nullptr;
    Kwd::Ui::Controls::Label* m_pPopupProgressLabel = nullptr;
    Kwd::Ui::Controls::Animation* m_pPopupProgressAni = nullptr;
    Bitmap* pSetting_N = nullptr;
    Bitmap* pSetting_P = nullptr;
    Bitmap* pBack_N = nullptr;
    Bitmap* pBack_P = nullptr;
    Bitmap* pList_N = nullptr;
    Bitmap* pList_P = nullptr;
    int form_height = 0;
    int end_type = 0;
};
