#include "music/form/catalogue_pick_form.h"

#include <memory>

#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

const Color kPickArtistGrey(187, 187, 187, 255);
const Color kPickArtistPressed(255, 255, 255, 255);

Bitmap* PickCover(const PickEntry& entry)
{
    return ResManager::ms_this != nullptr && !entry.coverKey.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(entry.coverKey)
               : nullptr;
}

}  // namespace

CataloguePickForm::CataloguePickForm(const char* logTag, std::span<const RequestType> requests, const wchar_t* titleId,
                                     const PickFamily& family)
    : PickListForm(logTag, requests, Screen(titleId, family.counts)), m_family(family)
{}

PickListForm::PickScreen CataloguePickForm::Screen(const wchar_t* titleId, const PickList::CountTexts& counts)
{
    return {titleId, {ACTION_ADD, L"STR_ADD"}, {ACTION_CANCEL, L"STR_CANCEL"}, counts};
}

Kwd::result CataloguePickForm::OnInitializing()
{
    const Kwd::result base = PickListForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    RequestImage();
    return Kwd::E_SUCCESS;
}

int CataloguePickForm::GetItemCount() { return m_family.Total() + 1; }

void CataloguePickForm::RequestImage()
{
    PickEntry entry;
    for (int i = 0; RequestManager::ms_this != nullptr && i < m_family.Total(); ++i) {
        if (m_family.EntryAt(i, entry) && PickCover(entry) == nullptr) {
            RequestManager::ms_this->RequestImage(m_family.coverType, m_family.IdAt(i), entry.coverUrl, false, i, -1,
                                                  -1);
        }
    }
}

Kwd::Ui::Controls::ListItemBase* CataloguePickForm::CreateItem(int index, int itemWidth)
{
    Bitmap* placeholder = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(placeholder != nullptr ? PickList::NewItem(itemWidth)
                                                                               : nullptr);
    if (!item) {
        return nullptr;
    }
    if (index == 0) {
        PickList::AddSelectAll(*item);
        return item.release();
    }
    PickEntry entry;
    if (!m_family.EntryAt(index - 1, entry)) {
        return item.release();
    }
    Bitmap* cover = PickCover(entry);
    item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_COVER, cover != nullptr ? *cover : *placeholder);
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 292, 44), ELEMENT_TEXT, entry.title, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 292, 30), ELEMENT_ARTIST, entry.artist, 30, kPickArtistGrey, kPickArtistPressed,
                     kPickArtistGrey, true);
    return item.release();
}

std::vector<PickedEntry> CataloguePickForm::CheckedEntries() const
{
    std::vector<PickedEntry> entries;
    for (int row = 1; m_pListView != nullptr && row < m_pListView->GetItemCount(); ++row) {
        const String id = m_pListView->IsItemChecked(row) ? m_family.IdAt(row - 1) : String();
        if (!id.IsEmpty()) {
            entries.push_back({id, m_family.InSecondGroup(row - 1)});
        }
    }
    return entries;
}

std::vector<String> CataloguePickForm::CheckedIds() const
{
    std::vector<String> ids;
    for (const PickedEntry& entry : CheckedEntries()) {
        ids.push_back(entry.id);
    }
    return ids;
}

void CataloguePickForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
    if (OnOwnCompleted(type, data)) {
        return;
    }
    if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == m_family.coverType) {
        OnCoverArrived(data->iIndex);
    }
}

void CataloguePickForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, LogTag(), "Request error occurred -> request type: %d", static_cast<int>(type));
    if (!OnOwnError(type, error)) {
        // A cover: the popup goes even while adds are answered.
        SimplePopup::ClosePopup();
        if (error == REQUEST_ERROR_FAILED) {
            ShowNetworkError();
        }
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The basket variant.

namespace {

constexpr RequestType kPickToBasketRequests[] = {REQUEST_IMAGE, REQUEST_ADD_TO_BASKET};

}  // namespace

PickToBasketForm::PickToBasketForm(const char* logTag, const PickFamily& family, const wchar_t* refusedTextId,
                                   bool countTicked)
    : CataloguePickForm(logTag, kPickToBasketRequests, L"STR_ADD_TO_BASKET", family),
      m_batch(kLoadingPopup, refusedTextId),
      m_bCountTicked(countTicked)
{}

void PickToBasketForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
        return;
    }
    if (actionId != ACTION_ADD || m_pListView == nullptr || m_batch.Running()) {
        return;
    }
    const std::vector<PickedEntry> ticked = CheckedEntries();
    if (LibraryBasket::TellWhenFull(m_bCountTicked ? static_cast<int>(ticked.size()) : 0)) {
        FormManager::ms_this->HistoryBack();
        return;
    }
    std::vector<BasketBatch::Item> items;
    for (const PickedEntry& entry : ticked) {
        // A track whose record went has no release to name: the service would refuse it.
        if (BasketBatch::Item item = ItemOfEntry(entry); !item.albumId.IsEmpty()) {
            items.push_back(item);
        }
    }
    m_batch.Start(*this, items);
}

bool PickToBasketForm::OnOwnCompleted(RequestType type, RequestData*)
{
    if (type != REQUEST_ADD_TO_BASKET) {
        return false;
    }
    m_batch.OnAnswer(false);
    return true;
}

bool PickToBasketForm::OnOwnError(RequestType type, RequestError)
{
    if (type != REQUEST_ADD_TO_BASKET) {
        return false;
    }
    m_batch.OnAnswer(true);
    return true;
}

// The my-album variant: the choice of the user album and back.

HistoryFormData* PickToMyAlbumForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    const int first = Family().count();
    for (int row = 1; m_pListView != nullptr && row < m_pListView->GetItemCount(); ++row) {
        if (m_pListView->IsItemChecked(row)) {
            // Each group's ticks by their place in the group.
            const int entry = row - 1;
            (entry < first ? record->checkedIndexes1 : record->checkedIndexes2)
                .m_list.Add(entry < first ? entry : entry - first);
        }
    }
    return record;
}

void PickToMyAlbumForm::OnHistoryBack(const HistoryFormData* data)
{
    if (data == nullptr || m_pListView == nullptr) {
        return;
    }
    // The list is current already: remaking its rows would drop the ticks put back here.
    const int rows = m_pListView->GetItemCount() - 1;
    const int first = Family().count();
    const struct {
        const IndexList& checked;
        int offset, size;
    } groups[] = {{data->checkedIndexes1, 0, first}, {data->checkedIndexes2, first, rows - first}};
    int restored = 0;
    for (const auto& group : groups) {
        for (int i = 0; i < group.checked.m_list.GetCount(); ++i) {
            const int at = group.checked.GetAt(i);
            if (at >= 0 && at < group.size) {
                m_pListView->SetItemChecked(group.offset + at + 1, true);
                ++restored;
            }
        }
    }
    if (rows > 0 && restored == rows) {
        m_pListView->SetItemChecked(0, true);
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, GetCheckedCount() > 0);
    }
    Invalidate(true);
    FormManager& forms = *FormManager::ms_this;
    if (forms.m_selectedMyAlbumIndex != -1) {
        const int index = forms.m_selectedMyAlbumIndex;
        forms.m_selectedMyAlbumIndex = -1;
        AddToSelectedMyAlbum(index);
    }
}

void PickToMyAlbumForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    } else if (actionId == ACTION_ADD && m_pListView != nullptr && !Adding() && LibraryForm::RoomToChangeAlbums()) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_SELECT_MY_ALBUM, true, false);
    }
}
