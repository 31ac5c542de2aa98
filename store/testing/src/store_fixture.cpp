#include "store_testing/store_fixture.h"

namespace {

std::string FixtureScript() { return GOSTRA_FIXTURE; }

}  // namespace

StoreFixture::StoreFixture() : server_({"/usr/bin/python3", FixtureScript(), "--cert-dir"})
{
    nlohmann::json info = nlohmann::json::parse(server_.Info(), nullptr, false);
    if (info.is_object()) {
        http_ = info.value("http", 0);
        https_ = info.value("https", 0);
        control_ = info.value("control", 0);
        cert_ = info.value("cert", "");
    }
}

nlohmann::json StoreFixture::Control(const nlohmann::json& command)
{
    return nlohmann::json::parse(kwdhost::ExchangeLine(control_, command.dump()), nullptr, false);
}

void StoreFixture::Script(const std::string& key, const nlohmann::json& answers)
{
    Control({{"cmd", "script"}, {"key", key}, {"answers", answers}});
}

nlohmann::json StoreFixture::Requests() { return Control({{"cmd", "requests"}})["requests"]; }
void StoreFixture::Release() { Control({{"cmd", "release"}}); }
int StoreFixture::MaxConnections() { return Control({{"cmd", "connections"}}).value("max", -1); }
int StoreFixture::InFlight() { return Control({{"cmd", "connections"}}).value("in_flight", -1); }
