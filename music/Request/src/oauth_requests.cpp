#include "music/request/oauth_requests.h"

#include <cstdlib>
#include <vector>

#include "music/data/data_manager.h"
#include "music/request/oauth.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::Data;

namespace {

bool ParseNumber(const std::string& text, int& value)
{
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// The token pair under `element` of an "ok" reply, stored only when the reply holds a token
// and its secret: a reply without them is a failed call, never a sign-in without a token.
template <typename Store>
bool ReadTokens(TiXmlElement* root, const char* element, Store store)
{
    TiXmlElement* tokens = Xml::Child(root, element);
    TiXmlElement* token = tokens != nullptr ? Xml::Child(tokens, "oauth_token") : nullptr;
    TiXmlElement* secret = tokens != nullptr ? Xml::Child(tokens, "oauth_token_secret") : nullptr;
    if (token == nullptr || secret == nullptr || Xml::Text(token).IsEmpty()) {
        return false;
    }
    store(Xml::Text(token), true);
    store(Xml::Text(secret), false);
    return true;
}

}  // namespace

bool ParseHttpDate(const std::string& text, Kwd::Base::DateTime& time)
{
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text + " ") {
        if (c == ' ' || c == ',' || c == ':') {
            if (!piece.empty()) {
                pieces.push_back(piece);
            }
            piece.clear();
        } else {
            piece += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (pieces.size() < 7) {
        return false;
    }
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (pieces[2] == kMonths[m]) {
            month = m + 1;
        }
    }
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (month == 0 || !ParseNumber(pieces[1], day) || !ParseNumber(pieces[3], year) || !ParseNumber(pieces[4], hour) ||
        !ParseNumber(pieces[5], minute) || !ParseNumber(pieces[6], second)) {
        return false;
    }
    return !IsFailed(time.SetValue(year, month, day, hour, minute, second));
}

OauthRequestToken::OauthRequestToken(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_OAUTH_TOKEN)
{}

bool OauthRequestToken::Request()
{
    requestType_ = REQUEST_OAUTH_TOKEN;
    Data().SetSigninServerTime(Kwd::Base::DateTime::GetMinValue());
    return RequestSigned(String("GET"), ServiceSettings::Current().HttpsUrl("/1.2/oauth/requesttoken"), String(),
                         String());
}

RequestError OauthRequestToken::HttpStatusError(int status) const
{
    return status == 401 ? REQUEST_ERROR_UNAUTHORIZED : REQUEST_ERROR_FAILED;
}

void OauthRequestToken::OnReplyHeader(Kwd::Net::Http::HttpResponse& response)
{
    std::unique_ptr<Kwd::Base::Collection::IEnumerator> values(response.GetHeader()->GetFieldValuesN(String("Date")));
    if (values == nullptr || IsFailed(values->MoveNext())) {
        return;
    }
    Kwd::Base::DateTime time;
    if (ParseHttpDate(static_cast<const String*>(values->GetCurrent())->ToUtf8(), time)) {
        Data().SetSigninServerTime(time);
    }
}

bool OauthRequestToken::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    const bool read = ReadTokens(root, "oauth_request_token", [](const String& value, bool token) {
        token ? Data().SetOauthRequestToken(value) : Data().SetOauthRequestTokenSecret(value);
    });
    return read ? Complete() : Refuse(REQUEST_ERROR_FAILED);
}

OauthAuthenticatingRequest::OauthAuthenticatingRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_OAUTH_AUTHENTICATING)
{}

bool OauthAuthenticatingRequest::Request()
{
    requestType_ = REQUEST_OAUTH_AUTHENTICATING;
    // The signing adds the one oauth_token pair; the template carries none of its own.
    String url = ServiceSettings::Current().HttpsUrl("/1.2/oauth/requestToken/authorise");
    url.Append("?password=TU_PASSWORD&token=TU_TOKEN&username=TU_USER_NAME");
    url = FillTemplate(url, {{"TU_USER_NAME", OAuth::UrlEncode(Data().GetLoginId())},
                             {"TU_PASSWORD", OAuth::UrlEncode(Data().GetLoginPassword())},
                             {"TU_TOKEN", OAuth::UrlEncodeEx(Data().GetOauthRequestToken())}});
    return RequestSigned(String("GET"), url, Data().GetOauthRequestToken(), Data().GetOauthRequestTokenSecret());
}

bool OauthAuthenticatingRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    if (body == nullptr || body->GetLimit() == 0) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    return Complete();
}

OauthAccessToken::OauthAccessToken(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_OAUTH_ACCESS_TOKEN)
{}

bool OauthAccessToken::Request()
{
    requestType_ = REQUEST_OAUTH_ACCESS_TOKEN;
    return RequestSigned(String("GET"), ServiceSettings::Current().HttpsUrl("/1.2/oauth/accesstoken"),
                         Data().GetOauthRequestToken(), Data().GetOauthRequestTokenSecret());
}

bool OauthAccessToken::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    const bool read = ReadTokens(root, "oauth_access_token", [](const String& value, bool token) {
        token ? Data().SetOauthAccessToken(value) : Data().SetOauthAccessTokenSecret(value);
    });
    return read ? Complete() : Refuse(REQUEST_ERROR_FAILED);
}
