#include "music/form/select_my_album_form.h"

#include <memory>

#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/string/string_table.h"

using Kwd::Graphics::Rectangle;

namespace {

// It answers no request; it is registered as the catalogue forms' screens are.
constexpr RequestType kSelectRequests[] = {REQUEST_IMAGE};

int SelectableAlbumCount() { return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetMyAlbumCount() : 0; }

}  // namespace

SelectMyAlbumForm::SelectMyAlbumForm() : LibraryListForm("SelectMyAlbumForm", kSelectRequests, false) {}

Kwd::result SelectMyAlbumForm::OnInitializing()
{
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        header->SetTitleText(StringTable::Text(L"STR_PLAYLISTS_ABB"));
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        const StoreFormParts::FooterEntry items[] = {{ACTION_CANCEL, L"STR_CANCEL"}};
        StoreFormParts::AddFooterItems(*footer, items);
        footer->AddActionEventListener(*this);
    }
    if (!MakeListView(Rectangle(0, 0, 480, 615))) {
        return Kwd::E_FAILURE;
    }
    m_pListView->SetTextOfEmptyList(Kwd::Base::String());
    return Kwd::E_SUCCESS;
}

int SelectMyAlbumForm::GetItemCount() { return SelectableAlbumCount() + 1; }

Kwd::Ui::Controls::ListItemBase* SelectMyAlbumForm::CreateItem(int index, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Kwd::Graphics::Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    if (index == 0) {
        item->AddElement(Rectangle(12, 0, itemWidth - 24, 100), ELEMENT_CREATE,
                         StringTable::Text(L"STR_CREATE_PLAYLIST"), 38, text, text, text, true);
        return item.release();
    }
    const Playlist* album = MusicPlayer::ms_this->GetMyAlbum(index - 1);
    if (album == nullptr) {
        return item.release();
    }
    if (const Kwd::Graphics::Bitmap* art = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS")) {
        item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_ART, *art);
    }
    item->AddElement(Rectangle(114, 0, 354, 100), ELEMENT_NAME, album->name, 38, text, text, text, true);
    return item.release();
}

void SelectMyAlbumForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                   Kwd::Ui::Controls::ListItemStatus)
{
    FormManager* forms = FormManager::ms_this;
    if (index == 0) {
        forms->SetCurrentForm(FORM_TYPE_CREATE_MY_ALBUM, false, false);
    } else if (index > 0 && index <= SelectableAlbumCount()) {
        forms->m_selectedMyAlbumIndex = index - 1;
        forms->HistoryBack();
    }
}

void SelectMyAlbumForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    }
}
