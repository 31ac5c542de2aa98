#pragma once

#include <string>

#include "kwd/base/string.h"

namespace Vexel {

// Where a viewer's links point: the public map service, the public video site and the app's
// download page. Settings of the installation (the application registry).
struct ViewerLinks {
    std::string mapServiceUrl;  // "scheme://host/path" of the map link; "?q=lat,lng" follows
    std::string staticMapUrl;   // the static map picture; "?center=lat,lng&zoom=..." follows
    std::string mapScriptHost;  // "scheme://host" of the map page's script
    std::string videoSiteUrl;   // "scheme://host" of the video site
    std::string downloadPageUrl;
};

// What a viewer knows of its content.
struct ViewedContent {
    int typeId = 0;
    std::string pageUrl;
    std::string contentUrl;
    std::string title;
    std::string description;
    double latitude = 0;
    double longitude = 0;
};

// Text made safe for an HTML body: markup characters as references, line feeds as "<br>".
std::string HtmlBodyText(const std::string& text);
// The text viewer's page of `text`.
std::string TextPageHtml(const std::string& text);
// The full map's page centred on the coordinates.
std::string LocationFullPageHtml(double latitude, double longitude, const ViewerLinks& links);
// The shortest text that reads back as the same double.
std::string CoordinateText(double value);
// "<map>?q=lat,lng" (the pair URL-encoded when `encoded`).
std::string MapLink(double latitude, double longitude, const ViewerLinks& links, bool encoded);
// The browser's "url:" argument: the map link for a location, else the page URL with an
// embedded video link turned into the video site's mobile watch form.
std::string BrowserArgument(const ViewedContent& content, const ViewerLinks& links);
// The message app's text ("text:..."), per content type.
std::string MessageText(const ViewedContent& content, const ViewerLinks& links, const std::string& sentFrom);
// The e-mail's HTML text ("text:..."), per content type; `greeting` and `viewContent` are
// the two resource texts that open it.
std::string EmailText(const ViewedContent& content, const ViewerLinks& links, const std::string& greeting,
                      const std::string& viewContent, const std::string& sentFrom);
// The call app's "tel:" argument: only the digits and "+" of the number, in their order.
std::string DialArgument(const std::string& number);

}  // namespace Vexel
