#include <cstdio>
#include <cstring>
#include <new>

#include "yx/base/format.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/base/string_utils.h"

namespace {

template <typename T>
unsigned hexDigitValue(T c)
{
    if (c <= '@')
        return static_cast<unsigned>(c - '0');
    if (c <= '`')
        return static_cast<unsigned>(c - 'A' + 10);
    return static_cast<unsigned>(c - 'a' + 10);
}

template <typename T>
int32_t hexToBinary(const T* text, unsigned char* out, int32_t max)
{
    int32_t n = 0;
    for (; n < max && text[0] != 0 && text[1] != 0; text += 2)
        out[n++] = static_cast<unsigned char>(hexDigitValue(text[0]) << 4 | hexDigitValue(text[1]));
    return n;
}

template <typename T>
void binaryToHex(const unsigned char* data, int32_t length, T* out, int32_t outSize)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (outSize <= 0)
        return;
    int32_t at = 0;
    for (int32_t i = 0; i < length && at < outSize - 1; ++i) {
        out[at++] = static_cast<T>(kDigits[data[i] >> 4]);
        if (at < outSize - 1)
            out[at++] = static_cast<T>(kDigits[data[i] & 0x0F]);
    }
    out[at] = 0;
}

// A line feed of the type into out (when given); returns the characters it takes.
uint32_t lineFeed(YxLineFeedType type, YxWideBuilder* out)
{
    static constexpr char16_t kFeeds[4][3] = {u"\r", u"\n", u"\r\n", u"\n\r"};
    const char16_t* feed = kFeeds[type & 3];
    if (out)
        out->append(feed, yx::kNpos);
    return feed[1] ? 2 : 1;
}

uint32_t convertLineFeeds(const char16_t* text, uint32_t length, YxLineFeedType type, YxWideBuilder* out)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c == '\r' && ((i > 0 && text[i - 1] == '\n') || (i + 1 < length && text[i + 1] == '\n')))
            continue;  // half of a pair whose other half is the line feed
        if (c == '\r' || c == '\n') {
            count += lineFeed(type, out);
        } else {
            if (out)
                out->append(c);
            ++count;
        }
    }
    return count;
}

YxResult decodeNarrow(const char* text, int32_t encoding, YxWideString* wide)
{
    if (!text)
        return yx::kInvalidParameter;
    if (!YxStringEncoding::isKnownType(encoding))
        return yx::kUnsupportedLanguageEncoding;
    YxResult result = yx::kOk;
    char16_t* units = YxString::decode(text, -1, static_cast<YxStringEncoding::Type>(encoding), &result);
    if (!units)
        return yx::failed(result) ? result : yx::kInvalidCharacterData;
    const bool stored = wide->assign(units, yx::kNpos);
    delete[] units;
    return stored ? yx::kOk : yx::kOutOfMemory;
}

YxResult toArray(const YxWideString& text, char16_t** result)
{
    char16_t* copy = new (std::nothrow) char16_t[text.length() + 1];
    if (!copy)
        return yx::kOutOfMemory;
    std::memcpy(copy, text.data(), (text.length() + 1) * sizeof(char16_t));
    *result = copy;
    return yx::kOk;
}

// What a character of a mail address is, by the scanning rules: comments nest and are
// dropped, a quote outside comments toggles quoting, a backslash outside comments escapes
// the next character.
enum class AddressRole { kPlain, kQuote, kEscape, kEscaped, kComment };

class AddressScanner {
public:
    AddressRole classify(char c)
    {
        if (escaped_) {
            escaped_ = false;
            return AddressRole::kEscaped;
        }
        if (comment_ == 0 && c == '\\') {
            escaped_ = true;
            return AddressRole::kEscape;
        }
        if (!quoted_ && c == '(') {
            ++comment_;
            return AddressRole::kComment;
        }
        if (!quoted_ && c == ')' && comment_ > 0) {
            --comment_;
            return AddressRole::kComment;
        }
        if (comment_ > 0)
            return AddressRole::kComment;
        if (c == '"') {
            quoted_ = !quoted_;
            return AddressRole::kQuote;
        }
        return AddressRole::kPlain;
    }
    bool quoted() const { return quoted_; }

private:
    int comment_ = 0;
    bool quoted_ = false;
    bool escaped_ = false;
};

void trimEnd(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < '!')
        text[--n] = 0;
}

}  // namespace

int32_t YxHexToBinary(const char* text, unsigned char* out, int32_t max) { return hexToBinary(text, out, max); }
int32_t YxHexToBinary(const char16_t* text, unsigned char* out, int32_t max) { return hexToBinary(text, out, max); }
void YxBinaryToHex(const unsigned char* data, int32_t length, char* out, int32_t outSize)
{
    binaryToHex(data, length, out, outSize);
}
void YxBinaryToHex(const unsigned char* data, int32_t length, char16_t* out, int32_t outSize)
{
    binaryToHex(data, length, out, outSize);
}

// Greedy matching with one remembered star: each star's run only ever grows, so the whole
// match takes time proportional to pattern length times text length at worst, never
// exponential, and finds a match whenever one exists.
bool YxpatternMatches(const char16_t* pattern, const char16_t* text)
{
    if (!pattern || !text)
        return false;
    const char16_t* starPattern = nullptr;
    const char16_t* starText = nullptr;
    while (*text) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern != 0 && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool YxhostPatternListMatches(const YxObjectList& patterns, const YxString& host, int32_t port)
{
    if (patterns.isNull() || patterns.isEmpty() || host.isNull())
        return false;
    YxWideString candidates[4];
    YxWideString withPort(host.text());
    withPort.formatAppend(u":%ld", port);
    candidates[0].append(u'.');
    candidates[0].append(host.text());
    candidates[1] = host.text();
    candidates[2] = withPort;
    candidates[3].append(u'.');
    candidates[3].append(withPort);
    for (uint32_t i = 0; i < patterns.getSize(); ++i) {
        const YxObject element = patterns.getAt(i);
        if (element.getType() != YX_TYPE_STRING)
            continue;
        const YxString pattern(element);
        for (const YxWideString& candidate : candidates)
            if (YxpatternMatches(pattern.c_str(), candidate.c_str()))
                return true;
    }
    return false;
}

void YxsplitEmailAddress(const char* address, char* name, char* addr)
{
    // The first '<' outside quotes and comments splits the name from the address.
    const char* open = nullptr;
    AddressScanner first;
    for (const char* p = address; *p && !open; ++p)
        if (first.classify(*p) == AddressRole::kPlain && !first.quoted() && *p == '<')
            open = p;

    // The name: without comments and quotes, escapes resolved.
    char* n = name;
    AddressScanner inName;
    for (const char* p = address; open && p < open; ++p) {
        const AddressRole role = inName.classify(*p);
        if (role == AddressRole::kPlain || role == AddressRole::kEscaped)
            *n++ = *p;
    }
    *n = 0;

    // The address: up to the closing '>', without comments; quotes and escapes as written.
    char* a = addr;
    AddressScanner inAddress;
    for (const char* p = open ? open + 1 : address; *p; ++p) {
        const AddressRole role = inAddress.classify(*p);
        if (role == AddressRole::kComment)
            continue;
        if (role == AddressRole::kPlain && open && !inAddress.quoted() && *p == '>')
            break;
        *a++ = *p;
    }
    *a = 0;
    trimEnd(name);
    trimEnd(addr);
}

YxResult YxconvertStringLineFeeds(const char16_t* text, YxLineFeedType type, YxWideString* result)
{
    if (!text)
        return yx::kInvalidParameter;
    YxWideBuilder out;
    const uint32_t length = YxWideBuilder::_strlen(text);
    const uint32_t count = convertLineFeeds(text, length, type, &out);
    if (out.length() != count || !result->assign(out.data(), out.length()))
        return yx::kOutOfMemory;
    return yx::kOk;
}

YxResult YxconvertStringLineFeeds(const char16_t* text, YxLineFeedType type, char16_t** result)
{
    YxWideString converted;
    const YxResult r = YxconvertStringLineFeeds(text, type, &converted);
    return yx::failed(r) ? r : toArray(converted, result);
}

YxResult YxconvertStringLineFeeds(const char* text, int32_t encoding, YxLineFeedType type, YxWideString* result)
{
    YxWideString wide;
    const YxResult r = decodeNarrow(text, encoding, &wide);
    return yx::failed(r) ? r : YxconvertStringLineFeeds(wide.c_str(), type, result);
}

YxResult YxconvertStringLineFeeds(const char* text, int32_t encoding, YxLineFeedType type, char16_t** result)
{
    YxWideString converted;
    const YxResult r = YxconvertStringLineFeeds(text, encoding, type, &converted);
    return yx::failed(r) ? r : toArray(converted, result);
}

uint32_t YxgetCharacterCountWithNormalizedLineFeeds(const char16_t* text, YxLineFeedType type)
{
    return text ? convertLineFeeds(text, YxWideBuilder::_strlen(text), type, nullptr) : 0;
}

uint32_t YxgetCharacterCountWithNormalizedLineFeeds(const char* text, int32_t encoding, YxLineFeedType type)
{
    YxWideString wide;
    if (yx::failed(decodeNarrow(text, encoding, &wide)))
        return 0;
    return convertLineFeeds(wide.c_str(), wide.length(), type, nullptr);
}

void YxreplaceStringPlaceholders(YxWideString& text, const char16_t* p0, const char16_t* p1, const char16_t* p2)
{
    text.replace(YxWideString(u"{0}"), YxWideString(p0 ? p0 : u""));
    if (p1)
        text.replace(YxWideString(u"{1}"), YxWideString(p1));
    if (p2)
        text.replace(YxWideString(u"{2}"), YxWideString(p2));
}

void YxreplaceStringPlaceholders(YxString& text, const char16_t* p0, const char16_t* p1, const char16_t* p2)
{
    YxWideString replaced(text.text());
    YxreplaceStringPlaceholders(replaced, p0, p1, p2);
    text.assign(replaced.data(), static_cast<int32_t>(replaced.length()));
}

void YxmakeLegalFileName(YxString name)
{
    static constexpr char16_t kIllegal[] = u"\\/:*?\"<>|";
    for (int i = 0; kIllegal[i]; ++i)
        name.replace(kIllegal[i], static_cast<char16_t>('1' + i));
}

char* YxmakeURLCompatible(const char16_t* text)
{
    int32_t length = 0;
    char* utf8 = YxUTF8StringEncoding::UTF16ToUTF8(text, -1, &length);
    if (!utf8)
        return nullptr;
    static constexpr char kEscaped[] = " \"#$%&'+,/:;<=>?@[\\]^{|}~";
    size_t needed = 1;
    for (int32_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        needed += b >= 0x80 || std::strchr(kEscaped, b) ? 3 : 1;
    }
    char* out = new (std::nothrow) char[needed];
    if (out) {
        char* p = out;
        for (int32_t i = 0; i < length; ++i) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b >= 0x80 || std::strchr(kEscaped, b))
                p += std::snprintf(p, 4, "%%%.2x", b);
            else
                *p++ = static_cast<char>(b);
        }
        *p = 0;
    }
    delete[] utf8;
    return out;
}
