#pragma once

// The catalogue and basket calls' URL templates: path and query after the service's host.
// "CONSUMER_KEY" stands for the consumer key setting and "COUNTRY" for the store country
// code; the other upper-case words are each call's values (CatalogueUrl fills the first two).
namespace ServerApi {

inline constexpr const char* g_strReleaseDetails = "/1.2/release/details?releaseid=RELEASE_ID";
inline constexpr const char* g_strReleaseChart = "/1.2/release/chart?period=week&todate=TO_DATE&pagesize=PAGE_SIZE";
inline constexpr const char* g_strReleaseByDate =
    "/1.2/release/bydate?fromDate=FROM_DATE&toDate=TO_DATE&pageSize=PAGE_SIZE";
inline constexpr const char* g_strReleaseByTagNew = "/1.2/release/bytag/new?tags=GENRE&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strReleaseByTagTop = "/1.2/release/bytag/top?tags=GENRE&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strReleaseRecommend =
    "/1.2/release/recommend?releaseid=RELEASE_ID&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strArtistDetails = "/1.2/artist/details?artistid=ARTIST_ID";
inline constexpr const char* g_strArtistReleases =
    "/1.2/artist/releases?artistid=ARTIST_ID&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strArtistTopTracks =
    "/1.2/artist/toptracks?artistid=ARTIST_ID&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strTrackDetails = "/1.2/track/details?trackid=TRACK_ID";
inline constexpr const char* g_strTrackChart = "/1.2/track/chart?period=week&toDate=TO_DATE&PageSize=PAGE_SIZE";
inline constexpr const char* g_strReleaseTracks =
    "/1.2/release/tracks?releaseid=RELEASE_ID&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strBasket = "/1.2/basket?basketid=BASKET_ID";
inline constexpr const char* g_strBasketCreate = "/1.2/basket/create?";
inline constexpr const char* g_strBasketAddItem =
    "/1.2/basket/additem?basketid=BASKET_ID&releaseid=RELEASE_ID&TRACK_ID_OPTION";
inline constexpr const char* g_strBasketRemoveItem = "/1.2/basket/removeitem?basketid=BASKET_ID&itemid=ITEM_ID";
inline constexpr const char* g_strReleaseSearch =
    "/1.2/release/search?q=Q_KEYWORD&type=TYPE&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strArtistSearch = "/1.2/artist/search?q=Q_KEYWORD&page=PAGE_NO&pageSize=PAGE_SIZE";
inline constexpr const char* g_strTrackSearch = "/1.2/track/search?q=Q_KEYWORD&page=PAGE_NO&pageSize=PAGE_SIZE";

}  // namespace ServerApi
