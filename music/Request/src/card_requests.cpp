#include "music/request/card_requests.h"

#include "music/data/data_manager.h"
#include "music/request/oauth.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::Data;

namespace {
String Https(const char* path, const String& query)
{
    String url = ServiceSettings::Current().HttpsUrl(path);
    if (!query.IsEmpty()) {
        url.Append("?");
        url.Append(query);
    }
    return url;
}
}  // namespace

PaymentCardRequest::PaymentCardRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : MusicRequest(data, manager, type)
{}

bool PaymentCardRequest::Request()
{
    DataManager& data = Data();
    const String post("POST");
    String cardQuery =
        FillTemplate(String("cardId=__CARD_ID__"), {{"__CARD_ID__", OAuth::UrlEncodeEx(requestData_.strParam1)}});
    switch (requestType_) {
        case REQUEST_ADD_PAYMENT_CARD:
            return RequestSigned(post, Https("/1.2/user/payment/card/add", requestData_.strParam1),
                                 data.GetOauthAccessToken(), data.GetOauthAccessTokenSecret());
        case REQUEST_DELETE_PAYMENT_CARD:
            return RequestSigned(post, Https("/1.2/user/payment/card/delete", cardQuery), data.GetOauthAccessToken(),
                                 data.GetOauthAccessTokenSecret());
        case REQUEST_SELECT_PAYMENT_CARD:
            return RequestSigned(post, Https("/1.2/user/payment/card/select", cardQuery), data.GetOauthAccessToken(),
                                 data.GetOauthAccessTokenSecret());
        case REQUEST_ACTIVE_PAYMENT_CARD_LIST:
            return RequestSigned(String("GET"), Https("/1.2/user/payment/card", String()), data.GetOauthAccessToken(),
                                 data.GetOauthAccessTokenSecret());
        case REQUEST_USER_SIGN_UP: {
            String query = FillTemplate(String("emailAddress=TU_USER_NAME&password=TU_PASSWORD"),
                                        {{"TU_USER_NAME", OAuth::UrlEncode(data.GetLoginId())},
                                         {"TU_PASSWORD", OAuth::UrlEncode(data.GetLoginPassword())}});
            return RequestSigned(post, Https("/1.2/user/signup", query), data.GetOauthRequestToken(),
                                 data.GetOauthRequestTokenSecret());
        }
        default: {
            String url = ServiceSettings::Current().HttpUrl("/1.2/payment/card/type");
            url.Append("?country=_T_COUNTRY_&oauth_consumer_key=T_OAUTH_CONSUMER_KEY");
            requestData_.strUrl = FillTemplate(url, {{"_T_COUNTRY_", data.GetCountryCode()},
                                                     {"T_OAUTH_CONSUMER_KEY", ServiceSettings::Current().consumerKey}});
            return BaseRequest::Request(requestData_.strUrl);
        }
    }
}

bool PaymentCardRequest::SelectDefault()
{
    DataManager& data = Data();
    const String& current = data.GetCurrentCardID();
    for (int i = 0; i < data.GetUserCardCount(); ++i) {
        Card* card = data.GetUserCardAt(i);
        if (card->strId != current && card->bDefault) {
            card->bDefault = false;
            break;
        }
    }
    if (Card* chosen = data.GetUserCard(current)) {
        chosen->bDefault = true;
    }
    return Complete();
}

bool PaymentCardRequest::StoreCards(TiXmlElement* root)
{
    DataManager& data = Data();
    data.RemoveAllUserCards();
    for (TiXmlElement* element = Xml::Child(root, "cards", "card"); element != nullptr;
         element = element->NextSiblingElement("card")) {
        auto* card = new Card();
        card->strId = Xml::Attribute(element, "id");
        card->strLast4Digits = Xml::Text(element, "last4digits");
        card->strType = Xml::Text(element, "type");
        card->bDefault = Xml::Text(element, "default") == String("true");
        if (!data.AddUserCard(card)) {
            delete card;
        }
    }
    return Complete();
}

bool PaymentCardRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (requestType_ == REQUEST_ACTIVE_PAYMENT_CARD_LIST) {
        // Any status but "error" (refused before) completes; only "ok" replaces the cards.
        if (root == nullptr && document.RootElement() == nullptr) {
            return false;
        }
        return root != nullptr ? StoreCards(root) : Complete();
    }
    if (requestType_ == REQUEST_PAYMENT_CARD_TYPE && document.RootElement() != nullptr) {
        Data().RemoveAllPaymentCardType();
    }
    if (root == nullptr) {
        return false;
    }
    switch (requestType_) {
        case REQUEST_SELECT_PAYMENT_CARD: return SelectDefault();
        case REQUEST_PAYMENT_CARD_TYPE:
            for (TiXmlElement* type = Xml::Child(root, "cardTypes", "cardType"); type != nullptr;
                 type = type->NextSiblingElement("cardType")) {
                Data().AddPaymentCardType(Xml::Attribute(type, "id"), Xml::Text(type));
            }
            return Complete();
        default: return Complete();
    }
}
