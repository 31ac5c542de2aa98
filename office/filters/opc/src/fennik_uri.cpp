#include "opc/fennik_uri.h"

#include <cstring>

#include "opc_text.h"

namespace {

enum State : uint8_t {
    kNone = 0,
    kInit = 0,
    kProtocol = 1,
    kSeparator1 = 2,
    kSeparator2 = 3,
    kSeparator3 = 4,
    kUser = 5,
    kPass = 6,
    kHost = 7,
    kPath = 8,
    kRef = 9,
    kQuery = 10,
    kPort = 11,
};

enum CharClass : uint8_t { kLetter = 1, kDigit, kSlash, kColon, kAt, kHash, kQueryMark, kClasses };

// The walk's table before a parse adjusts it: rows are states, columns character classes.
constexpr uint8_t kTransitions[12][kClasses] = {
    {0, 1, 0, 8, 0, 0, 0, 0},  {0, 1, 1, 0, 2, 0, 0, 0},  {0, 8, 8, 3, 0, 0, 0, 0},        {0, 8, 8, 4, 0, 0, 0, 0},
    {0, 5, 5, 4, 6, 7, 0, 0},  {0, 5, 5, 5, 6, 7, 5, 5},  {0, 6, 6, 6, 6, 7, 6, 6},        {0, 7, 7, 8, 11, 7, 9, 10},
    {0, 8, 8, 8, 8, 8, 9, 10}, {0, 9, 9, 9, 9, 9, 9, 10}, {0, 10, 10, 10, 10, 10, 10, 10}, {0, 0, 11, 8, 0, 0, 0, 0},
};

CharClass ClassOf(uint16_t c)
{
    switch (c) {
        case '/': return kSlash;
        case ':': return kColon;
        case '@': return kAt;
        case '#': return kHash;
        case '?': return kQueryMark;
        default: return c >= '0' && c <= '9' ? kDigit : kLetter;
    }
}

BString Slashed(const BString& text)
{
    BString out = text;
    for (uint32_t i = 0; i < out.length(); ++i) {
        if (out.at(i).unicode == '\\') {
            out.ref(i) = BChar('/');
        }
    }
    return out;
}

BString DropLeading(const BString& text, char c)
{
    return !text.isEmpty() && text.at(0).unicode == static_cast<uint8_t>(c) ? text.mid(1) : text;
}

BString CollapseSlashes(const BString& text)
{
    BString out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t c = text.at(i).unicode == '\\' ? '/' : text.at(i).unicode;
        if (c == '/' && EndsWith(out, '/')) {
            continue;
        }
        out += BChar(c);
    }
    return out;
}

// Segments walked from the end: empty ones and "." dropped, ".." skipping the one before.
BString CleanedForm(const BString& raw)
{
    BString text = Slashed(raw);
    const bool relative = !StartsWith(text, '/');
    if (relative) {
        text.prepend('/');
    }
    BString result;
    int skip = 0;
    int end = static_cast<int>(text.length());
    while (end > 0) {
        const int slash = text.findRev('/', end - 1);
        const BString segment = text.mid(static_cast<uint32_t>(slash + 1), static_cast<uint32_t>(end - slash - 1));
        end = slash;
        if (segment.isEmpty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
            ++skip;
        } else if (skip > 0) {
            --skip;
        } else {
            result.prepend(segment);
            result.prepend('/');
        }
    }
    if (relative) {
        for (; skip > 0; --skip) {
            result.prepend(BString("/.."));
        }
        if (result.isEmpty()) {
            result = "/.";
        }
        return result.mid(1);
    }
    return result.isEmpty() ? BString("/") : result;
}

bool Escaped(uint16_t c) { return std::strchr(" \n\t\r<>#@\"&%$:,;?={}|^~[]'`\\", c) != nullptr && c != 0; }

void AppendEscape(BString& out, uint32_t byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += '%';
    out += kDigits[(byte >> 4) & 15];
    out += kDigits[byte & 15];
}

}  // namespace

Fennik_URI::Fennik_URI() = default;

Fennik_URI::Fennik_URI(const BString& text) : protocolText("file") { parse(text); }

Fennik_URI::Fennik_URI(const Fennik_URI& other) { copyFields(other); }

void Fennik_URI::copyFields(const Fennik_URI& other)
{
    protocolText = other.protocolText;
    userText = other.userText;
    passwordText = other.passwordText;
    hostText = other.hostText;
    pathText = other.pathText;
    queryText = other.queryText;
    refText = other.refText;
    valid = other.valid;
    portNumber = other.portNumber;
    cleanPathDirty = 1;
}

Fennik_URI& Fennik_URI::operator=(const Fennik_URI& other)
{
    if (this != &other) {
        copyFields(other);
    }
    return *this;
}

Fennik_URI& Fennik_URI::operator=(const BString& text)
{
    reset();
    parse(text);
    return *this;
}

Fennik_URI::Fennik_URI(const Fennik_URI& baseUri, const BString& relative, bool checkSlash)
{
    const BString rel = Slashed(relative);
    Fennik_URI base(baseUri);
    if (!base.isValid()) {
        base.reset();
    }
    if (isRelativeUrl(rel)) {
        if (StartsWith(rel, '#')) {
            copyFields(base);
            BString ref = rel.mid(1);
            decode(ref);
            refText = ref;
        } else if (StartsWith(rel, '?')) {
            copyFields(base);
            queryText = rel.mid(1);
        } else {
            BString decoded = rel;
            decode(decoded);
            copyFields(base);
            refText = BString();
            const BString corrected = path(true);
            if (checkSlash && !EndsWith(corrected, '/')) {
                if (isRelativeUrl(corrected)) {
                    setEncodedPathAndQuery(rel);
                } else {
                    setFileName(rel);
                }
            } else {
                BString p = corrected.isEmpty() ? BString("/") : corrected;
                if (!EndsWith(p, '/')) {
                    p += '/';
                }
                p += decoded;
                pathText = p;
                cleanPathDirty = 1;
            }
        }
        return;
    }
    if (!StartsWith(rel, '/')) {
        *this = rel;
    } else {
        copyFields(base);
        setEncodedPathAndQuery(rel);
    }
}

void Fennik_URI::reset()
{
    protocolText = "file";
    userText = passwordText = hostText = pathText = queryText = refText = BString();
    valid = 1;
    portNumber = -1;
    cleanPathDirty = 1;
}

void Fennik_URI::setPath(const BString& text)
{
    pathText = Slashed(text);
    cleanPathDirty = 1;
}

int Fennik_URI::parse(const BString& text)
{
    url = Slashed(text);
    if (url.isEmpty()) {
        valid = 0;
        return 0;
    }
    cleanPathDirty = 1;
    valid = 1;
    const BString oldProtocol = protocolText;
    protocolText = BString();

    uint8_t table[12][kClasses];
    std::memcpy(table, kTransitions, sizeof(table));
    table[kSeparator3][kLetter] = table[kSeparator3][kDigit] = kUser;
    const int colonSlash = url.find(BString(":/"));
    bool relativePath = false;
    if (colonSlash < 0 || colonSlash == 1) {
        relativePath = true;
        if (url.find(':') < 0 || colonSlash == 1) {
            table[kInit][kLetter] = table[kInit][kDigit] = kPath;
        } else {
            table[kInit][kLetter] = kProtocol;
        }
    } else {
        table[kInit][kLetter] = kProtocol;
        const int colon = url.find(':');
        uint32_t from = static_cast<uint32_t>(colon + 1);
        while (from < url.length() && url.at(from).unicode == '/') {
            ++from;
        }
        const int slash = url.find('/', static_cast<int>(from));
        const BString hostPart = url.mid(from, slash < 0 ? UINT32_MAX : static_cast<uint32_t>(slash) - from + 1);
        if (!hostPart.isEmpty() && hostPart.find('@') < 0) {
            const bool local = url.startsWith(BString("file")) || url.find(BString(":///")) >= 0;
            table[kSeparator3][kLetter] = table[kSeparator3][kDigit] = local ? kPath : kHost;
        }
    }

    BString portText;
    BString* components[12] = {nullptr,       &protocolText, nullptr,   nullptr,  nullptr,    &userText,
                               &passwordText, &hostText,     &pathText, &refText, &queryText, &portText};
    pathText = userText = passwordText = hostText = refText = queryText = BString();
    uint8_t state = kInit;
    uint32_t i = 0;
    bool stopped = false;
    for (; i < url.length(); ++i) {
        const uint16_t c = url.at(i).unicode;
        const uint8_t next = table[state][ClassOf(c)];
        if (next == kNone) {
            stopped = true;
            break;
        }
        if (components[next] != nullptr) {
            *components[next] += BChar(c);
        }
        state = next;
    }
    portNumber = -1;
    if (!portText.isEmpty()) {
        portNumber = 0;
        for (uint32_t k = 1; k < portText.length(); ++k) {
            portNumber = portNumber * 10 + (portText.at(k).unicode - '0');
        }
    }
    if (stopped && url.length() - i >= 2) {
        valid = 0;
        return 0;
    }
    if (protocolText.isEmpty()) {
        protocolText = oldProtocol;
    }
    if (pathText.isEmpty()) {
        pathText = "/";
    } else if (pathText.length() == 2 && pathText.at(1).unicode == ':') {
        pathText += '/';
    }
    passwordText = DropLeading(passwordText, ':');
    decode(passwordText);
    decode(userText);
    pathText = DropLeading(DropLeading(pathText, '@'), ':');
    if (!StartsWith(pathText, '/') && !relativePath && !(pathText.length() > 1 && pathText.at(1).unicode == ':')) {
        pathText.prepend('/');
    }
    refText = DropLeading(refText, '#');
    queryText = DropLeading(queryText, '?');
    hostText = DropLeading(hostText, '@');
    cleanPathDirty = 1;
    return 1;
}

BString Fennik_URI::path(bool correct) const
{
    if (!correct) {
        return pathText;
    }
    if (cleanPathDirty != 0) {
        BString p;
        if (isRelativePath(pathText) || protocolText == "file") {
            p = pathText;
        } else if (pathText != "/" && EndsWith(pathText, '/')) {
            p = CleanedForm(pathText) + "/";
        } else {
            p = CleanedForm(pathText);
        }
        cleanPath = CollapseSlashes(p);
        cleanPathDirty = 0;
    }
    return cleanPath;
}

BString Fennik_URI::fileName() const
{
    const int slash = pathText.findRev('/');
    return slash < 0 ? pathText : pathText.mid(static_cast<uint32_t>(slash + 1));
}

BString Fennik_URI::dirPath() const
{
    const int slash = pathText.findRev('/');
    return slash < 0 ? BString() : pathText.left(static_cast<uint32_t>(slash + 1));
}

BString Fennik_URI::toString(bool encodedPath, bool forceProtocol) const
{
    BString p = pathText;
    if (encodedPath) {
        encode(p);
    }
    BString out;
    if (protocolText == "file") {
        if (forceProtocol) {
            out = protocolText + ":";
        }
        out += p;
    } else if (protocolText == "mailto") {
        out = protocolText + ":" + p;
    } else {
        out = protocolText + "://";
        if (hasUser() || hasPassword()) {
            BString u = userText;
            encode(u);
            out += u;
            if (hasPassword()) {
                BString w = passwordText;
                encode(w);
                out += ":" + w;
            }
            out += "@";
        }
        out += hostText;
        if (portNumber >= 0) {
            out += ":" + BString::number(portNumber);
        }
        if (!p.isEmpty()) {
            if (hasHost() && !StartsWith(p, '/')) {
                out += "/";
            }
            out += p;
        }
    }
    if (hasRef()) {
        out += "#" + refText;
    }
    if (!queryText.isEmpty()) {
        out += "?" + queryText;
    }
    return out;
}

BString Fennik_URI::encodedPathAndQuery() const
{
    BString p = path(true);
    if (p.isEmpty()) {
        p = "/";
    }
    encode(p);
    if (!queryText.isEmpty()) {
        p += "?" + queryText;
    }
    return p;
}

void Fennik_URI::setEncodedPathAndQuery(const BString& text)
{
    const int mark = text.find('?');
    BString p = mark < 0 ? text : text.left(static_cast<uint32_t>(mark));
    decode(p);
    pathText = p;
    queryText = mark < 0 ? BString() : text.mid(static_cast<uint32_t>(mark + 1));
    cleanPathDirty = 1;
}

void Fennik_URI::addPath(const BString& raw)
{
    if (raw.isEmpty()) {
        return;
    }
    const BString text = Slashed(raw);
    if (path(true).isEmpty()) {
        pathText = StartsWith(text, '/') ? text : "/" + text;
    } else {
        if (!StartsWith(text, '/') && !EndsWith(pathText, '/')) {
            pathText += '/';
        }
        pathText += text;
    }
    cleanPathDirty = 1;
}

void Fennik_URI::setFileName(const BString& raw)
{
    BString name = Slashed(raw);
    while (StartsWith(name, '/')) {
        name = name.mid(1);
    }
    const BString corrected = path(true);
    const int slash = corrected.findRev('/');
    BString folder = corrected.isEmpty() || slash < 0 ? BString("/") : corrected.left(static_cast<uint32_t>(slash + 1));
    BString full = folder + name;
    if (!queryText.isEmpty()) {
        full += "?" + queryText;
    }
    setEncodedPathAndQuery(full);
}

Fennik_URI* Fennik_URI::Resolve(const Fennik_URI& reference) const
{
    auto* out = new Fennik_URI();
    out->protocolText = protocolText;
    if (reference.hasHost()) {
        out->hostText = reference.hostText;
        out->pathText = reference.pathText;
        out->portNumber = reference.portNumber;
    } else {
        out->hostText = hostText;
        out->portNumber = portNumber;
        out->pathText = isRelativePath(reference.pathText) ? pathText + reference.pathText : reference.pathText;
    }
    out->valid = 0;
    return out;
}

bool Fennik_URI::operator==(const Fennik_URI& o) const
{
    return valid != 0 && o.valid != 0 && protocolText == o.protocolText && userText == o.userText &&
           passwordText == o.passwordText && hostText == o.hostText && pathText == o.pathText &&
           queryText == o.queryText && refText == o.refText && portNumber == o.portNumber;
}

bool Fennik_URI::operator==(const BString& text) const { return *this == Fennik_URI(text); }

bool Fennik_URI::equals(const Fennik_URI& other) const { return toString().lower() == other.toString().lower(); }

int32_t Fennik_URI::hashCode() const { return toString().hashCode(); }

bool Fennik_URI::isRelativePath(const BString& text) { return text.isEmpty() || !StartsWith(text, '/'); }

bool Fennik_URI::isRelativeUrl(const BString& text)
{
    const int colon = text.find(':');
    const int slash = text.find('/');
    return slash != 0 && (colon == -1 || (slash >= 0 && slash < colon));
}

// Characters above U+00FF are written as the percent escapes of their UTF-8 bytes.
void Fennik_URI::encode(BString& text)
{
    BString out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        uint32_t c = text.at(i).unicode;
        if (c <= 0x7F && !Escaped(static_cast<uint16_t>(c))) {
            out += BChar(static_cast<uint16_t>(c));
        } else if (c <= 0xFF) {
            AppendEscape(out, c);
        } else {
            const uint16_t next = i + 1 < text.length() ? text.at(i + 1).unicode : 0;
            if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c < 0xE000) {
                c = 0xFFFD;  // a lone surrogate has no UTF-8 form
            }
            if (c < 0x800) {
                AppendEscape(out, 0xC0 | (c >> 6));
            } else if (c < 0x10000) {
                AppendEscape(out, 0xE0 | (c >> 12));
                AppendEscape(out, 0x80 | ((c >> 6) & 0x3F));
            } else {
                AppendEscape(out, 0xF0 | (c >> 18));
                AppendEscape(out, 0x80 | ((c >> 12) & 0x3F));
                AppendEscape(out, 0x80 | ((c >> 6) & 0x3F));
            }
            AppendEscape(out, 0x80 | (c & 0x3F));
        }
    }
    text = out;
}

void Fennik_URI::decode(BString& text)
{
    BString out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i).unicode == '%' && i + 2 < text.length()) {
            out +=
                BChar(static_cast<uint16_t>(16 * HexValue(text.at(i + 1).unicode) + HexValue(text.at(i + 2).unicode)));
            i += 2;
        } else {
            out += text.at(i);
        }
    }
    text = out;
}
