#pragma once

#include "music/request/music_request.h"

class TiXmlElement;
struct Album;

// The catalogue's album calls, one class each over one reader: the album chart (2), new
// releases (5), album details (6), artist details (7), genre top and new albums (19, 20),
// an artist's albums and top tracks (21, 22), similar albums (23), and the three searches
// (12 albums, 13 artists, 14 tracks).
class AlbumListRequest : public MusicRequest {
public:
    AlbumListRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;

private:
    bool ReadChart(TiXmlElement* root);
    bool ReadNewReleases(TiXmlElement* root);
    void ReadTagged(TiXmlElement* root);
    void ReadSimilar(TiXmlElement* root);
    void ReadArtistAlbums(TiXmlElement* root);
    void ReadArtistTopTracks(TiXmlElement* root);
    void ReadSearch(TiXmlElement* root);
};

#define MUSIC_ALBUM_REQUEST(Name, Type)                                                                       \
    class Name : public AlbumListRequest {                                                                    \
    public:                                                                                                   \
        Name(const RequestData& data, BaseRequestManager* manager) : AlbumListRequest(data, manager, Type) {} \
    }
MUSIC_ALBUM_REQUEST(TopAlbumRequest, REQUEST_TOP_ALBUM);
MUSIC_ALBUM_REQUEST(NewReleaseRequest, REQUEST_NEW_RELEASE);
MUSIC_ALBUM_REQUEST(AlbumRequest, REQUEST_ALBUM);
MUSIC_ALBUM_REQUEST(ArtistRequest, REQUEST_ARTIST);
MUSIC_ALBUM_REQUEST(GenreTopAlbumRequest, REQUEST_GENRE_TOP_ALBUM);
MUSIC_ALBUM_REQUEST(GenreNewAlbumRequest, REQUEST_GENRE_NEW_ALBUM);
MUSIC_ALBUM_REQUEST(ArtistAlbumRequest, REQUEST_ARTIST_ALBUM);
MUSIC_ALBUM_REQUEST(ArtistTopTrackRequest, REQUEST_ARTIST_TOP_TRACK);
MUSIC_ALBUM_REQUEST(SimilarAlbumRequest, REQUEST_SIMILAR_ALBUM);
MUSIC_ALBUM_REQUEST(SearchAlbumRequest, REQUEST_SEARCH_ALBUM);
MUSIC_ALBUM_REQUEST(SearchArtistRequest, REQUEST_SEARCH_ARTIST);
MUSIC_ALBUM_REQUEST(SearchTrackRequest, REQUEST_SEARCH_TRACK);
#undef MUSIC_ALBUM_REQUEST

// The editorial feed (4): every child of the root is a featured album.
class FeaturedAlbumRequest : public MusicRequest {
public:
    FeaturedAlbumRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};
