#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Kwd::Net::Http::Internal {

using TrustStore = std::shared_ptr<X509_STORE>;

// The certificate stores TLS transfers verify their servers by: the host's bundle, with the
// certificates a device trusts besides. libcurl reads its bundle file again at every
// connection when the application watches the handshake (as the engine does), some hundred
// and fifty certificates parsed for each request; a store here is read once for each text and
// kept for the next connections. A store's certificates never change once read, so a transfer
// holding one is unaffected by what comes after. Owned by the engine's thread.
class TrustStores {
public:
    // The host's bundle, read once before the first transfer (empty when the host has none).
    void SetHostBundle(std::string pem) { hostBundle_ = std::move(pem); }

    // The store of the host's bundle and `devicePem`; none when the device's text could not
    // be read, or when a block in either text is damaged or locked by a pass phrase.
    TrustStore For(const std::optional<std::string>& devicePem);

private:
    static constexpr std::size_t kKept = 8;
    std::string hostBundle_;
    std::deque<std::pair<std::string, TrustStore>> kept_;  // by the device's text
};

// The verdict on one certificate of a chain checked by a store, `verified` being OpenSSL's: a
// store checks the revocation lists it holds, and a certificate whose issuer has none there
// is not failed for that. A handshake's own verify callback ends with it.
int RevocationVerdict(int verified, X509_STORE_CTX* check);

// Has a handshake's context verify its server by `store` alone.
void UseTrustStore(SSL_CTX* context, const TrustStore& store);

}  // namespace Kwd::Net::Http::Internal
