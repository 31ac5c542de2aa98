// A URL as a record: scheme, host, port, path and query arguments are entries of an
// integer-keyed map, so a URL copies, compares and serialises like any value. It splits
// the texts the engine's lookups and HTTP client meet and puts them together again.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/string.h"

class YxUrl : public YxIntArrayMap {
public:
    // Keys of the parts; an absent key is an absent part.
    static constexpr int32_t kScheme = 0;     // YxString, without "://"
    static constexpr int32_t kHost = 1;       // YxString
    static constexpr int32_t kPort = 2;       // YxShort
    static constexpr int32_t kPath = 3;       // YxString, without the leading '/'
    static constexpr int32_t kQueryArgs = 4;  // YxArrayMap of YxString names to YxString values or null

    YxUrl() = default;
    explicit YxUrl(const char16_t* text);
    explicit YxUrl(const YxObject& other) : YxIntArrayMap(other) {}

    // Adds the parts of the text to those already present.
    void parse(const char16_t* text);
    // The text again; with encode, argument values are percent-encoded.
    YxString getUrlStr(bool encode) const;

    YxString getPath() const { return getString(kPath); }
    void setPath(const YxString& path);
    void setHost(const YxString& host) { put(kHost, host); }
    YxArrayMap getQueryArgs() const { return getArrayMap(kQueryArgs); }
    void setQueryArgs(const YxArrayMap& args) { put(kQueryArgs, args); }
    // A null value gives the empty string.
    void setQueryArg(const char16_t* name, const char16_t* value);
    // The arguments last to first, joined by '&'.
    YxString getQueryStr(bool encode) const;
    // Splits at '&' and the first '=' of each; nothing is percent-decoded.
    void setQueryStr(const YxString& text);
    YxString getPathAndQueryStr() const;

    // Percent-encodes the UTF-8 of every character but letters, digits and "-._~".
    static YxString encodeURL(const YxString& text);
};
