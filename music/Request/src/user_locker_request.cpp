#include "music/request/user_locker_request.h"

#include "music/data/data_manager.h"
#include "music/request/oauth.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::Data;
using request_parts::Number;

namespace {

// The download of a track: the first MP3; else the first format offered, or a later one
// when the one taken has no URL.
void ChooseDownload(TiXmlElement* lockerTrack, PurchasedTrackInfo& track)
{
    bool taken = false;
    for (TiXmlElement* d = Xml::Child(lockerTrack, "downloadUrls", "downloadUrl"); d != nullptr;
         d = d->NextSiblingElement("downloadUrl")) {
        TiXmlElement* fileFormat = Xml::Child(d, "format", "fileFormat");
        if (fileFormat == nullptr) {
            continue;
        }
        String format;
        Xml::Text(fileFormat).ToUpper(format);
        String url = Xml::Text(d, "url");
        int bitRate = Xml::Int(Xml::Child(d, "format", "bitRate"));
        bool mp3 = format == String("MP3");
        if (mp3 || !taken || track.strDownloadUrl.IsEmpty()) {
            track.strFileFormat = format;
            track.iBitRate = bitRate;
            track.strDownloadUrl = url;
            taken = true;
        }
        if (mp3) {
            return;
        }
    }
}

// The catalogue record of a bought album, for its row: title, artist and cover; an album
// already known keeps its record.
void StoreLockerAlbum(TiXmlElement* release, const String& albumId)
{
    if (Data().GetAlbum(albumId) != nullptr) {
        return;
    }
    Album* album = request_parts::ReadReleaseHead(release);
    if (!Data().AddAlbum(album)) {
        delete album;
    }
}

}  // namespace

UserLockerRequest::UserLockerRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_USER_LOCKER)
{}

bool UserLockerRequest::Request()
{
    String url = ServiceSettings::Current().HttpsUrl("/1.2/user/locker");
    url.Append("?pagesize=T_LOCKER_PAGESIZE&page=T_LOCKER_REQPAGE");
    url = FillTemplate(url, {{"T_LOCKER_PAGESIZE", Number(Data().GetLockerPageSize())},
                             {"T_LOCKER_REQPAGE", Number(requestData_.iPage)}});
    if (!requestData_.strParam2.IsEmpty()) {
        url.Append("&sort=");
        url.Append(OAuth::UrlEncodeEx(requestData_.strParam2));
    }
    return RequestSigned(String("GET"), url, Data().GetOauthAccessToken(), Data().GetOauthAccessTokenSecret());
}

bool UserLockerRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    DataManager& data = Data();
    if (requestData_.iPage == 1) {
        data.RemoveAllPurchasedTracks();
        data.RemoveAllPurchasedAlbums();
    }
    int releases = 0;
    for (TiXmlElement* r = Xml::Child(Xml::Child(root, "locker"), "lockerReleases", "lockerRelease"); r != nullptr;
         r = r->NextSiblingElement("lockerRelease")) {
        ++releases;
        TiXmlElement* release = Xml::Child(r, "release");
        const String albumId = Xml::Attribute(release, "id");
        if (albumId.IsEmpty()) {
            continue;
        }
        StoreLockerAlbum(release, albumId);
        // A release listed again (on this page or an earlier one) adds its tracks to the
        // album already held, so that its counts cover every track listed.
        std::unique_ptr<PurchasedAlbumInfo> fresh;
        PurchasedAlbumInfo* album = data.GetPurchasedAlbumInfoByAlbumId(albumId);
        if (album == nullptr) {
            fresh = std::make_unique<PurchasedAlbumInfo>();
            fresh->strAlbumId = albumId;
            album = fresh.get();
        }
        for (TiXmlElement* t = Xml::Child(r, "lockerTracks", "lockerTrack"); t != nullptr;
             t = t->NextSiblingElement("lockerTrack")) {
            auto track = std::make_unique<PurchasedTrackInfo>();
            track->strAlbumId = albumId;
            TiXmlElement* info = Xml::Child(t, "track");
            track->strTrackId = Xml::Attribute(info, "id");
            if (data.GetTrack(track->strTrackId) == nullptr && !track->strTrackId.IsEmpty()) {
                auto* record = new Track();
                record->strId = track->strTrackId;
                record->strReleaseId = albumId;
                record->strTitle = Xml::Text(info, "title");
                record->strArtistName = Xml::Text(Xml::Child(info, "artist"), "name");
                if (!data.AddTrack(record)) {
                    delete record;
                }
            }
            track->iRemainingDownloads = Xml::Int(Xml::Child(t, "remainingDownloads"));
            ChooseDownload(t, *track);
            PurchasedTrackInfo* held = track.get();
            if (data.AddTrackToPurchasedList(track.get())) {
                track.release();
                held->UpdateStatus();
                ++album->iTrackCount;
                if (held->eStatus == PurchasedTrackInfo::DOWNLOADED ||
                    held->eStatus == PurchasedTrackInfo::NO_DOWNLOADS_LEFT) {
                    ++album->iDoneCount;
                }
            }
        }
        if (fresh && data.AddAlbumToPurchasedList(fresh.get())) {
            fresh.release();
        }
    }
    requestData_.iTotal = releases;
    return Complete();
}
