// The engine's HTTP requests on the phone's own HTTP stack: each runs as a GET in a session
// opened on a data connection of the phone (Wi-Fi when allowed and joined, else the
// application accounts "SNS" or "EMail"); the response's status, headers and body fill the
// transaction before the queue hears that it ended.
#pragma once

#include <memory>

#include "kwd/net/http.h"
#include "kwd/net/net_connection.h"
#include "yx/platform/common_http_client.h"
#include "yx/platform/http_body_decoder.h"

namespace Kwd::Net::Wifi {
class WifiManager;
}
class YxClientTaskProcessor;

class YxQXVHTTPClient : public YxCommonClientHTTPClient,
                        public Kwd::Net::Http::IHttpTransactionEventListener,
                        public Kwd::Net::INetConnectionEventListener {
public:
    // A body past this is refused: the engine's replies are a few kilobytes.
    static constexpr size_t kMaxBodyBytes = 1024 * 1024;
    // The result of a request whose body grew past the bound, whose header announced a longer
    // one, or whose header the platform found too long.
    static constexpr YxResult kBodyTooLarge = 0xC0030003;

    // `context` (the platform context) is asked for the tasks the transactions belong to.
    YxQXVHTTPClient(YxClientTaskProcessor* context, Kwd::Net::Wifi::WifiManager* wifiManager);
    ~YxQXVHTTPClient() override;

    // The context clears it before the manager goes.
    void setWifiManager(Kwd::Net::Wifi::WifiManager* wifiManager) { wifiManager_ = wifiManager; }
    // The phone-number validation (parent task 310) must go over the operator's network.
    bool canUseWifi(const YxHTTPTransaction& transaction) const;
    bool isUsingWifi() const { return usingWifi_; }

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                              Kwd::result r) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                                   int recommendedChunkSize) override;
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession& session,
                                      Kwd::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession& session,
                                Kwd::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession& session,
                                                Kwd::Net::Http::HttpTransaction& transaction,
                                                Kwd::Base::String* pCert) override;
    void OnNetConnectionStarted(Kwd::Net::NetConnection& connection, Kwd::result r) override;
    void OnNetConnectionStopped(Kwd::Net::NetConnection& connection, Kwd::result r) override;

protected:
    YxResult makeRequestPlat(const YxHTTPTransaction& transaction) override;
    YxResult cancelRequestPlat() override;
    virtual YxResult executeNextTransation();

private:
    YxResult initConnection();
    // The account the current transaction goes on; INVALID_HANDLE when none.
    Kwd::Net::NetAccountId chooseAccount();
    void cleanup(bool force);
    void cleanupSession();
    void completeRequest(YxResult result);
    // Ends the request as too large.
    void refuseBody();

    YxClientTaskProcessor* context_;
    YxHTTPTransaction current_{YxObject()};
    Kwd::Net::Http::HttpSession* session_ = nullptr;
    Kwd::Net::Http::HttpTransaction* platformTransaction_ = nullptr;
    Kwd::Net::NetAccountManager* accountManager_ = nullptr;
    Kwd::Net::NetConnection* connection_ = nullptr;
    bool usingWifi_ = false;
    Kwd::Net::Wifi::WifiManager* wifiManager_;
    bool connectionStartPending_ = false;
    // The body so far, decoded by the response's declared charset (UTF-8 when none).
    std::unique_ptr<YxHTTPBodyDecoder> body_;
};
