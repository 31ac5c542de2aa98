#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

#include "buffers.h"
#include "kwd/security/crypto.h"

namespace Kwd::Security::Crypto {

namespace {

constexpr int kBlockSize = 16;

enum class Mode { Cbc, Ecb, Ctr };

struct Transformation {
    Mode mode;
    int keyBits;
    bool padding;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

bool Parse(const std::string& text, Transformation& out)
{
    std::vector<std::string> parts = Split(text, '/');
    if (parts.size() != 3) {
        return false;
    }
    if (parts[0] == "CBC") {
        out.mode = Mode::Cbc;
    } else if (parts[0] == "ECB") {
        out.mode = Mode::Ecb;
    } else if (parts[0] == "CTR") {
        out.mode = Mode::Ctr;
    } else {
        return false;
    }
    if (parts[1] != "128" && parts[1] != "192" && parts[1] != "256") {
        return false;
    }
    out.keyBits = std::stoi(parts[1]);
    if (parts[2] != "NOPADDING" && parts[2] != "PKCS7PADDING") {
        return false;
    }
    out.padding = parts[2] == "PKCS7PADDING";
    return !(out.padding && out.mode == Mode::Ctr);
}

const EVP_CIPHER* CipherOf(const Transformation& t)
{
    switch (t.mode) {
        case Mode::Cbc:
            return t.keyBits == 128 ? EVP_aes_128_cbc() : t.keyBits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
        case Mode::Ecb:
            return t.keyBits == 128 ? EVP_aes_128_ecb() : t.keyBits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        case Mode::Ctr:
            return t.keyBits == 128 ? EVP_aes_128_ctr() : t.keyBits == 192 ? EVP_aes_192_ctr() : EVP_aes_256_ctr();
    }
    return nullptr;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Secrets wiped from memory when they go.
struct Wiped : std::string {
    using std::string::string;
    explicit Wiped(std::string bytes) : std::string(std::move(bytes)) {}
    ~Wiped() { OPENSSL_cleanse(data(), size()); }
};

Base::ByteBuffer* Fail(result r)
{
    SetLastResult(r);
    return nullptr;
}

}  // namespace

struct AesCipher::Setup {
    Transformation transformation;
    CipherOperation operation;
    Wiped key;
    std::string iv;
    bool keySet = false;
};

AesCipher::AesCipher() = default;
AesCipher::~AesCipher() = default;

result AesCipher::Construct(const Base::String& transformation, CipherOperation opMode)
{
    if (setup_) {
        return Kwd::E_INVALID_STATE;
    }
    Transformation parsed{};
    if (!Parse(transformation.ToUtf8(), parsed) || (opMode != CIPHER_ENCRYPT && opMode != CIPHER_DECRYPT)) {
        return Kwd::E_INVALID_ARG;
    }
    setup_ = std::make_unique<Setup>();
    setup_->transformation = parsed;
    setup_->operation = opMode;
    return E_SUCCESS;
}

result AesCipher::SetKey(const ISecretKey& key)
{
    if (!setup_) {
        return Kwd::E_INVALID_STATE;
    }
    std::unique_ptr<Base::ByteBuffer> bytes(key.GetEncodedN());
    if (!bytes) {
        return GetLastResult();
    }
    Wiped keyBytes(RemainingBytes(*bytes));
    OPENSSL_cleanse(bytes->GetPointer(), static_cast<std::size_t>(bytes->GetCapacity()));
    if (static_cast<int>(keyBytes.size()) * 8 != setup_->transformation.keyBits) {
        return Kwd::E_INVALID_ARG;
    }
    setup_->key = keyBytes;
    setup_->keySet = true;
    return E_SUCCESS;
}

result AesCipher::SetInitialVector(const Base::ByteBuffer& initialVector)
{
    if (!setup_) {
        return Kwd::E_INVALID_STATE;
    }
    if (setup_->transformation.mode == Mode::Ecb) {
        return Kwd::E_INVALID_OPERATION;
    }
    if (initialVector.GetRemaining() != kBlockSize) {
        return Kwd::E_INVALID_ARG;
    }
    setup_->iv = RemainingBytes(initialVector);
    return E_SUCCESS;
}

Base::ByteBuffer* AesCipher::EncryptN(const Base::ByteBuffer& input) { return Run(input, CIPHER_ENCRYPT); }

Base::ByteBuffer* AesCipher::DecryptN(const Base::ByteBuffer& input) { return Run(input, CIPHER_DECRYPT); }

Base::ByteBuffer* AesCipher::Run(const Base::ByteBuffer& input, CipherOperation wanted)
{
    if (!setup_) {
        return Fail(Kwd::E_INVALID_STATE);
    }
    const Transformation& t = setup_->transformation;
    if (setup_->operation != wanted) {
        return Fail(Kwd::E_INVALID_OPERATION);
    }
    if (!setup_->keySet || (t.mode != Mode::Ecb && setup_->iv.empty())) {
        return Fail(Kwd::E_INVALID_STATE);
    }
    std::string in = RemainingBytes(input);
    bool wholeBlocks = in.size() % kBlockSize == 0;
    if (t.mode != Mode::Ctr && !wholeBlocks && (!t.padding || wanted == CIPHER_DECRYPT)) {
        return Fail(Kwd::E_INVALID_ARG);
    }
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) {
        return Fail(Kwd::E_OUT_OF_MEMORY);
    }
    const auto* key = reinterpret_cast<const unsigned char*>(setup_->key.data());
    const auto* iv = setup_->iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(setup_->iv.data());
    int encrypt = wanted == CIPHER_ENCRYPT ? 1 : 0;
    if (EVP_CipherInit_ex(context.get(), CipherOf(t), nullptr, key, iv, encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), t.padding ? 1 : 0) != 1) {
        return Fail(Kwd::E_SYSTEM);
    }
    Wiped out(in.size() + kBlockSize, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1) {
        return Fail(Kwd::E_SYSTEM);
    }
    if (EVP_CipherFinal_ex(context.get(), outBytes + written, &last) != 1) {
        // Only a decryption's padding can be wrong here.
        return Fail(Kwd::E_INVALID_DATA);
    }
    OPENSSL_cleanse(in.data(), in.size());
    return NewBufferOf(outBytes, written + last);
}

}  // namespace Kwd::Security::Crypto
