#include "music/request/basket_requests.h"

#include <cstdio>

#include "kwd/system/info.h"
#include "music/data/data_manager.h"
#include "music/request/oauth.h"
#include "music/request/server_api.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "music/util/log.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::Data;

namespace {

// The reply's basket replaces the data manager's items; prices only where the reply has them.
void StoreBasket(TiXmlElement* root)
{
    DataManager& data = Data();
    data.RemoveAllBasketItem();
    TiXmlElement* basket = Xml::Child(root, "basket");
    if (basket == nullptr) {
        return;
    }
    if (TiXmlElement* price = Xml::Child(basket, "price")) {
        if (TiXmlElement* currency = Xml::Child(price, "currency")) {
            data.SetBasketPriceUnit(Xml::Text(currency));
        }
        if (TiXmlElement* value = Xml::Child(price, "value")) {
            data.SetBasketTotalPrice(Xml::Float(value));
        }
        if (TiXmlElement* formatted = Xml::Child(price, "formattedPrice")) {
            data.SetBasketFormattedPrice(Xml::Text(formatted));
        }
    }
    for (TiXmlElement* element = Xml::Child(basket, "basketItems", "basketItem"); element != nullptr;
         element = element->NextSiblingElement()) {
        auto* item = new BasketItem();
        item->strId = Xml::Attribute(element, "id");
        item->strType = Xml::Text(element, "type");
        item->strItemName = Xml::Text(element, "itemName");
        item->strArtistName = Xml::Text(element, "artistName");
        item->strTrackId = Xml::Text(element, "trackId");
        item->strReleaseId = Xml::Text(element, "releaseId");
        TiXmlElement* price = Xml::Child(element, "price");
        item->strCurrency = Xml::Text(price, "currency");
        item->strFormattedPrice = Xml::Text(price, "formattedPrice");
        item->fPrice = Xml::Float(Xml::Child(price, "value"));
        if (!data.AddBasketItem(item)) {
            delete item;
        }
    }
}

void ReadArtist(TiXmlElement* artist, String& id, String& name, String& appearsAs, String& url)
{
    id = Xml::Attribute(artist, "id");
    name = Xml::Text(artist, "name");
    appearsAs = Xml::Text(artist, "appearsAs");
    url = Xml::Text(artist, "url");
}

DownloadUrl* ReadDownloadUrl(TiXmlElement* element)
{
    auto* download = new DownloadUrl();
    download->strUrl = Xml::Text(element, "url");
    TiXmlElement* format = Xml::Child(element, "format");
    download->strFormatId = Xml::Attribute(format, "id");
    download->strFileFormat = Xml::Text(format, "fileFormat");
    download->iBitRate = Xml::Int(Xml::Child(format, "bitRate"));
    download->bDrmFree = Xml::Text(format, "drmFree") == String("true");
    return download;
}

LockerTrack* ReadLockerTrack(TiXmlElement* element)
{
    auto* track = new LockerTrack();
    TiXmlElement* info = Xml::Child(element, "track");
    track->strId = Xml::Attribute(info, "id");
    track->strTitle = Xml::Text(info, "title");
    track->strVersion = Xml::Text(info, "version");
    ReadArtist(Xml::Child(info, "artist"), track->strArtistId, track->strArtistName, track->strArtistAppearsAs,
               track->strArtistUrl);
    track->strUrl = Xml::Text(info, "url");
    track->iRemainingDownloads = Xml::Int(Xml::Child(element, "remainingDownloads"));
    track->strPurchaseDate = Xml::Text(element, "purchaseDate");
    for (TiXmlElement* d = Xml::Child(element, "downloadUrls", "downloadUrl"); d != nullptr;
         d = d->NextSiblingElement("downloadUrl")) {
        std::unique_ptr<DownloadUrl> download(ReadDownloadUrl(d));
        track->mapDownloadUrls.try_emplace(download->strFormatId.ToUtf8(), std::move(download));
    }
    return track;
}

LockerRelease* ReadLockerRelease(TiXmlElement* element)
{
    auto* release = new LockerRelease();
    TiXmlElement* info = Xml::Child(element, "release");
    release->strId = Xml::Attribute(info, "id");
    release->strTitle = Xml::Text(info, "title");
    release->strVersion = Xml::Text(info, "version");
    release->strType = Xml::Text(info, "type");
    ReadArtist(Xml::Child(info, "artist"), release->strArtistId, release->strArtistName, release->strArtistAppearsAs,
               release->strArtistUrl);
    release->strUrl = Xml::Text(info, "url");
    release->strImage = Xml::Text(info, "image");
    for (TiXmlElement* t = Xml::Child(element, "lockerTracks", "lockerTrack"); t != nullptr;
         t = t->NextSiblingElement("lockerTrack")) {
        std::unique_ptr<LockerTrack> track(ReadLockerTrack(t));
        release->mapTracks.try_emplace(track->strId.ToUtf8(), std::move(track));
    }
    return release;
}

}  // namespace

String DeviceTag()
{
    String model;
    Kwd::System::SystemInfo::GetValue(String("ModelName"), model);
    String tag("tarvine_");
    tag.Append(model);
    return tag;
}

AddToBasketRequest::AddToBasketRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_ADD_TO_BASKET)
{}

bool AddToBasketRequest::Request()
{
    String url = CatalogueUrl(ServerApi::g_strBasketAddItem);
    url = FillTemplate(url, {{"BASKET_ID", requestData_.strParam1}, {"RELEASE_ID", requestData_.strParam2}});
    if (requestData_.strParam3.IsEmpty()) {
        url.Replace(String("&TRACK_ID_OPTION"), String());
    } else {
        url =
            FillTemplate(url, {{"TRACK_ID_OPTION", String("trackid=TRACK_ID")}, {"TRACK_ID", requestData_.strParam3}});
    }
    requestData_.strUrl = url;
    MUSIC_LOG(LOGTYPE_DEBUG, "AddToBasketRequest", "Add to basket request : %ls", url.GetPointer());
    return BaseRequest::Request(url);
}

bool AddToBasketRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    StoreBasket(root);
    return Complete();
}

BasketInfoRequest::BasketInfoRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_BASKET_INFO)
{}

bool BasketInfoRequest::Request()
{
    String url = FillTemplate(CatalogueUrl(ServerApi::g_strBasket), {{"BASKET_ID", requestData_.strParam1}});
    requestData_.strUrl = url;
    MUSIC_LOG(LOGTYPE_DEBUG, "BasketInfoRequest", "Basket info request : %ls", url.GetPointer());
    return BaseRequest::Request(url);
}

bool BasketInfoRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    StoreBasket(root);
    Data().SetBasketLoaded(true);
    if (!Data().SaveBasket(String(kBasketFile))) {
        return Refuse(REQUEST_ERROR_BASKET_FILE);
    }
    return Complete();
}

CreateBasketRequest::CreateBasketRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_CREATE_BASKET)
{}

bool CreateBasketRequest::Request()
{
    requestData_.strUrl = CatalogueUrl(ServerApi::g_strBasketCreate);
    MUSIC_LOG(LOGTYPE_DEBUG, "CreateBasketRequest", "Create basket request : %ls", requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

bool CreateBasketRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    // A reply without the new basket's id created nothing the app could use.
    TiXmlElement* basket = Xml::Child(root, "basket");
    if (basket == nullptr || Xml::Attribute(basket, "id").IsEmpty()) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    StoreBasket(root);
    Data().SetBasketID(Xml::Attribute(basket, "id"));
    Data().SetBasketLoaded(true);
    if (!Data().SaveBasket(String(BasketInfoRequest::kBasketFile))) {
        return Refuse(REQUEST_ERROR_BASKET_FILE);
    }
    return Complete();
}

DeleteBasketItemRequest::DeleteBasketItemRequest(const RequestData& data, BaseRequestManager* manager)
    : MusicRequest(data, manager, REQUEST_DELETE_BASKET_ITEM)
{}

bool DeleteBasketItemRequest::Request()
{
    requestData_.strUrl = FillTemplate(CatalogueUrl(ServerApi::g_strBasketRemoveItem),
                                       {{"BASKET_ID", requestData_.strParam1}, {"ITEM_ID", requestData_.strParam2}});
    MUSIC_LOG(LOGTYPE_DEBUG, "DeleteBasketItemRequest", "Delete basket item request : %ls",
              requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

bool DeleteBasketItemRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    StoreBasket(root);
    return Complete();
}

PurchaseBasketRequest::PurchaseBasketRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : MusicRequest(data, manager, type)
{}

bool PurchaseBasketRequest::Request()
{
    String url = ServiceSettings::Current().HttpUrl("/1.2/user/purchase/basket");
    url.Append("?basketid=T_BASKET_ID&country=T_COUNTRY_CODE&tag_device=__TAG_DEVICE__");
    url = FillTemplate(url, {{"T_BASKET_ID", OAuth::UrlEncodeEx(requestData_.strParam1)},
                             {"T_COUNTRY_CODE", Data().GetCountryCode()},
                             {"__TAG_DEVICE__", OAuth::UrlEncodeEx(DeviceTag())}});
    return RequestSigned(String("GET"), url, Data().GetOauthAccessToken(), Data().GetOauthAccessTokenSecret());
}

bool PurchaseBuyNowRequest::Request()
{
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", static_cast<double>(requestData_.fPrice));
    String url = ServiceSettings::Current().HttpUrl("/1.2/user/purchase/item");
    url.Append(
        "?releaseId=__RELEASE_ID__&trackId=__TRACK_ID__&price=__PRICE__&country=__COUNTRY__"
        "&tag_device=__TAG_DEVICE__");
    url = FillTemplate(url, {{"__TAG_DEVICE__", OAuth::UrlEncodeEx(DeviceTag())},
                             {"__PRICE__", String(price)},
                             {"__RELEASE_ID__", OAuth::UrlEncodeEx(requestData_.strParam2)},
                             {"__TRACK_ID__", OAuth::UrlEncodeEx(requestData_.strParam1)},
                             {"__COUNTRY__", Data().GetCountryCode()}});
    return RequestSigned(String("GET"), url, Data().GetOauthAccessToken(), Data().GetOauthAccessTokenSecret());
}

bool PurchaseBasketRequest::RequestCompleted(Kwd::Base::ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return false;
    }
    DataManager& data = Data();
    data.RemoveAllPurchaseBasketLockerRlease();
    if (TiXmlElement* purchase = Xml::Child(root, "purchase")) {
        data.SetPurchaseBasketItemPurchaseId(Xml::Attribute(purchase, "id"));
        if (TiXmlElement* date = Xml::Child(purchase, "purchaseDate")) {
            data.SetPurchaseBasketItemPurchaseDate(Xml::Text(date));
        }
        for (TiXmlElement* r = Xml::Child(purchase, "lockerReleases", "lockerRelease"); r != nullptr;
             r = r->NextSiblingElement("lockerRelease")) {
            LockerRelease* release = ReadLockerRelease(r);
            if (!data.AddPurchaseBasketLockerRelease(release)) {
                delete release;
            }
        }
    }
    return Complete();
}
