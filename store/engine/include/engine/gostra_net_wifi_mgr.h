#pragma once

#include <memory>

#include "kwd/net/http.h"
#include "kwd/net/net_connection.h"
#include "kwd/net/wifi_manager.h"
#include "kwd/runtime/timer.h"
#include "protocol/gostra_protocol_types.h"

class IGostraNetWifiMgrNotifier {
public:
    virtual ~IGostraNetWifiMgrNotifier() = default;
    virtual void NotifyRoutableWifiConnected() = 0;
};

// Watches the phone's Wi-Fi and, 500 ms after each connection, proves that the access point
// reaches the store by posting a fixed request to the hub's /ods.as; 500 ms after an answer
// of 200 with an XML content type, the owner hears that Wi-Fi is routable.
class CGostraNetWifiMgr : public Kwd::Net::Wifi::IWifiManagerEventListener,
                          public Kwd::Base::Runtime::ITimerEventListener,
                          public Kwd::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int kProbeDelayMs = 500;
    static constexpr int kNotifyDelayMs = 500;
    static constexpr int kMaxSessionRetryMs = 2000;
    // The probe's body, byte for byte.
    static const char kProbeBody[];

    explicit CGostraNetWifiMgr(IGostraNetWifiMgrNotifier* notifier);
    ~CGostraNetWifiMgr() override;

    result Construct();
    bool IsActivated() const { return activated_; }
    bool IsConnected() const { return connected_; }
    int ProbeState() const { return probeState_; }
    // The device's account on the Wi-Fi bearer.
    result GetWifiAccountId(Kwd::Net::NetAccountId& id) const;

    void OnWifiActivated(result r) override;
    void OnWifiDeactivated(result r) override;
    void OnWifiConnected(const Kwd::Base::String& ssid, result r) override;
    void OnWifiDisconnected() override;
    void OnWifiRssiChanged(long) override {}
    void OnWifiScanCompletedN(const Kwd::Base::Collection::IList* list, result r) override;

    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionAborted(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int,
                                      bool) override
    {}
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession& session,
                                Kwd::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&,
                                                Kwd::Base::String* pCert) override
    {
        delete pCert;
    }

private:
    enum ProbeState : unsigned char { IDLE = 0, SUBMITTED = 1, SUCCEEDED = 2 };

    result StartCheckingIpRoutable();
    result CreateHttpSession();
    Kwd::Base::String ProbeUrl() const;
    void Restart(int milliseconds, const char* failureLine);
    void DropProbe();
    // Whether a completed probe's answer proves the access point routable.
    bool IsRoutableAnswer(Kwd::Net::Http::HttpTransaction& transaction);

    bool connected_ = false;
    bool activated_ = false;
    bool maxSessionRetried_ = false;
    unsigned char probeState_ = IDLE;
    std::unique_ptr<Kwd::Net::Wifi::WifiManager> wifi_;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
    std::unique_ptr<Kwd::Net::Http::HttpTransaction> transaction_;  // goes before its session
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    IGostraNetWifiMgrNotifier* notifier_;
};
