#include "music/form/genres_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/catalogue_bars.h"
#include "music/form/form_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr FormType kGenreAlbumsType = 22;
constexpr FormType kGenreAlbumsToMyAlbumType = 23;
constexpr FormType kGenreAlbumsToBasketType = 24;
const Color kGenreTitleWhite(255, 255, 255, 255);

void OpenFromGenres(FormType type) { FormManager::ms_this->SetCurrentForm(type, true, false); }

void DrawPartnerBarOf(Kwd::Graphics::Canvas& canvas)
{
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas.DrawBitmap(Rectangle(0, 582, 480, 32), *bar);
    }
}

}  // namespace

// The genres tab.

GenresForm::~GenresForm() = default;

Kwd::result GenresForm::OnInitializing()
{
    const Kwd::result base = BaseTabForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    SetTabSelected(1);
    m_listening.Start();
    m_pHeader = GetHeader();
    if (!CatalogueBars::InitializeHeader(m_pHeader, StringTable::Text(L"STR_GENRES_ABB"), ACTION_PLAYER, ACTION_BASKET,
                                         *this) ||
        m_pHeader == nullptr) {
        return Kwd::E_FAILURE;
    }
    if (!CatalogueBars::AddSearchEntry(*this, *this, m_pSearchBar, m_pSearchTouchPanel)) {
        return Kwd::E_FAILURE;
    }
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, CatalogueBars::kSearchEntryHeight, 480, 510), true, false))) {
        return Kwd::E_FAILURE;
    }
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pList = list.release();
    return Kwd::E_SUCCESS;
}

Kwd::result GenresForm::OnTerminating()
{
    m_listening.Stop();
    return BaseTabForm::OnTerminating();
}

Kwd::result GenresForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

Kwd::Ui::Controls::ListItemBase* GenresForm::CreateItem(int index, int itemWidth)
{
    const GenreType genre = static_cast<GenreType>(index);
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (const Bitmap* picture = ResManager::ms_this->GetGenreBitmap(genre)) {
        item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_PICTURE, *picture);
    }
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 0, 354, 100), ELEMENT_NAME, StringTable::ms_this->GetGenreString(genre), 38, text,
                     text, text, true);
    return item.release();
}

bool GenresForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void GenresForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                            Kwd::Ui::Controls::ListItemStatus status)
{
    DataManager& data = *DataManager::ms_this;
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || index < 0 || index >= kGenreCount) {
        return;
    }
    // The same genre again keeps its albums: the album screen shows them without asking.
    if (index != data.m_currentGenre) {
        data.RemoveAllGenreNewAlbum();
        data.RemoveAllGenreTopAlbum();
    }
    data.m_currentGenre = static_cast<std::uint8_t>(index);
    OpenFromGenres(kGenreAlbumsType);
}

void GenresForm::OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& point,
                                 const Kwd::Ui::TouchEventInfo&)
{
    if (&source == m_pSearchTouchPanel && CatalogueBars::OnSearchEntry(point)) {
        OpenFromGenres(FORM_TYPE_SEARCH);
    }
}

void GenresForm::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    if (actionId == ACTION_PLAYER) {
        OpenFromGenres(FORM_TYPE_PLAYER);
    } else if (actionId == ACTION_BASKET) {
        OpenFromGenres(FORM_TYPE_BASKET_LIST);
    } else {
        BaseTabForm::OnActionPerformed(source, actionId);
    }
}

void GenresForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

void GenresForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_DETAIL, "GenresForm", "Request completed -> request type: %d", static_cast<int>(type));
}

void GenresForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, "GenresForm", "Request error occurred -> request type: %d", static_cast<int>(type));
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseTabForm::OnRequestErrorOccurred(type, error, data);
}

// The genre's albums.

GenreAlbumsForm::~GenreAlbumsForm() = default;

Kwd::result GenreAlbumsForm::OnInitializing()
{
    const Kwd::result result = GenreAlbumListsForm::OnInitializing();
    if (!IsFailed(result)) {
        m_playerListening.Start();
    }
    return result;
}

Kwd::result GenreAlbumsForm::OnTerminating()
{
    m_playerListening.Stop();
    return GenreAlbumListsForm::OnTerminating();
}

bool GenreAlbumsForm::InitializeBars()
{
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr ||
        !CatalogueBars::InitializeHeader(m_pHeader, StringTable::ms_this->GetGenreString(CurrentGenre()), ACTION_PLAYER,
                                         ACTION_BASKET, *this)) {
        return false;
    }
    const StoreFormParts::FooterEntry items[] = {{ACTION_SEARCH, L"STR_SEARCH"},
                                                 {ACTION_ADD_TO_MY_ALBUM, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                 {ACTION_ADD_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};
    CatalogueBars::InitializeFooter(m_pFooter, items, *this, *this);
    const DataManager& data = *DataManager::ms_this;
    CatalogueBars::EnablePicks(
        m_pFooter,
        data.GetListCount(DataManager::List::GenreTopAlbum) + data.GetListCount(DataManager::List::GenreNewAlbum) >= 1);
    return true;
}

Kwd::result GenreAlbumsForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas == nullptr) {
        return Kwd::E_SUCCESS;
    }
    if (const Bitmap* title = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GROUPTITLE_BG")) {
        const struct {
            int y;
            const wchar_t* text;
        } titles[] = {{0, L"STR_MOST_POPULAR"}, {192, L"STR_NEW_RELEASES"}};
        for (const auto& line : titles) {
            canvas->DrawBitmap(Rectangle(0, line.y, 480, 32), *title);
            Util::DrawText(canvas.get(), 36, line.y, StringTable::Text(line.text), 28, kGenreTitleWhite, 480, 32,
                           Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                           Kwd::Graphics::TEXT_WRAP_NONE, true);
        }
    }
    DrawPartnerBarOf(*canvas);
    return Kwd::E_SUCCESS;
}

HistoryFormData* GenreAlbumsForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    record->genre = static_cast<std::uint8_t>(CurrentGenre());
    return record;
}

void GenreAlbumsForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case ACTION_PLAYER: OpenFromGenres(FORM_TYPE_PLAYER); return;
        case ACTION_BASKET: OpenFromGenres(FORM_TYPE_BASKET_LIST); return;
        case ACTION_ADD_TO_MY_ALBUM: OpenFromGenres(kGenreAlbumsToMyAlbumType); return;
        case ACTION_ADD_TO_BASKET: OpenFromGenres(kGenreAlbumsToBasketType); return;
        case ACTION_SEARCH: OpenFromGenres(FORM_TYPE_SEARCH); return;
        default: return;
    }
}

void GenreAlbumsForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

void GenreAlbumsForm::OpenAlbum(const String& albumId)
{
    DataManager::ms_this->SetCurrentAlbumID(albumId);
    OpenFromGenres(25);
}

void GenreAlbumsForm::OnAlbumsShown() { CatalogueBars::EnablePicks(m_pFooter, true); }

void GenreAlbumsForm::OnListFailed(RequestError)
{
    // Both lists are asked together: when both fail, one message and one step back.
    m_bErrorShown = !m_bErrorShown;
    if (m_bErrorShown) {
        FormManager::ms_this->HistoryBack();
        ShowNetworkError();
    }
}
