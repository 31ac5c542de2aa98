#include "music/data/data_manager.h"

#include <algorithm>

#include "kwd/io/file.h"
#include "music/util/device_util.h"
#include "music/util/log.h"
#include "music/util/util.h"
#include "tinyxml.h"

DataManager* DataManager::ms_this = nullptr;

namespace {
constexpr const char* kDataManagerTag = "DataManager";
constexpr const char* kBasketElement = "Basket";
constexpr const char* kBasketIdTag = "BasketId";

// The entry at `index`, or none outside the list.
template <typename Record>
Record* At(const std::vector<std::unique_ptr<Record>>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

Kwd::Base::String BesidePath(const Kwd::Base::String& path)
{
    Kwd::Base::String beside(path);
    beside.Append(".new");
    return beside;
}

// The basket id a basket file holds; false when it holds none.
bool ReadBasketId(const Kwd::Base::String& path, Kwd::Base::String& id)
{
    std::string text;
    if (!Util::ReadWholeFile(path, text)) {
        return false;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = document.RootElement();
    TiXmlElement* idElement = root != nullptr ? root->FirstChildElement(kBasketIdTag) : nullptr;
    if (idElement == nullptr || idElement->GetText() == nullptr) {
        return false;
    }
    id = Kwd::Base::String(idElement->GetText());
    return true;
}
}  // namespace

bool DataManager::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new DataManager();
    return true;
}

void DataManager::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

DataManager::~DataManager() { Clear(); }

void DataManager::Clear()
{
    // What the user bought, the tokens, the strings and the totals the replies announced
    // outlive a clear: a list refilled page by page pages on against its total.
    services_.clear();
    basketItems_.clear();
    tracks_.clear();
    topTracks_.clear();
    albums_.clear();
    artists_.clear();
    topAlbums_.clear();
    featuredAlbums_.clear();
    for (auto& list : lists_) {
        list.ids.clear();
    }
    deviceTracks_.clear();
    cards_.clear();
    cardTypeIds_.clear();
    cardTypeNames_.clear();
}

bool DataManager::AddBasketItem(BasketItem* item)
{
    if (item == nullptr || item->strId.IsEmpty()) {
        return false;
    }
    for (const auto& held : basketItems_) {
        if (held->strId == item->strId) {
            return false;
        }
    }
    basketItems_.emplace_back(item);
    return true;
}

BasketItem* DataManager::GetBasketItem(int index) const { return At(basketItems_, index); }

bool DataManager::RemoveBasketItem(const Kwd::Base::String& id)
{
    for (auto item = basketItems_.begin(); item != basketItems_.end(); ++item) {
        if ((*item)->strId == id) {
            basketItems_.erase(item);
            return true;
        }
    }
    return false;
}

int DataManager::CountBasketItems(const char* type) const
{
    return static_cast<int>(std::count_if(basketItems_.begin(), basketItems_.end(),
                                          [&](const auto& item) { return item->strType == Kwd::Base::String(type); }));
}

BasketItem* DataManager::BasketItemOfType(const char* type, int index) const
{
    if (index < 0) {
        return nullptr;
    }
    for (const auto& item : basketItems_) {
        if (item->strType == Kwd::Base::String(type) && index-- == 0) {
            return item.get();
        }
    }
    return nullptr;
}

bool DataManager::IsAlbumInBasket(const Kwd::Base::String& releaseId) const
{
    return std::any_of(basketItems_.begin(), basketItems_.end(), [&](const auto& item) {
        return item->strType == Kwd::Base::String("release") && item->strReleaseId == releaseId;
    });
}

bool DataManager::IsTrackInBasket(const Kwd::Base::String& trackId) const
{
    return std::any_of(basketItems_.begin(), basketItems_.end(), [&](const auto& item) {
        return item->strType == Kwd::Base::String("track") && item->strTrackId == trackId;
    });
}

bool DataManager::LoadServiceData(const Kwd::Base::String& path)
{
    std::string text;
    if (!Util::ReadWholeFile(path, text)) {
        return false;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = document.RootElement();
    if (text.empty() || root == nullptr || std::string(root->Value()) != "Service") {
        return false;
    }
    services_.clear();
    auto textOf = [](TiXmlElement* parent, const char* name) {
        TiXmlElement* child = parent->FirstChildElement(name);
        const char* value = child != nullptr ? child->GetText() : nullptr;
        return Kwd::Base::String(value != nullptr ? value : "");
    };
    for (TiXmlElement* country = root->FirstChildElement("Country"); country != nullptr;
         country = country->NextSiblingElement("Country")) {
        const char* mcc = country->Attribute("mcc");
        if (mcc == nullptr || services_.count(mcc) != 0) {
            continue;
        }
        auto service = std::make_unique<ServiceData>();
        service->strCountryCode = textOf(country, "Code");
        service->strHelpUrl = textOf(country, "Help");
        service->strShopId = textOf(country, "Shop");
        MUSIC_LOG(
            LOGTYPE_DEBUG, kDataManagerTag, "Add service data - country: %s, mcc: %s, code: %ls, shop: %ls, help: %ls",
            country->Attribute("name") != nullptr ? country->Attribute("name") : "", mcc,
            service->strCountryCode.GetPointer(), service->strShopId.GetPointer(), service->strHelpUrl.GetPointer());
        services_[mcc] = std::move(service);
    }
    return true;
}

const ServiceData* DataManager::Service(int mcc) const
{
    auto found = services_.find(std::to_string(mcc));
    return found != services_.end() ? found->second.get() : nullptr;
}

Kwd::Base::String DataManager::GetCountryCode(int mcc) const
{
    const ServiceData* service = Service(mcc);
    return service != nullptr ? service->strCountryCode : Kwd::Base::String();
}

Kwd::Base::String DataManager::GetHelpUrl(int mcc) const
{
    const ServiceData* service = Service(mcc);
    return service != nullptr ? service->strHelpUrl : Kwd::Base::String();
}

Kwd::Base::String DataManager::GetShopID(int mcc) const
{
    const ServiceData* service = Service(mcc);
    return service != nullptr ? service->strShopId : Kwd::Base::String();
}

void DataManager::SetCurrentAlbumID(const Kwd::Base::String& id)
{
    if (id == currentAlbumId_) {
        return;
    }
    RemoveAllTrackUnderAlbum();
    RemoveAllSimilarAlbum();
    currentAlbumId_ = id;
}

bool DataManager::SaveBasket(const Kwd::Base::String& path)
{
    if (basketId_.IsEmpty()) {
        return false;
    }
    std::string bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    Util::AppendOpenTag(bytes, 0, kBasketElement);
    Util::AppendTagData(bytes, 1, kBasketIdTag, basketId_.ToUtf8());
    Util::AppendCloseTag(bytes, 0, kBasketElement);
    Kwd::Base::String beside = BesidePath(path);
    // A save that failed between removing the old file and moving the new one in left the
    // only copy beside: it goes into place before the file beside is written again.
    Kwd::Base::String left;
    if (!Kwd::Io::File::IsFileExist(path) && ReadBasketId(beside, left) &&
        IsFailed(Kwd::Io::File::Move(beside, path))) {
        return false;
    }
    {
        Kwd::Io::File file;
        if (IsFailed(file.Construct(beside, Kwd::Base::String("w"), true)) ||
            IsFailed(file.Write(bytes.data(), static_cast<int>(bytes.size()))) || IsFailed(file.Flush())) {
            MUSIC_LOG(LOGTYPE_ERROR, kDataManagerTag, "Basket file not written");
            Kwd::Io::File::Remove(beside);
            return false;
        }
    }
    // The platform's move does not replace: the old file goes first, and LoadBasket takes the
    // file beside it when a cut came between the two steps.
    if (Kwd::Io::File::IsFileExist(path) && IsFailed(Kwd::Io::File::Remove(path))) {
        Kwd::Io::File::Remove(beside);
        return false;
    }
    return !IsFailed(Kwd::Io::File::Move(beside, path));
}

bool DataManager::LoadBasket(const Kwd::Base::String& path)
{
    Kwd::Base::String id;
    Kwd::Base::String beside = BesidePath(path);
    if (ReadBasketId(path, id)) {
        Kwd::Io::File::Remove(beside);
    } else if (!ReadBasketId(beside, id)) {
        return false;
    } else if (!Kwd::Io::File::IsFileExist(path)) {
        Kwd::Io::File::Move(beside, path);
    }
    basketId_ = id;
    return true;
}

Kwd::result DataManager::DeleteBasket(const Kwd::Base::String& path)
{
    Kwd::Io::File::Remove(BesidePath(path));
    return Kwd::Io::File::Remove(path);
}

bool DataManager::AddTrack(Track* track)
{
    if (track == nullptr || track->strId.IsEmpty()) {
        return false;
    }
    auto [held, added] = tracks_.try_emplace(track->strId.ToUtf8());
    if (added) {
        held->second.reset(track);
        return true;
    }
    Track& stored = *held->second;
    if (stored.strFormattedPrice.IsEmpty() && stored.strCurrency.IsEmpty() && stored.fPrice == 0) {
        stored.strCurrency = track->strCurrency;
        stored.strFormattedPrice = track->strFormattedPrice;
        stored.fPrice = track->fPrice;
    }
    if (track->iDuration > 0) {
        stored.iDuration = track->iDuration;
    }
    return false;
}

Track* DataManager::GetTrack(const Kwd::Base::String& id) const
{
    auto found = tracks_.find(id.ToUtf8());
    return found != tracks_.end() ? found->second.get() : nullptr;
}

bool DataManager::SetTrackPrice(const Kwd::Base::String& id, const Kwd::Base::String& formattedPrice,
                                const Kwd::Base::String& currency, float value)
{
    Track* track = GetTrack(id);
    if (track == nullptr) {
        return false;
    }
    track->strFormattedPrice = formattedPrice;
    track->strCurrency = currency;
    track->fPrice = value;
    return true;
}

namespace {
void Complete(Kwd::Base::String& held, const Kwd::Base::String& offered)
{
    if (held.IsEmpty()) {
        held = offered;
    }
}

template <typename Record>
Record* Find(const std::map<std::string, std::unique_ptr<Record>>& map, const Kwd::Base::String& id)
{
    auto found = map.find(id.ToUtf8());
    return found != map.end() ? found->second.get() : nullptr;
}

// The first entry whose `field` is `id`.
template <typename Record>
auto FirstOf(const std::vector<std::unique_ptr<Record>>& list, Kwd::Base::String Record::*field,
             const Kwd::Base::String& id)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return (*entry).*field == id; });
}

// Appends an entry that has an id; without one, false, and the entry stays the caller's.
template <typename Record>
bool AppendWithId(std::vector<std::unique_ptr<Record>>& list, Record* entry, Kwd::Base::String Record::*field)
{
    if (entry == nullptr || ((*entry).*field).IsEmpty()) {
        return false;
    }
    list.emplace_back(entry);
    return true;
}

template <typename Record>
bool RemoveFirstOf(std::vector<std::unique_ptr<Record>>& list, Kwd::Base::String Record::*field,
                   const Kwd::Base::String& id)
{
    auto found = FirstOf(list, field, id);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

}  // namespace

bool DataManager::AddAlbum(Album* album)
{
    if (album == nullptr || album->strId.IsEmpty()) {
        return false;
    }
    auto [held, added] = albums_.try_emplace(album->strId.ToUtf8());
    if (added) {
        held->second.reset(album);
        return true;
    }
    Album& stored = *held->second;
    for (auto field : {&Album::strTitle, &Album::strArtistId, &Album::strArtistName, &Album::strReleaseDate,
                       &Album::strLabel, &Album::strImageSmall, &Album::strImageMedium, &Album::strImageBig,
                       &Album::strCurrency, &Album::strFormattedPrice}) {
        Complete(stored.*field, album->*field);
    }
    if (stored.fPrice == 0) {
        stored.fPrice = album->fPrice;
    }
    return false;
}

Album* DataManager::GetAlbum(const Kwd::Base::String& id) const { return Find(albums_, id); }

bool DataManager::AddArtist(Artist* artist)
{
    if (artist == nullptr || artist->strId.IsEmpty() || GetArtist(artist->strId) != nullptr) {
        return false;
    }
    artists_[artist->strId.ToUtf8()].reset(artist);
    return true;
}

Artist* DataManager::GetArtist(const Kwd::Base::String& id) const { return Find(artists_, id); }

bool DataManager::AddTopAlbum(TopAlbum* entry) { return AppendWithId(topAlbums_, entry, &TopAlbum::albumId); }

TopAlbum* DataManager::GetTopAlbum(int index) const { return At(topAlbums_, index); }

bool DataManager::RemoveTopAlbum(const Kwd::Base::String& albumId)
{
    return RemoveFirstOf(topAlbums_, &TopAlbum::albumId, albumId);
}

bool DataManager::AddFeaturedAlbum(FeaturedAlbum* entry)
{
    return AppendWithId(featuredAlbums_, entry, &FeaturedAlbum::releaseId);
}

FeaturedAlbum* DataManager::GetFeaturedAlbum(int index) const { return At(featuredAlbums_, index); }

FeaturedAlbum* DataManager::GetFeaturedAlbum(const Kwd::Base::String& albumId) const
{
    auto found = FirstOf(featuredAlbums_, &FeaturedAlbum::releaseId, albumId);
    return found != featuredAlbums_.end() ? found->get() : nullptr;
}

bool DataManager::RemoveFeaturedAlbum(const Kwd::Base::String& albumId)
{
    return RemoveFirstOf(featuredAlbums_, &FeaturedAlbum::releaseId, albumId);
}

bool DataManager::AddToList(List list, const Kwd::Base::String& id)
{
    return AddId(lists_[static_cast<std::size_t>(list)].ids, id);
}

bool DataManager::RemoveFromList(List list, const Kwd::Base::String& id)
{
    auto& ids = lists_[static_cast<std::size_t>(list)].ids;
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) {
        return false;
    }
    ids.erase(found);
    return true;
}

bool DataManager::RemoveFromListAt(List list, int index)
{
    auto& ids = lists_[static_cast<std::size_t>(list)].ids;
    if (index < 0 || index >= static_cast<int>(ids.size())) {
        return false;
    }
    ids.erase(ids.begin() + index);
    return true;
}

void DataManager::RemoveAllOfList(List list)
{
    lists_[static_cast<std::size_t>(list)].ids.clear();
    lists_[static_cast<std::size_t>(list)].total = 0;
}

int DataManager::GetListCount(List list) const
{
    return static_cast<int>(lists_[static_cast<std::size_t>(list)].ids.size());
}

Kwd::Base::String DataManager::GetListID(List list, int index) const
{
    return IdAt(lists_[static_cast<std::size_t>(list)].ids, index);
}

void DataManager::SetListTotal(List list, int total) { lists_[static_cast<std::size_t>(list)].total = total; }
int DataManager::GetListTotal(List list) const { return lists_[static_cast<std::size_t>(list)].total; }

Track* DataManager::GetSearchTrack(const Kwd::Base::String& id) const
{
    const auto& ids = lists_[static_cast<std::size_t>(List::SearchTrack)].ids;
    return std::find(ids.begin(), ids.end(), id) != ids.end() ? GetTrack(id) : nullptr;
}

bool DataManager::AddTopTrack(TopTrack* entry) { return AppendWithId(topTracks_, entry, &TopTrack::strId); }

TopTrack* DataManager::GetTopTrack(int index) const { return At(topTracks_, index); }

bool DataManager::RemoveTopTrack(const Kwd::Base::String& trackId)
{
    return RemoveFirstOf(topTracks_, &TopTrack::strId, trackId);
}

bool DataManager::AddDeviceMp3(const Kwd::Base::String& first, const Kwd::Base::String& second,
                               const Kwd::Base::String& third)
{
    return InsertDeviceTrack(deviceTracks_.size(), first, second, third);
}

bool DataManager::InsertDeviceMp3(int index, const Kwd::Base::String& first, const Kwd::Base::String& second,
                                  const Kwd::Base::String& third)
{
    return index >= 0 && index < GetDeviceMp3Count() &&
           InsertDeviceTrack(static_cast<std::size_t>(index), first, second, third);
}

bool DataManager::InsertDeviceTrack(std::size_t index, const Kwd::Base::String& first, const Kwd::Base::String& second,
                                    const Kwd::Base::String& third)
{
    if (first.IsEmpty()) {
        return false;
    }
    auto track = std::make_unique<DeviceTrack>();
    track->strFirst = first;
    track->strSecond = second;
    track->strThird = third;
    deviceTracks_.insert(deviceTracks_.begin() + static_cast<std::ptrdiff_t>(index), std::move(track));
    return true;
}

DeviceTrack* DataManager::GetDeviceMp3(int index) const { return At(deviceTracks_, index); }

bool DataManager::AddId(std::vector<Kwd::Base::String>& list, const Kwd::Base::String& id)
{
    if (id.IsEmpty()) {
        return false;
    }
    list.push_back(id);
    return true;
}

Kwd::Base::String DataManager::IdAt(const std::vector<Kwd::Base::String>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                               : Kwd::Base::String();
}

bool DataManager::AddPurchaseBasketLockerRelease(LockerRelease* release)
{
    if (release == nullptr || release->strId.IsEmpty()) {
        return false;
    }
    auto [held, added] = purchaseReleases_.try_emplace(release->strId.ToUtf8());
    if (added) {
        held->second.reset(release);
    }
    return added;
}

void DataManager::RemoveAllPurchaseBasketLockerRlease()
{
    purchaseId_ = Kwd::Base::String();
    purchaseDate_ = Kwd::Base::String();
    purchaseReleases_.clear();
}

LockerRelease* DataManager::GetPurchaseRelease(const Kwd::Base::String& id) const
{
    auto found = purchaseReleases_.find(id.ToUtf8());
    return found != purchaseReleases_.end() ? found->second.get() : nullptr;
}

bool DataManager::AddUserCard(Card* card)
{
    if (card == nullptr || card->strId.IsEmpty() || GetUserCard(card->strId) != nullptr) {
        return false;
    }
    cards_.emplace_back(card);
    return true;
}

bool DataManager::UpdateUserCard(const Card& card)
{
    Card* held = GetUserCard(card.strId);
    if (held == nullptr) {
        return false;
    }
    *held = card;
    return true;
}

Card* DataManager::GetUserCardAt(int index) const { return At(cards_, index); }

Card* DataManager::GetUserCard(const Kwd::Base::String& id) const
{
    for (const auto& card : cards_) {
        if (card->strId == id) {
            return card.get();
        }
    }
    return nullptr;
}

void DataManager::AddPaymentCardType(const Kwd::Base::String& id, const Kwd::Base::String& name)
{
    cardTypeIds_.push_back(id);
    cardTypeNames_.push_back(name);
}

bool DataManager::GetPaymentCardType(int index, Kwd::Base::String& id, Kwd::Base::String& name) const
{
    if (index < 0 || index >= GetPaymentCardTypeCount()) {
        return false;
    }
    id = cardTypeIds_[static_cast<std::size_t>(index)];
    name = cardTypeNames_[static_cast<std::size_t>(index)];
    return true;
}

void DataManager::RemoveAllPaymentCardType()
{
    cardTypeIds_.clear();
    cardTypeNames_.clear();
}

bool DataManager::AddTrackToPurchasedList(PurchasedTrackInfo* track)
{
    if (track == nullptr) {
        return true;
    }
    if (GetPurchasedTrackInfoByTrackId(track->strTrackId) != nullptr) {
        return false;
    }
    purchasedTracks_.emplace_back(track);
    return true;
}

bool DataManager::AddAlbumToPurchasedList(PurchasedAlbumInfo* album)
{
    if (album == nullptr) {
        return true;
    }
    if (GetPurchasedAlbumInfoByAlbumId(album->strAlbumId) != nullptr) {
        return false;
    }
    purchasedAlbums_.emplace_back(album);
    return true;
}

PurchasedTrackInfo* DataManager::GetPurchasedTrackInfoByTrackId(const Kwd::Base::String& id) const
{
    for (const auto& track : purchasedTracks_) {
        if (track->strTrackId == id) {
            return track.get();
        }
    }
    return nullptr;
}

PurchasedAlbumInfo* DataManager::GetPurchasedAlbumInfoByAlbumId(const Kwd::Base::String& id) const
{
    for (const auto& album : purchasedAlbums_) {
        if (album->strAlbumId == id) {
            return album.get();
        }
    }
    return nullptr;
}

PurchasedAlbumInfo* DataManager::GetPurchasedAlbumAt(int index) const { return At(purchasedAlbums_, index); }

PurchasedTrackInfo* DataManager::GetPurchasedTrackAt(int index) const { return At(purchasedTracks_, index); }

int DataManager::GetPurchasedAlbumIndex(const Kwd::Base::String& id) const
{
    for (std::size_t i = 0; i < purchasedAlbums_.size(); ++i) {
        if (purchasedAlbums_[i]->strAlbumId == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DataManager::LimitPurchasedAblumListCount(int count)
{
    std::size_t keep = static_cast<std::size_t>(std::max(count, 0));
    while (purchasedAlbums_.size() > keep) {
        const Kwd::Base::String oldest = purchasedAlbums_.front()->strAlbumId;
        purchasedAlbums_.erase(purchasedAlbums_.begin());
        purchasedTracks_.erase(std::remove_if(purchasedTracks_.begin(), purchasedTracks_.end(),
                                              [&](const auto& track) { return track->strAlbumId == oldest; }),
                               purchasedTracks_.end());
    }
}

namespace {

// The small, middle or large key of a record by the image type's place in its group of three.
template <typename Record>
bool SetBitmapId(Record* record, int imageType, int firstType, const Kwd::Base::String& key)
{
    if (record == nullptr || imageType < firstType || imageType > firstType + 2) {
        return false;
    }
    Kwd::Base::String* keys[] = {&record->strBitmapIdSmall, &record->strBitmapIdMedium, &record->strBitmapIdBig};
    *keys[imageType - firstType] = key;
    return true;
}

}  // namespace

bool DataManager::SetAlbumBitmapID(int imageType, const Kwd::Base::String& albumId, const Kwd::Base::String& key)
{
    return SetBitmapId(GetAlbum(albumId), imageType, 1, key);
}

bool DataManager::SetTrackBitmapID(int imageType, const Kwd::Base::String& trackId, const Kwd::Base::String& key)
{
    return SetBitmapId(GetTrack(trackId), imageType, 4, key);
}

bool DataManager::SetArtistBitmapID(int imageType, const Kwd::Base::String& artistId, const Kwd::Base::String& key)
{
    return SetBitmapId(GetArtist(artistId), imageType, 7, key);
}
