#include "music/form/my_page_form.h"

#include <memory>
#include <string>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/account_form_parts.h"
#include "music/form/form_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kMyPageTag = "MyPageForm";
constexpr int kMyPageTitleSize = 38;
constexpr int kMyPageCountSize = 30;
constexpr int kMyPageCountLimit = 100;
const Color kMyPageDimText(100, 111, 127);
const Color kMyPageCountText(187, 187, 187);
const Color kMyPageCountPressed(255, 255, 255);

Kwd::Graphics::Bitmap* MyPagePicture(const wchar_t* id)
{
    return ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(String(id)) : nullptr;
}

bool MyPageSignedIn() { return DataManager::ms_this != nullptr && DataManager::ms_this->IsSignedIn(); }

// The text of an id with its first "%d" replaced by the number; the text is the app's own,
// but it is never handed to a formatting call.
std::string MyPageCountText(const wchar_t* id, int count)
{
    std::string text = StringTable::Text(id).ToUtf8();
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(count));
    }
    return text;
}

}  // namespace

MyPageForm::~MyPageForm() = default;

bool MyPageForm::Construct() { return ConstructScreen(); }

Kwd::result MyPageForm::OnInitializing()
{
    const Kwd::result base = BaseTabForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start();
    InitializeHeader(GetHeader());
    SetTabSelected(kTabIndex);
    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 582))) || IsFailed(AddControl(*panel))) {
        return Kwd::E_FAILURE;
    }
    m_pScrollPanel = panel.release();
    const Kwd::result list = CreateListView();
    if (IsFailed(list)) {
        return list;
    }
    CreateButtons(MyPageSignedIn());
    if (DataManager::ms_this != nullptr) {
        DataManager::ms_this->RemoveAllPurchasedTracks();
        DataManager::ms_this->RemoveAllPurchasedAlbums();
    }
    return Kwd::E_SUCCESS;
}

Kwd::result MyPageForm::OnTerminating()
{
    m_listening.Stop();
    return BaseTabForm::OnTerminating();
}

void MyPageForm::SetPlayerButton(Kwd::Ui::Controls::Header& header, bool pressedIcon)
{
    // Without its picture the button would be an empty spot that acts.
    if (MyPagePicture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return;
    }
    Kwd::Ui::Controls::ButtonItem player;
    player.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, ACTION_PLAYER);
    player.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL,
                   MyPagePicture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL"));
    if (pressedIcon) {
        if (Kwd::Graphics::Bitmap* pressed = MyPagePicture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS")) {
            player.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_PRESSED, pressed);
        }
    }
    header.SetButton(Kwd::Ui::Controls::BUTTON_POSITION_LEFT, player);
}

void MyPageForm::InitializeHeader(Kwd::Ui::Controls::Header* header)
{
    if (header == nullptr || MyPagePicture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr ||
        MyPagePicture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL") == nullptr) {
        return;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (player != nullptr && player->m_playerType == E_PLAYER_TYPE_BASIC &&
        player->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        SetPlayerButton(*header, true);
    }
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(StringTable::Text(L"STR_MY_PAGE_ABB"));
    header->AddActionEventListener(*this);
}

Kwd::result MyPageForm::CreateListView()
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 420), true, false))) {
        return Kwd::E_FAILURE;
    }
    // The rows are made as soon as the provider is set, and set their enabled state on it.
    m_pListView = list.release();
    m_pListView->AddListViewItemEventListener(*this);
    m_pListView->SetItemProvider(*this);
    if (IsFailed(m_pScrollPanel->AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    return Kwd::E_SUCCESS;
}

Kwd::Ui::Controls::Button* MyPageForm::AddButton(const Rectangle& rect, const wchar_t* textId, int action)
{
    auto button = std::make_unique<Kwd::Ui::Controls::Button>();
    if (IsFailed(button->Construct(rect, StringTable::Text(textId)))) {
        return nullptr;
    }
    button->SetActionId(action);
    button->AddActionEventListener(*this);
    if (IsFailed(m_pScrollPanel->AddControl(*button))) {
        return nullptr;
    }
    return button.release();
}

void MyPageForm::RemoveFromPanel(Kwd::Ui::Control*& control)
{
    if (control != nullptr) {
        // The panel deletes what it removes.
        m_pScrollPanel->RemoveControl(*control);
        control = nullptr;
    }
}

Kwd::result MyPageForm::CreateButtons(bool signedIn)
{
    auto forget = [this](auto*& control) {
        Kwd::Ui::Control* base = control;
        RemoveFromPanel(base);
        control = nullptr;
    };
    forget(m_pUserLabel);
    forget(m_pSignOutButton);
    forget(m_pSignInButton);
    forget(m_pSignUpButton);
    if (!signedIn) {
        m_pSignInButton = AddButton(Rectangle(58, 426, 364, 80), L"STR_MY_PAGE_BTN_SIGNIN", ACTION_SIGN_IN);
        m_pSignUpButton = AddButton(Rectangle(58, 524, 364, 80), L"STR_MY_PAGE_BTN_SIGNUP", ACTION_SIGN_UP);
        return m_pSignInButton != nullptr && m_pSignUpButton != nullptr ? Kwd::E_SUCCESS : Kwd::E_FAILURE;
    }
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    if (IsFailed(label->Construct(Rectangle(0, 410, 480, 40), DataManager::ms_this->GetLoginId()))) {
        return Kwd::E_FAILURE;
    }
    label->SetTextConfig(kMyPageTitleSize, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
    if (IsFailed(m_pScrollPanel->AddControl(*label))) {
        return Kwd::E_FAILURE;
    }
    m_pUserLabel = label.release();
    m_pSignOutButton = AddButton(Rectangle(58, 462, 364, 80), L"STR_MY_PAGE_BTN_SIGNOUT", ACTION_SIGN_OUT);
    return m_pSignOutButton != nullptr ? Kwd::E_SUCCESS : Kwd::E_FAILURE;
}

Kwd::Ui::Controls::ListItemBase* MyPageForm::CreateItem(int index, int itemWidth)
{
    struct RowLook {
        const wchar_t* icon;
        const wchar_t* dimIcon;
        const wchar_t* title;
        bool needsSignIn;
    };
    static const RowLook kRows[ROW_COUNT] = {
        {L"RES_COMMON_IMAGE_WISH", nullptr, L"STR_BASKET_HEADER", false},
        {L"RES_COMMON_IMAGE_PURCHASE", L"RES_COMMON_IMAGE_PURCHASE_DIM", L"STR_MY_PAGE_MENU_PURCHASELIST", true},
        {L"RES_COMMON_IMAGE_PAYMENT", L"RES_COMMON_IMAGE_PAYMENT_DIM", L"STR_MY_PAGE_MENU_PAYMENT", true},
        {L"RES_COMMON_IMAGE_HELP", nullptr, L"STR_MY_PAGE_MENU_HELP", false},
    };
    if (index < 0 || index >= ROW_COUNT) {
        return nullptr;
    }
    const RowLook& look = kRows[index];
    const bool signedIn = MyPageSignedIn();
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight)))) {
        return nullptr;
    }
    const bool dim = look.needsSignIn && !signedIn;
    if (Kwd::Graphics::Bitmap* icon = MyPagePicture(dim ? look.dimIcon : look.icon)) {
        item->AddElement(Rectangle(12, 24, 52, 52), 0, *icon);
    }
    const Color title = dim ? kMyPageDimText : Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Rectangle titleRect = index == ROW_BASKET ? Rectangle(74, 12, 394, 44) : Rectangle(74, 24, 394, 50);
    item->AddElement(titleRect, 1, StringTable::Text(look.title), kMyPageTitleSize, title,
                     dim ? kMyPageDimText : Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT,
                     dim ? kMyPageDimText : Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT, true);
    if (index == ROW_BASKET) {
        const DataManager* data = DataManager::ms_this;
        std::string counts = MyPageCountText(L"STR_N_ALBUMS", data != nullptr ? data->GetAlbumBasketItemCount() : 0) +
                             " " +
                             MyPageCountText(L"STR_N_TRACKS", data != nullptr ? data->GetTrackBasketItemCount() : 0);
        String text(counts.c_str());
        if (text.GetLength() > kMyPageCountLimit) {
            String cut;
            text.SubString(0, kMyPageCountLimit, cut);
            text = cut;
        }
        item->AddElement(Rectangle(74, 56, 394, 30), 2, text, kMyPageCountSize, kMyPageCountText, kMyPageCountPressed,
                         kMyPageCountText, true);
    }
    Kwd::Ui::Controls::ListItemBase* made = item.release();
    if (look.needsSignIn && m_pListView != nullptr) {
        m_pListView->SetItemEnabled(index, signedIn);
    }
    return made;
}

bool MyPageForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void MyPageForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                            Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || FormManager::ms_this == nullptr) {
        return;
    }
    switch (index) {
        case ROW_BASKET: FormManager::ms_this->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false); break;
        case ROW_PURCHASED: FormManager::ms_this->SetCurrentForm(FORM_TYPE_PURCHASED_LIST, true, false); break;
        case ROW_PAYMENT: FormManager::ms_this->SetCurrentForm(FORM_TYPE_PAYMENT_INFO, true, false); break;
        case ROW_HELP:
            if (DataManager::ms_this != nullptr) {
                LaunchBrowserControl(DataManager::ms_this->GetHelpUrl());
            }
            break;
        default: break;
    }
}

void MyPageForm::LaunchBrowserControl(const String& url) { AccountFormParts::OpenInBrowser(url); }

void MyPageForm::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_SIGN_IN:
            if (forms != nullptr) {
                forms->SetCurrentForm(FORM_TYPE_SIGN_IN, true, false);
            }
            return;
        case ACTION_SIGN_UP:
            if (forms != nullptr) {
                forms->SetCurrentForm(FORM_TYPE_SIGN_UP, true, false);
            }
            return;
        case ACTION_SIGN_OUT:
            MUSIC_LOG(LOGTYPE_INFO, kMyPageTag, "Signing out");
            DataManager::ms_this->SetSignedIn(false);
            m_pListView->UpdateList();
            CreateButtons(false);
            Draw();
            Show();
            return;
        case ACTION_PLAYER:
            if (forms != nullptr) {
                forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
            }
            return;
        default: BaseTabForm::OnActionPerformed(source, actionId); return;
    }
}

void MyPageForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state)
{
    Kwd::Ui::Controls::Header* header = GetHeader();
    if (header == nullptr) {
        return;
    }
    if (state == E_PLAYER_STATE_STOPPED) {
        header->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
    } else if (state == E_PLAYER_STATE_PLAYING && !header->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_LEFT)) {
        SetPlayerButton(*header, false);
    }
    header->Invalidate(false);
}

Kwd::result MyPageForm::OnDraw()
{
    const Kwd::Graphics::Bitmap* bar = MyPagePicture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (bar == nullptr) {
        return Kwd::E_SUCCESS;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}
