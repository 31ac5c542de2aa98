#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kwd/base/string.h"

// OAuth 1.0 signatures (HMAC-SHA1) of the calls that act for the user.
class OAuth {
public:
    OAuth() = default;
    virtual ~OAuth() = default;

    // Seconds since 1970-01-01 UTC on the platform's clock, in decimal.
    static Kwd::Base::String GetCurrentTimeStamp();
    // From the platform's secure generator, never from a reseeded one.
    static Kwd::Base::String GetRandomString(int length, bool letters, bool digits, bool symbols);
    // The wide keep-set (digits, letters, "@./\-_:"): values placed into templates.
    static Kwd::Base::String UrlEncode(const Kwd::Base::String& text);
    // RFC 3986's unreserved set: what signatures are made of.
    static Kwd::Base::String UrlEncodeEx(const Kwd::Base::String& text);
    // Splits "name=value" at its first "="; false (both untouched) for a pair without one.
    static bool ParsingPairs(const Kwd::Base::String& pair, Kwd::Base::String& name, Kwd::Base::String& value);
    // Every pair of the query decoded once and encoded by RFC 3986, sorted by name then
    // value; empty values and repeated names are kept. Empty when a name or value holds a
    // zero byte: the encoding ends at one, which would sign and send a value cut short.
    static Kwd::Base::String SortOAuthParameter(const Kwd::Base::String& query);
    static Kwd::Base::String MakeOAuthSignature(const Kwd::Base::String& url, const Kwd::Base::String& parameters,
                                                const Kwd::Base::String& consumerSecret,
                                                const Kwd::Base::String& tokenSecret, const Kwd::Base::String& method);
    // The URL with its query, the oauth_ pairs and the signature; empty on failure.
    static Kwd::Base::String MakeOAuthSignitureURL(const Kwd::Base::String& method, const Kwd::Base::String& url,
                                                   const Kwd::Base::String& token,
                                                   const Kwd::Base::String& tokenSecret);

    static std::string PercentDecode(const std::string& text);
};
