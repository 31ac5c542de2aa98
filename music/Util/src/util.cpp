#include "music/util/util.h"

#include <cstdio>

namespace Util {

namespace {

constexpr char kFileAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+_";

int MimeValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool KeepWide(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '.' ||
           c == '/' || c == '\\' || c == '-' || c == '_' || c == ':';
}

bool IsXmlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

std::string EscapeXml(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (!IsXmlCharacter(c)) {
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

void AppendLine(std::string& text, int depth, const std::string& body)
{
    text.append(depth > 0 ? static_cast<std::size_t>(depth) : 0, '\t');
    text += body;
    text += '\n';
}

}  // namespace

int base64_encode(unsigned char* output, int outputSize, const unsigned char* input, int length)
{
    if (output == nullptr || length < 0 || 4 * (length / 3 + 1) >= outputSize) {
        return 0;
    }
    int out = 0;
    int i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned group = (input[i] << 16) | (input[i + 1] << 8) | input[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> shift) & 63]);
        }
    }
    if (length - i == 2) {
        unsigned group = (input[i] << 16) | (input[i + 1] << 8);
        output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> 18) & 63]);
        output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> 12) & 63]);
        output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> 6) & 63]);
        output[out++] = '=';
    } else if (length - i == 1) {
        unsigned group = input[i] << 16;
        output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> 18) & 63]);
        output[out++] = static_cast<unsigned char>(kFileAlphabet[(group >> 12) & 63]);
        output[out++] = '=';
        output[out++] = '=';
    }
    output[out] = 0;
    return out;
}

int base64_decode(unsigned char* output, int outputSize, const char* input, int length)
{
    int stored = 0;
    int state = 0;
    int previous = 0;
    for (int i = 0; i < length && input != nullptr; ++i) {
        int value = MimeValue(static_cast<unsigned char>(input[i]));
        if (value < 0) {
            continue;
        }
        int produced = -1;
        switch (state) {
            case 1: produced = (previous * 4) + (value / 16); break;
            case 2: produced = (previous * 16) + (value / 4); break;
            case 3: produced = (previous * 64) + value; break;
            default: break;
        }
        if (produced >= 0 && stored < outputSize) {
            output[stored++] = static_cast<unsigned char>(produced & 0xFF);
        }
        previous = value;
        state = (state + 1) % 4;
    }
    return stored;
}

std::string PercentEncode(const std::string& utf8, bool (*keep)(unsigned char))
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if (c == 0) {
            break;
        }
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

Kwd::Base::String UrlEncode(const Kwd::Base::String& text)
{
    return Kwd::Base::String(PercentEncode(text.ToUtf8(), KeepWide).c_str());
}

Kwd::Base::String GetMemSizeString(unsigned long bytes)
{
    if (bytes == 0) {
        return Kwd::Base::String("0 byte");
    }
    char text[96];
    int used = std::snprintf(text, 33, "%lu", bytes);
    std::string out(text, used > 0 ? static_cast<std::size_t>(used) : 0);
    out += " bytes";
    if (bytes > 1024) {
        float kilobytes = static_cast<float>(bytes) / 1024.0f;
        if (kilobytes > 1024.0f) {
            std::snprintf(text, sizeof text, " (%.2f MB)", kilobytes / 1024.0f);
        } else {
            std::snprintf(text, sizeof text, " (%.2f KB)", kilobytes);
        }
        out += text;
    }
    return Kwd::Base::String(out.c_str());
}

void AppendOpenTag(std::string& text, int depth, const char* tag)
{
    AppendLine(text, depth, std::string("<") + tag + ">");
}

void AppendCloseTag(std::string& text, int depth, const char* tag)
{
    AppendLine(text, depth, std::string("</") + tag + ">");
}

void AppendTagData(std::string& text, int depth, const char* tag, const std::string& value)
{
    AppendLine(text, depth, std::string("<") + tag + ">" + EscapeXml(value) + "</" + tag + ">");
}

void AppendTagCdata(std::string& text, int depth, const char* tag, const std::string& value)
{
    std::string body = std::string("<") + tag + "><![CDATA[";
    for (char c : value) {
        if (!IsXmlCharacter(c)) {
            continue;
        }
        body += c;
        // "]]>" would end the section: it closes after "]]" and the ">" opens the next one.
        if (c == '>' && body.size() >= 3 && body.compare(body.size() - 3, 3, "]]>") == 0) {
            body.insert(body.size() - 1, "]]><![CDATA[");
        }
    }
    AppendLine(text, depth, body + "]]></" + tag + ">");
}

}  // namespace Util
