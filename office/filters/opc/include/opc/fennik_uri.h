// Fennik_URI: a URI split into its components, as the package names its parts (relative
// paths with the protocol "file") and as relationships name their targets (external
// addresses too). Text is parsed by a table-driven walk; paths are cleaned on request.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class Fennik_URI {
public:
    Fennik_URI();
    explicit Fennik_URI(const BString& text);
    Fennik_URI(const Fennik_URI& other);
    // `relative` read against `base`.
    Fennik_URI(const Fennik_URI& base, const BString& relative, bool checkSlash);
    virtual ~Fennik_URI() = default;

    Fennik_URI& operator=(const Fennik_URI& other);
    Fennik_URI& operator=(const BString& text);

    virtual void setProtocol(const BString& value) { protocolText = value; }
    virtual void setUser(const BString& value) { userText = value; }
    virtual void setPassword(const BString& value) { passwordText = value; }
    virtual void setHost(const BString& value) { hostText = value; }
    virtual void setPort(int32_t value) { portNumber = value; }
    virtual void setPath(const BString& text);
    virtual void setEncodedPathAndQuery(const BString& text);
    virtual void setQuery(const BString& value) { queryText = value; }
    virtual void setRef(const BString& value) { refText = value; }
    virtual void addPath(const BString& text);
    virtual void setFileName(const BString& name);
    virtual void reset();
    virtual int parse(const BString& text);

    const BString& protocol() const { return protocolText; }
    const BString& user() const { return userText; }
    const BString& password() const { return passwordText; }
    const BString& host() const { return hostText; }
    int32_t port() const { return portNumber; }
    const BString& query() const { return queryText; }
    const BString& ref() const { return refText; }
    bool isValid() const { return valid != 0; }
    bool hasUser() const { return !userText.isEmpty(); }
    bool hasPassword() const { return !passwordText.isEmpty(); }
    bool hasHost() const { return !hostText.isEmpty(); }
    bool hasPath() const { return !pathText.isEmpty(); }
    bool hasRef() const { return !refText.isEmpty(); }
    bool hasPort() const { return portNumber >= 0; }
    const BString& getUrl() const { return url; }
    // The raw path, or with `correct` the corrected one.
    BString path(bool correct = false) const;
    BString getPath(bool correct = false) const { return path(correct); }
    BString fileName() const;
    BString dirPath() const;
    bool isLocalFile() const { return protocolText == "file"; }
    BString toString(bool encodedPath = false, bool forceProtocol = false) const;
    BString encodedPathAndQuery() const;
    // A new URI (the caller's) of `reference` read against this one.
    Fennik_URI* Resolve(const Fennik_URI& reference) const;
    bool operator==(const Fennik_URI& other) const;
    bool operator==(const BString& text) const;
    bool equals(const Fennik_URI& other) const;
    int32_t hashCode() const;

    static bool isRelativePath(const BString& text);
    static bool isRelativeUrl(const BString& text);
    static void encode(BString& text);
    static void decode(BString& text);

private:
    void copyFields(const Fennik_URI& other);

    BString url;
    BString protocolText;
    BString userText;
    BString passwordText;
    BString hostText;
    BString pathText;
    mutable BString cleanPath;
    BString refText;
    BString queryText;
    uint8_t valid = 0;
    int32_t portNumber = -1;
    mutable uint8_t cleanPathDirty = 1;
};
