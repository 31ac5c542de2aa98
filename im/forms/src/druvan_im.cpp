#include "imforms/druvan_im.h"

#include <vector>

#include "imcore/yx_adapter.h"
#include "kwd/base/numbers.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/popup.h"

using Kwd::Base::String;

namespace {

// The application's identity on the platform: configuration of the installation.
constexpr const wchar_t* kAppId = L"d7ruv4n1mx";
constexpr RequestId kInitFailedEvent = 0x494D1000;
constexpr const wchar_t* kAppSecret = L"0F3A9C51D2E84B67A1C09E5F7B3D2A64";

std::vector<String> Tokens(const String& parameter)
{
    std::vector<String> tokens;
    const std::wstring text = parameter.GetPointer();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find(L"::", start);
        const std::wstring piece = text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
        if (!piece.empty()) {
            tokens.emplace_back(piece.c_str());
        }
        if (at == std::wstring::npos) {
            break;
        }
        start = at + 2;
    }
    return tokens;
}

bool Decode(const String& token, int& value) { return !IsFailed(Kwd::Base::Integer::Decode(token, value)); }

}  // namespace

DruvanIM::DruvanIM() = default;

DruvanIM::~DruvanIM() = default;

Kwd::App::Application* DruvanIM::CreateInstance() { return new DruvanIM(); }

String DruvanIM::GetAppName() const { return String(L"DruvanIM"); }
String DruvanIM::GetAppVersion() { return String(L"1.0.0"); }
String DruvanIM::GetAppId() const { return String(kAppId); }
String DruvanIM::GetAppSecret() const { return String(kAppSecret); }

bool DruvanIM::IsRunning() const { return GetAppState() == Kwd::App::APP_STATE_RUNNING; }

bool DruvanIM::OnAppInitializing(Kwd::App::AppRegistry&)
{
    icl.reset();
    imui.reset();
    return ApplicationInitialize();
}

bool DruvanIM::ApplicationInitialize()
{
    // The application's window, which holds the forms.
    frame = std::make_unique<Kwd::Ui::Controls::Frame>();
    if (IsFailed(frame->Construct())) {
        frame.reset();
    }
    icl = std::make_unique<ICL_Manager>(gLauchType, gLauchSavedConvID, gLauchAccountID, gLauchBuddyID);
    imui = std::make_unique<IMUI_FormManager>();
    if (icl->CreateICL(imui.get()) != E_SUCCESS) {
        InitResult = false;
    }
    if (imui->CreateUIManager(icl.get()) != E_SUCCESS) {
        InitResult = false;
    }
    icl->im_state_change(STATE_MAX, STATE_STARTUP, InitResult ? 1 : 0, nullptr);
    return true;
}

bool DruvanIM::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    return StartTerminateFlag ? true : ApplicationTerminate();
}

bool DruvanIM::ApplicationTerminate()
{
    StartTerminateFlag = true;
    if (icl) {
        icl->AppTerminatingFlag = true;
    }
    if (imui) {
        imui->DestroyUIManager();
    }
    // The forms go with the frame, while the manager and the controller they call still live.
    frame.reset();
    if (icl) {
        icl->DestroyICL(InitResult);
        icl.reset();
    }
    if (::imui == imui.get()) {
        ::imui = nullptr;
    }
    imui.reset();
    return true;
}

void DruvanIM::OnForeground()
{
    if (!InitResult) {
        if (!InitFailPopupFlag) {
            InitFailPopupFlag = true;
            // Shown from the loop, once the application runs.
            SendUserEvent(kInitFailedEvent, nullptr);
        }
        return;
    }
    if (!icl) {
        return;
    }
    ResumeController();
}

void DruvanIM::ShowInitFailure()
{
    Kwd::Ui::Controls::MessageBox box;
    int chosen = 0;
    if (!IsFailed(box.Construct(String(),
                                IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_SERVICE_NOT_READY_TRY_LATER"),
                                Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0))) {
        box.ShowAndWait(chosen);
    }
    Terminate();
}

void DruvanIM::ResumeController()
{
    if (icl->runnigMode == RUNNING_BACKGROUND) {
        icl->runnigMode = RUNNING_FOREGROUND;
        icl->RestartEventTimer();
    }
    if (icl->gotoAppCtrl == GOTO_MYACCOUNT && icl->current_state == STATE_ACCOUNTLIST) {
        icl->gotoAppCtrl = GOTO_NONE;
        if (icl->gLauchType == LAUNCH_TICKER_INTERNAL) {
            return;
        }
        GlobalLock lock;
        imui->AccountListAnimation(-1);
        if (icl->yx->imYx_processGetAccount() == -1) {
            imui->AccountListStopAnimation();
            icl->icl_druvanRequestFailPopup();
        }
    }
}

void DruvanIM::OnBackground()
{
    if (!InitResult || !icl) {
        return;
    }
    icl->icl_process_SetUnreadMessageCount(true);
    if (!imui->IsFormVisible()) {
        icl->runnigMode = RUNNING_BACKGROUND;
    }
}

void DruvanIM::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args)
{
    if (requestId == kInitFailedEvent) {
        ShowInitFailure();
    } else if (imui && IMUI_FormManager::IsFormEvent(requestId)) {
        imui->DeliverFormEvent(requestId);
    }
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

void DruvanIM::OnAppControlOperationRequestedN(const String&, const String&, const Kwd::Base::Collection::IList* pData)
{
    String parameter;
    if (pData != nullptr && pData->GetCount() > 0) {
        if (const auto* first = dynamic_cast<const String*>(pData->GetAt(0))) {
            parameter = *first;
        }
    }
    if (pData != nullptr) {
        auto* data = const_cast<Kwd::Base::Collection::IList*>(pData);
        data->RemoveAll(true);
        delete data;
    }
    ParseLaunch(parameter);
}

void DruvanIM::ParseLaunch(const String& parameter)
{
    const std::vector<String> tokens = Tokens(parameter);
    if (tokens.empty()) {
        gLauchType = LAUNCH_NORMAL;
        return;
    }
    int code = -1;
    if (!Decode(tokens[0], code)) {
        code = -1;
    }
    const bool hasFirst = tokens.size() > 1;
    const bool hasBoth = tokens.size() > 2;
    int id = 0;
    const bool idDecodes = hasFirst && Decode(tokens[1], id);
    auto takeIds = [&] {
        if (idDecodes) {
            gLauchAccountID = id;
        }
        gLauchBuddyID = tokens[2];
    };
    switch (code) {
        case 0:
            if (hasFirst) {
                gLauchType = LAUNCH_ULOG;
                if (idDecodes) {
                    gLauchSavedConvID = id;
                }
            }
            return;
        case 1:
            if (hasBoth) {
                gLauchType = LAUNCH_TICKER_EXTERNAL;
                takeIds();
            }
            return;
        case 2:
        case 3:
            gLauchType = LAUNCH_MESSENGER;
            if (idDecodes) {
                gLauchAccountID = id;
            }
            return;
        case 4:
        case 6: {
            const int type = code == 4 ? LAUNCH_TICKER_INTERNAL : LAUNCH_INVITE_MESSAGE;
            if (hasBoth) {
                gLauchType = type;
                takeIds();
            }
            const bool acts = code == 4 || hasFirst;
            if (acts && icl && IsRunning()) {
                GlobalLock lock;
                icl->gLauchAccountID = gLauchAccountID;
                icl->gLauchBuddyID = gLauchBuddyID;
                icl->icl_process_TickerInterface(type);
            } else if (code == 4) {
                gLauchType = LAUNCH_TICKER_EXTERNAL;
            }
            return;
        }
        default: gLauchType = LAUNCH_NORMAL; return;
    }
}
