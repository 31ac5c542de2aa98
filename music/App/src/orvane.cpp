#include "music/app/orvane.h"

#include <array>
#include <string>

#include "kwd/app/notification_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/app/user_event.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/data/db_manager.h"
#include "music/form/base_form.h"
#include "music/form/form_manager.h"
#include "music/request/file_downloader.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/device_util.h"
#include "music/util/log.h"
#include "music/util/registry_util.h"

using Kwd::Base::String;

namespace {

constexpr const char* kOrvaneTag = "Orvane";
constexpr const wchar_t* kSmallImageDir = L"/Home/Share/cache/image/small_album";
constexpr const wchar_t* kBigImageDir = L"/Home/Share/cache/image/big_album";
constexpr int kFirstAppArgument = 2;

String Argument(Kwd::Base::Collection::IList* args, int index)
{
    const auto* text = args != nullptr ? dynamic_cast<const String*>(args->GetAt(index)) : nullptr;
    return text != nullptr ? *text : String();
}

void LogArguments(Kwd::Base::Collection::IList* args)
{
    MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Argument count : %d", args->GetCount());
    for (int i = 0; i < args->GetCount(); ++i) {
        MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Arg( %d ) : %ls", i, Argument(args, i).GetPointer());
    }
}

void DeleteList(Kwd::Base::Collection::IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

String Localised(const wchar_t* id) { return StringTable::ms_this->GetString(String(id)); }

void ShowModalMessage(const String& text, unsigned long timeoutMs)
{
    Kwd::Ui::Controls::MessageBox box;
    if (!IsFailed(box.Construct(String(), text, Kwd::Ui::Controls::MSGBOX_STYLE_NONE, timeoutMs))) {
        int pressed = 0;
        BoxWait::ShowAndWait(box, pressed);
    }
}

void ChooseSearch(const String& text)
{
    DataManager::ms_this->SetSearchText(text);
    DataManager::ms_this->m_searchKind = 2;
    FormManager::ms_this->m_bSearchLaunched = true;
}

}  // namespace

Kwd::App::Application* Orvane::CreateInstance() { return new (std::nothrow) Orvane(); }

Orvane::~Orvane() = default;

bool Orvane::IsMassStorageMode()
{
    String mode;
    return !IsFailed(Kwd::System::SettingInfo::GetValue(String(L"UsbMode"), mode)) &&
           mode.Equals(String(L"MassStorage"), true);
}

void Orvane::RemoveOngoingActivity()
{
    Kwd::App::NotificationManager notices;
    if (!IsFailed(notices.Construct())) {
        notices.RemoveOngoingActivityNotification();
    }
}

bool Orvane::OnAppInitializing(Kwd::App::AppRegistry&)
{
    if (g_iSystemDebugLevel == -1 &&
        IsFailed(Kwd::System::RuntimeInfo::GetValue(String(L"LevelofDebugging4Kwd"), g_iSystemDebugLevel))) {
        g_iSystemDebugLevel = 0;
    }
    RemoveOngoingActivity();
    CreateManagers();
    ResManager::ms_this->Load(RES_GROUP_ALL);
    const FormType first = ChooseFirstForm();
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(first, false, false);
    }
    return true;
}

void Orvane::CreateManagers()
{
    StringTable::Create();
    ResManager::Create();
    ResManager::ms_this->SetMaxNetImageMemory(ResManager::kDefaultNetImageMemory);
    DBManager::Create();
    DataManager::Create();
    DataManager::ms_this->LoadServiceData(String(L"/Home/service.xml"));
    DataManager::ms_this->LoadBasket(String(L"/Home/basket.xml"));
    RequestManager::Create();
    ConfigureRequests();
    MusicPlayer::Create();
    MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    FileDownloader::Create();
    m_pFrame = new Kwd::Ui::Controls::Frame();
    if (IsFailed(m_pFrame->Construct())) {
        delete m_pFrame;
        m_pFrame = nullptr;
    }
    if (!FormManager::Create(m_pFrame) && FormManager::ms_this != nullptr &&
        FormManager::ms_this->m_pFrame == nullptr) {
        // Made but not on a frame: nobody else deletes it.
        delete FormManager::ms_this;
    }
}

void Orvane::ConfigureRequests()
{
    RequestManager* requests = RequestManager::ms_this;
    for (RequestType cached : {REQUEST_TOP_ALBUM, REQUEST_TOP_TRACK, REQUEST_NEW_RELEASE}) {
        requests->SetCacheOn(cached, true);
    }
    requests->SetCacheDir(REQUEST_IMAGE, String(L"/Home/Share/cache/image"));
    for (int type : {1, 2, 4, 5, 7, 8, 10}) {
        requests->SetImageCacheDir(static_cast<ImageType>(type), String(kSmallImageDir));
    }
    for (int type : {3, 6, 9, 11, 12}) {
        requests->SetImageCacheDir(static_cast<ImageType>(type), String(kBigImageDir));
    }
    requests->AllocateRequestQueue(REQUEST_FILE_DOWNLOAD, 1);
    for (RequestType global : {REQUEST_FILE_DOWNLOAD, REQUEST_TRACK2, REQUEST_PREVIEW, REQUEST_PREVIEW_DOWNLOAD}) {
        requests->SetGlobalRequest(global, true);
    }
}

FormType Orvane::ChooseFirstForm()
{
    FormManager* forms = FormManager::ms_this;
    if (forms == nullptr) {
        return FORM_TYPE_DUMMY;
    }
    auto refuse = [forms](const wchar_t* message) {
        forms->SetTerminationMessage(Localised(message));
        return FORM_TYPE_DUMMY;
    };
    if (IsMassStorageMode()) {
        return refuse(L"STR_MASS_STORAGE_MODE_MSG");
    }
    const int mcc = Util::GetMccFromSIM();
    MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "MCC : %d", mcc);
    if (mcc == -1) {
        MUSIC_LOG(LOGTYPE_ERROR, kOrvaneTag, "No sim card !!");
        return refuse(L"STR_NO_SIM_CARD_MSG");
    }
    DataManager* data = DataManager::ms_this;
    if (!data->IsServiceAvailable(mcc)) {
        MUSIC_LOG(LOGTYPE_ERROR, kOrvaneTag, "Orvane service is not available (MCC : %d)", mcc);
        return refuse(L"STR_ORVANE_NOT_SUPPORTED");
    }
    data->SetCountryCode(data->GetCountryCode(mcc));
    data->SetHelpUrl(data->GetHelpUrl(mcc));
    data->SetShopID(data->GetShopID(mcc));
    const int disclaimer = Util::GetRegValue(String(L"REG_ORVANE_DISCLAIMER"), 0);
    const FormType chosen = FormFromArguments(GetAppArgumentListN());
    if (disclaimer == 0) {
        forms->m_formAfterDisclaimer = chosen;
        return FORM_TYPE_DISCLAIMER;
    }
    return chosen;
}

FormType Orvane::FormFromArguments(Kwd::Base::Collection::IList* args)
{
    FormType chosen = FORM_TYPE_FEATURED;
    if (args != nullptr) {
        LogArguments(args);
        const int count = args->GetCount();
        const String command = Argument(args, kFirstAppArgument);
        if (count > kFirstAppArgument && command.Equals(String(L"PurchasedList"), true)) {
            FormManager::ms_this->m_bPurchasedListAfterSignIn = true;
            chosen = FORM_TYPE_SIGN_IN;
        } else if (count > kFirstAppArgument + 1 && command.Equals(String(L"search"), true)) {
            ChooseSearch(Argument(args, kFirstAppArgument + 1));
            chosen = FORM_TYPE_SEARCH;
        }
    }
    DeleteList(args);
    return chosen;
}

bool Orvane::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    Kwd::System::DeviceManager::RemoveAllDeviceEventListeners();
    StopExploringTimer();
    Util::ManageFolder(String(L"/Home/Share/cache/data"), 100);
    Util::ManageFolder(String(kBigImageDir), 30);
    Util::ManageFolder(String(kSmallImageDir), 100);
    RemoveOngoingActivity();
    // The forms go with the frame, while the managers they listen to still exist.
    SimplePopup::ClosePopup();
    delete m_pFrame;
    m_pFrame = nullptr;
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
        MusicPlayer::ms_this->SavePlaylist();
        MusicPlayer::Destroy();
    }
    FileDownloader::Destroy();
    DataManager::Destroy();
    DBManager::Destroy();
    RequestManager::Destroy();
    ResManager::Destroy();
    StringTable::Destroy();
    return true;
}

void Orvane::OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args)
{
    if (DeliverControlUserEvent(requestId, args)) {
        return;
    }
    if (args != nullptr) {
        LogArguments(args);
        FormManager* forms = FormManager::ms_this;
        if (args->GetCount() > kFirstAppArgument && forms != nullptr && forms->m_bFormShown) {
            HandleRunningArguments(args);
        }
    }
    DeleteList(args);
}

void Orvane::HandleRunningArguments(Kwd::Base::Collection::IList* args)
{
    FormManager* forms = FormManager::ms_this;
    const String command = Argument(args, kFirstAppArgument);
    auto open = [forms](FormType type) {
        if (forms->m_currentFormType != type) {
            forms->SetCurrentForm(type, true, false);
        }
    };
    if (command.Equals(String(L"PurchasedList"), true)) {
        // The service's access token is the signed-in state.
        if (!DataManager::ms_this->GetOauthAccessToken().IsEmpty()) {
            open(FORM_TYPE_PURCHASED_LIST);
        } else {
            forms->m_bPurchasedListAfterSignIn = true;
            open(FORM_TYPE_SIGN_IN);
        }
    } else if (command.Equals(String(L"Player"), true)) {
        MusicPlayer* player = MusicPlayer::ms_this;
        if (forms->m_currentFormType != FORM_TYPE_PLAYER && player != nullptr &&
            player->m_playerType == E_PLAYER_TYPE_BASIC && !player->m_bPreviewMode) {
            forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
        }
    } else if (command.Equals(String(L"search"), true) && args->GetCount() > kFirstAppArgument + 1) {
        ChooseSearch(Argument(args, kFirstAppArgument + 1));
        forms->SetCurrentForm(FORM_TYPE_SEARCH, true, false);
    }
}

void Orvane::OnDeviceStateChanged(Kwd::System::DeviceType deviceType, const String& state)
{
    MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Device event called : Type - %d,  State - %ls", static_cast<int>(deviceType),
              state.GetPointer());
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return;
    }
    if (deviceType == Kwd::System::DEVICE_TYPE_WIRED_HEADSET ||
        deviceType == Kwd::System::DEVICE_TYPE_WIRED_HEADPHONE) {
        if (state.Equals(String(L"Removed"), true)) {
            MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Headset event called : Removed");
            player->Pause();
        }
        return;
    }
    if (deviceType != Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET) {
        return;
    }
    auto is = [&state](const wchar_t* text) { return state.Equals(String(text), true); };
    if (is(L"FastForward") || is(L"Rewind")) {
        const bool forward = is(L"FastForward");
        if (forward ? m_bFastForwarding : m_bRewinding) {
            return;
        }
        m_bFastForwarding = forward;
        m_bRewinding = !forward;
        m_nExploringStep = 0;
        forward ? FastForward() : Rewind();
        StartExploringTimer();
        return;
    }
    if (is(L"Play") || is(L"Resume")) {
        player->Play();
    } else if (is(L"Stop")) {
        player->Stop();
    } else if (is(L"Pause") || is(L"Disconnected") || is(L"Removed")) {
        player->Pause();
    } else if (is(L"Forward") || is(L"Backward")) {
        is(L"Forward") ? player->PlayNextMusic() : player->PlayPrevMusic();
        FormManager* forms = FormManager::ms_this;
        if (forms != nullptr && forms->m_currentFormType == FORM_TYPE_PLAYER && forms->m_pFrame != nullptr) {
            if (auto* form = dynamic_cast<BaseForm*>(forms->m_pFrame->GetCurrentForm())) {
                form->UpdatePlayerByBluetooth();
            }
        }
    }
    StopExploring();
}

void Orvane::StopExploring()
{
    StopExploringTimer();
    m_bFastForwarding = false;
    m_bRewinding = false;
    m_nExploringStep = 0;
}

void Orvane::OnSettingChanged(String& key)
{
    MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Setting changed event called : Key - %ls", key.GetPointer());
    if (!key.Equals(String(L"UsbMode"), true) || !IsMassStorageMode()) {
        return;
    }
    ShowModalMessage(Localised(L"STR_MASS_STORAGE_MODE_MSG"), kMassStorageTimeoutMs);
    Terminate();
}

bool Orvane::FastForward()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const long long duration = player->GetDuration();
    const long long position = player->GetPosition();
    ++m_nExploringStep;
    const long long jump = m_nExploringStep * (duration * 3 / 100);
    if (duration - position < jump) {
        player->SetPosition(duration - 1000);
        return false;
    }
    player->SetPosition(position + jump);
    return true;
}

bool Orvane::Rewind()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const long long duration = player->GetDuration();
    const long long position = player->GetPosition();
    ++m_nExploringStep;
    const long long jump = m_nExploringStep * (duration * 3 / 100);
    if (position < jump) {
        player->SetPosition(0);
        return false;
    }
    player->SetPosition(position - jump);
    return true;
}

void Orvane::StartExploringTimer()
{
    StopExploringTimer();
    m_pExploringTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(m_pExploringTimer->Construct(*this)) || IsFailed(m_pExploringTimer->Start(kExploringIntervalMs))) {
        m_pExploringTimer.reset();
    }
}

void Orvane::StopExploringTimer()
{
    if (m_pExploringTimer) {
        m_pExploringTimer->Cancel();
        m_pExploringTimer.reset();
    }
}

void Orvane::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (&timer != m_pExploringTimer.get()) {
        return;
    }
    bool inside = false;
    if (m_bFastForwarding) {
        inside = FastForward();
    } else if (m_bRewinding) {
        inside = Rewind();
    } else {
        return;
    }
    if (inside) {
        timer.Start(kExploringIntervalMs);
    } else {
        m_bFastForwarding = false;
        m_bRewinding = false;
        m_nExploringStep = 0;
    }
}

void Orvane::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state)
{
    if (state == E_PLAYER_STATE_STOPPED || m_bDeviceListenersAdded) {
        return;
    }
    m_bDeviceListenersAdded = true;
    for (auto type : {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, Kwd::System::DEVICE_TYPE_WIRED_HEADSET,
                      Kwd::System::DEVICE_TYPE_WIRED_HEADPHONE}) {
        Kwd::System::DeviceManager::AddDeviceEventListener(type, *this);
    }
    MUSIC_LOG(LOGTYPE_INFO, kOrvaneTag, "Set BT listener.");
}

int OrvaneKwdMain(int argc, char** argv)
{
    Kwd::Base::Collection::ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i) {
        args.Add(*new String(argv[i]));
    }
    const Kwd::result r = Kwd::App::Application::Execute(Orvane::CreateInstance, &args, 1);
    args.RemoveAll(true);
    return r == Kwd::E_SUCCESS ? 0 : static_cast<int>(static_cast<unsigned>(r) & 0xFFFF);
}
