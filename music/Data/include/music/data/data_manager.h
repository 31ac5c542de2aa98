#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kwd/base/date_time.h"
#include "music/data/records.h"

// What the music app knows about the store between screens: the last error, the account and
// its tokens, the basket, the record cache by id and the ordered lists of the replies. The
// request classes fill it, the forms read it. UI thread only.
class DataManager {
public:
    static DataManager* ms_this;
    static bool Create();
    static void Destroy();

    virtual ~DataManager();

    // The last failed reply's code and message.
    void SetErrorCode(const Kwd::Base::String& code) { errorCode_ = code; }
    void SetErrorMessage(const Kwd::Base::String& message) { errorMessage_ = message; }
    const Kwd::Base::String& GetErrorCode() const { return errorCode_; }
    const Kwd::Base::String& GetErrorMessage() const { return errorMessage_; }
    void SetCountryCode(const Kwd::Base::String& code) { countryCode_ = code; }
    const Kwd::Base::String& GetCountryCode() const { return countryCode_; }

    // The service table of "/Home/service.xml" by mobile country code, and the chosen values.
    bool LoadServiceData(const Kwd::Base::String& path);
    void RemoveAllServiceData() { services_.clear(); }
    bool IsServiceAvailable(int mcc) const { return services_.count(std::to_string(mcc)) != 0; }
    Kwd::Base::String GetCountryCode(int mcc) const;
    Kwd::Base::String GetHelpUrl(int mcc) const;
    Kwd::Base::String GetShopID(int mcc) const;
    void SetHelpUrl(const Kwd::Base::String& url) { helpUrl_ = url; }
    const Kwd::Base::String& GetHelpUrl() const { return helpUrl_; }

    // What the current screen shows.
    void SetSearchText(const Kwd::Base::String& text) { searchText_ = text; }
    const Kwd::Base::String& GetSearchText() const { return searchText_; }
    // Another album empties the album's tracks and the similar albums.
    void SetCurrentAlbumID(const Kwd::Base::String& id);
    const Kwd::Base::String& GetCurrentAlbumID() const { return currentAlbumId_; }
    void SetCurrentTrackID(const Kwd::Base::String& id) { currentTrackId_ = id; }
    const Kwd::Base::String& GetCurrentTrackID() const { return currentTrackId_; }
    void SetCurrentArtistID(const Kwd::Base::String& id) { currentArtistId_ = id; }
    const Kwd::Base::String& GetCurrentArtistID() const { return currentArtistId_; }
    void SetCurrentArtistName(const Kwd::Base::String& name) { currentArtistName_ = name; }
    const Kwd::Base::String& GetCurrentArtistName() const { return currentArtistName_; }
    void SetCurrentBasketItemID(const Kwd::Base::String& id) { currentBasketItemId_ = id; }
    const Kwd::Base::String& GetCurrentBasketItemID() const { return currentBasketItemId_; }
    void SetSelectedPurchasedAlbumID(const Kwd::Base::String& id) { selectedPurchasedAlbumId_ = id; }
    const Kwd::Base::String& GetSelectedPurchasedAlbumID() const { return selectedPurchasedAlbumId_; }
    void SetUserLockerSortBy(const Kwd::Base::String& order) { lockerSortBy_ = order; }
    const Kwd::Base::String& GetUserLockerSortBy() const { return lockerSortBy_; }
    bool m_bRememberSignIn = false;
    // Search and navigation state that the forms set and read; a clear keeps it.
    std::uint8_t m_searchKind = 0;     // 0 albums, 1 artists, 2 tracks
    std::uint8_t m_currentGenre = 0;   // the GenreType the genre album forms show
    int m_selectedCardTypeIndex = -1;  // the card type picked in the card-type form

    // The sign-in name and password live in memory only, for the run of the app.
    void SetLoginId(const Kwd::Base::String& id) { loginId_ = id; }
    void SetLoginPassword(const Kwd::Base::String& password) { loginPassword_ = password; }
    const Kwd::Base::String& GetLoginId() const { return loginId_; }
    const Kwd::Base::String& GetLoginPassword() const { return loginPassword_; }
    // Set by a completed access token only; nothing keeps it past the run.
    void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
    bool IsSignedIn() const { return signedIn_; }

    void SetOauthRequestToken(Kwd::Base::String token) { requestToken_ = std::move(token); }
    void SetOauthRequestTokenSecret(Kwd::Base::String secret) { requestTokenSecret_ = std::move(secret); }
    void SetOauthAccessToken(Kwd::Base::String token) { accessToken_ = std::move(token); }
    void SetOauthAccessTokenSecret(Kwd::Base::String secret) { accessTokenSecret_ = std::move(secret); }
    const Kwd::Base::String& GetOauthRequestToken() const { return requestToken_; }
    const Kwd::Base::String& GetOauthRequestTokenSecret() const { return requestTokenSecret_; }
    const Kwd::Base::String& GetOauthAccessToken() const { return accessToken_; }
    const Kwd::Base::String& GetOauthAccessTokenSecret() const { return accessTokenSecret_; }
    void SetSigninServerTime(const Kwd::Base::DateTime& time) { signinServerTime_ = time; }
    const Kwd::Base::DateTime& GetSigninServerTime() const { return signinServerTime_; }

    // Basket.
    void SetBasketID(const Kwd::Base::String& id) { basketId_ = id; }
    const Kwd::Base::String& GetBasketID() const { return basketId_; }
    void SetBasketPriceUnit(const Kwd::Base::String& unit) { basketPriceUnit_ = unit; }
    void SetBasketFormattedPrice(const Kwd::Base::String& price) { basketFormattedPrice_ = price; }
    void SetBasketTotalPrice(float price) { basketTotalPrice_ = price; }
    void SetBasketLoaded(bool loaded) { basketLoaded_ = loaded; }
    const Kwd::Base::String& GetBasketPriceUnit() const { return basketPriceUnit_; }
    const Kwd::Base::String& GetBasketFormattedPrice() const { return basketFormattedPrice_; }
    float GetBasketTotalPrice() const { return basketTotalPrice_; }
    bool IsBasketLoaded() const { return basketLoaded_; }
    // Takes the item unless it is null, has no id or its id is present.
    bool AddBasketItem(BasketItem* item);
    void RemoveAllBasketItem() { basketItems_.clear(); }
    int GetBasketItemCount() const { return static_cast<int>(basketItems_.size()); }
    BasketItem* GetBasketItem(int index) const;
    // The index-th item of type "release", respectively "track"; null out of range.
    BasketItem* GetAlbumBasketItem(int index) const { return BasketItemOfType("release", index); }
    BasketItem* GetTrackBasketItem(int index) const { return BasketItemOfType("track", index); }
    bool RemoveBasketItem(const Kwd::Base::String& id);
    // Items of type "release" and "track".
    int GetAlbumBasketItemCount() const { return CountBasketItems("release"); }
    int GetTrackBasketItemCount() const { return CountBasketItems("track"); }
    bool IsAlbumInBasket(const Kwd::Base::String& releaseId) const;
    bool IsTrackInBasket(const Kwd::Base::String& trackId) const;
    // The basket file holds the basket id; it is written beside the old one, flushed, and
    // moved into its place, so that a cut at any step leaves the old id or the new one.
    bool SaveBasket(const Kwd::Base::String& path);
    bool LoadBasket(const Kwd::Base::String& path);
    Kwd::result DeleteBasket(const Kwd::Base::String& path);

    // Record cache. A record of an id cached already completes the cached one and is refused.
    bool AddTrack(Track* track);
    Track* GetTrack(const Kwd::Base::String& id) const;
    bool RemoveTrack(const Kwd::Base::String& id) { return tracks_.erase(id.ToUtf8()) != 0; }
    void RemoveAllTrack() { tracks_.clear(); }
    bool SetTrackPrice(const Kwd::Base::String& id, const Kwd::Base::String& formattedPrice,
                       const Kwd::Base::String& currency, float value);

    // Album and artist records by id; an album of an id cached already completes the cached
    // one and is refused, an artist of such an id is refused.
    bool AddAlbum(Album* album);
    Album* GetAlbum(const Kwd::Base::String& id) const;
    bool RemoveAlbum(const Kwd::Base::String& id) { return albums_.erase(id.ToUtf8()) != 0; }
    void RemoveAllAlbum() { albums_.clear(); }
    bool AddArtist(Artist* artist);
    Artist* GetArtist(const Kwd::Base::String& id) const;
    // The network-cache key of an owner's picture of an image type (small, middle, large).
    bool SetAlbumBitmapID(int imageType, const Kwd::Base::String& albumId, const Kwd::Base::String& key);
    bool SetTrackBitmapID(int imageType, const Kwd::Base::String& trackId, const Kwd::Base::String& key);
    bool SetArtistBitmapID(int imageType, const Kwd::Base::String& artistId, const Kwd::Base::String& key);
    bool RemoveArtist(const Kwd::Base::String& id) { return artists_.erase(id.ToUtf8()) != 0; }
    void RemoveAllArtist() { artists_.clear(); }

    // The album chart and the editorial feed. A remove takes the first entry of the id, or
    // the entry at the index; false when there is none.
    bool AddTopAlbum(TopAlbum* entry);
    bool RemoveTopAlbum(const Kwd::Base::String& albumId);
    bool RemoveTopAlbum(int index) { return RemoveAt(topAlbums_, index); }
    void RemoveAllTopAlbum() { topAlbums_.clear(); }
    int GetTopAlbumCount() const { return static_cast<int>(topAlbums_.size()); }
    TopAlbum* GetTopAlbum(int index) const;
    Kwd::Base::String GetTopAlbumID(int index) const
    {
        const TopAlbum* entry = GetTopAlbum(index);
        return entry != nullptr ? entry->albumId : Kwd::Base::String();
    }
    bool AddFeaturedAlbum(FeaturedAlbum* entry);
    bool RemoveFeaturedAlbum(const Kwd::Base::String& albumId);
    bool RemoveFeaturedAlbum(int index) { return RemoveAt(featuredAlbums_, index); }
    void RemoveAllFeaturedAlbum() { featuredAlbums_.clear(); }
    int GetFeaturedAlbumCount() const { return static_cast<int>(featuredAlbums_.size()); }
    FeaturedAlbum* GetFeaturedAlbum(int index) const;
    Kwd::Base::String GetFeaturedAlbumID(int index) const
    {
        const FeaturedAlbum* entry = GetFeaturedAlbum(index);
        return entry != nullptr ? entry->releaseId : Kwd::Base::String();
    }
    // The first feed entry of an album; null when the feed does not list it.
    FeaturedAlbum* GetFeaturedAlbum(const Kwd::Base::String& albumId) const;
    bool IsFeaturedAlbum(const Kwd::Base::String& albumId) const { return GetFeaturedAlbum(albumId) != nullptr; }
    void SetShopID(const Kwd::Base::String& id) { shopId_ = id; }
    const Kwd::Base::String& GetShopID() const { return shopId_; }

    // The ordered id lists of the catalogue replies, each with the total its last reply gave.
    enum class List {
        NewRelease,
        GenreTopAlbum,
        GenreNewAlbum,
        SimilarAlbum,
        ArtistAlbum,
        ArtistTopTrack,
        SearchAlbum,
        SearchArtist,
        SearchTrack,
        TrackUnderAlbum,
        TrackToAddAlbum,
        Count
    };
    bool AddToList(List list, const Kwd::Base::String& id);
    // The first entry of the id, or the entry at the index; false when there is none.
    bool RemoveFromList(List list, const Kwd::Base::String& id);
    bool RemoveFromListAt(List list, int index);
    void RemoveAllOfList(List list);
    int GetListCount(List list) const;
    Kwd::Base::String GetListID(List list, int index) const;
    void SetListTotal(List list, int total);
    int GetListTotal(List list) const;
    bool AddNewRelease(const Kwd::Base::String& id) { return AddToList(List::NewRelease, id); }
    bool RemoveNewRelease(const Kwd::Base::String& id) { return RemoveFromList(List::NewRelease, id); }
    bool RemoveNewRelease(int index) { return RemoveFromListAt(List::NewRelease, index); }
    void RemoveAllNewRelease() { RemoveAllOfList(List::NewRelease); }
    int GetNewReleaseCount() const { return GetListCount(List::NewRelease); }
    Kwd::Base::String GetNewReleaseID(int index) const { return GetListID(List::NewRelease, index); }
    Album* GetNewRelease(int index) const { return GetAlbum(GetNewReleaseID(index)); }
    bool AddGenreTopAlbum(const Kwd::Base::String& id) { return AddToList(List::GenreTopAlbum, id); }
    bool RemoveGenreTopAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::GenreTopAlbum, id); }
    bool RemoveGenreTopAlbum(int index) { return RemoveFromListAt(List::GenreTopAlbum, index); }
    void RemoveAllGenreTopAlbum() { RemoveAllOfList(List::GenreTopAlbum); }
    int GetGenreTopAlbumCount() const { return GetListCount(List::GenreTopAlbum); }
    Kwd::Base::String GetGenreTopAlbumID(int index) const { return GetListID(List::GenreTopAlbum, index); }
    Album* GetGenreTopAlbum(int index) const { return GetAlbum(GetGenreTopAlbumID(index)); }
    bool AddGenreNewAlbum(const Kwd::Base::String& id) { return AddToList(List::GenreNewAlbum, id); }
    bool RemoveGenreNewAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::GenreNewAlbum, id); }
    bool RemoveGenreNewAlbum(int index) { return RemoveFromListAt(List::GenreNewAlbum, index); }
    void RemoveAllGenreNewAlbum() { RemoveAllOfList(List::GenreNewAlbum); }
    int GetGenreNewAlbumCount() const { return GetListCount(List::GenreNewAlbum); }
    Kwd::Base::String GetGenreNewAlbumID(int index) const { return GetListID(List::GenreNewAlbum, index); }
    Album* GetGenreNewAlbum(int index) const { return GetAlbum(GetGenreNewAlbumID(index)); }
    bool AddSimilarAlbum(const Kwd::Base::String& id) { return AddToList(List::SimilarAlbum, id); }
    bool RemoveSimilarAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::SimilarAlbum, id); }
    bool RemoveSimilarAlbum(int index) { return RemoveFromListAt(List::SimilarAlbum, index); }
    void RemoveAllSimilarAlbum() { RemoveAllOfList(List::SimilarAlbum); }
    int GetSimilarAlbumCount() const { return GetListCount(List::SimilarAlbum); }
    Kwd::Base::String GetSimilarAlbumID(int index) const { return GetListID(List::SimilarAlbum, index); }
    Album* GetSimilarAlbum(int index) const { return GetAlbum(GetSimilarAlbumID(index)); }
    int GetSimilarAlbumTotal() const { return GetListTotal(List::SimilarAlbum); }
    Track* GetTrackUnderAlbum(int index) const { return GetTrack(GetTrackIDUnderAlbum(index)); }
    bool AddArtistAlbum(const Kwd::Base::String& id) { return AddToList(List::ArtistAlbum, id); }
    bool RemoveArtistAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::ArtistAlbum, id); }
    bool RemoveArtistAlbum(int index) { return RemoveFromListAt(List::ArtistAlbum, index); }
    void RemoveAllArtistAlbum() { RemoveAllOfList(List::ArtistAlbum); }
    int GetArtistAlbumCount() const { return GetListCount(List::ArtistAlbum); }
    Kwd::Base::String GetArtistAlbumID(int index) const { return GetListID(List::ArtistAlbum, index); }
    Album* GetArtistAlbum(int index) const { return GetAlbum(GetArtistAlbumID(index)); }
    bool AddArtistTopTrack(const Kwd::Base::String& id) { return AddToList(List::ArtistTopTrack, id); }
    bool RemoveArtistTopTrack(const Kwd::Base::String& id) { return RemoveFromList(List::ArtistTopTrack, id); }
    bool RemoveArtistTopTrack(int index) { return RemoveFromListAt(List::ArtistTopTrack, index); }
    void RemoveAllArtistTopTrack() { RemoveAllOfList(List::ArtistTopTrack); }
    int GetArtistTopTrackCount() const { return GetListCount(List::ArtistTopTrack); }
    Kwd::Base::String GetArtistTopTrackID(int index) const { return GetListID(List::ArtistTopTrack, index); }
    int GetArtistTopTrackTotal() const { return GetListTotal(List::ArtistTopTrack); }
    bool AddSearchAlbum(const Kwd::Base::String& id) { return AddToList(List::SearchAlbum, id); }
    bool RemoveSearchAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::SearchAlbum, id); }
    bool RemoveSearchAlbum(int index) { return RemoveFromListAt(List::SearchAlbum, index); }
    void RemoveAllSearchAlbum() { RemoveAllOfList(List::SearchAlbum); }
    bool AddSearchArtist(const Kwd::Base::String& id) { return AddToList(List::SearchArtist, id); }
    bool RemoveSearchArtist(const Kwd::Base::String& id) { return RemoveFromList(List::SearchArtist, id); }
    bool RemoveSearchArtist(int index) { return RemoveFromListAt(List::SearchArtist, index); }
    void RemoveAllSearchArtist() { RemoveAllOfList(List::SearchArtist); }
    bool AddSearchTrack(const Kwd::Base::String& id) { return AddToList(List::SearchTrack, id); }
    bool RemoveSearchTrack(const Kwd::Base::String& id) { return RemoveFromList(List::SearchTrack, id); }
    bool RemoveSearchTrack(int index) { return RemoveFromListAt(List::SearchTrack, index); }
    void RemoveAllSearchTrack() { RemoveAllOfList(List::SearchTrack); }
    // The cached track of an id that the track search listed; null otherwise.
    Track* GetSearchTrack(const Kwd::Base::String& id) const;
    // The search results by their place in the service's order.
    int GetSearchAlbumCount() const { return GetListCount(List::SearchAlbum); }
    int GetSearchArtistCount() const { return GetListCount(List::SearchArtist); }
    int GetSearchTrackCount() const { return GetListCount(List::SearchTrack); }
    Kwd::Base::String GetSearchAlbumID(int index) const { return GetListID(List::SearchAlbum, index); }
    Kwd::Base::String GetSearchArtistID(int index) const { return GetListID(List::SearchArtist, index); }
    Kwd::Base::String GetSearchTrackID(int index) const { return GetListID(List::SearchTrack, index); }
    Album* GetSearchAlbum(int index) const { return GetAlbum(GetSearchAlbumID(index)); }
    Artist* GetSearchArtist(int index) const { return GetArtist(GetSearchArtistID(index)); }
    Track* GetSearchTrack(int index) const { return GetTrack(GetSearchTrackID(index)); }

    // The weekly track chart.
    bool AddTopTrack(TopTrack* entry);
    bool RemoveTopTrack(const Kwd::Base::String& trackId);
    bool RemoveTopTrack(int index) { return RemoveAt(topTracks_, index); }
    void RemoveAllTopTrack() { topTracks_.clear(); }
    int GetTopTrackCount() const { return static_cast<int>(topTracks_.size()); }
    TopTrack* GetTopTrack(int index) const;
    Kwd::Base::String GetTopTrackID(int index) const
    {
        const TopTrack* entry = GetTopTrack(index);
        return entry != nullptr ? entry->strId : Kwd::Base::String();
    }

    // The tracks of the current album, and those offered for a user album, with their totals.
    bool AddTrackUnderAlbum(const Kwd::Base::String& id) { return AddToList(List::TrackUnderAlbum, id); }
    bool RemoveTrackUnderAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::TrackUnderAlbum, id); }
    bool RemoveTrackUnderAlbum(int index) { return RemoveFromListAt(List::TrackUnderAlbum, index); }
    void RemoveAllTrackUnderAlbum() { RemoveAllOfList(List::TrackUnderAlbum); }
    int GetTrackCountUnderAlbum() const { return GetListCount(List::TrackUnderAlbum); }
    Kwd::Base::String GetTrackIDUnderAlbum(int index) const { return GetListID(List::TrackUnderAlbum, index); }
    void SetTrackUnderAlbumTotal(int total) { SetListTotal(List::TrackUnderAlbum, total); }
    int GetTrackUnderAlbumTotal() const { return GetListTotal(List::TrackUnderAlbum); }
    bool AddTrackToAddAlbum(const Kwd::Base::String& id) { return AddToList(List::TrackToAddAlbum, id); }
    bool RemoveTrackToAddAlbum(const Kwd::Base::String& id) { return RemoveFromList(List::TrackToAddAlbum, id); }
    bool RemoveTrackToAddAlbum(int index) { return RemoveFromListAt(List::TrackToAddAlbum, index); }
    void RemoveAllTrackToAddAlbum() { RemoveAllOfList(List::TrackToAddAlbum); }
    int GetTrackCountToAddAlbum() const { return GetListCount(List::TrackToAddAlbum); }
    Kwd::Base::String GetTrackIDToAddAlbum(int index) const { return GetListID(List::TrackToAddAlbum, index); }
    Track* GetTrackToAddAlbum(int index) const { return GetTrack(GetTrackIDToAddAlbum(index)); }
    void SetTrackToAddAlbumTotal(int total) { SetListTotal(List::TrackToAddAlbum, total); }
    int GetTrackToAddAlbumTotal() const { return GetListTotal(List::TrackToAddAlbum); }

    // The tracks on the phone, in the caller's order. Add and insert refuse an empty first
    // text; insert takes an index inside the list (0 to count - 1).
    bool AddDeviceMp3(const Kwd::Base::String& first, const Kwd::Base::String& second, const Kwd::Base::String& third);
    bool InsertDeviceMp3(int index, const Kwd::Base::String& first, const Kwd::Base::String& second,
                         const Kwd::Base::String& third);
    void RemoveAllDeviceMp3() { deviceTracks_.clear(); }
    DeviceTrack* GetDeviceMp3(int index) const;
    int GetDeviceMp3Count() const { return static_cast<int>(deviceTracks_.size()); }

    // The last purchase.
    void SetPurchaseBasketItemPurchaseId(const Kwd::Base::String& id) { purchaseId_ = id; }
    void SetPurchaseBasketItemPurchaseDate(const Kwd::Base::String& date) { purchaseDate_ = date; }
    const Kwd::Base::String& GetPurchaseId() const { return purchaseId_; }
    const Kwd::Base::String& GetPurchaseDate() const { return purchaseDate_; }
    bool AddPurchaseBasketLockerRelease(LockerRelease* release);
    void RemoveAllPurchaseBasketLockerRlease();
    int GetPurchaseReleaseCount() const { return static_cast<int>(purchaseReleases_.size()); }
    LockerRelease* GetPurchaseRelease(const Kwd::Base::String& id) const;

    // Payment cards and the accepted card types.
    bool AddUserCard(Card* card);
    bool UpdateUserCard(const Card& card);
    void RemoveAllUserCards() { cards_.clear(); }
    int GetUserCardCount() const { return static_cast<int>(cards_.size()); }
    Card* GetUserCardAt(int index) const;
    Card* GetUserCard(const Kwd::Base::String& id) const;
    void SetCurrentCardID(const Kwd::Base::String& id) { currentCardId_ = id; }
    const Kwd::Base::String& GetCurrentCardID() const { return currentCardId_; }
    void AddPaymentCardType(const Kwd::Base::String& id, const Kwd::Base::String& name);
    bool GetPaymentCardType(int index, Kwd::Base::String& id, Kwd::Base::String& name) const;
    int GetPaymentCardTypeCount() const { return static_cast<int>(cardTypeIds_.size()); }
    void RemoveAllPaymentCardType();

    // The bought tracks and albums of the loaded locker pages.
    bool AddTrackToPurchasedList(PurchasedTrackInfo* track);
    bool AddAlbumToPurchasedList(PurchasedAlbumInfo* album);
    void RemoveAllPurchasedTracks() { purchasedTracks_.clear(); }
    void RemoveAllPurchasedAlbums() { purchasedAlbums_.clear(); }
    int GetPurchasedTrackCount() const { return static_cast<int>(purchasedTracks_.size()); }
    int GetPurchasedAlbumCount() const { return static_cast<int>(purchasedAlbums_.size()); }
    PurchasedTrackInfo* GetPurchasedTrackInfoByTrackId(const Kwd::Base::String& id) const;
    PurchasedAlbumInfo* GetPurchasedAlbumInfoByAlbumId(const Kwd::Base::String& id) const;
    // Keeps the newest `count` purchased albums: the oldest go, each with its purchased tracks.
    void LimitPurchasedAblumListCount(int count);
    void SetLockerPageSize(int size) { lockerPageSize_ = size; }
    int GetLockerPageSize() const { return lockerPageSize_; }
    // In list order; null past the end.
    PurchasedAlbumInfo* GetPurchasedAlbumAt(int index) const;
    PurchasedTrackInfo* GetPurchasedTrackAt(int index) const;
    // The position of the album in the purchased list; -1 when it is not there.
    int GetPurchasedAlbumIndex(const Kwd::Base::String& id) const;
    // The locker page last loaded and the top row of its list when an album was opened: kept
    // across the switch to the album and back.
    void SetLockerCurrentPage(int page) { lockerCurrentPage_ = page; }
    int GetLockerCurrentPage() const { return lockerCurrentPage_; }
    void SetLockerTopIndex(int index) { lockerTopIndex_ = index; }
    int GetLockerTopIndex() const { return lockerTopIndex_; }

    void Clear();

private:
    DataManager() = default;
    static bool AddId(std::vector<Kwd::Base::String>& list, const Kwd::Base::String& id);
    int CountBasketItems(const char* type) const;
    BasketItem* BasketItemOfType(const char* type, int index) const;
    bool InsertDeviceTrack(std::size_t index, const Kwd::Base::String& first, const Kwd::Base::String& second,
                           const Kwd::Base::String& third);
    template <typename Record>
    static bool RemoveAt(std::vector<std::unique_ptr<Record>>& list, int index)
    {
        if (index < 0 || index >= static_cast<int>(list.size())) {
            return false;
        }
        list.erase(list.begin() + index);
        return true;
    }
    const ServiceData* Service(int mcc) const;
    static Kwd::Base::String IdAt(const std::vector<Kwd::Base::String>& list, int index);

    Kwd::Base::String errorCode_, errorMessage_, countryCode_, helpUrl_;
    std::map<std::string, std::unique_ptr<ServiceData>> services_;
    Kwd::Base::String searchText_, currentAlbumId_, currentTrackId_, currentArtistId_, currentArtistName_;
    Kwd::Base::String currentBasketItemId_, selectedPurchasedAlbumId_, lockerSortBy_;
    Kwd::Base::String loginId_, loginPassword_;
    Kwd::Base::String requestToken_, requestTokenSecret_, accessToken_, accessTokenSecret_;
    Kwd::Base::DateTime signinServerTime_;
    bool signedIn_ = false;
    Kwd::Base::String basketId_, basketPriceUnit_, basketFormattedPrice_;
    float basketTotalPrice_ = 0;
    bool basketLoaded_ = false;
    std::vector<std::unique_ptr<BasketItem>> basketItems_;
    std::map<std::string, std::unique_ptr<Track>> tracks_;
    std::vector<std::unique_ptr<TopTrack>> topTracks_;
    std::map<std::string, std::unique_ptr<Album>> albums_;
    std::map<std::string, std::unique_ptr<Artist>> artists_;
    std::vector<std::unique_ptr<TopAlbum>> topAlbums_;
    std::vector<std::unique_ptr<FeaturedAlbum>> featuredAlbums_;
    Kwd::Base::String shopId_;
    struct IdList {
        std::vector<Kwd::Base::String> ids;
        int total = 0;
    };
    std::array<IdList, static_cast<std::size_t>(List::Count)> lists_;
    std::vector<std::unique_ptr<DeviceTrack>> deviceTracks_;
    Kwd::Base::String purchaseId_, purchaseDate_;
    std::map<std::string, std::unique_ptr<LockerRelease>> purchaseReleases_;
    std::vector<std::unique_ptr<Card>> cards_;
    Kwd::Base::String currentCardId_;
    std::vector<Kwd::Base::String> cardTypeIds_, cardTypeNames_;
    std::vector<std::unique_ptr<PurchasedTrackInfo>> purchasedTracks_;
    std::vector<std::unique_ptr<PurchasedAlbumInfo>> purchasedAlbums_;
    int lockerPageSize_ = 10;
    int lockerCurrentPage_ = 1;
    int lockerTopIndex_ = 0;
};
