#include "music/util/aes_util.h"

#include <memory>
#include <string>
#include <vector>

#include "kwd/security/crypto.h"
#include "kwd/security/protected_storage.h"
#include "kwd/security/secret_key.h"
#include "music/util/log.h"

namespace Util {

namespace {

constexpr int kBlockBytes = 32;

// 16 bytes from 32 hexadecimal digits kept under `name`; false when they are not there.
bool ReadSecretBytes(const wchar_t* name, Kwd::Base::ByteBuffer& bytes)
{
    Kwd::Security::ProtectedStorage storage;
    Kwd::Base::String text;
    if (IsFailed(storage.Construct()) || IsFailed(storage.GetValue(Kwd::Base::String(name), text))) {
        return false;
    }
    std::string hex = text.ToUtf8();
    if (hex.size() != 32) {
        return false;
    }
    std::vector<Kwd::byte> raw;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        long value = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0') {
            return false;
        }
        raw.push_back(static_cast<Kwd::byte>(value));
    }
    return !IsFailed(bytes.Construct(raw.data(), 0, static_cast<int>(raw.size()), static_cast<int>(raw.size())));
}

Kwd::Base::ByteBuffer* Run(const Kwd::Base::ByteBuffer& input, Kwd::Security::Crypto::CipherOperation operation)
{
    Kwd::Base::ByteBuffer keyBytes;
    Kwd::Base::ByteBuffer vector;
    if (!ReadSecretBytes(kAesKeyName, keyBytes) || !ReadSecretBytes(kAesIvName, vector)) {
        return nullptr;
    }
    Kwd::Security::SecretKeyGenerator generator;
    if (IsFailed(generator.Construct(keyBytes))) {
        return nullptr;
    }
    std::unique_ptr<Kwd::Security::ISecretKey> key(generator.GenerateKeyN());
    Kwd::Security::Crypto::AesCipher cipher;
    if (key == nullptr || IsFailed(cipher.Construct(Kwd::Base::String("CBC/128/NOPADDING"), operation)) ||
        IsFailed(cipher.SetKey(*key)) || IsFailed(cipher.SetInitialVector(vector))) {
        return nullptr;
    }
    return operation == Kwd::Security::Crypto::CIPHER_ENCRYPT ? cipher.EncryptN(input) : cipher.DecryptN(input);
}

}  // namespace

Kwd::Base::ByteBuffer* AESEncN(Kwd::Base::ByteBuffer* plain)
{
    if (plain == nullptr) {
        return nullptr;
    }
    int length = plain->GetLimit() - plain->GetPosition();
    MUSIC_LOG(LOGTYPE_INFO, "Test", "Limit : %d", plain->GetLimit());
    if (length > kBlockBytes) {
        return nullptr;
    }
    std::vector<Kwd::byte> block(kBlockBytes, 0);
    std::copy(plain->GetPointer() + plain->GetPosition(), plain->GetPointer() + plain->GetLimit(), block.begin());
    Kwd::Base::ByteBuffer input;
    input.Construct(block.data(), 0, kBlockBytes, kBlockBytes);
    Kwd::Base::ByteBuffer* out = Run(input, Kwd::Security::Crypto::CIPHER_ENCRYPT);
    if (out == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, "Util", "Encryption error !!");
    }
    return out;
}

Kwd::Base::ByteBuffer* AESDecN(Kwd::Base::ByteBuffer* cipher)
{
    Kwd::Base::ByteBuffer* out = cipher != nullptr ? Run(*cipher, Kwd::Security::Crypto::CIPHER_DECRYPT) : nullptr;
    if (out == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, "Util", "Decryption error !!");
    }
    return out;
}

}  // namespace Util
