#pragma once

#include "music/request/music_request.h"

// The user's payment cards (32 add, 33 delete, 34 select, 35 list) and the accepted card
// types (44); the account's sign-up (42). The changing calls go as signed POSTs over https
// and are sent once.
class PaymentCardRequest : public MusicRequest {
public:
    PaymentCardRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;

private:
    bool SelectDefault();
    bool StoreCards(TiXmlElement* root);
};

class AddPaymentCardRequest : public PaymentCardRequest {
public:
    AddPaymentCardRequest(const RequestData& d, BaseRequestManager* m)
        : PaymentCardRequest(d, m, REQUEST_ADD_PAYMENT_CARD)
    {}
};
class DeletePaymentCardRequest : public PaymentCardRequest {
public:
    DeletePaymentCardRequest(const RequestData& d, BaseRequestManager* m)
        : PaymentCardRequest(d, m, REQUEST_DELETE_PAYMENT_CARD)
    {}
};
class SelectPaymentCardRequest : public PaymentCardRequest {
public:
    SelectPaymentCardRequest(const RequestData& d, BaseRequestManager* m)
        : PaymentCardRequest(d, m, REQUEST_SELECT_PAYMENT_CARD)
    {}
};
class ActivePaymentCardListRequest : public PaymentCardRequest {
public:
    ActivePaymentCardListRequest(const RequestData& d, BaseRequestManager* m)
        : PaymentCardRequest(d, m, REQUEST_ACTIVE_PAYMENT_CARD_LIST)
    {}
};
class PaymentCardTypeRequest : public PaymentCardRequest {
public:
    PaymentCardTypeRequest(const RequestData& d, BaseRequestManager* m)
        : PaymentCardRequest(d, m, REQUEST_PAYMENT_CARD_TYPE)
    {}
};
class UserSignUpRequest : public PaymentCardRequest {
public:
    UserSignUpRequest(const RequestData& d, BaseRequestManager* m) : PaymentCardRequest(d, m, REQUEST_USER_SIGN_UP) {}
};
