#include "content/upload_request.h"

namespace Vexel {

std::string EscapeXmlText(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        // A control character (but tab and line ends) has no place in an XML document, not
        // even as a reference: it is dropped, so that the body stays readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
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

std::string CdataSection(const std::string& utf8)
{
    // A section cannot hold "]]>": end it after "]]" and let the ">" open the next one.
    std::string out = "<![CDATA[";
    std::size_t from = 0;
    for (std::size_t at; (at = utf8.find("]]>", from)) != std::string::npos; from = at + 2) {
        out.append(utf8, from, at + 2 - from);
        out += "]]><![CDATA[";
    }
    out.append(utf8, from, std::string::npos);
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
