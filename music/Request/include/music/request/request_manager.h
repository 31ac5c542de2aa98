#pragma once

#include <array>

#include "music/request/base_request_manager.h"

enum GenreType : std::uint8_t { GENRE_POP = 0, GENRE_CLASSICAL = 17 };

// The one door to the music web service: one queuing operation per call, the factory that
// builds each call's request, and the priority table.
class RequestManager : public BaseRequestManager {
public:
    static RequestManager* ms_this;
    static bool Create();
    static void Destroy();

    BaseRequest* CreateRequest(RequestType type, const RequestData& data) override;
    int GetRequestPriority(RequestType type, int adjustment) override;

    void SetImageCacheDir(ImageType type, const Kwd::Base::String& dir) { imageCacheDirs_[type % 13] = dir; }
    Kwd::Base::String GetImageCacheDir(ImageType type) const { return imageCacheDirs_[type % 13]; }
    Kwd::Base::String GetGenreTag(GenreType genre) const;

    int RequestTopAlbum(const Kwd::Base::String& toDate);
    int RequestFeaturedAlbum();
    int RequestNewRelease(const Kwd::Base::String& fromDate, const Kwd::Base::String& toDate);
    int RequestAlbum(const Kwd::Base::String& releaseId, int index);
    int RequestArtist(const Kwd::Base::String& artistId);
    int RequestSearchAlbum(const Kwd::Base::String& keyword, int page);
    int RequestSearchArtist(const Kwd::Base::String& keyword, int page);
    int RequestSearchTrack(const Kwd::Base::String& keyword, int page);
    int RequestCreateBasket();
    int RequestDeleteBasketItem(const Kwd::Base::String& basketId, const Kwd::Base::String& itemId, int index);
    int RequestGenreTopAlbum(GenreType genre, int page);
    int RequestGenreNewAlbum(GenreType genre, int page);
    int RequestArtistAlbum(const Kwd::Base::String& artistId, int page);
    int RequestArtistTopTrack(const Kwd::Base::String& artistId, int page);
    int RequestSimilarAlbum(const Kwd::Base::String& releaseId, int page);
    int RequestTopTrack(const Kwd::Base::String& toDate);
    int RequestTrack(const Kwd::Base::String& trackId, int index);
    int RequestTrack2(const Kwd::Base::String& trackId, int index);
    int RequestTrackPrice(const Kwd::Base::String& releaseId, const Kwd::Base::String& trackId, int index, int page,
                          int groupIndex, int itemIndex);
    int RequestTrackUnderAlbum(const Kwd::Base::String& releaseId, int page, int index);
    int RequestTrackToAddAlbum(const Kwd::Base::String& releaseId, int page, int index);
    int RequestBasketInfo(const Kwd::Base::String& basketId);
    int RequestAddToBasket(const Kwd::Base::String& basketId, const Kwd::Base::String& releaseId,
                           const Kwd::Base::String& trackId, int index, int groupIndex, int itemIndex);
    int RequestOauthToken();
    int RequestOauthAuthenticating();
    int RequestOauthAccessToken();
    int RequestUserLocker(int page, const Kwd::Base::String& sortOrder);
    int RequestPurchaseBasket(const Kwd::Base::String& basketId);
    int RequestAddPaymentCard(const Kwd::Base::String& cardQuery);
    int RequestDeletePaymentCard(const Kwd::Base::String& cardId);
    int RequestSelectDefaultCard(const Kwd::Base::String& cardId);
    int RequestActivePaymentCardList();
    int RequestUserSignUp();
    int RequestBuyNow(const Kwd::Base::String& trackId, const Kwd::Base::String& releaseId, float price);
    int RequestCardType();
    int RequestImage(ImageType type, const Kwd::Base::String& ownerKey, const Kwd::Base::String& url, bool cacheOn,
                     int index, int groupIndex = 0, int itemIndex = 0);
    int RequestPreview(const Kwd::Base::String& trackId);
    // A sample clip into `filePath`, on the phone when `internal`, else on the card.
    int RequestPreviewDownload(const Kwd::Base::String& trackId, const Kwd::Base::String& url,
                               const Kwd::Base::String& filePath, bool internal);
    // Fetches a track's file into `filePath`, from byte `offset` on when it is above 0.
    int RequestFileDownload(const Kwd::Base::String& url, const Kwd::Base::String& filePath,
                            const Kwd::Base::String& trackId, long long offset);

private:
    RequestManager();
    int Queue(RequestType type, const RequestData& data, int adjustment = 0);
    int QueueWith(RequestType type, const Kwd::Base::String& param1, int page = 0, int index = -1,
                  const Kwd::Base::String& param2 = Kwd::Base::String());
    std::array<Kwd::Base::String, 13> imageCacheDirs_;
};
