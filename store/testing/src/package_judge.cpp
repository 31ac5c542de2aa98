#include "store_testing/package_judge.h"

#include <map>
#include <mutex>
#include <utility>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools_common/run_command.h"

int FreeUdpPort()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

namespace {

std::string DigestByHashlib(int size, int seed)
{
    std::string command = "python3 -c 'import hashlib; print(hashlib.sha256(bytes((i + " + std::to_string(seed) +
                          ") % 251 for i in range(" + std::to_string(size) + "))).hexdigest())'";
    const std::string digest = vorn::tools::run_command(command).out;
    return digest.substr(0, digest.find('\n'));
}

}  // namespace

// The package is the same for the same size and seed, so its digest is asked of Python once a
// process: a cut sweep compares hundreds of installs against a few packages.
std::string FixturePackageDigest(int size, int seed)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::string> judged;
    std::lock_guard<std::mutex> hold(lock);
    auto found = judged.find({size, seed});
    if (found != judged.end()) {
        return found->second;
    }
    std::string digest = DigestByHashlib(size, seed);
    if (!digest.empty()) {  // a judge that failed is asked again
        judged.emplace(std::make_pair(size, seed), digest);
    }
    return digest;
}

std::string AgentAppProfile(const std::string& agentModule)
{
    return "[system]\nVODuvurLinkPort=" + std::to_string(FreeUdpPort()) +
           "\nGostraLinkPort=" + std::to_string(FreeUdpPort()) + "\n[apps]\n70bzx26k3m=" + agentModule + "\n";
}

std::string InstalledDigest(const kwdhost::Host& host, const std::string& appId)
{
    for (const std::string& line : host.DeviceLog("packages")) {
        if (line.find("\t" + appId + "\t") != std::string::npos) {
            return line.substr(line.rfind('\t') + 1);
        }
    }
    return "";
}
