#pragma once

#include "music/request/music_request.h"

// Adds a release or one of its tracks to the basket (17); the reply's basket replaces the
// data manager's.
class AddToBasketRequest : public MusicRequest {
public:
    AddToBasketRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// The basket's contents (16); the basket id is saved to "/Home/basket.xml".
class BasketInfoRequest : public MusicRequest {
public:
    static constexpr const wchar_t* kBasketFile = L"/Home/basket.xml";
    BasketInfoRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// A new basket (15): its id is kept and saved to "/Home/basket.xml".
class CreateBasketRequest : public MusicRequest {
public:
    CreateBasketRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// Removes one item (18); the reply's basket replaces the data manager's, the file stays.
class DeleteBasketItemRequest : public MusicRequest {
public:
    DeleteBasketItemRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// Buys the basket (31) or one item (43), signed with the access token; sent once.
class PurchaseBasketRequest : public MusicRequest {
public:
    PurchaseBasketRequest(const RequestData& data, BaseRequestManager* manager,
                          RequestType type = REQUEST_PURCHASE_BASKET);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

class PurchaseBuyNowRequest : public PurchaseBasketRequest {
public:
    PurchaseBuyNowRequest(const RequestData& data, BaseRequestManager* manager)
        : PurchaseBasketRequest(data, manager, REQUEST_PURCHASE_BUY_NOW)
    {}
    bool Request() override;
};

// "tarvine_" and the phone's model name: the device tag of purchases.
Kwd::Base::String DeviceTag();
