#include "yx/base/url.h"

#include "yx/base/format.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"

namespace {

bool isUnreserved(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void appendPercent(YxString& out, unsigned char byte)
{
    static const char16_t kDigits[] = u"0123456789abcdef";
    out.append(u'%');
    out.append(kDigits[byte >> 4]);
    out.append(kDigits[byte & 15]);
}

void appendUtf8Percent(YxString& out, char32_t c)
{
    if (c < 0x80) {
        appendPercent(out, static_cast<unsigned char>(c));
    } else if (c < 0x800) {
        appendPercent(out, static_cast<unsigned char>(0xC0 | c >> 6));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        appendPercent(out, static_cast<unsigned char>(0xE0 | c >> 12));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else {
        appendPercent(out, static_cast<unsigned char>(0xF0 | c >> 18));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F)));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)));
        appendPercent(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
    }
}

YxString piece(const char16_t* text, uint32_t from, uint32_t to)
{
    return YxString(text + from, static_cast<int32_t>(to - from));
}

}  // namespace

YxUrl::YxUrl(const char16_t* text) { parse(text); }

void YxUrl::parse(const char16_t* text)
{
    if (!text)
        return;
    uint32_t pieceStart = 0;
    bool dotSeen = false;
    bool pathStarted = false;
    bool queryStarted = false;
    uint32_t i = 0;
    for (; text[i] && !queryStarted; ++i) {
        const char16_t c = text[i];
        if (c == u'.') {
            dotSeen = true;
        } else if (c == u':' && !pathStarted) {
            if (!get(kHost).isNull())
                continue;
            if (!get(kScheme).isNull() || dotSeen) {
                put(kHost, piece(text, pieceStart, i));
                pieceStart = i + 1;
                dotSeen = true;
            } else {
                put(kScheme, piece(text, pieceStart, i));
                while (text[i + 1] == u'/')
                    ++i;
                pieceStart = i + 1;
            }
        } else if (c == u'/' || c == u'?') {
            if (!pathStarted && (!get(kScheme).isNull() || dotSeen)) {
                if (get(kHost).isNull())
                    put(kHost, piece(text, pieceStart, i));
                else if (get(kPort).isNull())
                    put(kPort, YxShort(yxttoi<char16_t, int16_t>(piece(text, pieceStart, i).c_str())));
                pieceStart = i + 1;
            }
            if (c == u'?') {
                if (i > pieceStart)
                    put(kPath, piece(text, pieceStart, i));
                queryStarted = true;
                pieceStart = i + 1;
            }
            pathStarted = true;
        }
    }
    while (text[i])
        ++i;
    const YxString rest = piece(text, pieceStart, i);
    if (!pathStarted) {
        if (get(kHost).isNull())
            put(kHost, rest);
        else if (get(kPort).isNull())
            put(kPort, YxShort(yxttoi<char16_t, int16_t>(rest.c_str())));
    } else if (queryStarted) {
        setQueryStr(rest);
    } else {
        put(kPath, rest);
    }
}

YxString YxUrl::getUrlStr(bool encode) const
{
    YxString url(u"");
    const YxString scheme = getString(kScheme), host = getString(kHost), path = getString(kPath);
    if (!scheme.isNull())
        url.append(scheme).append(u"://");
    if (!host.isNull())
        url.append(host);
    const YxObject port = get(kPort);
    if (!port.isNull())  // the port is 16 bits on the wire; shown unsigned
        url.formatAppend(u":%u", static_cast<unsigned>(static_cast<uint16_t>(YxShort(port).getValue())));
    if (!path.isNull())
        url.append(u'/').append(path);
    const YxArrayMap args = getQueryArgs();
    if (!args.isNull() && args.getCount() > 0) {
        if (path.isNull())
            url.append(u'/');
        url.append(u'?').append(getQueryStr(encode));
    }
    return url;
}

void YxUrl::setPath(const YxString& path)
{
    if (path.isNull())
        remove(kPath);
    else
        put(kPath, path);
}

void YxUrl::setQueryArg(const char16_t* name, const char16_t* value)
{
    YxArrayMap args = getQueryArgs();
    if (args.isNull()) {
        args = YxArrayMap();
        put(kQueryArgs, args);
    }
    args.put(YxString(name), YxString(value ? value : u""));
}

YxString YxUrl::getQueryStr(bool encode) const
{
    YxString query(u"");
    const YxArrayMap args = getQueryArgs();
    for (int32_t i = args.isNull() ? -1 : args.getCount() - 1; i >= 0; --i) {
        if (i < args.getCount() - 1)
            query.append(u'&');
        query.append(YxString(args.getKeyAt(i)));
        const YxObject value = args.getAt(i);
        if (value.isNull())
            continue;
        query.append(u'=');
        query.append(encode ? encodeURL(YxString(value)) : YxString(value));
    }
    return query;
}

void YxUrl::setQueryStr(const YxString& text)
{
    if (text.isNull() || text.length() == 0) {
        remove(kQueryArgs);
        return;
    }
    YxArrayMap args;
    const YxObjectList tokens = text.split(u'&');
    for (uint32_t i = 0; i < tokens.getSize(); ++i) {
        const YxString token(tokens.getAt(i));
        const uint32_t equals = token.find(u'=');
        if (equals == yx::kNpos)
            args.put(token, YxObject());
        else
            args.put(token.substring(0, equals), token.substring(equals + 1, token.length() - equals - 1));
    }
    put(kQueryArgs, args);
}

YxString YxUrl::getPathAndQueryStr() const
{
    const YxString path = getString(kPath);
    YxString text(path.isNull() ? u"" : path.c_str());
    const YxString query = getQueryStr(false);
    if (query.length() > 0)
        text.append(u'?').append(query);
    return text;
}

YxString YxUrl::encodeURL(const YxString& text)
{
    YxString out(u"");
    const uint32_t length = text.length();
    const char16_t* units = text.c_str();
    for (uint32_t i = 0; i < length; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;  // a lone surrogate has no UTF-8
        if (isUnreserved(c))
            out.append(static_cast<char16_t>(c));
        else
            appendUtf8Percent(out, c);
    }
    return out;
}
