#pragma once

#include "protocol/gostra_resp.h"

// The answers of the purchases beyond the card, read by name from the values sent.

// Function 47: the premium SMS order: the texts to send ("message") to the short codes
// ("shortCode"), both ";"-separated, and what the buyer sees on the way.
class CGostraRespSpecInitiatePSMSPurchaseNS : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetPaymentId() const { return Text("paymentID"); }
    Kwd::Base::String GetShortCode() const { return Text("shortCode"); }
    Kwd::Base::String GetMessage() const { return Text("message"); }
    Kwd::Base::String GetRandomKey() const { return Text("randomKey"); }
    Kwd::Base::String GetConfirmMsg() const { return Text("confirmMsg"); }
    Kwd::Base::String GetTncMsg() const { return Text("tncMsg"); }
    // Seconds between confirms and the confirms allowed; 0 when garbled or absent.
    int GetResponseTime() const;
    int GetRetryCount() const;
    // "1", "Y" or "y", blanks around them ignored.
    bool GetSendSms() const;
};

// A purchase's outcome (premium SMS confirm, prepaid card, CyberCash, operator confirm):
// the download of the bought product and whether the payment went through.
class CGostraRespSpecPurchase : public CGostraRespSpecDownloadUri {
public:
    // Purchase answers spell the element "downLoadURI".
    Kwd::Base::String GetDownloadUri() const { return Text("downLoadURI"); }
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetPaymentId() const { return Text("paymentID"); }
    bool GetSuccessYn() const;
};

class CGostraRespSpecConfirmOptBillingPurchase : public CGostraRespSpecPurchase {};

// Functions 52 and 54: the account's prepaid cards, "number@balance" entries.
class CGostraRespSpecRegisterPrepaidCard : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetBalance() const { return Text("balance"); }
    Kwd::Base::String GetCardNumber() const { return Text("cardNumber"); }
    Kwd::Base::String GetBalanceInfo() const { return Text("balanceInfo"); }
};

class CGostraRespSpecCheckPrepaidCard : public CGostraRespSpecRegisterPrepaidCard {};

// Function 55: the operator's billing address and its access points.
class CGostraRespSpecInitiateOptBillingPurchase : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetPaymentId() const { return Text("paymentID"); }
    Kwd::Base::String GetOptUrl() const { return Text("optUrl"); }
    Kwd::Base::String GetApnName() const { return Text("apnName"); }
    unsigned GetRetryCount() const;
};

// Function 57: the Korean phone-bill purchase.
class CGostraRespSpecMicroPurchase : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetDownloadUri() const { return Text("downloadUri"); }
    Kwd::Base::String GetProductName() const { return Text("productName"); }
    double GetContentsSize() const;
};
