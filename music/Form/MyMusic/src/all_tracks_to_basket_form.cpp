#include "music/form/all_tracks_to_basket_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/player/all_tracks_map.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemStatus;

namespace {

constexpr const char* kToBasketLogTag = "AllTracksToBasketForm";
constexpr RequestType kToBasketRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE};
constexpr ImageType kToBasketArt = ImageType(10);

const AllTracksMap* BasketTracksMap()
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetAllTrackMap() : nullptr;
}

// List group g (g >= 1) is the map's group g - 1; group 0 holds the select-all row.
const MP3Info* ListTrack(int listGroup, int item)
{
    const AllTracksMap* map = BasketTracksMap();
    const IndexedMp3Info* entry = map != nullptr ? map->GetAt(listGroup - 1, item) : nullptr;
    return entry != nullptr ? MusicPlayer::ms_this->GetMyAlbumMP3Info(entry->albumIndex, entry->trackIndex) : nullptr;
}

Bitmap* ListTrackArt(const MP3Info& track)
{
    const String& key = track.imageKeys[0];
    Bitmap* art = ResManager::ms_this != nullptr && !key.IsEmpty() ? ResManager::ms_this->GetNetBitmap(key) : nullptr;
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

}  // namespace

AllTracksToBasketForm::~AllTracksToBasketForm() = default;

bool AllTracksToBasketForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kToBasketLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kToBasketLogTag, ">>>>>> AllTracksToBasketForm Construct!!");
    return true;
}

Kwd::result AllTracksToBasketForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kToBasketRequests);
    m_pHeader = GetHeader();
    if (m_pHeader != nullptr) {
        m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        m_pHeader->SetTitleText(StringTable::Text(L"STR_ADD_TO_BASKET"));
    }
    m_pFooter = GetFooter();
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        const StoreFormParts::FooterEntry items[] = {{ACTION_ADD, L"STR_ADD"}, {ACTION_CANCEL, L"STR_CANCEL"}};
        StoreFormParts::AddFooterItems(*m_pFooter, items);
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetItemEnabled(0, false);
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 576), Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_INDEXED, true,
                                 false))) {
        return Kwd::E_FAILURE;
    }
    list->SetItemProvider(*this);
    list->AddGroupedListViewItemEventListener(*this);
    m_pListView = list.release();
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    RequestAllTracksToBasketImage();
    return Kwd::E_SUCCESS;
}

Kwd::result AllTracksToBasketForm::OnTerminating()
{
    m_listening.Stop();
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_imageRenderers.clear();
    return BaseForm::OnTerminating();
}

void AllTracksToBasketForm::RequestAllTracksToBasketImage()
{
    const AllTracksMap* map = BasketTracksMap();
    for (int g = 0; map != nullptr && RequestManager::ms_this != nullptr && g < map->GetGroupCount(); ++g) {
        for (int i = 0; i < map->GetCount(g); ++i) {
            const MP3Info* track = ListTrack(g + 1, i);
            if (track != nullptr &&
                (track->imageKeys[0].IsEmpty() || ResManager::ms_this->GetNetBitmap(track->imageKeys[0]) == nullptr)) {
                RequestManager::ms_this->RequestImage(kToBasketArt, track->trackId, track->imageUrl1, false, -1, g + 1,
                                                      i);
            }
        }
    }
}

int AllTracksToBasketForm::GetGroupCount()
{
    return (BasketTracksMap() != nullptr ? BasketTracksMap()->GetGroupCount() : 0) + 1;
}

int AllTracksToBasketForm::GetItemCount(int groupIndex)
{
    if (groupIndex == 0) {
        return 1;
    }
    return BasketTracksMap() != nullptr ? BasketTracksMap()->GetCount(groupIndex - 1) : 0;
}

Kwd::Ui::Controls::GroupItem* AllTracksToBasketForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    if (groupIndex == 0) {
        item->Construct(Kwd::Graphics::Dimension(0, 0));
        return item.release();
    }
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 32));
    String first;
    BasketTracksMap()->GetGroupName(groupIndex - 1).SubString(0, 1, first);
    item->SetElement(first);
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* AllTracksToBasketForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    Bitmap* background = StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_ALL_BG");
    if (background == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_MARK);
    const Color white(255, 255, 255);
    if (groupIndex == 0) {
        const Color blue(119, 147, 210);
        item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_SELECT_ALL_BG, *background);
        item->AddElement(Rectangle(12, 0, 394, 100), ELEMENT_SELECT_ALL_TEXT, StringTable::Text(L"STR_SELECT_ALL"), 38,
                         blue, blue, white, true);
        return item.release();
    }
    const MP3Info* track = ListTrack(groupIndex, itemIndex);
    if (track == nullptr) {
        return item.release();
    }
    AllTracksImageRenderer* renderer = nullptr;
    for (auto& held : m_imageRenderers) {
        if (held->GetGroupIndex() == groupIndex && held->GetItemIndex() == itemIndex) {
            renderer = held.get();
        }
    }
    if (renderer == nullptr) {
        m_imageRenderers.push_back(std::make_unique<AllTracksImageRenderer>());
        renderer = m_imageRenderers.back().get();
        renderer->SetGroupIndex(groupIndex);
        renderer->SetItemIndex(itemIndex);
    }
    renderer->SetAlbumBitmap(ListTrackArt(*track));
    item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_ART, *renderer);
    item->AddElement(Rectangle(114, 8, 292, 44), ELEMENT_TITLE, track->title, 38, white, white, white, true);
    const Color grey(187, 187, 187);
    item->AddElement(Rectangle(114, 52, 292, 30), ELEMENT_ARTIST, track->artistName, 30, grey, white, grey, true);
    return item.release();
}

bool AllTracksToBasketForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

bool AllTracksToBasketForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

void AllTracksToBasketForm::SetAllItemCheckedList(bool checked)
{
    for (int g = 1; m_pListView != nullptr && g < m_pListView->GetGroupCount(); ++g) {
        for (int i = 0; i < GetItemCount(g); ++i) {
            m_pListView->SetItemChecked(g, i, checked);
        }
    }
}

int AllTracksToBasketForm::GetCheckedCount() const
{
    int count = 0;
    for (int g = 1; m_pListView != nullptr && g < m_pListView->GetGroupCount(); ++g) {
        for (int i = 0; i < const_cast<AllTracksToBasketForm*>(this)->GetItemCount(g); ++i) {
            count += m_pListView->IsItemChecked(g, i) ? 1 : 0;
        }
    }
    return count;
}

bool AllTracksToBasketForm::AllTracksChecked() const
{
    int tracks = 0;
    for (int g = 1; m_pListView != nullptr && g < m_pListView->GetGroupCount(); ++g) {
        tracks += const_cast<AllTracksToBasketForm*>(this)->GetItemCount(g);
    }
    return GetCheckedCount() == tracks;
}

void AllTracksToBasketForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView,
                                                              int groupIndex, int itemIndex, int, ListItemStatus status)
{
    const bool selectAll = groupIndex == 0;
    const bool checked = listView.IsItemChecked(groupIndex, itemIndex);
    switch (status) {
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED:
            if (selectAll) {
                SetAllItemCheckedList(listView.IsItemChecked(0, 0));
            } else {
                listView.SetItemChecked(0, 0, checked && AllTracksChecked());
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED:
            if (selectAll) {
                SetAllItemCheckedList(true);
            } else if (AllTracksChecked()) {
                listView.SetItemChecked(0, 0, true);
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED:
            if (selectAll) {
                SetAllItemCheckedList(false);
            } else {
                listView.SetItemChecked(0, 0, false);
            }
            break;
        default: break;
    }
    // The add item follows the ticks here, not while drawing: enabling it redraws the footer.
    if (m_pFooter != nullptr) {
        m_pFooter->SetItemEnabled(0, GetCheckedCount() > 0);
        m_pFooter->Invalidate(false);
    }
    Invalidate(true);
}

Kwd::result AllTracksToBasketForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    const int top = GetClientAreaBounds().y + 576;
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_POPUP_BG")) {
        canvas->DrawBitmap(Rectangle(0, top, 480, 38), *bar);
    }
    const int n = GetCheckedCount();
    const String text =
        n == 0   ? StringTable::Text(L"STR_NO_TRACKS_SELECTED")
        : n == 1 ? StringTable::Text(L"STR_1_TRACK_SELECTED")
                 : StoreText::Fill(StringTable::Text(L"STR_SELECTION_COUNT_TRACK"), {StoreText::Number(n)}, 256);
    Kwd::Graphics::Dimension extent;
    Util::GetTextExtent(32, text, extent);
    Util::DrawText(canvas.get(), 240 - extent.width / 2, top, text, 32, Color(255, 255, 255), extent.width, 38,
                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, true);
    return Kwd::E_SUCCESS;
}

void AllTracksToBasketForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    if (actionId == ACTION_CANCEL) {
        forms->HistoryBack();
        return;
    }
    if (actionId != ACTION_ADD || m_pListView == nullptr || m_batch.Running()) {
        return;
    }
    if (LibraryBasket::TellWhenFull(GetCheckedCount())) {
        forms->HistoryBack();
        return;
    }
    std::vector<BasketBatch::Item> items;
    for (int g = 1; g < m_pListView->GetGroupCount(); ++g) {
        for (int i = 0; i < GetItemCount(g); ++i) {
            if (const MP3Info* track = m_pListView->IsItemChecked(g, i) ? ListTrack(g, i) : nullptr) {
                items.push_back({track->albumId, track->trackId});
            }
        }
    }
    m_batch.Start(*this, items);
}

void AllTracksToBasketForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (type == REQUEST_ADD_TO_BASKET) {
        m_batch.OnAnswer(false);
    } else if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == kToBasketArt) {
        const MP3Info* track = ListTrack(data->iGroupIndex, data->iItemIndex);
        for (auto& renderer : m_imageRenderers) {
            if (track != nullptr && renderer->GetGroupIndex() == data->iGroupIndex &&
                renderer->GetItemIndex() == data->iItemIndex) {
                renderer->SetAlbumBitmap(ListTrackArt(*track));
                m_pListView->RefreshList(data->iGroupIndex, data->iItemIndex,
                                         Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
            }
        }
    }
}

void AllTracksToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    if (type == REQUEST_ADD_TO_BASKET) {
        m_batch.OnAnswer(true);
    } else if (type == REQUEST_IMAGE) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
