#pragma once

#include <string>
#include <utility>
#include <vector>

#include "protocol/gostra_req.h"

// The purchase requests of the payment methods beyond the card: premium SMS, prepaid cards,
// operator billing, the Korean phone bill and CyberCash. Each sends a fixed list of text
// parameters in a fixed order; a parameter never set goes as an empty text.
class CGostraReqSpecTextParams : public CGostraReqSpecBase {
public:
    // E_INVALID_ARG for a name the request does not carry.
    result SetParam(const char* name, const Kwd::Base::String& value);
    Kwd::Base::String GetParam(const char* name) const;

protected:
    CGostraReqSpecTextParams(EGostraXmlFunctionId id, std::vector<const char*> names);
    void AddOwnParams(GostraParamMap& map) const override;

private:
    std::vector<std::pair<const char*, Kwd::Base::String>> params_;
};

// Function 47: the premium SMS order; the document carries the device's language.
class CGostraReqSpecInitiatePSMSPurchaseNS : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecInitiatePSMSPurchaseNS();
};

// Function 48: the phone's word that the purchase SMS left; result 1 for sent.
class CGostraReqSpecMoDeliveryResult : public CGostraReqSpecBase {
public:
    CGostraReqSpecMoDeliveryResult();
    void SetPaymentId(const Kwd::Base::String& v) { paymentId_ = v; }
    void SetResult(int v) { result_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String paymentId_;
    int result_ = 0;
};

// Function 49: asks whether the premium SMS payment arrived.
class CGostraReqSpecConfirmSMSPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecConfirmSMSPurchase();
};

// Function 51: a purchase paid from a CyberCash account.
class CGostraReqSpecCyberCashPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecCyberCashPurchase();
};

// Function 52: a prepaid card added to the account.
class CGostraReqSpecRegisterPrepaidCard : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecRegisterPrepaidCard();
    void SetCardNumber(const Kwd::Base::String& v) { SetParam("cardNumber", v); }
    void SetCardPassword(const Kwd::Base::String& v) { SetParam("cardPassword", v); }
    void SetCardValue(const Kwd::Base::String& v) { SetParam("cardValue", v); }
    void SetCardCorpSEQ(const Kwd::Base::String& v) { SetParam("cardCorpSEQ", v); }
};

// Function 53: a purchase paid from the account's prepaid cards.
class CGostraReqSpecPrepaidCardPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecPrepaidCardPurchase();
};

// Function 54: the account's prepaid cards and their balances.
class CGostraReqSpecCheckPrepaidCard : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecCheckPrepaidCard();
};

// Function 55: an order charged to the operator's bill.
class CGostraReqSpecInitiateOptBillingPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecInitiateOptBillingPurchase();
};

// Function 56: asks whether the operator charged the order.
class CGostraReqSpecConfirmOptBillingPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecConfirmOptBillingPurchase();
};

// Function 57: the Korean phone-bill payment (and its verification code, typeCD "A").
class CGostraReqSpecMicroPurchase : public CGostraReqSpecTextParams {
public:
    CGostraReqSpecMicroPurchase();
};
