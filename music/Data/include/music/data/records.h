#pragma once

#include <map>
#include <memory>
#include <string>

#include "kwd/base/object.h"
#include "kwd/base/string.h"

// The records that web-service replies fill; the data manager owns them once stored.

struct Track : Kwd::Base::Object {
    Kwd::Base::String strId, strTitle, strArtistId, strArtistName, strReleaseId, strReleaseTitle;
    Kwd::Base::String strImageSmall, strImageMedium, strImageBig;
    Kwd::Base::String strCurrency, strFormattedPrice;
    Kwd::Base::String strBitmapIdSmall, strBitmapIdMedium, strBitmapIdBig;
    float fPrice = 0;
    int iDuration = 0;
};

// One country's entry of the service file.
struct ServiceData : Kwd::Base::Object {
    Kwd::Base::String strCountryCode, strHelpUrl, strShopId;
};

struct Album : Kwd::Base::Object {
    Kwd::Base::String strId, strTitle, strArtistId, strArtistName, strReleaseDate, strLabel;
    Kwd::Base::String strImageSmall, strImageMedium, strImageBig;
    Kwd::Base::String strCurrency, strFormattedPrice;
    Kwd::Base::String strBitmapIdSmall, strBitmapIdMedium, strBitmapIdBig;
    float fPrice = 0;
};

struct Artist : Kwd::Base::Object {
    Kwd::Base::String strId, strName, strImageSmall, strImageMedium, strImageBig;
    Kwd::Base::String strBitmapIdSmall, strBitmapIdMedium, strBitmapIdBig;
};

// One entry of the album chart, and of the editorial feed.
struct TopAlbum : Kwd::Base::Object {
    Kwd::Base::String albumId, position, change;
};

struct FeaturedAlbum : Kwd::Base::Object {
    Kwd::Base::String releaseId, title, description;
};

struct TopTrack : Kwd::Base::Object {
    Kwd::Base::String strId, strPosition, strChange;
};

struct BasketItem : Kwd::Base::Object {
    Kwd::Base::String strId, strType, strItemName, strArtistName, strTrackId, strReleaseId;
    Kwd::Base::String strCurrency, strFormattedPrice;
    float fPrice = 0;
};

struct DownloadUrl : Kwd::Base::Object {
    Kwd::Base::String strUrl, strFormatId, strFileFormat;
    int iBitRate = 0;
    bool bDrmFree = false;
};

struct LockerTrack : Kwd::Base::Object {
    Kwd::Base::String strId, strTitle, strVersion, strArtistId, strArtistName, strArtistAppearsAs, strArtistUrl, strUrl,
        strPurchaseDate;
    int iRemainingDownloads = 0;
    std::map<std::string, std::unique_ptr<DownloadUrl>> mapDownloadUrls;  // by format id
};

struct LockerRelease : Kwd::Base::Object {
    Kwd::Base::String strId, strTitle, strVersion, strType, strArtistId, strArtistName, strArtistAppearsAs,
        strArtistUrl, strUrl, strImage;
    std::map<std::string, std::unique_ptr<LockerTrack>> mapTracks;  // by track id
};

struct Card : Kwd::Base::Object {
    Kwd::Base::String strId, strLast4Digits, strType;
    bool bDefault = false;
};

// One bought track as the locker lists it, with the download chosen for it.
struct PurchasedTrackInfo : Kwd::Base::Object {
    enum Status : unsigned char { DOWNLOADABLE = 0, DOWNLOADED = 1, PARTLY = 2, NO_DOWNLOADS_LEFT = 3, QUEUED = 4 };
    Kwd::Base::String strAlbumId, strTrackId, strDownloadUrl, strFileFormat;
    int iBitRate = 0;
    int iRemainingDownloads = 0;
    Status eStatus = DOWNLOADABLE;
    // Without the downloader's file list here, a track is downloadable unless none is left.
    void UpdateStatus() { eStatus = iRemainingDownloads <= 0 ? NO_DOWNLOADS_LEFT : DOWNLOADABLE; }
};

// A track on the phone, by the three texts the caller gave; the first is never empty.
struct DeviceTrack : Kwd::Base::Object {
    Kwd::Base::String strFirst, strSecond, strThird;
};

struct PurchasedAlbumInfo : Kwd::Base::Object {
    Kwd::Base::String strAlbumId;
    int iTrackCount = 0;
    int iDoneCount = 0;
};
