#include "imforms/startup_forms.h"

#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

Label* CenteredLabel(const Rectangle& rect, const String& text, int size)
{
    auto* label = new Label();
    label->Construct(rect, text);
    label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    return label;
}

}  // namespace

result IMUI_Startup::CreateForm(void* manager, int, void*)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    return Construct(FORM_STYLE_NORMAL);
}

result IMUI_Startup::OnInitializing()
{
    plblBG = new Label();
    plblBG->Construct(Rectangle(0, 0, 480, 800), String());
    std::unique_ptr<Bitmap> splash(GetBitmapN(String(L"COMMON/DruvanIM_splash.png"), 480, 800, false));
    if (splash) {
        plblBG->SetBackgroundBitmap(*splash);
    }
    AddControl(*plblBG);
    return E_SUCCESS;
}

result IMUI_Startup::DestroyForm()
{
    end_type = 1;
    return E_SUCCESS;
}

IMUI_SignOut::~IMUI_SignOut() = default;

result IMUI_SignOut::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    ea = static_cast<Entry_Account*>(lParam);
    return Construct(FORM_STYLE_INDICATOR);
}

result IMUI_SignOut::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    CreateFormHeader();
    CreateSignOutControl();
    return E_SUCCESS;
}

void IMUI_SignOut::CreateSignOutControl()
{
    static const wchar_t* const kIcons[] = {L"MSN/65_IM_info_msn_icon.png_200x200.png.png",
                                            L"YAHOO/yahoo_icon_mark.png", L"GTALK/gtalk.png", L"AIM/aim.png",
                                            L"ICQ/icq.png"};
    const int isp = ea != nullptr ? ea->GetISP() : -1;
    std::unique_ptr<Bitmap> icon(isp >= 0 && isp < MSGTYPE_MAX ? GetBitmapN(String(kIcons[isp]), 200, 200, false)
                                                               : nullptr);
    const bool landscape = IsLandscapeStatus(pOrientationStatus);
    const int H = form_height;
    const int y = landscape ? H + (180 - H) / 2 : H + 100;
    const int textWidth = landscape ? 780 : 460;
    pImage = CenteredLabel(Rectangle(landscape ? 300 : 140, y, 200, 200), String(), 40);
    if (icon) {
        pImage->SetBackgroundBitmap(*icon);
    }
    pSignOutText1 = CenteredLabel(Rectangle(10, y + 210, textWidth, 40), ea ? ea->GetUserID() : String(), 40);
    pSignOutText2 = CenteredLabel(Rectangle(10, y + 260, textWidth, 40),
                                  IM_STMSResource::IMSTMS_GetResource("IDS_IM_POP_SIGNOUT_DONE"), 40);
    AddControl(*pImage);
    AddControl(*pSignOutText1);
    AddControl(*pSignOutText2);
    pTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
    pTimer->Construct(*this);
    pTimer->Start(kShownMs);
}

void IMUI_SignOut::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    timer.Cancel();
    if (pUIManager != nullptr) {
        pUIManager->im_event_process(EVENT_SIGNOUT_TIMEOUT, 0, nullptr);
    }
}

void IMUI_SignOut::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pTimer) {
        pTimer->Cancel();
    }
    RemoveAllControls();
    pImage = pSignOutText1 = pSignOutText2 = nullptr;
    pTimer.reset();
    CreateFormHeader();
    CreateSignOutControl();
    Draw();
}

result IMUI_SignOut::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    if (pTimer) {
        pTimer->Cancel();
    }
    pImage = pSignOutText1 = pSignOutText2 = nullptr;
    pTimer.reset();
    end_type = 1;
    return E_SUCCESS;
}
