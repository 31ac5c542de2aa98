#include "forms/viewer_texts.h"

#include <charconv>
#include <cstdio>

#include "content/location.h"
#include "content/upload_request.h"

namespace Vexel {

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string UrlEncoded(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string Anchor(const std::string& href) { return "<a href=\"" + href + "\">"; }
std::string Picture(const std::string& src) { return "<img src=\"" + src + "\">"; }

}  // namespace

std::string HtmlBodyText(const std::string& text)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        out += EscapeXmlText(Replaced(text.substr(from, end - from), "\r", "")) + "<br>";
    }
    return out + EscapeXmlText(Replaced(text.substr(from), "\r", ""));
}

std::string TextPageHtml(const std::string& text)
{
    return "<html><head><meta name=\"viewport\" content=\"initial-scale=1.0, minimum-scale=1.0, "
           "maximum-scale=1.0, user-scalable=no\" />"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
           "<style type=\"text/css\">html{width:100%; height:100%}"
           "body{width:100%; height:100%; margin:0px; padding:0px;background-color:white;word-break:break-all;"
           "font-size:24px;color:\"#111111\";text-align:left}</style></head><body>" +
           HtmlBodyText(text) + "</body></html>";
}

std::string CoordinateText(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string LocationFullPageHtml(double latitude, double longitude, const ViewerLinks& links)
{
    return "<html><head><meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=yes\" />"
           "<style type=\"text/css\">html{width:100%; height:100%}body{width:100%; height:100%; margin:0px; "
           "padding:0px}#vexel_map{width=100%; height:100%; overflow:hidden;}</style>"
           "<title></title>"
           "<script type=\"text/javascript\" src=\"" +
           links.mapScriptHost +
           "/maps/api/js?sensor=false\"></script>"
           "<script type=\"text/javascript\">function showMap(lat, lng, address){"
           "var latlng = new google.maps.LatLng(lat, lng);"
           "var myOptions = { zoom: 16, center: latlng, mapTypeId: google.maps.MapTypeId.ROADMAP };"
           "var map = new google.maps.Map(document.getElementById('vexel_map'), myOptions);"
           "var markerObj = { position: latlng, map: map, title: address};"
           "var marker = new google.maps.Marker(markerObj);}</script></head>"
           "<body id=\"Map\"  onload=\"showMap(" +
           CoordinateText(latitude) + ", " + CoordinateText(longitude) +
           ",'');\"><div id=\"vexel_map\"></div></body></html>";
}

std::string MapLink(double latitude, double longitude, const ViewerLinks& links, bool encoded)
{
    const std::string pair = CoordinateText(latitude) + "," + CoordinateText(longitude);
    return links.mapServiceUrl + "?q=" + (encoded ? UrlEncoded(pair) : pair);
}

std::string BrowserArgument(const ViewedContent& content, const ViewerLinks& links)
{
    if (content.typeId == 5) {
        return "url:" + MapLink(content.latitude, content.longitude, links, false);
    }
    // "<video site>/v/<id>[?...]" is the embed form; the phone's browser plays the watch form.
    const std::string embed = links.videoSiteUrl + "/v/";
    if (!links.videoSiteUrl.empty() && content.pageUrl.compare(0, embed.size(), embed) == 0) {
        std::string id = content.pageUrl.substr(embed.size());
        id = id.substr(0, id.find_first_of("?&#/"));
        return "url:" + links.videoSiteUrl + "/watch?&client=mv-tarvine-nuvra&v=" + id;
    }
    return "url:" + content.pageUrl;
}

std::string MessageText(const ViewedContent& content, const ViewerLinks& links, const std::string& sentFrom)
{
    std::string body;
    switch (content.typeId) {
        case 1:
        case 4: body = content.pageUrl; break;
        case 2: body = content.contentUrl; break;
        case 3: body = Replaced(content.description, "<br>", "\n"); break;
        case 5: body = MapLink(content.latitude, content.longitude, links, true); break;
        case 6: body = content.description; break;
        default: break;
    }
    return "text:" + body + " \n" + sentFrom + "\n" + links.downloadPageUrl;
}

std::string EmailText(const ViewedContent& content, const ViewerLinks& links, const std::string& greeting,
                      const std::string& viewContent, const std::string& sentFrom)
{
    std::string html = "text:" + greeting + "<br>" + viewContent;
    switch (content.typeId) {
        case 1: html += "<br><br>" + Anchor(content.pageUrl) + content.title + "</a><br><br>"; break;
        case 2: html += "<br><br>" + Picture(content.contentUrl) + "<br><br>"; break;
        case 3:
        case 6: html += "<br><br>" + content.description + "<br><br>"; break;
        case 4: html += "<br><br>" + Anchor(content.pageUrl) + Picture(content.contentUrl) + "</a><br><br>"; break;
        case 5: {
            double latitude = 0;
            double longitude = 0;
            Kwd::Base::String address;
            Kwd::Base::String description(content.description.c_str());
            ReadLocationAndAddress(description, latitude, longitude, address);
            const std::string pair = CoordinateText(latitude) + "," + CoordinateText(longitude);
            const std::string link = MapLink(latitude, longitude, links, false);
            html += "<br><br>" + Anchor(link) +
                    Picture(links.staticMapUrl + "?center=" + pair + "&zoom=12&size=400x400&sensor=false") +
                    "</a><br><br>" + Anchor(link) + address.ToUtf8() + "</a><br><br>";
            break;
        }
        default: break;
    }
    return html + " " + Anchor(links.downloadPageUrl) + sentFrom + "</a>";
}

std::string DialArgument(const std::string& number)
{
    std::string digits;
    for (char c : number) {
        if ((c >= '0' && c <= '9') || c == '+') {
            digits += c;
        }
    }
    return "tel:" + digits;
}

}  // namespace Vexel
