#include "trust_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/beneath.h"
#include "kwd/host/device.h"

namespace Kwd::Net::Http::Internal {

std::optional<std::string> ReadTrustFile(const std::string& path)
{
    // No link is followed and no pipe waited on: only a plain file of the device's folder
    // is its own.
    Io::Fd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    // Read to its end, not to the size it had when opened: it may grow meanwhile.
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        ssize_t got = ::read(file.Get(), buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        if (static_cast<std::size_t>(got) > kLargestTrustFileBytes - text.size()) {
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> DeviceTrustedCertificates()
{
    if (!Host::Device::IsOpen()) {
        return std::string();
    }
    return ReadTrustFile(Host::Device::Folder() + "/trusted-certs.pem");
}

}  // namespace Kwd::Net::Http::Internal
