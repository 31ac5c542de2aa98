#pragma once

#include "music/request/base_request.h"

// What every call class of the music service shares: reply-status checking on, progress
// off, the type fixed at construction, and one way to report success.
class MusicRequest : public BaseRequest {
public:
    MusicRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
        : BaseRequest(data, manager, true, false)
    {
        requestType_ = type;
    }

protected:
    bool Complete()
    {
        listeners_.OnRequestCompleted(requestType_, &requestData_);
        return true;
    }
    bool Refuse(RequestError error)
    {
        requestError_ = error;
        return false;
    }
};

// Replaces every occurrence of each placeholder, in order.
Kwd::Base::String FillTemplate(Kwd::Base::String text,
                               std::initializer_list<std::pair<const char*, Kwd::Base::String>> values);
// A catalogue call's URL: "http://", the service's host and the template (ServerApi), with
// "&oauth_consumer_key=" and the key, and "&country=" and the store country code, appended.
Kwd::Base::String CatalogueUrl(const char* pathAndQuery);
