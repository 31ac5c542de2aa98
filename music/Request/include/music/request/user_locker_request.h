#pragma once

#include "music/request/music_request.h"

// One page of what the user has bought (29), into the purchased-album and purchased-track
// lists, with the download chosen for every track (MP3 first).
class UserLockerRequest : public MusicRequest {
public:
    UserLockerRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};
