// The device's HTTPS trust file, as a session reads it and the engine's handshake makes its
// store: the input written as the file and read as the device's is, a store made of its text (none when a block
// does not read), the same text asked for again, and each certificate of the store verified
// against it. A second ask that gives another store, or a store where the first gave none,
// aborts: the engine keeps the stores it made by their text.
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "harness.h"
#include "net/http/trust_file.h"
#include "net/http/trust_stores.h"

namespace {

using namespace Kwd::Net::Http::Internal;

constexpr int kVerified = 16;  // certificates of a store verified, at most

const std::string& TrustFile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/fuzz-trust-" + std::to_string(getpid()) + ".pem";
    }();
    return path;
}

void VerifyEach(X509_STORE* store)
{
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    int verified = 0;
    for (int i = 0; i < sk_X509_OBJECT_num(objects) && verified < kVerified; ++i) {
        X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
        if (certificate == nullptr) {
            continue;  // a revocation list
        }
        X509_STORE_CTX* context = X509_STORE_CTX_new();
        if (context != nullptr && X509_STORE_CTX_init(context, store, certificate, nullptr) == 1) {
            X509_verify_cert(context);
        }
        X509_STORE_CTX_free(context);
        ++verified;
    }
}

}  // namespace

int FuzzTrustFile(const uint8_t* data, size_t size)
{
    std::ofstream(TrustFile(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> text = ReadTrustFile(TrustFile());
    TrustStores stores;
    TrustStore store = stores.For(text);
    if (stores.For(text) != store)
        std::abort();
    if (store != nullptr)
        VerifyEach(store.get());
    return 0;
}
