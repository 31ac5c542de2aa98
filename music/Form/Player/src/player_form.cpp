#include "music/form/player_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kwd/system/info.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::Button;
using Kwd::Ui::Controls::Label;

namespace {

constexpr const char* kPlayerFormTag = "PlayerForm";
constexpr int kPlayerFormLargeImage = 12;
constexpr int kPlayerFormProgressPeriodMs = 500;
constexpr int kPlayerFormVolumeHideMs = 3000;
constexpr int kPlayerFormVolumeKeyMs = 200;
constexpr int kPlayerFormSeekPeriodMs = 500;
constexpr int kPlayerFormNoTrackRange = 200;
constexpr int kPlayerFormInfoPanelY = 480;
constexpr int kPlayerFormToggleTop = 111;
constexpr int kPlayerFormToggleBottom = 519;
constexpr const wchar_t* kPlayerFormNoImage = L"RES_COMMON_IMAGE_NO_IMAGE";
constexpr const wchar_t* kPlayerFormVolumeKey = L"MediaSoundVolume";

bool PlayerFormIsLocal(const MP3Info* track) { return track != nullptr && track->kind == 2; }
bool PlayerFormIsStore(const MP3Info* track) { return track != nullptr && track->kind == 1; }

Bitmap* PlayerFormPicture(const wchar_t* id)
{
    return ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(String(id)) : nullptr;
}

}  // namespace

// The frame deletes its forms at the end without terminating them: the player and the
// request manager outlive the screen, and `m_listening` takes it off their lists as it goes.
PlayerForm::~PlayerForm() = default;

String PlayerForm::Text(const wchar_t* id) { return StringTable::Text(id); }

String PlayerForm::TimeText(long long seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return String(text);
}

bool PlayerForm::Construct()
{
    if (IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_FOOTER))) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Construct() failed");
        return false;
    }
    return true;
}

Kwd::result PlayerForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    for (Kwd::Base::Runtime::Timer* timer :
         {&m_progressTimer, &m_slidingTimer, &m_volumeHideTimer, &m_volumeKeyTimer, &m_seekTimer}) {
        timer->Construct(*this);
    }
    const RequestType types[] = {REQUEST_IMAGE, REQUEST_ADD_TO_BASKET};
    m_listening.Start(types);
    AddTouchEventListener(*this);
    AddKeyEventListener(*this);
    Kwd::System::SystemInfo::GetValue(String(L"MaxMediaSoundVolume"), m_maxVolume);

    struct Step {
        bool (PlayerForm::*make)();
        const char* failure;
    };
    static constexpr Step kSteps[] = {
        {&PlayerForm::CreateFooter, "CreateFooter() failed"},
        {&PlayerForm::CreateImages, "CreateImages() failed"},
        {&PlayerForm::CreateSlidingBitmap, "CreateSlidingBitmap() failed"},
        {&PlayerForm::CreateLabels, "CreateLabels() failed"},
        {&PlayerForm::CreateButtons, "CreateButtons() failed"},
        {&PlayerForm::CreateProgressBar, "CreateProgressBar() failed"},
        {&PlayerForm::CreateVolumeBar, "CreateVolumeBar() failed"},
    };
    for (const Step& step : kSteps) {
        if (!(this->*step.make)()) {
            MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "%s", step.failure);
            return Kwd::E_FAILURE;
        }
    }
    if (MusicPlayer::ms_this == nullptr || MusicPlayer::ms_this->GetNowMP3Info() == nullptr) {
        SimplePopup::CreateAndShow(this, this, kErrorPopupId, String(), Text(L"STR_FILE_NOT_FOUND"), 1);
    }
    ShowTopControls(true);
    return Kwd::E_SUCCESS;
}

Kwd::result PlayerForm::OnTerminating()
{
    m_listening.Stop();
    RemoveKeyEventListener(*this);
    if (SimplePopup::ms_pGlobalSimplePopup != nullptr) {
        SimplePopup::ClosePopup();
    }
    m_pBmpSliding.reset();
    for (Kwd::Base::Runtime::Timer* timer :
         {&m_progressTimer, &m_slidingTimer, &m_volumeHideTimer, &m_volumeKeyTimer, &m_seekTimer}) {
        timer->Cancel();
    }
    return BaseForm::OnTerminating();
}

bool PlayerForm::CreateFooter()
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return false;
    }
    footer->RemoveAllItems();
    footer->SetColor(Color(0, 0, 0, 0));
    footer->SetBackButton();
    footer->AddActionEventListener(*this);
    SetFormBackEventListener(this);
    return true;
}

bool PlayerForm::CreateImages()
{
    m_pLowerPanel = PlayerFormPicture(L"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG");
    if (m_pLowerPanel == nullptr || PlayerFormPicture(L"RES_PLAYER_IMAGE_PLAY_CONTROL_BG") == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get upper / lower panel image failed");
        return false;
    }
    SetBackgroundImage();
    SetLeftRightBitmap();
    return true;
}

bool PlayerForm::CreateSlidingBitmap()
{
    Kwd::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, kArtSize, kArtSize)))) {
        return false;
    }
    m_pBmpSliding = std::make_unique<Bitmap>();
    return !IsFailed(m_pBmpSliding->Construct(canvas, Rectangle(0, 0, kArtSize, kArtSize)));
}

bool PlayerForm::CreateLabels()
{
    Bitmap* strip = PlayerFormPicture(L"RES_PLAYER_IMAGE_PLAY_CONTROL_BG");
    m_pTopStrip = new Label();
    m_pTopStrip->Construct(Rectangle(0, 0, 480, 72), String());
    m_pTopStrip->SetBackgroundBitmap(*strip);
    AddControl(*m_pTopStrip);
    if (MusicPlayer::ms_this == nullptr || MusicPlayer::ms_this->GetNowMP3Info() == nullptr) {
        return true;
    }
    Bitmap* panel = PlayerFormPicture(L"RES_PLAYER_IMAGE_LABEL_BG_2");
    if (panel == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get label image failed");
        return false;
    }
    m_pInfoPanel = new Label();
    m_pInfoPanel->Construct(Rectangle(0, kPlayerFormInfoPanelY, 480, 118), String());
    m_pInfoPanel->SetBackgroundBitmap(*panel);
    AddControl(*m_pInfoPanel);
    struct Row {
        Label** label;
        int y, width, size;
        Color color;
    };
    const Row rows[] = {
        {&m_pTitle, 8, 480, 34, Color(255, 255, 255)},
        {&m_pArtist, 45, 470, 26, Color(23, 214, 255)},
        {&m_pAlbum, 76, 470, 26, Color(255, 255, 255)},
    };
    for (const Row& row : rows) {
        auto* label = new Label();
        label->Construct(Rectangle(12, kPlayerFormInfoPanelY + row.y, row.width, 34), String());
        label->SetTextConfig(row.size, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(row.color);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_LEFT);
        AddControl(*label);
        *row.label = label;
    }
    SetMusicInfo();
    return true;
}

bool PlayerForm::SetButtonImages(Button& button, const wchar_t* normal, const wchar_t* pressed)
{
    Bitmap* up = PlayerFormPicture(normal);
    Bitmap* down = PlayerFormPicture(pressed);
    if (up == nullptr || down == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get button image failed");
        return false;
    }
    button.SetNormalBackgroundBitmap(*up);
    button.SetPressedBackgroundBitmap(*down);
    return true;
}

Button* PlayerForm::MakeButton(const Rectangle& bounds, int actionId, const wchar_t* normal, const wchar_t* pressed)
{
    auto* button = new Button();
    button->Construct(bounds);
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    if (actionId == ACTION_PREV || actionId == ACTION_NEXT) {
        // Held, these two seek.
        button->AddTouchEventListener(*this);
    }
    AddControl(*button);
    return SetButtonImages(*button, normal, pressed) ? button : nullptr;
}

bool PlayerForm::CreateButtons()
{
    m_pButtonInfo = MakeButton(Rectangle(40, 0, 80, 72), ACTION_INFO, L"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL",
                               L"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS");
    m_pButtonShuffle =
        MakeButton(Rectangle(200, 0, 80, 72), ACTION_SHUFFLE, L"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
                   L"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS");
    m_pButtonRepeat =
        MakeButton(Rectangle(360, 0, 80, 72), ACTION_REPEAT, L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
                   L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS");
    m_pButtonVolume = MakeButton(Rectangle(8, 602, 80, 80), ACTION_VOLUME, L"RES_PLAYER_VOLUME_BUTTON_NORMAL",
                                 L"RES_PLAYER_VOLUME_BUTTON_PRESS");
    m_pButtonPrev = MakeButton(Rectangle(104, 602, 80, 80), ACTION_PREV, L"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL",
                               L"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS");
    m_pButtonPlay = MakeButton(Rectangle(200, 602, 80, 80), ACTION_PLAY, L"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL",
                               L"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS");
    m_pButtonNext = MakeButton(Rectangle(296, 602, 80, 80), ACTION_NEXT, L"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL",
                               L"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS");
    m_pButtonPlaylist =
        MakeButton(Rectangle(392, 602, 80, 80), ACTION_PLAYLIST, L"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
                   L"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS");
    Button* all[] = {m_pButtonInfo, m_pButtonShuffle, m_pButtonRepeat, m_pButtonVolume,
                     m_pButtonPrev, m_pButtonPlay,    m_pButtonNext,   m_pButtonPlaylist};
    for (Button* button : all) {
        if (button == nullptr) {
            return false;
        }
    }
    if (PlayerFormPicture(L"RES_PLAYER_IMAGE_INFO_BUTTON_DIM") == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get button image failed");
        return false;
    }
    SetShuffleImages();
    SetRepeatImages();
    const MusicPlayerState state =
        MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetPlayerState() : E_PLAYER_STATE_STOPPED;
    SetPlayImages(state != E_PLAYER_STATE_STOPPED && state != E_PLAYER_STATE_PAUSED);
    SetMusicInfo();
    return true;
}

bool PlayerForm::CreateProgressBar()
{
    const wchar_t* ids[] = {L"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT",        L"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
                            L"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT",       L"RES_PLAYER_PLAY_PANEL_BAR_LEFT",
                            L"RES_PLAYER_PLAY_PANEL_BAR_HORZ",           L"RES_PLAYER_PLAY_PANEL_BAR_RIGHT",
                            L"RES_PLAYER_SLIDE_PROGRESS_BUTTON",         L"RES_PLAYER_PLAY_PANEL_BG",
                            L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT", L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ",
                            L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT"};
    Bitmap* p[11];
    for (std::size_t i = 0; i < 11; ++i) {
        if ((p[i] = PlayerFormPicture(ids[i])) == nullptr) {
            MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get upper / lower panel image failed");
            return false;
        }
    }
    SlideCtrlPictures optional;
    optional.background = p[7];
    optional.bufferingStart = p[8];
    optional.bufferingMiddle = p[9];
    optional.bufferingEnd = p[10];
    auto slider = std::make_unique<SlideCtrl>();
    if (!slider->Construct(SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_BOTTOM, Rectangle(0, 390, 480, 90),
                           430, 32, *p[0], *p[1], *p[2], *p[3], *p[4], *p[5], *p[6], optional)) {
        return false;
    }
    m_pProgressBar = slider.release();
    m_pProgressBar->SetHorizontalSlidePadding(25);
    m_pProgressBar->SetShowBuffering(true);
    TextInfo left;
    left.fontSize = 30;
    left.verticalAlignment = 1;
    left.color = Color(194, 222, 30);
    TextInfo right;
    right.fontSize = 30;
    right.horizontalAlignment = 3;
    right.verticalAlignment = 1;
    m_pProgressBar->SetMinTextInfo(left);
    m_pProgressBar->SetMaxTextInfo(right);
    m_pProgressBar->AddListener(*this);
    AddControl(*m_pProgressBar);
    SetProgressRange();
    UpdateProgress();
    if (MusicPlayer::ms_this != nullptr && MusicPlayer::ms_this->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        StartTimer(m_progressTimer, 1);
    }
    return true;
}

bool PlayerForm::CreateVolumeBar()
{
    const wchar_t* ids[] = {L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP",
                            L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
                            L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM",
                            L"RES_PLAYER_VOLUME_SLIDER_BAR_TOP",
                            L"RES_PLAYER_VOLUME_SLIDER_BAR_VERT",
                            L"RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM",
                            L"RES_PLAYER_SLIDE_PROGRESS_BUTTON",
                            L"RES_PLAYER_VOLUME_SLIDER_BG",
                            L"RES_PLAYER_VOLUME_NUM_BG",
                            L"RES_PLAYER_VOLUME_DOWN",
                            L"RES_PLAYER_VOLUME_UP",
                            L"RES_PLAYER_VOLUME_NOSOUND"};
    Bitmap* p[12];
    for (std::size_t i = 0; i < 12; ++i) {
        if ((p[i] = PlayerFormPicture(ids[i])) == nullptr) {
            MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "Get volume control image failed");
            return false;
        }
    }
    SlideCtrlPictures optional;
    optional.background = p[7];
    optional.bubble = p[8];
    optional.downIcon = p[9];
    optional.downIconPressed = p[9];
    optional.upIcon = p[10];
    optional.upIconPressed = p[10];
    optional.downIconDisabled = p[11];
    optional.downIconDisabledPressed = p[11];
    auto slider = std::make_unique<SlideCtrl>();
    if (!slider->Construct(SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE, Rectangle(15, 80, 84, 290), 0,
                           0, *p[0], *p[1], *p[2], *p[3], *p[4], *p[5], *p[6], optional)) {
        return false;
    }
    m_pVolumeBar = slider.release();
    TextInfo bubble;
    bubble.fontStyle = 2;
    bubble.fontSize = 35;
    bubble.horizontalAlignment = 2;
    bubble.verticalAlignment = 2;
    m_pVolumeBar->SetBubbleTextInfo(bubble);
    m_pVolumeBar->SetRange(0, m_maxVolume);
    m_pVolumeBar->SetVerticalBarTouchError(2);
    m_pVolumeBar->SetPos(CurrentVolume());
    m_pVolumeBar->AddListener(*this);
    AddControl(*m_pVolumeBar);
    m_pVolumeBar->SetShowState(false);
    return true;
}

Kwd::result PlayerForm::OnDraw()
{
    Kwd::Graphics::Canvas* canvas = GetCanvasN();
    if (canvas == nullptr) {
        return Kwd::E_FAILURE;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> hold(canvas);
    const Bitmap* art = m_bSliding ? m_pBmpSliding.get() : m_pBackground;
    if (art == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "draw m_pBackground failed");
        return Kwd::E_FAILURE;
    }
    canvas->DrawBitmap(Rectangle(0, kArtY, kArtSize, kArtSize), *art);
    if (m_pLowerPanel == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kPlayerFormTag, "draw m_pLowerPanel failed");
        return Kwd::E_FAILURE;
    }
    canvas->DrawBitmap(Point(0, 636), *m_pLowerPanel);
    return Kwd::E_SUCCESS;
}

void PlayerForm::UpdatePlayerByBluetooth()
{
    SetBackgroundImage();
    SetMusicInfo();
    RequestRedraw(true);
}

void PlayerForm::StartTimer(Kwd::Base::Runtime::Timer& timer, int milliseconds)
{
    timer.Cancel();
    timer.Start(milliseconds);
}

void PlayerForm::SetPlayImages(bool playing)
{
    if (m_pButtonPlay == nullptr) {
        return;
    }
    if (playing) {
        SetButtonImages(*m_pButtonPlay, L"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL",
                        L"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS");
    } else {
        SetButtonImages(*m_pButtonPlay, L"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL", L"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS");
    }
    m_pButtonPlay->RequestRedraw(true);
}

void PlayerForm::SetShuffleImages()
{
    if (m_pButtonShuffle == nullptr || MusicPlayer::ms_this == nullptr) {
        return;
    }
    const bool on = MusicPlayer::ms_this->m_shuffleState == E_SHUFFLE_ON;
    SetButtonImages(*m_pButtonShuffle,
                    on ? L"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL" : L"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
                    L"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS");
}

void PlayerForm::SetRepeatImages()
{
    if (m_pButtonRepeat == nullptr || MusicPlayer::ms_this == nullptr) {
        return;
    }
    switch (MusicPlayer::ms_this->m_repeatState) {
        case E_REPEAT_ALL:
            SetButtonImages(*m_pButtonRepeat, L"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
                            L"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS");
            break;
        case E_REPEAT_ONE:
            SetButtonImages(*m_pButtonRepeat, L"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
                            L"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS");
            break;
        default:
            SetButtonImages(*m_pButtonRepeat, L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
                            L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS");
    }
}

void PlayerForm::SetMusicInfo()
{
    const MP3Info* track = MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetNowMP3Info() : nullptr;
    if (m_pButtonInfo != nullptr) {
        if (PlayerFormIsLocal(track)) {
            SetButtonImages(*m_pButtonInfo, L"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL",
                            L"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS");
            m_pButtonInfo->SetEnabled(true);
        } else if (Bitmap* dim = PlayerFormPicture(L"RES_PLAYER_IMAGE_INFO_BUTTON_DIM")) {
            m_pButtonInfo->SetNormalBackgroundBitmap(*dim);
            m_pButtonInfo->SetPressedBackgroundBitmap(*dim);
            m_pButtonInfo->SetEnabled(false);
        }
    }
    if (m_pTitle != nullptr) {
        m_pTitle->SetText(track != nullptr ? Util::CutString(track->title, 320, 34) : String());
        m_pArtist->SetText(track != nullptr ? Util::CutString(track->artistName, 540, 26) : String());
        m_pAlbum->SetText(track != nullptr ? Util::CutString(track->albumTitle, 540, 26) : String());
    }
    SetLeftRightBitmap();
    SetBasketItem();
}

void PlayerForm::SetBasketItem()
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    const MP3Info* track = MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetNowMP3Info() : nullptr;
    const bool wanted = PlayerFormIsStore(track) && DataManager::ms_this != nullptr &&
                        !DataManager::ms_this->IsTrackInBasket(track->trackId) &&
                        !DataManager::ms_this->IsAlbumInBasket(track->albumId);
    if (footer == nullptr || wanted == m_bBasketItem) {
        return;
    }
    if (wanted) {
        Kwd::Ui::Controls::FooterItem item;
        item.Construct(ACTION_ADD_TO_BASKET);
        item.SetText(Text(L"STR_ADD_TO_BASKET_ABB"));
        footer->AddItem(item);
    } else {
        footer->RemoveAllItems();
    }
    m_bBasketItem = wanted;
    footer->RequestRedraw(true);
}

Bitmap* PlayerForm::TrackArt(PrevNextDir dir, int requestIndex)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return nullptr;
    }
    // The player answers the neighbours by direction and the current track by its own calls.
    const bool now = dir == E_DIR_NOW;
    const MP3Info* track = now ? player->GetNowMP3Info() : player->GetMP3Info(dir);
    if (track == nullptr) {
        return nullptr;
    }
    if (Bitmap* art =
            now ? player->GetNowMp3Bitmap(kPlayerFormLargeImage) : player->GetMp3Bitmap(kPlayerFormLargeImage, dir)) {
        return art;
    }
    if (PlayerFormIsStore(track)) {
        if (RequestManager::ms_this != nullptr && !track->imageUrl3.IsEmpty()) {
            RequestManager::ms_this->RequestImage(static_cast<ImageType>(kPlayerFormLargeImage), track->trackId,
                                                  track->imageUrl3, true, requestIndex);
        }
        return nullptr;
    }
    if (PlayerFormIsLocal(track) && ResManager::ms_this != nullptr) {
        const String key = ResManager::ms_this->LoadLocalBitmap(kPlayerFormLargeImage, track->filePath);
        if (!key.IsEmpty()) {
            player->SetMp3BitmapID(kPlayerFormLargeImage, track->trackId, key);
            return ResManager::ms_this->GetNetBitmap(key);
        }
    }
    return nullptr;
}

void PlayerForm::SetBackgroundImage()
{
    m_pBackground = TrackArt(E_DIR_NOW, 1);
    if (m_pBackground == nullptr) {
        m_pBackground = PlayerFormPicture(kPlayerFormNoImage);
    }
}

void PlayerForm::SetLeftRightBitmap()
{
    const bool empty = MusicPlayer::ms_this == nullptr || MusicPlayer::ms_this->GetNowMP3Info() == nullptr ||
                       MusicPlayer::ms_this->GetMaxIndexNum() == 0;
    m_pBmpLeft = empty ? nullptr : TrackArt(E_DIR_PREV, 0);
    m_pBmpRight = empty ? nullptr : TrackArt(E_DIR_NEXT, 2);
    if (m_pBmpLeft == nullptr) {
        m_pBmpLeft = PlayerFormPicture(kPlayerFormNoImage);
    }
    if (m_pBmpRight == nullptr) {
        m_pBmpRight = PlayerFormPicture(kPlayerFormNoImage);
    }
}

void PlayerForm::ResetProgress(bool rightToo)
{
    if (m_pProgressBar == nullptr) {
        return;
    }
    m_pProgressBar->SetMinText(TimeText(0), true);
    if (rightToo) {
        m_pProgressBar->SetMaxText(TimeText(0), true);
    }
    m_pProgressBar->SetPos(0);
    m_pProgressBar->SetPosBuffer(0);
    m_pProgressBar->RequestRedraw(true);
}

void PlayerForm::SetProgressRange()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const MP3Info* track = player != nullptr ? player->GetNowMP3Info() : nullptr;
    if (m_pProgressBar == nullptr) {
        return;
    }
    if (track == nullptr || track->kind == 0) {
        m_pProgressBar->SetRange(0, kPlayerFormNoTrackRange);
        return;
    }
    const MusicPlayerState state = player->GetPlayerState();
    if (PlayerFormIsLocal(track) || state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED) {
        m_pProgressBar->SetRange(0, static_cast<int>(player->GetDuration() / 1000));
    } else {
        m_pProgressBar->SetRange(0, 1);
        m_pProgressBar->SetPosBuffer(0);
    }
}

void PlayerForm::UpdateProgress()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (m_pProgressBar == nullptr || player == nullptr) {
        return;
    }
    const bool hasTrack = player->GetNowMP3Info() != nullptr;
    const long long position = player->GetPosition() / 1000;
    const long long duration = player->GetDuration() / 1000;
    m_pProgressBar->SetMinText(hasTrack ? TimeText(position) : String());
    switch (player->GetPlayerState()) {
        case E_PLAYER_STATE_CONNECTING: m_pProgressBar->SetMaxText(Text(L"STR_CONNECTING")); break;
        case E_PLAYER_STATE_BUFFERING: m_pProgressBar->SetMaxText(Text(L"STR_BUFFERING")); break;
        default: m_pProgressBar->SetMaxText(hasTrack ? TimeText(duration) : String());
    }
    m_pProgressBar->SetPos(static_cast<int>(position));
    m_pProgressBar->RequestRedraw(true);
}

void PlayerForm::SeekTo(int seconds)
{
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->SetPosition(static_cast<long long>(seconds) * 1000);
    }
}

void PlayerForm::AfterTrackMove(bool moved, bool wasPlaying)
{
    if (!moved) {
        m_progressTimer.Cancel();
        SetPlayImages(false);
        ResetProgress(true);
    } else {
        ResetProgress(!wasPlaying);
    }
    SetBackgroundImage();
    SetMusicInfo();
    RequestRedraw(true);
}

void PlayerForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return;
    }
    const bool hasTrack = player->GetNowMP3Info() != nullptr;
    const MusicPlayerState state = player->GetPlayerState();
    switch (actionId) {
        case ACTION_PLAY:
            if (!hasTrack) {
                return;
            }
            if (state == E_PLAYER_STATE_PLAYING) {
                player->Pause();
                m_progressTimer.Cancel();
            } else if (state == E_PLAYER_STATE_STOPPED || state == E_PLAYER_STATE_PAUSED) {
                if (player->Play()) {
                    if (PlayerFormIsLocal(player->GetNowMP3Info()) && m_pProgressBar != nullptr) {
                        m_pProgressBar->SetPosBufferPercent(100.0F);
                    }
                    StartTimer(m_progressTimer, 1);
                }
            }
            return;
        case ACTION_PREV:
        case ACTION_NEXT: {
            if (m_bLongPressUsed) {
                m_bLongPressUsed = false;
                return;
            }
            if (!hasTrack) {
                return;
            }
            const bool wasPlaying = state == E_PLAYER_STATE_PLAYING;
            const bool moved = actionId == ACTION_NEXT ? player->PlayNextMusic() : player->PlayPrevMusic();
            AfterTrackMove(moved, wasPlaying);
            return;
        }
        case ACTION_PLAYLIST: {
            FormType target = FORM_TYPE_NONE;
            switch (player->m_playlistType) {
                case E_PLAYLIST_TYPE_ALL_TRACKS: target = FORM_TYPE_ALL_TRACKS; break;
                case E_PLAYLIST_TYPE_RECENT: target = FORM_TYPE_RECENTLY_PLAYED_TRACKS; break;
                case E_PLAYLIST_TYPE_MY_ALBUM:
                    player->m_selectedMyAlbumIndex = player->m_myAlbumIndex;
                    target = FORM_TYPE_MY_ALBUM;
                    break;
                case E_PLAYLIST_TYPE_DEVICE: target = FORM_TYPE_MY_DEVICE; break;
                case E_PLAYLIST_TYPE_DOWNLOAD: target = 55; break;
                default: break;
            }
            if (target != FORM_TYPE_NONE && FormManager::ms_this != nullptr) {
                FormManager::ms_this->SetCurrentForm(target, true, false);
            }
            return;
        }
        case ACTION_VOLUME:
            if (m_pVolumeBar != nullptr) {
                m_pVolumeBar->SetPos(CurrentVolume());
                ShowVolumeBar(!m_pVolumeBar->GetShowState());
                StartTimer(m_volumeHideTimer, kPlayerFormVolumeHideMs);
            }
            return;
        case ACTION_SHUFFLE:
            if (player->GetMaxIndexNum() > 0) {
                player->SetShuffleState(player->m_shuffleState == E_SHUFFLE_ON ? E_SHUFFLE_OFF : E_SHUFFLE_ON);
                SetShuffleImages();
                m_pButtonShuffle->RequestRedraw(true);
            }
            return;
        case ACTION_REPEAT:
            if (player->GetMaxIndexNum() > 0) {
                const RepeatState next = player->m_repeatState == E_REPEAT_OFF   ? E_REPEAT_ALL
                                         : player->m_repeatState == E_REPEAT_ALL ? E_REPEAT_ONE
                                                                                 : E_REPEAT_OFF;
                player->SetRepeatState(next);
                player->SetLooping(next == E_REPEAT_ONE);
                SetRepeatImages();
                m_pButtonRepeat->RequestRedraw(true);
            }
            return;
        case ACTION_ADD_TO_BASKET: {
            const MP3Info* track = player->GetNowMP3Info();
            if (DataManager::ms_this == nullptr || track == nullptr) {
                return;
            }
            if (DataManager::ms_this->GetBasketItemCount() >= kMaxBasketTracks) {
                String text = Text(L"STR_MAXIMUM_NUMBER_OF_TRACKS");
                text.Format(text.GetLength() + 16, text.GetPointer(), kMaxBasketTracks);
                Kwd::Ui::Controls::MessageBox box;
                if (!IsFailed(box.Construct(String(), text, Kwd::Ui::Controls::MSGBOX_STYLE_OK))) {
                    int pressed = 0;
                    BoxWait::ShowAndWait(box, pressed);
                }
                return;
            }
            SimplePopup::CreateAndShow(this, this, kWaitingPopupId, String(), Text(L"STR_LOADING"),
                                       SimplePopup::kProcessingType);
            if (RequestManager::ms_this != nullptr) {
                RequestManager::ms_this->RequestAddToBasket(DataManager::ms_this->GetBasketID(), track->albumId,
                                                            track->trackId, -1, -1, -1);
            }
            return;
        }
        case ACTION_INFO:
            if (FormManager::ms_this != nullptr) {
                FormManager::ms_this->SetCurrentForm(34, true, false);
            }
            return;
        default: return;
    }
}

void PlayerForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == kPlayerFormLargeImage) {
        SetBackgroundImage();
        SetLeftRightBitmap();
        RequestRedraw(true);
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        ShowNotification(Text(L"STR_ADDED_TO_BASKET"), 604, 2000);
        SetBasketItem();
    }
}

void PlayerForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    if (type == REQUEST_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
    }
    if (type == REQUEST_ADD_TO_BASKET || error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void PlayerForm::OnPlayerOpened(MusicPlayerType, const MP3Info*, Kwd::result)
{
    SetPlayImages(true);
    SetBasketItem();
    SetProgressRange();
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetPosBufferPercent(100.0F);
    }
    StartTimer(m_progressTimer, 1);
}

void PlayerForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state)
{
    switch (state) {
        case E_PLAYER_STATE_PLAYING:
            StartTimer(m_progressTimer, 1);
            if (m_pProgressBar != nullptr) {
                m_pProgressBar->SetPosBufferPercent(100.0F);
            }
            SetPlayImages(true);
            break;
        case E_PLAYER_STATE_PAUSED: SetPlayImages(false); break;
        case E_PLAYER_STATE_STOPPED:
            if (m_pProgressBar != nullptr) {
                m_pProgressBar->SetPos(0);
                m_pProgressBar->SetMinText(TimeText(0), true);
            }
            SetPlayImages(false);
            break;
        default: SetPlayImages(true); break;
    }
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->RequestRedraw(true);
    }
}

void PlayerForm::OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int percent, long long, long long)
{
    SetProgressRange();
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetPosBufferPercent(static_cast<float>(percent));
        m_pProgressBar->RequestRedraw(true);
    }
}

void PlayerForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*)
{
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetPosBufferPercent(100.0F);
        m_pProgressBar->RequestRedraw(true);
    }
}

void PlayerForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info*)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetRange(0, 1);
    }
    ResetProgress(true);
    if (player != nullptr && player->GetNowMp3Index() == player->GetMaxIndexNum() - 1 &&
        player->m_repeatState != E_REPEAT_ALL) {
        player->Stop();
    }
}

void PlayerForm::OnPlayerReadyToPlayNext()
{
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetPosBuffer(0);
    }
    const MusicPlayerState state =
        MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetPlayerState() : E_PLAYER_STATE_STOPPED;
    if (state == E_PLAYER_STATE_PAUSED || state == E_PLAYER_STATE_STOPPED) {
        m_progressTimer.Cancel();
    }
    SetBackgroundImage();
    SetMusicInfo();
    RequestRedraw(true);
}

void PlayerForm::ShowPlayerError(Kwd::result code)
{
    const wchar_t* id = code == kPlayerErrorNetwork  ? L"STR_NETWORK_CONNECTION_ERROR"
                        : code == kPlayerErrorNoRoom ? L"STR_DOWNLOAD_MSG_DISK_FULL"
                                                     : L"STR_FILE_NOT_FOUND";
    SimplePopup::CreateAndShow(this, this, kErrorPopupId, String(), Text(id), 1);
}

void PlayerForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result r)
{
    ShowPlayerError(r);
    m_progressTimer.Cancel();
    SetPlayImages(false);
    if (m_pButtonInfo != nullptr) {
        if (Bitmap* dim = PlayerFormPicture(L"RES_PLAYER_IMAGE_INFO_BUTTON_DIM")) {
            m_pButtonInfo->SetNormalBackgroundBitmap(*dim);
        }
        m_pButtonInfo->SetEnabled(false);
    }
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetRange(0, 1);
    }
    ResetProgress(true);
}

bool PlayerForm::AreTopControlsShown() const { return m_pTopStrip != nullptr && m_pTopStrip->GetShowState(); }

void PlayerForm::ShowTopControls(bool show)
{
    Kwd::Ui::Control* top[] = {m_pTopStrip, m_pButtonInfo, m_pButtonShuffle, m_pButtonRepeat};
    for (Kwd::Ui::Control* control : top) {
        if (control != nullptr) {
            control->SetShowState(show);
        }
    }
    RequestRedraw(true);
}

void PlayerForm::ShowVolumeBar(bool show)
{
    if (m_pVolumeBar != nullptr) {
        m_pVolumeBar->SetShowState(show);
        m_pVolumeBar->RequestRedraw(true);
        RequestRedraw(true);
    }
}

int PlayerForm::CurrentVolume() const
{
    int level = 0;
    Kwd::System::SettingInfo::GetValue(String(kPlayerFormVolumeKey), level);
    return level;
}

void PlayerForm::SetVolume(int level)
{
    level = std::max(0, std::min(level, m_maxVolume));
    Kwd::System::SettingInfo::SetVolume(String(kPlayerFormVolumeKey), level);
    if (m_pVolumeBar != nullptr) {
        m_pVolumeBar->SetPos(level);
        m_pVolumeBar->RequestRedraw(true);
    }
}

void PlayerForm::OnSlideCtrlButtonPressed(Kwd::Ui::Controls::Panel& source, int position)
{
    if (&source == m_pVolumeBar) {
        m_volumeHideTimer.Cancel();
        SetVolume(position);
        return;
    }
    ShowVolumeBar(false);
    m_volumeHideTimer.Cancel();
    m_progressTimer.Cancel();
}

void PlayerForm::OnSlideCtrlButtonMove(Kwd::Ui::Controls::Panel& source, int position)
{
    if (&source == m_pVolumeBar) {
        SetVolume(position);
    } else if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetMinText(TimeText(position));
        m_pProgressBar->RequestRedraw(true);
    }
}

void PlayerForm::OnSlideCtrlButtonRelease(Kwd::Ui::Controls::Panel& source, int position)
{
    if (&source == m_pVolumeBar) {
        SetVolume(position);
        StartTimer(m_volumeHideTimer, kPlayerFormVolumeHideMs);
        return;
    }
    SeekTo(position);
    StartTimer(m_progressTimer, 1);
}

void PlayerForm::OnSlideCtrlBarClicked(Kwd::Ui::Controls::Panel& source, int position)
{
    OnSlideCtrlButtonRelease(source, position);
}

void PlayerForm::OnSlideCtrlDownIconClicked(Kwd::Ui::Controls::Panel& source, int)
{
    if (&source == m_pVolumeBar) {
        SetVolume(CurrentVolume() - 1);
        ShowVolumeBar(true);
        StartTimer(m_volumeHideTimer, kPlayerFormVolumeHideMs);
    }
}

void PlayerForm::OnSlideCtrlUpIconClicked(Kwd::Ui::Controls::Panel& source, int)
{
    if (&source == m_pVolumeBar) {
        SetVolume(CurrentVolume() + 1);
        ShowVolumeBar(true);
        StartTimer(m_volumeHideTimer, kPlayerFormVolumeHideMs);
    }
}

void PlayerForm::OnKeyPressed(const Kwd::Ui::Control&, Kwd::Ui::KeyCode keyCode)
{
    if (keyCode != Kwd::Ui::KEY_SIDE_UP && keyCode != Kwd::Ui::KEY_SIDE_DOWN) {
        return;
    }
    const int level = CurrentVolume();
    if (keyCode == Kwd::Ui::KEY_SIDE_UP && level < m_maxVolume) {
        SetVolume(level + 1);
    } else if (keyCode == Kwd::Ui::KEY_SIDE_DOWN && level > 0) {
        SetVolume(level - 1);
    } else if (m_pVolumeBar != nullptr) {
        m_pVolumeBar->SetPos(level);
    }
    ShowVolumeBar(true);
}

void PlayerForm::OnKeyLongPressed(const Kwd::Ui::Control&, Kwd::Ui::KeyCode keyCode)
{
    if (keyCode != Kwd::Ui::KEY_SIDE_UP && keyCode != Kwd::Ui::KEY_SIDE_DOWN) {
        return;
    }
    m_volumeKeyDirection = keyCode == Kwd::Ui::KEY_SIDE_UP ? 0 : 1;
    m_volumeHideTimer.Cancel();
    StartTimer(m_volumeKeyTimer, kPlayerFormVolumeKeyMs);
}

void PlayerForm::OnKeyReleased(const Kwd::Ui::Control&, Kwd::Ui::KeyCode keyCode)
{
    if (keyCode != Kwd::Ui::KEY_SIDE_UP && keyCode != Kwd::Ui::KEY_SIDE_DOWN) {
        return;
    }
    m_volumeKeyTimer.Cancel();
    StartTimer(m_volumeHideTimer, kPlayerFormVolumeHideMs);
}

void PlayerForm::OnTouchLongPressed(const Kwd::Ui::Control& source, const Point&, const Kwd::Ui::TouchEventInfo&)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || (&source != m_pButtonPrev && &source != m_pButtonNext)) {
        return;
    }
    const MusicPlayerState state = player->GetPlayerState();
    if (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_PAUSED) {
        return;
    }
    m_bLongPressUsed = true;
    m_seekDirection = &source == m_pButtonNext ? SEEK_FORWARD : SEEK_REWIND;
    m_seekCount = 0;
    StartTimer(m_seekTimer, 1);
}

void PlayerForm::SeekStep()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || m_seekDirection == SEEK_NONE) {
        return;
    }
    ++m_seekCount;
    const long long duration = player->GetDuration();
    const long long position = player->GetPosition();
    const long long step = duration * 3 / 100 * m_seekCount;
    long long target = 0;
    if (m_seekDirection == SEEK_FORWARD) {
        target = duration - position < step ? duration - 1000 : position + step;
    } else {
        target = position - step > 0 ? position - step : 0;
    }
    player->SetPosition(std::max(0LL, target));
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetPos(static_cast<int>(target / 1000));
        if (player->GetPlayerState() == E_PLAYER_STATE_PAUSED) {
            m_pProgressBar->SetMinText(TimeText(target / 1000));
        }
        m_pProgressBar->RequestRedraw(true);
    }
    StartTimer(m_seekTimer, kPlayerFormSeekPeriodMs);
}

void PlayerForm::OnTouchReleased(const Kwd::Ui::Control& source, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    if (m_bSliding || m_bTouchMoved) {
        m_bTouchMoved = false;
        return;
    }
    m_seekTimer.Cancel();
    m_seekDirection = SEEK_NONE;
    m_seekCount = 0;
    if (&source != GetBasePanel()) {
        return;
    }
    if (m_pVolumeBar != nullptr && m_pVolumeBar->GetShowState()) {
        ShowVolumeBar(false);
        return;
    }
    const bool hasTrack = MusicPlayer::ms_this != nullptr && MusicPlayer::ms_this->GetNowMP3Info() != nullptr;
    if (hasTrack && at.y >= kPlayerFormToggleTop && at.y <= kPlayerFormToggleBottom) {
        const bool show = !AreTopControlsShown();
        if (m_pProgressBar != nullptr) {
            m_pProgressBar->SetShowState(show);
        }
        ShowTopControls(show);
    }
}

void PlayerForm::OnTouchMoved(const Kwd::Ui::Control& source, const Point& at, const Kwd::Ui::TouchEventInfo& info)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (m_bSliding || player == nullptr || player->GetMaxIndexNum() == 1 || &source != GetBasePanel()) {
        return;
    }
    m_bTouchMoved = true;
    const Point start = info.GetStartPosition();
    const int dx = at.x - start.x;
    const int dy = at.y - start.y;
    if (std::abs(dx) < kSwipeDistance || std::abs(dy) > std::abs(dx)) {
        return;
    }
    StartSlide(dx < 0 ? SLIDE_NEXT : SLIDE_PREV);
}

bool PlayerForm::StartSlide(SlideDirection direction)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const int index = player->GetNowMp3Index();
    const bool wraps = player->m_repeatState == E_REPEAT_ALL || player->m_shuffleState == E_SHUFFLE_ON;
    if (!wraps && ((direction == SLIDE_NEXT && index >= player->GetMaxIndexNum() - 1) ||
                   (direction == SLIDE_PREV && index <= 0))) {
        return false;
    }
    m_bSliding = true;
    m_bSlideFinished = false;
    m_slideDirection = direction;
    m_slideOffset = direction == SLIDE_NEXT ? kArtSize : 0;
    m_progressTimer.Cancel();
    StartTimer(m_slidingTimer, 1);
    return true;
}

void PlayerForm::ComposeSliding()
{
    if (!m_pBmpSliding) {
        return;
    }
    const Bitmap* first = m_slideDirection == SLIDE_NEXT ? m_pBackground : m_pBmpLeft;
    const Bitmap* second = m_slideDirection == SLIDE_NEXT ? m_pBmpRight : m_pBackground;
    // Both halves come from pictures scaled to the art's square, so their widths line up.
    auto part = [this](const Bitmap* picture, int srcX, int width, int destX) {
        if (picture == nullptr || width <= 0) {
            return;
        }
        Kwd::Graphics::Canvas canvas;
        canvas.Construct(Rectangle(0, 0, kArtSize, kArtSize));
        canvas.DrawBitmap(Rectangle(0, 0, kArtSize, kArtSize), *picture);
        Bitmap square;
        square.Construct(canvas, Rectangle(0, 0, kArtSize, kArtSize));
        m_pBmpSliding->Merge(Point(destX, 0), square, Rectangle(srcX, 0, width, kArtSize));
    };
    part(first, kArtSize - m_slideOffset, m_slideOffset, 0);
    part(second, 0, kArtSize - m_slideOffset, m_slideOffset);
}

void PlayerForm::SlideStep()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (m_bSlideFinished) {
        m_bSliding = false;
        m_bSlideFinished = false;
        ResetProgress(true);
        m_pBackground = m_slideDirection == SLIDE_NEXT ? m_pBmpRight : m_pBmpLeft;
        if (player != nullptr) {
            m_slideDirection == SLIDE_NEXT ? player->PlayNextMusic() : player->PlayPrevMusic();
            const MusicPlayerState state = player->GetPlayerState();
            if (state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_CONNECTING ||
                state == E_PLAYER_STATE_BUFFERING) {
                StartTimer(m_progressTimer, 1);
            } else if (m_pProgressBar != nullptr) {
                m_pProgressBar->SetMaxText(TimeText(0), true);
            }
        }
        m_slideDirection = SLIDE_NONE;
        SetBackgroundImage();
        SetMusicInfo();
        RequestRedraw(true);
        return;
    }
    if (m_slideDirection == SLIDE_NEXT) {
        m_slideOffset = std::max(0, m_slideOffset - kSlideStep);
        m_bSlideFinished = m_slideOffset == 0;
    } else {
        m_slideOffset = std::min(kArtSize, m_slideOffset + kSlideStep);
        m_bSlideFinished = m_slideOffset == kArtSize;
    }
    ComposeSliding();
    RequestRedraw(true);
    StartTimer(m_slidingTimer, 1);
}

void PlayerForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (&timer == &m_progressTimer) {
        UpdateProgress();
        if (MusicPlayer::ms_this != nullptr && MusicPlayer::ms_this->GetPlayerState() != E_PLAYER_STATE_PAUSED) {
            StartTimer(m_progressTimer, kPlayerFormProgressPeriodMs);
        }
    } else if (&timer == &m_slidingTimer) {
        SlideStep();
    } else if (&timer == &m_volumeHideTimer) {
        ShowVolumeBar(false);
    } else if (&timer == &m_volumeKeyTimer) {
        const int level = CurrentVolume();
        if (m_volumeKeyDirection == 0 && level < std::min(kMaxVolumeKeyLevel, m_maxVolume)) {
            SetVolume(level + 1);
        } else if (m_volumeKeyDirection == 1 && level > 0) {
            SetVolume(level - 1);
        }
        ShowVolumeBar(true);
        StartTimer(m_volumeKeyTimer, kPlayerFormVolumeKeyMs);
    } else if (&timer == &m_seekTimer) {
        SeekStep();
    }
}
