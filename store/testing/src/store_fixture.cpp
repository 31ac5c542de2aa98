#include "store_testing/store_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string FixtureScript() { return GOSTRA_FIXTURE; }

// A line through a fresh connection to the control socket, and its one-line answer.
std::string Exchange(int port, const std::string& line)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string out = line + "\n";
        if (::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            char c = 0;
            while (::read(fd, &c, 1) == 1 && c != '\n') {
                answer += c;
            }
        }
    }
    ::close(fd);
    return answer;
}

}  // namespace

StoreFixture::StoreFixture(const std::string& certFolder)
    : process_({"/usr/bin/python3", FixtureScript(), "--cert-dir", certFolder})
{
    nlohmann::json info = nlohmann::json::parse(process_.FirstLine(), nullptr, false);
    if (info.is_object()) {
        http_ = info.value("http", 0);
        https_ = info.value("https", 0);
        control_ = info.value("control", 0);
        cert_ = info.value("cert", "");
    }
}

nlohmann::json StoreFixture::Control(const nlohmann::json& command)
{
    return nlohmann::json::parse(Exchange(control_, command.dump()), nullptr, false);
}

void StoreFixture::Script(const std::string& key, const nlohmann::json& answers)
{
    Control({{"cmd", "script"}, {"key", key}, {"answers", answers}});
}

nlohmann::json StoreFixture::Requests() { return Control({{"cmd", "requests"}})["requests"]; }
void StoreFixture::Release() { Control({{"cmd", "release"}}); }
int StoreFixture::MaxConnections() { return Control({{"cmd", "connections"}}).value("max", -1); }
int StoreFixture::InFlight() { return Control({{"cmd", "connections"}}).value("in_flight", -1); }
