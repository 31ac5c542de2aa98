#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Kwd::Net::Http::Internal {

// A device's trust file holds a few certificates; one as large as a host's whole bundle
// (some 220 KB) still fits. Its certificates are parsed on the engine's thread, which every
// transfer waits on, in a time that grows faster than their number: a larger file is refused.
constexpr std::size_t kLargestTrustFileBytes = 256 * 1024;

// The text of the trust file at `path`: empty when there is none. None when something is there
// that cannot be taken whole as the device's own file (a link, a folder, a pipe, a file past
// kLargestTrustFileBytes, one that fails to read): the transfers that would trust it fail.
std::optional<std::string> ReadTrustFile(const std::string& path);

// Certificates the device trusts besides the host's: "trusted-certs.pem" in its folder.
std::optional<std::string> DeviceTrustedCertificates();

}  // namespace Kwd::Net::Http::Internal
