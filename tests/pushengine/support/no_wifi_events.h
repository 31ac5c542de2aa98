// A Wi-Fi manager's listener for tests in which nothing of Wi-Fi matters.
#pragma once

#include "kwd/net/wifi_manager.h"

namespace yx::test {

struct NoWifiEvents : Kwd::Net::Wifi::IWifiManagerEventListener {
    void OnWifiActivated(Kwd::result) override {}
    void OnWifiDeactivated(Kwd::result) override {}
    void OnWifiConnected(const Kwd::Base::String&, Kwd::result) override {}
    void OnWifiDisconnected() override {}
    void OnWifiRssiChanged(long) override {}
    void OnWifiScanCompletedN(const Kwd::Base::Collection::IList*, Kwd::result) override {}
};

}  // namespace yx::test
