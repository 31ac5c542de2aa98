#include "music/request/request_manager.h"

#include "music/request/album_requests.h"
#include "music/request/basket_requests.h"
#include "music/request/card_requests.h"
#include "music/request/catalogue_requests.h"
#include "music/request/file_download_request.h"
#include "music/request/image_request.h"
#include "music/request/oauth_requests.h"
#include "music/request/preview_requests.h"
#include "music/request/user_locker_request.h"

using Kwd::Base::String;

RequestManager* RequestManager::ms_this = nullptr;

namespace {
template <typename Request>
BaseRequest* Make(const RequestData& data, BaseRequestManager* manager)
{
    return new Request(data, manager);
}
}  // namespace

RequestManager::RequestManager()
{
    for (auto& dir : imageCacheDirs_) {
        dir = String("/Home/Share/cache/image");
    }
}

bool RequestManager::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new RequestManager();
    return true;
}

void RequestManager::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

BaseRequest* RequestManager::CreateRequest(RequestType type, const RequestData& data)
{
    BaseRequest* request = nullptr;
    switch (type) {
        case REQUEST_TOP_ALBUM: request = Make<TopAlbumRequest>(data, this); break;
        case REQUEST_FEATURED_ALBUM: request = Make<FeaturedAlbumRequest>(data, this); break;
        case REQUEST_NEW_RELEASE: request = Make<NewReleaseRequest>(data, this); break;
        case REQUEST_ALBUM: request = Make<AlbumRequest>(data, this); break;
        case REQUEST_ARTIST: request = Make<ArtistRequest>(data, this); break;
        case REQUEST_SEARCH_ALBUM: request = Make<SearchAlbumRequest>(data, this); break;
        case REQUEST_SEARCH_ARTIST: request = Make<SearchArtistRequest>(data, this); break;
        case REQUEST_SEARCH_TRACK: request = Make<SearchTrackRequest>(data, this); break;
        case REQUEST_CREATE_BASKET: request = Make<CreateBasketRequest>(data, this); break;
        case REQUEST_DELETE_BASKET_ITEM: request = Make<DeleteBasketItemRequest>(data, this); break;
        case REQUEST_GENRE_TOP_ALBUM: request = Make<GenreTopAlbumRequest>(data, this); break;
        case REQUEST_GENRE_NEW_ALBUM: request = Make<GenreNewAlbumRequest>(data, this); break;
        case REQUEST_ARTIST_ALBUM: request = Make<ArtistAlbumRequest>(data, this); break;
        case REQUEST_ARTIST_TOP_TRACK: request = Make<ArtistTopTrackRequest>(data, this); break;
        case REQUEST_SIMILAR_ALBUM: request = Make<SimilarAlbumRequest>(data, this); break;
        case REQUEST_TOP_TRACK: request = Make<TopTrackRequest>(data, this); break;
        case REQUEST_TRACK: request = Make<TrackRequest>(data, this); break;
        case REQUEST_TRACK2: request = Make<TrackRequest2>(data, this); break;
        case REQUEST_FILE_DOWNLOAD: request = Make<FileDownloadRequest>(data, this); break;
        case REQUEST_IMAGE: request = Make<ImageRequest>(data, this); break;
        case REQUEST_PREVIEW: request = Make<PreviewRequest>(data, this); break;
        case REQUEST_PREVIEW_DOWNLOAD: request = Make<PreviewDownloadRequest>(data, this); break;
        case REQUEST_TRACK_PRICE: request = Make<TrackPriceRequest>(data, this); break;
        case REQUEST_TRACK_UNDER_ALBUM: request = Make<TrackUnderAlbumRequest>(data, this); break;
        case REQUEST_TRACK_TO_ADD_ALBUM: request = Make<TrackToAddAlbumRequest>(data, this); break;
        case REQUEST_BASKET_INFO: request = Make<BasketInfoRequest>(data, this); break;
        case REQUEST_ADD_TO_BASKET: request = Make<AddToBasketRequest>(data, this); break;
        case REQUEST_OAUTH_TOKEN: request = Make<OauthRequestToken>(data, this); break;
        case REQUEST_OAUTH_AUTHENTICATING: request = Make<OauthAuthenticatingRequest>(data, this); break;
        case REQUEST_OAUTH_ACCESS_TOKEN: request = Make<OauthAccessToken>(data, this); break;
        case REQUEST_USER_LOCKER: request = Make<UserLockerRequest>(data, this); break;
        case REQUEST_PURCHASE_BASKET: request = Make<PurchaseBasketRequest>(data, this); break;
        case REQUEST_PURCHASE_BUY_NOW: request = Make<PurchaseBuyNowRequest>(data, this); break;
        case REQUEST_ADD_PAYMENT_CARD: request = Make<AddPaymentCardRequest>(data, this); break;
        case REQUEST_DELETE_PAYMENT_CARD: request = Make<DeletePaymentCardRequest>(data, this); break;
        case REQUEST_SELECT_PAYMENT_CARD: request = Make<SelectPaymentCardRequest>(data, this); break;
        case REQUEST_ACTIVE_PAYMENT_CARD_LIST: request = Make<ActivePaymentCardListRequest>(data, this); break;
        case REQUEST_PAYMENT_CARD_TYPE: request = Make<PaymentCardTypeRequest>(data, this); break;
        case REQUEST_USER_SIGN_UP: request = Make<UserSignUpRequest>(data, this); break;
        default: return nullptr;
    }
    request->SetCacheMode(GetCacheOn(type));
    request->SetCacheDir(GetCacheDir(type));
    return request;
}

int RequestManager::GetRequestPriority(RequestType type, int adjustment)
{
    int base = 500;
    switch (type) {
        case REQUEST_IMAGE:
        case REQUEST_TRACK_PRICE: base = 1000; break;
        case REQUEST_PREVIEW:
        case REQUEST_PREVIEW_DOWNLOAD:
        case REQUEST_FILE_DOWNLOAD: base = 10; break;
        default: break;
    }
    int priority = base + adjustment;
    return priority < 0 ? 0 : priority;
}

String RequestManager::GetGenreTag(GenreType genre) const
{
    static const char* const kTags[] = {
        "pop",        "rock",        "alternative-indie", "electronica",     "dance", "jazz", "hip-hop-rap",
        "comedy",     "blues",       "randb-soul",        "hard-rock-metal", "world", "folk", "reggae",
        "soundtrack", "compilation", "new-age",           "classical"};
    return genre < 18 ? String(kTags[genre]) : String();
}

int RequestManager::Queue(RequestType type, const RequestData& data, int adjustment)
{
    return AddWaitingQueue(type, data, GetRequestPriority(type, adjustment));
}

int RequestManager::QueueWith(RequestType type, const String& param1, int page, int index, const String& param2)
{
    RequestData data;
    data.strParam1 = param1;
    data.strParam2 = param2;
    data.iPage = page;
    data.iIndex = index;
    return Queue(type, data);
}

int RequestManager::RequestTopAlbum(const String& toDate) { return QueueWith(REQUEST_TOP_ALBUM, toDate); }
int RequestManager::RequestFeaturedAlbum() { return Queue(REQUEST_FEATURED_ALBUM, RequestData()); }
int RequestManager::RequestNewRelease(const String& fromDate, const String& toDate)
{
    return QueueWith(REQUEST_NEW_RELEASE, fromDate, 0, -1, toDate);
}
int RequestManager::RequestAlbum(const String& releaseId, int index)
{
    return QueueWith(REQUEST_ALBUM, releaseId, 0, index);
}
int RequestManager::RequestArtist(const String& artistId) { return QueueWith(REQUEST_ARTIST, artistId); }
int RequestManager::RequestSearchAlbum(const String& keyword, int page)
{
    return QueueWith(REQUEST_SEARCH_ALBUM, keyword, page);
}
int RequestManager::RequestSearchArtist(const String& keyword, int page)
{
    return QueueWith(REQUEST_SEARCH_ARTIST, keyword, page);
}
int RequestManager::RequestSearchTrack(const String& keyword, int page)
{
    return QueueWith(REQUEST_SEARCH_TRACK, keyword, page);
}
int RequestManager::RequestCreateBasket() { return Queue(REQUEST_CREATE_BASKET, RequestData()); }
int RequestManager::RequestDeleteBasketItem(const String& basketId, const String& itemId, int index)
{
    return QueueWith(REQUEST_DELETE_BASKET_ITEM, basketId, 0, index, itemId);
}
int RequestManager::RequestGenreTopAlbum(GenreType genre, int page)
{
    return QueueWith(REQUEST_GENRE_TOP_ALBUM, GetGenreTag(genre), page);
}
int RequestManager::RequestGenreNewAlbum(GenreType genre, int page)
{
    return QueueWith(REQUEST_GENRE_NEW_ALBUM, GetGenreTag(genre), page);
}
int RequestManager::RequestArtistAlbum(const String& artistId, int page)
{
    return QueueWith(REQUEST_ARTIST_ALBUM, artistId, page);
}
int RequestManager::RequestArtistTopTrack(const String& artistId, int page)
{
    return QueueWith(REQUEST_ARTIST_TOP_TRACK, artistId, page);
}
int RequestManager::RequestSimilarAlbum(const String& releaseId, int page)
{
    return QueueWith(REQUEST_SIMILAR_ALBUM, releaseId, page);
}

int RequestManager::RequestTopTrack(const String& toDate) { return QueueWith(REQUEST_TOP_TRACK, toDate); }

int RequestManager::RequestTrack(const String& trackId, int index)
{
    RequestData data;
    data.strParam1 = trackId;
    data.iIndex = index;
    return Queue(REQUEST_TRACK, data);
}

int RequestManager::RequestImage(ImageType type, const String& ownerKey, const String& url, bool cacheOn, int index,
                                 int groupIndex, int itemIndex)
{
    RequestData data;
    data.eImageType = type;
    data.strParam1 = ownerKey;
    data.strUrl = url;
    data.bCacheOn = cacheOn;
    data.iIndex = index;
    data.iGroupIndex = groupIndex;
    data.iItemIndex = itemIndex;
    return Queue(REQUEST_IMAGE, data);
}

int RequestManager::RequestPreview(const String& trackId) { return QueueWith(REQUEST_PREVIEW, trackId); }

int RequestManager::RequestPreviewDownload(const String& trackId, const String& url, const String& filePath,
                                           bool internal)
{
    RequestData data;
    data.strParam1 = trackId;
    data.strUrl = url;
    data.strParam2 = filePath;
    data.bOption = internal;
    return Queue(REQUEST_PREVIEW_DOWNLOAD, data);
}

int RequestManager::RequestFileDownload(const String& url, const String& filePath, const String& trackId,
                                        long long offset)
{
    RequestData data;
    data.strUrl = url;
    data.strParam1 = filePath;
    data.strParam2 = trackId;
    // Offsets past what an int holds are the temporary file's own length (-1).
    data.iPage = offset <= 0 ? 0 : offset > 0x7FFFFFFF ? -1 : static_cast<int>(offset);
    return Queue(REQUEST_FILE_DOWNLOAD, data);
}

int RequestManager::RequestTrack2(const String& trackId, int index)
{
    RequestData data;
    data.strParam1 = trackId;
    data.iIndex = index;
    return Queue(REQUEST_TRACK2, data);
}

int RequestManager::RequestTrackPrice(const String& releaseId, const String& trackId, int index, int page,
                                      int groupIndex, int itemIndex)
{
    RequestData data;
    data.strParam1 = releaseId;
    data.strParam2 = trackId;
    data.iIndex = index;
    data.iPage = page;
    data.iGroupIndex = groupIndex;
    data.iItemIndex = itemIndex;
    return Queue(REQUEST_TRACK_PRICE, data);
}

int RequestManager::RequestTrackUnderAlbum(const String& releaseId, int page, int index)
{
    RequestData data;
    data.strParam1 = releaseId;
    data.iPage = page;
    data.iIndex = index;
    return Queue(REQUEST_TRACK_UNDER_ALBUM, data);
}

int RequestManager::RequestTrackToAddAlbum(const String& releaseId, int page, int index)
{
    RequestData data;
    data.strParam1 = releaseId;
    data.iPage = page;
    data.iIndex = index;
    return Queue(REQUEST_TRACK_TO_ADD_ALBUM, data);
}

int RequestManager::RequestBasketInfo(const String& basketId) { return QueueWith(REQUEST_BASKET_INFO, basketId); }

int RequestManager::RequestAddToBasket(const String& basketId, const String& releaseId, const String& trackId,
                                       int index, int groupIndex, int itemIndex)
{
    RequestData data;
    data.strParam1 = basketId;
    data.strParam2 = releaseId;
    data.strParam3 = trackId;
    data.iIndex = index;
    data.iGroupIndex = groupIndex;
    data.iItemIndex = itemIndex;
    return Queue(REQUEST_ADD_TO_BASKET, data);
}

int RequestManager::RequestOauthToken() { return Queue(REQUEST_OAUTH_TOKEN, RequestData()); }
int RequestManager::RequestOauthAuthenticating() { return Queue(REQUEST_OAUTH_AUTHENTICATING, RequestData()); }
int RequestManager::RequestOauthAccessToken() { return Queue(REQUEST_OAUTH_ACCESS_TOKEN, RequestData()); }

int RequestManager::RequestUserLocker(int page, const String& sortOrder)
{
    RequestData data;
    data.iPage = page;
    data.strParam2 = sortOrder;
    return Queue(REQUEST_USER_LOCKER, data);
}

int RequestManager::RequestPurchaseBasket(const String& basketId)
{
    return QueueWith(REQUEST_PURCHASE_BASKET, basketId);
}

int RequestManager::RequestAddPaymentCard(const String& cardQuery)
{
    return QueueWith(REQUEST_ADD_PAYMENT_CARD, cardQuery);
}

int RequestManager::RequestDeletePaymentCard(const String& cardId)
{
    return QueueWith(REQUEST_DELETE_PAYMENT_CARD, cardId);
}

int RequestManager::RequestSelectDefaultCard(const String& cardId)
{
    return QueueWith(REQUEST_SELECT_PAYMENT_CARD, cardId);
}

int RequestManager::RequestActivePaymentCardList() { return Queue(REQUEST_ACTIVE_PAYMENT_CARD_LIST, RequestData()); }
int RequestManager::RequestUserSignUp() { return Queue(REQUEST_USER_SIGN_UP, RequestData()); }
int RequestManager::RequestCardType() { return Queue(REQUEST_PAYMENT_CARD_TYPE, RequestData()); }

int RequestManager::RequestBuyNow(const String& trackId, const String& releaseId, float price)
{
    RequestData data;
    data.strParam1 = trackId;
    data.strParam2 = releaseId;
    data.fPrice = price;
    return Queue(REQUEST_PURCHASE_BUY_NOW, data);
}
