#include "music/form/search_form.h"

#include <memory>

#include "kwd/app/application.h"
#include "kwd/base/utility/string_util.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/account_form_parts.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::SEARCH_BAR_MODE_INPUT;
using Kwd::Ui::Controls::SEARCH_BAR_MODE_NORMAL;

namespace {

constexpr const char* kSearchTag = "SearchForm";
constexpr RequestType kSearchRequests[] = {REQUEST_IMAGE,        REQUEST_SEARCH_ALBUM,  REQUEST_SEARCH_ARTIST,
                                           REQUEST_SEARCH_TRACK, REQUEST_CREATE_BASKET, REQUEST_BASKET_INFO};
constexpr int kButtonsTop = 78, kButtonHeight = 60, kButtonsWidth = 460;
constexpr int kSideButtonWidth = 153, kMidButtonWidth = 154;
constexpr int kFooterHeight = 32;
constexpr int kItemHeight = 100, kGroupHeight = 32;
const Color kButtonText(250, 250, 250, 255);
const Color kEmptyListText(107, 107, 107, 255);
const Color kArtistGrey(187, 187, 187, 255);
const Color kArtistPressed(255, 255, 255, 255);

// The scope buttons' pictures: the state (normal, pressed, selected) of the left, middle or right one.
enum ButtonState { BUTTON_NORMAL, BUTTON_PRESS, BUTTON_SELECT };
enum ButtonPlace { PLACE_LEFT, PLACE_MID, PLACE_RIGHT };

Bitmap* ScopePicture(ButtonState state, ButtonPlace place)
{
    static const wchar_t* const kIds[3][3] = {
        {L"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_LEFT", L"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_MID",
         L"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_RIGHT"},
        {L"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_LEFT", L"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_MID",
         L"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_RIGHT"},
        {L"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_LEFT", L"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_MID",
         L"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_RIGHT"}};
    return StoreFormParts::Picture(kIds[state][place]);
}

bool AllScopePictures()
{
    for (ButtonState state : {BUTTON_NORMAL, BUTTON_PRESS, BUTTON_SELECT}) {
        for (ButtonPlace place : {PLACE_LEFT, PLACE_MID, PLACE_RIGHT}) {
            if (ScopePicture(state, place) == nullptr) {
                return false;
            }
        }
    }
    return true;
}

const wchar_t* ScopeIconId(std::uint8_t scope)
{
    switch (scope) {
        case SEARCH_SCOPE_ARTISTS: return L"RES_COMMON_IMAGE_ZEVRA_SEARCH_ARTIST";
        case SEARCH_SCOPE_TRACKS: return L"RES_COMMON_IMAGE_ZEVRA_SEARCH_TRACK";
        default: return L"RES_COMMON_IMAGE_ZEVRA_SEARCH_ALBUM";
    }
}

const StoreFormParts::FooterEntry kSearchFooter[] = {{SearchForm::ACTION_ADD_TO_PLAYLIST, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                     {SearchForm::ACTION_ADD_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};

// A scope from a record or the launch; an unknown one is the albums.
std::uint8_t KnownScope(std::uint8_t scope)
{
    return scope <= SEARCH_SCOPE_TRACKS ? scope : static_cast<std::uint8_t>(SEARCH_SCOPE_ALBUMS);
}

void OpenFromSearch(FormType type) { FormManager::ms_this->SetCurrentForm(type, true, false); }

void ClearAllResults(DataManager& data)
{
    data.RemoveAllSearchAlbum();
    data.RemoveAllSearchArtist();
    data.RemoveAllSearchTrack();
}

Bitmap* LoadedPicture(const PickEntry& entry)
{
    return ResManager::ms_this != nullptr && !entry.coverKey.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(entry.coverKey)
               : nullptr;
}

}  // namespace

bool SearchForm::Construct()
{
    return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_FOOTER));
}

Kwd::result SearchForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kSearchRequests);
    if (!AllScopePictures()) {
        return Kwd::E_FAILURE;
    }
    const Rectangle client = GetClientAreaBounds();
    if (!AddSearchBar(client.width) || !AddResultArea(client.width, client.height) || !AddScopeButtons(client.width) ||
        !InitializeFooter()) {
        return Kwd::E_FAILURE;
    }
    ChooseEntryMode();
    FormManager& forms = *FormManager::ms_this;
    if (forms.m_bTooltip) {
        ShowNotification(forms.m_tooltip, client.height - 114, 2000);
        forms.SetTooltip(String());
    }
    return Kwd::E_SUCCESS;
}

bool SearchForm::AddSearchBar(int width)
{
    auto bar = std::make_unique<Kwd::Ui::Controls::SearchBar>();
    if (IsFailed(bar->Construct(Rectangle(0, 0, width, kBarHeight), true, Kwd::Ui::KEYPAD_ACTION_SEARCH))) {
        return false;
    }
    bar->SetLimitLength(kKeywordLimit);
    bar->SetGuideText(StringTable::Text(L"STR_SEARCHIN_MELVORA"));
    bar->AddActionEventListener(*this);
    bar->AddTextEventListener(*this);
    bar->AddSearchBarEventListener(*this);
    bar->AddKeypadEventListener(*this);
    if (IsFailed(AddControl(*bar))) {
        return false;
    }
    m_pSearchBar = bar.release();
    return true;
}

bool SearchForm::AddResultArea(int width, int height)
{
    const Rectangle area(0, kListTop, width, height - kListTop - kFooterHeight);
    auto scroll = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    auto panel = std::make_unique<NoSearchStringPanel>();
    if (IsFailed(scroll->Construct(area)) || IsFailed(panel->Construct(Rectangle(0, 0, area.width, area.height)))) {
        return false;
    }
    panel->AddTouchEventListener(*this);
    if (IsFailed(scroll->AddControl(*panel.get()))) {
        return false;
    }
    // The scroll panel owns the panel from here.
    NoSearchStringPanel* inside = panel.release();
    if (IsFailed(AddControl(*scroll))) {
        return false;
    }
    m_pScrollPanel = scroll.release();
    m_pNoResultPanel = inside;
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(area, Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_INDEXED, true, false))) {
        return false;
    }
    list->SetItemProvider(*this);
    list->AddGroupedListViewItemEventListener(*this);
    list->AddTouchEventListener(*this);
    list->SetBitmapOfEmptyList(StoreFormParts::Picture(L"RES_MYPAGE_NOCARD_ICON"));
    list->SetTextColorOfEmptyList(kEmptyListText);
    list->SetTextOfEmptyList(StringTable::Text(L"STR_NO_RESULT"));
    if (IsFailed(AddControl(*list))) {
        return false;
    }
    m_pResultList = list.release();
    return true;
}

bool SearchForm::AddScopeButtons(int width)
{
    const struct {
        Kwd::Ui::Controls::Button*& button;
        int width;
        const wchar_t* textId;
        int action;
        ButtonState normal;
        ButtonPlace place;
    } buttons[] = {{m_pArtistsButton, kSideButtonWidth, L"STR_ARTISTS", ACTION_ARTISTS, BUTTON_NORMAL, PLACE_LEFT},
                   {m_pAlbumsButton, kMidButtonWidth, L"STR_ALBUMS", ACTION_ALBUMS, BUTTON_SELECT, PLACE_MID},
                   {m_pTracksButton, kSideButtonWidth, L"STR_TRACKS", ACTION_TRACKS, BUTTON_NORMAL, PLACE_RIGHT}};
    int x = (width - kButtonsWidth) / 2;
    for (const auto& entry : buttons) {
        auto button = std::make_unique<Kwd::Ui::Controls::Button>();
        if (IsFailed(button->Construct(Rectangle(x, kButtonsTop, entry.width, kButtonHeight), String()))) {
            return false;
        }
        button->SetText(StringTable::Text(entry.textId));
        button->SetTextColor(kButtonText);
        button->SetActionId(entry.action);
        button->AddActionEventListener(*this);
        button->SetNormalBackgroundBitmap(*ScopePicture(entry.normal, entry.place));
        button->SetPressedBackgroundBitmap(*ScopePicture(BUTTON_PRESS, entry.place));
        if (IsFailed(AddControl(*button))) {
            return false;
        }
        entry.button = button.release();
        x += entry.width;
    }
    return true;
}

bool SearchForm::InitializeFooter()
{
    m_pFooter = GetFooter();
    if (m_pFooter == nullptr) {
        return false;
    }
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    StoreFormParts::AddFooterItems(*m_pFooter, kSearchFooter);
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
    return true;
}

void SearchForm::ChooseEntryMode()
{
    FormManager& forms = *FormManager::ms_this;
    DataManager& data = *DataManager::ms_this;
    if (forms.m_bHistoryBack) {
        if (forms.m_pHistoryBackData != nullptr) {
            SearchFor(forms.m_pHistoryBackData->searchKind, forms.m_pHistoryBackData->searchText);
        } else {
            GenerateList();
        }
        return;
    }
    if (forms.m_bSearchLaunched) {
        if (!CheckBasketLoading()) {
            // The search waits for the basket's reply.
            GenerateList();
            return;
        }
        forms.m_bSearchLaunched = false;
        ClearAllResults(data);
        SearchFor(data.m_searchKind, data.GetSearchText());
        return;
    }
    ClearAllResults(data);
    Draw();
    Show();
    m_pSearchBar->SetMode(SEARCH_BAR_MODE_INPUT);
    GenerateList();
}

void SearchForm::SetKeyword(const String& keyword)
{
    // A launch keyword may be longer than the bar takes: the bar would refuse it whole and nothing
    // would be searched, so the part it can hold is searched.
    String held = keyword;
    if (keyword.GetLength() > kKeywordLimit) {
        keyword.SubString(0, kKeywordLimit, held);
    }
    m_pSearchBar->SetText(held);
}

void SearchForm::SearchFor(std::uint8_t scope, const String& keyword)
{
    m_scope = KnownScope(scope);
    SetKeyword(keyword);
    if (!RequestSearchData()) {
        GenerateList();
    }
}

Kwd::result SearchForm::OnTerminating()
{
    m_listening.Stop();
    m_groups = {};
    return BaseForm::OnTerminating();
}

HistoryFormData* SearchForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    record->searchText = DataManager::ms_this->GetSearchText();
    record->searchKind = DataManager::ms_this->m_searchKind;
    return record;
}

void SearchForm::ShowProgress() { StoreFormParts::ShowProgress(this, this, kLoadingPopup); }

bool SearchForm::InInputMode() const
{
    return m_pSearchBar != nullptr && m_pSearchBar->GetMode() == SEARCH_BAR_MODE_INPUT;
}

void SearchForm::ToNormalMode()
{
    if (m_pSearchBar != nullptr) {
        m_pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
    }
}

bool SearchForm::RequestSearchData()
{
    if (m_pSearchBar == nullptr || m_pSearchBar->GetText().IsEmpty()) {
        return false;
    }
    const String text = m_pSearchBar->GetText();
    m_lastSearchText = text;
    m_groups = {};
    String keyword;
    if (IsFailed(Kwd::Base::Utility::UrlEncoder::Encode(text, String(L"UTF-8"), keyword))) {
        return false;
    }
    DataManager& data = *DataManager::ms_this;
    if (data.GetSearchText() == text) {
        if (SearchResults::Count(m_scope) > 0) {
            return false;
        }
    } else {
        ClearAllResults(data);
    }
    ToNormalMode();
    data.SetSearchText(text);
    ShowProgress();
    RequestManager& requests = *RequestManager::ms_this;
    switch (m_scope) {
        case SEARCH_SCOPE_ARTISTS: requests.RequestSearchArtist(keyword, 1); break;
        case SEARCH_SCOPE_TRACKS: requests.RequestSearchTrack(keyword, 1); break;
        default: requests.RequestSearchAlbum(keyword, 1); break;
    }
    return true;
}

int SearchForm::AreaHeight() const
{
    const bool footerShown = m_pFooter != nullptr && m_pFooter->GetShowState();
    return GetClientAreaBounds().height - kListTop - (footerShown ? kFooterHeight : 0);
}

void SearchForm::GenerateList()
{
    if (m_pResultList == nullptr || m_pNoResultPanel == nullptr) {
        return;
    }
    m_groups = {};
    m_pResultList->SetShowState(true);
    m_pScrollPanel->SetShowState(false);
    m_pNoResultPanel->SetShowState(false);
    const int width = GetClientAreaBounds().width;
    if (m_pSearchBar->GetText().IsEmpty()) {
        m_pResultList->SetSize(width, AreaHeight());
        m_pResultList->UpdateList();
        SetCurrentTab();
        SetCurrentFooter();
        Draw();
        Show();
        return;
    }
    m_groups = SearchResults::Split(m_scope, m_pSearchBar->GetText());
    m_pResultList->UpdateList();
    m_pResultList->ScrollToItem(0, 0);
    SetCurrentTab();
    SetCurrentFooter();
    Draw();
    Show();
    RequestImage();
}

void SearchForm::FitNoResultPanel(int width, int height)
{
    m_pScrollPanel->SetSize(width, height);
    m_pNoResultPanel->SetSize(width, height);
    m_pNoResultPanel->SetSize(width, m_pNoResultPanel->GetHeight());
}

void SearchForm::ShowNoSearchResult()
{
    if (m_pResultList == nullptr || m_pNoResultPanel == nullptr) {
        return;
    }
    m_groups = {};
    m_pNoResultPanel->SetSearchText(m_pSearchBar->GetText());
    SetCurrentTab();
    SetCurrentFooter();
    m_pResultList->SetShowState(false);
    m_pScrollPanel->SetShowState(true);
    m_pNoResultPanel->SetShowState(true);
    FitNoResultPanel(GetClientAreaBounds().width, AreaHeight());
    m_pNoResultPanel->Draw();
    m_pNoResultPanel->Show();
}

Kwd::Ui::Controls::Button* SearchForm::GetScopeButton(std::uint8_t scope) const
{
    switch (scope) {
        case SEARCH_SCOPE_ARTISTS: return m_pArtistsButton;
        case SEARCH_SCOPE_TRACKS: return m_pTracksButton;
        default: return m_pAlbumsButton;
    }
}

void SearchForm::SetCurrentTab()
{
    if (m_pArtistsButton == nullptr || m_pAlbumsButton == nullptr || m_pTracksButton == nullptr ||
        !AllScopePictures()) {
        return;
    }
    const struct {
        Kwd::Ui::Controls::Button* button;
        std::uint8_t scope;
        ButtonPlace place;
    } buttons[] = {{m_pArtistsButton, SEARCH_SCOPE_ARTISTS, PLACE_LEFT},
                   {m_pAlbumsButton, SEARCH_SCOPE_ALBUMS, PLACE_MID},
                   {m_pTracksButton, SEARCH_SCOPE_TRACKS, PLACE_RIGHT}};
    for (const auto& entry : buttons) {
        entry.button->SetNormalBackgroundBitmap(
            *ScopePicture(entry.scope == m_scope ? BUTTON_SELECT : BUTTON_NORMAL, entry.place));
        entry.button->SetPressedBackgroundBitmap(*ScopePicture(BUTTON_PRESS, entry.place));
        entry.button->Draw();
    }
}

void SearchForm::SetCurrentFooter()
{
    if (m_pFooter == nullptr) {
        return;
    }
    if (m_scope == SEARCH_SCOPE_ARTISTS) {
        m_pFooter->RemoveAllItems();
    } else {
        if (m_pFooter->GetItemCount() == 0) {
            StoreFormParts::AddFooterItems(*m_pFooter, kSearchFooter);
        }
        m_pFooter->SetItemEnabled(0, !m_groups.Empty());
        m_pFooter->SetItemEnabled(1, !m_groups.Empty());
    }
    m_pFooter->Draw();
}

void SearchForm::RequestImage()
{
    RequestManager* requests = RequestManager::ms_this;
    if (requests == nullptr) {
        return;
    }
    // Pictures asked for an earlier list would only delay this one's.
    requests->RemoveRequest(REQUEST_IMAGE);
    PickEntry entry;
    for (int i = 0; i < SearchResults::Count(m_scope); ++i) {
        if (SearchResults::EntryAt(m_scope, i, entry) && LoadedPicture(entry) == nullptr) {
            requests->RequestImage(SearchResults::PictureType(m_scope), SearchResults::IdAt(m_scope, i), entry.coverUrl,
                                   false, i, -1, -1);
        }
    }
}

bool SearchForm::CheckBasketLoading()
{
    DataManager& data = *DataManager::ms_this;
    if (data.GetBasketID().IsEmpty()) {
        ShowProgress();
        RequestManager::ms_this->RequestCreateBasket();
        return false;
    }
    if (data.IsBasketLoaded()) {
        return true;
    }
    ShowProgress();
    RequestManager::ms_this->RequestBasketInfo(data.GetBasketID());
    return false;
}

void SearchForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    DataManager::ms_this->m_searchKind = m_scope;
    switch (actionId) {
        case ACTION_ADD_TO_PLAYLIST:
            if (m_scope != SEARCH_SCOPE_ARTISTS) {
                OpenFromSearch(m_scope == SEARCH_SCOPE_TRACKS ? 18 : 20);
            }
            return;
        case ACTION_ADD_TO_BASKET:
            if (m_scope != SEARCH_SCOPE_ARTISTS) {
                OpenFromSearch(m_scope == SEARCH_SCOPE_TRACKS ? 19 : 21);
            }
            return;
        case ACTION_CANCEL:
            ToNormalMode();
            m_lastSearchText = m_pSearchBar->GetText();
            FormManager::ms_this->HistoryBack();
            return;
        case ACTION_ALBUMS:
        case ACTION_ARTISTS:
        case ACTION_TRACKS:
            m_scope = actionId == ACTION_ALBUMS    ? SEARCH_SCOPE_ALBUMS
                      : actionId == ACTION_ARTISTS ? SEARCH_SCOPE_ARTISTS
                                                   : SEARCH_SCOPE_TRACKS;
            if (!RequestSearchData()) {
                GenerateList();
            }
            return;
        default: return;
    }
}

void SearchForm::OnKeypadActionPerformed(Kwd::Ui::Control&, Kwd::Ui::KeypadAction keypadAction)
{
    if (keypadAction != Kwd::Ui::KEYPAD_ACTION_SEARCH && keypadAction != Kwd::Ui::KEYPAD_ACTION_DONE) {
        return;
    }
    if (RequestSearchData()) {
        return;
    }
    if (!m_pSearchBar->GetText().IsEmpty()) {
        ToNormalMode();
        GenerateList();
        return;
    }
    AccountFormParts::ShowOkBox(StringTable::Text(L"STR_ENTER_KEYWORD"));
}

void SearchForm::LayOutBar(int width)
{
    m_pSearchBar->SetSize(width, kBarHeight);
    const int x = (width - kButtonsWidth) / 2;
    m_pArtistsButton->SetPosition(x, kButtonsTop);
    m_pAlbumsButton->SetPosition(x + kSideButtonWidth, kButtonsTop);
    m_pTracksButton->SetPosition(x + kSideButtonWidth + kMidButtonWidth, kButtonsTop);
}

void SearchForm::OnSearchBarModeChanged(Kwd::Ui::Controls::SearchBar&, Kwd::Ui::Controls::SearchBarMode mode)
{
    if (m_pArtistsButton == nullptr || m_pAlbumsButton == nullptr || m_pTracksButton == nullptr) {
        return;
    }
    LayOutBar(GetClientAreaBounds().width);
    if (mode == SEARCH_BAR_MODE_NORMAL) {
        if (m_pFooter != nullptr) {
            m_pFooter->SetShowState(true);
        }
        // Typed but not searched: the bar shows what the results are of.
        m_pSearchBar->SetText(m_lastSearchText);
    }
}

void SearchForm::OnKeypadWillOpen(Kwd::Ui::Control& source)
{
    if (m_pFooter != nullptr) {
        m_pFooter->SetShowState(false);
    }
    BaseForm::OnKeypadShowStatusChanged(source, true);
    const Rectangle client = GetClientAreaBounds();
    if (m_pResultList->GetShowState()) {
        m_pResultList->SetSize(client.width, client.height - kListTop);
    } else {
        FitNoResultPanel(client.width, client.height - kListTop);
    }
}

void SearchForm::OnKeypadClosed(Kwd::Ui::Control& source)
{
    BaseForm::OnKeypadShowStatusChanged(source, false);
    const Rectangle client = GetClientAreaBounds();
    const int height = client.height - kListTop - kFooterHeight;
    if (m_pResultList->GetShowState()) {
        m_pResultList->SetSize(client.width, height);
    } else {
        FitNoResultPanel(client.width, height);
    }
    Draw();
    Show();
}

void SearchForm::OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                                const Kwd::Ui::TouchEventInfo&)
{
    if (InInputMode() && (&source == m_pResultList || &source == m_pNoResultPanel)) {
        ToNormalMode();
    }
}

void SearchForm::OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status)
{
    if (m_pSearchBar == nullptr || m_pArtistsButton == nullptr || m_pScrollPanel == nullptr ||
        m_pNoResultPanel == nullptr) {
        return;
    }
    BaseForm::OnOrientationChanged(source, status);
    const int width = GetClientAreaBounds().width;
    LayOutBar(width);
    if (m_pResultList->GetShowState()) {
        const int top = m_pResultList->GetTopDrawnItemIndex();
        m_pResultList->SetBounds(0, kListTop, width, AreaHeight());
        m_pResultList->UpdateList();
        if (top >= 0) {
            m_pResultList->ListBase::ScrollToItem(top);
        }
    } else {
        FitNoResultPanel(width, AreaHeight());
    }
    Draw();
    Show();
}

Kwd::result SearchForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas == nullptr) {
        return Kwd::E_SUCCESS;
    }
    const Rectangle client = GetClientAreaBounds();
    if (const Bitmap* strip = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TITLE_SEGMENT_BG")) {
        canvas->DrawBitmap(Rectangle(0, kBarHeight, client.width, kBarHeight), *strip);
    }
    if (InInputMode()) {
        m_pSearchBar->ShowKeypad();
    } else if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, client.height - kFooterHeight, client.width, kFooterHeight), *bar);
    }
    return Kwd::E_SUCCESS;
}

int SearchForm::GetItemCount(int groupIndex)
{
    return groupIndex == 0   ? static_cast<int>(m_groups.top.size())
           : groupIndex == 1 ? static_cast<int>(m_groups.similar.size())
                             : 0;
}

Kwd::Ui::Controls::GroupItem* SearchForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kGroupHeight));
    if (groupIndex == 0 || groupIndex == 1) {
        item->SetElement(StringTable::Text(groupIndex == 0 ? L"STR_TOP_RESULTS" : L"STR_SIMILAR_RESULTS"));
    }
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* SearchForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    const int position = m_groups.PositionAt(groupIndex, itemIndex);
    PickEntry entry;
    const bool held = position >= 0 && SearchResults::EntryAt(m_scope, position, entry);
    // An album or track gone from the data manager has no row; an artist an empty one.
    if (!held && m_scope != SEARCH_SCOPE_ARTISTS) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kItemHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (!held) {
        return item.release();
    }
    Bitmap* picture = LoadedPicture(entry);
    if (picture == nullptr) {
        picture = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    }
    if (picture != nullptr) {
        item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_PICTURE, *picture, picture, picture);
    }
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    if (m_scope == SEARCH_SCOPE_ARTISTS) {
        item->AddElement(Rectangle(114, 0, 292, 100), ELEMENT_TEXT, entry.title, 38, text, text, text, true);
    } else {
        item->AddElement(Rectangle(114, 8, 292, 44), ELEMENT_TEXT, entry.title, 38, text, text, text, true);
        item->AddElement(Rectangle(114, 52, 292, 30), ELEMENT_ARTIST, entry.artist, 30, kArtistGrey, kArtistPressed,
                         kArtistGrey, true);
    }
    if (const Bitmap* icon = StoreFormParts::Picture(ScopeIconId(m_scope))) {
        item->AddElement(Rectangle(416, 24, 52, 52), ELEMENT_SCOPE_ICON, *icon);
    }
    return item.release();
}

bool SearchForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

bool SearchForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

void SearchForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex, int itemIndex,
                                                   int, Kwd::Ui::Controls::ListItemStatus)
{
    const int position = m_groups.PositionAt(groupIndex, itemIndex);
    DataManager& data = *DataManager::ms_this;
    FormType target = 25;
    if (m_scope == SEARCH_SCOPE_ARTISTS) {
        const Artist* artist = position >= 0 ? data.GetSearchArtist(position) : nullptr;
        if (artist == nullptr) {
            return;
        }
        if (data.GetCurrentArtistID() != artist->strId) {
            data.RemoveAllArtistAlbum();
            data.RemoveAllArtistTopTrack();
        }
        data.SetCurrentArtistID(artist->strId);
        data.SetCurrentArtistName(artist->strName);
        target = FORM_TYPE_ARTIST_DETAIL;
    } else if (m_scope == SEARCH_SCOPE_TRACKS) {
        const Track* track = position >= 0 ? data.GetSearchTrack(position) : nullptr;
        if (track == nullptr) {
            return;
        }
        data.SetCurrentAlbumID(track->strReleaseId);
        data.SetCurrentTrackID(track->strId);
    } else {
        const Album* album = position >= 0 ? data.GetSearchAlbum(position) : nullptr;
        if (album == nullptr) {
            return;
        }
        data.SetCurrentAlbumID(album->strId);
    }
    data.m_searchKind = m_scope;
    OpenFromSearch(target);
}

void SearchForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSearchTag, "Request completed -> request type: %d", static_cast<int>(type));
    switch (type) {
        case REQUEST_IMAGE: {
            int group = 0, index = 0;
            if (data != nullptr && data->eImageType == SearchResults::PictureType(m_scope) &&
                m_groups.Find(data->iIndex, group, index) && m_pResultList != nullptr) {
                m_pResultList->RefreshList(group, index, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
            }
            return;
        }
        case REQUEST_SEARCH_ALBUM:
        case REQUEST_SEARCH_ARTIST:
        case REQUEST_SEARCH_TRACK: {
            StoreFormParts::CloseProgress(kLoadingPopup);
            const std::uint8_t kind = type == REQUEST_SEARCH_ALBUM    ? SEARCH_SCOPE_ALBUMS
                                      : type == REQUEST_SEARCH_ARTIST ? SEARCH_SCOPE_ARTISTS
                                                                      : SEARCH_SCOPE_TRACKS;
            if (SearchResults::Count(kind) > 0) {
                GenerateList();
            } else {
                ShowNoSearchResult();
            }
            return;
        }
        case REQUEST_CREATE_BASKET:
        case REQUEST_BASKET_INFO: {
            StoreFormParts::CloseProgress(kLoadingPopup);
            FormManager& forms = *FormManager::ms_this;
            if (!forms.m_bSearchLaunched) {
                return;
            }
            forms.m_bSearchLaunched = false;
            const DataManager& store = *DataManager::ms_this;
            m_scope = KnownScope(store.m_searchKind);
            SetKeyword(store.GetSearchText());
            // Sent: the groups stay empty until the search answers. Not sent: the keyword's results are
            // held already and would otherwise never be shown.
            RequestSearchData();
            GenerateList();
            return;
        }
        default: return;
    }
}

void SearchForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSearchTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_CREATE_BASKET || type == REQUEST_BASKET_INFO) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        if (AccountFormParts::EndAfterBasketFailure(type, error)) {
            return;
        }
    } else if (type != REQUEST_IMAGE) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        ShowNoSearchResult();
        if (error == REQUEST_ERROR_FAILED) {
            ShowNetworkError();
        }
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
