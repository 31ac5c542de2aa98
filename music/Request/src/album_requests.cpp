#include "music/request/album_requests.h"

#include "music/data/data_manager.h"
#include "music/request/catalogue_requests.h"
#include "music/request/server_api.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "music/util/log.h"
#include "request_parts.h"

using Kwd::Base::String;
using List = DataManager::List;
using request_parts::Covered;
using request_parts::Data;
using request_parts::Number;
using request_parts::StoreTrack;

namespace {

// What of a release element a reply carries.
struct AlbumParts {
    bool releaseDate = true;
    bool price = true;
    bool priceValue = true;
    bool label = true;
};

Album* ReadAlbum(TiXmlElement* release, AlbumParts parts)
{
    Album* album = request_parts::ReadReleaseHead(release);
    if (parts.releaseDate) {
        album->strReleaseDate = Xml::Text(release, "releaseDate");
    }
    if (parts.price) {
        TiXmlElement* price = Xml::Child(release, "price");
        album->strCurrency = Xml::Text(price, "currency");
        album->strFormattedPrice = Xml::Text(price, "formattedPrice");
        if (parts.priceValue) {
            album->fPrice = Xml::Float(Xml::Child(price, "value"));
        }
    }
    if (parts.label) {
        album->strLabel = Xml::Text(Xml::Child(release, "label"), "name");
    }
    return album;
}

// Hands the album to the cache (deleting it when refused) and lists its id.
void StoreAlbum(Album* album, List list, bool listIt = true)
{
    String id = album->strId;
    if (listIt) {
        Data().AddToList(list, id);
    }
    if (!Data().AddAlbum(album)) {
        delete album;
    }
}

const char* TemplateOf(RequestType type)
{
    switch (type) {
        case REQUEST_TOP_ALBUM: return ServerApi::g_strReleaseChart;
        case REQUEST_NEW_RELEASE: return ServerApi::g_strReleaseByDate;
        case REQUEST_ALBUM: return ServerApi::g_strReleaseDetails;
        case REQUEST_ARTIST: return ServerApi::g_strArtistDetails;
        case REQUEST_GENRE_TOP_ALBUM: return ServerApi::g_strReleaseByTagTop;
        case REQUEST_GENRE_NEW_ALBUM: return ServerApi::g_strReleaseByTagNew;
        case REQUEST_ARTIST_ALBUM: return ServerApi::g_strArtistReleases;
        case REQUEST_ARTIST_TOP_TRACK: return ServerApi::g_strArtistTopTracks;
        case REQUEST_SIMILAR_ALBUM: return ServerApi::g_strReleaseRecommend;
        case REQUEST_SEARCH_ALBUM: return ServerApi::g_strReleaseSearch;
        case REQUEST_SEARCH_ARTIST: return ServerApi::g_strArtistSearch;
        default: return ServerApi::g_strTrackSearch;
    }
}

}  // namespace

AlbumListRequest::AlbumListRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : MusicRequest(data, manager, type)
{}

bool AlbumListRequest::Request()
{
    const bool search = requestType_ >= REQUEST_SEARCH_ALBUM && requestType_ <= REQUEST_SEARCH_TRACK;
    const String& id = requestData_.strParam1;
    requestData_.strUrl = FillTemplate(CatalogueUrl(TemplateOf(requestType_)),
                                       {{"RELEASE_ID", id},
                                        {"ARTIST_ID", id},
                                        {"GENRE", id},
                                        {"Q_KEYWORD", id},
                                        {"FROM_DATE", id},
                                        {"TO_DATE", requestType_ == REQUEST_NEW_RELEASE ? requestData_.strParam2 : id},
                                        {"TYPE", String("album,single")},
                                        {"PAGE_NO", Number(requestData_.iPage)},
                                        {"PAGE_SIZE", String(search ? "100" : "20")}});
    MUSIC_LOG(LOGTYPE_DEBUG, "AlbumListRequest", "Catalogue request : %ls", requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

void AlbumListRequest::RequestErrorOccurred()
{
    // A failed chart or release list is not served from the cache later.
    if (requestType_ == REQUEST_TOP_ALBUM || requestType_ == REQUEST_NEW_RELEASE) {
        String key(url_);
        key.Append(postBody_);
        RemoveCacheFile(key);
    }
    BaseRequest::RequestErrorOccurred();
}

bool AlbumListRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    switch (requestType_) {
        case REQUEST_TOP_ALBUM:
            if (!ReadChart(root)) {
                return false;
            }
            break;
        case REQUEST_NEW_RELEASE:
            if (!ReadNewReleases(root)) {
                return false;
            }
            break;
        case REQUEST_ALBUM:
            if (TiXmlElement* release = Xml::Child(root, "release")) {
                StoreAlbum(ReadAlbum(release, AlbumParts()), List::Count, false);
            }
            break;
        case REQUEST_ARTIST:
            if (TiXmlElement* element = Xml::Child(root, "artist")) {
                auto* artist = new Artist();
                artist->strId = Xml::Attribute(element, "id");
                artist->strName = Xml::Text(element, "name");
                String image = Xml::Text(element, "image");
                artist->strImageSmall = Covered(image, "_100.");
                artist->strImageMedium = artist->strImageSmall;
                artist->strImageBig = Covered(image, "_350.");
                if (!Data().AddArtist(artist)) {
                    delete artist;
                }
            }
            break;
        case REQUEST_GENRE_TOP_ALBUM:
        case REQUEST_GENRE_NEW_ALBUM: ReadTagged(root); break;
        case REQUEST_SIMILAR_ALBUM: ReadSimilar(root); break;
        case REQUEST_ARTIST_ALBUM: ReadArtistAlbums(root); break;
        case REQUEST_ARTIST_TOP_TRACK: ReadArtistTopTracks(root); break;
        default: ReadSearch(root); break;
    }
    return Complete();
}

bool AlbumListRequest::ReadChart(TiXmlElement* root)
{
    Data().RemoveAllTopAlbum();
    for (TiXmlElement* item = Xml::Child(root, "chart", "chartItem"); item != nullptr;
         item = item->NextSiblingElement()) {
        auto* entry = new TopAlbum();
        entry->position = Xml::Text(item, "position");
        entry->change = Xml::Text(item, "change");
        Album* album = ReadAlbum(Xml::Child(item, "release"), {true, true, true, false});
        entry->albumId = album->strId;
        if (!Data().AddTopAlbum(entry)) {
            delete entry;
        }
        StoreAlbum(album, List::Count, false);
    }
    if (Data().GetTopAlbumCount() > 0) {
        return true;
    }
    Data().SetErrorCode(String("1003"));
    return Refuse(REQUEST_ERROR_SERVER);
}

bool AlbumListRequest::ReadNewReleases(TiXmlElement* root)
{
    Data().RemoveAllNewRelease();
    for (TiXmlElement* release = Xml::Child(root, "releases", "release"); release != nullptr;
         release = release->NextSiblingElement()) {
        StoreAlbum(ReadAlbum(release, AlbumParts()), List::NewRelease);
    }
    if (Data().GetNewReleaseCount() > 0) {
        return true;
    }
    Data().SetErrorCode(String("1003"));
    return Refuse(REQUEST_ERROR_SERVER);
}

void AlbumListRequest::ReadTagged(TiXmlElement* root)
{
    const bool top = requestType_ == REQUEST_GENRE_TOP_ALBUM;
    const List list = top ? List::GenreTopAlbum : List::GenreNewAlbum;
    TiXmlElement* results = Xml::Child(root, "taggedResults");
    if (results == nullptr) {
        return;
    }
    if (Xml::Int(Xml::Child(results, "page")) == 1) {
        Data().RemoveAllOfList(list);
    }
    if (!top) {
        Data().SetListTotal(list, Xml::Int(Xml::Child(results, "totalItems")));
    }
    for (TiXmlElement* item = Xml::Child(results, "taggedItem"); item != nullptr; item = item->NextSiblingElement()) {
        StoreAlbum(ReadAlbum(Xml::Child(item, "release"), {true, false, false, false}), list);
    }
}

void AlbumListRequest::ReadSimilar(TiXmlElement* root)
{
    TiXmlElement* results = Xml::Child(root, "recommendations");
    if (results == nullptr) {
        return;
    }
    if (Xml::Int(Xml::Child(results, "page")) == 1) {
        Data().RemoveAllSimilarAlbum();
    }
    Data().SetListTotal(List::SimilarAlbum, Xml::Int(Xml::Child(results, "totalItems")));
    for (TiXmlElement* item = Xml::Child(results, "recommendedItem"); item != nullptr;
         item = item->NextSiblingElement()) {
        StoreAlbum(ReadAlbum(Xml::Child(item, "release"), AlbumParts()), List::SimilarAlbum);
    }
}

void AlbumListRequest::ReadArtistAlbums(TiXmlElement* root)
{
    if (requestData_.iPage == 1) {
        Data().RemoveAllArtistAlbum();
    }
    TiXmlElement* releases = Xml::Child(root, "releases");
    Data().SetListTotal(List::ArtistAlbum, Xml::Int(Xml::Child(releases, "totalItems")));
    for (TiXmlElement* release = Xml::Child(releases, "release"); release != nullptr;
         release = release->NextSiblingElement()) {
        StoreAlbum(ReadAlbum(release, {true, true, false, true}), List::ArtistAlbum);
    }
}

void AlbumListRequest::ReadArtistTopTracks(TiXmlElement* root)
{
    if (requestData_.iPage == 1) {
        Data().RemoveAllArtistTopTrack();
    }
    TiXmlElement* tracks = Xml::Child(root, "tracks");
    Data().SetListTotal(List::ArtistTopTrack, Xml::Int(Xml::Child(tracks, "totalItems")));
    for (TiXmlElement* element = Xml::Child(tracks, "track"); element != nullptr;
         element = element->NextSiblingElement()) {
        Track* track = ReadTrack(element, CoverRule::A, false, false);
        Data().AddArtistTopTrack(track->strId);
        StoreTrack(track);
    }
}

void AlbumListRequest::ReadSearch(TiXmlElement* root)
{
    TiXmlElement* results = Xml::Child(root, "searchResults");
    if (results == nullptr) {
        return;
    }
    const List list = requestType_ == REQUEST_SEARCH_ALBUM    ? List::SearchAlbum
                      : requestType_ == REQUEST_SEARCH_ARTIST ? List::SearchArtist
                                                              : List::SearchTrack;
    if (Xml::Int(Xml::Child(results, "page")) == 1) {
        Data().RemoveAllOfList(list);
    }
    Data().SetListTotal(list, Xml::Int(Xml::Child(results, "totalItems")));
    for (TiXmlElement* result = Xml::Child(results, "searchResult"); result != nullptr;
         result = result->NextSiblingElement()) {
        if (list == List::SearchAlbum) {
            StoreAlbum(ReadAlbum(Xml::Child(result, "release"), AlbumParts()), list);
        } else if (list == List::SearchArtist) {
            TiXmlElement* element = Xml::Child(result, "artist");
            auto* artist = new Artist();
            artist->strId = Xml::Attribute(element, "id");
            artist->strName = Xml::Text(element, "name");
            String image = Xml::Text(element, "image");
            artist->strImageSmall = Covered(image, "_100.");
            artist->strImageMedium = artist->strImageSmall;
            artist->strImageBig = Covered(image, "_350.");
            Data().AddSearchArtist(artist->strId);
            if (!Data().AddArtist(artist)) {
                delete artist;
            }
        } else {
            Track* track = ReadTrack(Xml::Child(result, "track"), CoverRule::A, false, false);
            if (Data().GetSearchTrack(track->strId) != nullptr) {
                delete track;
                continue;
            }
            Data().AddSearchTrack(track->strId);
            StoreTrack(track);
        }
    }
}

FeaturedAlbumRequest::FeaturedAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_FEATURED_ALBUM)
{}

bool FeaturedAlbumRequest::Request()
{
    const ServiceSettings& settings = ServiceSettings::Current();
    String url("http://");
    url.Append(settings.feedHost.IsEmpty() ? settings.apiHost : settings.feedHost);
    url.Append("/stores/assets/zirevivadirazedi/editorialdata.aspx?shop=SHOP");
    requestData_.strUrl = FillTemplate(url, {{"SHOP", Data().GetShopID()}});
    MUSIC_LOG(LOGTYPE_DEBUG, "FeaturedAlbumRequest", "Featured album request : %ls", requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

bool FeaturedAlbumRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    if (body == nullptr || body->GetLimit() == 0) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    std::string text(reinterpret_cast<const char*>(body->GetPointer()), static_cast<std::size_t>(body->GetLimit()));
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    Data().RemoveAllFeaturedAlbum();
    for (TiXmlElement* item = root->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        auto* entry = new FeaturedAlbum();
        entry->releaseId = Xml::Attribute(item, "releaseid");
        entry->title = Xml::Attribute(item, "title");
        entry->description = Xml::Attribute(item, "description");
        if (!Data().AddFeaturedAlbum(entry)) {
            delete entry;
        }
    }
    return Complete();
}
