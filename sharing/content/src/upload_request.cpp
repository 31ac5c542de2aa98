#include "content/upload_request.h"

namespace Vexel {

namespace {

// A control character (but tab and line ends) and the non-characters U+FFFE and U+FFFF have
// no place in an XML document, not even as a reference or inside a CDATA section: they are
// dropped, so that the body stays readable whatever the user typed. The text is UTF-8 as
// String::ToUtf8 writes it (a lone surrogate already became U+FFFD there).
std::string UploadXmlCharactersOnly(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            continue;
        }
        if (utf8.compare(at, 2, "\xEF\xBF") == 0 && at + 2 < utf8.size() &&
            (utf8[at + 2] == '\xBE' || utf8[at + 2] == '\xBF')) {
            at += 2;
            continue;
        }
        out += utf8[at];
    }
    return out;
}

}  // namespace

std::string EscapeXmlText(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char c : UploadXmlCharactersOnly(utf8)) {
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

std::string CdataSection(const std::string& utf8)
{
    // Dropped first: a control between "]]" and ">" would otherwise leave a "]]>" unsplit.
    const std::string text = UploadXmlCharactersOnly(utf8);
    // A section cannot hold "]]>": end it after "]]" and let the ">" open the next one.
    std::string out = "<![CDATA[";
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("]]>", from)) != std::string::npos; from = at + 2) {
        out.append(text, from, at + 2 - from);
        out += "]]><![CDATA[";
    }
    out.append(text, from, std::string::npos);
    out += "]]>";
    return out;
}

std::string BuildUploadRequest(const UploadRequest& request)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uploadReq>";
    xml += "<deviceID>" + EscapeXmlText(request.deviceId.ToUtf8()) + "</deviceID>";
    xml += "<type>" + EscapeXmlText(std::string(request.typeLetter ? 1 : 0, request.typeLetter)) + "</type>";
    xml += "<postType>device</postType>";
    xml += "<title>" + CdataSection(request.title.ToUtf8()) + "</title>";
    xml += "<pageURL>" + CdataSection(request.pageUrl.ToUtf8()) + "</pageURL>";
    xml += "<contentURL>" + CdataSection(request.contentUrl.ToUtf8()) + "</contentURL>";
    xml += "<description>" + CdataSection(request.description.ToUtf8()) + "</description>";
    xml += "<shareUserList>";
    for (const Kwd::Base::String& buddy : request.buddyIds) {
        xml += "<shareUser><shareUserID>" + EscapeXmlText(buddy.ToUtf8()) + "</shareUserID></shareUser>";
    }
    xml += "</shareUserList></uploadReq>";
    return xml;
}

}  // namespace Vexel
