#include "vexel_testing/vexel_fixture_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One line to the control socket over a fresh connection, and its one-line answer.
std::string ControlLine(int port, const std::string& line)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string out = line + "\n";
        if (::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            for (char c = 0; ::read(fd, &c, 1) == 1 && c != '\n';) {
                answer += c;
            }
        }
    }
    ::close(fd);
    return answer;
}

}  // namespace

VexelFixture::VexelFixture() : process_({"/usr/bin/python3", VEXEL_FIXTURE})
{
    const nlohmann::json info = nlohmann::json::parse(process_.FirstLine(), nullptr, false);
    if (info.is_object()) {
        http_ = info.value("http", 0);
        control_ = info.value("control", 0);
    }
}

std::string VexelFixture::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(http_) + path;
}

nlohmann::json VexelFixture::Control(const nlohmann::json& command)
{
    return nlohmann::json::parse(ControlLine(control_, command.dump()), nullptr, false);
}

void VexelFixture::Script(const std::string& path, const nlohmann::json& answers)
{
    Control({{"cmd", "script"}, {"path", path}, {"answers", answers}});
}

nlohmann::json VexelFixture::Requests() { return Control({{"cmd", "requests"}})["requests"]; }
