#include "music/form/add_track_genres_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"

using Kwd::Graphics::Rectangle;

namespace {

const Kwd::Graphics::Color kGenresBackground(9, 18, 29);

}  // namespace

AddTrackGenresForm::AddTrackGenresForm() : LibraryListForm("AddTrackGenresForm", {}, false) {}

Kwd::result AddTrackGenresForm::OnInitializing()
{
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        header->SetTitleText(StringTable::Text(L"STR_MUSIC_ALBUM_ADD_TRACKS"));
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        footer->AddActionEventListener(*this);
        footer->SetBackButton();
        SetFormBackEventListener(this);
    }
    return MakeListView(Rectangle(0, 0, 480, 582)) ? Kwd::E_SUCCESS : Kwd::E_FAILURE;
}

Kwd::result AddTrackGenresForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    const Rectangle client = GetClientAreaBounds();
    canvas->FillRectangle(kGenresBackground, client);
    if (const Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, client.y + 582, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

Kwd::Ui::Controls::ListItemBase* AddTrackGenresForm::CreateItem(int index, int itemWidth)
{
    const GenreType genre = static_cast<GenreType>(index);
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (ResManager::ms_this != nullptr) {
        if (const Kwd::Graphics::Bitmap* image = ResManager::ms_this->GetGenreBitmap(genre)) {
            item->AddElement(Rectangle(10, 10, 80, 80), ELEMENT_IMAGE, *image);
        }
    }
    const Kwd::Graphics::Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Kwd::Base::String name =
        StringTable::ms_this != nullptr ? StringTable::ms_this->GetGenreString(genre) : Kwd::Base::String();
    item->AddElement(Rectangle(102, 0, 366, 100), ELEMENT_NAME, name, 38, text, text, text, true);
    return item.release();
}

void AddTrackGenresForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                    Kwd::Ui::Controls::ListItemStatus)
{
    DataManager* data = DataManager::ms_this;
    if (data == nullptr || index < 0 || index >= kGenreCount) {
        return;
    }
    if (index != data->m_currentGenre) {
        data->RemoveAllGenreTopAlbum();
        data->RemoveAllGenreNewAlbum();
    }
    data->m_currentGenre = static_cast<std::uint8_t>(index);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS, true, false);
}
