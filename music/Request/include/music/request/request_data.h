#pragma once

#include <cstdint>

#include "kwd/base/object.h"
#include "kwd/base/string.h"

// The music web service's calls, by number; 30 and 36 to 41 have no class.
enum RequestType : std::uint8_t {
    REQUEST_NONE = 0,
    REQUEST_IMAGE = 1,
    REQUEST_TOP_ALBUM = 2,
    REQUEST_TOP_TRACK = 3,
    REQUEST_FEATURED_ALBUM = 4,
    REQUEST_NEW_RELEASE = 5,
    REQUEST_ALBUM = 6,
    REQUEST_ARTIST = 7,
    REQUEST_TRACK = 8,
    REQUEST_TRACK_PRICE = 9,
    REQUEST_TRACK_UNDER_ALBUM = 10,
    REQUEST_TRACK_TO_ADD_ALBUM = 11,
    REQUEST_SEARCH_ALBUM = 12,
    REQUEST_SEARCH_ARTIST = 13,
    REQUEST_SEARCH_TRACK = 14,
    REQUEST_CREATE_BASKET = 15,
    REQUEST_BASKET_INFO = 16,
    REQUEST_ADD_TO_BASKET = 17,
    REQUEST_DELETE_BASKET_ITEM = 18,
    REQUEST_GENRE_TOP_ALBUM = 19,
    REQUEST_GENRE_NEW_ALBUM = 20,
    REQUEST_ARTIST_ALBUM = 21,
    REQUEST_ARTIST_TOP_TRACK = 22,
    REQUEST_SIMILAR_ALBUM = 23,
    REQUEST_PREVIEW = 24,
    REQUEST_PREVIEW_DOWNLOAD = 25,
    REQUEST_OAUTH_TOKEN = 26,
    REQUEST_OAUTH_AUTHENTICATING = 27,
    REQUEST_OAUTH_ACCESS_TOKEN = 28,
    REQUEST_USER_LOCKER = 29,
    REQUEST_PURCHASE_BASKET = 31,
    REQUEST_ADD_PAYMENT_CARD = 32,
    REQUEST_DELETE_PAYMENT_CARD = 33,
    REQUEST_SELECT_PAYMENT_CARD = 34,
    REQUEST_ACTIVE_PAYMENT_CARD_LIST = 35,
    REQUEST_USER_SIGN_UP = 42,
    REQUEST_PURCHASE_BUY_NOW = 43,
    REQUEST_PAYMENT_CARD_TYPE = 44,
    REQUEST_FILE_DOWNLOAD = 45,
    REQUEST_TRACK2 = 46,
};
constexpr int kRequestTypeCount = 47;

// Why a request failed, as its listeners hear it.
enum RequestError : std::uint8_t {
    REQUEST_ERROR_SERVER = 0,
    REQUEST_ERROR_FAILED = 1,
    REQUEST_ERROR_IMAGE_FORMAT = 2,
    REQUEST_ERROR_DOWNLOAD_REFUSED = 3,
    REQUEST_ERROR_STORAGE_FULL = 4,
    REQUEST_ERROR_UNAUTHORIZED = 5,
    REQUEST_ERROR_ABORTED = 6,
    REQUEST_ERROR_INTERNAL_STORAGE = 7,
    REQUEST_ERROR_EXTERNAL_STORAGE = 8,
    REQUEST_ERROR_BASKET_FILE = 9,
};

enum ImageType : std::uint8_t { IMAGE_TYPE_NONE = 0 };

// A call's parameters and results; copied by value into the waiting entry and the request.
struct RequestData : Kwd::Base::Object {
    Kwd::Base::String strUrl;
    Kwd::Base::String strParam1;
    Kwd::Base::String strParam2;
    bool bOption = false;
    int iIndex = -1;
    int iQueueIndex = -1;
    ImageType eImageType = IMAGE_TYPE_NONE;
    Kwd::Base::String strParam3;
    Kwd::Base::String strParam4;
    float fPrice = 0;
    int iPage = 0;
    bool bCacheOn = false;
    int iGroupIndex = 0;
    int iItemIndex = 0;
    bool bFlag = false;
    long long iTotal = 0;  // a page total, or a file's length in bytes
};

// What every caller of a web call hears; the data is the request's own, valid during the call.
class IRequestEventListener {
public:
    virtual ~IRequestEventListener() = default;
    virtual void OnRequestHeaderCompleted(RequestType type, RequestData* data) = 0;
    virtual void OnRequestProgress(RequestType type, long received, long total, RequestData* data) = 0;
    virtual void OnRequestCompleted(RequestType type, RequestData* data) = 0;
    virtual void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) = 0;
};
