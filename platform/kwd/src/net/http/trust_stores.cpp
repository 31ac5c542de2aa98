#include "trust_stores.h"

#include <openssl/pem.h>

#include <algorithm>

namespace Kwd::Net::Http::Internal {

namespace {

// A block locked by a pass phrase is refused: without a callback of its own, OpenSSL would ask
// for the phrase on the process's terminal and wait there.
int NoPassPhrase(char*, int, int, void*) { return -1; }

// Adds every certificate and revocation list of `pem`; false when a block is damaged.
bool AddPem(X509_STORE* store, const std::string& pem)
{
    if (pem.empty()) {
        return true;
    }
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (in == nullptr) {
        return false;
    }
    STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(in, nullptr, NoPassPhrase, nullptr);
    BIO_free(in);
    if (items == nullptr) {
        return false;
    }
    bool added = true;
    for (int i = 0; added && i < sk_X509_INFO_num(items); ++i) {
        const X509_INFO* item = sk_X509_INFO_value(items, i);
        added = (item->x509 == nullptr || X509_STORE_add_cert(store, item->x509) == 1) &&
                (item->crl == nullptr || X509_STORE_add_crl(store, item->crl) == 1);
    }
    sk_X509_INFO_pop_free(items, X509_INFO_free);
    return added;
}

// Whether `store` holds a revocation list.
bool HoldsRevocationList(X509_STORE* store)
{
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        if (X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i)) == X509_LU_CRL) {
            return true;
        }
    }
    return false;
}

}  // namespace

int RevocationVerdict(int verified, X509_STORE_CTX* check)
{
    if (verified == 0 && X509_STORE_CTX_get_error(check) == X509_V_ERR_UNABLE_TO_GET_CRL) {
        X509_STORE_CTX_set_error(check, X509_V_OK);
        return 1;
    }
    return verified;
}

TrustStore TrustStores::For(const std::optional<std::string>& devicePem)
{
    if (!devicePem) {
        return nullptr;
    }
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == *devicePem; });
    if (found != kept_.end()) {
        return found->second;
    }
    TrustStore store(X509_STORE_new(), X509_STORE_free);
    if (store == nullptr || !AddPem(store.get(), hostBundle_) || !AddPem(store.get(), *devicePem)) {
        return nullptr;
    }
    // As libcurl verifies with its own stores: a trusted intermediate ends a chain.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    // A certificate a list of the texts revokes is not trusted, whichever link of the chain.
    if (HoldsRevocationList(store.get())) {
        X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
        X509_STORE_set_verify_cb(store.get(), RevocationVerdict);
    }
    if (kept_.size() == kKept) {
        kept_.pop_front();
    }
    kept_.emplace_back(*devicePem, store);
    return store;
}

void UseTrustStore(SSL_CTX* context, const TrustStore& store)
{
    // The verification store, which OpenSSL takes before the context's certificate store:
    // libcurl sets that one up around the handshake callback, and keeps it from one
    // connection for the next.
    SSL_CTX_set1_verify_cert_store(context, store.get());
}

}  // namespace Kwd::Net::Http::Internal
