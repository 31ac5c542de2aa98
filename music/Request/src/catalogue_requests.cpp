#include "music/request/catalogue_requests.h"

#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music/request/server_api.h"
#include "music/request/xml_reader.h"
#include "music/util/log.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::Covered;
using request_parts::Data;
using request_parts::Number;
using request_parts::StoreTrack;

namespace {

String ReleaseTracksUrl(const RequestData& data, int pageSize)
{
    return FillTemplate(
        CatalogueUrl(ServerApi::g_strReleaseTracks),
        {{"RELEASE_ID", data.strParam1}, {"PAGE_NO", Number(data.iPage)}, {"PAGE_SIZE", Number(pageSize)}});
}

}  // namespace

Track* ReadTrack(TiXmlElement* element, CoverRule rule, bool withPrice, bool withDuration)
{
    auto* track = new Track();
    track->strId = Xml::Attribute(element, "id");
    track->strTitle = Xml::Text(element, "title");
    TiXmlElement* artist = Xml::Child(element, "artist");
    track->strArtistId = Xml::Attribute(artist, "id");
    track->strArtistName = Xml::Text(artist, "name");
    if (withDuration) {
        track->iDuration = Xml::Int(Xml::Child(element, "duration"));
    }
    TiXmlElement* release = Xml::Child(element, "release");
    track->strReleaseId = Xml::Attribute(release, "id");
    track->strReleaseTitle = Xml::Text(release, "title");
    String image = Xml::Text(release, "image");
    track->strImageSmall = rule == CoverRule::A ? Covered(image, "_100.") : image;
    track->strImageMedium = Covered(image, "_100.");
    track->strImageBig = Covered(image, "_350.");
    if (withPrice) {
        TiXmlElement* price = Xml::Child(element, "price");
        track->strCurrency = Xml::Text(price, "currency");
        track->fPrice = Xml::Float(Xml::Child(price, "value"));
        track->strFormattedPrice = Xml::Text(price, "formattedPrice");
    }
    return track;
}

TopTrackRequest::TopTrackRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_TOP_TRACK)
{}

bool TopTrackRequest::Request()
{
    requestData_.strUrl = FillTemplate(CatalogueUrl(ServerApi::g_strTrackChart),
                                       {{"TO_DATE", requestData_.strParam1}, {"PAGE_SIZE", String("20")}});
    MUSIC_LOG(LOGTYPE_DEBUG, "TopTrackRequest", "Top track request : %ls", requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

bool TopTrackRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    Data().RemoveAllTopTrack();
    TiXmlElement* chart = Xml::Child(root, "chart");
    for (TiXmlElement* item = Xml::Child(chart, "chartItem"); item != nullptr; item = item->NextSiblingElement()) {
        TiXmlElement* trackElement = Xml::Child(item, "track");
        if (trackElement == nullptr) {
            continue;
        }
        auto* entry = new TopTrack();
        entry->strPosition = Xml::Text(item, "position");
        entry->strChange = Xml::Text(item, "change");
        Track* track = ReadTrack(trackElement, CoverRule::A, false, false);
        entry->strId = track->strId;
        if (!Data().AddTopTrack(entry)) {
            delete entry;
        }
        StoreTrack(track);
    }
    if (Data().GetTopTrackCount() > 0) {
        return Complete();
    }
    Data().SetErrorCode(String("1003"));
    return Refuse(REQUEST_ERROR_SERVER);
}

void TopTrackRequest::RequestErrorOccurred()
{
    String key(url_);
    key.Append(postBody_);
    RemoveCacheFile(key);
    BaseRequest::RequestErrorOccurred();
}

TrackRequest::TrackRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : MusicRequest(data, manager, type)
{}

bool TrackRequest::Request()
{
    requestData_.strUrl =
        FillTemplate(CatalogueUrl(ServerApi::g_strTrackDetails), {{"TRACK_ID", requestData_.strParam1}});
    return BaseRequest::Request(requestData_.strUrl);
}

bool TrackRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    if (TiXmlElement* element = Xml::Child(root, "track")) {
        StoreTrack(ReadTrack(element, requestType_ == REQUEST_TRACK ? CoverRule::A : CoverRule::B, false, true));
    }
    return Complete();
}

TrackPriceRequest::TrackPriceRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_TRACK_PRICE)
{}

bool TrackPriceRequest::Request()
{
    requestData_.strUrl = ReleaseTracksUrl(requestData_, kPageSize);
    return BaseRequest::Request(requestData_.strUrl);
}

bool TrackPriceRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    TiXmlElement* tracks = Xml::Child(root, "tracks");
    bool found = false;
    int onPage = 0;
    for (TiXmlElement* track = Xml::Child(tracks, "track"); track != nullptr;
         track = track->NextSiblingElement("track")) {
        ++onPage;
        if (Xml::Attribute(track, "id") != requestData_.strParam2) {
            continue;
        }
        TiXmlElement* price = Xml::Child(track, "price");
        requestData_.strParam3 = Xml::Text(price, "currency");
        requestData_.strParam4 = Xml::Text(price, "formattedPrice");
        requestData_.fPrice = Xml::Float(Xml::Child(price, "value"));
        Data().SetTrackPrice(requestData_.strParam2, requestData_.strParam4, requestData_.strParam3,
                             requestData_.fPrice);
        found = true;
    }
    if (found) {
        return Complete();
    }
    // The release has no further page once this one came short or the total is reached.
    int total = Xml::Int(Xml::Child(tracks, "totalItems"));
    if (onPage == 0 || static_cast<long long>(requestData_.iPage) * kPageSize >= total) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    RequestManager::ms_this->RequestTrackPrice(requestData_.strParam1, requestData_.strParam2, requestData_.iIndex,
                                               requestData_.iPage + 1, -1, -1);
    return true;
}

TrackUnderAlbumRequest::TrackUnderAlbumRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : MusicRequest(data, manager, type)
{}

bool TrackUnderAlbumRequest::Request()
{
    requestData_.strUrl = ReleaseTracksUrl(requestData_, kPageSize);
    return BaseRequest::Request(requestData_.strUrl);
}

bool TrackUnderAlbumRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    const bool underAlbum = requestType_ == REQUEST_TRACK_UNDER_ALBUM;
    DataManager& data = Data();
    if (requestData_.iPage == 1) {
        underAlbum ? data.RemoveAllTrackUnderAlbum() : data.RemoveAllTrackToAddAlbum();
    }
    int total = 0;
    int added = 0;
    if (TiXmlElement* tracks = Xml::Child(root, "tracks")) {
        total = Xml::Int(Xml::Child(tracks, "totalItems"));
        underAlbum ? data.SetTrackUnderAlbumTotal(total) : data.SetTrackToAddAlbumTotal(total);
        for (TiXmlElement* element = Xml::Child(tracks, "track"); element != nullptr;
             element = element->NextSiblingElement()) {
            Track* track = ReadTrack(element, underAlbum ? CoverRule::A : CoverRule::B, true, false);
            bool listed = underAlbum ? data.AddTrackUnderAlbum(track->strId) : data.AddTrackToAddAlbum(track->strId);
            added += listed ? 1 : 0;
            StoreTrack(track);
        }
    }
    int count = underAlbum ? data.GetTrackCountUnderAlbum() : data.GetTrackCountToAddAlbum();
    // Paging ends at the total, at the page that reaches it, or at a page that adds nothing.
    bool more =
        total > 0 && count < total && added > 0 && static_cast<long long>(requestData_.iPage) * kPageSize < total;
    if (!more) {
        return Complete();
    }
    if (underAlbum) {
        RequestManager::ms_this->RequestTrackUnderAlbum(requestData_.strParam1, requestData_.iPage + 1, -1);
    } else {
        RequestManager::ms_this->RequestTrackToAddAlbum(requestData_.strParam1, requestData_.iPage + 1, -1);
    }
    return true;
}
