// The one object between the controller and the screens: it makes the form of each state,
// hands the forms' user events to the controller, and shows popups on the current form.
#pragma once

#include <array>
#include <memory>

#include "imchat/bubble_images.h"
#include "imcore/icl_manager.h"
#include "imforms/ui_base_form.h"
#include "kwd/media/image.h"
#include "kwd/ui/controls/frame.h"

class IMUI_FormManager : public IMUI_Manager, public Kwd::Base::Object, public BubbleImageCache {
public:
    using Bitmap = Kwd::Graphics::Bitmap;
    using String = Kwd::Base::String;

    IMUI_FormManager();
    ~IMUI_FormManager() override;
    IMUI_FormManager(const IMUI_FormManager&) = delete;
    IMUI_FormManager& operator=(const IMUI_FormManager&) = delete;

    result CreateUIManager(void* lParam) override;
    result DestroyUIManager() override;
    void im_form_change(int cur_state, int wParam, void* lParam) override;
    void im_event_process(int eventid, int wParam, void* lParam) override;
    void im_popup_progress(String title, String text) override;
    void im_popup_netDisconnectMsg(int reason) override;
    void im_popup_netConnectMsg() override;
    void im_send_chat(String text, int token) override;
    void im_redraw_chat(int MsgType, String text) override;
    void AccountListAnimation(int value) override;
    void AccountListStopAnimation() override;
    void SendBaseFormUserEvent(int eventId) override;
    void CloseProgressPopup() override;
    int CreateMsgPopup(String title, String text, int style) override;
    void CreateNetworkMsgPopup(String title, String text) override;
    void DeleteNetworkMsgPopup() override;
    String GetISPText(int isp) override;
    bool IsFormVisible() const override;
    int CountDownUnblock() override;
    // The id the add-buddy form on screen sent; empty when another form shows.
    String AddedBuddyID() const override;
    void SetInvitedBuddy(String id) override;

    // The form of a state, or null for a state whose form this build does not make.
    static UIBaseForm* NewFormOf(int state);
    // Opens the keypad of an input form just made current.
    static void VirtualKeypadUp(UIBaseForm& form);
    // Whether this build has a form for the state.
    static bool ShowsState(int state);
    Bitmap* GetBitmapN(const String& path, Kwd::Graphics::BitmapPixelFormat format, int width, int height,
                       bool resize) const;
    const std::array<Bitmap*, 8>& AnimationFrames() const { return pAnimation; }
    ICL_Manager* GetICL() const;
    // The application hands the forms' user events back on the UI thread through these.
    static bool IsFormEvent(RequestId requestId);
    void DeliverFormEvent(RequestId requestId);

    UIBaseForm* pBaseForm = nullptr;
    UIBaseForm* pPreviousForm = nullptr;
    int gOrientationMode = 1;

private:
    std::array<Bitmap*, 8> pAnimation{};
    Kwd::Ui::Controls::Frame* pFrame = nullptr;
};
