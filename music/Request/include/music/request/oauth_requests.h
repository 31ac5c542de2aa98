#pragma once

#include <map>
#include <string>

#include "kwd/base/date_time.h"
#include "music/request/music_request.h"

// The sign-in chain: a request token (26), its authorisation with the user's name and
// password (27), and its exchange for the access token (28).
class OauthRequestToken : public MusicRequest {
public:
    OauthRequestToken(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;

protected:
    RequestError HttpStatusError(int status) const override;
    // Takes the server's time from the reply's "Date" field.
    void OnReplyHeader(Kwd::Net::Http::HttpResponse& response) override;
};

class OauthAuthenticatingRequest : public MusicRequest {
public:
    OauthAuthenticatingRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

class OauthAccessToken : public MusicRequest {
public:
    OauthAccessToken(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// Reads a "Date" field ("Sun, 06 Nov 1994 08:49:37 GMT"); false when it is not one.
bool ParseHttpDate(const std::string& text, Kwd::Base::DateTime& time);
