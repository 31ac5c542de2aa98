#pragma once

#include "music/request/music_request.h"

class TiXmlElement;
struct Track;

// The weekly chart (3): the one call whose reply is cached; a chart with no entry is an
// error "1003" and its cached reply goes.
class TopTrackRequest : public MusicRequest {
public:
    TopTrackRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
};

// Track details (8, and 46 with the other cover rule).
class TrackRequest : public MusicRequest {
public:
    TrackRequest(const RequestData& data, BaseRequestManager* manager, RequestType type = REQUEST_TRACK);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

class TrackRequest2 : public TrackRequest {
public:
    TrackRequest2(const RequestData& data, BaseRequestManager* manager) : TrackRequest(data, manager, REQUEST_TRACK2) {}
};

// The price of one track, looked for page by page through its release; the search ends at
// the release's last page.
class TrackPriceRequest : public MusicRequest {
public:
    static constexpr int kPageSize = 200;
    TrackPriceRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// The tracks of a release (10), or those offered for a user album (11), 200 a page; the
// listeners hear once, after the last page.
class TrackUnderAlbumRequest : public MusicRequest {
public:
    static constexpr int kPageSize = 200;
    TrackUnderAlbumRequest(const RequestData& data, BaseRequestManager* manager,
                           RequestType type = REQUEST_TRACK_UNDER_ALBUM);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

class TrackToAddAlbumRequest : public TrackUnderAlbumRequest {
public:
    TrackToAddAlbumRequest(const RequestData& data, BaseRequestManager* manager)
        : TrackUnderAlbumRequest(data, manager, REQUEST_TRACK_TO_ADD_ALBUM)
    {}
};

// Reads a "track" element into a new record. Cover rule A gives the small and medium covers
// "_100.", rule B keeps the small one as received.
enum class CoverRule { A, B };
Track* ReadTrack(TiXmlElement* element, CoverRule rule, bool withPrice, bool withDuration);
