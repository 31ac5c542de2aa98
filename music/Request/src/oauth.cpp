#include "music/request/oauth.h"

#include <algorithm>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/date_time.h"
#include "kwd/security/crypto.h"
#include "kwd/security/secret_key.h"
#include "kwd/system/secure_random.h"
#include "kwd/system/system_time.h"
#include "music/request/service_settings.h"
#include "music/util/util.h"

namespace {

bool KeepUnreserved(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string EncodeEx(const std::string& utf8) { return Util::PercentEncode(utf8, KeepUnreserved); }

// The encoding ends at a zero byte: a text holding one would be signed and sent cut short.
bool HoldsZero(const std::string& text) { return text.find('\0') != std::string::npos; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string Base64(const std::vector<unsigned char>& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned group = static_cast<unsigned>(bytes[i]) << 16;
        std::size_t left = bytes.size() - i;
        if (left > 1) {
            group |= static_cast<unsigned>(bytes[i + 1]) << 8;
        }
        if (left > 2) {
            group |= bytes[i + 2];
        }
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace

std::string OAuth::PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

Kwd::Base::String OAuth::GetCurrentTimeStamp()
{
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::UTC_TIME, now);
    long long milliseconds = now.GetTime().GetTicks() - Kwd::Base::DateTime::kUnixEpochTicks;
    return Kwd::Base::String(std::to_string(milliseconds / 1000).c_str());
}

Kwd::Base::String OAuth::GetRandomString(int length, bool letters, bool digits, bool symbols)
{
    std::string alphabet;
    if (letters) {
        for (char c = 'a'; c <= 'z'; ++c) {
            alphabet += static_cast<char>(c - 'a' + 'A');
            alphabet += c;
        }
    }
    if (digits) {
        alphabet += "0123456789";
    }
    if (symbols) {
        for (int c = 33; c <= 126; ++c) {
            if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123) {
                alphabet += static_cast<char>(c);
            }
        }
    }
    std::string out;
    if (alphabet.empty()) {
        return Kwd::Base::String();
    }
    // Bytes past the last whole multiple of the alphabet are drawn again, so that every
    // character is as likely as any other.
    const int limit = 256 - 256 % static_cast<int>(alphabet.size());
    while (static_cast<int>(out.size()) < length) {
        Kwd::byte drawn[32];
        if (IsFailed(Kwd::Security::SecureRandom::GetBytes(drawn, sizeof drawn))) {
            return Kwd::Base::String();
        }
        for (Kwd::byte b : drawn) {
            if (b < limit && static_cast<int>(out.size()) < length) {
                out += alphabet[b % alphabet.size()];
            }
        }
    }
    return Kwd::Base::String(out.c_str());
}

Kwd::Base::String OAuth::UrlEncode(const Kwd::Base::String& text) { return Util::UrlEncode(text); }

Kwd::Base::String OAuth::UrlEncodeEx(const Kwd::Base::String& text)
{
    return Kwd::Base::String(EncodeEx(text.ToUtf8()).c_str());
}

bool OAuth::ParsingPairs(const Kwd::Base::String& pair, Kwd::Base::String& name, Kwd::Base::String& value)
{
    std::string text = pair.ToUtf8();
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    name = Kwd::Base::String(text.substr(0, equals).c_str());
    value = Kwd::Base::String(text.substr(equals + 1).c_str());
    return true;
}

Kwd::Base::String OAuth::SortOAuthParameter(const Kwd::Base::String& query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& piece : Split(query.ToUtf8(), '&')) {
        std::size_t equals = piece.find('=');
        std::string name = PercentDecode(piece.substr(0, equals));
        std::string value = PercentDecode(equals == std::string::npos ? std::string() : piece.substr(equals + 1));
        if (HoldsZero(name) || HoldsZero(value)) {
            return Kwd::Base::String();
        }
        pairs.emplace_back(EncodeEx(name), EncodeEx(value));
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) {
            out += '&';
        }
        out += name + "=" + value;
    }
    return Kwd::Base::String(out.c_str());
}

Kwd::Base::String OAuth::MakeOAuthSignature(const Kwd::Base::String& url, const Kwd::Base::String& parameters,
                                            const Kwd::Base::String& consumerSecret,
                                            const Kwd::Base::String& tokenSecret, const Kwd::Base::String& method)
{
    const std::string secret = consumerSecret.ToUtf8();
    const std::string tokenSecretText = tokenSecret.ToUtf8();
    if (HoldsZero(secret) || HoldsZero(tokenSecretText)) {
        return Kwd::Base::String();  // the key would be cut at the zero byte
    }
    std::string base = method.ToUtf8() + "&" + EncodeEx(url.ToUtf8()) + "&" + EncodeEx(parameters.ToUtf8());
    std::string key = secret + "&" + EncodeEx(tokenSecretText);

    Kwd::Base::ByteBuffer keyBytes;
    Kwd::Base::ByteBuffer input;
    if (key.empty() ||
        IsFailed(keyBytes.Construct(reinterpret_cast<const Kwd::byte*>(key.data()), 0, static_cast<int>(key.size()),
                                    static_cast<int>(key.size()))) ||
        IsFailed(input.Construct(reinterpret_cast<const Kwd::byte*>(base.data()), 0, static_cast<int>(base.size()),
                                 static_cast<int>(base.size())))) {
        return Kwd::Base::String();
    }
    Kwd::Security::SecretKeyGenerator generator;
    if (IsFailed(generator.Construct(keyBytes))) {
        return Kwd::Base::String();
    }
    std::unique_ptr<Kwd::Security::ISecretKey> secretKey(generator.GenerateKeyN());
    Kwd::Security::Crypto::Sha1Hmac hmac;
    if (secretKey == nullptr || IsFailed(hmac.SetKey(*secretKey))) {
        return Kwd::Base::String();
    }
    std::unique_ptr<Kwd::Base::ByteBuffer> code(hmac.GetHmacN(input));
    if (code == nullptr) {
        return Kwd::Base::String();
    }
    std::vector<unsigned char> digest(code->GetPointer(), code->GetPointer() + code->GetLimit());
    return Kwd::Base::String(EncodeEx(Base64(digest)).c_str());
}

Kwd::Base::String OAuth::MakeOAuthSignitureURL(const Kwd::Base::String& method, const Kwd::Base::String& url,
                                               const Kwd::Base::String& token, const Kwd::Base::String& tokenSecret)
{
    const ServiceSettings& settings = ServiceSettings::Current();
    std::string text = url.ToUtf8();
    std::size_t question = text.find('?');
    std::string baseUrl = text.substr(0, question);
    std::string query = question == std::string::npos ? std::string() : text.substr(question + 1);
    if (!query.empty()) {
        query += '&';
    }
    // An empty token is left out rather than signed as an empty pair.
    query +=
        "oauth_consumer_key=T_OAUTH_CONSUMER_KEY&oauth_nonce=T_OAUTH_NONCE&oauth_signature_method="
        "T_OAUTH_SIGN_METHOD&oauth_timestamp=T_OAUTH_TIMESTAMP";
    if (!token.IsEmpty()) {
        query += "&oauth_token=T_OAUTH_TOKEN";
    }
    query += "&oauth_version=T_OAUTH_VER";
    Kwd::Base::String nonce = GetRandomString(10, true, false, false);
    if (nonce.GetLength() != 10 || settings.consumerKey.IsEmpty() || HoldsZero(text) || HoldsZero(token.ToUtf8()) ||
        HoldsZero(settings.consumerKey.ToUtf8())) {
        return Kwd::Base::String();
    }
    Util::ReplaceAll(query, "T_OAUTH_CONSUMER_KEY", EncodeEx(settings.consumerKey.ToUtf8()));
    Util::ReplaceAll(query, "T_OAUTH_SIGN_METHOD", "HMAC-SHA1");
    Util::ReplaceAll(query, "T_OAUTH_VER", "1.0");
    Util::ReplaceAll(query, "T_OAUTH_TOKEN", EncodeEx(token.ToUtf8()));
    Util::ReplaceAll(query, "T_OAUTH_NONCE", nonce.ToUtf8());
    Util::ReplaceAll(query, "T_OAUTH_TIMESTAMP", GetCurrentTimeStamp().ToUtf8());

    Kwd::Base::String parameters = SortOAuthParameter(Kwd::Base::String(query.c_str()));
    if (parameters.IsEmpty()) {
        return Kwd::Base::String();  // a pair the signature could not hold whole
    }
    Kwd::Base::String signature = MakeOAuthSignature(Kwd::Base::String(baseUrl.c_str()), parameters,
                                                     settings.consumerSecret, tokenSecret, method);
    if (signature.IsEmpty()) {
        return Kwd::Base::String();
    }
    std::string signedUrl = baseUrl + "?" + parameters.ToUtf8() + "&oauth_signature=" + signature.ToUtf8();
    return Kwd::Base::String(signedUrl.c_str());
}
